// The conversion loops behind Hack and HackStream, one kernel per instruction set. The best
// that the processor offers is chosen once, at the first conversion, and every conversion then
// calls through it. Not part of the library's interface: tests and benchmarks reach every
// available kernel through AvailableKernels().
#pragma once

#include "textconv/SubstitutionTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace textconv::detail {

// Room that a kernel may scribble on past the end of its output.
inline constexpr std::size_t kOutSlack = 64;

struct Utf8Progress {
    std::size_t consumed = 0, produced = 0;
    std::uint64_t characters = 0, replaced = 0;
};

// Converts n bytes into out (room for n + kOutSlack); gives how many had a row.
using HackBytesFn = std::uint64_t (*)(const SubstitutionTable& table, const unsigned char* in,
                                      std::size_t n, unsigned char* out);
// Converts the characters of n bytes into out (room for 3n + kOutSlack). Unless `final`, it
// stops before a valid beginning of a sequence that the input cuts off.
using HackUtf8Fn = Utf8Progress (*)(const SubstitutionTable& table, const unsigned char* in,
                                    std::size_t n, bool final, unsigned char* out);

// A style's values for the ASCII characters when each fits in four bytes: byte k of every value
// in bytes[k], its size in bytes, and 1 where it differs from the character.
struct NarrowAscii {
    alignas(64) std::array<std::array<unsigned char, 128>, 4> bytes{};
    alignas(64) std::array<unsigned char, 128> sizes{};
    alignas(64) std::array<unsigned char, 128> changed{};
    // For the scalar loops: the four bytes, the size in bits 32 to 39, `changed` in bit 40.
    std::array<std::uint64_t, 128> packed{};
};

struct AsciiProgress {
    std::size_t consumed = 0, produced = 0;
    std::uint64_t replaced = 0;
};

// Converts the ASCII characters that open n bytes, stopping at most a few bytes before the first
// byte beyond ASCII, into out (room for 4n + kOutSlack).
using StyleAsciiFn = AsciiProgress (*)(const NarrowAscii& style, const unsigned char* in,
                                       std::size_t n, unsigned char* out);

// Writes the lines that open n bytes backwards into `to` at the same places, each break ("\n",
// "\r\n") where it was, as long as a line is ASCII alone; gives the bytes done, which end at a
// line's end. `to` has room for n + kOutSlack. A kernel that has no such loop does none.
using ReverseLinesFn = std::size_t (*)(const unsigned char* in, std::size_t n, unsigned char* to);

// The first place from `from` in n bytes that plain must look at, or n: a byte beyond ASCII,
// `$` or `|`, a digit next to an ASCII letter, or a `?` before a letter, a digit, `$`, `|` or `?`.
using FindMarkedFn = std::size_t (*)(const unsigned char* in, std::size_t n, std::size_t from);

struct Kernel {
    // What VADODUVO_ISA calls it: "scalar", "avx2" or "avx512".
    const char* name;
    HackBytesFn bytes;
    HackUtf8Fn utf8;
    StyleAsciiFn styleAscii;
    ReverseLinesFn reverseAsciiLines;
    FindMarkedFn findMarked;
};

// The kernels this processor can run, scalar first and the best last.
std::span<const Kernel> AvailableKernels();

// The kernel that the conversions run: the best available, unless the environment variable
// VADODUVO_ISA names another one, so that tests, benchmarks and bug reports can pin it. A value
// that names no available kernel is said on standard error, once.
const Kernel& ChosenKernel();

// The choice itself: `pinned` is the variable's value (null when unset). Leaves `warning`
// empty, or sets it to the one line to say.
const Kernel& ChooseKernel(const char* pinned, std::span<const Kernel> available,
                           std::string& warning);

} // namespace textconv::detail
