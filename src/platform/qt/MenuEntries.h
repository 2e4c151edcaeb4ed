// The layer's menu entries as a QMenu: for a menu that the program draws itself, and for one
// that a desktop shows at a notification-area icon from what Qt exports of the QMenu.
#pragma once

#include "platform/Backend.h"

#include <QMenu>
#include <map>
#include <vector>

namespace platform::qt {

enum class MenuShownBy {
    Program, // a leading separator is drawn as a line of its own, which QMenu would leave out
    Desktop, // every separator a plain one, which the desktop draws as it draws its own
};

// Adds the entries to the menu; ids maps each action that can be chosen to its entry's id.
void BuildMenu(QMenu& menu, const std::vector<MenuEntry>& entries, std::map<QAction*, int>& ids,
               MenuShownBy shownBy);

// Brings a menu made by BuildMenu to the entries: in place when only captions, ids, greying or
// check marks differ, so that a desktop showing the menu keeps its items; else made anew.
void UpdateMenu(QMenu& menu, const std::vector<MenuEntry>& entries, std::map<QAction*, int>& ids,
                MenuShownBy shownBy);

} // namespace platform::qt
