// A small program that drives QtBackend the way the layer does, for the desktop tests.
//
// Usage: vadoduvo-probe [--at X Y] [--title TEXT] [--tray] [--below]
// Shows a 281x137 frameless window titled "Vado Duvo Probe", topmost unless --below. Prints
// every event it receives on stdout, one per line. Reads commands from stdin, one per line,
// each starting with a tag that it echoes as "ok TAG" when the command is done:
//   TAG topmost 0|1 | hide | show | move X Y | closable 0|1 | put FILE | get FILE
//   TAG tray add|tip TEXT|delete | menu X Y | msgbox FLAGS | extent TEXT | state | quit
//   TAG dialog X Y | modal 0|1 | destroy   (a second window, "Probe Dialog", 200x100, a
//   dialog of the first; before it shows, its frame is printed as "frame LEFT TOP RIGHT BOTTOM")
//   TAG shortcuts [ID KEYS]...   (replaces the global shortcuts with these, described as
//   "Probe shortcut ID", and prints "bindings ID=bound|taken|unavailable ..." in their order)
// Message boxes take flags and print answers as MessageBoxA has them, and tray activity is
// printed as the callback's mouse message: the numbers the layer translates to and from.
#include "platform/ShellApi.h"
#include "platform/WinApi.h"
#include "platform/qt/QtBackend.h"

#include <QSocketNotifier>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace platform;

namespace {

// Puts a backend under remote control: text commands come in on stdin, and events and results go
// out as lines on stdout. main creates the backend, hands it a Probe as its event sink and shows
// the main window, then pumps events until a command or the end of input clears the running flag.
// Probe works in both directions, since the backend calls its On... methods and Run turns a
// command line into backend calls. The sink has to be set before the window is created, or early
// events would be lost.
constexpr HWND kMain = 1;
constexpr HWND kDialog = 2;
constexpr std::uint32_t kTrayId = 7;
const FontSpec kFont{"MS Sans Serif", -11, false};

// A 32x32 ICO with one 32-bit image: an aqua square with a black outline.
IconData MakeIcon() {
    const int size = 32;
    IconData ico;
    // Writes the low byte first, as ICO files need: 0x1234 goes in as 34 12. put32 builds on it
    // with the low half first.
    auto put16 = [&](unsigned v) {
        ico.push_back(v & 0xFF);
        ico.push_back((v >> 8) & 0xFF);
    };
    auto put32 = [&](unsigned v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    // For 32x32 this gives 4096 bytes of pixels and 128 of mask, one bit per pixel in rows of 4
    // bytes, which already meet the format's 32-bit row alignment. With the 40-byte header,
    // imageBytes is 4264.
    const unsigned pixels = size * size * 4;
    const unsigned mask = size * (size / 8);
    const unsigned imageBytes = 40 + pixels + mask;
    put16(0), put16(1), put16(1);             // ICONDIR: icon, one image
    ico.push_back(size), ico.push_back(size); // width, height
    ico.push_back(0), ico.push_back(0);       // colours, reserved
    // The last number is the image's offset in the file: 6 bytes of ICONDIR and 16 for its single
    // entry make 22. It must change if another entry is added.
    put16(1), put16(32), put32(imageBytes), put32(22);
    // The height is given as 64, twice the real one, because an icon's header counts the colour
    // rows and the mask rows together.
    put32(40), put32(size), put32(size * 2), put16(1), put16(32); // BITMAPINFOHEADER
    put32(0), put32(pixels + mask), put32(0), put32(0), put32(0), put32(0);
    // Rows are stored from the bottom up, as in a bitmap with a positive height.
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            // The outline is two pixels wide: columns and rows 0, 1, 30 and 31.
            const bool edge = x < 2 || y < 2 || x >= size - 2 || y >= size - 2;
            ico.push_back(edge ? 0 : 0xFF); // B
            ico.push_back(edge ? 0 : 0xFF); // G
            ico.push_back(0);               // R
            ico.push_back(0xFF);            // A
        }
    }
    // Zero mask bits mark no pixel as transparent, in keeping with the full alpha of each pixel
    // above.
    ico.insert(ico.end(), mask, 0);
    return ico;
}

const char* KindName(PointerKind kind) {
    switch (kind) {
    case PointerKind::Move:
        return "move";
    case PointerKind::Down:
        return "down";
    case PointerKind::Up:
        return "up";
    case PointerKind::DoubleClick:
        return "double";
    }
    // Reached for a value that matches no case, so the printed line keeps its number of fields.
    return "?";
}

