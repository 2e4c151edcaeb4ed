// The data-control client itself: the part of the program that speaks Wayland. It is built as
// a module of its own (vadoduvo-wayland.so), which DataControl::Connect loads.
#pragma once

#include "platform/qt/wayland/DataControl.h"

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

class DataControlClient final : public DataControl {
public:
    // nullptr without a compositor, or when it offers no data-control protocol.
    static std::unique_ptr<DataControlClient> Connect();
    ~DataControlClient() override;

    const char* Protocol() const override;
    int Fd() const override;
    bool Dispatch() override;
    bool Roundtrip() override;
    std::optional<std::string> Text(int idleMs, const std::function<bool()>& whileReading) override;
    void Offer(std::shared_ptr<const std::string> text) override;
    const std::string& Mark() const override { return FMark; }
    bool SelectionOffers(std::string_view type) const override;
    bool Offering() const override { return FSource != nullptr; }
    const std::string& Offered() const override { return *FText; }
    int Transfers() const override { return FTransfers->load(); }

    // Events of the protocol's objects, which are known here by their address.
    void DataOffer(void* offer);
    void OfferedType(void* offer, const char* mimeType);
    void Selection(void* offer);
    void PrimarySelection(void* offer);
    void Finished();
    void Send(void* source, int fd);
    void Cancelled(void* source);

private:
    DataControlClient() = default;
    void DropOffer(void* offer);

    wl_display* FDisplay = nullptr;
    wl_registry* FRegistry = nullptr;
    wl_seat* FSeat = nullptr;
    std::unique_ptr<Requests> FRequests;
    void* FManager = nullptr;
    void* FDevice = nullptr;
    void* FSource = nullptr;
    void* FSelection = nullptr;
    std::map<void*, std::vector<std::string>> FOfferTypes;
    std::shared_ptr<const std::string> FText = std::make_shared<const std::string>();
    std::string FMark;
    unsigned FSources = 0;
    std::shared_ptr<std::atomic<int>> FTransfers = std::make_shared<std::atomic<int>>(0);

    friend struct Globals;
};

} // namespace platform::wayland
