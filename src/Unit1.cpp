#include "Unit1.h"

#include "Autostart.h"
#include "ProgramStyles.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "WindowSnap.h"
#include "platform/HugePages.h"
#include "platform/SysUtils.h"
#include "platform/WinApi.h"
#include "remote/Conversion.h"
#include "textconv/Hack.h"
#include "textconv/Styles.h"

#include <stdexcept>

using namespace platform;

TForm1* Form1 = nullptr;

const char* const HelpText =
    "Programın Kullanımı Cok Basit İlk Önce Belirli Bir Yazıyı (Ctrl+C) Gibi\r"
    "Kopyalıyorsunuz Ve Programdaki \"Vado Duvo [1]\" Ve \"Vado Duvo [2]\" \r"
    "Tuslarından Birine Basıyorsunuz Daha Sonra Yeniden (Ctrl+V)\r"
    "Tus Kombinasyonuyla Hacklenmiş Yazınızı İstediginiz Yere Yapıştırabiliyorsunuz";

namespace {

// The gauge redraws only when its whole percentage changes, so the walk goes in this many
// slices, each ending with the progress of the last character it converted.
constexpr std::size_t GaugeSlices = 100;

} // namespace

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
    LoadLayout();
    Application->OnClipboardLost = [this](TObject*) { ForgetReplaced(); };
    FShortcuts = LoadShortcuts();
    // Keys that another program holds now stay unbound until they are set again.
    FShortcutOutcome = BindShortcuts(FShortcuts);
    OturumlaBalat1->SetChecked(AutostartEnabled());
    SetOnStylesChanged([this] { FillStyleMenu(); });
}

