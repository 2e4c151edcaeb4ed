/*
 * Keeps icon data by name in one map; registering a name again replaces its data.
 */
#include "platform/Resources.h"

#include <map>

namespace platform {

namespace {
std::map<std::string, IconData>& Table() {
    // Built on first use, so static initialisers elsewhere can already register.
    static std::map<std::string, IconData> table;
    return table;
}
} // namespace

void RegisterResource(const std::string& name, IconData data) {
    Table()[name] = std::move(data);
}

const IconData* FindResource(const std::string& name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : &it->second;
}

} // namespace platform
