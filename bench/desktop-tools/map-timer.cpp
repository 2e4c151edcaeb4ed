// Starts a program and times it to its first mapped (viewable) top-level window of a title.
//
// Usage: map-timer [--painted] [--shown-again] TITLE PROGRAM [ARGS...]
// Prints "pid PID" once the program runs, then "mapped MILLISECONDS" when a window titled
// TITLE is viewable; status 1 when none is within 60 s. The program keeps running.
// --painted: then waits for the first drawing into that window (the X server's Damage
// extension) and prints "painted MILLISECONDS": the window on the screen with what it shows.
// --shown-again: the window may exist already, withdrawn, and may be one that no window manager
// frames (a popup): it counts once it is mapped after the start.
//
// Events, not polling: the root's CreateNotify names each new top-level window, and every
// MapNotify (the client's, then its frame's from the window manager) is a moment to look.
#include "platform/x11/Xcb.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>
#include <xcb/damage.h>
#include <xcb/xcb.h>

namespace {

using namespace platform::xcb;

std::string Property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property) {
    return PropertyBytes(GetProperty(c, w, property).get());
}

bool Viewable(xcb_connection_t* c, xcb_window_t w) {
    const auto r =
        Take(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
}

} // namespace

int main(int argc, char** argv) {
    bool painted = false;
    bool shownAgain = false;
    for (; argc > 1; --argc, ++argv) {
        if (std::string(argv[1]) == "--painted")
            painted = true;
        else if (std::string(argv[1]) == "--shown-again")
            shownAgain = true;
        else
            break;
    }
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: map-timer [--painted] [--shown-again] TITLE PROGRAM [ARGS...]\n");
        return 2;
    }
    const std::string title = argv[1];
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "map-timer: cannot open the display\n");
        return 2;
    }
    const xcb_screen_t* screen = ScreenOf(c, screenNumber);
    const xcb_window_t root = screen->root;
    const xcb_atom_t netName = Intern(c, "_NET_WM_NAME");
    const xcb_query_extension_reply_t* damage =
        painted ? xcb_get_extension_data(c, &xcb_damage_id) : nullptr;
    if (painted && (!damage || !damage->present)) {
        std::fprintf(stderr, "map-timer: the X server has no Damage extension\n");
        return 2;
    }
    if (painted)
        std::free(xcb_damage_query_version_reply(
            c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
            nullptr));
    const std::uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    std::free(xcb_request_check(
        c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &rootMask)));

    std::vector<xcb_window_t> candidates;
    const auto watch = [&](xcb_window_t w) {
        candidates.push_back(w);
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &mask);
        if (painted)
            xcb_damage_create(c, xcb_generate_id(c), w, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    };
    if (shownAgain) {
        const auto tree = Take(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
        const xcb_window_t* children = tree ? xcb_query_tree_children(tree.get()) : nullptr;
        for (int i = 0; tree && i < xcb_query_tree_children_length(tree.get()); ++i)
            if (!Viewable(c, children[i]))
                watch(children[i]);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // all set
    }

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        close(xcb_get_file_descriptor(c));
        execvp(argv[2], argv + 2);
        std::perror("map-timer: exec");
        _exit(127);
    }
    std::printf("pid %d\n", static_cast<int>(pid));
    std::fflush(stdout);

    using Clock = std::chrono::steady_clock;
    auto since = [&](Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(t - start).count();
    };
    auto found = [&] {
        for (const xcb_window_t w : candidates) {
            if (!Viewable(c, w))
                continue;
            if (Property(c, w, netName) == title || Property(c, w, XCB_ATOM_WM_NAME) == title)
                return w;
        }
        return xcb_window_t{XCB_NONE};
    };
    // The first drawing into each candidate, which may come in with its MapNotify.
    std::map<xcb_window_t, Clock::time_point> drawn;
    xcb_window_t shown = XCB_NONE;
    const auto deadline = start + std::chrono::seconds(60);
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    // An event that came in with a reply of found() waits in the client library's queue, where
    // poll() does not see it: it is taken before the next wait.
    xcb_generic_event_t* queued = nullptr;
    for (;;) {
        bool look = false;
        while (xcb_generic_event_t* e = queued ? queued : xcb_poll_for_event(c)) {
            queued = nullptr;
            const auto event = Take(e);
            const auto type = e->response_type & 0x7F;
            if (type == XCB_CREATE_NOTIFY) {
                const auto* create = reinterpret_cast<xcb_create_notify_event_t*>(e);
                if (create->parent != root || (create->override_redirect && !shownAgain))
                    continue;
                watch(create->window);
                look = true; // it may have been mapped before the mask took effect
            } else if (type == XCB_MAP_NOTIFY) {
                look = true;
            } else if (painted && type == damage->first_event + XCB_DAMAGE_NOTIFY) {
                const auto* notify = reinterpret_cast<xcb_damage_notify_event_t*>(e);
                drawn.try_emplace(notify->drawable, Clock::now());
            }
        }
        if (shown == XCB_NONE && look && (shown = found()) != XCB_NONE) {
            std::printf("mapped %.1f\n", since(Clock::now()));
            std::fflush(stdout);
            if (!painted)
                return 0;
        }
        if (shown != XCB_NONE) {
            if (const auto it = drawn.find(shown); it != drawn.end()) {
                std::printf("painted %.1f\n", since(it->second));
                return 0;
            }
        }
        if (xcb_connection_has_error(c))
            return 2;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            std::fprintf(stderr, "map-timer: no window titled '%s'%s\n", title.c_str(),
                         shown != XCB_NONE ? " drawn into" : "");
            return 1;
        }
        xcb_flush(c);
        if ((queued = xcb_poll_for_queued_event(c)))
            continue;
        poll(&fd, 1, static_cast<int>(left.count()) + 1);
    }
}
