// A clipboard manager that misbehaves as a busy one does, for the desktop tests.
//
// Usage: clip-manager pause MILLISECONDS | claim [TEXT]
//   pause  Owns CLIPBOARD_MANAGER. Asked to save the clipboard (SAVE_TARGETS), it asks the
//          clipboard's owner for UTF8_STRING and then stops for MILLISECONDS, as a manager busy
//          with a large text does. Like xfsettingsd, it takes CLIPBOARD over as soon as it sees
//          the text coming incrementally, and reads the pieces after that. When the pieces stop
//          (the owner has gone meanwhile), or the window that asked is destroyed before the
//          text is complete, it prints "lost" and keeps CLIPBOARD with nothing in it: it lists
//          UTF8_STRING and refuses it. A text it got whole it reports as "saved BYTES" and
//          serves while it fits one request.
//   claim  Owns CLIPBOARD_MANAGER and takes CLIPBOARD at once, offering TEXT as UTF8_STRING,
//          or without TEXT no text at all (TARGETS lists only itself): what a manager does when
//          the user picks an entry of its history, or restores an empty one.
// Prints "ready" once it owns what it takes at the start, "claimed" when it takes CLIPBOARD,
// and "cleared" when another program takes CLIPBOARD from it. Runs until it is killed.
#include "platform/x11/Xcb.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace platform::xcb;

// How long it waits for the next piece of an incremental transfer.
constexpr auto kPieceWait = std::chrono::seconds(1);

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

class Manager {
public:
    Manager(xcb_connection_t* c, xcb_window_t root) : FConnection(c) {
        FWindow = xcb_generate_id(c);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, FWindow, root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &mask);
        FClipboard = Intern(c, "CLIPBOARD");
        FManager = Intern(c, "CLIPBOARD_MANAGER");
        FTargets = Intern(c, "TARGETS");
        FSaveTargets = Intern(c, "SAVE_TARGETS");
        FUtf8 = Intern(c, "UTF8_STRING");
        FIncr = Intern(c, "INCR");
        FProperty = Intern(c, "CLIP_MANAGER");
        FMaxBytes = std::size_t{xcb_get_maximum_request_length(c)} * 4 - 100;
    }

    void BecomeManager() {
        xcb_set_selection_owner(FConnection, FWindow, FManager, XCB_CURRENT_TIME);
    }

    void Claim(bool withText, std::string text) {
        FHasText = withText;
        FText = std::move(text);
        TakeClipboard();
    }

    bool Owns(xcb_atom_t selection) { return SelectionOwner(FConnection, selection) == FWindow; }
    xcb_atom_t ManagerAtom() const { return FManager; }
    xcb_atom_t ClipboardAtom() const { return FClipboard; }

    void Run(int pauseMs) {
        FPauseMs = pauseMs;
        pollfd fd{xcb_get_file_descriptor(FConnection), POLLIN, 0};
        for (;;) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(FConnection)) {
                const auto event = Take(e);
                Handle(e);
            }
            if (xcb_connection_has_error(FConnection))
                return;
            if (FReceiving && Clock::now() >= FPieceDeadline)
                Lost();
            xcb_flush(FConnection);
            int timeout = -1;
            if (FReceiving) {
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(FPieceDeadline -
                                                                                  Clock::now());
                timeout = static_cast<int>(std::max<long long>(0, left.count()) + 1);
            }
            poll(&fd, 1, timeout);
        }
    }

