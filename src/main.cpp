#include "Project1.h"
#include "platform/Forms.h"
#include "platform/qt/ClipboardKeeper.h"
#include "platform/qt/DisplayOption.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/QuitSignals.h"
#include "platform/qt/StandardStreams.h"

#include <cstdio>

int main(int argc, char** argv) {
    // Before anything opens a file or a connection, in both modes.
    if (!platform::qt::OpenStandardStreams())
        return 1;
    // The program starts itself in this mode at its end; it must not touch Qt.
    if (const auto status = platform::qt::ClipboardKeeperMode(argc, argv))
        return *status;
    platform::qt::CatchQuitSignals();
    platform::qt::UseDisplayOption(argc, argv);
    if (!platform::QtBackend::DisplayAvailable()) {
        std::fputs("vadoduvo: no display to open a window on (DISPLAY is not set or the X "
                   "server does not answer)\n",
                   stderr);
        return 1;
    }
    RegisterProgramResources();
    platform::QtBackend backend(argc, argv);
    platform::InitPlatform(backend);
    int status = Project1();
    platform::DonePlatform();
    return status;
}
