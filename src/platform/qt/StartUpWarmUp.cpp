#include "platform/qt/StartUpWarmUp.h"

#include <QDBusConnection>
#include <fontconfig/fontconfig.h>

namespace platform::qt {

StartUpWarmUp::~StartUpWarmUp() {
    FinishFonts();
    FinishSessionBus();
}

void StartUpWarmUp::StartFonts() {
    if (!FFonts.joinable())
        FFonts = std::thread([] { FcInit(); }); // safe alongside another FcInit: the first wins
}

void StartUpWarmUp::FinishFonts() {
    if (FFonts.joinable())
        FFonts.join();
}

void StartUpWarmUp::StartSessionBus() {
    if (!FSessionBus.joinable())
        FSessionBus = std::thread([] { QDBusConnection::sessionBus(); });
}

void StartUpWarmUp::FinishSessionBus() {
    if (FSessionBus.joinable())
        FSessionBus.join();
}

} // namespace platform::qt
