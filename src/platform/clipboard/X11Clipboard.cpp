#include "platform/clipboard/X11Clipboard.h"

#include "platform/Diagnostics.h"
#include "platform/HugePages.h"
#include "platform/clipboard/ClipboardBounds.h"
#include "platform/clipboard/ClipboardKeeper.h"
#include "platform/x11/X11TextOwner.h"
#include "platform/x11/Xcb.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace platform::clipboard {
namespace {

constexpr const char* kSubsystem = "vadoduvo.clipboard";

using Clock = std::chrono::steady_clock;
using xcb::Take;

// As long as an owner is given to answer, and between two pieces of its text, before its text
// counts as none.
constexpr auto kOwnerIdle = std::chrono::seconds(5);

// The hand-over to a clipboard manager at exit. One that answers reads the clipboard's targets
// at once; one that shows no sign of life in this time is taken for one that never will.
constexpr auto kManagerFirstAnswer = std::chrono::seconds(1);
// Between two steps of its reads (a 20 MB text comes in a few pieces).
constexpr auto kManagerIdle = std::chrono::seconds(2);
constexpr auto kManagerTotal = std::chrono::seconds(15);
constexpr int kKeeperStartMs = 3000;

} // namespace

// The reading side: a connection and a window of its own, used by the caller's thread only.
struct X11Clipboard::Reader {
    xcb_connection_t* c = nullptr;
    // The read under way: its end, and what runs while it waits.
    Clock::time_point end, nextKeepGoing;
    const WhileReading* whileReading = nullptr;
    xcb_window_t window = XCB_WINDOW_NONE;
    xcb_atom_t clipboard, targets, incr, utf8String, plainUtf8, plain, text, property;
    // The selection read now: CLIPBOARD, or PRIMARY.
    xcb_atom_t selection = XCB_ATOM_NONE;

