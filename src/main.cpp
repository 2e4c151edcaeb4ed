#include "Autostart.h"
#include "PasteBack.h"
#include "ProgramStyles.h"
#include "Project1.h"
#include "RemoteCommands.h"
#include "Windowless.h"
#include "platform/ExecutablePath.h"
#include "platform/Forms.h"
#include "platform/StandardStreams.h"
#include "platform/SysUtils.h"
#include "platform/clipboard/ClipboardKeeper.h"
#include "platform/qt/FolderWatcher.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/QuitSignals.h"
#include "platform/qt/StartUpWarmUp.h"
#include "remote/CommandLine.h"
#include "remote/DBusService.h"
#include "remote/InstanceLock.h"
#include "remote/ProgramArguments.h"
#include "userstyles/UserStyles.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <malloc.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

void SayNoDisplay() {
    std::fputs("vadoduvo: no display to open a window on (DISPLAY is not set or the X server "
               "does not answer)\n",
               stderr);
}

// A style's converter, or (having said why, with the valid names) none.
std::unique_ptr<textconv::Converter> OpenStyle(const std::string& style) {
    const auto catalogue = ProgramStyles();
    SayStyleErrors();
    auto opened = catalogue->Open(style);
    if (auto* converter = std::get_if<std::unique_ptr<textconv::Converter>>(&opened))
        return std::move(*converter);
    std::fprintf(stderr, "vadoduvo: %s; the styles: %s\n", std::get<std::string>(opened).c_str(),
                 textconv::NameList(*catalogue).c_str());
    return nullptr;
}

int RunConversion(platform::QtBackend& backend, const remote::CommandLine& line,
                  textconv::Converter* style) {
    backend.KeepWritesBeyondExit();
    auto convert = [&](std::optional<std::string> text) {
        return style ? RunWindowless(backend, *style, std::move(text))
                     : RunWindowless(backend, *line.command, std::move(text));
    };
    int status = 0;
    remote::Outcome outcome;
    if (!line.options.given) {
        outcome = convert(std::nullopt);
    } else {
        try {
            outcome = ConvertWithOptions(backend, line.options, convert);
        } catch (const remote::Declined& declined) {
            std::fprintf(stderr, "vadoduvo: %s\n", declined.text.c_str());
            status = 1;
        }
    }
    if (line.stats && status == 0)
        std::fputs(textconv::CountsReport(outcome.counts).c_str(), stderr);
    if (!backend.KeepClipboard()) {
        std::fputs("vadoduvo: the result could not be kept on the clipboard after this command "
                   "(no clipboard manager saved it, and no keeper process took it)\n",
                   stderr);
        return 1;
    }
    return status;
}

// The window and its icon, unless the session has its instance already: that one shows its
// window instead.
int RunInstance(const remote::CommandLine& line) {
    // Taken first and given back last, after the name: while it is free, no instance runs.
    remote::InstanceLock lock;
    lock.TryAcquire();
    remote::DBusService service(
        RunRemoteCommand,
        [](const std::string& text) { platform::Application->ShowException(text); },
        BusStyleNames(), BusStyleListing);
    platform::Application->OnShortcut = RunShortcut;
    // A style file saved, added or removed is in use at once, in the menu and every command.
    const platform::qt::FolderWatcher styles(userstyles::StyleFolder(), ReloadProgramStyles);
    if (!platform::qt::SessionBusSettled()) {
        // Every window shown would wait for the bus's connection, which has not come up.
        std::fputs("vadoduvo: the connection to the session bus did not come up (too many "
                   "processes?)\n",
                   stderr);
        return 1;
    }
    switch (service.ClaimName()) {
    case remote::DBusService::Claim::Elsewhere:
        // Let go at once: the instance may be one that lost the lock to this start.
        lock.Release();
        return remote::ShowRunningInstance();
    case remote::DBusService::Claim::Owned:
        // Held by a start that lost the name just now, or by an instance that is ending: each
        // lets it go right after its claim or its name.
        lock.AcquireWithin(remote::BusAnswerMs);
        break;
    case remote::DBusService::Claim::NoBus:
        break;
    }
    if (line.command == remote::Command::Pick)
        return Project1Picking(line.style == remote::SelectionSource ? TextSource::Selection
                                                                     : TextSource::Clipboard);
    return Project1();
}

// What the launcher asks for; nullopt (having said why) when this program cannot do it.
std::optional<remote::ProgramStart> Request(int argc, char** argv) {
    const remote::ProgramRequest request = remote::ReadProgramArguments(
        std::vector<std::string_view>(argv + 1, argv + argc), VADODUVO_VERSION);
    if (const auto* other = std::get_if<remote::OtherBuild>(&request)) {
        std::fprintf(stderr,
                     "vadoduvo: the desktop program %s is of version %s, the launcher of version "
                     "%s; install the whole of one version\n",
                     platform::ExecutablePath().c_str(), VADODUVO_VERSION, other->build.c_str());
        return std::nullopt;
    }
    if (std::holds_alternative<remote::NotFromLauncher>(request)) {
        std::fputs("vadoduvo: this is the desktop program, which the command vadoduvo starts; run "
                   "vadoduvo\n",
                   stderr);
        return std::nullopt;
    }
    return std::get<remote::ProgramStart>(request);
}

int Main(int argc, char** argv) {
    const std::optional<remote::ProgramStart> start = Request(argc, argv);
    if (!start)
        return 1;
    const remote::CommandLine& line = start->line;
    // An unknown style is said before anything else happens: the clipboard stays as it is.
    std::unique_ptr<textconv::Converter> style;
    if (line.command == remote::Command::Style && !(style = OpenStyle(line.style)))
        return 2;
    SetLauncher(start->launcher);
    platform::qt::CatchQuitSignals();
    if (!platform::QtBackend::DisplayNamed()) {
        SayNoDisplay();
        return 1;
    }
    // The keeper lies beside this program.
    platform::clipboard::ClipboardKeeper::SetProgram(
        platform::DirectoryOf(platform::ExecutablePath()) + platform::clipboard::KeeperName);
    RegisterProgramResources();
    // The toolkit reads no option of ours: the launcher has read the command line.
    int toolkitArgc = 1;
    platform::QtBackend backend(toolkitArgc, argv, SayNoDisplay);
    if (line.command && remote::IsConversion(*line.command))
        return RunConversion(backend, line, style.get());
    platform::InitPlatform(backend);
    const int status = RunInstance(line);
    platform::DonePlatform();
    return status;
}

} // namespace

int main(int argc, char** argv) {
    if (!platform::OpenStandardStreams())
        return 1;
#ifdef __GLIBC__
    // A few quiet threads (the toolkit's, the bus's, the start-up helpers, the clipboard's
    // server) share one heap: a heap of each thread's own kept what the font configuration
    // parsed at start in memory of its own (some 100 kB resident).
    mallopt(M_ARENA_MAX, 1);
#endif
    try {
        const int status = Main(argc, argv);
        if (platform::qt::SessionBusStuck()) {
            // The toolkit's teardown would wait for its bus thread, which waits for good.
            std::fflush(nullptr);
            std::_Exit(status);
        }
        return status;
    } catch (...) {
        // The layer shows its handlers' errors itself; this is what escaped before or after.
        std::fprintf(stderr, "vadoduvo: %s\n",
                     platform::ExceptionText(std::current_exception()).c_str());
        return 1;
    }
}
