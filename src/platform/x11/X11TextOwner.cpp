#include "platform/x11/X11TextOwner.h"

#include "platform/x11/Xcb.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform::x11 {
namespace {

// A requestor that stops taking the pieces of an incremental transfer (it hangs, or its window
// went without a DestroyNotify reaching us) loses the transfer after this long.
constexpr auto kTransferIdle = std::chrono::seconds(5);

// The pieces of an incremental transfer, and the largest text sent whole. Far below the
// server's request limit (16 MB), so that no reader needs a large buffer for one piece, and
// large enough that a 20 MB text takes only twenty round trips.
constexpr std::size_t kMaxPiece = 1024 * 1024;

using xcb::Take;

// Latin-1 for STRING: characters beyond it become '?'.
std::string ToLatin1(const std::string& utf8, bool* lossless) {
    std::string out;
    out.reserve(utf8.size());
    *lossless = true;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        len = std::min(len, utf8.size() - i);
        if (len == 1) {
            out += static_cast<char>(b);
        } else if (len == 2 && b >= 0xC2 && b <= 0xC3) {
            out += static_cast<char>(((b & 0x1F) << 6) | (utf8[i + 1] & 0x3F));
        } else {
            out += '?';
            *lossless = false;
        }
        i += len;
    }
    return out;
}

} // namespace

X11TextOwner::X11TextOwner(xcb_connection_t* c, int screenNumber, bool listSaveTargets)
    : FConnection(c), FListSaveTargets(listSaveTargets) {
    xcb::InternAll(c, {{"CLIPBOARD", &FClipboard},
                       {"TARGETS", &FTargets},
                       {"MULTIPLE", &FMultiple},
                       {"TIMESTAMP", &FTimestamp},
                       {"INCR", &FIncr},
                       {"UTF8_STRING", &FUtf8String},
                       {"TEXT", &FText},
                       {"text/plain", &FPlain},
                       {"text/plain;charset=utf-8", &FPlainUtf8},
                       {"SAVE_TARGETS", &FSaveTargets}});
    FPiece =
        std::min<std::size_t>(kMaxPiece, std::size_t{xcb_get_maximum_request_length(c)} * 4 - 256);
    FWindow = xcb::PropertyWindow(c, screenNumber);
    if (FWindow == XCB_WINDOW_NONE)
        return;
    // Its own end is heard too: another client may destroy it, and the selection with it.
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, FWindow, XCB_CW_EVENT_MASK, &events);
    static constexpr char kName[] = "Vado Duvo clipboard";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, FWindow, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof kName - 1, kName);
}

X11TextOwner::~X11TextOwner() {
    if (FWindow != XCB_WINDOW_NONE && !FWindowGone && !xcb_connection_has_error(FConnection)) {
        xcb_destroy_window(FConnection, FWindow);
        xcb_flush(FConnection);
    }
}

void X11TextOwner::ServeForms(std::vector<Form> forms) {
    FForms = std::move(forms);
}

bool X11TextOwner::OwnForms(std::vector<Form> forms) {
    // At the time of our last claim: the server refuses it once anyone has copied since, so
    // that no copy made meanwhile is overwritten.
    if (!FOwned || FWindow == XCB_WINDOW_NONE || FWindowGone)
        return false;
    std::shared_ptr<const std::string> text = std::make_shared<const std::string>();
    for (const Form& form : forms)
        if (form.target == FUtf8String)
            text = form.bytes;
    std::vector<Form> before = std::exchange(FForms, std::move(forms));
    std::shared_ptr<const std::string> served = std::exchange(FUtf8, std::move(text));
    FLatin1.reset();
    if (OwnAt(FAcquired))
        return true;
    FForms = std::move(before);
    FUtf8 = std::move(served);
    return false;
}

bool X11TextOwner::Own(std::shared_ptr<const std::string> utf8) {
    if (FWindow == XCB_WINDOW_NONE || FWindowGone)
        return false;
    // A change of our own window's property is stamped with the server's time. Readers of the
    // text we serve now are answered meanwhile.
    xcb_change_property(FConnection, XCB_PROP_MODE_APPEND, FWindow, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(FConnection);
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    while (time == XCB_CURRENT_TIME) {
        auto e = Take(xcb_wait_for_event(FConnection));
        if (!e)
            return false;
        const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e.get());
        const auto* error = reinterpret_cast<const xcb_generic_error_t*>(e.get());
        if ((e->response_type & 0x7F) == XCB_PROPERTY_NOTIFY && p->window == FWindow &&
            p->atom == XCB_ATOM_WM_NAME)
            time = p->time;
        else if (e->response_type == 0 && error->resource_id == FWindow)
            FWindowGone = true; // the change was refused: no event will come
        else
            Handle(e.get());
        if (FWindowGone)
            return false;
    }
    return OwnAt(std::move(utf8), time);
}

