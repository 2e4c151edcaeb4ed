// The keeper process and its start. Plain xcb, Wayland and POSIX: no Qt may run here.
#include "platform/qt/ClipboardKeeper.h"

#include "platform/qt/DebugSwitch.h"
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
#include <fcntl.h>
#include <list>
#include <memory>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

namespace platform::qt {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kKeeperSwitch = "--keep-clipboard";
bool keeperAvailable = false;

// A requestor that stops taking the pieces of an incremental transfer (it hangs, or its window
// went without a DestroyNotify reaching us) loses the transfer after this long.
constexpr auto kTransferIdle = std::chrono::seconds(5);

// How long a clipboard manager that took the clipboard over has to show that it holds a text.
constexpr auto kProbeWait = std::chrono::seconds(3);
// A manager that takes the clipboard with nothing again and again is let be after this many.
constexpr int kMaxTakeBacks = 3;

// The pieces of an incremental transfer, and the largest text sent whole. Far below the server's
// request limit (16 MB): no reader needs a large buffer for one piece, and 20 MB still takes
// only some eighty round trips.
constexpr std::size_t kMaxPiece = 256 * 1024;

using xcb::Intern;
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

// Latin-1 for STRING: characters beyond it become '?', as Qt offered them while the program ran.
std::string ToLatin1(const std::string& utf8, bool* lossless) {
    std::string out;
    out.reserve(utf8.size());
    *lossless = true;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        len = std::min(len, utf8.size() - i);
        if (len == 1) {
            out += static_cast<char>(b);
        } else if (len == 2 && b >= 0xC2 && b <= 0xC3) {
            out += static_cast<char>(((b & 0x1F) << 6) | (utf8[i + 1] & 0x3F));
        } else {
            out += '?';
            *lossless = false;
        }
        i += len;
    }
    return out;
}

class Keeper {
public:
    Keeper(xcb_connection_t* c, std::string text) : FConnection(c) {
        text.shrink_to_fit();
        FUtf8 = std::make_shared<const std::string>(std::move(text));
        FClipboard = Intern(c, "CLIPBOARD");
        FTargets = Intern(c, "TARGETS");
        FMultiple = Intern(c, "MULTIPLE");
        FTimestamp = Intern(c, "TIMESTAMP");
        FIncr = Intern(c, "INCR");
        FUtf8String = Intern(c, "UTF8_STRING");
        FText = Intern(c, "TEXT");
        FPlain = Intern(c, "text/plain");
        FPlainUtf8 = Intern(c, "text/plain;charset=utf-8");
        FManager = Intern(c, "CLIPBOARD_MANAGER");
        FProbeProperty = Intern(c, "_VADODUVO_PROBE");
        FClientMask = ~xcb_get_setup(c)->resource_id_mask;
        auto request = xcb_get_maximum_request_length(c);
        FPiece = std::min<std::size_t>(kMaxPiece, std::size_t{request} * 4 - 256);
    }

    // Takes CLIPBOARD with a real server time, which SelectionClear and TIMESTAMP need.
    bool Own() {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data;
        if (!screen)
            return false;
        FWindow = xcb_generate_id(FConnection);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(FConnection, 0, FWindow, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &events);
        static constexpr char kName[] = "Vado Duvo clipboard";
        xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, FWindow, XCB_ATOM_WM_NAME,
                            XCB_ATOM_STRING, 8, sizeof kName - 1, kName);
        FAcquired = xcb::ServerTime(FConnection, FWindow);
        if (FAcquired == XCB_CURRENT_TIME)
            return false;
        xcb_set_selection_owner(FConnection, FWindow, FClipboard, FAcquired);
        FOwned = xcb::SelectionOwner(FConnection, FClipboard) == FWindow;
        return FOwned;
    }

    std::size_t Size() const { return FUtf8->size(); }

    // Serves until the selection is lost and the transfers under way are done, or until the X
    // connection ends.
    void Serve() {
        const int fd = xcb_get_file_descriptor(FConnection);
        for (;;) {
            while (auto e = Take(xcb_poll_for_event(FConnection)))
                Handle(e.get());
            if (xcb_connection_has_error(FConnection))
                return;
            DropStalled();
            if (FProbing && Clock::now() >= FProbeDeadline)
                Probed(false); // no answer: nothing that can be pasted either
            if (!FOwned && !FProbing && FTransfers.empty())
                return;
            xcb_flush(FConnection);
            int timeout = -1;
            std::optional<Clock::time_point> next;
            if (!FTransfers.empty())
                next = std::min_element(FTransfers.begin(), FTransfers.end(),
                                        [](const Transfer& a, const Transfer& b) {
                                            return a.deadline < b.deadline;
                                        })
                           ->deadline;
            if (FProbing)
                next = next ? std::min(*next, FProbeDeadline) : FProbeDeadline;
            if (next) {
                auto left = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now());
                timeout = static_cast<int>(std::max<std::int64_t>(0, left.count()));
            }
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, timeout) < 0 && errno != EINTR)
                return;
        }
    }

