/*
 * Reads and serves the Wayland clipboard through a data-control protocol, which needs no window or
 * keyboard focus. Connect picks one of two versions of the protocol, and Bindings hides the choice
 * behind Requests. Events arrive while Dispatch or Roundtrip runs: offers gather their types in
 * FOfferTypes, and FSelection and FPrimary point at the current ones. A read has the offer's
 * source write into a pipe and collects the bytes under time and size limits. In the other
 * direction Offer makes a source, Send answers requests on detached threads, and FSource is set
 * while the selection is ours.
 */
#include "platform/clipboard/wayland/DataControl.h"

#include "ext-data-control-v1-client-protocol.h"
#include "platform/clipboard/ClipboardBounds.h"
#include "textconv/Utf8.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <wayland-client.h>

namespace platform::wayland {

// The protocol's requests, the same in both versions of it but for their names.
class Requests {
public:
    virtual ~Requests() = default;
    virtual const char* Name() const = 0;
    // The handles are void* because the two versions generate unrelated types. Bindings casts them
    // back unchecked, so a handle may only go to the Requests object it came from.
    virtual void* Device(void* manager, wl_seat* seat, DataControl* owner) = 0;
    virtual void* Source(void* manager, DataControl* owner) = 0;
    virtual void Offer(void* source, const char* mimeType) = 0;
    virtual void SetSelection(void* device, void* source) = 0;
    virtual void Receive(void* offer, const char* mimeType, int fd) = 0;
    virtual void Listen(void* offer, DataControl* owner) = 0;
    virtual void DestroySource(void* source) = 0;
    virtual void DestroyOffer(void* offer) = 0;
    virtual void DestroyDevice(void* device) = 0;
    virtual void DestroyManager(void* manager) = 0;
};

namespace {

// The text types asked for, best first; STRING is Latin-1.
constexpr std::string_view TextTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain",
                                          "TEXT", "STRING"};
// The types the text is offered as: those that Wayland and X11 programs ask for.
constexpr const char* OfferedTypes[] = {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING",
                                        "TEXT", "STRING"};
// A reader that takes nothing for this long loses its transfer.
constexpr int ReaderIdleMs = 5000;

// The pointer passed when the listener was added comes back as data with each event, so the
// DataControl must stay at its address while its proxies live.
DataControl* Owner(void* data) {
    return static_cast<DataControl*>(data);
}

// Binds one version of the protocol: P names its generated types and functions.
template <class P> class Bindings final : public Requests {
public:
    const char* Name() const override { return P::name; }

    void* Device(void* manager, wl_seat* seat, DataControl* owner) override {
        auto* device = P::get_data_device(static_cast<typename P::Manager*>(manager), seat);
        // Added before any event can be dispatched: the offers and the selection that follow the
        // device's creation would be lost without a listener.
        P::add_device_listener(device, &DeviceEvents, owner);
        return device;
    }
    void* Source(void* manager, DataControl* owner) override {
        auto* source = P::create_data_source(static_cast<typename P::Manager*>(manager));
        P::add_source_listener(source, &SourceEvents, owner);
        return source;
    }
    void Offer(void* source, const char* mimeType) override {
        P::offer(static_cast<typename P::Source*>(source), mimeType);
    }
    // A null source passes through the cast as null and clears the selection, which GiveBack
    // relies on.
    void SetSelection(void* device, void* source) override {
        P::set_selection(static_cast<typename P::Device*>(device),
                         static_cast<typename P::Source*>(source));
    }
    void Receive(void* offer, const char* mimeType, int fd) override {
        P::receive(static_cast<typename P::Offer*>(offer), mimeType, fd);
    }
    void Listen(void* offer, DataControl* owner) override {
        P::add_offer_listener(static_cast<typename P::Offer*>(offer), &OfferEvents, owner);
    }
    void DestroySource(void* source) override {
        P::destroy_source(static_cast<typename P::Source*>(source));
    }
    void DestroyOffer(void* offer) override {
        P::destroy_offer(static_cast<typename P::Offer*>(offer));
    }
    void DestroyDevice(void* device) override {
        P::destroy_device(static_cast<typename P::Device*>(device));
    }
    void DestroyManager(void* manager) override {
        P::destroy_manager(static_cast<typename P::Manager*>(manager));
    }

private:
    // The entries are matched to the generated struct by position, not by name: new offer,
    // selection, finished, primary selection. They are static because libwayland keeps the pointer
    // to the listener, not a copy of it.
    static constexpr typename P::DeviceListener DeviceEvents{
        [](void* data, typename P::Device*, typename P::Offer* offer) {
            Owner(data)->DataOffer(offer);
        },
        [](void* data, typename P::Device*, typename P::Offer* offer) {
            Owner(data)->Selection(offer);
        },
        [](void* data, typename P::Device*) { Owner(data)->Finished(); },
        [](void* data, typename P::Device*, typename P::Offer* offer) {
            Owner(data)->PrimarySelection(offer);
        },
    };
    // By position again: a request for the data, then the loss of the selection. The descriptor in
    // the first becomes ours to close, which Send or its thread does.
    static constexpr typename P::SourceListener SourceEvents{
        [](void* data, typename P::Source* source, const char* mimeType, int fd) {
            Owner(data)->Send(source, mimeType, fd);
        },
        [](void* data, typename P::Source* source) { Owner(data)->Cancelled(source); },
    };
    static constexpr typename P::OfferListener OfferEvents{
        [](void* data, typename P::Offer* offer, const char* mimeType) {
            Owner(data)->OfferedType(offer, mimeType);
        },
    };
};

// The names for Bindings<Ext>. Bindings finds everything by these member names, so a member added
// here for its use is needed in Wlr too, or Bindings<Wlr> does not compile.
struct Ext {
    static constexpr const char* name = "ext-data-control-v1";
    // The name inside this structure is what the registry announces and Globals compares with; the
    // name above is only what Protocol reports.
    static constexpr const wl_interface* interface = &ext_data_control_manager_v1_interface;
    using Manager = ext_data_control_manager_v1;
    using Device = ext_data_control_device_v1;
    using Source = ext_data_control_source_v1;
    using Offer = ext_data_control_offer_v1;
    using DeviceListener = ext_data_control_device_v1_listener;
    using SourceListener = ext_data_control_source_v1_listener;
    using OfferListener = ext_data_control_offer_v1_listener;
    // The generated functions are held as constants, so that Bindings can call either version's
    // through one name.
    static constexpr auto get_data_device = ext_data_control_manager_v1_get_data_device;
    static constexpr auto create_data_source = ext_data_control_manager_v1_create_data_source;
    static constexpr auto add_device_listener = ext_data_control_device_v1_add_listener;
    static constexpr auto add_source_listener = ext_data_control_source_v1_add_listener;
    static constexpr auto add_offer_listener = ext_data_control_offer_v1_add_listener;
    static constexpr auto offer = ext_data_control_source_v1_offer;
    static constexpr auto set_selection = ext_data_control_device_v1_set_selection;
    static constexpr auto receive = ext_data_control_offer_v1_receive;
    static constexpr auto destroy_source = ext_data_control_source_v1_destroy;
    static constexpr auto destroy_offer = ext_data_control_offer_v1_destroy;
    static constexpr auto destroy_device = ext_data_control_device_v1_destroy;
    static constexpr auto destroy_manager = ext_data_control_manager_v1_destroy;
};

struct Wlr {
    static constexpr const char* name = "wlr-data-control-unstable-v1";
    static constexpr const wl_interface* interface = &zwlr_data_control_manager_v1_interface;
    using Manager = zwlr_data_control_manager_v1;
    using Device = zwlr_data_control_device_v1;
    using Source = zwlr_data_control_source_v1;
    using Offer = zwlr_data_control_offer_v1;
    using DeviceListener = zwlr_data_control_device_v1_listener;
    using SourceListener = zwlr_data_control_source_v1_listener;
    using OfferListener = zwlr_data_control_offer_v1_listener;
    static constexpr auto get_data_device = zwlr_data_control_manager_v1_get_data_device;
    static constexpr auto create_data_source = zwlr_data_control_manager_v1_create_data_source;
    static constexpr auto add_device_listener = zwlr_data_control_device_v1_add_listener;
    static constexpr auto add_source_listener = zwlr_data_control_source_v1_add_listener;
    static constexpr auto add_offer_listener = zwlr_data_control_offer_v1_add_listener;
    static constexpr auto offer = zwlr_data_control_source_v1_offer;
    static constexpr auto set_selection = zwlr_data_control_device_v1_set_selection;
    static constexpr auto receive = zwlr_data_control_offer_v1_receive;
    static constexpr auto destroy_source = zwlr_data_control_source_v1_destroy;
    static constexpr auto destroy_offer = zwlr_data_control_offer_v1_destroy;
    static constexpr auto destroy_device = zwlr_data_control_device_v1_destroy;
    static constexpr auto destroy_manager = zwlr_data_control_manager_v1_destroy;
};

// Writes the whole text to a reader, then closes the descriptor. The thread that runs it holds
// the text and the count.
void Serve(int fd, const std::shared_ptr<const std::string>& text,
           const std::shared_ptr<std::atomic<int>>& transfers) {
    // Without O_NONBLOCK a write larger than the room in the pipe would block until the reader
    // took it all, and the idle limit of the poll below would never apply.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::size_t sent = 0;
    while (sent < text->size()) {
        pollfd p{fd, POLLOUT, 0};
        // The limit starts anew with each round, so it bounds a pause and not the whole transfer:
        // a reader that takes a little every 4 seconds is served to the end, one that pauses for 5
        // is dropped.
        const int polled = poll(&p, 1, ReaderIdleMs);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            break; // the reader stopped taking the text
        // A short write is normal, and the next round goes on from sent. When the reader has
        // closed its end, poll returns at once and the write fails with EPIPE; that it is an error
        // and not a signal is due to Connect, which ignores SIGPIPE.
        const ssize_t n = write(fd, text->data() + sent, text->size() - sent);
        if (n > 0)
            sent += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            break; // the reader went away
    }
    // The close is what tells the reader that the text has ended. It comes before the count goes
    // down, so a count of zero means that no descriptor is still open here.
    close(fd);
    --*transfers;
}

} // namespace

