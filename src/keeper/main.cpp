// vadoduvo-keeper: serves the program's last clipboard text after the program has ended (see
// Keep.h). No terminal, shell, test harness or pipe reader may wait for it, nor may a hang-up of
// the session end it.
#include "keeper/Keep.h"
#include "platform/Diagnostics.h"
#include "platform/StandardStreams.h"
#include "platform/clipboard/ClipboardKeeper.h"
#include "platform/clipboard/wayland/DataControl.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <new>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

using platform::Debug;

constexpr const char* kSubsystem = "vadoduvo.keeper";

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

void Detach() {
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        if (!platform::DebugRequested())
            dup2(null, STDERR_FILENO);
        if (null > STDERR_FILENO)
            close(null);
    }
}

void Answer(char answer) {
    if (write(STDOUT_FILENO, &answer, 1) != 1) {
        // the starter is gone; the text is still worth keeping
    }
    Detach();
}

int Keep() {
    std::signal(SIGHUP, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    setsid(); // fails harmlessly when the starter made us a session leader already
    if (chdir("/") != 0) {
        // nothing depends on the working directory; it only must not pin a mount
    }
    close_range(STDERR_FILENO + 1, ~0U, 0);

    std::string text;
    if (!ReadAll(STDIN_FILENO, text)) {
        Debug(kSubsystem, "the text could not be read: %s", std::strerror(errno));
        return 1;
    }
    const std::size_t lineEnd = text.find('\n');
    if (lineEnd == std::string::npos || lineEnd + 1 == text.size()) {
        Debug(kSubsystem, "no text was handed over");
        return 0;
    }
    std::optional<platform::clipboard::ReadClaim> read =
        platform::clipboard::ReadClaimAndForms(text);
    if (!read) {
        Debug(kSubsystem, "the forms handed over are garbled");
        return 1;
    }
    if (auto control = platform::wayland::DataControl::Connect())
        return keeper::KeepOnWayland(*control, read->claim, std::move(text), Answer,
                                     std::move(read->forms));
    return keeper::KeepOnX11(read->claim, std::move(text), Answer, std::move(read->forms));
}

} // namespace

int main(int argc, char** argv) {
    // Its X connection must not land on a standard stream that it puts /dev/null on later.
    if (!platform::OpenStandardStreams())
        return 1;
    // Started by a program of another build, it would speak another language on its input.
    if (argc != 2 || std::string_view(argv[1]) != platform::clipboard::KeeperBuild) {
        std::fprintf(stderr,
                     "vadoduvo-keeper: serves the clipboard for vadoduvo %s, which starts it\n",
                     platform::clipboard::KeeperBuild);
        return 2;
    }
    // No memory for the text (or for serving it) ends the keeper with a word and a status that
    // its starter can tell from success, not with an abort.
    try {
        return Keep();
    } catch (const std::bad_alloc&) {
        Debug(kSubsystem, "out of memory");
    } catch (const std::exception& e) {
        Debug(kSubsystem, "%s", e.what());
    }
    return 1;
}