    Reader() {
        int screenNumber = 0;
        c = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(c))
            return;
        xcb::InternAll(c, {{"CLIPBOARD", &clipboard},
                           {"TARGETS", &targets},
                           {"INCR", &incr},
                           {"UTF8_STRING", &utf8String},
                           {"text/plain;charset=utf-8", &plainUtf8},
                           {"text/plain", &plain},
                           {"TEXT", &text},
                           {"_VADODUVO_CLIPBOARD", &property}});
        window = xcb::PropertyWindow(c, screenNumber);
    }
    ~Reader() { xcb_disconnect(c); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool Usable() const { return !xcb_connection_has_error(c) && window != XCB_WINDOW_NONE; }

    // The next event of ours that `wanted` accepts, or null when none comes before the
    // deadline. Other events are dropped: nothing else is done on this connection. Throws a
    // ClipboardReadError once the read's end has passed or the program is ending.
    template <typename Wanted>
    xcb::Reply<xcb_generic_event_t> WaitFor(Clock::time_point deadline, Wanted wanted) {
        const int fd = xcb_get_file_descriptor(c);
        for (;;) {
            while (auto e = Take(xcb_poll_for_event(c))) {
                if (wanted(e.get()))
                    return e;
            }
            if (xcb_connection_has_error(c))
                return Take<xcb_generic_event_t>(nullptr);
            const auto now = Clock::now();
            if (now >= end)
                throw ClipboardReadError::TooSlow();
            if (now >= deadline)
                return Take<xcb_generic_event_t>(nullptr);
            pollfd p{fd, POLLIN, 0};
            const int polled =
                poll(&p, 1,
                     x11::MillisecondsUntil(std::min({deadline, end, now + kClipboardReadSlice})));
            if (polled < 0 && errno != EINTR)
                return Take<xcb_generic_event_t>(nullptr);
            KeepGoing();
        }
    }

    // Now and then, also while the owner sends without a pause.
    void KeepGoing() {
        const auto now = Clock::now();
        if (now < nextKeepGoing)
            return;
        nextKeepGoing = now + kClipboardReadSlice;
        if (whileReading && *whileReading && !(*whileReading)())
            throw ClipboardReadError::Ended();
    }

    // Asks the owner for the target; gives the type of its answer, or none.
    xcb_atom_t Convert(xcb_atom_t target) {
        xcb_delete_property(c, window, property);
        xcb_convert_selection(c, window, selection, target, property, XCB_CURRENT_TIME);
        xcb_flush(c);
        auto event = WaitFor(Clock::now() + kOwnerIdle, [&](const xcb_generic_event_t* e) {
            const auto* n = reinterpret_cast<const xcb_selection_notify_event_t*>(e);
            return (e->response_type & 0x7F) == XCB_SELECTION_NOTIFY && n->requestor == window &&
                   n->selection == selection;
        });
        if (!event)
            return XCB_ATOM_NONE;
        const auto* n = reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
        return n->property == XCB_ATOM_NONE ? xcb_atom_t{XCB_ATOM_NONE} : target;
    }

    // Appends the property's bytes to `out` and takes it off our window; gives its type, or
    // none when it cannot be read. Read a piece at a time: the client library's buffer for a
    // piece is used again and again, where one for the whole would be fresh memory each time.
    std::optional<xcb_atom_t> TakeProperty(std::string& out) {
        constexpr uint32_t kPieceWords = 64 * 1024;
        for (uint32_t offset = 0;; offset += kPieceWords) {
            auto reply = Take(xcb_get_property_reply(c,
                                                     xcb_get_property(c, 1, window, property,
                                                                      XCB_GET_PROPERTY_TYPE_ANY,
                                                                      offset, kPieceWords),
                                                     nullptr));
            if (!reply)
                return std::nullopt;
            const auto size = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
            // Owners that announce no size get room that grows by halves.
            const std::size_t needed = out.size() + size + reply->bytes_after;
            if (needed > kMaxClipboardBytes)
                throw ClipboardReadError::TooLarge();
            if (needed > out.capacity())
                ReserveWithHugePages(
                    out, std::min(kMaxClipboardBytes,
                                  std::max(needed, out.capacity() + out.capacity() / 2)));
            out.append(static_cast<const char*>(xcb_get_property_value(reply.get())), size);
            // The server deletes the property with the request that reads its end.
            if (reply->bytes_after == 0)
                return reply->type;
        }
    }

    // Whether the owner put the next piece of an incremental transfer on our window in time.
    bool WaitForPiece() {
        return WaitFor(Clock::now() + kOwnerIdle, [&](const xcb_generic_event_t* e) {
                   const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
                   return (e->response_type & 0x7F) == XCB_PROPERTY_NOTIFY && p->window == window &&
                          p->atom == property && p->state == XCB_PROPERTY_NEW_VALUE;
               }) != nullptr;
    }

    // Takes the rest of an incremental transfer without keeping it, so that its owner, which
    // waits for each piece to be taken, goes on serving others.
    void Drain() {
        for (;;) {
            auto gone = Take(xcb_get_property_reply(
                c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
                nullptr));
            xcb_delete_property(c, window, property);
            xcb_flush(c);
            if (!gone || gone->bytes_after == 0)
                return;
            if (!WaitForPiece())
                return;
        }
    }

    // The answer's data, read whole, through an incremental transfer when the owner sends one.
    std::optional<Text> ReadAnswer(xcb_atom_t target,
                                   std::optional<xcb_atom_t>* typeSent = nullptr) {
        Text result;
        std::optional<xcb_atom_t> type = TakeProperty(result.bytes);
        if (!type)
            return std::nullopt;
        if (typeSent)
            *typeSent = type;
        if (*type != incr) {
            result.latin1 = IsLatin1(*type, target);
            return result;
        }
        // The announcement holds a lower bound of the size; its deletion asks for the pieces.
        if (result.bytes.size() == 4) {
            uint32_t size;
            std::memcpy(&size, result.bytes.data(), 4);
            if (size > kMaxClipboardBytes)
                throw ClipboardReadError::TooLarge();
            result.bytes.clear();
            ReserveWithHugePages(result.bytes, size);
        } else {
            result.bytes.clear();
        }
        xcb_flush(c);
        for (;;) {
            if (!WaitForPiece())
                return std::nullopt;
            const std::size_t before = result.bytes.size();
            try {
                type = TakeProperty(result.bytes);
            } catch (const std::bad_alloc&) {
                Drain();
                throw;
            }
            if (!type)
                return std::nullopt;
            if (typeSent)
                *typeSent = type;
            xcb_flush(c);
            if (result.bytes.size() == before) {
                result.latin1 = IsLatin1(*type, target);
                return result;
            }
        }
    }

    // STRING is Latin-1 whatever was asked for; text/plain and TEXT in another type are taken
    // for UTF-8.
    static bool IsLatin1(xcb_atom_t type, xcb_atom_t target) {
        return type == XCB_ATOM_STRING || (type == XCB_ATOM_NONE && target == XCB_ATOM_STRING);
    }

    void Start(const WhileReading& waiting, xcb_atom_t from) {
        end = Clock::now() + kClipboardReadTotal;
        nextKeepGoing = Clock::now() + kClipboardReadSlice;
        whileReading = &waiting;
        selection = from;
    }

    // Every target the owner offers, read whole, but those that only describe the selection
    // or ask the owner to act.
    std::optional<std::vector<SavedForm>> ReadAll(const WhileReading& waiting) {
        Start(waiting, clipboard);
        std::vector<SavedForm> forms;
        if (xcb::SelectionOwner(c, clipboard) == XCB_WINDOW_NONE)
            return forms;
        if (Convert(targets) == XCB_ATOM_NONE)
            return std::nullopt;
        const std::vector<xcb_atom_t> offered =
            xcb::PropertyAtoms(xcb::GetProperty(c, window, property, true).get());
        static constexpr const char* Skipped[] = {
            "TARGETS", "MULTIPLE",         "TIMESTAMP",       "SAVE_TARGETS",
            "DELETE",  "INSERT_SELECTION", "INSERT_PROPERTY", "_VADODUVO_SOURCE"};
        for (const xcb_atom_t target : offered) {
            const std::string name = xcb::AtomName(c, target);
            if (name.empty() ||
                std::find(std::begin(Skipped), std::end(Skipped), name) != std::end(Skipped))
                continue;
            if (Convert(target) == XCB_ATOM_NONE)
                continue;
            std::optional<xcb_atom_t> type;
            std::optional<Text> answer = ReadAnswer(target, &type);
            if (!answer)
                continue;
            forms.push_back(
                {name, type ? xcb::AtomName(c, *type) : name, std::move(answer->bytes)});
        }
        return forms;
    }

    std::optional<Text> Read(const WhileReading& waiting, xcb_atom_t from) {
        Start(waiting, from);
        // The targets first: some owners send what they hold whatever is asked for, a picture
        // as readily as a text.
        if (Convert(targets) == XCB_ATOM_NONE)
            return std::nullopt;
        const std::vector<xcb_atom_t> offered =
            xcb::PropertyAtoms(xcb::GetProperty(c, window, property, true).get());
        for (xcb_atom_t target :
             {utf8String, plainUtf8, plain, text, xcb_atom_t{XCB_ATOM_STRING}}) {
            if (std::find(offered.begin(), offered.end(), target) == offered.end())
                continue;
            if (Convert(target) == XCB_ATOM_NONE)
                return std::nullopt;
            return ReadAnswer(target);
        }
        return std::nullopt;
    }
};

