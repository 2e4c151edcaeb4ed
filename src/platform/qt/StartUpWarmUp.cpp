#include "platform/qt/StartUpWarmUp.h"

#include <QDBusConnection>
#include <fontconfig/fontconfig.h>

namespace platform::qt {

StartUpWarmUp::~StartUpWarmUp() {
    FinishFonts();
    FinishSessionBus();
}

void StartUpWarmUp::StartFonts() {
    if (!fonts_.joinable())
        fonts_ = std::thread([] { FcInit(); }); // safe alongside another FcInit: the first wins
}

void StartUpWarmUp::FinishFonts() {
    if (fonts_.joinable())
        fonts_.join();
}

void StartUpWarmUp::StartSessionBus() {
    if (!sessionBus_.joinable())
        sessionBus_ = std::thread([] { QDBusConnection::sessionBus(); });
}

void StartUpWarmUp::FinishSessionBus() {
    if (sessionBus_.joinable())
        sessionBus_.join();
}

} // namespace platform::qt
