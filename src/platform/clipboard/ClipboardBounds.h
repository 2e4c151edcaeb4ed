// How much of a clipboard owner's text the program reads, and for how long: an owner that sends
// without end, or a byte now and then, must neither fill the memory nor hold the program.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <stdexcept>

namespace platform::clipboard {

// A conversion holds a text several times over: the text read, a result up to twice as large,
// the text kept for undo, and the forms served to readers (UTF-8, and Latin-1 when asked for).
// At this size that is some 1.5 GB at the worst, which a desktop can spare; beyond it a text is
// refused rather than risk the memory of the whole session.
inline constexpr std::size_t kMaxClipboardBytes = std::size_t{256} << 20;
// The largest text comes over X in a few seconds, faster through a Wayland pipe; a command
// waits 15 s for the running program's answer, and the conversion and the write need the rest.
// An owner that has not sent its text by then never will.
inline constexpr std::chrono::seconds kClipboardReadTotal{10};
// How often a read that waits lets the program go on: repaint its window, answer D-Bus, hear
// a signal that ends it.
inline constexpr std::chrono::milliseconds kClipboardReadSlice{50};

// Called while a read waits; false ends the read (the program is ending).
using WhileReading = std::function<bool()>;

// A read that one of the bounds ended; what() says which, in a sentence.
class ClipboardReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    static ClipboardReadError TooLarge() {
        return ClipboardReadError("the clipboard's text is larger than 256 MB, more than this "
                                  "program converts; it was left as it is");
    }
    static ClipboardReadError TooSlow() {
        return ClipboardReadError("the program that owns the clipboard did not send its whole "
                                  "text within 10 s; the clipboard was left as it is");
    }
    static ClipboardReadError Ended() {
        return ClipboardReadError("the clipboard was not read: the program is ending");
    }
};

} // namespace platform::clipboard