private:
    struct Transfer {
        xcb_window_t requestor;
        xcb_atom_t property;
        xcb_atom_t type;
        std::shared_ptr<const std::string> data;
        std::size_t offset;
        Clock::time_point deadline;
    };

    void Handle(const xcb_generic_event_t* e) {
        switch (e->response_type & 0x7F) {
        case XCB_SELECTION_REQUEST:
            Answer(*reinterpret_cast<const xcb_selection_request_event_t*>(e));
            break;
        case XCB_SELECTION_CLEAR: {
            auto* clear = reinterpret_cast<const xcb_selection_clear_event_t*>(e);
            if (clear->selection == FClipboard && clear->owner == FWindow) {
                Log("another client took CLIPBOARD (%zu transfers still under way)",
                    FTransfers.size());
                FOwned = false;
                if (FTakeBacks < kMaxTakeBacks)
                    ProbeNewOwner(clear->time);
            }
            break;
        }
        case XCB_SELECTION_NOTIFY: {
            auto* n = reinterpret_cast<const xcb_selection_notify_event_t*>(e);
            if (FProbing && n->requestor == FWindow && n->selection == FClipboard)
                ProbeAnswered(*n);
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
            if (p->state == XCB_PROPERTY_DELETE)
                Continue(p->window, p->atom);
            break;
        }
        case XCB_DESTROY_NOTIFY:
            Forget(reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window);
            break;
        default: // errors too: a requestor window may be gone before we write to it
            break;
        }
    }

    void Answer(const xcb_selection_request_event_t& r) {
        xcb_selection_notify_event_t n{};
        n.response_type = XCB_SELECTION_NOTIFY;
        n.time = r.time;
        n.requestor = r.requestor;
        n.selection = r.selection;
        n.target = r.target;
        n.property = XCB_ATOM_NONE;
        const bool current = r.time == XCB_CURRENT_TIME || r.time >= FAcquired;
        if (FOwned && r.selection == FClipboard && current) {
            // A requestor from before ICCCM names no property: the target is the property.
            const xcb_atom_t property = r.property != XCB_ATOM_NONE ? r.property : r.target;
            if (r.target == FMultiple) {
                if (r.property != XCB_ATOM_NONE && ConvertMultiple(r.requestor, r.property))
                    n.property = r.property;
            } else if (Convert(r.requestor, r.target, property)) {
                n.property = property;
            }
        }
        xcb_send_event(FConnection, 0, r.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<char*>(&n));
    }

    bool ConvertMultiple(xcb_window_t requestor, xcb_atom_t property) {
        auto reply =
            Take(xcb_get_property_reply(FConnection,
                                        xcb_get_property(FConnection, 0, requestor, property,
                                                         XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
                                        nullptr));
        if (!reply || reply->format != 32)
            return false;
        const auto* begin = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        std::vector<xcb_atom_t> pairs(begin, begin + reply->value_len / 2 * 2);
        bool refused = false;
        for (std::size_t i = 0; i < pairs.size(); i += 2) {
            if (pairs[i + 1] == XCB_ATOM_NONE || !Convert(requestor, pairs[i], pairs[i + 1])) {
                pairs[i + 1] = XCB_ATOM_NONE;
                refused = true;
            }
        }
        if (refused)
            xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, requestor, property,
                                reply->type, 32, static_cast<uint32_t>(pairs.size()), pairs.data());
        return true;
    }

    bool Convert(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property) {
        if (target == FTargets) {
            const xcb_atom_t list[] = {FTargets,   FTimestamp, FMultiple,       FUtf8String,
                                       FPlainUtf8, FPlain,     XCB_ATOM_STRING, FText};
            xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, requestor, property,
                                XCB_ATOM_ATOM, 32, std::size(list), list);
        } else if (target == FTimestamp) {
            xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, requestor, property,
                                XCB_ATOM_INTEGER, 32, 1, &FAcquired);
        } else if (target == FUtf8String || target == FPlainUtf8 || target == FPlain) {
            Put(requestor, property, target, FUtf8);
        } else if (target == XCB_ATOM_STRING) {
            Put(requestor, property, XCB_ATOM_STRING, Latin1());
        } else if (target == FText) {
            // TEXT leaves the encoding to the owner: STRING where it loses nothing.
            if (Latin1() && FLatin1Lossless)
                Put(requestor, property, XCB_ATOM_STRING, FLatin1);
            else
                Put(requestor, property, FUtf8String, FUtf8);
        } else {
            return false;
        }
        return true;
    }

    // Made on the first request only: most readers ask for UTF-8, and the text may be large.
    const std::shared_ptr<const std::string>& Latin1() {
        if (!FLatin1)
            FLatin1 = std::make_shared<const std::string>(ToLatin1(*FUtf8, &FLatin1Lossless));
        return FLatin1;
    }

    void Put(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type,
             const std::shared_ptr<const std::string>& data) {
        if (data->size() <= FPiece) {
            xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, requestor, property, type, 8,
                                static_cast<uint32_t>(data->size()), data->data());
            return;
        }
        // Incremental: each deletion of the property by the requestor asks for the next piece.
        // Ask for its deletions before announcing the transfer, so that none is missed.
        std::erase_if(FTransfers, [&](const Transfer& t) {
            return t.requestor == requestor && t.property == property;
        });
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(FConnection, requestor, XCB_CW_EVENT_MASK, &events);
        const uint32_t size =
            static_cast<uint32_t>(std::min<std::size_t>(data->size(), UINT32_MAX));
        xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, requestor, property, FIncr, 32, 1,
                            &size);
        FTransfers.push_back({requestor, property, type, data, 0, Clock::now() + kTransferIdle});
        Log("incremental transfer of %zu bytes to window 0x%x begun", data->size(), requestor);
    }

    void Continue(xcb_window_t requestor, xcb_atom_t property) {
        auto it = std::find_if(FTransfers.begin(), FTransfers.end(), [&](const Transfer& t) {
            return t.requestor == requestor && t.property == property;
        });
        if (it == FTransfers.end())
            return;
        const std::size_t n = std::min(FPiece, it->data->size() - it->offset);
        // The last piece is an empty one: it tells the requestor that the text is complete.
        xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, requestor, property, it->type, 8,
                            static_cast<uint32_t>(n), it->data->data() + it->offset);
        if (n == 0) {
            Log("incremental transfer to window 0x%x done", requestor);
            FTransfers.erase(it);
            Unwatch(requestor);
            return;
        }
        it->offset += n;
        it->deadline = Clock::now() + kTransferIdle;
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
        xcb_convert_selection(FConnection, FWindow, FClipboard, FTargets, FProbeProperty, FTaken);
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
            xcb_get_property(FConnection, 0, FWindow, FProbeProperty, XCB_GET_PROPERTY_TYPE_ANY, 0,
                             listing ? 1024 : 1),
            nullptr));
        if (!reply) {
            Probed(false);
            return;
        }
        if (!listing) {
            const bool text = reply->type == FIncr || reply->value_len > 0;
            if (reply->type != FIncr)
                xcb_delete_property(FConnection, FWindow, FProbeProperty);
            Probed(text);
            return;
        }
        xcb_delete_property(FConnection, FWindow, FProbeProperty);
        const auto* begin = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        const auto* end = begin + (reply->format == 32 ? reply->value_len : 0);
        for (xcb_atom_t text :
             {FUtf8String, FPlainUtf8, xcb_atom_t{XCB_ATOM_STRING}, FText, FPlain}) {
            if (std::find(begin, end, text) != end) {
                FProbeTarget = text;
                FProbeDeadline = Clock::now() + kProbeWait;
                xcb_convert_selection(FConnection, FWindow, FClipboard, text, FProbeProperty,
                                      FTaken);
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
        xcb_set_selection_owner(FConnection, FWindow, FClipboard, FTaken);
        if (xcb::SelectionOwner(FConnection, FClipboard) != FWindow) {
            Log("the clipboard manager holds no text, but a newer owner does: letting go");
            return;
        }
        Log("the clipboard manager holds no text: CLIPBOARD taken back");
        FOwned = true;
        FAcquired = FTaken;
        ++FTakeBacks;
    }

    void Forget(xcb_window_t requestor) {
        std::erase_if(FTransfers, [&](const Transfer& t) { return t.requestor == requestor; });
    }

    void DropStalled() {
        const auto now = Clock::now();
        for (auto it = FTransfers.begin(); it != FTransfers.end();) {
            if (it->deadline > now) {
                ++it;
                continue;
            }
            const xcb_window_t requestor = it->requestor;
            Log("incremental transfer to window 0x%x stalled: dropped", requestor);
            it = FTransfers.erase(it);
            Unwatch(requestor);
        }
    }

    // Stops the events of a requestor's window once no transfer to it is left.
    void Unwatch(xcb_window_t requestor) {
        if (std::any_of(FTransfers.begin(), FTransfers.end(),
                        [&](const Transfer& t) { return t.requestor == requestor; }))
            return;
        const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
        xcb_change_window_attributes(FConnection, requestor, XCB_CW_EVENT_MASK, &none);
    }

    xcb_connection_t* FConnection;
    std::shared_ptr<const std::string> FUtf8, FLatin1;
    bool FLatin1Lossless = false;
    xcb_atom_t FClipboard, FTargets, FMultiple, FTimestamp, FIncr, FUtf8String, FText, FPlain,
        FPlainUtf8, FManager, FProbeProperty;
    uint32_t FClientMask;
    std::size_t FPiece;
    xcb_window_t FWindow = XCB_WINDOW_NONE;
    xcb_timestamp_t FAcquired = XCB_CURRENT_TIME;
    bool FOwned = false;
    std::list<Transfer> FTransfers;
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

int Remaining(Clock::time_point deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<std::int64_t>(0, left.count()));
}

