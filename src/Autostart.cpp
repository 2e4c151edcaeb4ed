#include "Autostart.h"

#include "platform/ExecutablePath.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>

namespace {

// The argument as the desktop entry's Exec key takes it: quoted, with the characters that
// quoting leaves special escaped; then, for the key's string, each backslash doubled once more
// and tabs and line breaks written as escapes (a line break would end the key). A path with
// another control character has no such form.
std::optional<std::string> ExecArgument(const std::string& path) {
    std::string quoted = "\"";
    for (const char c : path) {
        switch (c) {
        case '\\':
            quoted += "\\\\\\\\";
            continue;
        case '\n':
            quoted += "\\n";
            continue;
        case '\r':
            quoted += "\\r";
            continue;
        case '\t':
            quoted += "\\t";
            continue;
        case '"':
        case '`':
        case '$':
            quoted += "\\\\";
            break;
        case '%':
            quoted += '%';
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                return std::nullopt;
            break;
        }
        quoted += c;
    }
    return quoted + '"';
}

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& why) {
    throw std::runtime_error("Oturumla başlatma kaydı yazılamadı: " + path.string() + ": " + why);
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

namespace {
std::string launcherPath;
}

void SetLauncher(std::string path) {
    launcherPath = std::move(path);
}

std::string RunningProgram() {
    if (!launcherPath.empty())
        return launcherPath;
    const std::string self = platform::ExecutablePath();
    return self.empty() ? std::string("vadoduvo") : self;
}

bool AutostartEnabled() {
    // Asked at every start: stat() itself rather than the file-system library, whose code
    // would be paged in for this one question.
    const std::string path = AutostartEntryPath();
    struct stat entry {};
    return !path.empty() && stat(path.c_str(), &entry) == 0 && S_ISREG(entry.st_mode);
}

std::optional<std::string> AutostartEntry(const std::string& program) {
    const std::optional<std::string> exec = ExecArgument(program);
    if (!exec)
        return std::nullopt;
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Korvel Vado Duvo\n"
           "Comment=Rewrite the clipboard's text into look-alike letters, digits, upper or lower "
           "case\n"
           "Exec=" +
           *exec +
           "\n"
           "Icon=vadoduvo\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

void SetAutostart(bool enabled, const std::string& program) {
    const std::filesystem::path path = AutostartEntryPath();
    if (path.empty())
        throw std::runtime_error("Oturumla başlatma kaydı yazılamadı: HOME ve XDG_CONFIG_HOME yok");
    std::error_code error;
    if (!enabled) {
        std::filesystem::remove(path, error);
        if (error)
            Fail(path, error.message());
        return;
    }
    const std::optional<std::string> entry = AutostartEntry(program);
    if (!entry)
        Fail(path, "the program's path holds a control character");
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        Fail(path.parent_path(), error.message());
    // Written beside and renamed over, so that a session never starts from half an entry.
    const std::filesystem::path written = path.string() + ".new";
    {
        std::ofstream out(written, std::ios::trunc);
        out << *entry;
        out.close();
        if (!out) {
            const int why = errno;
            std::filesystem::remove(written, error);
            Fail(written, std::generic_category().message(why));
        }
    }
    std::filesystem::rename(written, path, error);
    if (error) {
        const std::string why = error.message();
        std::filesystem::remove(written, error);
        Fail(path, why);
    }
}
