/*
 * Stands in for a window system entirely in memory: windows are records with a pixel raster, and
 * clipboard, tray, menus, shortcuts and settings are plain fields. Simulated input is not
 * delivered at once but queued as closures; ProcessEvents runs one per call, and the step then
 * calls the sink, if one is set. Answers to popup menus and message boxes are queued beforehand
 * and used up in order, while what the program asked for is recorded for inspection. FStack holds
 * the windows from bottom to top, and together with FGrab and FHover it decides who gets the
 * pointer.
 */
#include "platform/headless/HeadlessBackend.h"

#include <algorithm>
#include <utility>

namespace platform::headless {

namespace {

// Counts code points by skipping continuation bytes, those of the form 10xxxxxx: "é" is C3 A9, of
// which only C3 counts, giving 1.
std::size_t Utf8Chars(std::string_view s) {
    return static_cast<std::size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Paints into a window's raster; text and icons are recorded, not rasterised.
class RasterPainter : public Painter {
public:
    // The clip must lie inside the window's raster, because FillRect writes to the pixels without
    // a further bounds check. Paint ensures this by intersecting with the client area.
    RasterPainter(WindowRecord& w, TRect clip) : FWindow(w), FClip(clip) {}

    void FillRect(const TRect& r, TColor color) override {
        TRect c = r.Intersect(FClip);
        std::uint32_t rgb = ColorToRGB(color);
        int width = FWindow.params.client.Width();
        // Pixels are stored row by row: in a window 100 wide, x = 3, y = 2 is index 203.
        for (int y = c.Top; y < c.Bottom; ++y)
            for (int x = c.Left; x < c.Right; ++x)
                FWindow.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)] = rgb;
    }
    // Four bands drawn inside r. They overlap in the corners, which get the same colour twice.
    void FrameRect(const TRect& r, TColor color, int width) override {
        FillRect({r.Left, r.Top, r.Right, r.Top + width}, color);
        FillRect({r.Left, r.Bottom - width, r.Right, r.Bottom}, color);
        FillRect({r.Left, r.Top, r.Left + width, r.Bottom}, color);
        FillRect({r.Right - width, r.Top, r.Right, r.Bottom}, color);
    }
    void Line(TPoint, TPoint, TColor) override {}
    void Text(int x, int y, std::string_view utf8, const FontSpec& font, TColor color,
              const TRect& clip, int underline) override {
        // A text is recorded whole, not cut to the clip, as soon as its clip rectangle touches the
        // painted area.
        if (!clip.Intersect(FClip).Empty())
            FWindow.texts.push_back({{x, y}, std::string(utf8), font, color, underline});
    }
    void Icon(int, int, int, const IconData&) override {}

private:
    WindowRecord& FWindow;
    TRect FClip;
};

// Finds an entry by its captions joined with '/', the '&' marks left out. For "File/Open" the head
// is "File"; an entry captioned "&File" matches, and the search goes on in its children with
// "Open". The first entry with a matching caption decides, so a later duplicate is not tried.
// Nothing is found below a disabled entry, but a disabled entry at the end of the path is
// returned, and PopupMenu checks that for itself.
const MenuEntry* FindEntry(const std::vector<MenuEntry>& entries, std::string_view path) {
    std::string_view head = path.substr(0, path.find('/'));
    for (const MenuEntry& e : entries) {
        std::string caption;
        for (char c : e.caption)
            if (c != '&')
                caption += c;
        if (caption != head)
            continue;
        if (head.size() == path.size())
            return &e;
        return e.enabled ? FindEntry(e.children, path.substr(head.size() + 1)) : nullptr;
    }
    return nullptr;
}

} // namespace

HeadlessBackend::HeadlessBackend() = default;

Capabilities HeadlessBackend::Caps() const {
    return {FTrayAvailable, true, true};
}

// Throws std::out_of_range for a window that was not created or is already destroyed; the methods
// that go through it share this.
WindowRecord& HeadlessBackend::Window(HWND window) {
    return FWindows.at(window);
}

bool HeadlessBackend::ProcessEvents(bool wait) {
    if (FQueue.empty()) {
        // Nothing outside can add input while this waits, so waiting on an empty queue would hang
        // forever; the exception ends it instead.
        if (wait)
            throw HeadlessStall("waiting for input with none queued");
        return false;
    }
    // The step is taken off the queue before it runs, since it may queue further steps or enter a
    // modal loop that calls ProcessEvents again.
    auto step = std::move(FQueue.front());
    FQueue.pop_front();
    step();
    return true;
}