const char* ButtonName(TMouseButton button) {
    switch (button) {
    case TMouseButton::mbLeft:
        return "left";
    case TMouseButton::mbRight:
        return "right";
    case TMouseButton::mbMiddle:
        return "middle";
    }
    return "?";
}

const char* BindingName(ShortcutBinding binding) {
    switch (binding) {
    case ShortcutBinding::Bound:
        return "bound";
    case ShortcutBinding::Taken:
        return "taken";
    case ShortcutBinding::Unavailable:
        return "unavailable";
    case ShortcutBinding::Refused:
        return "refused";
    }
    return "?";
}

// Keeps references to the backend and the icon, so both must outlive it; main declares them first
// for that reason. The callbacks that return an empty list give the backend no tray menu entries
// and no accessible items.
class Probe final : public BackendEvents {
public:
    Probe(QtBackend& backend, const IconData& icon) : FBackend(backend), FIcon(icon) {}

    void OnPointer(HWND window, const PointerEvent& e) override {
        // A move with a non-zero shift is still printed.
        if (e.kind == PointerKind::Move && e.shift == 0)
            return; // hover moves are many and tell the tests nothing
        Say("pointer %u %s %s %d %d %u", window, KindName(e.kind), ButtonName(e.button), e.screen.X,
            e.screen.Y, e.shift);
    }
    void OnPointerLeft(HWND window) override { Say("left %u", window); }
    void OnKey(HWND window, const KeyEvent& e) override {
        Say("key %u %d %u %u", window, static_cast<int>(e.key), static_cast<unsigned>(e.character),
            e.shift);
    }
    void OnCloseRequest(HWND window) override { Say("close %u", window); }
    void OnMoved(HWND window, TPoint origin) override {
        Say("moved %u %d %d", window, origin.X, origin.Y);
    }
    void OnPaint(HWND window, Painter& painter, const TRect& dirty) override {
        // The dialog gets a plain fill of just the dirty area, while the main window is drawn
        // whole whatever part is dirty.
        if (window != kMain) {
            painter.FillRect(dirty, clBtnFace);
            return;
        }
        const TRect all = Bounds(0, 0, 281, 137);
        painter.FillRect(all, clBlack);
        painter.FrameRect(all, clAqua, 5);
        painter.Text(16, 16, "Vado Duvole (1)", kFont, clWhite, all, 11);
        // Letters such as ı, ş and ğ are outside Latin-1, so this line shows whether text is
        // handled as more than single Latin-1 bytes.
        painter.Text(16, 40, "Çıkış ğüşiöç", kFont, clYellow, all);
        painter.Line({16, 70}, {116, 70}, clRed);
        painter.Icon(230, 90, 32, FIcon);
    }
    std::string HintAt(HWND, TPoint) override { return "Probe hint\r   second line"; }
    void OnTrayMouse(HWND window, std::uint32_t id, TrayMouseEvent event) override {
        Say("tray %u %u 0x%04x", window, id, TrayMouseMessage(event));
    }
    std::vector<MenuEntry> TrayMenu(HWND, std::uint32_t) override { return {}; }
    void OnTrayMenuChosen(HWND window, std::uint32_t id, int entry) override {
        Say("tray menu %u %u %d", window, id, entry);
    }
    void OnQuitRequest() override { Say("quit"); }
    void OnClipboardTaken() override { Say("clipboard taken"); }
    void OnGlobalShortcut(int id) override { Say("shortcut %d", id); }
    std::vector<AccessibleItem> AccessibleItems(HWND) override { return {}; }
    void OnAccessibleAction(HWND, std::uintptr_t) override {}

    // The attribute lets the compiler check arguments against the format; it counts from 2 because
    // the hidden this is argument 1. The flush matters when stdout is a pipe, which is buffered in
    // blocks: without it a test would wait for a line that is still in the buffer.
    void Say(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        std::vprintf(format, args);
        va_end(args);
        std::putchar('\n');
        std::fflush(stdout);
    }