X11Clipboard::X11Clipboard(std::function<void()> taken) : FTaken(std::move(taken)) {}

X11Clipboard::~X11Clipboard() {
    StopServing();
}

void X11Clipboard::StopServing() {
    if (FThread.joinable()) {
        Run(Command::Stop);
        FThread.join();
    }
    FOwner.reset();
    if (FConnection)
        xcb_disconnect(FConnection);
    FConnection = nullptr;
    if (FWake >= 0)
        close(FWake);
    FWake = -1;
    std::lock_guard lock(FMutex);
    FOwnedText.reset();
    FServingFailed = false;
    FCommand = Command::None;
}

std::optional<X11Clipboard::Text> X11Clipboard::Read() {
    if (auto ours = Served())
        return Text{*ours, false};
    return ReadSelection(false);
}

std::optional<X11Clipboard::Text> X11Clipboard::ReadPrimary() {
    return ReadSelection(true);
}

bool X11Clipboard::ReaderUsable() {
    if (!FReader)
        FReader = std::make_unique<Reader>();
    if (!FReader->Usable()) {
        // Tried anew next time: the server may have been out of reach for a moment, or the
        // connection closed by it (a client killed with xkill).
        FReader.reset();
        throw std::runtime_error("the clipboard could not be read: no connection to the X server");
    }
    return true;
}

std::optional<std::vector<X11Clipboard::SavedForm>> X11Clipboard::Save() {
    ReaderUsable();
    std::optional<std::vector<SavedForm>> forms;
    try {
        forms = FReader->ReadAll(FWhileReading);
    } catch (...) {
        FReader.reset();
        throw;
    }
    if (xcb_connection_has_error(FReader->c))
        FReader.reset();
    return forms;
}