// What the registry announces, until the protocol is chosen.
struct Globals {
    // A name of 0 stands for not announced. The version is kept for wlr alone, since ext is bound
    // at version 1.
    std::uint32_t seat = 0, ext = 0, wlr = 0, wlrVersion = 1;

    static void Global(void* data, wl_registry*, std::uint32_t name, const char* interface,
                       std::uint32_t version) {
        auto* g = static_cast<Globals*>(data);
        const std::string_view i = interface;
        if (i == wl_seat_interface.name && !g->seat)
            g->seat = name; // the first seat: the one the desktop's keyboard belongs to
        else if (i == Ext::interface->name)
            g->ext = name;
        else if (i == Wlr::interface->name) {
            g->wlr = name;
            g->wlrVersion = version;
        }
    }
    static void GlobalRemove(void*, wl_registry*, std::uint32_t) {}
    static constexpr wl_registry_listener Listener{Global, GlobalRemove};
};

std::unique_ptr<DataControl> DataControl::Connect() {
    const char* named = std::getenv("WAYLAND_DISPLAY");
    if (!named || !*named)
        return nullptr; // not even the default socket: this is no Wayland session
    std::unique_ptr<DataControl> control(new DataControl);
    control->FDisplay = wl_display_connect(nullptr);
    if (!control->FDisplay)
        return nullptr;
    Globals globals;
    control->FRegistry = wl_display_get_registry(control->FDisplay);
    wl_registry_add_listener(control->FRegistry, &Globals::Listener, &globals);
    // The registry's announcements arrive during this roundtrip. A seat and at least one of the
    // two protocols are needed; on an early return the destructor releases what was made so far.
    if (wl_display_roundtrip(control->FDisplay) < 0 || !globals.seat ||
        (!globals.ext && !globals.wlr))
        return nullptr;
    const wl_interface* manager = nullptr;
    std::uint32_t name = 0;
    // wlroots' protocol tells the primary selection from its second version on.
    std::uint32_t version = 1;
    // The ext protocol wins when both are announced.
    if (globals.ext) {
        control->FRequests = std::make_unique<Bindings<Ext>>();
        manager = Ext::interface;
        name = globals.ext;
    } else {
        control->FRequests = std::make_unique<Bindings<Wlr>>();
        manager = Wlr::interface;
        name = globals.wlr;
        // Binding a higher version than announced is a protocol error, and nothing above 2 is used
        // here: an announced 1 gives 1, and 2 or more gives 2.
        version = std::min<std::uint32_t>(globals.wlrVersion, 2);
    }
    control->FManager = wl_registry_bind(control->FRegistry, name, manager, version);
    control->FSeat = static_cast<wl_seat*>(
        wl_registry_bind(control->FRegistry, globals.seat, &wl_seat_interface, 1));
    // The raw pointer stays valid when the unique_ptr is returned, since only the pointer moves
    // and not the object.
    control->FDevice = control->FRequests->Device(control->FManager, control->FSeat, control.get());
    // The first answer carries the selection as it stands.
    if (!control->Roundtrip())
        return nullptr;
    // A reader that goes away in the middle of a text must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    return control;
}

