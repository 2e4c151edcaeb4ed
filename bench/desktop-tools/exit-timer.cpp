// Starts a program and times it from the spawn to its exit.
//
// Usage: exit-timer PROGRAM [ARGS...]
// Prints "status STATUS ns NANOSECONDS" and exits with 0, or with 2 when the program could
// not be started. STATUS is the exit status, or 128 + the signal that ended it.
//
// The measuring happens here rather than in the shell so that neither the shell's fork nor
// its bookkeeping lands in the time: a few hundred microseconds would flatten a ratio of two
// programs that run for a few milliseconds.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

long long NowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: exit-timer PROGRAM [ARGS...]\n");
        return 2;
    }
    pid_t pid = 0;
    const long long start = NowNs();
    const int error = posix_spawnp(&pid, argv[1], nullptr, nullptr, argv + 1, environ);
    if (error != 0) {
        std::fprintf(stderr, "exit-timer: cannot start %s: %s\n", argv[1], std::strerror(error));
        return 2;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            std::perror("exit-timer: waitpid");
            return 2;
        }
    }
    const long long elapsed = NowNs() - start;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("status %d ns %lld\n", code, elapsed);
    return 0;
}
