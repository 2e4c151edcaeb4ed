// The user's settings of the program: an INI file, $XDG_CONFIG_HOME/korvel/vadoduvo.conf, that
// users and scripts may write too. One that is missing, unreadable or malformed reads as empty.
#pragma once

#include <optional>
#include <string>

namespace platform::qt {

std::optional<std::string> ReadUserSetting(const std::string& group, const std::string& key);
// An empty value removes the key.
void WriteUserSetting(const std::string& group, const std::string& key, const std::string& value);

} // namespace platform::qt