// Also runs on a half-made object when Connect gives up, hence the test of each member. Transfers
// that are under way go on, as their threads hold their own share of the text and the count.
DataControl::~DataControl() {
    if (FRequests) {
        // Every offer not yet dropped has an entry here, also one that never became a selection,
        // so this loop reaches them all.
        for (auto& [offer, types] : FOfferTypes)
            FRequests->DestroyOffer(offer);
        if (FSource)
            FRequests->DestroySource(FSource);
        if (FDevice)
            FRequests->DestroyDevice(FDevice);
        if (FManager)
            FRequests->DestroyManager(FManager);
    }
    // Destroys only our side of the object: the seat is bound at version 1, which has no request
    // to release it.
    if (FSeat)
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(FSeat));
    if (FRegistry)
        wl_registry_destroy(FRegistry);
    if (FDisplay) {
        // The destroy requests above are only queued; the flush sends them before the connection
        // closes.
        wl_display_flush(FDisplay);
        wl_display_disconnect(FDisplay);
    }
}

const char* DataControl::Protocol() const {
    return FRequests->Name();
}

int DataControl::Fd() const {
    return wl_display_get_fd(FDisplay);
}

// Handles what has arrived without waiting for more. False means that the connection has failed.
bool DataControl::Dispatch() {
    // Reading can be prepared only while the queue is empty, so events already queued are handled
    // first, as often as it takes.
    while (wl_display_prepare_read(FDisplay) != 0)
        if (wl_display_dispatch_pending(FDisplay) < 0)
            return false;
    wl_display_flush(FDisplay);
    pollfd p{Fd(), POLLIN, 0};
    if (poll(&p, 1, 0) > 0) {
        if (wl_display_read_events(FDisplay) < 0)
            return false;
    } else {
        // A prepared read has to be either carried out or cancelled; left open, it would block
        // other readers of this display.
        wl_display_cancel_read(FDisplay);
    }
    return wl_display_dispatch_pending(FDisplay) >= 0;
}

