// Starting with the session: an XDG autostart entry, $XDG_CONFIG_HOME/autostart/
// io.github.korvel.vadoduvo.desktop, which starts this program.
#pragma once

#include <string>

std::string AutostartEntryPath();
// The executable that runs now, which the entry starts.
std::string RunningProgram();
bool AutostartEnabled();
// Writes or removes the entry; false when that failed (the entry is then as it was).
bool SetAutostart(bool enabled, const std::string& program);
// The entry's text for a program at this path.
std::string AutostartEntry(const std::string& program);
