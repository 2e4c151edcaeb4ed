// The four conversion commands of the main window on the headless clipboard.
#include "Fixture.h"
#include "textconv/Hack.h"
#include "textconv/Tables.h"

#include <optional>

using namespace platform;

namespace {

// Kept as text, exactly as the labels show the figures.
struct Counts {
    std::string total, replaced, kept;
    // EXPECT_EQ needs a comparison, and the default one goes member by member.
    friend bool operator==(const Counts&, const Counts&) = default;
};

class CommandsTest : public ProgramTest {
protected:
    // Label4 shows the total, Label5 the replaced characters and Label6 the kept ones.
    Counts Shown() const {
        return {Form1->Label4->Caption(), Form1->Label5->Caption(), Form1->Label6->Caption()};
    }
    // The memos must not keep any of the converted text once a command is done.
    void ExpectMemosEmpty() const {
        EXPECT_EQ(Form1->Memo1->Text(), "");
        EXPECT_EQ(Form1->Memo2->Text(), "");
    }
};

// Stands in the namespace of Counts, where GoogleTest's printer finds it by argument-dependent
// lookup; a failure then reads 9/4/5.
std::ostream& operator<<(std::ostream& os, const Counts& c) {
    return os << c.total << "/" << c.replaced << "/" << c.kept;
}

struct HackCase {
    const char* name;
    std::string text;
    bool digits; // DigitTable (SpeedButton2) rather than GlyphTable (SpeedButton3)
    std::string result;
    Counts counts;
};

} // namespace

TEST_F(CommandsTest, HacksConvertTheClipboardAndShowTheCounts) {
    // The figures count characters, not bytes: "Sen 😀" is 5, though it takes 8 bytes of UTF-8.
    // Line breaks count as kept characters, CR and LF apart: "ab\r\ncd" has 6, of which a and c
    // are replaced and 4 stay.
    const HackCase cases[] = {
        {"sample glyph", "Vado Duvo", false, "Vâdø Dµvø", {"9", "4", "5"}},
        {"sample digit", "Vado Duvo", true, "V4d0 Duv0", {"9", "3", "6"}},
        {"turkish glyph", "Ş i ş", false, "$ ì $", {"5", "3", "2"}},
        {"turkish digit", "Ş i ş", true, "Ş 1 ş", {"5", "1", "4"}},
        {"crlf", "ab\r\ncd", false, "âb\r\n©d", {"6", "2", "4"}},
        {"lf only", "ab\ncd", false, "âb\n©d", {"5", "2", "3"}},
        {"no rows", "123 456, 789!", true, "123 456, 789!", {"13", "0", "13"}},
        {"emoji kept", "Sen 😀", false, "§ëñ 😀", {"5", "3", "2"}},
        {"one character", "a", false, "â", {"1", "1", "0"}},
    };
    for (const HackCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each row, since the run before left its own result on the clipboard.
        backend.clipboard = c.text;
        (c.digits ? Form1->SpeedButton2 : Form1->SpeedButton3)->Click();
        EXPECT_EQ(backend.clipboard, c.result);
        EXPECT_EQ(Shown(), c.counts);
        // The gauge's scale is the character total itself, not a percentage.
        EXPECT_EQ(Form1->Gauge1->MaxValue(), std::stoll(c.counts.total));
        EXPECT_EQ(Form1->Gauge1->Progress(), Form1->Gauge1->MaxValue()); // ends full
        ExpectMemosEmpty();
    }
}

TEST_F(CommandsTest, ASecondRunOnItsOwnResultReplacesNothing) {
    for (TSpeedButton* button : {Form1->SpeedButton3, Form1->SpeedButton2}) {
        backend.clipboard = "The quick brown fox jumps over the lazy dog, Şişli çarşı İzmir";
        button->Click();
        // A copy, because the second click may write to the clipboard again.
        std::optional<std::string> first = backend.clipboard;
        button->Click();
        EXPECT_EQ(backend.clipboard, first);
        // Holds as long as no character a table produces is also one that it replaces.
        EXPECT_EQ(Form1->Label5->Caption(), "0");
        EXPECT_EQ(Form1->Label6->Caption(), Form1->Label4->Caption());
    }
}