// Waits until the compositor has handled all requests sent so far, and dispatches the events that
// come before its answer. Selection, Cancelled and with it onTaken can therefore run inside this
// call, and a caller must look at FSource and FSelection after it, not before.
bool DataControl::Roundtrip() {
    return wl_display_roundtrip(FDisplay) >= 0;
}

std::optional<std::string> DataControl::Text(int idleMs,
                                             const std::function<bool()>& whileReading) {
    if (!Roundtrip())
        return std::nullopt;
    // The compositor shows a client its own selection too, which it would have to serve while
    // it waits for it.
    if (FSource)
        return OwnText();
    return OfferedText(FSelection, idleMs, whileReading);
}

std::optional<std::string> DataControl::PrimaryText(int idleMs,
                                                    const std::function<bool()>& whileReading) {
    if (!Roundtrip())
        return std::nullopt;
    // No test of FSource as in Text: Offer sets the regular selection only, so the primary one
    // does not come from this object.
    return OfferedText(FPrimary, idleMs, whileReading);
}

// Call only while FSource is set. With forms given back only the exact UTF-8 type counts: forms
// that hold just text/plain give nullopt.
std::optional<std::string> DataControl::OwnText() const {
    if (!FForms.empty()) {
        const auto it = FForms.find("text/plain;charset=utf-8");
        if (it == FForms.end())
            return std::nullopt;
        return *it->second;
    }
    return *FText;
}

