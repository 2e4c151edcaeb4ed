// The keeper process and its start. Plain xcb and POSIX: no Qt may run here.
#include "platform/qt/ClipboardKeeper.h"

#include "platform/qt/DebugSwitch.h"
#include "platform/qt/Xcb.h"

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
    Keeper(xcb_connection_t* c, std::string text) : c_(c) {
        text.shrink_to_fit();
        utf8_ = std::make_shared<const std::string>(std::move(text));
        clipboard_ = Intern(c, "CLIPBOARD");
        targets_ = Intern(c, "TARGETS");
        multiple_ = Intern(c, "MULTIPLE");
        timestamp_ = Intern(c, "TIMESTAMP");
        incr_ = Intern(c, "INCR");
        utf8String_ = Intern(c, "UTF8_STRING");
        text_ = Intern(c, "TEXT");
        plain_ = Intern(c, "text/plain");
        plainUtf8_ = Intern(c, "text/plain;charset=utf-8");
        manager_ = Intern(c, "CLIPBOARD_MANAGER");
        probeProperty_ = Intern(c, "_VADODUVO_PROBE");
        clientMask_ = ~xcb_get_setup(c)->resource_id_mask;
        auto request = xcb_get_maximum_request_length(c);
        piece_ = std::min<std::size_t>(kMaxPiece, std::size_t{request} * 4 - 256);
    }

    // Takes CLIPBOARD with a real server time, which SelectionClear and TIMESTAMP need.
    bool Own() {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        if (!screen)
            return false;
        window_ = xcb_generate_id(c_);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, 0, window_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        static constexpr char kName[] = "Vado Duvo clipboard";
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                            8, sizeof kName - 1, kName);
        xcb_flush(c_);
        while (auto e = Take(xcb_wait_for_event(c_))) {
            if ((e->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
                continue;
            auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e.get());
            if (p->window == window_) {
                acquired_ = p->time;
                break;
            }
        }
        if (acquired_ == XCB_CURRENT_TIME)
            return false;
        xcb_set_selection_owner(c_, window_, clipboard_, acquired_);
        owned_ = xcb::SelectionOwner(c_, clipboard_) == window_;
        return owned_;
    }

    std::size_t Size() const { return utf8_->size(); }

    // Serves until the selection is lost and the transfers under way are done, or until the X
    // connection ends.
    void Serve() {
        const int fd = xcb_get_file_descriptor(c_);
        for (;;) {
            while (auto e = Take(xcb_poll_for_event(c_)))
                Handle(e.get());
            if (xcb_connection_has_error(c_))
                return;
            DropStalled();
            if (probing_ && Clock::now() >= probeDeadline_)
                Probed(false); // no answer: nothing that can be pasted either
            if (!owned_ && !probing_ && transfers_.empty())
                return;
            xcb_flush(c_);
            int timeout = -1;
            std::optional<Clock::time_point> next;
            if (!transfers_.empty())
                next = std::min_element(transfers_.begin(), transfers_.end(),
                                        [](const Transfer& a, const Transfer& b) {
                                            return a.deadline < b.deadline;
                                        })
                           ->deadline;
            if (probing_)
                next = next ? std::min(*next, probeDeadline_) : probeDeadline_;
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
            if (clear->selection == clipboard_ && clear->owner == window_) {
                Log("another client took CLIPBOARD (%zu transfers still under way)",
                    transfers_.size());
                owned_ = false;
                if (takeBacks_ < kMaxTakeBacks)
                    ProbeNewOwner(clear->time);
            }
            break;
        }
        case XCB_SELECTION_NOTIFY: {
            auto* n = reinterpret_cast<const xcb_selection_notify_event_t*>(e);
            if (probing_ && n->requestor == window_ && n->selection == clipboard_)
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
        const bool current = r.time == XCB_CURRENT_TIME || r.time >= acquired_;
        if (owned_ && r.selection == clipboard_ && current) {
            // A requestor from before ICCCM names no property: the target is the property.
            const xcb_atom_t property = r.property != XCB_ATOM_NONE ? r.property : r.target;
            if (r.target == multiple_) {
                if (r.property != XCB_ATOM_NONE && ConvertMultiple(r.requestor, r.property))
                    n.property = r.property;
            } else if (Convert(r.requestor, r.target, property)) {
                n.property = property;
            }
        }
        xcb_send_event(c_, 0, r.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<char*>(&n));
    }

    bool ConvertMultiple(xcb_window_t requestor, xcb_atom_t property) {
        auto reply = Take(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, requestor, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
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
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, reply->type, 32,
                                static_cast<uint32_t>(pairs.size()), pairs.data());
        return true;
    }

    bool Convert(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property) {
        if (target == targets_) {
            const xcb_atom_t list[] = {targets_,   timestamp_, multiple_,       utf8String_,
                                       plainUtf8_, plain_,     XCB_ATOM_STRING, text_};
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_ATOM, 32,
                                std::size(list), list);
        } else if (target == timestamp_) {
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_INTEGER,
                                32, 1, &acquired_);
        } else if (target == utf8String_ || target == plainUtf8_ || target == plain_) {
            Put(requestor, property, target, utf8_);
        } else if (target == XCB_ATOM_STRING) {
            Put(requestor, property, XCB_ATOM_STRING, Latin1());
        } else if (target == text_) {
            // TEXT leaves the encoding to the owner: STRING where it loses nothing.
            if (Latin1() && latin1Lossless_)
                Put(requestor, property, XCB_ATOM_STRING, latin1_);
            else
                Put(requestor, property, utf8String_, utf8_);
        } else {
            return false;
        }
        return true;
    }

    // Made on the first request only: most readers ask for UTF-8, and the text may be large.
    const std::shared_ptr<const std::string>& Latin1() {
        if (!latin1_)
            latin1_ = std::make_shared<const std::string>(ToLatin1(*utf8_, &latin1Lossless_));
        return latin1_;
    }

    void Put(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type,
             const std::shared_ptr<const std::string>& data) {
        if (data->size() <= piece_) {
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, type, 8,
                                static_cast<uint32_t>(data->size()), data->data());
            return;
        }
        // Incremental: each deletion of the property by the requestor asks for the next piece.
        // Ask for its deletions before announcing the transfer, so that none is missed.
        std::erase_if(transfers_, [&](const Transfer& t) {
            return t.requestor == requestor && t.property == property;
        });
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, requestor, XCB_CW_EVENT_MASK, &events);
        const uint32_t size =
            static_cast<uint32_t>(std::min<std::size_t>(data->size(), UINT32_MAX));
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, incr_, 32, 1, &size);
        transfers_.push_back({requestor, property, type, data, 0, Clock::now() + kTransferIdle});
        Log("incremental transfer of %zu bytes to window 0x%x begun", data->size(), requestor);
    }

    void Continue(xcb_window_t requestor, xcb_atom_t property) {
        auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& t) {
            return t.requestor == requestor && t.property == property;
        });
        if (it == transfers_.end())
            return;
        const std::size_t n = std::min(piece_, it->data->size() - it->offset);
        // The last piece is an empty one: it tells the requestor that the text is complete.
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, it->type, 8,
                            static_cast<uint32_t>(n), it->data->data() + it->offset);
        if (n == 0) {
            Log("incremental transfer to window 0x%x done", requestor);
            transfers_.erase(it);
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
        const xcb_window_t owner = xcb::SelectionOwner(c_, clipboard_),
                           manager = xcb::SelectionOwner(c_, manager_);
        if (owner == XCB_WINDOW_NONE || manager == XCB_WINDOW_NONE ||
            (owner & clientMask_) != (manager & clientMask_))
            return;
        taken_ = taken;
        probing_ = true;
        probeTarget_ = targets_;
        probeDeadline_ = Clock::now() + kProbeWait;
        xcb_convert_selection(c_, window_, clipboard_, targets_, probeProperty_, taken_);
    }

    // First its targets, then the text in the first text target it lists.
    void ProbeAnswered(const xcb_selection_notify_event_t& n) {
        if (n.property == XCB_ATOM_NONE || n.target != probeTarget_) {
            Probed(false);
            return;
        }
        const bool listing = probeTarget_ == targets_;
        // Read no more than the head: a text sent incrementally announces only itself, and its
        // transfer is never started, as nothing deletes the announcement.
        auto reply = Take(xcb_get_property_reply(c_,
                                                 xcb_get_property(c_, 0, window_, probeProperty_,
                                                                  XCB_GET_PROPERTY_TYPE_ANY, 0,
                                                                  listing ? 1024 : 1),
                                                 nullptr));
        if (!reply) {
            Probed(false);
            return;
        }
        if (!listing) {
            const bool text = reply->type == incr_ || reply->value_len > 0;
            if (reply->type != incr_)
                xcb_delete_property(c_, window_, probeProperty_);
            Probed(text);
            return;
        }
        xcb_delete_property(c_, window_, probeProperty_);
        const auto* begin = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        const auto* end = begin + (reply->format == 32 ? reply->value_len : 0);
        for (xcb_atom_t text :
             {utf8String_, plainUtf8_, xcb_atom_t{XCB_ATOM_STRING}, text_, plain_}) {
            if (std::find(begin, end, text) != end) {
                probeTarget_ = text;
                probeDeadline_ = Clock::now() + kProbeWait;
                xcb_convert_selection(c_, window_, clipboard_, text, probeProperty_, taken_);
                return;
            }
        }
        Probed(false);
    }

    // Taken back with the time at which the manager took it: should another program have
    // copied since, the server refuses that older time, and the program keeps the clipboard.
    void Probed(bool holdsText) {
        probing_ = false;
        if (holdsText) {
            Log("the clipboard manager holds a text: it stays the owner");
            return;
        }
        xcb_set_selection_owner(c_, window_, clipboard_, taken_);
        if (xcb::SelectionOwner(c_, clipboard_) != window_) {
            Log("the clipboard manager holds no text, but a newer owner does: letting go");
            return;
        }
        Log("the clipboard manager holds no text: CLIPBOARD taken back");
        owned_ = true;
        acquired_ = taken_;
        ++takeBacks_;
    }

    void Forget(xcb_window_t requestor) {
        std::erase_if(transfers_, [&](const Transfer& t) { return t.requestor == requestor; });
    }

    void DropStalled() {
        const auto now = Clock::now();
        for (auto it = transfers_.begin(); it != transfers_.end();) {
            if (it->deadline > now) {
                ++it;
                continue;
            }
            const xcb_window_t requestor = it->requestor;
            Log("incremental transfer to window 0x%x stalled: dropped", requestor);
            it = transfers_.erase(it);
            Unwatch(requestor);
        }
    }

    // Stops the events of a requestor's window once no transfer to it is left.
    void Unwatch(xcb_window_t requestor) {
        if (std::any_of(transfers_.begin(), transfers_.end(),
                        [&](const Transfer& t) { return t.requestor == requestor; }))
            return;
        const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
        xcb_change_window_attributes(c_, requestor, XCB_CW_EVENT_MASK, &none);
    }

    xcb_connection_t* c_;
    std::shared_ptr<const std::string> utf8_, latin1_;
    bool latin1Lossless_ = false;
    xcb_atom_t clipboard_, targets_, multiple_, timestamp_, incr_, utf8String_, text_, plain_,
        plainUtf8_, manager_, probeProperty_;
    uint32_t clientMask_;
    std::size_t piece_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_timestamp_t acquired_ = XCB_CURRENT_TIME;
    bool owned_ = false;
    std::list<Transfer> transfers_;
    bool probing_ = false;
    xcb_atom_t probeTarget_ = XCB_ATOM_NONE;
    Clock::time_point probeDeadline_;
    xcb_timestamp_t taken_ = XCB_CURRENT_TIME; // when the manager took the clipboard
    int takeBacks_ = 0;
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
            const char ready = '1';
            if (write(STDOUT_FILENO, &ready, 1) != 1) {
                // the starter is gone; the text is still worth keeping
            }
            Detach();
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
