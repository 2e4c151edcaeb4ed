// Holds every kernel, the sliced stream and the helpers against the reference conversions.
// The first input byte picks the table and the encoding, the second drives the slicing.
#include "Reference.h"
#include "textconv/Case.h"
#include "textconv/Hack.h"
#include "textconv/Kernels.h"
#include "textconv/Tables.h"
#include "textconv/Utf8.h"

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Aborts rather than asserts, so a mismatch still ends the run, and the fuzzer sees it, in a build
// with NDEBUG.
void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

// The index is the first byte's low two bits, so the list has to hold exactly four tables.
const textconv::SubstitutionTable* const kTables[] = {&textconv::GlyphTable, &textconv::DigitTable,
                                                      &textconv::UpperCaseTable,
                                                      &textconv::LowerCaseTable};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    // Bits 0 and 1 pick the table and bit 2 the encoding, the higher bits being ignored: a first
    // byte of 5 gives DigitTable in Cp1254.
    const textconv::SubstitutionTable& table = *kTables[data[0] & 3];
    const auto encoding = data[0] & 4 ? textconv::Encoding::Cp1254 : textconv::Encoding::Utf8;
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    std::string expected;
    const textconv::Counts counts = reference::Hack(table, text, expected, encoding);

    std::string whole;
    Check(textconv::Hack(table, text, whole, encoding) == counts);
    Check(whole == expected);

    // One buffer serves all the kernels in turn and still holds the previous one's output, so each
    // comparison below stops at the length the current kernel accounts for.
    std::vector<unsigned char> buffer(3 * text.size() + textconv::detail::kOutSlack);
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    for (const textconv::detail::Kernel& kernel : textconv::detail::AvailableKernels()) {
        if (encoding == textconv::Encoding::Cp1254) {
            // A Cp1254 conversion puts out one byte for each byte it reads, so the kernel returns
            // just the number replaced and the output's length is the text's.
            const auto replaced = kernel.bytes(table, in, text.size(), buffer.data());
            Check(replaced == counts.replaced);
            Check(std::string_view(reinterpret_cast<const char*>(buffer.data()), text.size()) ==
                  expected);
        } else {
            // The text is arbitrary bytes and may break off inside a character; even so the kernel
            // has to consume it to the end.
            const auto p = kernel.utf8(table, in, text.size(), true, buffer.data());
            Check(p.consumed == text.size() && p.characters == counts.total &&
                  p.replaced == counts.replaced);
            Check(std::string_view(reinterpret_cast<const char*>(buffer.data()), p.produced) ==
                  expected);
        }
    }

    // Seeding from the input makes a failing case replay with the same slices. Adding 1 keeps 0
    // and 1 apart, since this generator turns a seed of 0 into 1.
    std::minstd_rand rng(data[1] + 1u);
    // Slices of 0 bytes are drawn too, to exercise an empty Feed, while an upper bound of at least
    // 1 lets the loop reach the end. A second byte of 75 gives slices of 0 to 6 bytes.
    std::uniform_int_distribution<std::size_t> slice(0, 1 + data[1] % 70);
    textconv::HackStream stream(table, encoding);
    std::string sliced;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = std::min(slice(rng), text.size() - at);
        stream.Feed(text.substr(at, n), sliced);
        at += n;
    }
    // A slice can end in the middle of a UTF-8 character, so text and totals are compared only
    // once the stream has been told that no more bytes follow.
    stream.Finish(sliced);
    Check(sliced == expected);
    Check(stream.Totals() == counts);

    Check(textconv::CountCharacters(text) == reference::CountCharacters(text));
    // A text of Windows-1254 characters converts in UTF-8 as its bytes do.
    if (const auto cp = textconv::Utf8ToCp1254(text); cp && encoding == textconv::Encoding::Utf8) {
        std::string bytes;
        textconv::Hack(table, *cp, bytes, textconv::Encoding::Cp1254);
        // An empty optional never equals a string, so this also fails when the UTF-8 result holds
        // a character that Windows-1254 lacks.
        Check(textconv::Utf8ToCp1254(expected) == bytes);
    }
    return 0;
}