std::optional<std::string> DataControl::OfferedText(void* offer, int idleMs,
                                                    const std::function<bool()>& whileReading) {
    if (!offer)
        return std::nullopt;
    const std::vector<std::string>& offered = FOfferTypes[offer];
    // Looks for each of TextTypes in turn among the offered ones, so our order decides and not the
    // source's: an offer of STRING and then text/plain gives text/plain. The result points into
    // TextTypes and stays valid even if the offer is dropped during the read.
    const std::string_view* type = std::find_first_of(
        std::begin(TextTypes), std::end(TextTypes), offered.begin(), offered.end(),
        [](std::string_view wanted, const std::string& has) { return wanted == has; });
    if (type == std::end(TextTypes))
        return std::nullopt;
    std::optional<std::string> text = Read(offer, std::string(*type), idleMs, whileReading);
    if (text && *type == "STRING")
        return textconv::Latin1ToUtf8(*text);
    return text;
}

std::vector<std::pair<std::string, std::string>>
DataControl::Forms(int idleMs, const std::function<bool()>& whileReading) {
    std::vector<std::pair<std::string, std::string>> forms;
    if (!Roundtrip())
        return forms;
    if (FSource) {
        // Answers as Send would: without forms each offered type has the same text, so one text
        // gives five pairs. Nothing goes through a pipe, as this thread would have to dispatch the
        // requests it waits for.
        if (FForms.empty()) {
            for (const char* type : OfferedTypes)
                forms.emplace_back(type, *FText);
        } else {
            for (const auto& [type, bytes] : FForms)
                forms.emplace_back(type, *bytes);
        }
        return forms;
    }
    if (!FSelection)
        return forms;
    const void* const offer = FSelection;
    // A copy, because DropOffer erases the entry when the selection changes, which would leave the
    // loop on a vector that is gone.
    const std::vector<std::string> types = FOfferTypes[FSelection];
    for (const std::string& type : types) {
        // A source's mark belongs to its source: given back, it would name a source that is gone.
        if (type.starts_with("application/x-vadoduvo-source"))
            continue;
        // The selection may change while a form is read: what was read until then is dropped.
        if (FSelection != offer)
            return {};
        // A type whose source does not finish in time is left out and the others are still read. A
        // ClipboardReadError ends the whole call instead.
        if (std::optional<std::string> bytes = Read(FSelection, type, idleMs, whileReading))
            forms.emplace_back(type, std::move(*bytes));
    }
    return forms;
}

