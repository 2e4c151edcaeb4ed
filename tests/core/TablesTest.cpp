/*
 * Holds the built-in substitution tables to explicit lists of bytes. Each of the 256 byte values
 * is looked up, so an extra row fails as surely as a missing or wrong one, and a table's lookup,
 * flags and map must agree. The last test pins down which rows the constructor refuses.
 */
#include "textconv/Tables.h"

#include "textconv/Case.h"

#include <gtest/gtest.h>
#include <optional>
#include <string_view>

namespace {

using textconv::SubstitutionTable;

struct Expected {
    const char* name;
    const SubstitutionTable& table;
    // Windows-1254 bytes: the i-th input byte is replaced by the i-th output byte.
    std::string_view from, to;
};

// Read the two strings in parallel: in DigitTable A gives 4 and l gives |. The case tables list
// ASCII letters alone, so a row for a Turkish letter such as 0xE7 would fail.
const Expected kTables[] = {
    {"GlyphTable", textconv::GlyphTable, "ABEINOSYaceilnoprsu\xDE\xE7\xFE",
     "\xC5\xDF\xCA\xCF\xD1\xD5\xA7\xA5\xE2\xA9\xEB\xEC|\xF1\xF8?\xAE\xA7\xB5$\xA2$"},
    {"DigitTable", textconv::DigitTable, "ABEOSZabegilosz", "48305246391|052"},
    {"UpperCaseTable", textconv::UpperCaseTable, "abcdefghijklmnopqrstuvwxyz",
     "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    {"LowerCaseTable", textconv::LowerCaseTable, "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
     "abcdefghijklmnopqrstuvwxyz"},
};

TEST(Tables, EveryByteHasExactlyItsListedRow) {
    for (const Expected& e : kTables) {
        SCOPED_TRACE(e.name);
        // Must stop the test on a mismatch, because positions found in from are used to index to.
        ASSERT_EQ(e.from.size(), e.to.size());
        for (int b = 0; b < 256; ++b) {
            const auto pos = e.from.find(static_cast<char>(b));
            const std::optional<unsigned char> expected =
                pos == std::string_view::npos
                    ? std::nullopt
                    : std::optional(static_cast<unsigned char>(e.to[pos]));
            const auto byte = static_cast<unsigned char>(b);
            EXPECT_EQ(e.table.Lookup(byte), expected) << "byte " << b;
            EXPECT_EQ(e.table.RowFlags()[byte], expected.has_value()) << "byte " << b;
            // A byte without a row maps to itself: for C, DigitTable has no lookup result, a flag
            // of 0 and C in the map.
            EXPECT_EQ(e.table.MapArray()[byte], expected.value_or(byte)) << "byte " << b;
        }
    }
}

TEST(Tables, LookupReadsTheByteUnsigned) {
    // Ş read as a signed char is -34; the row is found by 222 all the same.
    const char s = static_cast<char>(0xDE);
    EXPECT_EQ(textconv::GlyphTable.Lookup(static_cast<unsigned char>(s)), 0x24);
}

TEST(Tables, BrokenRowsAreRefused) {
    using textconv::Row;
    // One input byte can't have two outputs.
    EXPECT_THROW(SubstitutionTable({Row{'a', 'b'}, Row{'a', 'c'}}), std::invalid_argument);
    // A row that changes nothing would still count its byte as replaced.
    EXPECT_THROW(SubstitutionTable({Row{'a', 'a'}}), std::invalid_argument);
    // 0x81 has no character in Windows-1254, so it could not be written out as UTF-8.
    EXPECT_THROW(SubstitutionTable({Row{'a', 0x81}}), std::invalid_argument);
}

} // namespace
