// The conversion loops behind Hack and HackStream, one set per instruction set; the best that
// the processor offers is chosen at run time. Not part of the library's interface: tests and
// benchmarks reach them to cover every set.
#pragma once

#include "textconv/SubstitutionTable.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace textconv::detail {

enum class Isa { Scalar, Avx2, Avx512 };

const char* IsaName(Isa isa);
// Scalar first, the best last.
std::span<const Isa> AvailableIsas();
Isa BestIsa();

// The kernel that the conversions run: the best available, unless the environment variable
// VADODUVO_ISA names another one, so that tests, benchmarks and bug reports can pin it. Chosen
// once; a value that names no available kernel is said on standard error, once.
Isa ChosenIsa();

// The choice itself: `pinned` is the variable's value (null when unset). Leaves `warning`
// empty, or sets it to the one line to say.
Isa ChooseIsa(const char* pinned, std::span<const Isa> available, std::string& warning);

// Room that a kernel may scribble on past the end of its output.
inline constexpr std::size_t kOutSlack = 64;

// Converts n bytes into out (room for n + kOutSlack); gives how many had a row.
std::uint64_t HackBytes(Isa isa, const SubstitutionTable& table, const unsigned char* in,
                        std::size_t n, unsigned char* out);

struct Utf8Progress {
    std::size_t consumed = 0, produced = 0;
    std::uint64_t characters = 0, replaced = 0;
};

// Converts the characters of n bytes into out (room for 3n + kOutSlack). Unless `final`, it
// stops before a valid beginning of a sequence that the input cuts off.
Utf8Progress HackUtf8(Isa isa, const SubstitutionTable& table, const unsigned char* in,
                      std::size_t n, bool final, unsigned char* out);

} // namespace textconv::detail