    // Carries out one command line and returns false for quit alone, which prints no "ok". Results
    // are printed before the "ok" line, so a test can read up to its tag and have them all. An
    // unknown command does nothing and is still acknowledged.
    bool Run(const std::string& line) {
        std::istringstream in(line);
        std::string tag, command;
        in >> tag >> command;
        if (command == "quit")
            return false;
        if (command == "topmost") {
            // With no argument the extraction stops before it stores anything and on stays 1, so a
            // bare "topmost" switches it on. A word that is not a number stores 0. The closable
            // and modal commands work the same way.
            int on = 1;
            in >> on;
            FBackend.SetTopmost(kMain, on != 0);
        } else if (command == "hide") {
            FBackend.ShowWindow(kMain, false, false);
        } else if (command == "show") {
            FBackend.ShowWindow(kMain, true, true);
        } else if (command == "move") {
            TPoint p;
            in >> p.X >> p.Y;
            FBackend.MoveWindow(kMain, p);
        } else if (command == "closable") {
            int on = 1;
            in >> on;
            FBackend.SetCloseEnabled(kMain, on != 0);
        } else if (command == "dialog") {
            WindowParams params;
            int x = 0, y = 0;
            in >> x >> y;
            params.frame = FrameStyle::Dialog;
            params.title = "Probe Dialog";
            params.client = Bounds(x, y, 200, 100);
            params.owner = kMain;
            FBackend.CreateWindow(kDialog, params);
            // Asked for between creation and showing, so that the printed extents are those known
            // before the dialog is on screen.
            const FrameExtents frame = FBackend.WindowFrame(kDialog);
            Say("frame %d %d %d %d", frame.left, frame.top, frame.right, frame.bottom);
            FBackend.ShowWindow(kDialog, true, true);
        } else if (command == "modal") {
            int on = 1;
            in >> on;
            FBackend.SetModal(kDialog, on != 0);
        } else if (command == "destroy") {
            FBackend.DestroyWindow(kDialog);
        } else if (command == "put") {
            std::string path;
            in >> path;
            // Binary mode keeps line ends and other bytes as they are in the file. A file that
            // can't be opened reads as empty, so the clipboard is then set to empty text. The path
            // is read up to the next blank and so can't contain one.
            std::ifstream file(path, std::ios::binary);
            FBackend.SetClipboardText(std::string(std::istreambuf_iterator<char>(file), {}));
        } else if (command == "get") {
            std::string path;
            in >> path;
            // No text and empty text differ: the first prints "clipboard none" and leaves the file
            // untouched, the second writes an empty file and prints "clipboard 0". The stream is a
            // temporary that closes at the end of its statement, so the file is complete by the
            // time the line is printed.
            const auto text = FBackend.ClipboardText();
            if (text)
                std::ofstream(path, std::ios::binary) << *text;
            Say("clipboard %s", text ? std::to_string(text->size()).c_str() : "none");
        } else if (command == "tray") {
            std::string what;
            in >> what;
            TrayRequest request;
            request.window = kMain;
            request.id = kTrayId;
            // Anything other than add or delete counts as Modify, and that is how "tip" gets its
            // meaning.
            request.command = what == "add"      ? TrayCommand::Add
                              : what == "delete" ? TrayCommand::Delete
                                                 : TrayCommand::Modify;
            if (what == "add") {
                request.callback = true;
                request.picture = &FIcon;
            }
            // emplace() makes the optional tip present before the rest of the line is read into
            // it, so a command without text sends an empty tip rather than none. Leading blanks
            // are skipped: "tray add Probe tip" gives "Probe tip".
            std::getline(in >> std::ws, request.tip.emplace());
            Say("tray-request %d", FBackend.Tray(request) ? 1 : 0);
        } else if (command == "menu") {
            TPoint p;
            in >> p.X >> p.Y;
            auto item = [](int id, const char* caption) {
                MenuEntry entry;
                entry.id = id;
                entry.caption = caption;
                // Comparing with a std::string compares the characters; two plain char pointers
                // would compare addresses.
                entry.separator = caption == std::string("-");
                return entry;
            };
            // The separator and the submenu's heading share id 0, while the entries that can stand
            // for a choice have 1 to 4, with 3 inside the submenu. The printed number thus tells
            // them apart.
            std::vector<MenuEntry> entries = {item(0, "-"), item(1, "Sakla"), item(2, "Göster"),
                                              item(0, "&Ayarlar"), item(4, "&Çıkış")};
            entries[0].isDefault = true;
            entries[2].enabled = false;
            entries[3].children.push_back(item(3, "D&aima Üstte"));
            entries[3].children[0].checked = true;
            Say("menu %d", FBackend.PopupMenu(entries, p));
        } else if (command == "msgbox") {
            // Read as a decimal number, so flags of 0x24 have to be given as 36.
            unsigned flags = 0;
            in >> flags;
            const MessageButton answer = FBackend.MessageBox(
                kMain, MessageBoxRequestFor("Line one\rLine two", "Yardım", flags));
            Say("msgbox %d", MessageBoxResult(answer));
        } else if (command == "extent") {
            std::string text;
            std::getline(in >> std::ws, text);
            const TSize size = FBackend.TextExtent(text, kFont);
            Say("extent %d %d", size.cx, size.cy);
        } else if (command == "shortcuts") {
            std::vector<GlobalShortcut> shortcuts;
            GlobalShortcut shortcut;
            // Takes ids and keys in pairs and stops at the first incomplete one: "1 Ctrl+A 2"
            // yields a single shortcut. With no pairs the backend is handed an empty list. Keys
            // can't contain blanks.
            while (in >> shortcut.id >> shortcut.keys) {
                shortcut.description = "Probe shortcut " + std::to_string(shortcut.id);
                shortcuts.push_back(shortcut);
            }
            const std::vector<ShortcutBinding> outcomes = FBackend.SetGlobalShortcuts(shortcuts);
            std::string said = "bindings";
            // Outcomes are matched to shortcuts by position, and the double bound keeps the index
            // inside both lists if their lengths differ. Two shortcuts may give "bindings 1=bound
            // 2=taken".
            for (std::size_t i = 0; i < outcomes.size() && i < shortcuts.size(); ++i)
                said += " " + std::to_string(shortcuts[i].id) + "=" + BindingName(outcomes[i]);
            Say("%s", said.c_str());
        } else if (command == "state") {
            const Capabilities caps = FBackend.Caps();
            const TSize screen = FBackend.ScreenSize();
            Say("caps tray=%d move=%d top=%d screen=%dx%d", caps.tray, caps.moveWindows,
                caps.keepOnTop, screen.cx, screen.cy);
        }
        Say("ok %s", tag.c_str());
        return true;
    }

private:
    QtBackend& FBackend;
    const IconData& FIcon;
};

} // namespace

