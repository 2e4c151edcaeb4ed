#include "keeper/Keep.h"
#include "platform/Diagnostics.h"
#include "platform/x11/X11TextOwner.h"
#include "platform/x11/Xcb.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <xcb/xcb.h>

namespace keeper {
namespace {

using Clock = std::chrono::steady_clock;
using platform::Debug;
using platform::xcb::Take;
namespace x11 = platform::x11;
namespace xcb = platform::xcb;

constexpr const char* kSubsystem = "vadoduvo.keeper";
// How long a clipboard manager that took the clipboard over has to show that it holds a text.
constexpr auto kProbeWait = std::chrono::seconds(3);
// A manager that takes the clipboard with nothing again and again is let be after this many.
constexpr int kMaxTakeBacks = 3;

// It serves until the text is lost and the transfers under way are done, and takes the
// clipboard back from a manager that took it over with nothing in it.
class X11Keeper {
public:
    X11Keeper(xcb_connection_t* c, int screen, std::string text)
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

    // What another program's copy offered, given back: served in place of the text alone.
    void ServeForms(std::vector<platform::clipboard::KeptForm> forms) {
        std::vector<x11::X11TextOwner::Form> served;
        served.reserve(forms.size());
        for (platform::clipboard::KeptForm& form : forms)
            served.push_back({xcb::Intern(FConnection, form.target.c_str()),
                              xcb::Intern(FConnection, form.type.c_str()),
                              std::make_shared<const std::string>(std::move(form.bytes))});
        FOwner.ServeForms(std::move(served));
    }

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
            if (poll(&p, 1, next ? x11::MillisecondsUntil(*next) : -1) < 0 && errno != EINTR)
                return;
        }
    }

private:
    void Handle(const xcb_generic_event_t* e) {
        switch (FOwner.Handle(e)) {
        case x11::X11TextOwner::Event::Lost:
            Debug(kSubsystem, "another client took CLIPBOARD (%zu transfers still under way)",
                  FOwner.Transfers());
            if (FTakeBacks < kMaxTakeBacks)
                ProbeNewOwner(FOwner.LostAt());
            return;
        case x11::X11TextOwner::Event::Served:
            return;
        case x11::X11TextOwner::Event::Unhandled:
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
            Debug(kSubsystem, "the clipboard manager holds a text: it stays the owner");
            return;
        }
        if (!FOwner.OwnAt(FTaken)) {
            Debug(kSubsystem,
                  "the clipboard manager holds no text, but a newer owner does: letting go");
            return;
        }
        Debug(kSubsystem, "the clipboard manager holds no text: CLIPBOARD taken back");
        ++FTakeBacks;
    }

    xcb_connection_t* FConnection;
    x11::X11TextOwner FOwner;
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

} // namespace

int KeepOnX11(std::string_view claim, std::string text, AnswerFunction answer,
              std::vector<platform::clipboard::KeptForm> forms) {
    int screen = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen);
    if (!c || xcb_connection_has_error(c)) {
        Debug(kSubsystem, "no connection to the X server");
        return 1;
    }
    int status = 1;
    {
        X11Keeper keeper(c, screen, std::move(text));
        keeper.ServeForms(std::move(forms));
        if (keeper.Own(claim)) {
            Debug(kSubsystem, "serving %zu bytes as CLIPBOARD", keeper.Size());
            answer('1');
            keeper.Serve();
            Debug(kSubsystem,
                  "CLIPBOARD lost and its transfers done, or the X server gone: ending");
            status = 0;
        } else if (!claim.empty() && !xcb_connection_has_error(c)) {
            // The server refused the program's time: another program has copied since.
            Debug(kSubsystem, "another program copied since the program's text: nothing to keep");
            answer('0');
            status = 0;
        } else {
            Debug(kSubsystem, "could not take CLIPBOARD (%zu bytes)", keeper.Size());
        }
    }
    xcb_disconnect(c);
    return status;
}

} // namespace keeper
