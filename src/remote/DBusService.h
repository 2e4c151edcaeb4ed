// The running program's object on the session bus: the well-known name that makes it the one
// instance of the session, and the methods through which other programs run its commands.
//
// Calls are served on the main thread, from whatever event loop runs (the main one, a modal
// dialog's, a menu's), each once the one before it has been answered.
#pragma once

#include "remote/Command.h"
#include "remote/MethodCall.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace remote {

// One style as Styles() lists it.
struct StyleListing {
    std::string name;
    std::string caption;
    std::string sample;
};

class DBusService {
public:
    // run carries a command out (with the style's name or chain for Command::Style, the source
    // for Command::Pick, and a conversion's options) and may throw; a Declined goes to the caller
    // alone; failed hears the error's text once the caller has had it as a D-Bus error. styles
    // tells Hack which names it takes; list gives what Styles() answers.
    DBusService(std::function<Outcome(Command, const std::string&, const ConversionOptions&)> run,
                std::function<void(const std::string&)> failed, StyleNames styles = {},
                std::function<std::vector<StyleListing>()> list = {});
    // Gives the name back: a program started next becomes the instance at once.
    ~DBusService();
    DBusService(const DBusService&) = delete;
    DBusService& operator=(const DBusService&) = delete;

    enum class Claim {
        Owned,     // this program is the session's instance
        Elsewhere, // another program of this user holds the name
        NoBus,     // no session bus: the program runs alone, unchecked
    };
    Claim ClaimName();

private:
    class Object;
    std::unique_ptr<Object> FObject;
    bool FOwned = false;
};

// Asks the instance that holds the name to show its window, for as long as the launcher would.
// Gives the exit status: 1, said on standard error, when the instance does not answer in time.
int ShowRunningInstance();

// The interface's description, as introspection gives it.
extern const char* const InterfaceXml;

} // namespace remote
