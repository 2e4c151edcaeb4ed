// The user's settings of the program: an INI file, $XDG_CONFIG_HOME/korvel/vadoduvo.conf, that
// users and scripts may write too. One that is missing, unreadable, malformed or no regular file
// (a FIFO, which would block the reader) reads as empty; one that is no regular file is never
// written either.
#pragma once

#include <optional>
#include <string>

namespace platform::qt {

std::optional<std::string> ReadUserSetting(const std::string& group, const std::string& key);
// An empty value removes the key. False when the file could not be written.
bool WriteUserSetting(const std::string& group, const std::string& key, const std::string& value);

} // namespace platform::qt
