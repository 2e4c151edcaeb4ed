// The keeper process and its start. Plain xcb, Wayland and POSIX: no Qt may run here.
#include "platform/qt/ClipboardKeeper.h"

#include "platform/qt/DebugSwitch.h"
#include "platform/qt/X11TextOwner.h"
#include "platform/qt/Xcb.h"
#include "platform/qt/wayland/DataControl.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <new>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

extern char** environ;

namespace platform::qt {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kKeeperSwitch = "--keep-clipboard";
bool keeperAvailable = false;

// How long a clipboard manager that took the clipboard over has to show that it holds a text.
constexpr auto kProbeWait = std::chrono::seconds(3);
// A manager that takes the clipboard with nothing again and again is let be after this many.
constexpr int kMaxTakeBacks = 3;

using xcb::Take;

// The keeper's diagnostics, on standard error while VADODUVO_DEBUG asks for them (stderr then
// stays open past the detach).
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...) {
    static const bool wanted = DebugRequested();
    if (!wanted)
        return;
    std::va_list args;
    va_start(args, format);
    std::fputs("vadoduvo.keeper: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
}

// The keeper's own part: it serves until the text is lost and the transfers under way are
// done, and takes the clipboard back from a manager that took it over with nothing in it.
class Keeper {
public:
    Keeper(xcb_connection_t* c, int screen, std::string text)
        : FConnection(c), FOwner(c, screen, false) {
        text.shrink_to_fit();
        FText = std::make_shared<const std::string>(std::move(text));
        xcb::InternAll(c, {{"CLIPBOARD", &FClipboard},
                           {"TARGETS", &FTargets},
                           {"INCR", &FIncr},
                           {"UTF8_STRING", &FUtf8String},
                           {"TEXT", &FText8},
                           {"text/plain", &FPlain},
                           {"text/plain;charset=utf-8", &FPlainUtf8},
                           {"CLIPBOARD_MANAGER", &FManager},
                           {"_VADODUVO_PROBE", &FProbeProperty}});
        FClientMask = ~xcb_get_setup(c)->resource_id_mask;
    }

    // With no claim, a fresh server time; else the time at which the program acquired the
    // clipboard.
    bool Own(std::string_view claim) {
        if (claim.empty())
            return FOwner.Own(FText);
        return FOwner.OwnAt(FText, static_cast<xcb_timestamp_t>(
                                       std::strtoul(std::string(claim).c_str(), nullptr, 10)));
    }
    std::size_t Size() const { return FText->size(); }

    // Serves until the selection is lost and the transfers under way are done, or until the X
    // connection ends.
    void Serve() {
        const int fd = xcb_get_file_descriptor(FConnection);
        for (;;) {
            while (auto e = Take(xcb_poll_for_event(FConnection)))
                Handle(e.get());
            if (xcb_connection_has_error(FConnection))
                return;
            FOwner.DropStalled();
            if (FProbing && Clock::now() >= FProbeDeadline)
                Probed(false); // no answer: nothing that can be pasted either
            if (!FOwner.Owned() && !FProbing && FOwner.Transfers() == 0)
                return;
            xcb_flush(FConnection);
            // What the steps above read with their replies is handled before waiting.
            if (auto e = Take(xcb_poll_for_queued_event(FConnection))) {
                Handle(e.get());
                continue;
            }
            std::optional<Clock::time_point> next = FOwner.NextDeadline();
            if (FProbing)
                next = next ? std::min(*next, FProbeDeadline) : FProbeDeadline;
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, next ? MillisecondsUntil(*next) : -1) < 0 && errno != EINTR)
                return;
        }
    }