TForm1::~TForm1() {
    SetOnStylesChanged(nullptr);
    Application->OnClipboardLost = nullptr;
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::FormCreate(TObject*) {
    SpeedButton3->SetHint("Yazıyı Degişik Karakterlere Çevirerek Hackler\r"
                          "                       Tëxt Hâ©k");
    SpeedButton2->SetHint("Yazıyı Sayılara Çevirerek Hackler\r"
                          "                T3xt H4ck");
}

// ---------------------------------------------------------------------------------------
// Conversion commands

void TForm1::HackClearingOnError(textconv::Converter& converter) {
    try {
        HackThroughMemos(converter);
    } catch (...) {
        // The error goes on to the message dispatch; the next paste must still find Memo1
        // empty, and a large text must not stay behind.
        Memo1->Clear();
        Memo2->Clear();
        std::string().swap(FResult);
        throw;
    }
}

void TForm1::HackThroughMemos(textconv::Converter& converter) {
    textconv::Counts counts;
    PasteSource();
    FResult.clear();
    Gauge1->SetMaxValue(static_cast<std::int64_t>(Memo1->GetTextLen()));
    const std::string& text = Memo1->Text();
    if (!text.empty()) {
        Gauge1->SetProgress(1);
        // No row of a table more than doubles a byte; a style that writes more grows it.
        platform::ReserveWithHugePages(FResult, text.size() * 2);
        counts = textconv::ConvertWithProgress(
            converter, text, FResult, GaugeSlices,
            [this](std::uint64_t done) { Gauge1->SetProgress(static_cast<std::int64_t>(done)); });
        // Full at the end, though a chain's last step may count fewer characters than it read.
        Gauge1->SetProgress(Gauge1->MaxValue());
    }
    Label4->SetCaption(IntToStr(static_cast<std::int64_t>(counts.total)));
    Label6->SetCaption(IntToStr(static_cast<std::int64_t>(counts.kept)));
    Label5->SetCaption(IntToStr(static_cast<std::int64_t>(counts.replaced)));
    FCounters = counts;
    // Nothing reads the result between commands: it moves on to the clipboard, and the
    // clipboard's old text to the undo, without copies of a large text.
    const bool converted = !FResult.empty();
    Memo2->SetText(std::move(FResult));
    std::string().swap(FResult);
    Memo2->SelectAll();
    std::string replaced = Memo1->TakeText();
    Memo2->CutToClipboard();
    if (converted)
        KeepReplaced(std::move(replaced));
    Memo1->Clear();
    Memo2->Clear();
}

void TForm1::ChangeCase(void (*convert)(std::string&)) {
    try {
        PasteSource();
        // Copied before the clipboard changes: a lack of memory here leaves the clipboard and
        // the last undo as they were.
        std::string replaced = Memo1->Text();
        std::string text = Memo1->TakeText();
        convert(text);
        Memo1->SetText(std::move(text));
        Memo1->SelectAll();
        Memo1->CutToClipboard();
        Memo1->Clear();
        // An empty text is copied as nothing: the clipboard keeps what it holds.
        if (!replaced.empty())
            KeepReplaced(std::move(replaced));
    } catch (...) {
        Memo1->Clear();
        throw;
    }
}

void TForm1::Convert(remote::Command command) {
    const remote::Conversion conversion = remote::ConversionOf(command);
    if (conversion.table)
        ConvertStyle(std::string(remote::NameOf(command)));
    else
        ChangeCase(conversion.changeCase);
}

void TForm1::ConvertStyle(const std::string& nameOrChain) {
    // Held to the end: a reload of the styles meanwhile leaves this conversion's alone.
    const auto catalogue = ProgramStyles();
    auto opened = catalogue->Open(nameOrChain);
    if (auto* error = std::get_if<std::string>(&opened))
        throw std::runtime_error(*error);
    HackClearingOnError(*std::get<std::unique_ptr<textconv::Converter>>(opened));
}

void TForm1::ConvertText(remote::Command command, const std::string& style, std::string text) {
    FGivenText = std::move(text);
    // Dropped whatever happens: a text the command did not take must not reach the next one.
    struct Drop {
        std::optional<std::string>& text;
        ~Drop() { std::optional<std::string>().swap(text); }
    } drop{FGivenText};
    if (command == remote::Command::Style)
        ConvertStyle(style);
    else
        ConversionButton(command)->Click();
}

void TForm1::PasteSource() {
    if (!FGivenText) {
        Memo1->PasteFromClipboard();
        return;
    }
    Memo1->SetText(std::move(*FGivenText));
    FGivenText.reset();
}

TSpeedButton* TForm1::ConversionButton(remote::Command command) const {
    switch (command) {
    case remote::Command::Glyph:
        return SpeedButton3;
    case remote::Command::Digit:
        return SpeedButton2;
    case remote::Command::Upper:
        return SpeedButton5;
    case remote::Command::Lower:
        return SpeedButton6;
    default:
        return nullptr;
    }
}

void TForm1::SpeedButton3Click(TObject*) {
    Convert(remote::Command::Glyph);
}
void TForm1::SpeedButton2Click(TObject*) {
    Convert(remote::Command::Digit);
}
void TForm1::SpeedButton5Click(TObject*) {
    Convert(remote::Command::Upper);
}
void TForm1::SpeedButton6Click(TObject*) {
    Convert(remote::Command::Lower);
}

// ---------------------------------------------------------------------------------------
// Undo

// Only after a result was copied: what the clipboard held is then ours to give back.
void TForm1::KeepReplaced(std::string text) {
    FReplaced = std::move(text);
    GeriAl1->SetEnabled(true);
}

void TForm1::ForgetReplaced() {
    // Whatever it held was the user's text: its memory goes at once.
    std::optional<std::string>().swap(FReplaced);
    GeriAl1->SetEnabled(false);
}

bool TForm1::Undo() {
    if (!FReplaced)
        return false;
    try {
        Memo1->SetText(*FReplaced);
        Memo1->SelectAll();
        Memo1->CutToClipboard();
        Memo1->Clear();
    } catch (...) {
        Memo1->Clear();
        throw;
    }
    ForgetReplaced();
    return true;
}

void TForm1::GeriAl1Click(TObject*) {
    Undo();
}

// ---------------------------------------------------------------------------------------
// Routing

void TForm1::CamLabel1Click(TObject*) {
    SpeedButton3->Click();
}
void TForm1::CamLabel2Click(TObject*) {
    SpeedButton2->Click();
}
void TForm1::CamLabel3Click(TObject*) {
    SpeedButton5->Click();
}
void TForm1::CamLabel4Click(TObject*) {
    SpeedButton6->Click();
}
void TForm1::CamLabel5Click(TObject*) {
    SpeedButton4->Click();
}
void TForm1::CamLabel6Click(TObject*) {
    SpeedButton1->Click();
}
void TForm1::Label7Click(TObject*) {
    Sakla1->Click();
}
void TForm1::VadoDuvo11Click(TObject*) {
    SpeedButton3->Click();
}
void TForm1::VadoDuvo21Click(TObject*) {
    SpeedButton2->Click();
}
void TForm1::SpeedButton4Click(TObject*) {
    Hakknda1->Click();
}

void TForm1::SpeedButton1Click(TObject*) {
    Close();
}
void TForm1::k1Click(TObject*) {
    Close();
}

void TForm1::Yardm1Click(TObject*) {
    Application->MessageBox(HelpText, "Yardım", MB_OK | MB_ICONQUESTION);
}

void TForm1::Hakknda1Click(TObject*) {
    Form2->ShowModal();
}

// ---------------------------------------------------------------------------------------
// Moving, hiding, stay-on-top

void TForm1::Shape1MouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
    FDragging = true;
    FGrabX = X;
    FGrabY = Y;
}

