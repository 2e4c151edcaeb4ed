// CLIPBOARD owners that misbehave on purpose, and a watcher, for the desktop tests and benches.
//
// Usage: clip-owner silent | targets-only | endless | trickle | watch [MILLISECONDS]
//   silent        takes the selection and never answers a request, not even TARGETS
//   targets-only  lists UTF8_STRING, STRING and TEXT under TARGETS, but never sends the text
//   endless       lists them, and sends a text incrementally that never ends, a piece of 64 kB
//                 as soon as the reader has taken the last one
//   trickle       the same, one byte every 4 s
//   watch         waits until a window takes the selection (its owner going away does not
//                 count), prints "changed NANOSECONDS" (CLOCK_REALTIME) and ends; status 1
//                 when MILLISECONDS (default 60000) pass first
// CLIP_OWNER_SELECTION names another selection to own (PRIMARY) in place of CLIPBOARD.
// Each prints "ready" once it owns the selection or listens. The owners print "answered
// TARGET" or "unanswered TARGET" for each request, and end when another program takes the
// selection over.
//
// The watcher asks for no text: a text request to a busy owner (xclip serving a large text to
// someone else) may never be answered, and xclip -o would wait for ever.
#include "platform/x11/Xcb.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace {

using namespace platform::xcb;

// XFixes reports every change of owner, also when a new owner's window has the id of one that
// has just gone (the server hands a closed client's ids to the next one).
int Watch(xcb_connection_t* c, xcb_window_t root, xcb_atom_t clipboard, long milliseconds) {
    using namespace std::chrono;
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present) {
        std::fprintf(stderr, "clip-owner: no XFixes\n");
        return 2;
    }
    std::free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
    xcb_xfixes_select_selection_input(c, root, clipboard,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // selected now
    std::printf("ready\n");
    std::fflush(stdout);

    const auto deadline = steady_clock::now() + std::chrono::milliseconds(milliseconds);
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            const auto event = Take(e);
            const auto* notify = reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(e);
            if (e->response_type == xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY &&
                notify->owner != XCB_WINDOW_NONE) {
                const auto now = duration_cast<nanoseconds>(system_clock::now().time_since_epoch());
                std::printf("changed %lld\n", static_cast<long long>(now.count()));
                return 0;
            }
        }
        if (xcb_connection_has_error(c))
            return 2;
        const auto left = duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now());
        if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count()) + 1) < 0)
            return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc >= 2 ? argv[1] : "";
    if (mode != "silent" && mode != "targets-only" && mode != "endless" && mode != "trickle" &&
        mode != "watch") {
        std::fprintf(
            stderr, "usage: clip-owner silent|targets-only|endless|trickle|watch [MILLISECONDS]\n");
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "clip-owner: cannot open the display\n");
        return 1;
    }
    const xcb_screen_t* screen = ScreenOf(c, screenNumber);
    const char* selection = std::getenv("CLIP_OWNER_SELECTION");
    const xcb_atom_t clipboard = Intern(c, selection && *selection ? selection : "CLIPBOARD");
    if (mode == "watch")
        return Watch(c, screen->root, clipboard, argc >= 3 ? std::atol(argv[2]) : 60000);

    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);

    const xcb_atom_t targets = Intern(c, "TARGETS");
    const xcb_atom_t offered[] = {targets, Intern(c, "UTF8_STRING"), XCB_ATOM_STRING,
                                  Intern(c, "TEXT")};

    xcb_set_selection_owner(c, window, clipboard, ServerTime(c, window));
    if (SelectionOwner(c, clipboard) != window) {
        std::fprintf(stderr, "clip-owner: could not take the clipboard\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    const bool streams = mode == "endless" || mode == "trickle";
    const xcb_atom_t incr = Intern(c, "INCR");
    const std::string piece(mode == "endless" ? 65536 : 1, 'a');
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        const auto event = Take(e);
        const auto type = e->response_type & 0x7F;
        if (type == XCB_SELECTION_CLEAR)
            return 0;
        // A streaming owner: each deletion of the property by the reader asks for a piece.
        if (type == XCB_PROPERTY_NOTIFY && streams) {
            const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
            if (p->window == window || p->state != XCB_PROPERTY_DELETE)
                continue;
            if (mode == "trickle")
                sleep(4);
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, p->window, p->atom, offered[1], 8,
                                static_cast<uint32_t>(piece.size()), piece.data());
            xcb_flush(c);
            continue;
        }
        if (type != XCB_SELECTION_REQUEST)
            continue;
        const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(e);
        if (streams && request->target == offered[1]) {
            std::printf("streaming %s\n", AtomName(c, request->target).c_str());
            std::fflush(stdout);
            const std::uint32_t watch = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(c, request->requestor, XCB_CW_EVENT_MASK, &watch);
            const std::uint32_t lowerBound = 1 << 20;
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, request->property,
                                incr, 32, 1, &lowerBound);
            xcb_selection_notify_event_t notify{};
            notify.response_type = XCB_SELECTION_NOTIFY;
            notify.time = request->time;
            notify.requestor = request->requestor;
            notify.selection = request->selection;
            notify.target = request->target;
            notify.property = request->property;
            xcb_send_event(c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&notify));
            xcb_flush(c);
            continue;
        }
        const bool answer = mode != "silent" && request->target == targets;
        std::printf("%s %s\n", answer ? "answered" : "unanswered",
                    AtomName(c, request->target).c_str());
        std::fflush(stdout);
        if (!answer)
            continue;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, request->property,
                            XCB_ATOM_ATOM, 32, std::size(offered), offered);
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request->time;
        notify.requestor = request->requestor;
        notify.selection = request->selection;
        notify.target = request->target;
        notify.property = request->property;
        xcb_send_event(c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
        xcb_flush(c);
    }
    return 0;
}