// Tells the starter that the keeper holds the clipboard, and leaves it.
void Ready() {
    const char ready = '1';
    if (write(STDOUT_FILENO, &ready, 1) != 1) {
        // the starter is gone; the text is still worth keeping
    }
    Detach();
}

// Serves the text as the selection of a Wayland seat until another client takes it and every
// reader has had it, or the compositor goes.
int KeepOnWayland(wayland::DataControl& control, std::string text) {
    const std::size_t size = text.size();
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

int RunKeeper() {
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
    if (auto control = wayland::DataControl::Connect())
        return KeepOnWayland(*control, std::move(text));
    int screen = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen);
    if (!c || xcb_connection_has_error(c)) {
        Log("no connection to the X server");
        return 1;
    }
    int status = 1;
    {
        Keeper keeper(c, std::move(text));
        const bool owned = keeper.Own();
        Log(owned ? "serving %zu bytes as CLIPBOARD" : "could not take CLIPBOARD (%zu bytes)",
            keeper.Size());
        if (owned) {
            Ready();
            keeper.Serve();
            Log("CLIPBOARD lost and its transfers done, or the X server gone: ending");
            status = 0;
        }
    }
    xcb_disconnect(c);
    return status;
}

} // namespace

std::optional<int> ClipboardKeeperMode(int argc, char** argv) {
    if (argc == 2 && argv[1] == kKeeperSwitch)
        return RunKeeper();
    keeperAvailable = true;
    return std::nullopt;
}

