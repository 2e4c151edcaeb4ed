// The clipboard on a Wayland desktop whose compositor offers data-control: read and set there
// directly, whichever window has the focus, while the program's windows stay on XWayland.
#pragma once

#include "platform/Backend.h"

#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::wayland {
class DataControl;
class VirtualKeyboard;
} // namespace platform::wayland

namespace platform::clipboard {
class ClipboardKeeper;
}

namespace platform::qt {

class WaylandClipboard {
public:
    // nullptr off Wayland, and where the compositor offers no data-control protocol.
    // taken is called from the event loop when another program has taken the clipboard.
    static std::unique_ptr<WaylandClipboard> Open(std::function<void()> taken);
    ~WaylandClipboard();
    WaylandClipboard(const WaylandClipboard&) = delete;
    WaylandClipboard& operator=(const WaylandClipboard&) = delete;

    // Throws a ClipboardReadError when a bound of ClipboardBounds.h ends the read.
    std::optional<std::string> Text();
    // Runs while a read waits (see ClipboardBounds.h).
    void SetWhileReading(std::function<bool()> whileReading) {
        FWhileReading = std::move(whileReading);
    }
    // The primary selection's text, as Text reads the clipboard's.
    std::optional<std::string> SelectionText();
    // Every type the clipboard's owner offers, with its bytes.
    std::vector<std::pair<std::string, std::string>> Save();
    // Sends the paste keys through the compositor's virtual keyboard to the surface that has
    // the focus, waits for it to read our clipboard, and gives `before` back (PasteAndGiveBack
    // of Backend.h). Without a virtual keyboard, nothing is sent and the result stays.
    PasteOutcome PasteAndGiveBack(const ClipboardContents* before);
    // Whether the clipboard holds the text once the compositor has answered.
    bool SetText(std::string utf8);
    // At exit: a text of ours on the clipboard goes to a keeper process (the one given, started
    // ahead, or a new one), which serves it through the same protocol until another program
    // copies. False when a text of ours could not be kept.
    bool KeepAfterExit(clipboard::ClipboardKeeper* keeper);

private:
    explicit WaylandClipboard(std::unique_ptr<wayland::DataControl> control);

    std::unique_ptr<wayland::DataControl> FControl;
    std::function<bool()> FWhileReading;
    std::unique_ptr<wayland::VirtualKeyboard> FKeyboard; // from the first paste on
    QSocketNotifier FNotifier;
};

} // namespace platform::qt