private:
    void Handle(const xcb_generic_event_t* e) {
        switch (e->response_type & 0x7F) {
        case XCB_SELECTION_REQUEST:
            Request(*reinterpret_cast<const xcb_selection_request_event_t*>(e));
            break;
        case XCB_SELECTION_NOTIFY:
            Notified(*reinterpret_cast<const xcb_selection_notify_event_t*>(e));
            break;
        case XCB_PROPERTY_NOTIFY: {
            const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
            if (FReceiving && p->window == FWindow && p->atom == FProperty &&
                p->state == XCB_PROPERTY_NEW_VALUE)
                Piece();
            break;
        }
        case XCB_DESTROY_NOTIFY:
            if (FSaving &&
                reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window == FRequestor)
                Lost();
            break;
        case XCB_SELECTION_CLEAR:
            if (reinterpret_cast<const xcb_selection_clear_event_t*>(e)->selection == FClipboard)
                Say("cleared");
            break;
        default:
            break;
        }
    }

    void Request(const xcb_selection_request_event_t& r) {
        const xcb_atom_t property = r.property != XCB_ATOM_NONE ? r.property : r.target;
        bool answered = false;
        if (r.selection == FManager && r.target == FTargets) {
            const xcb_atom_t list[] = {FTargets, FSaveTargets};
            Put(r.requestor, property, XCB_ATOM_ATOM, 32, list, 2);
            answered = true;
        } else if (r.selection == FManager && r.target == FSaveTargets && FPauseMs > 0 &&
                   !FSaving) {
            FSaving = true;
            FRequestor = r.requestor;
            FRequestorProperty = r.property;
            FRequestTime = r.time;
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(FConnection, r.requestor, XCB_CW_EVENT_MASK, &mask);
            xcb_convert_selection(FConnection, FWindow, FClipboard, FUtf8, FProperty,
                                  XCB_CURRENT_TIME);
            xcb_flush(FConnection);
            std::this_thread::sleep_for(std::chrono::milliseconds(FPauseMs));
            return; // answered when the save is over
        } else if (r.selection == FClipboard && r.target == FTargets) {
            std::vector<xcb_atom_t> list{FTargets};
            if (FOffersText)
                list.push_back(FUtf8);
            Put(r.requestor, property, XCB_ATOM_ATOM, 32, list.data(), list.size());
            answered = true;
        } else if (r.selection == FClipboard && r.target == FUtf8 && FHasText &&
                   FText.size() <= FMaxBytes) {
            Put(r.requestor, property, FUtf8, 8, FText.data(), FText.size());
            answered = true;
        }
        Notify(r.requestor, r.selection, r.target, answered ? property : xcb_atom_t{XCB_ATOM_NONE},
               r.time);
    }

    void Notified(const xcb_selection_notify_event_t& n) {
        if (!FSaving || n.requestor != FWindow || n.selection != FClipboard)
            return;
        if (n.property == XCB_ATOM_NONE) {
            Lost();
            return;
        }
        const auto head = GetProperty(FConnection, FWindow, FProperty);
        if (head && head->type == FIncr) {
            // As xfsettingsd does: the clipboard is taken over before the pieces come.
            FHasText = false;
            TakeClipboard();
            FReceiving = true;
            FPieceDeadline = Clock::now() + kPieceWait;
            xcb_delete_property(FConnection, FWindow, FProperty); // asks for the first piece
            return;
        }
        FText.assign(head ? static_cast<const char*>(xcb_get_property_value(head.get())) : "",
                     head ? xcb_get_property_value_length(head.get()) : 0);
        xcb_delete_property(FConnection, FWindow, FProperty);
        Saved();
    }

    void Piece() {
        const auto piece = GetProperty(FConnection, FWindow, FProperty, true);
        const int length = piece ? xcb_get_property_value_length(piece.get()) : 0;
        if (length == 0) {
            Saved();
            return;
        }
        FText.append(static_cast<const char*>(xcb_get_property_value(piece.get())), length);
        FPieceDeadline = Clock::now() + kPieceWait;
    }

    void Saved() {
        FReceiving = FSaving = false;
        FHasText = true;
        if (!Owns(FClipboard))
            TakeClipboard();
        Say("saved " + std::to_string(FText.size()));
        Notify(FRequestor, FManager, FSaveTargets, FRequestorProperty, FRequestTime);
    }

    void Lost() {
        FReceiving = FSaving = false;
        FHasText = false;
        FText.clear();
        if (!Owns(FClipboard))
            TakeClipboard();
        FOffersText = true; // the target it meant to save, which it cannot give
        Say("lost");
        Notify(FRequestor, FManager, FSaveTargets, XCB_ATOM_NONE, FRequestTime);
    }

    void TakeClipboard() {
        FOffersText = FHasText;
        xcb_set_selection_owner(FConnection, FWindow, FClipboard, XCB_CURRENT_TIME);
        Say("claimed");
    }

    void Put(xcb_window_t w, xcb_atom_t property, xcb_atom_t type, uint8_t format, const void* data,
             std::size_t count) {
        xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, w, property, type, format,
                            static_cast<uint32_t>(count), data);
    }

    void Notify(xcb_window_t requestor, xcb_atom_t selection, xcb_atom_t target,
                xcb_atom_t property, xcb_timestamp_t time) {
        xcb_selection_notify_event_t n{};
        n.response_type = XCB_SELECTION_NOTIFY;
        n.time = time;
        n.requestor = requestor;
        n.selection = selection;
        n.target = target;
        n.property = property;
        xcb_send_event(FConnection, 0, requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<char*>(&n));
        xcb_flush(FConnection);
    }

    xcb_connection_t* FConnection;
    xcb_window_t FWindow;
    xcb_atom_t FClipboard, FManager, FTargets, FSaveTargets, FUtf8, FIncr, FProperty;
    std::size_t FMaxBytes;
    int FPauseMs = 0;
    std::string FText;
    bool FHasText = false, FOffersText = false;
    bool FSaving = false, FReceiving = false;
    xcb_window_t FRequestor = XCB_WINDOW_NONE;
    xcb_atom_t FRequestorProperty = XCB_ATOM_NONE;
    xcb_timestamp_t FRequestTime = XCB_CURRENT_TIME;
    Clock::time_point FPieceDeadline;
};

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc >= 2 ? argv[1] : "";
    const bool pause = mode == "pause" && argc == 3 && std::atoi(argv[2]) > 0;
    const bool claim = mode == "claim" && argc <= 3;
    if (!pause && !claim) {
        std::fprintf(stderr, "usage: clip-manager pause MILLISECONDS | claim [TEXT]\n");
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "clip-manager: cannot open the display\n");
        return 1;
    }
    const xcb_screen_t* screen = ScreenOf(c, screenNumber);
    Manager manager(c, screen->root);
    manager.BecomeManager();
    if (claim)
        manager.Claim(argc == 3, argc == 3 ? argv[2] : "");
    if (!manager.Owns(manager.ManagerAtom()) || (claim && !manager.Owns(manager.ClipboardAtom()))) {
        std::fprintf(stderr, "clip-manager: could not take the selections\n");
        return 1;
    }
    Say("ready");
    manager.Run(pause ? std::atoi(argv[2]) : 0);
    xcb_disconnect(c);
    return 0;
}
