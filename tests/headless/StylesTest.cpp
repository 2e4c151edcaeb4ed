// The styles as the window offers them: the user's own beside the built-in ones in "Stiller",
// the errors of the user's files said once, and keys bound to a style in the shortcut dialog.
#include "Fixture.h"
#include "ProgramStyles.h"
#include "Project1.h"
#include "RemoteCommands.h"
#include "Shortcuts.h"
#include "Unit3.h"
#include "platform/Forms.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace platform;

namespace {

textconv::UserStyle Runik() {
    textconv::UserStyle style;
    style.info = {"runik", "Runik", "", textconv::StyleKind::User};
    style.map = {{"a", "ᚨ"}, {"th", "þ"}};
    return style;
}

// The program with the user's style "runik", and the errors of files that could not be read.
class StylesTest : public PlatformTest {
protected:
    StylesTest() {
        SetStyleLoader([this](std::vector<std::string>& errors) {
            textconv::StyleCatalogue catalogue;
            if (FWithRunik)
                catalogue.Add(Runik());
            errors = FErrors;
            return catalogue;
        });
        Application->OnShortcut = RunShortcut;
    }
    ~StylesTest() override { SetStyleLoader(nullptr); }

    void Start() {
        // The error box of the start, answered.
        if (!FErrors.empty())
            backend.AnswerMessageBox(MessageButton::Ok);
        CreateProgram();
        Application->ShowMainForm();
    }
    std::vector<std::string> Captions(const MenuEntry& menu) const {
        std::vector<std::string> captions;
        for (const MenuEntry& entry : menu.children)
            captions.push_back(entry.separator ? "-" : entry.caption);
        return captions;
    }
    MenuEntry StyleMenu() {
        std::vector<TMenuItem*> byId;
        return Form1->PopupMenu1->Entries(byId).at(7);
    }

    std::vector<std::string> FErrors;
    bool FWithRunik = true;
};

} // namespace

TEST_F(StylesTest, TheUsersOwnComeLastAndConvertAsTheOthersDo) {
    Start();
    const std::vector<std::string> captions = Captions(StyleMenu());
    ASSERT_GE(captions.size(), 2u);
    EXPECT_EQ(captions[captions.size() - 2], "-") << "a line before the user's own";
    EXPECT_EQ(captions.back(), "Runik\tVᚨdo Duvo");

    backend.clipboard = "the bath";
    backend.AnswerMenu("Stiller/Runik\tVᚨdo Duvo");
    backend.Click(Form1->Left() + 150, Form1->Top() + 125, TMouseButton::mbRight);
    Pump();
    EXPECT_EQ(backend.clipboard, "þe bᚨþ");
    // The counters are the style's own counts.
    auto opened = ProgramStyles()->Open("runik");
    std::string out;
    const textconv::Counts counts = textconv::ConvertWhole(
        *std::get<std::unique_ptr<textconv::Converter>>(opened), "the bath", out);
    EXPECT_EQ(Form1->Label4->Caption(), std::to_string(counts.total));
    EXPECT_EQ(Form1->Label5->Caption(), std::to_string(counts.replaced));
    EXPECT_EQ(Form1->Label6->Caption(), std::to_string(counts.kept));
    EXPECT_TRUE(Form1->Undo());
    EXPECT_EQ(backend.clipboard, "the bath");
}

TEST_F(StylesTest, ErrorsOfTheUsersFilesAreSaidOnceWithTheirFileAndLine) {
    FErrors = {"/home/u/.config/korvel/styles/bad.toml:3: duplicate key \"a\""};
    testing::internal::CaptureStderr();
    Start();
    ASSERT_EQ(backend.messageBoxes.size(), 1u);
    EXPECT_NE(backend.messageBoxes[0].text.find(FErrors[0]), std::string::npos);
    // Loaded again with the same fault: nothing more is said. A new fault is.
    ReloadProgramStyles();
    EXPECT_EQ(backend.messageBoxes.size(), 1u);
    FErrors.push_back("/home/u/.config/korvel/styles/x.toml:1: not TOML");
    backend.AnswerMessageBox(MessageButton::Ok);
    ReloadProgramStyles();
    ASSERT_EQ(backend.messageBoxes.size(), 2u);
    EXPECT_EQ(backend.messageBoxes[1].text.find(FErrors[0]), std::string::npos);
    EXPECT_NE(backend.messageBoxes[1].text.find(FErrors[1]), std::string::npos);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "vadoduvo: " + FErrors[0] + "\nvadoduvo: " + FErrors[1] + "\n");
    // The other styles stay in use, and the menu holds them still.
    EXPECT_EQ(Captions(StyleMenu()).back(), "Runik\tVᚨdo Duvo");
}

