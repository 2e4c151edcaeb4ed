// The hot-key field: it shows a key combination and takes the next one pressed while it has
// the focus. A combination that a global shortcut could not use (a letter without Ctrl, Alt or
// Meta) is refused, as a modifier key alone is; Backspace or Delete on their own empty it.
#pragma once

#include "platform/Controls.h"

#include <string>

namespace platform {

class THotKey : public TWinControl {
public:
    explicit THotKey(TComponent* AOwner);

    // As a key sequence's portable text ("Ctrl+Alt+G"); empty for none.
    const std::string& HotKey() const { return FHotKey; }
    void SetHotKey(std::string keys);

    bool CanFocus() const override { return true; }
    void KeyDown(const KeyEvent& event) override;
    void Paint(TCanvas& canvas) override;
    // The keys as the field shows them.
    std::string AccessibleText() const override;

    // After the user changed the combination.
    TNotifyEvent OnChange;

protected:
    AccessibleRole DefaultRole() const override { return AccessibleRole::EditField; }

private:
    std::string FHotKey;
};

// Whether keys, a key sequence's portable text, can be held as a global shortcut: with Ctrl,
// Alt or Meta, or a function key.
bool UsableAsHotKey(const std::string& keys);

} // namespace platform
