// The clipboard of a Wayland seat through the compositor's data-control protocol, which lets a
// client with no surface of its own read and set it (the program's windows are on XWayland, and
// the core protocol gives the clipboard only to the client that has the keyboard focus).
// ext-data-control-v1 where the compositor offers it, else wlroots' zwlr_data_control_manager_v1.
//
// No Qt: the keeper process serves its text through it as well. One thread uses an instance;
// the readers of what it offers are served each on a thread of its own, so that a slow or stuck
// reader holds up neither the program nor the other readers.
//
// The client is a module of its own beside the program (vadoduvo-wayland.so), loaded on the
// first Connect in a Wayland session: an X11 session never maps the Wayland client library.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::wayland {

class DataControl {
public:
    // Connects to the compositor that WAYLAND_DISPLAY names; nullptr without one, when it
    // offers no data-control protocol, or when the module cannot be loaded (said on stderr).
    static std::unique_ptr<DataControl> Connect();
    virtual ~DataControl() = default;
    DataControl(const DataControl&) = delete;
    DataControl& operator=(const DataControl&) = delete;

    virtual const char* Protocol() const = 0;
    // The connection's descriptor: readable when the compositor has sent something.
    virtual int Fd() const = 0;
    // Handles what the compositor has sent, without blocking. False once the connection is gone.
    virtual bool Dispatch() = 0;
    // Waits until the compositor has answered every request so far, its events handled.
    virtual bool Roundtrip() = 0;

    // The selection's text: nullopt when the selection holds none, or when its owner sends
    // nothing for idleMs (what came until then is dropped). whileReading runs now and then while
    // the read waits; it ends the read when it returns false. Throws a ClipboardReadError
    // (../ClipboardBounds.h) when the text is too large or too slow, or the read was ended.
    virtual std::optional<std::string> Text(int idleMs,
                                            const std::function<bool()>& whileReading) = 0;
    // Makes the text the selection, served by this process until another client takes it.
    // Besides the text's types the source offers a mark of its own, unique to it.
    virtual void Offer(std::shared_ptr<const std::string> text) = 0;
    // The mark of the source offered last.
    virtual const std::string& Mark() const = 0;
    // Whether the selection, as the compositor told it last, offers this type.
    virtual bool SelectionOffers(std::string_view type) const = 0;
    // The selection is this process's text; false once another client has taken it.
    virtual bool Offering() const = 0;
    virtual const std::string& Offered() const = 0;
    // Readers still being served.
    virtual int Transfers() const = 0;

    // Called from Dispatch or Roundtrip (and so from Text) when another client has taken the
    // selection from this process.
    std::function<void()> onTaken;

protected:
    DataControl() = default;
};

// The module's file name and what it exports: its version (the program's), and a new
// connection as Connect makes it, or nullptr.
inline constexpr const char* ModuleName = "vadoduvo-wayland.so";
inline constexpr const char* VersionSymbol = "vadoduvo_wayland_version";
inline constexpr const char* ConnectSymbol = "vadoduvo_wayland_connect";
using ConnectFunction = DataControl* (*)();

} // namespace platform::wayland