private:
    void Handle(const xcb_generic_event_t* e) {
        switch (FOwner.Handle(e)) {
        case X11TextOwner::Event::Lost:
            Log("another client took CLIPBOARD (%zu transfers still under way)",
                FOwner.Transfers());
            if (FTakeBacks < kMaxTakeBacks)
                ProbeNewOwner(FOwner.LostAt());
            return;
        case X11TextOwner::Event::Served:
            return;
        case X11TextOwner::Event::Unhandled:
            break;
        }
        if ((e->response_type & 0x7F) == XCB_SELECTION_NOTIFY) {
            const auto* n = reinterpret_cast<const xcb_selection_notify_event_t*>(e);
            if (FProbing && n->requestor == FOwner.Window() && n->selection == FClipboard)
                ProbeAnswered(*n);
        }
    }

    // A clipboard manager may take the clipboard over with nothing in it: one that was busy
    // saving the text from the program, which meanwhile handed the text to us and ended, takes
    // the clipboard once it goes on, but the rest of the text never comes. The manager's
    // windows are told by their client: the part of a window's id that the server fixes for
    // each connection. Any other new owner is a program that copied something.
    void ProbeNewOwner(xcb_timestamp_t taken) {
        const xcb_window_t owner = xcb::SelectionOwner(FConnection, FClipboard),
                           manager = xcb::SelectionOwner(FConnection, FManager);
        if (owner == XCB_WINDOW_NONE || manager == XCB_WINDOW_NONE ||
            (owner & FClientMask) != (manager & FClientMask))
            return;
        FTaken = taken;
        FProbing = true;
        FProbeTarget = FTargets;
        FProbeDeadline = Clock::now() + kProbeWait;
        xcb_convert_selection(FConnection, FOwner.Window(), FClipboard, FTargets, FProbeProperty,
                              FTaken);
    }

    // First its targets, then the text in the first text target it lists.
    void ProbeAnswered(const xcb_selection_notify_event_t& n) {
        if (n.property == XCB_ATOM_NONE || n.target != FProbeTarget) {
            Probed(false);
            return;
        }
        const bool listing = FProbeTarget == FTargets;
        // Read no more than the head: a text sent incrementally announces only itself, and its
        // transfer is never started, as nothing deletes the announcement.
        auto reply = Take(xcb_get_property_reply(
            FConnection,
            xcb_get_property(FConnection, 0, FOwner.Window(), FProbeProperty,
                             XCB_GET_PROPERTY_TYPE_ANY, 0, listing ? 1024 : 1),
            nullptr));
        if (!reply) {
            Probed(false);
            return;
        }
        if (!listing) {
            const bool text = reply->type == FIncr || reply->value_len > 0;
            if (reply->type != FIncr)
                xcb_delete_property(FConnection, FOwner.Window(), FProbeProperty);
            Probed(text);
            return;
        }
        xcb_delete_property(FConnection, FOwner.Window(), FProbeProperty);
        const auto* begin = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        const auto* end = begin + (reply->format == 32 ? reply->value_len : 0);
        for (xcb_atom_t text :
             {FUtf8String, FPlainUtf8, xcb_atom_t{XCB_ATOM_STRING}, FText8, FPlain}) {
            if (std::find(begin, end, text) != end) {
                FProbeTarget = text;
                FProbeDeadline = Clock::now() + kProbeWait;
                xcb_convert_selection(FConnection, FOwner.Window(), FClipboard, text,
                                      FProbeProperty, FTaken);
                return;
            }
        }
        Probed(false);
    }

    // Taken back with the time at which the manager took it: should another program have
    // copied since, the server refuses that older time, and the program keeps the clipboard.
    void Probed(bool holdsText) {
        FProbing = false;
        if (holdsText) {
            Log("the clipboard manager holds a text: it stays the owner");
            return;
        }
        if (!FOwner.OwnAt(FTaken)) {
            Log("the clipboard manager holds no text, but a newer owner does: letting go");
            return;
        }
        Log("the clipboard manager holds no text: CLIPBOARD taken back");
        ++FTakeBacks;
    }

    xcb_connection_t* FConnection;
    X11TextOwner FOwner;
    std::shared_ptr<const std::string> FText;
    xcb_atom_t FClipboard, FTargets, FIncr, FUtf8String, FText8, FPlain, FPlainUtf8, FManager,
        FProbeProperty;
    uint32_t FClientMask;
    bool FProbing = false;
    xcb_atom_t FProbeTarget = XCB_ATOM_NONE;
    Clock::time_point FProbeDeadline;
    xcb_timestamp_t FTaken = XCB_CURRENT_TIME; // when the manager took the clipboard
    int FTakeBacks = 0;
};

