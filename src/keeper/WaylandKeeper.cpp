#include "keeper/Keep.h"
#include "platform/Diagnostics.h"
#include "platform/clipboard/wayland/DataControl.h"

#include <cerrno>
#include <memory>
#include <poll.h>
#include <string>

namespace keeper {
namespace {

using platform::Debug;

constexpr const char* kSubsystem = "vadoduvo.keeper";

} // namespace

// Serves the text as the selection of a Wayland seat until another client takes it and every
// reader has had it, or the compositor goes.
int KeepOnWayland(platform::wayland::DataControl& control, std::string_view claim, std::string text,
                  AnswerFunction answer, std::vector<platform::clipboard::KeptForm> forms) {
    const std::size_t size = text.size();
    // The program's source is still the selection unless another client copied since; then
    // that copy stays. (Data-control has no stamp that the compositor could check: another
    // copy within this round trip still goes under.)
    if (!claim.empty() && !control.SelectionOffers(claim)) {
        Debug(kSubsystem, "another client copied since the program's text: nothing to keep");
        answer('0');
        return 0;
    }
    std::vector<std::pair<std::string, std::string>> types;
    types.reserve(forms.size());
    for (platform::clipboard::KeptForm& form : forms)
        types.emplace_back(std::move(form.target), std::move(form.bytes));
    control.Offer(std::make_shared<const std::string>(std::move(text)), std::move(types));
    if (!control.Roundtrip() || !control.Offering()) {
        Debug(kSubsystem, "could not take the clipboard (%zu bytes, %s)", size, control.Protocol());
        return 1;
    }
    Debug(kSubsystem, "serving %zu bytes as the clipboard (%s)", size, control.Protocol());
    answer('1');
    while (control.Offering() || control.Transfers() > 0) {
        // Readers end by themselves: look at them now and then while nothing else comes.
        pollfd p{control.Fd(), POLLIN, 0};
        if (poll(&p, 1, 200) < 0 && errno != EINTR)
            break;
        if (!control.Dispatch())
            break;
    }
    Debug(kSubsystem, "the clipboard lost and its transfers done, or the compositor gone: ending");
    return 0;
}

} // namespace keeper
