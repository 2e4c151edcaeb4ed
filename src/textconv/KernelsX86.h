// Kernels for x86-64 processors, compiled for their instruction sets whatever the build targets.
#pragma once

#include "textconv/Kernels.h"

namespace textconv::detail {

// Declares the AVX2 and AVX-512 versions of the text conversion and search loops, which a caller
// may run only after finding that the processor has the instructions they are built for.
std::uint64_t HackBytesAvx2(const SubstitutionTable& table, const unsigned char* in, std::size_t n,
                            unsigned char* out);
Utf8Progress HackUtf8Avx2(const SubstitutionTable& table, const unsigned char* in, std::size_t n,
                          bool final, unsigned char* out);
std::uint64_t HackBytesAvx512(const SubstitutionTable& table, const unsigned char* in,
                              std::size_t n, unsigned char* out);
Utf8Progress HackUtf8Avx512(const SubstitutionTable& table, const unsigned char* in, std::size_t n,
                            bool final, unsigned char* out);

std::size_t FindMarkedAvx2(const unsigned char* in, std::size_t n, std::size_t from);
// Gives the first marked position from `from` on, or n when there is none.
std::size_t FindMarkedAvx512(const unsigned char* in, std::size_t n, std::size_t from);
// Returns the start of the first line not turned, or n; `to` needs 63 bytes of slack after n.
std::size_t ReverseAsciiLinesAvx512(const unsigned char* in, std::size_t n, unsigned char* to);
AsciiProgress StyleAsciiAvx512(const NarrowAscii& style, const unsigned char* in, std::size_t n,
                               unsigned char* out);

} // namespace textconv::detail
