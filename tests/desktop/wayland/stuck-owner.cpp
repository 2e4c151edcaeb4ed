// A Wayland clipboard owner that never answers, for the desktop tests on a Wayland compositor.
//
// Usage: stuck-owner [endless | trickle]
// Takes the seat's selection through the data-control protocol, offering text; prints "ready"
// once the compositor has made it the selection. Each request for the text prints "asked TYPE",
// and its pipe is held open but never written to, so that the reader waits until it gives up.
// endless writes to it without end, as fast as the reader takes it; trickle a byte every 4 s.
// Prints "taken" and ends when another client takes the selection, and ends when the
// compositor goes.
#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>
#include <wayland-client.h>

namespace {

struct Owner {
    wl_seat* seat = nullptr;
    zwlr_data_control_manager_v1* manager = nullptr;
    std::vector<int> held; // the readers' pipes, open until the end
    bool taken = false;
};

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* owner = static_cast<Owner*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !owner->seat) {
        owner->seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0) {
        owner->manager = static_cast<zwlr_data_control_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
    }
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener RegistryListener{Global, GlobalRemove};

void Send(void* data, zwlr_data_control_source_v1*, const char* mimeType, int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    static_cast<Owner*>(data)->held.push_back(fd);
    std::printf("asked %s\n", mimeType);
    std::fflush(stdout);
}
void Cancelled(void* data, zwlr_data_control_source_v1*) {
    static_cast<Owner*>(data)->taken = true;
}
const zwlr_data_control_source_v1_listener SourceListener{Send, Cancelled};

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (argc > 2 || (argc == 2 && mode != "endless" && mode != "trickle")) {
        std::fprintf(stderr, "usage: stuck-owner [endless | trickle]\n");
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "stuck-owner: no Wayland compositor\n");
        return 2;
    }
    Owner owner;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &RegistryListener, &owner);
    wl_display_roundtrip(display);
    if (!owner.seat || !owner.manager) {
        std::fprintf(stderr, "stuck-owner: the compositor offers no seat or no data-control\n");
        return 2;
    }

    zwlr_data_control_device_v1* device =
        zwlr_data_control_manager_v1_get_data_device(owner.manager, owner.seat);
    zwlr_data_control_source_v1* source =
        zwlr_data_control_manager_v1_create_data_source(owner.manager);
    zwlr_data_control_source_v1_add_listener(source, &SourceListener, &owner);
    for (const char* type :
         {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "TEXT", "STRING"}) {
        zwlr_data_control_source_v1_offer(source, type);
    }
    zwlr_data_control_device_v1_set_selection(device, source);
    if (wl_display_roundtrip(display) < 0) {
        std::fprintf(stderr, "stuck-owner: the compositor went away\n");
        return 2;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    const std::string piece(mode == "endless" ? 65536 : 1, 'a');
    const int pause = mode == "endless" ? -1 : mode == "trickle" ? 4000 : -1;
    while (!owner.taken) {
        wl_display_flush(display);
        std::vector<pollfd> fds{{wl_display_get_fd(display), POLLIN, 0}};
        if (!mode.empty())
            for (int fd : owner.held)
                fds.push_back({fd, static_cast<short>(mode == "endless" ? POLLOUT : 0), 0});
        const int polled = poll(fds.data(), fds.size(), pause);
        if (polled < 0 && errno != EINTR)
            break;
        for (std::size_t i = 1; i < fds.size(); ++i) {
            // A reader that went away is simply no longer written to.
            if ((mode == "trickle" && polled == 0) || (fds[i].revents & POLLOUT)) {
                if (write(fds[i].fd, piece.data(), piece.size()) < 0 && errno == EPIPE) {
                    std::erase(owner.held, fds[i].fd);
                    close(fds[i].fd);
                }
            }
        }
        if ((fds[0].revents & POLLIN) && wl_display_dispatch(display) == -1)
            break;
    }
    if (owner.taken) {
        std::printf("taken\n");
    }
    wl_display_disconnect(display);
    return 0;
}