// Gives the bytes only if the source closed its end: after a pause of idleMs or an error the part
// read so far is dropped and the result is nullopt. A source that closes without writing gives an
// empty string, not nullopt.
std::optional<std::string> DataControl::Read(void* offer, const std::string& type, int idleMs,
                                             const std::function<bool()>& whileReading) {
    int pipe[2];
    if (pipe2(pipe, O_CLOEXEC) != 0)
        return std::nullopt;
    FRequests->Receive(offer, type.c_str(), pipe[1]);
    // libwayland has duplicated the descriptor for the queued request. Our own copy must go, or
    // the pipe would keep a writer and the end of the text would never show.
    close(pipe[1]);
    // The loop below waits on the pipe and not on the display, so a request left in the buffer
    // would never be answered.
    wl_display_flush(FDisplay);
    // Closes the reading end on every way out, the exceptions included.
    const std::unique_ptr<int, void (*)(const int*)> closed(&pipe[0],
                                                            [](const int* fd) { close(*fd); });
    using Clock = std::chrono::steady_clock;
    const auto idle = std::chrono::milliseconds(idleMs);
    const auto end = Clock::now() + clipboard::kClipboardReadTotal;
    // Three limits run side by side. The idle end moves with each arrival: with idleMs at 1000,
    // bytes that come after 800 ms move it to 1800 ms. The total end never moves, and the third
    // only sets when whileReading is asked next.
    auto idleEnd = Clock::now() + idle,
         nextKeepGoing = Clock::now() + clipboard::kClipboardReadSlice;
    std::string text;
    char buffer[65536];
    bool complete = false;
    for (;;) {
        const auto now = Clock::now();
        if (now >= nextKeepGoing) {
            nextKeepGoing = now + clipboard::kClipboardReadSlice;
            if (whileReading && !whileReading())
                throw clipboard::ClipboardReadError::Ended();
        }
        if (now >= end)
            throw clipboard::ClipboardReadError::TooSlow();
        if (now >= idleEnd)
            break;
        pollfd p{pipe[0], POLLIN, 0};
        // Rounded up: 0.4 ms cut to 0 would make poll return at once and the loop spin until the
        // limit is reached.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
            std::min({idleEnd, end, nextKeepGoing}) - now);
        const int polled = poll(&p, 1, static_cast<int>(std::max<long long>(wait.count(), 0)));
        if (polled < 0 && errno != EINTR)
            break;
        // Neither a timeout nor a signal is decided here; the next round compares the clock with
        // the limits.
        if (polled <= 0)
            continue;
        const ssize_t n = read(pipe[0], buffer, sizeof buffer);
        if (n > 0) {
            // Tested before the append, so the text never grows past the limit; a text of exactly
            // that size passes.
            if (text.size() + static_cast<std::size_t>(n) > clipboard::kMaxClipboardBytes)
                throw clipboard::ClipboardReadError::TooLarge();
            text.append(buffer, static_cast<std::size_t>(n));
            idleEnd = Clock::now() + idle;
        } else if (n == 0) {
            complete = true;
            break;
        } else if (errno != EINTR) {
            break;
        }
    }
    if (!complete)
        return std::nullopt;
    return text;
}

bool DataControl::GiveBack(std::vector<std::pair<std::string, std::string>> forms) {
    // What the compositor has told since: another program's copy stays.
    if (!Roundtrip() || !FSource)
        return false;
    if (forms.empty()) {
        // FSource is cleared and the source destroyed by hand. Its cancellation then reaches no
        // listener, so onTaken does not run for a clipboard we emptied ourselves.
        void* old = FSource;
        FRequests->SetSelection(FDevice, nullptr);
        FSource = nullptr;
        FForms.clear();
        FRequests->DestroySource(old);
        return Roundtrip();
    }
    // Offer replaces both FText and FForms, so the text can be set from the forms only after it.
    Offer(std::make_shared<const std::string>(), std::move(forms));
    // The keeper serves a text: the one given back, where it had one.
    if (const auto text = FForms.find("text/plain;charset=utf-8"); text != FForms.end())
        FText = text->second;
    return Roundtrip();
}

std::vector<std::pair<std::string, std::string>> DataControl::OfferedForms() const {
    std::vector<std::pair<std::string, std::string>> forms;
    for (const auto& [type, bytes] : FForms)
        forms.emplace_back(type, *bytes);
    return forms;
}

