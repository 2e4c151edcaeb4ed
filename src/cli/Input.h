// Hands the bytes of one input to the conversion in slices small enough that its output stays
// in the processor's cache. A large regular file is read ahead by a thread of its own, so that
// the kernel's copy of the file's pages and the conversion run side by side on two cores; a
// pipe, a terminal, a device or a small file is read as it comes, in the converting thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace cli {

class InputReader {
public:
    // The largest slice the consumer hears.
    static constexpr std::size_t kSlice = 128 * 1024;

    InputReader();
    ~InputReader();
    InputReader(const InputReader&) = delete;
    InputReader& operator=(const InputReader&) = delete;

    // Hears each slice; gives false to stop (the output failed).
    using Consumer = std::function<bool(std::string_view slice)>;

    // Reads `fd` from its offset to its end. Gives false when the consumer stopped. A failing
    // input is reported and sets `failed`.
    bool Read(int fd, const std::string& name, bool& failed, const Consumer& consume);

private:
    class Ring;

    bool ReadHere(int fd, const std::string& name, bool& failed, const Consumer& consume);
    bool ReadAhead(int fd, const std::string& name, bool& failed, const Consumer& consume);

    std::unique_ptr<char[]> FBuffer;
    std::unique_ptr<Ring> FRing; // made for the first large file
    bool FReadAhead;
};

} // namespace cli
