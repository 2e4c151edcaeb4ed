// The layer's menu entries as a QMenu, as a desktop that shows the menu itself reads it.
#include "platform/qt/MenuEntries.h"

#include "TestApplication.h"

#include <QApplication>
#include <QWidgetAction>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::MenuEntry;
using platform::qt::BuildMenu;
using platform::qt::MenuShownBy;
using platform::qt::UpdateMenu;

// QMenu is a widget and needs the application object first, so each test calls this before it
// makes a menu.
QApplication& App() {
    return TestApplication();
}

MenuEntry Item(int id, std::string caption, bool enabled = true, bool checked = false) {
    MenuEntry e;
    e.id = id;
    e.caption = std::move(caption);
    e.enabled = enabled;
    e.checked = checked;
    return e;
}
MenuEntry Line() {
    MenuEntry e;
    e.caption = "-";
    e.separator = true;
    return e;
}
// The id stays at its default, and the expected lines show no "=id" for a submenu: its action is
// not entered in the id map.
MenuEntry Sub(std::string caption, std::vector<MenuEntry> children) {
    MenuEntry e;
    e.caption = std::move(caption);
    e.children = std::move(children);
    return e;
}

// "caption [off] [x] =id" per action, a separator as "-", submenu actions indented.
void Describe(const QMenu& menu, const std::map<QAction*, int>& ids, const std::string& indent,
              std::vector<std::string>& out) {
    for (QAction* a : menu.actions()) {
        // Tested before the rest, so that a separator the program draws itself is told apart from
        // a plain "-"; its state and id are left out.
        if (qobject_cast<QWidgetAction*>(a)) {
            out.push_back(indent + "(drawn line)");
            continue;
        }
        std::string line = indent + (a->isSeparator() ? "-" : a->text().toStdString());
        if (!a->isEnabled())
            line += " [off]";
        if (a->isCheckable() && a->isChecked())
            line += " [x]";
        // A missing id is normal here, as for separators and submenus, and find leaves the map as
        // it is.
        if (auto it = ids.find(a); it != ids.end())
            line += " =" + std::to_string(it->second);
        out.push_back(line);
        // The submenu's own line comes first, then its children two spaces deeper in the same
        // list.
        if (a->menu())
            Describe(*a->menu(), ids, indent + "  ", out);
    }
}
std::vector<std::string> Describe(const QMenu& menu, const std::map<QAction*, int>& ids) {
    std::vector<std::string> out;
    Describe(menu, ids, "", out);
    return out;
}

// The flags alter state alone, not the number, order or captions of entries. Entries(true, true)
// enables Sakla, disables Göster and checks the item in the submenu.
std::vector<MenuEntry> Entries(bool shown, bool onTop) {
    return {Line(), Item(1, "Sakla", shown), Item(2, "Göster", !shown), Line(),
            Sub("&Ayarlar", {Item(3, "D&aima Üstte", true, onTop)})};
}

TEST(MenuEntries, ADesktopsMenuHasPlainSeparatorsAndTheEntriesAsTheyAre) {
    App();
    QMenu menu;
    std::map<QAction*, int> ids;
    BuildMenu(menu, Entries(true, true), ids, MenuShownBy::Desktop);
    EXPECT_EQ(Describe(menu, ids),
              (std::vector<std::string>{"-", "Sakla =1", "Göster [off] =2", "-", "&Ayarlar",
                                        "  D&aima Üstte [x] =3"}));

    QMenu own;
    std::map<QAction*, int> ownIds;
    BuildMenu(own, Entries(true, true), ownIds, MenuShownBy::Program);
    EXPECT_EQ(Describe(own, ownIds).front(), "(drawn line)");
}

TEST(MenuEntries, NewStateKeepsTheActionsAndNewShapeMakesThemAnew) {
    App();
    QMenu menu;
    std::map<QAction*, int> ids;
    BuildMenu(menu, Entries(true, true), ids, MenuShownBy::Desktop);
    // Holds the pointers themselves, so the later comparison tells kept actions from new ones with
    // the same text.
    const QList<QAction*> before = menu.actions();

    // A desktop that shows the menu keeps its items while only their state changes.
    UpdateMenu(menu, Entries(false, false), ids, MenuShownBy::Desktop);
    // Covers the top level; actions() does not list what is inside a submenu.
    EXPECT_EQ(menu.actions(), before);
    EXPECT_EQ(Describe(menu, ids),
              (std::vector<std::string>{"-", "Sakla [off] =1", "Göster =2", "-", "&Ayarlar",
                                        "  D&aima Üstte =3"}));

    std::vector<MenuEntry> fewer = Entries(true, true);
    // Index 0 is the leading separator, so this takes out Sakla and leaves four entries at the top
    // level: a new shape, not a new state.
    fewer.erase(fewer.begin() + 1); // Sakla hidden
    UpdateMenu(menu, fewer, ids, MenuShownBy::Desktop);
    EXPECT_EQ(Describe(menu, ids), (std::vector<std::string>{"-", "Göster [off] =2", "-",
                                                             "&Ayarlar", "  D&aima Üstte [x] =3"}));
    // Ids 2 and 3 remain. Describe looks up just the actions still in the menu, so a stale entry
    // would not show in its lines.
    EXPECT_EQ(ids.size(), 2u) << "no id is left for an action that is gone";
}

} // namespace
