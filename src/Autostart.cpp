#include "Autostart.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <system_error>

namespace {

// The argument as the desktop entry's Exec key takes it: quoted, with the characters that
// quoting leaves special escaped, and each backslash doubled once more for the key's string.
std::string ExecArgument(const std::string& path) {
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '\\') {
            quoted += "\\\\\\\\";
            continue;
        }
        if (c == '"' || c == '`' || c == '$')
            quoted += "\\\\";
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    return quoted + '"';
}

} // namespace

std::string AutostartEntryPath() {
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        config = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        config = std::string(home) + "/.config";
    else
        return {};
    return config + "/autostart/io.github.korvel.vadoduvo.desktop";
}

std::string RunningProgram() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("vadoduvo") : self.string();
}

bool AutostartEnabled() {
    // Asked at every start: stat() itself rather than the file-system library, whose code
    // would be paged in for this one question.
    const std::string path = AutostartEntryPath();
    struct stat entry {};
    return !path.empty() && stat(path.c_str(), &entry) == 0 && S_ISREG(entry.st_mode);
}

std::string AutostartEntry(const std::string& program) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Korvel Vado Duvo\n"
           "Comment=Rewrite the clipboard's text into look-alike letters, digits, upper or lower "
           "case\n"
           "Exec=" +
           ExecArgument(program) +
           "\n"
           "Icon=vadoduvo\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool SetAutostart(bool enabled, const std::string& program) {
    const std::filesystem::path path = AutostartEntryPath();
    if (path.empty())
        return false;
    std::error_code error;
    if (!enabled) {
        std::filesystem::remove(path, error);
        return !error;
    }
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        return false;
    // Written beside and renamed over, so that a session never starts from half an entry.
    const std::filesystem::path written = path.string() + ".new";
    {
        std::ofstream out(written, std::ios::trunc);
        out << AutostartEntry(program);
        out.close();
        if (!out) {
            std::filesystem::remove(written, error);
            return false;
        }
    }
    std::filesystem::rename(written, path, error);
    return !error;
}