void TForm1::Shape1MouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    FDragging = false;
}

void TForm1::Shape1MouseMove(TObject*, TShiftState, int X, int Y) {
    if (!FDragging)
        return;
    FProposedLeft = X - FGrabX + Left();
    FProposedTop = Y - FGrabY + Top();
    SetTop(SnapAxis(FProposedTop, Height(), Screen->Height()));
    SetLeft(SnapAxis(FProposedLeft, Width(), Screen->Width()));
}

void TForm1::Sakla1Click(TObject*) {
    Sakla1->SetEnabled(false);
    Gster1->SetEnabled(true);
    ShowWindow(Handle(), SW_HIDE);
}

void TForm1::Gster1Click(TObject*) {
    Sakla1->SetEnabled(true);
    Gster1->SetEnabled(false);
    ShowWindow(Handle(), SW_SHOW);
}

void TForm1::KsayolTular1Click(TObject*) {
    // Made on first use, and owned by the application like the other forms: most runs never
    // open it, and its making cost start-up time and memory.
    if (!Form3)
        Application->CreateForm(Form3);
    Form3->SetKeys(FShortcuts, FShortcutOutcome);
    // Held keys would reach the program as shortcuts rather than the dialog's fields.
    BindShortcuts({});
    if (Form3->ShowModal() == mrOk) {
        FShortcuts = Form3->Keys();
        FShortcutOutcome = Form3->Outcome();
    } else {
        // A try that "Tamam" made and the user then cancelled is undone.
        FShortcutOutcome = BindShortcuts(FShortcuts);
    }
}

remote::Picked TForm1::OpenPicker(TextSource source) {
    // Made on first use, like the shortcut dialog: most runs never open it.
    if (!Form4)
        Application->CreateForm(Form4);
    return Form4->Open(source);
}

void TForm1::nizleme1Click(TObject*) {
    OpenPicker(TextSource::Clipboard);
}

void TForm1::OturumlaBalat1Click(TObject*) {
    SetAutostart(!AutostartEnabled(), RunningProgram());
    OturumlaBalat1->SetChecked(AutostartEnabled());
}

void TForm1::Daimastte1Click(TObject*) {
    Daimastte1->SetChecked(!Daimastte1->Checked());
    SetWindowPos(Handle(), Daimastte1->Checked() ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE);
}

// ---------------------------------------------------------------------------------------
// Tray icon

void TForm1::TrayIcon1LeftBtnDblClick(TObject*) {
    bool wasShown = Sakla1->Enabled();
    Gster1->Click();
    Application->ProcessMessages();
    SpeedButton3->Click();
    if (!wasShown)
        Sakla1->Click();
}