bool ReadAll(int fd, std::string& out) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0)
            out.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0)
            return true;
        else if (errno != EINTR)
            return false;
    }
}

// No terminal, shell, test harness or pipe reader may wait for the keeper, nor may a hang-up
// of the session end it.
void Detach() {
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        if (!DebugRequested())
            dup2(null, STDERR_FILENO);
        if (null > STDERR_FILENO)
            close(null);
    }
}

// Tells the starter that the keeper holds the clipboard ('1'), or that a newer owner does and
// nothing is to be kept ('0'), and leaves it.
void Answer(char answer) {
    if (write(STDOUT_FILENO, &answer, 1) != 1) {
        // the starter is gone; the text is still worth keeping
    }
    Detach();
}
void Ready() {
    Answer('1');
}

// Serves the text as the selection of a Wayland seat until another client takes it and every
// reader has had it, or the compositor goes.
int KeepOnWayland(wayland::DataControl& control, std::string_view claim, std::string text) {
    const std::size_t size = text.size();
    // The program's source is still the selection unless another client copied since; then
    // that copy stays. (Data-control has no stamp that the compositor could check: another
    // copy within this round trip still goes under.)
    if (!claim.empty() && !control.SelectionOffers(claim)) {
        Log("another client copied since the program's text: nothing to keep");
        Answer('0');
        return 0;
    }
    control.Offer(std::make_shared<const std::string>(std::move(text)));
    if (!control.Roundtrip() || !control.Offering()) {
        Log("could not take the clipboard (%zu bytes, %s)", size, control.Protocol());
        return 1;
    }
    Log("serving %zu bytes as the clipboard (%s)", size, control.Protocol());
    Ready();
    while (control.Offering() || control.Transfers() > 0) {
        // Readers end by themselves: look at them now and then while nothing else comes.
        pollfd p{control.Fd(), POLLIN, 0};
        if (poll(&p, 1, 200) < 0 && errno != EINTR)
            break;
        if (!control.Dispatch())
            break;
    }
    Log("the clipboard lost and its transfers done, or the compositor gone: ending");
    return 0;
}

int Keep() {
    std::signal(SIGHUP, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    setsid(); // fails harmlessly when the starter made us a session leader already
    if (chdir("/") != 0) {
        // nothing depends on the working directory; it only must not pin a mount
    }
    close_range(STDERR_FILENO + 1, ~0U, 0);

    std::string text;
    if (!ReadAll(STDIN_FILENO, text)) {
        Log("the text could not be read: %s", std::strerror(errno));
        return 1;
    }
    const std::size_t lineEnd = text.find('\n');
    if (lineEnd == std::string::npos || lineEnd + 1 == text.size()) {
        Log("no text was handed over");
        return 0;
    }
    const std::string claim = text.substr(0, lineEnd);
    text.erase(0, lineEnd + 1);
    if (auto control = wayland::DataControl::Connect())
        return KeepOnWayland(*control, claim, std::move(text));
    int screen = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen);
    if (!c || xcb_connection_has_error(c)) {
        Log("no connection to the X server");
        return 1;
    }
    int status = 1;
    {
        Keeper keeper(c, screen, std::move(text));
        if (keeper.Own(claim)) {
            Log("serving %zu bytes as CLIPBOARD", keeper.Size());
            Ready();
            keeper.Serve();
            Log("CLIPBOARD lost and its transfers done, or the X server gone: ending");
            status = 0;
        } else if (!claim.empty() && !xcb_connection_has_error(c)) {
            // The server refused the program's time: another program has copied since.
            Log("another program copied since the program's text: nothing to keep");
            Answer('0');
            status = 0;
        } else {
            Log("could not take CLIPBOARD (%zu bytes)", keeper.Size());
        }
    }
    xcb_disconnect(c);
    return status;
}

