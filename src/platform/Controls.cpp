/*
 * Keeps the tree of controls and what follows from it: inherited font and colour, coordinates, hit
 * testing, painting and invalidation. A control reaches its form by walking up the parent chain,
 * and repaint requests and accessibility notices go through that form, so they come to nothing
 * while the control is not on one. Painting runs through the children in creation order and hit
 * testing runs backwards, so the control drawn last is the first found.
 */
#include "platform/Controls.h"

#include "platform/Forms.h"

#include <algorithm>
#include <cassert>

namespace platform {

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
    // A change made directly to the font detaches the control from its parent's font. InheritFont
    // raises FInheriting around its own change so that the link survives.
    FFont.OnChange = [this] {
        if (!FInheriting)
            FParentFont = false;
        FontChanged();
    };
}

// The application drops its pointers to this control first; leaving the parent then clears the
// form's focus on it and removes it from the parent's list.
TControl::~TControl() {
    if (Application)
        Application->ControlDestroyed(this);
    SetParent(nullptr);
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == FParent)
        return;
    // The parent chain ends at a form or nowhere, never in a circle.
    for (const TControl* p = parent; p; p = p->FParent)
        assert(p != this);
    // All of this needs the old parent chain, so it runs before FParent changes: the form gives up
    // the focus and the vacated area is marked for painting.
    if (FParent) {
        if (TForm* form = ParentForm())
            form->ControlLeaving(this);
        Invalidate();
        auto& list = FParent->FControls;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    FParent = parent;
    if (FParent) {
        FParent->FControls.push_back(this);
        if (FParentFont)
            InheritFont(FParent->Font());
        if (FParentColor)
            FColor = FParent->Color();
        ParentChanged();
        Invalidate();
    }
}

// The flag tells the font's change handler that the new value comes from the parent and not from a
// caller.
void TControl::InheritFont(const TFont& font) {
    FInheriting = true;
    FFont.Assign(font);
    FInheriting = false;
}

void TControl::SetBounds(int left, int top, int width, int height) {
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight)
        return;
    // Invalidated before and after the move, since both the area left behind and the new one need
    // painting.
    Invalidate();
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    Invalidate();
}

void TControl::SetVisible(bool visible) {
    if (visible == FVisible)
        return;
    // Invalidate ignores hidden controls, so a control being hidden must ask before the flag
    // changes; one being shown asks after it.
    if (FVisible)
        Invalidate();
    FVisible = visible;
    Invalidate();
}

void TControl::SetEnabled(bool enabled) {
    if (enabled == FEnabled)
        return;
    FEnabled = enabled;
    Invalidate();
    AccessibleChanged(AccessibleChange::State);
}

void TControl::KeyDown(const KeyEvent& event) {
    if (FTabStop && (event.key == Key::Enter || event.key == Key::Space))
        Click();
}

bool TControl::Focused() const {
    const TForm* form = ParentForm();
    return form && form->ActiveControl() == this;
}

void TControl::SetAccessibleName(std::string name) {
    if (FAccessibleName && *FAccessibleName == name)
        return;
    FAccessibleName = std::move(name);
    AccessibleChanged(AccessibleChange::Name);
}

void TControl::AccessibleChanged(AccessibleChange change) {
    TForm* form = ParentForm();
    if (!form || !form->HandleAllocated() || !Application || Role() == AccessibleRole::None)
        return;
    Application->Native().AccessibleChanged(form->Handle(), reinterpret_cast<std::uintptr_t>(this),
                                            change);
}

void TControl::AccessiblePartChanged(std::uintptr_t part, AccessibleChange change) {
    TForm* form = ParentForm();
    if (!form || !form->HandleAllocated() || !Application || Role() == AccessibleRole::None)
        return;
    Application->Native().AccessibleChanged(form->Handle(), part, change);
}

void TControl::SetColor(TColor color) {
    // Cleared even when the colour stays the same: setting a colour explicitly ends the
    // inheritance.
    FParentColor = false;
    if (color == FColor)
        return;
    FColor = color;
    Invalidate();
}

void TControl::SetParentColor(bool v) {
    FParentColor = v;
    if (v && FParent && FColor != FParent->Color()) {
        FColor = FParent->Color();
        Invalidate();
    }
}

