// Controls: components with a place on a form. Graphic controls have no native window; they
// are painted on their form's surface in creation order (later ones on top) and receive the
// mouse where they are the topmost visible control.
#pragma once

#include "platform/Classes.h"
#include "platform/Graphics.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

class TWinControl;
class TForm;
class TPopupMenu;
class TMenuItem;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* parent);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
    void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    TRect ClientRect() const { return {0, 0, FWidth, FHeight}; }

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool visible);
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool enabled);

    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    void SetParentColor(bool v);
    TFont& Font() { return FFont; }
    const TFont& Font() const { return FFont; }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool v);

    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor cursor) { FCursor = cursor; }
    const std::string& Hint() const { return FHint; }
    void SetHint(std::string hint) { FHint = std::move(hint); }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool v);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool v);
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* menu) { FPopupMenu = menu; }

    // The keyboard: a control takes the focus when CanFocus; Tab and Shift+Tab go through a
    // form's controls by TabOrder. A graphic control is focusable only as a tab stop, and
    // then Enter and Space click it.
    virtual bool CanFocus() const { return FTabStop; }
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool v) { FTabStop = v; }
    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int v) { FTabOrder = v; }
    virtual void KeyDown(const KeyEvent& event);
    // Return and Escape: a focused control that takes them as its own keeps them from the
    // form; otherwise the form offers them to its controls, and the one that answers has them.
    virtual bool OwnsDialogKeys() const { return FTabStop; }
    // Tab: a focused control that takes it as its own keeps it from going to the next control.
    virtual bool OwnsTab() const { return false; }
    bool Focused() const;

    // What assistive technologies are told of the control. By default its class gives the role
    // and its caption the name; AccessibleRole::None keeps it (and what it holds) out.
    AccessibleRole Role() const { return FRole ? *FRole : DefaultRole(); }
    void SetRole(AccessibleRole role) { FRole = role; }
    std::string AccessibleName() const {
        return FAccessibleName ? *FAccessibleName : AccessibleText();
    }
    void SetAccessibleName(std::string name);
    const std::string& AccessibleDescription() const { return FAccessibleDescription; }
    void SetAccessibleDescription(std::string text) { FAccessibleDescription = std::move(text); }
    // The text shown: a caption without its access-key mark, a field's keys.
    virtual std::string AccessibleText() const { return {}; }
    // A value within 0..100 for controls that show a quantity; none for others.
    virtual std::optional<int> AccessibleValue() const { return std::nullopt; }
    // Tells assistive technologies that what they read of this control has changed.
    void AccessibleChanged(AccessibleChange change);
    // Parts of the control read as items of their own (a list's items), in reading order: each
    // with an id that no control and no other part has, bounds in the control's client
    // coordinates, and the control as parent (which the form fills in).
    virtual std::vector<AccessibleItem> AccessibleParts() const { return {}; }
    // A part's default action, asked by an assistive technology.
    virtual void AccessiblePartAction(std::uintptr_t /*part*/) {}
    void AccessiblePartChanged(std::uintptr_t part, AccessibleChange change);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

    virtual void Click();
    virtual void DblClick();
    LRESULT Perform(unsigned msg, WPARAM wparam = 0, LPARAM lparam = 0);
    virtual void WndProc(TMessage& message);

    // Mouse input, in client coordinates, as the layer dispatches it.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    // Whether a left press captures the mouse for this control.
    virtual bool CapturesMouse() const { return true; }
    // Whether the second press of a double-click arms a click as a first press does. Most
    // controls take it as a double-click only, so a double-click clicks them once; buttons
    // take every press as a press.
    virtual bool ClicksOnDoublePress() const { return false; }

    virtual void Paint(TCanvas& canvas);
    void Invalidate();
    void Repaint();

    TForm* ParentForm() const;
    // This control's client origin in its form's client coordinates.
    TPoint OriginInForm() const;

protected:
    virtual void CMMouseEnter(TMessage& message);
    virtual void CMMouseLeave(TMessage& message);
    virtual void FontChanged() { Invalidate(); }
    virtual AccessibleRole DefaultRole() const { return AccessibleRole::None; }
    virtual void ParentChanged() {}
    void InheritFont(const TFont& font);

private:
    friend class TWinControl;
    bool FInheriting = false;
    TWinControl* FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    bool FVisible = true;
    bool FEnabled = true;
    TColor FColor = clBtnFace;
    bool FParentColor = true;
    TFont FFont;
    bool FParentFont = true;
    TCursor FCursor = crDefault;
    std::string FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TPopupMenu* FPopupMenu = nullptr;
    bool FTabStop = false;
    int FTabOrder = 0;
    std::optional<AccessibleRole> FRole;
    std::optional<std::string> FAccessibleName;
    std::string FAccessibleDescription;
};

class TGraphicControl : public TControl {
public:
    using TControl::TControl;
};

// A control that holds other controls. In this layer only forms have native windows; every
// other container is drawn on its form's surface like a graphic control.
class TWinControl : public TControl {
public:
    using TControl::TControl;
    ~TWinControl() override;

    const std::vector<TControl*>& Controls() const { return FControls; }
    // The topmost visible control at a point in client coordinates, searched down through
    // nested containers; nullptr when only this control is there.
    TControl* ControlAtPos(TPoint p, bool allowDisabled) const;
    // Paints the children in creation order.
    void PaintControls(TCanvas& canvas);

    // An Alt+character offered to every focusable control; Return or Escape offered to each
    // when the focused control does not own them.
    virtual bool DialogChar(char32_t) { return false; }
    virtual bool DialogKey(Key) { return false; }

protected:
    void FontChanged() override;

private:
    friend class TControl;
    std::vector<TControl*> FControls;
};

} // namespace platform