bool StartClipboardKeeper(std::string_view utf8, int timeoutMs) {
    if (!keeperAvailable)
        return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return false;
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
        return false;
    }

    bool ready = false;
    std::size_t sent = 0;
    // A signal (a second Ctrl+C while the program ends) interrupts a wait but ends nothing.
    while (sent < utf8.size()) {
        pollfd p{ours, POLLOUT, 0};
        const int polled = poll(&p, 1, Remaining(deadline));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            break;
        const ssize_t n = send(ours, utf8.data() + sent, utf8.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            break;
        if (n > 0)
            sent += static_cast<std::size_t>(n);
    }
    if (sent == utf8.size()) {
        shutdown(ours, SHUT_WR);
        for (;;) {
            pollfd p{ours, POLLIN, 0};
            const int polled = poll(&p, 1, Remaining(deadline));
            if (polled < 0 && errno == EINTR)
                continue;
            if (polled <= 0)
                break;
            char byte = 0;
            const ssize_t n = read(ours, &byte, 1);
            if (n < 0 && errno == EINTR)
                continue;
            ready = n == 1;
            break;
        }
    }
    close(ours);
    if (sent < utf8.size()) {
        // It must not serve a cut text; it takes nothing before it has read the whole.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    } else if (!ready) {
        // One that failed is reaped here; one that is late may still take the clipboard over.
        waitpid(pid, nullptr, WNOHANG);
    }
    return ready;
}

} // namespace platform::qt