void TControl::SetParentFont(bool v) {
    FParentFont = v;
    if (v && FParent)
        InheritFont(FParent->Font());
}

void TControl::SetShowHint(bool v) {
    FShowHint = v;
    FParentShowHint = false;
}

void TControl::SetParentShowHint(bool v) {
    FParentShowHint = v;
    if (v && FParent)
        FShowHint = FParent->ShowHint();
}

void TControl::Click() {
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick)
        OnDblClick(this);
}

LRESULT TControl::Perform(unsigned msg, WPARAM wparam, LPARAM lparam) {
    TMessage m{msg, wparam, lparam, 0};
    WndProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& message) {
    switch (message.Msg) {
    case CM_MOUSEENTER:
        CMMouseEnter(message);
        break;
    case CM_MOUSELEAVE:
        CMMouseLeave(message);
        break;
    default:
        break;
    }
}

// LParam 1 marks a forwarded message, which the parent does not forward again. With a label in a
// panel on a form, the panel hears of the label's enter but the form does not.
void TControl::CMMouseEnter(TMessage& message) {
    // The parent hears of it too, with this control in lParam; nothing in the layer uses
    // it yet, but containers may.
    if (FParent && message.LParam == 0)
        FParent->Perform(CM_MOUSEENTER, 0, 1);
}

void TControl::CMMouseLeave(TMessage& message) {
    if (FParent && message.LParam == 0)
        FParent->Perform(CM_MOUSELEAVE, 0, 1);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

void TControl::Paint(TCanvas&) {}

// Goes by the root of the parent chain; a control whose root is not a form gets nullptr, which
// callers must handle.
TForm* TControl::ParentForm() const {
    const TControl* c = this;
    while (c->FParent)
        c = c->FParent;
    return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

// The form's own position is left out. A control at (10, 5) in a panel at (20, 30) yields (30,
// 35).
TPoint TControl::OriginInForm() const {
    TPoint p;
    for (const TControl* c = this; c->FParent; c = c->FParent) {
        p.X += c->FLeft;
        p.Y += c->FTop;
    }
    return p;
}

void TControl::Invalidate() {
    if (!FParent || !FVisible)
        return;
    if (TForm* form = ParentForm()) {
        TPoint o = OriginInForm();
        form->InvalidateRect(Bounds(o.X, o.Y, FWidth, FHeight));
    }
}

void TControl::Repaint() {
    if (!FParent || !FVisible)
        return;
    if (TForm* form = ParentForm()) {
        TPoint o = OriginInForm();
        form->RepaintRect(Bounds(o.X, o.Y, FWidth, FHeight));
    }
}

// Each SetParent(nullptr) removes that child from FControls, which is what ends the loop.
TWinControl::~TWinControl() {
    // Children owned elsewhere must not keep a dangling parent.
    while (!FControls.empty())
        FControls.back()->SetParent(nullptr);
}

void TWinControl::FontChanged() {
    TControl::FontChanged();
    for (TControl* c : FControls)
        if (c->ParentFont())
            c->InheritFont(Font());
}

// Searches backwards because later children are painted on top. The point is shifted into each
// container's coordinates: (25, 12) over a container at (20, 10) becomes (5, 2) inside it. A
// skipped container hides its children from the search too.
TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled) const {
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        if (!c->Visible() || (!c->Enabled() && !allowDisabled) || !c->BoundsRect().Contains(p))
            continue;
        if (auto* w = dynamic_cast<TWinControl*>(c)) {
            if (TControl* inner = w->ControlAtPos({p.X - c->Left(), p.Y - c->Top()}, allowDisabled))
                return inner;
        }
        return c;
    }
    return nullptr;
}

void TWinControl::PaintControls(TCanvas& canvas) {
    for (TControl* c : FControls) {
        if (!c->Visible())
            continue;
        // The child canvas is placed at the child's origin, so Paint draws from (0, 0). An empty
        // clip skips the child together with everything it holds.
        TCanvas sub = canvas.Child(c->Left(), c->Top(), c->Width(), c->Height());
        if (sub.ClipRect().Empty())
            continue;
        c->Paint(sub);
        if (auto* w = dynamic_cast<TWinControl*>(c))
            w->PaintControls(sub);
    }
}

} // namespace platform
