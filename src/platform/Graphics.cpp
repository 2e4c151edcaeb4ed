/*
 * Resolves system colours, reports font changes, hands out icon handles and draws through a
 * clipped, shifted canvas. TCanvas takes client coordinates, cuts filled areas to FClip and adds
 * FOrigin before calling the Painter; Child derives both for a nested box. Icon handles live in
 * one process-wide map that TIcon fills on request and its destructor clears again. Font setters
 * call OnChange after storing a value that differs.
 */
#include "platform/Graphics.h"

#include <algorithm>
#include <map>

namespace platform {

// The top bit marks a system colour whose low byte is an index: 0x8000000F gives 0xC0C0C0. Without
// it the value is the colour itself, less its top byte.
std::uint32_t ColorToRGB(TColor color) {
    if (!(static_cast<std::uint32_t>(color) & 0x80000000u))
        return static_cast<std::uint32_t>(color) & 0xFFFFFF;
    switch (static_cast<std::uint32_t>(color) & 0xFF) {
    case 0x05:
        return 0xFFFFFF; // window
    case 0x08:
        return 0x000000; // window text
    case 0x0D:
        return 0x6A240A; // highlight
    case 0x0E:
        return 0xFFFFFF; // highlight text
    case 0x0F:
        return 0xC0C0C0; // button face
    case 0x10:
        return 0x808080; // button shadow
    case 0x11:
        return 0x808080; // grey text
    case 0x12:
        return 0x000000; // button text
    case 0x14:
        return 0xFFFFFF; // button highlight
    case 0x15:
        return 0x404040; // 3D dark shadow
    case 0x16:
        return 0xDFDFDF; // 3D light
    default:
        return 0xC0C0C0;
    }
}

TRect TRect::Intersect(const TRect& o) const {
    TRect r{std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right),
            std::min(Bottom, o.Bottom)};
    if (r.Empty())
        return {};
    return r;
}

void TFont::Changed() {
    if (OnChange)
        OnChange();
}

void TFont::SetName(std::string name) {
    if (name == FName)
        return;
    FName = std::move(name);
    Changed();
}

void TFont::SetHeight(int height) {
    if (height == FHeight)
        return;
    FHeight = height;
    Changed();
}

void TFont::SetColor(TColor color) {
    if (color == FColor)
        return;
    FColor = color;
    Changed();
}

void TFont::SetBold(bool bold) {
    if (bold == FBold)
        return;
    FBold = bold;
    Changed();
}

// One call to OnChange covers all four fields, and the listener itself is not copied, so each font
// keeps its own.
void TFont::Assign(const TFont& other) {
    if (*this == other)
        return;
    FName = other.FName;
    FHeight = other.FHeight;
    FColor = other.FColor;
    FBold = other.FBold;
    Changed();
}

namespace {
// Created on first use, so an icon built during static initialisation finds it ready. The pointers
// don't own their icons.
std::map<HICON, const TIcon*>& IconHandles() {
    static std::map<HICON, const TIcon*> handles;
    return handles;
}
HICON NextIconHandle() {
    static HICON next = 0x100;
    return next += 4;
}
} // namespace

TIcon::~TIcon() {
    if (FHandle)
        IconHandles().erase(FHandle);
}

void TIcon::Assign(const TIcon& other) {
    if (&other != this)
        FData = other.FData;
}

void TIcon::LoadFromData(const IconData& data) {
    FData = data;
}

// The number is made on first request and kept when the data is replaced, so holders of it then
// see the new picture through FromHandle.
HICON TIcon::Handle() {
    if (FData.empty())
        return 0;
    if (!FHandle) {
        FHandle = NextIconHandle();
        IconHandles()[FHandle] = this;
    }
    return FHandle;
}

const IconData* TIcon::FromHandle(HICON handle) {
    auto it = IconHandles().find(handle);
    return it == IconHandles().end() ? nullptr : &it->second->FData;
}

