// A CLIPBOARD reader that stops in the middle of an incremental transfer, and a look at who owns
// a selection, for the desktop tests.
//
// Usage: clip-requestor stall-stay | stall-leave | owner SELECTION | destroy WINDOW
//   stall-*  asks for the clipboard's UTF8_STRING. When it comes incrementally, takes the first
//            piece, prints "stalled BYTES" and asks for no more: stall-stay keeps its window
//            until it is killed, stall-leave ends at once (the server then destroys its window).
//            Status 3 when the text came whole, 1 when there was none.
//   owner    prints the window that owns SELECTION, as 0x..., or 0x0 for none.
//   destroy  destroys another client's WINDOW (a number, 0x... for hex); status 1 when the
//            server refused.
// Status 1 without a display.
#include "platform/x11/Xcb.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

using namespace platform::xcb;

using Event = Reply<xcb_generic_event_t>;

Event WaitFor(xcb_connection_t* c, uint8_t type) {
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        Event event = Take(e);
        if ((e->response_type & 0x7F) == type)
            return event;
    }
    return Take<xcb_generic_event_t>(nullptr);
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc >= 2 ? argv[1] : "";
    if (!(argc == 2 && (mode == "stall-stay" || mode == "stall-leave")) &&
        !(argc == 3 && (mode == "owner" || mode == "destroy"))) {
        std::fprintf(stderr, "usage: clip-requestor stall-stay | stall-leave | owner SELECTION | "
                             "destroy WINDOW\n");
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c))
        return 1;
    if (mode == "owner") {
        xcb_get_selection_owner_reply_t* r = xcb_get_selection_owner_reply(
            c, xcb_get_selection_owner(c, Intern(c, argv[2])), nullptr);
        if (!r)
            return 1;
        std::printf("0x%x\n", r->owner);
        std::free(r);
        return 0;
    }
    if (mode == "destroy") {
        const auto id = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
        return Take(xcb_request_check(c, xcb_destroy_window_checked(c, id))) ? 1 : 0;
    }
    const xcb_screen_t* screen = ScreenOf(c, screenNumber);
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t property = Intern(c, "CLIP_REQUESTOR");
    xcb_convert_selection(c, window, Intern(c, "CLIPBOARD"), Intern(c, "UTF8_STRING"), property,
                          XCB_CURRENT_TIME);
    xcb_flush(c);

    Event notify = WaitFor(c, XCB_SELECTION_NOTIFY);
    if (!notify ||
        reinterpret_cast<xcb_selection_notify_event_t*>(notify.get())->property == XCB_ATOM_NONE)
        return 1;
    xcb_get_property_reply_t* head = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr);
    const bool incremental = head && head->type == Intern(c, "INCR");
    std::free(head);
    if (!incremental)
        return 3;

    // Deleting the announcement asks for the first piece.
    xcb_delete_property(c, window, property);
    xcb_flush(c);
    while (Event e = WaitFor(c, XCB_PROPERTY_NOTIFY)) {
        const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e.get());
        if (p->atom == property && p->state == XCB_PROPERTY_NEW_VALUE)
            break;
    }
    xcb_get_property_reply_t* piece = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 24),
        nullptr);
    std::printf("stalled %d\n", piece ? xcb_get_property_value_length(piece) : -1);
    std::fflush(stdout);
    std::free(piece);
    if (mode == "stall-stay")
        pause();
    xcb_disconnect(c);
    return 0;
}
