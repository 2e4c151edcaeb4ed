// What the program writes to its keeper: the claim, the forms of a clipboard given back, and the
// text, read back as written whatever bytes they hold.
#include "platform/clipboard/KeptForms.h"

#include <gtest/gtest.h>

using platform::clipboard::KeptForm;
using platform::clipboard::ReadClaimAndForms;
using platform::clipboard::WrittenClaim;

// A round trip: the header from WrittenClaim goes in front of the text, and reading must give back
// the claim, the forms and the untouched rest.
TEST(KeptFormsTest, WhatIsWrittenIsReadBack) {
    // The length is given because the bytes hold a NUL: built from the literal alone, the string
    // would end after 8 of its 11 bytes.
    const std::string png("\x89PNG\r\n\x1a\n\0\t\n", 11);
    struct Case {
        const char* what;
        std::string claim;
        std::vector<KeptForm> forms;
        std::string text;
    };
    const Case cases[] = {
        {"a text alone", "1234", {}, "Şişli çarşı"},
        {"a text that looks like forms", "1234", {}, "forms 2\nUTF8_STRING\tUTF8_STRING\t3\n"},
        {"a fresh claim", "", {}, "text"},
        {"forms with line breaks and tabs in their bytes",
         "application/x-vadoduvo-source;id=7.1",
         {{"UTF8_STRING", "UTF8_STRING", "a\tb\nc"},
          {"image/png", "image/png", png},
          {"text/html", "text/html", ""}},
         "a\tb\nc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string input = WrittenClaim(c.claim, c.forms) + c.text;
        const auto read = ReadClaimAndForms(input);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->claim, c.claim);
        EXPECT_EQ(read->forms, c.forms);
        // ReadClaimAndForms takes what it reads off the front of its argument, so exactly the text
        // remains, even one that itself begins like a list of forms.
        EXPECT_EQ(input, c.text);
    }
}

TEST(KeptFormsTest, GarbledFormsAreRefused) {
    // In turn: 9 bytes announced but 3 present, a form line without tabs, two forms announced but
    // one given, another word than "forms", and no line break.
    for (std::string input :
         {std::string("12 forms 1\nUTF8_STRING\tUTF8_STRING\t9\nabc"),
          std::string("12 forms 1\nUTF8_STRING 3\nabc"), std::string("12 forms 2\nA\tA\t1\nx"),
          std::string("12 shapes 1\n"), std::string("no line at all")}) {
        SCOPED_TRACE(input);
        EXPECT_FALSE(ReadClaimAndForms(input));
    }
}
