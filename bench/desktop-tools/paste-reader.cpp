// Reads the CLIPBOARD selection as UTF8_STRING to its standard output, incremental transfers
// included, and does nothing else on the way: each piece is written out as it comes.
// `xclip -o` spends most of a large read in its own work (Xlib's copy of each piece, a buffer
// that grows by copying); timed beside it, this reader shows how long the owner and the X
// server take.
//
// Usage: paste-reader >FILE
// Status 0 once the whole text is written; 1 when the owner gives no text; 2 when the display
// or the output fails. It waits as long as the owner does: the caller keeps a watchdog.
#include "platform/x11/Xcb.h"

#include <cstdio>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

using namespace platform::xcb;

// Takes the property off the window (the deletion asks an incremental owner for the next
// piece) and writes its bytes out, unless it announces an incremental transfer: then
// incremental is set and nothing is written. The number of bytes written, or -1 on a failure.
long TakePiece(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t incr,
               std::FILE* out, bool& incremental) {
    const auto r = GetProperty(c, window, property, true);
    if (!r)
        return -1;
    if (r->type == incr) {
        incremental = true;
        return 0;
    }
    const auto n = static_cast<std::size_t>(xcb_get_property_value_length(r.get()));
    if (n > 0 && std::fwrite(xcb_get_property_value(r.get()), 1, n, out) != n)
        return -1;
    return static_cast<long>(n);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 1) {
        std::fprintf(stderr, "usage: %s >FILE\n", argv[0]);
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "paste-reader: cannot open the display\n");
        return 2;
    }
    std::FILE* out = stdout;
    // It takes property changes from the start: an incremental owner's first piece may follow
    // its answer at once.
    const xcb_window_t window = PropertyWindow(c, screenNumber);
    if (window == XCB_WINDOW_NONE) {
        std::fprintf(stderr, "paste-reader: the display has no such screen\n");
        return 2;
    }
    xcb_atom_t clipboard = XCB_ATOM_NONE, utf8 = XCB_ATOM_NONE, incr = XCB_ATOM_NONE,
               property = XCB_ATOM_NONE;
    InternAll(c, {{"CLIPBOARD", &clipboard},
                  {"UTF8_STRING", &utf8},
                  {"INCR", &incr},
                  {"PASTE_READER", &property}});
    xcb_convert_selection(c, window, clipboard, utf8, property, XCB_CURRENT_TIME);
    xcb_flush(c);

    bool incremental = false;
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        const auto event = Take(e);
        const auto type = e->response_type & 0x7F;
        long n = 0;
        if (type == XCB_SELECTION_NOTIFY) {
            const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(e);
            if (notify->property == XCB_NONE) {
                std::fprintf(stderr, "paste-reader: the owner gave no text\n");
                return 1;
            }
            n = TakePiece(c, window, property, incr, out, incremental);
            if (n >= 0 && !incremental)
                break;
        } else if (type == XCB_PROPERTY_NOTIFY && incremental) {
            const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(e);
            if (notify->atom != property || notify->state != XCB_PROPERTY_NEW_VALUE)
                continue;
            n = TakePiece(c, window, property, incr, out, incremental);
            if (n == 0)
                break; // the empty piece: the text is complete
        }
        if (n < 0) {
            std::fprintf(stderr, "paste-reader: the read or the output failed\n");
            return 2;
        }
    }
    if (xcb_connection_has_error(c) || std::fclose(out) != 0) {
        std::fprintf(stderr, "paste-reader: the read or the output failed\n");
        return 2;
    }
    xcb_disconnect(c);
    return 0;
}