std::optional<X11Clipboard::Text> X11Clipboard::ReadSelection(bool primary) {
    ReaderUsable();
    std::optional<Text> text;
    try {
        text = FReader->Read(FWhileReading,
                             primary ? xcb_atom_t{XCB_ATOM_PRIMARY} : FReader->clipboard);
    } catch (...) {
        // Whatever the owner still sends goes to a window that is gone: its transfer ends.
        FReader.reset();
        throw;
    }
    if (xcb_connection_has_error(FReader->c)) {
        FReader.reset();
        throw std::runtime_error(
            "the connection to the X server ended while the clipboard was read");
    }
    if (!text)
        Debug(kSubsystem, "the clipboard holds no text, or its owner did not send it");
    else if (!text->bytes.empty() && text->bytes.back() == '\0')
        text->bytes.pop_back(); // a C string's end that some owners send along
    return text;
}

std::shared_ptr<const std::string> X11Clipboard::Served() const {
    std::lock_guard lock(FMutex);
    return FOwnedText;
}

bool X11Clipboard::Write(std::string utf8) {
    const auto text = std::make_shared<const std::string>(std::move(utf8));
    // A connection that the server closed (its client killed with xkill, say) or a window that
    // another client destroyed is made anew once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!FThread.joinable() && !StartServing()) {
            StopServing();
            return false;
        }
        if (Run(Command::Own, text))
            return true;
        bool broken = false;
        {
            std::lock_guard lock(FMutex);
            broken = FServingFailed || FServingBroken;
        }
        if (!broken)
            return false;
        Debug(kSubsystem, "the clipboard's connection or window is gone: making it anew");
        StopServing();
    }
    return false;
}

bool X11Clipboard::StartServing() {
    int screenNumber = 0;
    FConnection = xcb_connect(nullptr, &screenNumber);
    FWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (xcb_connection_has_error(FConnection) || FWake < 0)
        return false;
    FOwner = std::make_unique<x11::X11TextOwner>(FConnection, screenNumber, true);
    if (FOwner->Window() == XCB_WINDOW_NONE)
        return false;
    xcb_flush(FConnection);
    {
        std::lock_guard lock(FMutex);
        FServingBroken = false;
    }
    FThread = std::thread([this] { Serve(); });
    return true;
}

bool X11Clipboard::Run(Command command, std::shared_ptr<const std::string> text) {
    std::unique_lock lock(FMutex);
    FCommand = command;
    FCommandText = std::move(text);
    FCommandDone = false;
    const uint64_t one = 1;
    if (write(FWake, &one, sizeof one) != sizeof one) {
        // the counter is already set: the thread wakes all the same
    }
    FAnswered.wait(lock, [this] { return FCommandDone || FServingFailed; });
    return FCommandDone && FCommandResult;
}

