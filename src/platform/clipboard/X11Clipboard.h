// The CLIPBOARD selection of the X server, reached on connections of the program's own rather
// than through Qt's clipboard: a text is read as the bytes its owner sends, and ours is served
// by a thread of its own as UTF-8 made once. So neither a read nor a paste goes through UTF-16
// or waits for the event loop, and a large paste runs at the speed of the X transfer.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct xcb_connection_t;

namespace platform::x11 {
class X11TextOwner;
}

namespace platform::clipboard {

class ClipboardKeeper;

class X11Clipboard {
public:
    // taken is called on the serving thread when another client took the clipboard from us.
    // Nothing connects to the X server before the first read or write.
    explicit X11Clipboard(std::function<void()> taken);
    ~X11Clipboard();
    X11Clipboard(const X11Clipboard&) = delete;
    X11Clipboard& operator=(const X11Clipboard&) = delete;

    struct Text {
        std::string bytes;
        bool latin1 = false; // else UTF-8 as the owner sent it, not checked
    };
    // The clipboard's text; nullopt when it holds none, or its owner refused or did not answer
    // in time. Throws std::runtime_error when the X server cannot be reached, and a
    // ClipboardReadError when the text is too large or too slow (ClipboardBounds.h).
    std::optional<Text> Read();
    // The PRIMARY selection's text (the text selected last), as Read reads CLIPBOARD's.
    std::optional<Text> ReadPrimary();

    // One target of the clipboard as its owner served it: the target's name, the type of the
    // answer, and its bytes.
    struct SavedForm {
        std::string target;
        std::string type;
        std::string bytes;
    };
    // Every target the clipboard's owner offers, read whole; none when no one owns it, nullopt
    // when its owner did not answer. Throws as Read.
    std::optional<std::vector<SavedForm>> Save();
    // Serves these forms in place of our text, while the clipboard is still ours since our
    // last write; none: the clipboard holds nothing again. False, and nothing changed, when
    // another program has copied since.
    bool GiveBack(const std::vector<SavedForm>& forms);
    // Requests for our clipboard's data (not its targets) served so far; WaitForReader waits
    // until their count has passed `seen`, or the deadline.
    std::uint64_t DataRequests() const;
    bool WaitForReader(std::uint64_t seen, std::chrono::steady_clock::time_point deadline);

    // Runs while a read waits (see ClipboardBounds.h).
    void SetWhileReading(std::function<bool()> whileReading) {
        FWhileReading = std::move(whileReading);
    }
    // Our text while we own the clipboard.
    std::shared_ptr<const std::string> Served() const;
    // Takes the clipboard for this text; false when the server could not be reached.
    bool Write(std::string utf8);

    // At exit: a text of ours goes to the clipboard manager, else to a keeper process (the one
    // given, started ahead, or a new one). False when a text of ours could not be kept.
    bool KeepAfterExit(ClipboardKeeper* keeper);

private:
    enum class Command { None, Own, Save, GiveBack, Stop };
    struct Reader;

    bool ReaderUsable();
    std::optional<Text> ReadSelection(bool primary);
    bool StartServing();
    void StopServing();
    // Runs a command on the serving thread and waits for its outcome.
    bool Run(Command command, std::shared_ptr<const std::string> text = nullptr);
    void Serve();
    bool SaveWithManager();

    std::function<void()> FTaken;
    std::function<bool()> FWhileReading;
    std::unique_ptr<Reader> FReader;

    // The serving thread and what it shares with callers.
    xcb_connection_t* FConnection = nullptr;
    std::unique_ptr<x11::X11TextOwner> FOwner;
    std::thread FThread;
    int FWake = -1;
    mutable std::mutex FMutex;
    std::condition_variable FAnswered;
    Command FCommand = Command::None;
    std::shared_ptr<const std::string> FCommandText;
    std::vector<SavedForm> FCommandForms;
    std::vector<SavedForm> FOwnedForms; // given back, while we own the clipboard
    std::uint64_t FDataRequests = 0;
    bool FCommandDone = false, FCommandResult = false;
    std::shared_ptr<const std::string> FOwnedText; // while we own the clipboard
    uint32_t FOwnedSince = 0;                      // the server time we acquired it with
    bool FEnding = false;
    bool FServingFailed = false;
    bool FServingBroken = false; // the connection or the window is gone: make them anew
};

} // namespace platform::clipboard
