/*
 * Keeps menu items in a tree whose items delete their children, and shows such a tree as a popup.
 * Entries walks the visible items and numbers the ones that can be chosen; Popup passes the result
 * to the backend, gets one of those numbers back and clicks the item it stands for.
 */
#include "platform/Menus.h"

#include "platform/BackendAccess.h"

#include <algorithm>

namespace platform {

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
    // Each child's destructor takes it out of FItems through Remove, so the list shrinks until the
    // loop ends.
    while (!FItems.empty())
        delete FItems.back();
    if (FParent)
        FParent->Remove(this);
}

void TMenuItem::SetDefault(bool value) {
    if (value && FParent)
        for (TMenuItem* sibling : FParent->FItems)
            sibling->FDefault = false;
    FDefault = value;
}

void TMenuItem::Click() {
    if (FEnabled && OnClick)
        OnClick(this);
}

void TMenuItem::Add(TMenuItem* item) {
    // Leaving the old parent first keeps an item in one list; adding it again to the same parent
    // moves it to the end.
    if (item->FParent)
        item->FParent->Remove(item);
    item->FParent = this;
    FItems.push_back(item);
}

void TMenuItem::Remove(TMenuItem* item) {
    FItems.erase(std::remove(FItems.begin(), FItems.end(), item), FItems.end());
    item->FParent = nullptr;
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(nullptr)) {}

TPopupMenu::~TPopupMenu() {
    delete FItems;
}

namespace {
void Build(const TMenuItem* parent, std::vector<MenuEntry>& out, std::vector<TMenuItem*>& byId) {
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        // A hidden item takes its whole submenu with it.
        if (!item->Visible())
            continue;
        MenuEntry e;
        e.separator = item->IsLine();
        e.caption = item->Caption();
        e.enabled = item->Enabled();
        e.checked = item->Checked();
        e.isDefault = item->Default();
        if (item->Count() > 0) {
            Build(item, e.children, byId);
        } else if (!e.separator) {
            // The id is the position plus one: the first leaf sits at byId[0] and gets id 1.
            // Submenu headings and separators get none.
            byId.push_back(item);
            e.id = static_cast<int>(byId.size());
        }
        out.push_back(std::move(e));
    }
}
} // namespace

std::vector<MenuEntry> TPopupMenu::Entries(std::vector<TMenuItem*>& byId) const {
    std::vector<MenuEntry> entries;
    byId.clear();
    Build(FItems, entries, byId);
    return entries;
}

void TPopupMenu::Popup(int X, int Y) {
    std::vector<TMenuItem*> byId;
    std::vector<MenuEntry> entries = Entries(byId);
    int chosen = CurrentBackend().PopupMenu(entries, {X, Y});
    // Ids are fixed while the menu is open; nothing can free the items meanwhile but a
    // handler of another menu, which cannot run here.
    if (chosen > 0 && chosen <= static_cast<int>(byId.size()))
        byId[chosen - 1]->Click();
}

} // namespace platform
