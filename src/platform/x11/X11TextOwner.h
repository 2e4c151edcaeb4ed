// A text served as the CLIPBOARD selection of an X server: the targets it lists, its forms
// (UTF-8, Latin-1), MULTIPLE requests and incremental transfers of texts larger than one piece.
// Plain xcb and no threads of its own: the caller reads the connection's events and hands them
// over, so both the running program (on a thread of its own) and the keeper process use it.
#pragma once

#include <chrono>
#include <cstddef>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace platform::x11 {

class X11TextOwner {
public:
    using Clock = std::chrono::steady_clock;

    // listSaveTargets: the targets include SAVE_TARGETS, which tells clipboard managers that
    // this owner asks them to save its text when it ends.
    X11TextOwner(xcb_connection_t* c, int screenNumber, bool listSaveTargets);
    ~X11TextOwner();
    X11TextOwner(const X11TextOwner&) = delete;
    X11TextOwner& operator=(const X11TextOwner&) = delete;

    // Our window (input-only, never mapped): it owns the selection and takes events for it.
    // Null when no screen was there to make it on.
    xcb_window_t Window() const { return FWindow; }
    // Another client destroyed our window: nothing can be owned or served through it any more.
    bool WindowGone() const { return FWindowGone; }

    // Takes CLIPBOARD for this text with a real server time, which SelectionClear and
    // TIMESTAMP need. Events read meanwhile are handled. False when another client holds it
    // after all, or the connection failed.
    bool Own(std::shared_ptr<const std::string> utf8);
    // Takes CLIPBOARD back at the given time (the server refuses it when someone copied since).
    bool OwnAt(xcb_timestamp_t time);
    // Takes CLIPBOARD for this text at a time another client acquired it with: refused, and so
    // false, once anyone has set the selection since.
    bool OwnAt(std::shared_ptr<const std::string> utf8, xcb_timestamp_t time);
    // Forms of another owner's clipboard, served as it served them: the target asked for, the
    // type and the bytes of the answer.
    struct Form {
        xcb_atom_t target;
        xcb_atom_t type;
        std::shared_ptr<const std::string> bytes;
    };
    // Serves these forms in place of the text, from now on and through later claims; none:
    // the text again. A form that is a text (UTF8_STRING) should be the text claimed with.
    void ServeForms(std::vector<Form> forms);
    // Serves these forms in place of the text from now on, while CLIPBOARD is still ours
    // since our last claim; a form that is a text (UTF8_STRING) is Text() then. False, and
    // nothing changed, when another client has taken CLIPBOARD since.
    bool OwnForms(std::vector<Form> forms);

    // The server time of the last successful claim.
    xcb_timestamp_t Acquired() const { return FAcquired; }
    bool Owned() const { return FOwned; }
    const std::shared_ptr<const std::string>& Text() const { return FUtf8; }
    // Stops answering: the text is no longer ours to serve. Transfers under way go on.
    void Disown() { FOwned = false; }

    enum class Event {
        Lost,      // another client took CLIPBOARD from us: LostAt() tells when
        Served,    // a request answered, or a piece of an incremental transfer taken
        Unhandled, // not ours to handle (a SelectionNotify, say)
    };
    Event Handle(const xcb_generic_event_t* e);
    xcb_timestamp_t LostAt() const { return FLostAt; }

    // Drops incremental transfers whose requestor stopped taking pieces.
    void DropStalled();
    // When the next transfer stalls, if any is under way.
    std::optional<Clock::time_point> NextDeadline() const;
    std::size_t Transfers() const { return FTransfers.size(); }

private:
    struct Transfer {
        xcb_window_t requestor;
        xcb_atom_t property;
        xcb_atom_t type;
        std::shared_ptr<const std::string> data;
        std::size_t offset;
        Clock::time_point deadline;
    };

    void Answer(const xcb_selection_request_event_t& r);
    bool ConvertMultiple(xcb_window_t requestor, xcb_atom_t property);
    bool Convert(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property);
    const std::shared_ptr<const std::string>& Latin1();
    bool ConvertForm(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property);
    void Put(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type,
             const std::shared_ptr<const std::string>& data);
    void Continue(xcb_window_t requestor, xcb_atom_t property);
    void Forget(xcb_window_t requestor);
    void Unwatch(xcb_window_t requestor);

    xcb_connection_t* FConnection;
    bool FListSaveTargets;
    std::shared_ptr<const std::string> FUtf8, FLatin1;
    bool FLatin1Lossless = false;
    xcb_atom_t FClipboard, FTargets, FMultiple, FTimestamp, FIncr, FUtf8String, FText, FPlain,
        FPlainUtf8, FSaveTargets;
    std::size_t FPiece;
    xcb_window_t FWindow = XCB_WINDOW_NONE;
    xcb_timestamp_t FAcquired = XCB_CURRENT_TIME;
    xcb_timestamp_t FLostAt = XCB_CURRENT_TIME;
    bool FOwned = false;
    bool FWindowGone = false;
    std::list<Transfer> FTransfers;
    std::vector<Form> FForms; // served in place of the text while not empty
};

// poll()'s timeout until a deadline: whole milliseconds, rounded up; 0 once it has passed.
int MillisecondsUntil(X11TextOwner::Clock::time_point deadline);

} // namespace platform::x11