// A fixed-width measure that needs no real font: a character is 6/11 of the height wide, rounded
// to the nearest pixel, and one more when bold. Height -16 in bold gives (96 + 5) / 11 + 1 = 10
// per character, so four characters measure 40 by 18.
TSize HeadlessBackend::TextExtent(std::string_view utf8, const FontSpec& font) {
    int h = std::abs(font.height);
    int perChar = (h * 6 + 5) / 11 + (font.bold ? 1 : 0);
    return {static_cast<int>(Utf8Chars(utf8)) * perChar, h + 2};
}

void HeadlessBackend::CreateWindow(HWND window, const WindowParams& params) {
    WindowRecord& w = FWindows[window];
    w.params = params;
    w.origin = {params.client.Left, params.client.Top};
    w.topmost = params.topmost;
    if (params.icon)
        w.icon = *params.icon;
    w.pixels.assign(static_cast<std::size_t>(params.client.Width()) *
                        static_cast<std::size_t>(params.client.Height()),
                    0);
    // A new window starts on top of the stack, though it gets no pointer or key input until it is
    // shown.
    FStack.push_back(window);
}

void HeadlessBackend::DestroyWindow(HWND window) {
    FWindows.erase(window);
    // WindowAt and KeyPress look up every handle they visit in FStack with at(), so a handle left
    // there would make them throw. Clearing the grab and the hover keeps later pointer events from
    // going to the destroyed window.
    std::erase(FStack, window);
    if (FGrab == window)
        FGrab = 0;
    if (FHover == window)
        FHover = 0;
}

void HeadlessBackend::SetWindowTitle(HWND window, const std::string& t) {
    Window(window).params.title = t;
}

void HeadlessBackend::MoveWindow(HWND window, TPoint clientOrigin) {
    // Only origin moves; params.client keeps its old position until the next resize. Screen
    // positions are therefore taken from origin, and params.client gives the size.
    Window(window).origin = clientOrigin;
}

void HeadlessBackend::ResizeWindow(HWND window, TSize clientSize) {
    WindowRecord& w = Window(window);
    w.params.client = Bounds(w.origin.X, w.origin.Y, clientSize.cx, clientSize.cy);
    // The raster must always match the client size, as it is indexed by the client width. The old
    // contents are dropped, and nothing is repainted here.
    w.pixels.assign(
        static_cast<std::size_t>(clientSize.cx) * static_cast<std::size_t>(clientSize.cy), 0);
}

FrameExtents HeadlessBackend::WindowFrame(HWND window) {
    return Window(window).params.frame == FrameStyle::Dialog ? dialogFrame : FrameExtents{};
}

void HeadlessBackend::ShowWindow(HWND window, bool show, bool activate) {
    WindowRecord& w = Window(window);
    // Counts changes from hidden to shown, not calls; activations below counts every activating
    // call. Without activate the window keeps its place in the stack.
    if (show && !w.shown)
        ++w.showCount;
    w.shown = show;
    if (show && activate) {
        ++w.activations;
        std::erase(FStack, window);
        FStack.push_back(window);
    }
    if (!show && FHover == window) {
        // Cleared before the sink is told, so that the next pointer event does not report the same
        // departure again.
        FHover = 0;
        if (FSink)
            FSink->OnPointerLeft(window);
    }
}

void HeadlessBackend::SetTopmost(HWND window, bool topmost) {
    Window(window).topmost = topmost;
}

void HeadlessBackend::SetCloseEnabled(HWND window, bool enabled) {
    Window(window).closeEnabled = enabled;
}

void HeadlessBackend::SetModal(HWND window, bool modal) {
    Window(window).modal = modal;
}

// Each call is recorded, even for a hidden or unknown window, but only a shown one counts as
// activated. The stacking order stays as it is.
void HeadlessBackend::SetForeground(HWND window) {
    foreground.push_back(window);
    if (auto it = FWindows.find(window); it != FWindows.end() && it->second.shown)
        ++it->second.activations;
}

void HeadlessBackend::SetCursorShape(HWND window, TCursor cursor) {
    Window(window).cursor = cursor;
}

// Only counts the request; no paint follows until RepaintNow or PaintWindow is called.
void HeadlessBackend::Invalidate(HWND window, const TRect&) {
    ++Window(window).invalidations;
}

void HeadlessBackend::RepaintNow(HWND window, const TRect& r) {
    Window(window).repaints.push_back(r);
    Paint(window, r);
}

void HeadlessBackend::Paint(HWND window, const TRect& r) {
    WindowRecord& w = Window(window);
    // The painter is limited to the raster, while the sink still receives r as it was asked for.
    RasterPainter painter(w,
                          r.Intersect({0, 0, w.params.client.Width(), w.params.client.Height()}));
    if (FSink)
        FSink->OnPaint(window, painter, r);
}

