#include "components/cmpTrayIcon.h"

// Filled in with the notification-area work; until then the icon never reaches the shell.
using namespace platform;

TTrayIcon::TTrayIcon(TComponent* AOwner) : TComponent(AOwner), FIcon(new TIcon) {}
TTrayIcon::~TTrayIcon() {
    delete FIcon;
}
void TTrayIcon::SetIcon(TIcon* value) {
    if (value != FIcon)
        FIcon->Assign(*value);
}
void TTrayIcon::SetEnabled(bool value) {
    FEnabled = value;
}
void TTrayIcon::SetHint(const std::string& value) {
    FHint = value;
}
void TTrayIcon::SyncNotifyIcon(std::uint32_t) {}
void TTrayIcon::NotifyWndProc(TMessage&) {}
void TTrayIcon::FillRecord(NOTIFYICONDATAA&) {}