// Without forms the text is offered under all OfferedTypes; with forms only their types are
// offered, and Send answers from them. As the old source is destroyed before events are dispatched
// again, replacing our own text does not call onTaken.
void DataControl::Offer(std::shared_ptr<const std::string> text,
                        std::vector<std::pair<std::string, std::string>> forms) {
    // The old source goes only once the new one is the selection: destroyed first, it would
    // leave the selection empty for a moment, and a clipboard manager that keeps the clipboard
    // from being empty (klipper) puts its newest item back, over the new text.
    void* old = FSource;
    FText = std::move(text);
    FForms.clear();
    for (auto& form : forms)
        FForms.emplace(form.first, std::make_shared<const std::string>(std::move(form.second)));
    FSource = FRequests->Source(FManager, this);
    if (FForms.empty()) {
        for (const char* type : OfferedTypes)
            FRequests->Offer(FSource, type);
    } else {
        for (const auto& [type, bytes] : FForms)
            FRequests->Offer(FSource, type.c_str());
    }
    // Tells this source from any other, ours included, to a keeper that takes over from it.
    FMark = "application/x-vadoduvo-source;id=" + std::to_string(getpid()) + "." +
            std::to_string(++FSources);
    // For process 4321 and its third source the mark ends in id=4321.3. It is not among the forms,
    // so with forms given back a request for it gets no bytes.
    FRequests->Offer(FSource, FMark.c_str());
    FRequests->SetSelection(FDevice, FSource);
    if (old)
        FRequests->DestroySource(old);
    wl_display_flush(FDisplay);
}

// The test for null matters: with no selection there is no offer to look up, and the answer is
// false.
bool DataControl::SelectionOffers(std::string_view type) const {
    const auto it = FOfferTypes.find(FSelection);
    return FSelection && it != FOfferTypes.end() &&
           std::find(it->second.begin(), it->second.end(), type) != it->second.end();
}

void DataControl::DataOffer(void* offer) {
    // Makes the entry even if no type follows, so that the offer is known and will be destroyed.
    FOfferTypes[offer];
    // Must happen inside this event: the offer's types come right behind it, and without a
    // listener they would be lost.
    FRequests->Listen(offer, this);
}

void DataControl::OfferedType(void* offer, const char* mimeType) {
    FOfferTypes[offer].emplace_back(mimeType);
}

void DataControl::DropOffer(void* offer) {
    if (!offer)
        return;
    FRequests->DestroyOffer(offer);
    FOfferTypes.erase(offer);
}

// The offer's types have all arrived by now. A null offer means an empty selection. The old offer
// is dropped unless it is named again or the primary selection still uses it; PrimarySelection
// does the same the other way round.
void DataControl::Selection(void* offer) {
    if (FSelection != offer && FSelection != FPrimary)
        DropOffer(FSelection);
    FSelection = offer;
}

void DataControl::PrimarySelection(void* offer) {
    if (FPrimary != offer && FPrimary != FSelection)
        DropOffer(FPrimary);
    FPrimary = offer;
}

void DataControl::Finished() {
    FRequests->DestroyDevice(FDevice);
    // Cleared so that the destructor does not destroy the device a second time.
    FDevice = nullptr;
}

void DataControl::Send(void* source, const char* mimeType, int fd) {
    // A late request for a source already replaced: closing the descriptor gives its reader an end
    // instead of a wait.
    if (source != FSource) {
        close(fd);
        return;
    }
    // A share of its own keeps the bytes alive for the thread, even when Offer replaces the text
    // in the middle of the transfer.
    std::shared_ptr<const std::string> bytes = FText;
    if (!FForms.empty()) {
        const auto it = FForms.find(mimeType);
        if (it == FForms.end()) {
            close(fd);
            return;
        }
        bytes = it->second;
    }
    ++FRequested;
    // Counted before the thread starts, so a transfer that has not begun to run is already seen as
    // open; Serve takes it off again.
    ++*FTransfers;
    std::thread(Serve, fd, std::move(bytes), FTransfers).detach();
}

void DataControl::Cancelled(void* source) {
    FRequests->DestroySource(source);
    if (source != FSource)
        return;
    // Cleared before the callback, so that code called from onTaken already finds the selection no
    // longer ours.
    FSource = nullptr;
    if (onTaken)
        onTaken();
}

} // namespace platform::wayland
