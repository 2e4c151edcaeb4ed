// The clipboard of a Wayland seat through the compositor's data-control protocol, which lets a
// client with no surface of its own read and set it (the program's windows are on XWayland, and
// the core protocol gives the clipboard only to the client that has the keyboard focus).
// ext-data-control-v1 where the compositor offers it, else wlroots' zwlr_data_control_manager_v1.
//
// No Qt: the keeper process serves its text through it as well. One thread uses an instance;
// the readers of what it offers are served each on a thread of its own, so that a slow or stuck
// reader holds up neither the program nor the other readers.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct wl_display;
struct wl_registry;
struct wl_seat;

namespace platform::wayland {

class Requests;

class DataControl {
public:
    // Connects to the compositor that WAYLAND_DISPLAY names; nullptr without one, when it
    // offers no data-control protocol.
    static std::unique_ptr<DataControl> Connect();
    ~DataControl();
    DataControl(const DataControl&) = delete;
    DataControl& operator=(const DataControl&) = delete;

    const char* Protocol() const;
    // The connection's descriptor: readable when the compositor has sent something.
    int Fd() const;
    // Handles what the compositor has sent, without blocking. False once the connection is gone.
    bool Dispatch();
    // Waits until the compositor has answered every request so far, its events handled.
    bool Roundtrip();

    // The selection's text: nullopt when the selection holds none, or when its owner sends
    // nothing for idleMs (what came until then is dropped). whileReading runs now and then while
    // the read waits; it ends the read when it returns false. Throws a ClipboardReadError
    // (../ClipboardBounds.h) when the text is too large or too slow, or the read was ended.
    std::optional<std::string> Text(int idleMs, const std::function<bool()>& whileReading);
    // The primary selection's text (the text selected last), read as Text reads the
    // clipboard's; none where the compositor tells no primary selection.
    std::optional<std::string> PrimaryText(int idleMs, const std::function<bool()>& whileReading);
    // Every type the selection offers, each read whole (as Text reads); none when it holds
    // nothing, or changed while it was read.
    std::vector<std::pair<std::string, std::string>>
    Forms(int idleMs, const std::function<bool()>& whileReading);
    // Offers these forms in place of our text, while the selection is still our source; none:
    // the selection holds nothing again. False, and nothing changed, once another client has
    // taken the selection.
    bool GiveBack(std::vector<std::pair<std::string, std::string>> forms);
    // How many times a reader has asked our source for its data.
    unsigned Requested() const { return FRequested; }

    // Makes the text the selection, served by this process until another client takes it.
    // Besides the text's types the source offers a mark of its own, unique to it.
    // forms: offered in place of the text's types, each type with its bytes.
    void Offer(std::shared_ptr<const std::string> text,
               std::vector<std::pair<std::string, std::string>> forms = {});
    // What the source offered last serves in place of its text; none for the text alone.
    std::vector<std::pair<std::string, std::string>> OfferedForms() const;
    // The mark of the source offered last.
    const std::string& Mark() const { return FMark; }
    // Whether the selection, as the compositor told it last, offers this type.
    bool SelectionOffers(std::string_view type) const;
    // The selection is this process's text; false once another client has taken it.
    bool Offering() const { return FSource != nullptr; }
    const std::string& Offered() const { return *FText; }
    // Readers still being served.
    int Transfers() const { return FTransfers->load(); }

    // Called from Dispatch or Roundtrip (and so from Text) when another client has taken the
    // selection from this process.
    std::function<void()> onTaken;

    // Events of the protocol's objects, which are known here by their address.
    void DataOffer(void* offer);
    void OfferedType(void* offer, const char* mimeType);
    void Selection(void* offer);
    void PrimarySelection(void* offer);
    void Finished();
    void Send(void* source, const char* mimeType, int fd);
    void Cancelled(void* source);

private:
    DataControl() = default;
    void DropOffer(void* offer);
    std::optional<std::string> OwnText() const;
    std::optional<std::string> OfferedText(void* offer, int idleMs,
                                           const std::function<bool()>& whileReading);
    std::optional<std::string> Read(void* offer, const std::string& type, int idleMs,
                                    const std::function<bool()>& whileReading);

    wl_display* FDisplay = nullptr;
    wl_registry* FRegistry = nullptr;
    wl_seat* FSeat = nullptr;
    std::unique_ptr<Requests> FRequests;
    void* FManager = nullptr;
    void* FDevice = nullptr;
    void* FSource = nullptr;
    void* FSelection = nullptr;
    void* FPrimary = nullptr;
    // Given back: each type's bytes, served in place of the text while not empty.
    std::map<std::string, std::shared_ptr<const std::string>> FForms;
    unsigned FRequested = 0;
    std::map<void*, std::vector<std::string>> FOfferTypes;
    std::shared_ptr<const std::string> FText = std::make_shared<const std::string>();
    std::string FMark;
    unsigned FSources = 0;
    std::shared_ptr<std::atomic<int>> FTransfers = std::make_shared<std::atomic<int>>(0);

    friend struct Globals;
};

} // namespace platform::wayland