TEST_F(CommandsTest, AClipboardWithoutTextRunsOnTheEmptyText) {
    // First leave figures from an earlier run, so the reset is visible.
    backend.clipboard = "abc";
    Form1->SpeedButton3->Click();
    ASSERT_EQ(Form1->Gauge1->Progress(), 3);

    backend.clipboard.reset(); // empty, or a picture only
    // Counting the writes shows that nothing was copied at all, which the content alone could not
    // tell from copying an empty text.
    int writes = backend.clipboardWrites;
    Form1->SpeedButton3->Click();
    EXPECT_EQ(Shown(), (Counts{"0", "0", "0"}));
    EXPECT_EQ(Form1->Gauge1->MaxValue(), 0);
    EXPECT_EQ(Form1->Gauge1->Progress(), 0);
    EXPECT_EQ(backend.clipboardWrites, writes); // an empty selection copies nothing
    EXPECT_FALSE(backend.clipboard.has_value());
    ExpectMemosEmpty();

    // The upper-case command is held to the same rule: without text it writes nothing.
    Form1->SpeedButton5->Click();
    EXPECT_EQ(backend.clipboardWrites, writes);
    ExpectMemosEmpty();
}

TEST_F(CommandsTest, CaseCommandsChangeAsciiLettersOnlyAndLeaveTheFiguresAlone) {
    backend.clipboard = "Vado Duvo";
    Form1->SpeedButton2->Click();
    // Figures of a conversion that did replace something, so a reset or a recount by the case
    // commands would show.
    const Counts before = Shown();
    const std::int64_t max = Form1->Gauge1->MaxValue(), progress = Form1->Gauge1->Progress();

    backend.clipboard = "çalışkan";
    Form1->SpeedButton5->Click();
    EXPECT_EQ(backend.clipboard, "çALışKAN");
    backend.clipboard = "ÇİĞDEM\r\nIi";
    Form1->SpeedButton6->Click();
    EXPECT_EQ(backend.clipboard, "ÇİĞdem\r\nii");

    EXPECT_EQ(Shown(), before);
    EXPECT_EQ(Form1->Gauge1->MaxValue(), max);
    EXPECT_EQ(Form1->Gauge1->Progress(), progress);
    ExpectMemosEmpty();
}

TEST_F(CommandsTest, ALongTextRedrawsTheGaugeOncePerPercentAndComesBackWhole) {
    std::string text;
    // The bound is in bytes. The running number makes the lines differ in content and, as it
    // grows, in length.
    for (int i = 0; text.size() < 3'000'000; ++i)
        text += "Satır " + std::to_string(i) + ": şapka, çay, İstanbul and a lazy dog 😀\r\n";
    backend.clipboard = text;
    HWND window = Form1->Handle();
    // The list holds every repaint so far, so its present length marks where those of this run
    // begin.
    std::size_t before = backend.Window(window).repaints.size();
    Form1->SpeedButton3->Click();

    TRect gauge = Form1->Gauge1->BoundsRect();
    auto& repaints = backend.Window(window).repaints;
    // Counts the repaints whose rectangle is exactly the gauge's; the labels' own are passed over.
    auto gaugeRepaints =
        std::count(repaints.begin() + static_cast<std::ptrdiff_t>(before), repaints.end(), gauge);
    // At least two show that the gauge moved during the run. 101 is the most that whole percents
    // allow, one for each value from 0 to 100.
    EXPECT_GE(gaugeRepaints, 2);
    EXPECT_LE(gaugeRepaints, 101);
    EXPECT_EQ(Form1->Gauge1->PercentDone(), 100);

    // The walk in slices gives exactly the one-pass conversion of the whole text.
    std::string expected;
    // The reference calls the converter directly on the whole text, without window or clipboard. A
    // character cut in two at the edge of a slice would make the results differ.
    textconv::Counts counts = textconv::Hack(textconv::GlyphTable, text, expected);
    EXPECT_EQ(backend.clipboard, expected);
    EXPECT_EQ(Form1->Label4->Caption(), std::to_string(counts.total));
    EXPECT_EQ(Form1->Label5->Caption(), std::to_string(counts.replaced));
    // Replaced and kept characters have to add up to the total, read here from the labels
    // themselves.
    std::uint64_t total = std::stoull(Form1->Label4->Caption());
    EXPECT_EQ(total, std::stoull(Form1->Label5->Caption()) + std::stoull(Form1->Label6->Caption()));
}