bool X11TextOwner::OwnAt(std::shared_ptr<const std::string> utf8, xcb_timestamp_t time) {
    if (FWindow == XCB_WINDOW_NONE || FWindowGone)
        return false;
    FUtf8 = std::move(utf8);
    FLatin1.reset();
    return OwnAt(time);
}

bool X11TextOwner::OwnAt(xcb_timestamp_t time) {
    xcb_set_selection_owner(FConnection, FWindow, FClipboard, time);
    FOwned = xcb::SelectionOwner(FConnection, FClipboard) == FWindow;
    if (FOwned)
        FAcquired = time;
    return FOwned;
}

X11TextOwner::Event X11TextOwner::Handle(const xcb_generic_event_t* e) {
    switch (e->response_type & 0x7F) {
    case XCB_SELECTION_REQUEST:
        Answer(*reinterpret_cast<const xcb_selection_request_event_t*>(e));
        return Event::Served;
    case XCB_SELECTION_CLEAR: {
        const auto* clear = reinterpret_cast<const xcb_selection_clear_event_t*>(e);
        if (clear->selection != FClipboard || clear->owner != FWindow || !FOwned)
            return Event::Unhandled;
        FOwned = false;
        FLostAt = clear->time;
        return Event::Lost;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
        if (p->state != XCB_PROPERTY_DELETE || p->window == FWindow)
            return Event::Unhandled;
        Continue(p->window, p->atom);
        return Event::Served;
    }
    case XCB_DESTROY_NOTIFY: {
        const xcb_window_t window = reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window;
        if (window == FWindow) {
            // The selection went with it, and no SelectionClear comes.
            FWindowGone = true;
            const bool owned = FOwned;
            FOwned = false;
            return owned ? Event::Lost : Event::Served;
        }
        Forget(window);
        return Event::Served;
    }
    default: // errors too: a requestor window may be gone before we write to it
        return Event::Unhandled;
    }
}

void X11TextOwner::Answer(const xcb_selection_request_event_t& r) {
    xcb_selection_notify_event_t n{};
    n.response_type = XCB_SELECTION_NOTIFY;
    n.time = r.time;
    n.requestor = r.requestor;
    n.selection = r.selection;
    n.target = r.target;
    n.property = XCB_ATOM_NONE;
    const bool current = r.time == XCB_CURRENT_TIME || r.time >= FAcquired;
    if (FOwned && FUtf8 && r.selection == FClipboard && current) {
        // A requestor from before ICCCM names no property: the target is the property.
        const xcb_atom_t property = r.property != XCB_ATOM_NONE ? r.property : r.target;
        if (r.target == FMultiple) {
            if (r.property != XCB_ATOM_NONE && ConvertMultiple(r.requestor, r.property))
                n.property = r.property;
        } else if (Convert(r.requestor, r.target, property)) {
            n.property = property;
        }
    }
    xcb_send_event(FConnection, 0, r.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<char*>(&n));
}

bool X11TextOwner::ConvertMultiple(xcb_window_t requestor, xcb_atom_t property) {
    auto reply = Take(xcb_get_property_reply(
        FConnection,
        xcb_get_property(FConnection, 0, requestor, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
        nullptr));
    if (!reply || reply->format != 32)
        return false;
    const auto* begin = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    std::vector<xcb_atom_t> pairs(begin, begin + reply->value_len / 2 * 2);
    bool refused = false;
    for (std::size_t i = 0; i < pairs.size(); i += 2) {
        if (pairs[i + 1] == XCB_ATOM_NONE || !Convert(requestor, pairs[i], pairs[i + 1])) {
            pairs[i + 1] = XCB_ATOM_NONE;
            refused = true;
        }
    }
    if (refused)
        xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, requestor, property, reply->type,
                            32, static_cast<uint32_t>(pairs.size()), pairs.data());
    return true;
}

bool X11TextOwner::ConvertForm(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property) {
    if (target == FTargets) {
        std::vector<xcb_atom_t> list{FTargets, FTimestamp, FMultiple};
        for (const Form& form : FForms)
            list.push_back(form.target);
        xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_ATOM,
                            32, static_cast<uint32_t>(list.size()), list.data());
        return true;
    }
    if (target == FTimestamp) {
        xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, requestor, property,
                            XCB_ATOM_INTEGER, 32, 1, &FAcquired);
        return true;
    }
    for (const Form& form : FForms) {
        if (form.target == target) {
            Put(requestor, property, form.type, form.bytes);
            return true;
        }
    }
    return false;
}