WindowRecord& HeadlessBackend::PaintWindow(HWND window) {
    WindowRecord& w = Window(window);
    // Painting appends to texts, so they are cleared first; afterwards they hold just what this
    // full paint drew.
    w.texts.clear();
    Paint(window, {0, 0, w.params.client.Width(), w.params.client.Height()});
    return w;
}

// x and y are client coordinates and must lie within the client area, since they are combined into
// a single index.
std::uint32_t HeadlessBackend::Pixel(HWND window, int x, int y) {
    WindowRecord& w = Window(window);
    return w.pixels.at(static_cast<std::size_t>(y) *
                           static_cast<std::size_t>(w.params.client.Width()) +
                       static_cast<std::size_t>(x));
}

std::optional<std::string> HeadlessBackend::ClipboardText() {
    // Runs before the value is taken, so the hook can still change what this read returns.
    if (beforeClipboardRead)
        beforeClipboardRead();
    return clipboard;
}

void HeadlessBackend::SetClipboardText(std::string utf8) {
    if (beforeClipboardWrite)
        beforeClipboardWrite();
    clipboard = std::move(utf8);
    // A new text replaces the whole clipboard, so forms left from earlier contents must not
    // survive beside it.
    otherForms.clear();
    ownsClipboard = true;
    ++clipboardWrites;
}

std::optional<std::string> HeadlessBackend::SelectionText() {
    if (beforeClipboardRead)
        beforeClipboardRead();
    return selection;
}

void HeadlessBackend::NotePasteTarget() {
    pasteTargetNoted = true;
}

// nullopt means that the owner did not answer; a clipboard that holds nothing gives an empty list
// instead. PasteAndGiveBack tells the two apart: with an empty list it empties the clipboard, with
// a null pointer it leaves it alone.
std::optional<ClipboardContents> HeadlessBackend::SaveClipboard() {
    if (clipboardOwnerSilent)
        return std::nullopt;
    ClipboardContents contents;
    if (clipboard)
        contents.push_back({"text/plain;charset=utf-8", *clipboard});
    contents.insert(contents.end(), otherForms.begin(), otherForms.end());
    return contents;
}

// The second field of the outcome says whether the earlier contents were put back. The paste is
// recorded before anything is restored, so pasted holds the text that was on the clipboard at that
// moment.
PasteOutcome HeadlessBackend::PasteAndGiveBack(const ClipboardContents* before) {
    if (!pasteOffered)
        return {PasteResult::NotOffered, false};
    if (!pasteTargetNoted || targetGone)
        return {PasteResult::TargetGone, false};
    pasted.push_back(clipboard.value_or(std::string()));
    if (whilePasting)
        whilePasting();
    // whilePasting may have let another program copy, which clears ownsClipboard; giving back then
    // would overwrite that program's contents.
    if (!ownsClipboard || !before)
        return {PasteResult::Pasted, false};
    // Restores the fields directly rather than through SetClipboardText, so the write hook does
    // not run and clipboardWrites does not grow.
    clipboard.reset();
    otherForms.clear();
    for (const ClipboardForm& form : *before) {
        if (form.type == "text/plain;charset=utf-8")
            clipboard = form.bytes;
        else
            otherForms.push_back(form);
    }
    return {PasteResult::Pasted, true};
}

// Without a queued answer, or with an empty one, the menu counts as dismissed and 0 is returned. A
// path that matches no entry, or leads to a separator, ends the same way.
int HeadlessBackend::PopupMenu(const std::vector<MenuEntry>& entries, TPoint screen) {
    MenuShown shown{entries, screen, 0};
    if (!FMenuAnswers.empty()) {
        std::string path = std::move(FMenuAnswers.front());
        FMenuAnswers.pop_front();
        // A greyed entry cannot be chosen; choosing it dismisses the menu.
        if (const MenuEntry* e = path.empty() ? nullptr : FindEntry(entries, path);
            e && e->enabled && !e->separator)
            shown.chosen = e->id;
    }
    menus.push_back(shown);
    return shown.chosen;
}

MessageButton HeadlessBackend::MessageBox(HWND owner, const MessageBoxRequest& request) {
    // Recorded before the answer is looked for, so a box that stalls still appears in
    // messageBoxes.
    messageBoxes.push_back({request, owner});
    if (FBoxAnswers.empty())
        throw HeadlessStall("message box with no answer queued: \"" + request.caption +
                            "\": " + request.text);
    // The answer leaves the queue before whileOpen runs, so a second box opened from there takes
    // the next answer and not this one.
    auto [button, whileOpen] = std::move(FBoxAnswers.front());
    FBoxAnswers.pop_front();
    if (whileOpen)
        whileOpen();
    return button;
}

