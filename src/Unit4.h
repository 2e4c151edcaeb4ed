// The style picker "Önizleme": a small window above every other, near the pointer, that shows
// the first line of the source text in every style, each row with its key. A row's key, a click,
// or the arrows and Enter choose a style, which converts the clipboard as the menu's "Stiller"
// items do; Escape or a click elsewhere closes it with nothing changed. It holds the keyboard
// while it shows, and needs no main window.
#pragma once

#include "PickerRows.h"
#include "components/PickList.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"
#include "remote/Command.h"

#include <cstdint>
#include <string>

class TForm4 : public platform::TForm {
public:
    platform::TShape* Shape1;
    platform::TLabel* Label1; // the source, its whole text's count, and Tab's way to the other
    TPickList* PickList1;

    explicit TForm4(platform::TComponent* AOwner);
    ~TForm4() override;

    // Shows the picker for the source's text; raises it when it shows already.
    remote::Picked Open(TextSource source);
    TextSource Source() const { return FSource; }

    void PickList1KeyDown(const platform::KeyEvent& key);
    void PickList1Click(platform::TObject* Sender);

private:
    void LoadLayout();
    // The rows and the header for this text (no rows for none), the window sized to them.
    void Fill(const std::string& text);
    void SwitchSource();
    void Choose(std::size_t row, bool paste);
    // As the menu's "Stiller" items convert, the source's text.
    void Convert(const std::string& style);
    // Shift+Enter's conversion: the result is pasted into the window that had the focus, and the
    // clipboard given back.
    void ConvertAndPasteBack(const std::string& style);

    TextSource FSource = TextSource::Clipboard;
};

extern TForm4* Form4;