void X11Clipboard::Serve() {
    const int fd = xcb_get_file_descriptor(FConnection);
    xcb_atom_t manager, saveTargets, saveProperty, utf8String;
    xcb::InternAll(FConnection, {{"CLIPBOARD_MANAGER", &manager},
                                 {"SAVE_TARGETS", &saveTargets},
                                 {"_VADODUVO_SAVE_TARGETS", &saveProperty},
                                 {"UTF8_STRING", &utf8String}});
    const xcb_window_t window = FOwner->Window();

    // A hand-over to the clipboard manager under way.
    bool saving = false;
    Clock::time_point saveIdle, saveEnd;

    auto answer = [this](bool result) {
        std::lock_guard lock(FMutex);
        FCommand = Command::None;
        FCommandText.reset();
        FCommandResult = result;
        FCommandDone = true;
        FAnswered.notify_all();
    };
    auto lost = [this] {
        {
            std::lock_guard lock(FMutex);
            FOwnedText.reset();
            FOwnedForms.clear();
            if (FEnding)
                return;
        }
        if (FTaken)
            FTaken();
    };
    xcb_atom_t clipboard, targets, timestamp;
    xcb::InternAll(FConnection,
                   {{"CLIPBOARD", &clipboard}, {"TARGETS", &targets}, {"TIMESTAMP", &timestamp}});
    auto handle = [&](const xcb_generic_event_t* e) {
        if ((e->response_type & 0x7F) == XCB_SELECTION_REQUEST) {
            const auto* r = reinterpret_cast<const xcb_selection_request_event_t*>(e);
            if (r->selection == clipboard && r->target != targets && r->target != timestamp &&
                FOwner->Owned()) {
                // Counted once answered: the reader has its data (or the first piece of it).
                FOwner->Handle(e);
                xcb_flush(FConnection);
                std::lock_guard lock(FMutex);
                ++FDataRequests;
                FAnswered.notify_all();
                return;
            }
        }
        switch (FOwner->Handle(e)) {
        case x11::X11TextOwner::Event::Lost:
            lost();
            return;
        case x11::X11TextOwner::Event::Served:
            if (saving)
                saveIdle = Clock::now() + kManagerIdle;
            return;
        case x11::X11TextOwner::Event::Unhandled:
            break;
        }
        const auto* n = reinterpret_cast<const xcb_selection_notify_event_t*>(e);
        if (saving && (e->response_type & 0x7F) == XCB_SELECTION_NOTIFY && n->requestor == window &&
            n->selection == manager) {
            saving = false;
            answer(n->property != XCB_ATOM_NONE);
        }
    };

    for (;;) {
        while (auto e = Take(xcb_poll_for_event(FConnection)))
            handle(e.get());
        if (xcb_connection_has_error(FConnection) || FOwner->WindowGone()) {
            bool first = false;
            {
                std::lock_guard lock(FMutex);
                first = !FServingBroken;
                FServingBroken = true;
            }
            // A text of ours is no longer on the clipboard, and none is served.
            if (first && Served())
                lost();
        }

        Command command;
        std::shared_ptr<const std::string> text;
        {
            std::lock_guard lock(FMutex);
            command = FCommand;
            text = FCommandText;
            FCommand = Command::None;
        }
        uint64_t count;
        if (read(FWake, &count, sizeof count) < 0) {
            // nothing was asked
        }
        if (command == Command::Stop) {
            answer(true);
            return;
        }
        if (command == Command::Own) {
            FOwner->ServeForms({});
            {
                std::lock_guard lock(FMutex);
                FOwnedForms.clear();
            }
            const bool owned = !xcb_connection_has_error(FConnection) && FOwner->Own(text);
            if (!owned && (xcb_connection_has_error(FConnection) || FOwner->WindowGone())) {
                std::lock_guard lock(FMutex);
                FServingBroken = true;
            }
            {
                std::lock_guard lock(FMutex);
                FOwnedText = owned ? text : nullptr;
                FOwnedSince = FOwner->Acquired();
            }
            answer(owned);
        } else if (command == Command::GiveBack) {
            std::vector<SavedForm> saved;
            {
                std::lock_guard lock(FMutex);
                saved = FCommandForms;
            }
            bool given = false;
            if (!xcb_connection_has_error(FConnection) && FOwner->Owned()) {
                if (saved.empty()) {
                    // It held nothing: it holds nothing again, unless someone copied since.
                    xcb_set_selection_owner(FConnection, XCB_WINDOW_NONE, clipboard,
                                            FOwner->Acquired());
                    given = xcb::SelectionOwner(FConnection, clipboard) == XCB_WINDOW_NONE;
                    if (given)
                        FOwner->Disown();
                } else {
                    std::vector<x11::X11TextOwner::Form> forms;
                    forms.reserve(saved.size());
                    for (SavedForm& form : saved)
                        forms.push_back(
                            {xcb::Intern(FConnection, form.target.c_str()),
                             xcb::Intern(FConnection, form.type.c_str()),
                             std::make_shared<const std::string>(std::move(form.bytes))});
                    given = FOwner->OwnForms(std::move(forms));
                }
            }
            {
                std::lock_guard lock(FMutex);
                if (given) {
                    FOwnedText =
                        FOwner->Owned() && !FOwner->Text()->empty() ? FOwner->Text() : nullptr;
                    // What a keeper serves after us, should the program end while it is ours.
                    FOwnedForms = std::move(FCommandForms);
                }
                FCommandForms.clear();
            }
            answer(given);
        } else if (command == Command::Save) {
            if (xcb_connection_has_error(FConnection) || !FOwner->Owned() ||
                xcb::SelectionOwner(FConnection, manager) == XCB_WINDOW_NONE) {
                answer(false);
            } else {
                // The freedesktop clipboard-manager convention: the manager reads every target
                // from us, takes CLIPBOARD over, and answers. A manager asks for all the targets
                // it saves in one MULTIPLE request; a text too large for one X request is saved
                // as UTF8_STRING alone, a smaller one in every form (no list: all of them).
                xcb_delete_property(FConnection, window, saveProperty);
                const std::size_t requestBytes =
                    std::size_t{xcb_get_maximum_request_length(FConnection)} * 4 - 24;
                if (FOwner->Text()->size() > requestBytes)
                    xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, window, saveProperty,
                                        XCB_ATOM_ATOM, 32, 1, &utf8String);
                xcb_convert_selection(FConnection, window, manager, saveTargets, saveProperty,
                                      XCB_CURRENT_TIME);
                saving = true;
                saveIdle = Clock::now() + kManagerFirstAnswer;
                saveEnd = Clock::now() + kManagerTotal;
            }
        }

        FOwner->DropStalled();
        if (saving && Clock::now() >= std::min(saveIdle, saveEnd)) {
            saving = false;
            answer(false);
        }
        xcb_flush(FConnection);
        // What the steps above read with their replies is handled before waiting.
        if (auto e = Take(xcb_poll_for_queued_event(FConnection))) {
            handle(e.get());
            continue;
        }
        std::optional<Clock::time_point> next = FOwner->NextDeadline();
        if (saving)
            next = std::min(next.value_or(Clock::time_point::max()), std::min(saveIdle, saveEnd));
        pollfd p[2] = {{fd, POLLIN, 0}, {FWake, POLLIN, 0}};
        // A broken connection is not polled: only a command can come then.
        const bool broken = xcb_connection_has_error(FConnection);
        if (poll(broken ? p + 1 : p, broken ? 1 : 2, next ? x11::MillisecondsUntil(*next) : -1) <
                0 &&
            errno != EINTR) {
            // Nothing more can be served; callers must not wait for answers that never come.
            std::lock_guard lock(FMutex);
            FOwnedText.reset();
            FServingFailed = true;
            FAnswered.notify_all();
            return;
        }
    }
}