bool HeadlessBackend::Tray(const TrayRequest& request) {
    // The flags tell which fields the request carried: a callback and a tip without a picture give
    // 1 + 4 = 5. They also separate a picture given as null from none at all, as both are recorded
    // as an empty IconData.
    const std::uint32_t flags =
        (request.callback ? 1u : 0u) | (request.picture ? 2u : 0u) | (request.tip ? 4u : 0u);
    const IconData* picture = request.picture.value_or(nullptr);
    tray.push_back({request.command, request.window, request.id, flags,
                    picture ? *picture : IconData{}, request.tip.value_or("")});
    return FTrayAvailable;
}

// Takes a screen position and returns 0 where no shown window lies. The back of FStack is its top,
// hence the reverse walk.
HWND HeadlessBackend::WindowAt(TPoint p) const {
    // Topmost windows above the others, then the stacking order.
    for (bool topBand : {true, false})
        for (auto it = FStack.rbegin(); it != FStack.rend(); ++it) {
            const WindowRecord& w = FWindows.at(*it);
            TRect r =
                Bounds(w.origin.X, w.origin.Y, w.params.client.Width(), w.params.client.Height());
            if (w.shown && w.topmost == topBand && r.Contains(p))
                return *it;
        }
    return 0;
}

// Delivers one pointer event at FPointer. The first button to go down grabs the pointer for the
// window under it, and moves and releases go there until the last button is up. Press in A, move
// over B, release: the move and the release both reach A, while FHover already names B.
void HeadlessBackend::Pointer(PointerKind kind, TMouseButton button, TShiftState shift) {
    HWND under = WindowAt(FPointer);
    if (under != FHover) {
        // During a grab the change of hover is noted, but the sink is not told that the pointer
        // left.
        if (FHover && FSink && !FGrab)
            FSink->OnPointerLeft(FHover);
        FHover = under;
    }
    HWND target = FGrab ? FGrab : under;
    if (kind == PointerKind::Down || kind == PointerKind::DoubleClick) {
        // Only the first button sets the grab; a further press goes to the window under the
        // pointer and leaves the grab unchanged.
        if (FButtonsDown++ == 0)
            FGrab = under;
        target = under;
    }
    // The grab ends before the release is dispatched, as on a window system: the release may
    // open a modal loop, whose own presses must not go to the window that held the grab.
    bool released = kind == PointerKind::Up && FButtonsDown > 0 && --FButtonsDown == 0;
    if (released)
        FGrab = 0;
    // target was chosen while the grab still held, so the release reaches the window that had it.
    if (target && FSink)
        FSink->OnPointer(target, {kind, button, shift, FPointer});
    if (released && FHover != under && FHover && FSink)
        FSink->OnPointerLeft(FHover);
}

// FPointer changes only when the step runs, so queued presses and moves act in the order they were
// queued. The left button is just a filler, as a move has no button of its own.
void HeadlessBackend::MoveTo(int x, int y, TShiftState shift) {
    FQueue.push_back([this, x, y, shift] {
        FPointer = {x, y};
        Pointer(PointerKind::Move, TMouseButton::mbLeft, shift);
    });
}

void HeadlessBackend::Press(TMouseButton button, TShiftState shift) {
    FQueue.push_back([this, button, shift] { Pointer(PointerKind::Down, button, shift); });
}

void HeadlessBackend::Release(TMouseButton button, TShiftState shift) {
    FQueue.push_back([this, button, shift] { Pointer(PointerKind::Up, button, shift); });
}

void HeadlessBackend::Click(int x, int y, TMouseButton button) {
    MoveTo(x, y);
    Press(button);
    Release(button);
}

// Queues five steps: move, press, release, double-click press, release.
void HeadlessBackend::DoubleClick(int x, int y, TMouseButton button) {
    Click(x, y, button);
    SecondPress(button);
    Release(button);
}

// Counts as a button going down, so it needs a Release after it, or the grab stays.
void HeadlessBackend::SecondPress(TMouseButton button) {
    FQueue.push_back([this, button] { Pointer(PointerKind::DoubleClick, button, 0); });
}

void HeadlessBackend::KeyPress(Key key, char32_t character, TShiftState shift, std::string keys) {
    FQueue.push_back([this, key, character, shift, keys = std::move(keys)] {
        HWND target = 0;
        // The receiver is chosen when the step runs, not when the key is queued: the highest shown
        // window in FStack, whether topmost or not.
        for (auto it = FStack.rbegin(); it != FStack.rend() && !target; ++it)
            if (FWindows.at(*it).shown)
                target = *it;
        if (target && FSink)
            FSink->OnKey(target, {key, character, shift, true, keys});
    });
}

