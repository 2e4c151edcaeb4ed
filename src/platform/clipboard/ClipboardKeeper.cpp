// The keeper's start and the hand-over to it. Plain POSIX: the keeper itself is a program of its
// own (src/keeper).
#include "platform/clipboard/ClipboardKeeper.h"

#include "platform/x11/X11TextOwner.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform::clipboard {
namespace {

using Clock = std::chrono::steady_clock;

std::string keeperProgram;

} // namespace

void ClipboardKeeper::SetProgram(std::string path) {
    keeperProgram = std::move(path);
}

ClipboardKeeper::ClipboardKeeper() {
    if (keeperProgram.empty()) {
        FError = "no keeper program is known to this program";
        return;
    }
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        FError = std::string("no socket for it: ") + std::strerror(errno);
        return;
    }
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

    std::string name(KeeperName), build(KeeperBuild);
    char* argv[] = {name.data(), build.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, keeperProgram.c_str(), &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(theirs);
    if (spawned != 0) {
        close(ours);
        FError = keeperProgram + ": " + std::strerror(spawned);
        return;
    }
    FPid = pid;
    FSocket = ours;
}

ClipboardKeeper::~ClipboardKeeper() {
    if (FSocket >= 0)
        close(FSocket);
    if (FPid <= 0)
        return;
    // It ends as soon as it reads the end of its input; a command that ends meanwhile leaves
    // no process behind. One that does not end soon (stopped, say) is not waited for.
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    while (waitpid(FPid, nullptr, WNOHANG) == 0 && Clock::now() < deadline) {
        pollfd none{-1, 0, 0};
        poll(&none, 0, 5);
    }
}

Kept ClipboardKeeper::Hand(std::string_view utf8, std::string_view claim, int timeoutMs,
                           const std::vector<KeptForm>& forms) {
    if (FSocket < 0)
        return Kept::Failed;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const std::string head = WrittenClaim(std::string(claim), forms);
    char answer = 0;
    std::size_t sent = 0;
    const std::size_t total = head.size() + utf8.size();
    // A signal (a second Ctrl+C while the program ends) interrupts a wait but ends nothing.
    while (sent < total) {
        pollfd p{FSocket, POLLOUT, 0};
        const int polled = poll(&p, 1, x11::MillisecondsUntil(deadline));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            break;
        const std::string_view rest = sent < head.size() ? std::string_view(head).substr(sent)
                                                         : utf8.substr(sent - head.size());
        const ssize_t n = send(FSocket, rest.data(), rest.size(), MSG_NOSIGNAL);
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            break;
        if (n > 0)
            sent += static_cast<std::size_t>(n);
    }
    if (sent == total) {
        shutdown(FSocket, SHUT_WR);
        for (;;) {
            pollfd p{FSocket, POLLIN, 0};
            const int polled = poll(&p, 1, x11::MillisecondsUntil(deadline));
            if (polled < 0 && errno == EINTR)
                continue;
            if (polled <= 0)
                break;
            const ssize_t n = read(FSocket, &answer, 1);
            if (n < 0 && errno == EINTR)
                continue;
            if (n != 1)
                answer = 0;
            break;
        }
    }
    close(FSocket);
    FSocket = -1;
    if (sent < total) {
        // It must not serve a cut text; it takes nothing before it has read the whole.
        kill(FPid, SIGKILL);
        waitpid(FPid, nullptr, 0);
    } else if (answer != '1') {
        // One that failed or gave up is reaped here; one that is late may still take the
        // clipboard over.
        waitpid(FPid, nullptr, WNOHANG);
    }
    FPid = -1;
    return answer == '1' ? Kept::Yes : answer == '0' ? Kept::Superseded : Kept::Failed;
}

} // namespace platform::clipboard