// The box is clipped in this canvas's coordinates, then moved into the child's. With a clip of 0
// to 100, a child at -10 and 50 wide keeps 0 to 40, which is 10 to 50 for the child.
TCanvas TCanvas::Child(int left, int top, int width, int height) const {
    TRect box = Bounds(left, top, width, height).Intersect(FClip);
    TRect clip = box.Empty() ? TRect{} : box.Offset(-left, -top);
    return TCanvas(FPainter, {FOrigin.X + left, FOrigin.Y + top}, clip);
}

void TCanvas::FillRect(const TRect& r, TColor color) {
    TRect c = r.Intersect(FClip);
    if (!c.Empty())
        FPainter.FillRect(ToPainter(c), color);
}

void TCanvas::FrameRect(const TRect& r, TColor color, int width) {
    if (FClip.Empty())
        return;
    // Draw the band as four filled strips so the clip applies exactly.
    FillRect({r.Left, r.Top, r.Right, r.Top + width}, color);
    FillRect({r.Left, r.Bottom - width, r.Right, r.Bottom}, color);
    FillRect({r.Left, r.Top + width, r.Left + width, r.Bottom - width}, color);
    FillRect({r.Right - width, r.Top + width, r.Right, r.Bottom - width}, color);
}

// The larger end coordinate is left out of upright and level lines: x from 2 to 5 fills 2, 3 and
// 4.
void TCanvas::Line(int x1, int y1, int x2, int y2, TColor color) {
    if (x1 == x2)
        FillRect({x1, std::min(y1, y2), x1 + 1, std::max(y1, y2)}, color);
    else if (y1 == y2)
        FillRect({std::min(x1, x2), y1, std::max(x1, x2), y1 + 1}, color);
    else if (!FClip.Empty())
        FPainter.Line({x1 + FOrigin.X, y1 + FOrigin.Y}, {x2 + FOrigin.X, y2 + FOrigin.Y}, color);
}

void TCanvas::TextOut(int x, int y, std::string_view text, const TFont& font, bool accel) {
    TextOut(x, y, text, font, font.Color(), accel);
}

void TCanvas::TextOut(int x, int y, std::string_view text, const TFont& font, TColor color,
                      bool accel) {
    if (FClip.Empty())
        return;
    if (accel) {
        AccelText a = StripAccel(text);
        FPainter.Text(x + FOrigin.X, y + FOrigin.Y, a.text, font.Params(), color, ToPainter(FClip),
                      a.underline);
    } else {
        FPainter.Text(x + FOrigin.X, y + FOrigin.Y, text, font.Params(), color, ToPainter(FClip));
    }
}

void TCanvas::Draw(int x, int y, int size, const TIcon& icon) {
    if (!FClip.Empty() && !icon.Empty())
        FPainter.Icon(x + FOrigin.X, y + FOrigin.Y, size, icon.Data());
}

// The first single '&' sets the key and later ones are just dropped; a trailing '&' is kept as
// text. "Save && E&xit" gives "Save & Exit" with underline 8 and key 'x'.
AccelText StripAccel(std::string_view caption) {
    AccelText out;
    int chars = 0;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        char c = caption[i];
        if (c == '&' && i + 1 < caption.size()) {
            ++i;
            c = caption[i];
            if (c != '&' && out.underline < 0) {
                out.underline = chars;
                // Decode the access key's UTF-8 sequence.
                auto b = static_cast<unsigned char>(c);
                char32_t cp = b;
                int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
                // The lead byte's length bits are masked off: for C3 A9, C3 leaves 3, and (3 << 6)
                // | 0x29 is 0xE9.
                if (extra)
                    cp = b & (0x3F >> extra);
                for (int k = 1; k <= extra && i + k < caption.size(); ++k)
                    cp = (cp << 6) | (static_cast<unsigned char>(caption[i + k]) & 0x3F);
                out.key = cp;
            }
        }
        out.text += c;
        // Bytes of the form 10xxxxxx continue a character, so underline counts characters rather
        // than bytes.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++chars;
    }
    return out;
}

} // namespace platform
