// What each conversion command does to a text, the one answer that the window, the bus and the
// start without a window share.
#include "remote/Conversion.h"

#include "textconv/Hack.h"

#include <gtest/gtest.h>

using namespace remote;

TEST(ConversionTest, EachCommandHacksWithItsTableOrChangesTheCase) {
    struct Case {
        Command command;
        std::string converted;
        bool counted; // a hack gives counts; a case change none
    };
    const Case cases[] = {
        {Command::Glyph, "Vâdø Dµvø", true},
        {Command::Digit, "V4d0 Duv0", true},
        {Command::Upper, "VADO DUVO", false},
        {Command::Lower, "vado duvo", false},
    };
    const std::string text = "Vado Duvo";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.command)));
        const Conversion conversion = ConversionOf(c.command);
        EXPECT_EQ(conversion.table != nullptr, c.counted);
        EXPECT_EQ(conversion.changeCase == nullptr, c.counted);
        std::string result;
        if (conversion.table) {
            textconv::Hack(*conversion.table, text, result);
        } else {
            result = text;
            conversion.changeCase(result);
        }
        EXPECT_EQ(result, c.converted);
    }
}