TEST_F(StylesTest, KeysBoundToAStyleConvertAndAreKept) {
    Start();
    backend.AnswerMenu("Ayarlar/Kısayol Tuşları...");
    backend.Click(Form1->Left() + 150, Form1->Top() + 125, TMouseButton::mbRight);
    backend.Queue([this] {
        ASSERT_TRUE(Form3->Modal());
        // The style is chosen from the row's menu; its field then takes the keys.
        backend.AnswerMenu("Runik\tVᚨdo Duvo");
        Form3->Button8->Click();
        EXPECT_EQ(Form3->ChosenStyle(), "runik");
        Form3->SetActiveControl(Form3->HotKey6);
        Form3->HotKey6->KeyDown(KeyEvent{Key::Other, 0, 0, true, "Ctrl+Alt+R"});
        Form3->SetActiveControl(Form3->HotKey1);
        Form3->HotKey1->KeyDown(KeyEvent{Key::Other, 0, 0, true, "Ctrl+Alt+G"});
        Form3->Button6->Click();
    });
    Pump();
    EXPECT_EQ(backend.ReadSetting("Shortcuts", "runik"), "Ctrl+Alt+R");
    EXPECT_EQ(backend.ReadSetting("Shortcuts", "glyph"), "Ctrl+Alt+G");
    ASSERT_EQ(backend.shortcuts.size(), 2u);
    EXPECT_EQ(backend.shortcuts[1].keys, "Ctrl+Alt+R");
    EXPECT_EQ(backend.shortcuts[1].description, "Runik");

    Form1->Sakla1->Click();
    backend.clipboard = "bath";
    backend.PressKeys("Ctrl+Alt+R");
    Pump();
    EXPECT_EQ(backend.clipboard, "bᚨþ");
    EXPECT_TRUE(Form1->Undo());
    EXPECT_EQ(backend.clipboard, "bath");
    backend.clipboard = "Vado Duvo";
    backend.PressKeys("Ctrl+Alt+G");
    Pump();
    EXPECT_EQ(backend.clipboard, "Vâdø Dµvø") << "glyph keeps its keys beside the style's";

    // At the next start the keys come from the settings, and the dialog shows them.
    EXPECT_EQ(LoadShortcuts().styles,
              (std::map<std::string, std::string>{{"runik", "Ctrl+Alt+R"}}));
    // Emptied, the style's keys leave the settings.
    ShortcutKeys none = LoadShortcuts();
    none.styles.clear();
    EXPECT_TRUE(SaveShortcuts(none));
    EXPECT_EQ(backend.ReadSetting("Shortcuts", "runik"), std::nullopt);
}

// A reload rewrites the items in place: a menu that is open meanwhile still points at live
// items, and a style that went away leaves no item, nor a line before it.
TEST_F(StylesTest, AReloadRewritesTheItemsWithoutFreeingThem) {
    Start();
    const std::vector<std::string> with = Captions(StyleMenu());
    std::vector<TMenuItem*> items;
    for (int i = 0; i < Form1->Stiller1->Count(); ++i)
        items.push_back(Form1->Stiller1->Items(i));

    FWithRunik = false;
    ReloadProgramStyles();
    const std::vector<std::string> without = Captions(StyleMenu());
    EXPECT_EQ(without, std::vector<std::string>(with.begin(), with.end() - 2));
    EXPECT_EQ(Form1->FindComponent("Stil_runik"), nullptr);
    ASSERT_EQ(Form1->Stiller1->Count(), static_cast<int>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(Form1->Stiller1->Items(static_cast<int>(i)), items[i]);

    FWithRunik = true;
    ReloadProgramStyles();
    EXPECT_EQ(Captions(StyleMenu()), with);
    EXPECT_EQ(Form1->Stiller1->Count(), static_cast<int>(items.size()));
    backend.clipboard = "a";
    dynamic_cast<TMenuItem*>(Form1->FindComponent("Stil_runik"))->Click();
    EXPECT_EQ(backend.clipboard, "ᚨ");
}

// Every style the program has converts a long text through its menu item with the gauge moving
// once per percent, gives the whole text's conversion, and undoes.
TEST_F(StylesTest, EveryStyleMovesTheGaugeAndGivesTheWholeConversion) {
    Start();
    std::string text;
    for (int i = 0; text.size() < 1'000'000; ++i)
        text += "Satır " + std::to_string(i) + ": şapka, “çay”, İstanbul and a lazy dog 😀\r\n";
    const HWND window = Form1->Handle();
    const TRect gauge = Form1->Gauge1->BoundsRect();
    const auto catalogue = ProgramStyles();
    for (const textconv::StyleInfo& style : catalogue->Styles()) {
        SCOPED_TRACE(style.name);
        auto opened = catalogue->Open(style.name);
        std::string expected;
        const textconv::Counts counts = textconv::ConvertWhole(
            *std::get<std::unique_ptr<textconv::Converter>>(opened), text, expected);

        backend.clipboard = text;
        const std::size_t before = backend.Window(window).repaints.size();
        dynamic_cast<TMenuItem*>(Form1->FindComponent("Stil_" + style.name))->Click();
        const auto& repaints = backend.Window(window).repaints;
        const auto moved = std::count(repaints.begin() + static_cast<std::ptrdiff_t>(before),
                                      repaints.end(), gauge);
        EXPECT_LE(moved, 101);
        // The user's own run whole at the end, as their engine does.
        if (style.kind != textconv::StyleKind::User) {
            EXPECT_GE(moved, 50);
        }
        EXPECT_EQ(Form1->Gauge1->PercentDone(), 100);
        EXPECT_TRUE(backend.clipboard == expected) << "the result differs";
        EXPECT_EQ(Form1->Label4->Caption(), std::to_string(counts.total));
        EXPECT_EQ(Form1->Label5->Caption(), std::to_string(counts.replaced));
        EXPECT_EQ(Form1->Label6->Caption(), std::to_string(counts.kept));
        EXPECT_TRUE(Form1->Undo());
        EXPECT_TRUE(backend.clipboard == text);
    }
}