bool X11TextOwner::Convert(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property) {
    if (!FForms.empty())
        return ConvertForm(requestor, target, property);
    if (target == FTargets) {
        const xcb_atom_t list[] = {FTargets, FTimestamp,      FMultiple, FUtf8String, FPlainUtf8,
                                   FPlain,   XCB_ATOM_STRING, FText,     FSaveTargets};
        const uint32_t count = std::size(list) - (FListSaveTargets ? 0 : 1);
        xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_ATOM,
                            32, count, list);
    } else if (target == FTimestamp) {
        xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, requestor, property,
                            XCB_ATOM_INTEGER, 32, 1, &FAcquired);
    } else if (target == FUtf8String || target == FPlainUtf8 || target == FPlain) {
        Put(requestor, property, target, FUtf8);
    } else if (target == XCB_ATOM_STRING) {
        Put(requestor, property, XCB_ATOM_STRING, Latin1());
    } else if (target == FText) {
        // TEXT leaves the encoding to the owner: STRING where it loses nothing.
        if (Latin1() && FLatin1Lossless)
            Put(requestor, property, XCB_ATOM_STRING, FLatin1);
        else
            Put(requestor, property, FUtf8String, FUtf8);
    } else {
        return false;
    }
    return true;
}

// Made on the first request only: most readers ask for UTF-8, and the text may be large.
const std::shared_ptr<const std::string>& X11TextOwner::Latin1() {
    if (!FLatin1)
        FLatin1 = std::make_shared<const std::string>(ToLatin1(*FUtf8, &FLatin1Lossless));
    return FLatin1;
}

void X11TextOwner::Put(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type,
                       const std::shared_ptr<const std::string>& data) {
    if (data->size() <= FPiece) {
        xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, requestor, property, type, 8,
                            static_cast<uint32_t>(data->size()), data->data());
        return;
    }
    // Incremental: each deletion of the property by the requestor asks for the next piece.
    // Ask for its deletions before announcing the transfer, so that none is missed.
    std::erase_if(FTransfers, [&](const Transfer& t) {
        return t.requestor == requestor && t.property == property;
    });
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(FConnection, requestor, XCB_CW_EVENT_MASK, &events);
    const uint32_t size = static_cast<uint32_t>(std::min<std::size_t>(data->size(), UINT32_MAX));
    xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, requestor, property, FIncr, 32, 1,
                        &size);
    FTransfers.push_back({requestor, property, type, data, 0, Clock::now() + kTransferIdle});
}

void X11TextOwner::Continue(xcb_window_t requestor, xcb_atom_t property) {
    auto it = std::find_if(FTransfers.begin(), FTransfers.end(), [&](const Transfer& t) {
        return t.requestor == requestor && t.property == property;
    });
    if (it == FTransfers.end())
        return;
    const std::size_t n = std::min(FPiece, it->data->size() - it->offset);
    // The last piece is an empty one: it tells the requestor that the text is complete.
    xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, requestor, property, it->type, 8,
                        static_cast<uint32_t>(n), it->data->data() + it->offset);
    if (n == 0) {
        FTransfers.erase(it);
        Unwatch(requestor);
        return;
    }
    it->offset += n;
    it->deadline = Clock::now() + kTransferIdle;
}

void X11TextOwner::DropStalled() {
    const auto now = Clock::now();
    for (auto it = FTransfers.begin(); it != FTransfers.end();) {
        if (it->deadline > now) {
            ++it;
            continue;
        }
        const xcb_window_t requestor = it->requestor;
        it = FTransfers.erase(it);
        Unwatch(requestor);
    }
}

std::optional<X11TextOwner::Clock::time_point> X11TextOwner::NextDeadline() const {
    if (FTransfers.empty())
        return std::nullopt;
    return std::min_element(
               FTransfers.begin(), FTransfers.end(),
               [](const Transfer& a, const Transfer& b) { return a.deadline < b.deadline; })
        ->deadline;
}

void X11TextOwner::Forget(xcb_window_t requestor) {
    std::erase_if(FTransfers, [&](const Transfer& t) { return t.requestor == requestor; });
}

// Stops the events of a requestor's window once no transfer to it is left.
void X11TextOwner::Unwatch(xcb_window_t requestor) {
    if (std::any_of(FTransfers.begin(), FTransfers.end(),
                    [&](const Transfer& t) { return t.requestor == requestor; }))
        return;
    const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(FConnection, requestor, XCB_CW_EVENT_MASK, &none);
}

int MillisecondsUntil(X11TextOwner::Clock::time_point deadline) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - X11TextOwner::Clock::now());
    return static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, INT32_MAX));
}

} // namespace platform::x11