bool X11Clipboard::GiveBack(const std::vector<SavedForm>& forms) {
    if (!FThread.joinable())
        return false;
    {
        std::lock_guard lock(FMutex);
        FCommandForms = forms;
    }
    return Run(Command::GiveBack);
}

std::uint64_t X11Clipboard::DataRequests() const {
    std::lock_guard lock(FMutex);
    return FDataRequests;
}

bool X11Clipboard::WaitForReader(std::uint64_t seen, Clock::time_point deadline) {
    std::unique_lock lock(FMutex);
    return FAnswered.wait_until(lock, deadline, [&] {
        return FDataRequests > seen || FServingFailed;
    }) && FDataRequests > seen;
}

bool X11Clipboard::KeepAfterExit(ClipboardKeeper* keeper) {
    std::shared_ptr<const std::string> text;
    uint32_t since = 0;
    std::vector<KeptForm> forms;
    {
        std::lock_guard lock(FMutex);
        text = FOwnedText;
        since = FOwnedSince;
        FEnding = true;
        for (const SavedForm& form : FOwnedForms)
            forms.push_back({form.target, form.type, form.bytes});
    }
    if (!text) {
        Debug(kSubsystem, "at exit: the clipboard is not ours, nothing to hand over");
        return true;
    }
    Debug(kSubsystem, "at exit: handing over %zu bytes", text->size());
    if (Run(Command::Save)) {
        Debug(kSubsystem, "the clipboard manager saved the text");
        return true;
    }
    std::optional<ClipboardKeeper> ours;
    if (!keeper)
        keeper = &ours.emplace();
    // The keeper claims the clipboard with our time: the server refuses it once another
    // program has copied since, whatever the hand-over took.
    switch (keeper->Hand(*text, std::to_string(since), kKeeperStartMs, forms)) {
    case Kept::Yes:
        Debug(kSubsystem, "no clipboard manager saved the text; the keeper holds it");
        return true;
    case Kept::Superseded:
        Debug(kSubsystem, "another program copied since: its text stays on the clipboard");
        return true;
    case Kept::Failed:
        break;
    }
    Warn(kSubsystem, "the clipboard could not be kept after exit: no clipboard manager saved it "
                     "and the keeper did not start");
    return false;
}

} // namespace platform::clipboard
