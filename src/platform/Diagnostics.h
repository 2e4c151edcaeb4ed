// Diagnostics of the parts that run without Qt (the clipboard's own connections, the keeper
// process): lines on standard error that start with the subsystem, as the toolkit's logging
// categories write theirs ("vadoduvo.clipboard: ..."). Debug lines are off unless
// VADODUVO_DEBUG asks for them (the desktop tests do, so that a failing test shows why);
// warnings say what the user loses and are always on.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

inline bool DebugRequested() {
    static const bool requested = [] {
        const char* value = std::getenv("VADODUVO_DEBUG");
        return value && *value && std::strcmp(value, "0") != 0;
    }();
    return requested;
}

inline void WriteDiagnostic(const char* subsystem, const char* format, std::va_list args) {
    std::fprintf(stderr, "%s: ", subsystem);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
}

__attribute__((format(printf, 2, 3))) inline void Debug(const char* subsystem, const char* format,
                                                        ...) {
    if (!DebugRequested())
        return;
    std::va_list args;
    va_start(args, format);
    WriteDiagnostic(subsystem, format, args);
    va_end(args);
}

__attribute__((format(printf, 2, 3))) inline void Warn(const char* subsystem, const char* format,
                                                       ...) {
    std::va_list args;
    va_start(args, format);
    WriteDiagnostic(subsystem, format, args);
    va_end(args);
}

} // namespace platform
