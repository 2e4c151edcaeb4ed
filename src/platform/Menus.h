// Menu items and popup menus. An item's Click runs its handler only while it is enabled;
// items hang in their menu's tree and are owned by the form like any component.
#pragma once

#include "platform/Backend.h"
#include "platform/Classes.h"

#include <string>
#include <vector>

namespace platform {

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(std::string caption) { FCaption = std::move(caption); }
    bool IsLine() const { return FCaption == "-"; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled) { FEnabled = enabled; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool checked) { FChecked = checked; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible) { FVisible = visible; }
    // The default item shows in bold; making one default clears it on its siblings.
    bool Default() const { return FDefault; }
    void SetDefault(bool value);
    int ShortCut() const { return 0; }

    TNotifyEvent OnClick;
    virtual void Click();

    void Add(TMenuItem* item);
    void Remove(TMenuItem* item);
    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int index) const { return FItems.at(index); }

private:
    std::string FCaption;
    bool FEnabled = true;
    bool FChecked = false;
    bool FVisible = true;
    bool FDefault = false;
    TMenuItem* FParent = nullptr;
    std::vector<TMenuItem*> FItems;
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;

    TMenuItem* Items() const { return FItems; }
    bool AutoPopup() const { return FAutoPopup; }

    // Opens the menu at a screen point; the chosen item is clicked.
    virtual void Popup(int X, int Y);

    // The entries handed to the window system, with ids that map back to items.
    std::vector<MenuEntry> Entries(std::vector<TMenuItem*>& byId) const;

private:
    TMenuItem* FItems;
    bool FAutoPopup = true;
};

} // namespace platform