int main(int argc, char** argv) {
    const auto noDisplay = [] { std::fprintf(stderr, "vadoduvo-probe: no display\n"); };
    // Checked before the backend is built, so a run without a display ends with status 1 and a
    // message. The same message is handed to the backend as a callback.
    if (!QtBackend::DisplayNamed()) {
        noDisplay();
        return 1;
    }
    QtBackend backend(argc, argv, noDisplay);
    // Probe refers to this object and the window parameters point at it, so it has to live as long
    // as main does.
    const IconData icon = MakeIcon();
    Probe probe(backend, icon);
    backend.SetEventSink(&probe);
    backend.SetApplicationTitle("Vado Duvo Probe");
    backend.SetApplicationIcon(icon);

    const TSize screen = backend.ScreenSize();
    // Centres the window unless --at replaces it: on a 1920x1080 screen that is (1639 / 2, 943 /
    // 2), or 819, 471 after rounding down.
    TPoint at{(screen.cx - 281) / 2, (screen.cy - 137) / 2};
    std::string title = "Vado Duvo Probe";
    bool topmost = true;
    bool tray = false;
    for (int i = 1; i < argc; ++i) {
        // Needs both numbers to follow, otherwise the option is passed over. Skipping two
        // arguments keeps the numbers from being read as options. Arguments that match nothing
        // here are ignored.
        if (!std::strcmp(argv[i], "--at") && i + 2 < argc) {
            at = {std::atoi(argv[i + 1]), std::atoi(argv[i + 2])};
            i += 2;
        } else if (!std::strcmp(argv[i], "--title") && i + 1 < argc) {
            title = argv[++i];
        } else if (!std::strcmp(argv[i], "--below")) {
            topmost = false;
        } else if (!std::strcmp(argv[i], "--tray")) {
            tray = true;
        }
    }

    WindowParams params;
    params.title = title;
    params.client = Bounds(at.X, at.Y, 281, 137);
    params.topmost = topmost;
    params.icon = &icon;
    backend.CreateWindow(kMain, params);
    backend.ShowWindow(kMain, true, true);
    // Goes through the same path as a typed command with "start" as its tag, so "ok start" is
    // printed before "ready".
    if (tray)
        probe.Run("start tray add Probe tip");

    bool running = true;
    std::string pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    // Collects input in pending, because one read may end in the middle of a line or bring
    // several. From "a hide\nb sh" it runs "a hide" and keeps "b sh" for the next read. While
    // lines run the notifier is off, so a nested event loop can't enter this function again and
    // change pending under it.
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        // End of input and a read error both end the program, so the probe doesn't outlive a test
        // that closes the pipe. A last line without a newline is not run.
        if (n <= 0) {
            running = false;
            input.setEnabled(false);
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        input.setEnabled(false); // commands may open nested loops
        // Testing running first means that lines after a quit in the same chunk are left alone.
        // Each line is removed from pending before it is run.
        for (std::size_t end; running && (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            running = probe.Run(line);
        }
        // After quit this leaves the notifier off, so no more input is taken while the main loop
        // winds down.
        input.setEnabled(running);
    });
    probe.Say("ready");
    while (running)
        backend.ProcessEvents(true);
    backend.DestroyWindow(kMain);
    return 0;
}
