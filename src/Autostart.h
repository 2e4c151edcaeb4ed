// Starting with the session: an XDG autostart entry, $XDG_CONFIG_HOME/autostart/
// io.github.korvel.vadoduvo.desktop, which starts this program.
#pragma once

#include <optional>
#include <string>

std::string AutostartEntryPath();
// The command that starts this program, which the entry runs: the launcher that started it
// (SetLauncher), else the running executable.
std::string RunningProgram();
void SetLauncher(std::string path);
bool AutostartEnabled();
// Writes or removes the entry. When that fails the entry is as it was, and what failed is thrown
// as a std::runtime_error whose text the user can read.
void SetAutostart(bool enabled, const std::string& program);
// The entry's text for a program at this path; nullopt for a path that an entry cannot name (one
// with a control character other than a tab or a line break).
std::optional<std::string> AutostartEntry(const std::string& program);