void HeadlessBackend::RequestClose(HWND window) {
    FQueue.push_back([this, window] {
        if (FSink)
            FSink->OnCloseRequest(window);
    });
}

void HeadlessBackend::OtherProgramCopies(std::optional<std::string> text) {
    FQueue.push_back([this, text = std::move(text)] {
        clipboard = text;
        otherForms.clear();
        // Ownership is given up before the sink is told, so its handler already sees the clipboard
        // as foreign. The sink is told only if the program owned the clipboard until then; a
        // second copy by another program passes silently.
        const bool owned = std::exchange(ownsClipboard, false);
        if (owned && FSink)
            FSink->OnClipboardTaken();
    });
}

void HeadlessBackend::AccessibleAction(HWND window, std::uintptr_t item) {
    FQueue.push_back([this, window, item] {
        if (FSink)
            FSink->OnAccessibleAction(window, item);
    });
}

void HeadlessBackend::PressKeys(std::string keys) {
    FQueue.push_back([this, keys = std::move(keys)] {
        // shortcuts holds only those that were bound, as they stand when the step runs, so taken
        // or refused keys do nothing.
        for (const GlobalShortcut& s : shortcuts)
            if (s.keys == keys && FSink)
                FSink->OnGlobalShortcut(s.id);
    });
}

// Replaces the whole earlier set. The outcome has one entry per request, in the same order, and
// keys listed as both taken and refused count as taken.
std::vector<ShortcutBinding>
HeadlessBackend::SetGlobalShortcuts(const std::vector<GlobalShortcut>& requested) {
    shortcuts.clear();
    std::vector<ShortcutBinding> outcome;
    for (const GlobalShortcut& s : requested) {
        if (!shortcutsAvailable) {
            outcome.push_back(ShortcutBinding::Unavailable);
        } else if (std::find(keysTaken.begin(), keysTaken.end(), s.keys) != keysTaken.end()) {
            outcome.push_back(ShortcutBinding::Taken);
        } else if (std::find(keysRefused.begin(), keysRefused.end(), s.keys) != keysRefused.end()) {
            outcome.push_back(ShortcutBinding::Refused);
        } else {
            shortcuts.push_back(s);
            outcome.push_back(ShortcutBinding::Bound);
        }
    }
    return outcome;
}

std::optional<std::string> HeadlessBackend::ReadSetting(const std::string& group,
                                                        const std::string& key) {
    auto it = settings.find({group, key});
    if (it == settings.end())
        return std::nullopt;
    return it->second;
}

bool HeadlessBackend::WriteSetting(const std::string& group, const std::string& key,
                                   const std::string& value) {
    if (!settingsWritable)
        return false;
    // An empty value removes the setting, so reading it afterwards gives nullopt rather than an
    // empty string.
    if (value.empty())
        settings.erase({group, key});
    else
        settings[{group, key}] = value;
    return true;
}

void HeadlessBackend::TrayMouse(HWND window, std::uint32_t id, TrayMouseEvent event) {
    FQueue.push_back([this, window, id, event] {
        if (FSink)
            FSink->OnTrayMouse(window, id, event);
    });
}

std::vector<MenuEntry> HeadlessBackend::OpenTrayMenu(HWND window, std::uint32_t id) {
    // The menu shown is kept because ChooseInTrayMenu looks its path up in it; it must therefore
    // be opened first.
    FTrayMenuOpen = FSink ? FSink->TrayMenu(window, id) : std::vector<MenuEntry>{};
    return FTrayMenuOpen;
}

void HeadlessBackend::ChooseInTrayMenu(HWND window, std::uint32_t id, std::string_view path) {
    const MenuEntry* e = FindEntry(FTrayMenuOpen, path);
    if (!e)
        throw std::logic_error("the tray menu shows no entry " + std::string(path));
    // The path is resolved now, so a wrong one throws at the call; only the entry's id is queued,
    // and it stays valid if the menu is opened anew before the step runs.
    FQueue.push_back([this, window, id, entry = e->id] {
        if (FSink)
            FSink->OnTrayMenuChosen(window, id, entry);
    });
}

void HeadlessBackend::RequestQuit() {
    FQueue.push_back([this] {
        if (FSink)
            FSink->OnQuitRequest();
    });
}

// Puts any action in line with the simulated input, so it runs after the steps queued before it.
void HeadlessBackend::Queue(std::function<void()> step) {
    FQueue.push_back(std::move(step));
}

} // namespace platform::headless
