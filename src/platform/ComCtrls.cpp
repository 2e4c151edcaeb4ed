/*
 * Filters key combinations that could serve as a global shortcut and implements the field that
 * captures them, where only a change made by a key press reaches OnChange.
 */
#include "platform/ComCtrls.h"

#include "platform/ExtCtrls.h"
#include "platform/Forms.h"

#include <cctype>
#include <string_view>

namespace platform {

bool UsableAsHotKey(const std::string& keys) {
    std::string_view key = keys;
    bool modifier = false;
    // Prefixes are stripped in this fixed order, each at most once. "Ctrl+Shift+G" leaves "G" with
    // modifier set; "Shift+Ctrl+G" leaves "Ctrl+G" with no modifier and is refused.
    for (std::string_view m : {"Ctrl+", "Alt+", "Meta+", "Shift+"}) {
        if (key.starts_with(m)) {
            modifier = modifier || m != "Shift+";
            key.remove_prefix(m.size());
        }
    }
    // Nothing remains when the text was empty or held modifiers alone.
    if (key.empty())
        return false;
    if (modifier)
        return true;
    // F1 to F35 stand alone.
    return key.size() >= 2 && key[0] == 'F' &&
           key.substr(1).find_first_not_of("0123456789") == std::string_view::npos;
}

THotKey::THotKey(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 121, 21);
    SetColor(clWindow);
}

void THotKey::SetHotKey(std::string keys) {
    if (keys == FHotKey)
        return;
    FHotKey = std::move(keys);
    Invalidate();
    AccessibleChanged(AccessibleChange::Text);
}

std::string THotKey::AccessibleText() const {
    return FHotKey.empty() ? "Yok" : FHotKey;
}

void THotKey::KeyDown(const KeyEvent& event) {
    std::string keys;
    // An exact match: with a modifier, as in "Ctrl+Del", the key goes on to the filter and can be
    // taken as a combination.
    if (event.keys == "Backspace" || event.keys == "Del")
        keys.clear();
    else if (UsableAsHotKey(event.keys))
        keys = event.keys;
    else
        return;
    // Pressing the combination already held must not fire OnChange.
    if (keys == FHotKey)
        return;
    SetHotKey(std::move(keys));
    if (OnChange)
        OnChange(this);
}

void THotKey::Paint(TCanvas& canvas) {
    const TRect r = ClientRect();
    canvas.FillRect(r, Color());
    DrawEdge3D(canvas, r, clBtnShadow, clBtnHighlight);
    const bool focused = ParentForm() && ParentForm()->ActiveControl() == this;
    if (focused)
        canvas.FrameRect({r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, clBlack);
    canvas.TextOut(4, 4, AccessibleText(), Font());
}

} // namespace platform
