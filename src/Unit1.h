// The main window: a borderless black panel with six hover labels as its commands, a
// gauge and three counters for the last hack, a context menu and a tray icon.
#pragma once

#include "PickerRows.h"
#include "Shortcuts.h"
#include "components/CamLabel.h"
#include "components/cmpTrayIcon.h"
#include "platform/Buttons.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/Gauges.h"
#include "platform/Menus.h"
#include "platform/StdCtrls.h"
#include "remote/Command.h"
#include "textconv/Converter.h"
#include "textconv/Counts.h"

#include <cstdint>
#include <optional>
#include <string>

class TForm1 : public platform::TForm {
public:
    platform::TMemo* Memo1;
    platform::TMemo* Memo2;
    platform::TShape* Shape1;
    platform::TSpeedButton* SpeedButton1;
    platform::TSpeedButton* SpeedButton2;
    platform::TSpeedButton* SpeedButton3;
    platform::TPopupMenu* PopupMenu1;
    platform::TMenuItem* Hakknda1;
    platform::TMenuItem* Yardm1;
    platform::TMenuItem* N1;
    platform::TMenuItem* VadoDuvo11;
    platform::TMenuItem* VadoDuvo21;
    platform::TMenuItem* N2;
    platform::TMenuItem* k1;
    platform::TMenuItem* Ayarlar1;
    platform::TMenuItem* Daimastte1;
    platform::TMenuItem* N3;
    platform::TGauge* Gauge1;
    platform::TLabel* Label1;
    platform::TLabel* Label2;
    platform::TLabel* Label3;
    platform::TLabel* Label4;
    platform::TLabel* Label5;
    platform::TLabel* Label6;
    platform::TSpeedButton* SpeedButton4;
    TTrayIcon* TrayIcon1;
    platform::TMenuItem* Gster1;
    platform::TMenuItem* Sakla1;
    platform::TMenuItem* N4;
    platform::TMenuItem* N5;
    platform::TLabel* Label7;
    platform::TSpeedButton* SpeedButton5;
    platform::TSpeedButton* SpeedButton6;
    TCamLabel* CamLabel1;
    TCamLabel* CamLabel2;
    TCamLabel* CamLabel3;
    TCamLabel* CamLabel4;
    TCamLabel* CamLabel5;
    TCamLabel* CamLabel6;
    platform::TMenuItem* GeriAl1;
    platform::TMenuItem* KsayolTular1;
    platform::TMenuItem* OturumlaBalat1;
    // "Stiller": plain text, the built-in styles, the user's own; rebuilt when they change.
    platform::TMenuItem* Stiller1;
    // "Önizleme...": the picker, every style of the clipboard's text at once.
    platform::TMenuItem* nizleme1;

    void SpeedButton1Click(platform::TObject* Sender);
    void Yardm1Click(platform::TObject* Sender);
    void Hakknda1Click(platform::TObject* Sender);
    void VadoDuvo11Click(platform::TObject* Sender);
    void VadoDuvo21Click(platform::TObject* Sender);
    void k1Click(platform::TObject* Sender);
    void Daimastte1Click(platform::TObject* Sender);
    void Shape1MouseDown(platform::TObject* Sender, platform::TMouseButton Button,
                         platform::TShiftState Shift, int X, int Y);
    void Shape1MouseUp(platform::TObject* Sender, platform::TMouseButton Button,
                       platform::TShiftState Shift, int X, int Y);
    void Shape1MouseMove(platform::TObject* Sender, platform::TShiftState Shift, int X, int Y);
    void SpeedButton4Click(platform::TObject* Sender);
    void FormCreate(platform::TObject* Sender);
    void TrayIcon1LeftBtnDblClick(platform::TObject* Sender);
    void Sakla1Click(platform::TObject* Sender);
    void Gster1Click(platform::TObject* Sender);
    void SpeedButton3Click(platform::TObject* Sender);
    void Label7Click(platform::TObject* Sender);
    void SpeedButton5Click(platform::TObject* Sender);
    void SpeedButton6Click(platform::TObject* Sender);
    void CamLabel6Click(platform::TObject* Sender);
    void CamLabel5Click(platform::TObject* Sender);
    void CamLabel4Click(platform::TObject* Sender);
    void CamLabel3Click(platform::TObject* Sender);
    void CamLabel1Click(platform::TObject* Sender);
    void CamLabel2Click(platform::TObject* Sender);
    void SpeedButton2Click(platform::TObject* Sender);
    void GeriAl1Click(platform::TObject* Sender);
    void KsayolTular1Click(platform::TObject* Sender);
    void OturumlaBalat1Click(platform::TObject* Sender);
    void nizleme1Click(platform::TObject* Sender);

    explicit TForm1(platform::TComponent* AOwner);
    ~TForm1() override;

    // The invisible button whose click runs a conversion, as every way to the command clicks
    // it; null for a command that is no conversion.
    platform::TSpeedButton* ConversionButton(remote::Command command) const;

    // Converts the clipboard with a style or a chain of them, as a label's hack runs: the gauge,
    // the counters, one undo. A name the program's styles do not know is an error.
    void ConvertStyle(const std::string& nameOrChain);

    // Opens the style picker on the source's text, made on first use; raises one that shows.
    remote::Picked OpenPicker(TextSource source);
    // Converts this text in place of the clipboard's, as the command's label (or, for
    // Command::Style, ConvertStyle) does with the clipboard's: a source other than the
    // clipboard, read already.
    void ConvertText(remote::Command command, const std::string& style, std::string text);

    // What the counters show: the characters of the last hack, none before the first.
    const textconv::Counts& Counters() const { return FCounters; }
    // Puts back on the clipboard the text that the last conversion replaced, while the
    // clipboard still holds that conversion's result; false when there is nothing to put back.
    bool Undo();

private:
    // A hack's result on its way to the clipboard (empty between commands), and the counts that
    // the counters show.
    std::string FResult;
    textconv::Counts FCounters;
    // The text that the last conversion replaced, while its result is on the clipboard. Held
    // in memory only.
    std::optional<std::string> FReplaced;
    // The text that the next conversion takes in place of the clipboard's.
    std::optional<std::string> FGivenText;
    // The keys of the global shortcuts as they are held.
    ShortcutKeys FShortcuts;
    ShortcutOutcome FShortcutOutcome{}; // how the desktop took FShortcuts

    // The drag state of the face.
    int FGrabX = 0;
    int FGrabY = 0;
    int FProposedLeft = 0;
    int FProposedTop = 0;
    bool FDragging = false;

    void LoadLayout();
    // The items of "Stiller", made anew from the program's styles.
    void FillStyleMenu();
    void Convert(remote::Command command);
    // A hack command: HackThroughMemos, and when a step fails, the edit boxes and the result
    // emptied before the error goes on.
    void HackClearingOnError(textconv::Converter& converter);
    // The clipboard's text pasted into Memo1, converted, counted and copied back from Memo2.
    void HackThroughMemos(textconv::Converter& converter);
    void ChangeCase(void (*convert)(std::string&));
    // The text to convert into Memo1: the one given, else the clipboard's.
    void PasteSource();
    void KeepReplaced(std::string text);
    void ForgetReplaced();
};

extern TForm1* Form1;

// The help message of the menu's "Yardım" item.
extern const char* const HelpText;