// No memory for the text (or for serving it) ends the keeper with a word and a status that
// its starter can tell from success, not with an abort.
int RunKeeper() {
    try {
        return Keep();
    } catch (const std::bad_alloc&) {
        Log("out of memory");
    } catch (const std::exception& e) {
        Log("%s", e.what());
    }
    return 1;
}

} // namespace

std::optional<int> ClipboardKeeperMode(int argc, char** argv) {
    if (argc == 2 && argv[1] == kKeeperSwitch)
        return RunKeeper();
    keeperAvailable = true;
    return std::nullopt;
}

ClipboardKeeper::ClipboardKeeper() {
    if (!keeperAvailable)
        return;
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return;
    const int ours = pair[0], theirs = pair[1];

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, theirs, STDOUT_FILENO);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attr, &signals);
    for (int s : {SIGHUP, SIGINT, SIGTERM, SIGPIPE, SIGCHLD})
        sigaddset(&signals, s);
    posix_spawnattr_setsigdefault(&attr, &signals);
    posix_spawnattr_setflags(&attr,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // The running executable, even when the file was replaced since (an upgrade), and under its
    // own name, so that the keeper shows in a process list as this program.
    char self[4096];
    const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string name = len > 0 ? std::string(self, static_cast<std::size_t>(len)) : "vadoduvo";
    std::string mode(kKeeperSwitch);
    char* argv[] = {name.data(), mode.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(theirs);
    if (spawned != 0) {
        close(ours);
        return;
    }
    FPid = pid;
    FSocket = ours;
}

ClipboardKeeper::~ClipboardKeeper() {
    if (FSocket >= 0)
        close(FSocket);
    if (FPid <= 0)
        return;
    // It ends as soon as it reads the end of its input; a command that ends meanwhile leaves
    // no process behind. One that does not end soon (stopped, say) is not waited for.
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    while (waitpid(FPid, nullptr, WNOHANG) == 0 && Clock::now() < deadline) {
        pollfd none{-1, 0, 0};
        poll(&none, 0, 5);
    }
}

Kept ClipboardKeeper::Hand(std::string_view utf8, std::string_view claim, int timeoutMs) {
    if (FSocket < 0)
        return Kept::Failed;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const std::string head = std::string(claim) + '\n';
    char answer = 0;
    std::size_t sent = 0;
    const std::size_t total = head.size() + utf8.size();
    // A signal (a second Ctrl+C while the program ends) interrupts a wait but ends nothing.
    while (sent < total) {
        pollfd p{FSocket, POLLOUT, 0};
        const int polled = poll(&p, 1, MillisecondsUntil(deadline));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            break;
        const std::string_view rest = sent < head.size() ? std::string_view(head).substr(sent)
                                                         : utf8.substr(sent - head.size());
        const ssize_t n = send(FSocket, rest.data(), rest.size(), MSG_NOSIGNAL);
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            break;
        if (n > 0)
            sent += static_cast<std::size_t>(n);
    }
    if (sent == total) {
        shutdown(FSocket, SHUT_WR);
        for (;;) {
            pollfd p{FSocket, POLLIN, 0};
            const int polled = poll(&p, 1, MillisecondsUntil(deadline));
            if (polled < 0 && errno == EINTR)
                continue;
            if (polled <= 0)
                break;
            const ssize_t n = read(FSocket, &answer, 1);
            if (n < 0 && errno == EINTR)
                continue;
            if (n != 1)
                answer = 0;
            break;
        }
    }
    close(FSocket);
    FSocket = -1;
    if (sent < total) {
        // It must not serve a cut text; it takes nothing before it has read the whole.
        kill(FPid, SIGKILL);
        waitpid(FPid, nullptr, 0);
    } else if (answer != '1') {
        // One that failed or gave up is reaped here; one that is late may still take the
        // clipboard over.
        waitpid(FPid, nullptr, WNOHANG);
    }
    FPid = -1;
    return answer == '1' ? Kept::Yes : answer == '0' ? Kept::Superseded : Kept::Failed;
}

} // namespace platform::qt
