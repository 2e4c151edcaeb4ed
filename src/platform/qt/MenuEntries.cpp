/*
 * Turns a tree of entries into QMenu actions and later brings the same menu to a new tree. An
 * update first compares the shapes, that is the counts, separators and submenus at each level.
 * Equal shapes are rewritten action by action, others are emptied and built again. Both ways
 * refill the id map, through which a chosen action leads back to its entry.
 */
#include "platform/qt/MenuEntries.h"

#include "platform/qt/MenuSeparator.h"
#include "platform/qt/QtConvert.h"

namespace platform::qt {
namespace {

void SetState(QAction& action, const MenuEntry& entry) {
    action.setEnabled(entry.enabled);
    // Only a checked entry is checkable: an unchecked one shows no box, as in the layer's menu.
    action.setCheckable(entry.checked);
    action.setChecked(entry.checked);
}

// Says whether actions and entries can be paired by position. A menu of item, separator, item
// against entries of item, item, separator has equal counts but fails at index 1, where only the
// action is a separator.
bool SameShape(const QMenu& menu, const std::vector<MenuEntry>& entries) {
    const QList<QAction*> actions = menu.actions();
    if (actions.size() != static_cast<qsizetype>(entries.size()))
        return false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const QAction* action = actions[static_cast<qsizetype>(i)];
        const MenuEntry& entry = entries[i];
        if (action->isSeparator() != entry.separator ||
            (action->menu() != nullptr) != !entry.children.empty())
            return false;
        if (action->menu() && !SameShape(*action->menu(), entry.children))
            return false;
    }
    return true;
}

// Needs SameShape to have returned true, as the indexing is unchecked. An action that opens a
// submenu gets text and state but no id.
void UpdateInPlace(QMenu& menu, const std::vector<MenuEntry>& entries,
                   std::map<QAction*, int>& ids) {
    const QList<QAction*> actions = menu.actions();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        QAction* action = actions[static_cast<qsizetype>(i)];
        const MenuEntry& entry = entries[i];
        if (entry.separator)
            continue;
        action->setText(ToQString(entry.caption));
        SetState(*action, entry);
        if (QMenu* sub = action->menu())
            UpdateInPlace(*sub, entry.children, ids);
        else
            ids[action] = entry.id;
    }
}

} // namespace

void BuildMenu(QMenu& menu, const std::vector<MenuEntry>& entries, std::map<QAction*, int>& ids,
               MenuShownBy shownBy) {
    for (const MenuEntry& entry : entries) {
        QAction* action = nullptr;
        // Only the first entry finds the menu empty; each submenu makes this test for itself.
        const bool leading =
            entry.separator && menu.actions().isEmpty() && shownBy == MenuShownBy::Program;
        if (leading) {
            action = new LeadingSeparator(&menu);
            menu.addAction(action);
        } else if (entry.separator) {
            action = menu.addSeparator();
        } else if (!entry.children.empty()) {
            QMenu* sub = menu.addMenu(ToQString(entry.caption));
            sub->setSeparatorsCollapsible(false);
            // Submenus at every depth add to the same map.
            BuildMenu(*sub, entry.children, ids, shownBy);
            action = sub->menuAction();
        } else {
            action = menu.addAction(ToQString(entry.caption));
            ids[action] = entry.id;
        }
        // The leading separator stays disabled, as its constructor left it.
        if (!leading)
            action->setEnabled(entry.enabled);
        if (entry.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        if (entry.isDefault)
            menu.setDefaultAction(action);
    }
}

void UpdateMenu(QMenu& menu, const std::vector<MenuEntry>& entries, std::map<QAction*, int>& ids,
                MenuShownBy shownBy) {
    // Emptied first, since a rebuild would leave keys pointing to deleted actions.
    ids.clear();
    if (SameShape(menu, entries)) {
        UpdateInPlace(menu, entries, ids);
        return;
    }
    // clear() leaves the submenus that addMenu made, which the menu owns as children.
    for (QAction* action : menu.actions())
        if (QMenu* sub = action->menu(); sub && sub->parent() == &menu)
            sub->deleteLater();
    menu.clear();
    BuildMenu(menu, entries, ids, shownBy);
}

} // namespace platform::qt
