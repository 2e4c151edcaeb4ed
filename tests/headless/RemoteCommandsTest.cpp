// Commands from outside the window (command line, D-Bus), the one-level undo, and the
// conversion without a window.
#include "RemoteCommands.h"

#include "Fixture.h"
#include "Windowless.h"
#include "platform/Forms.h"
#include "textconv/Hack.h"
#include "textconv/Tables.h"

#include <functional>
#include <stdexcept>

using namespace platform;
using remote::Command;

namespace {

// Runs commands against the real form and reads their effect from the window, the menu and the
// counters.
class RemoteCommandsTest : public ProgramTest {
protected:
    bool Shown() { return backend.Window(MainWindow()).shown; }
    bool UndoEnabled() const { return Form1->GeriAl1->Enabled(); }
    // The counts as the three labels show them. The leading 0 lets an empty caption read as zero,
    // where std::stoull would throw; before digits it changes nothing, as "09" is still 9.
    textconv::Counts Shown3() const {
        return {std::stoull("0" + Form1->Label4->Caption()),
                std::stoull("0" + Form1->Label5->Caption()),
                std::stoull("0" + Form1->Label6->Caption())};
    }
};

// The emoji and the \r\n are there to show a loss: a conversion and its undo have to bring both
// back unchanged.
const std::string Original = "Şişli çarşı 😀 Vado\r\nDuvo";

struct ConversionCase {
    Command command;
    // A pointer to a member, so that the table can be built before any form exists; Form1 is
    // applied to it when the button is clicked.
    TSpeedButton* TForm1::*button;
};
const ConversionCase Conversions[] = {
    {Command::Glyph, &TForm1::SpeedButton3},
    {Command::Digit, &TForm1::SpeedButton2},
    {Command::Upper, &TForm1::SpeedButton5},
    {Command::Lower, &TForm1::SpeedButton6},
};

} // namespace

// The button's result is the measure for the command's. Both start from the same text, which is
// put back in between, or the command would convert what the button had already converted.
TEST_F(RemoteCommandsTest, ConversionsDoWhatTheirButtonsDoShownAndHidden) {
    for (const bool hidden : {false, true}) {
        if (hidden)
            Form1->Sakla1->Click();
        for (const ConversionCase& c : Conversions) {
            SCOPED_TRACE(std::string(remote::NameOf(c.command)) + (hidden ? " hidden" : ""));
            backend.clipboard = Original;
            (Form1->*c.button)->Click();
            const auto byButton = backend.clipboard;
            const auto countsByButton = Shown3();

            backend.clipboard = Original;
            const remote::Outcome outcome = RunRemoteCommand(c.command);
            EXPECT_EQ(backend.clipboard, byButton);
            EXPECT_EQ(outcome.counts, countsByButton) << "the counts are those the counters show";
            EXPECT_EQ(Shown3(), countsByButton);
            // A command must leave a hidden window hidden, as well as a shown one shown.
            EXPECT_EQ(Shown(), !hidden);
        }
    }
}

// A style runs as a label's hack does, from its menu item and from outside alike: the table's
// own result for glyph and digit, the counters, one undo for a whole chain.
TEST_F(RemoteCommandsTest, StylesConvertAsTheLabelsDo) {
    // The label buttons give the results to compare with: glyph's for the single style, digit's as
    // the first half of the chain.
    backend.clipboard = Original;
    Form1->SpeedButton3->Click();
    const auto glyphed = backend.clipboard;
    const auto glyphCounts = Shown3();
    backend.clipboard = Original;
    Form1->SpeedButton2->Click();
    const auto digited = backend.clipboard;

    struct Case {
        const char* how;
        std::function<remote::Outcome()> run;
        // Without a value the case is the chain, whose result is worked out in the loop from
        // digit's.
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"the menu's item",
         [this] {
             // The item is found by its name. A click gives no outcome, so an empty one is
             // returned; only the chain's outcome is looked at.
             Find<TMenuItem>("Stil_glyph")->Click();
             return remote::Outcome{};
         },
         glyphed},
        {"by name", [] { return RunRemoteCommand(Command::Style, "glyph"); }, glyphed},
        {"a chain", [] { return RunRemoteCommand(Command::Style, "digit,glyph"); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        backend.clipboard = Original;
        c.run();
        if (c.expected) {
            EXPECT_EQ(backend.clipboard, c.expected);
            EXPECT_EQ(Shown3(), glyphCounts);
        } else {
            // glyph over digit's result: what digit left of the letters, glyph turns.
            backend.clipboard = digited;
            // Builds the chain's result by hand, one step on top of the other, together with the
            // counts of the second step alone.
            Form1->SpeedButton3->Click();
            const auto twice = backend.clipboard;
            const auto twiceCounts = Shown3();
            // The text is put back before the chain runs again, since the undo below must lead to
            // Original and not to digit's result.
            backend.clipboard = Original;
            const remote::Outcome outcome = c.run();
            EXPECT_EQ(backend.clipboard, twice);
            EXPECT_EQ(Shown3(), twiceCounts) << "a chain counts as its last step";
            EXPECT_EQ(outcome.counts, twiceCounts);
        }
        EXPECT_EQ(Form1->Gauge1->Progress(), Form1->Gauge1->MaxValue()) << "the gauge ends full";
        EXPECT_TRUE(UndoEnabled());
        // The chain has two steps but stores one text to go back to, so the second undo finds
        // nothing and digit's result does not come back in between.
        EXPECT_TRUE(RunRemoteCommand(Command::Undo).restored);
        EXPECT_EQ(backend.clipboard, Original) << "one undo for the whole";
        EXPECT_FALSE(RunRemoteCommand(Command::Undo).restored);
    }
}

// A refused style must change nothing, so the undo of the digit conversion made first still has to
// work afterwards.
TEST_F(RemoteCommandsTest, AnUnknownStyleLeavesTheClipboardAndTheUndoAlone) {
    backend.clipboard = Original;
    RunRemoteCommand(Command::Digit);
    const auto digited = backend.clipboard;
    // The second name begins with a style that exists: had its first step been written before the
    // second was found missing, the clipboard would differ from digited. The third is a command's
    // word, but no style has that name.
    for (const char* name : {"no-such-style", "glyph,no-such-style", "upper"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(RunRemoteCommand(Command::Style, name), std::exception);
        EXPECT_EQ(backend.clipboard, digited);
        EXPECT_TRUE(UndoEnabled());
    }
    // Leads straight back to Original, so none of the refused runs has replaced the stored text.
    EXPECT_TRUE(Form1->Undo());
    EXPECT_EQ(backend.clipboard, Original);
}

TEST_F(RemoteCommandsTest, ShowHideAndQuitActAsTheMenuDoes) {
    RunRemoteCommand(Command::Hide);
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(Form1->Gster1->Enabled());
    RunRemoteCommand(Command::Hide); // hidden already: nothing changes
    EXPECT_FALSE(Shown());

    // Forgets earlier requests, so the lists compared below hold just those of the two Show
    // commands.
    backend.foreground.clear();
    RunRemoteCommand(Command::Show);
    EXPECT_TRUE(Shown());
    EXPECT_FALSE(Form1->Gster1->Enabled());
    EXPECT_TRUE(Form1->Sakla1->Enabled());
    EXPECT_EQ(backend.foreground, std::vector<HWND>{MainWindow()});
    // Shown already: it comes to the front.
    RunRemoteCommand(Command::Show);
    EXPECT_TRUE(Shown());
    // The second Show asks for the front once more although the window was already visible.
    EXPECT_EQ(backend.foreground.size(), 2u);

    EXPECT_FALSE(Application->Terminated());
    RunRemoteCommand(Command::Quit);
    EXPECT_TRUE(Application->Terminated());
}

// Checks that the undo is ready after a conversion, used up by one undo, and then gives false
// without touching the clipboard.
TEST_F(RemoteCommandsTest, UndoPutsBackTheReplacedTextOnceForEachConversion) {
    EXPECT_FALSE(UndoEnabled()) << "nothing converted yet";
    EXPECT_FALSE(RunRemoteCommand(Command::Undo).restored);
    for (const ConversionCase& c : Conversions) {
        SCOPED_TRACE(std::string(remote::NameOf(c.command)));
        backend.clipboard = Original;
        (Form1->*c.button)->Click();
        // If the button had changed nothing, finding Original after the undo would prove nothing.
        EXPECT_NE(backend.clipboard, Original);
        EXPECT_TRUE(UndoEnabled());
        EXPECT_TRUE(RunRemoteCommand(Command::Undo).restored);
        EXPECT_EQ(backend.clipboard, Original) << "byte for byte";
        EXPECT_FALSE(UndoEnabled());
        EXPECT_FALSE(RunRemoteCommand(Command::Undo).restored) << "one level";
        EXPECT_EQ(backend.clipboard, Original);
    }
    // Through the menu item, as the user chooses it.
    backend.clipboard = "abc";
    RunRemoteCommand(Command::Glyph);
    Form1->GeriAl1->Click();
    EXPECT_EQ(backend.clipboard, "abc");
    // The last conversion is the one undone.
    backend.clipboard = "first";
    // Two conversions in a row: "first" becomes "FIRST", which glyph then replaces. One level
    // keeps the text the last one replaced, so the undo gives "FIRST" and "first" is gone.
    RunRemoteCommand(Command::Upper);
    RunRemoteCommand(Command::Glyph);
    EXPECT_TRUE(Form1->Undo());
    EXPECT_EQ(backend.clipboard, "FIRST");
}

TEST_F(RemoteCommandsTest, AClipboardWithoutTextGivesNothingToUndo) {
    for (const ConversionCase& c : Conversions) {
        SCOPED_TRACE(std::string(remote::NameOf(c.command)));
        // No value means no text at all, which is not the same as an empty text.
        backend.clipboard = std::nullopt; // a picture
        RunRemoteCommand(c.command);
        EXPECT_EQ(backend.clipboard, std::nullopt);
        // Nothing was replaced, so the menu item must not offer an undo.
        EXPECT_FALSE(UndoEnabled());
        EXPECT_FALSE(RunRemoteCommand(Command::Undo).restored);
    }
}

TEST_F(RemoteCommandsTest, AnotherProgramCopyingDropsTheUndo) {
    backend.clipboard = Original;
    RunRemoteCommand(Command::Glyph);
    ASSERT_TRUE(UndoEnabled());
    // The program hears of the copy through its messages, so Pump has to run before the undo is
    // checked.
    backend.OtherProgramCopies("copied elsewhere");
    Pump();
    EXPECT_FALSE(UndoEnabled());
    EXPECT_FALSE(RunRemoteCommand(Command::Undo).restored);
    EXPECT_EQ(backend.clipboard, "copied elsewhere");
    // A picture taken over the clipboard counts the same.
    RunRemoteCommand(Command::Digit);
    backend.OtherProgramCopies(std::nullopt);
    Pump();
    // An undo here would write the old text over the picture that the other program has just
    // copied.
    EXPECT_FALSE(Form1->Undo());
}

TEST_F(RemoteCommandsTest, FailedWritesKeepTheClipboardAndTheUndoInStep) {
    backend.clipboard = "abc";
    RunRemoteCommand(Command::Glyph);
    const auto result = backend.clipboard;
    // Makes each write fail before it changes the clipboard, as when another program holds it.
    backend.beforeClipboardWrite = [] { throw std::runtime_error("The clipboard is busy"); };
    // A conversion that cannot write leaves the last one's undo as it was.
    EXPECT_THROW(RunRemoteCommand(Command::Digit), std::runtime_error);
    // Undo has to write too and fails the same way. The stored text may be dropped only after a
    // write has succeeded, or this failure would lose it.
    EXPECT_THROW(RunRemoteCommand(Command::Undo), std::runtime_error);
    EXPECT_EQ(backend.clipboard, result);
    EXPECT_TRUE(UndoEnabled()) << "an undo that failed can be tried again";
    EXPECT_EQ(Form1->Memo1->Text(), "");
    backend.beforeClipboardWrite = nullptr;
    // Gives "abc", the text from before glyph: the digit conversion that failed has not put its
    // own in its place.
    EXPECT_TRUE(RunRemoteCommand(Command::Undo).restored);
    EXPECT_EQ(backend.clipboard, "abc");
}

TEST_F(RemoteCommandsTest, CommandsRunInsideTheAboutDialogsLoop) {
    backend.clipboard = "abc";
    // Queued before the dialog opens and taken by its loop. The Enter queued after it closes the
    // dialog, so the commands run while the dialog is still modal.
    backend.Queue([&] {
        EXPECT_TRUE(Form2->Modal());
        RunRemoteCommand(Command::Glyph);
        RunRemoteCommand(Command::Hide);
    });
    backend.KeyPress(Key::Enter); // closes the dialog
    Form1->Hakknda1->Click();
    EXPECT_EQ(backend.clipboard, "âb©");
    EXPECT_FALSE(Shown());
}

// Converts with a backend alone, without the fixture's form, and expects the text and counts the
// window would give. A new backend for each case keeps one clipboard from reaching the next.
TEST(WindowlessTest, ConvertsTheClipboardAsTheWindowWould) {
    struct Case {
        Command command;
        std::optional<std::string> before;
        std::string after;
        // All characters, those changed and those left. Glyph turns a, o, u and o of "Vado Duvo",
        // so 9 is 4 + 5. In "ab\r\n😀" the two letters change while \r, \n and the emoji stay, so 5
        // is 2 + 3. The case commands give no counts.
        textconv::Counts counts;
    };
    const Case cases[] = {
        {Command::Glyph, "Vado Duvo", "Vâdø Dµvø", {9, 4, 5}},
        {Command::Digit, "Vado Duvo", "V4d0 Duv0", {9, 3, 6}},
        {Command::Upper, "çay ve su", "çAY VE SU", {}},
        {Command::Lower, "ÇAY VE SU", "Çay ve su", {}},
        {Command::Glyph, "", "", {}},
        {Command::Digit, "ab\r\n😀", "46\r\n😀", {5, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(remote::NameOf(c.command)) + " " + c.before.value_or("(none)"));
        headless::HeadlessBackend backend;
        backend.clipboard = c.before;
        const remote::Outcome outcome = RunWindowless(backend, c.command);
        EXPECT_EQ(backend.clipboard, c.after);
        // An empty text is not written back, so the clipboard does not change hands for it.
        EXPECT_EQ(backend.ownsClipboard, !c.after.empty());
        EXPECT_EQ(outcome.counts, c.counts);
        // Neither a window nor a tray icon may be made on the way.
        EXPECT_TRUE(backend.Windows().empty());
        EXPECT_TRUE(backend.tray.empty());
    }
    // A clipboard without text (a picture, an owner that never answered) keeps what it holds.
    headless::HeadlessBackend backend;
    RunWindowless(backend, Command::Glyph);
    EXPECT_EQ(backend.clipboard, std::nullopt);
    // Counts the writes, because a clipboard without text must not even get an empty one.
    EXPECT_EQ(backend.clipboardWrites, 0);
}

// Each failing command from outside reports its error; while one box is open (its loop serves
// the next commands), later errors wait for it, each text once, instead of opening boxes inside
// it.
TEST_F(RemoteCommandsTest, ErrorsShowOneBoxAtATime) {
    const std::string lost = "the X server did not give the clipboard to this program";
    std::size_t boxesInside = 0;
    // Runs inside the first box. The 200 equal errors become one that waits and "another error" a
    // second, while the number of open boxes stays at 1.
    backend.AnswerMessageBox(MessageButton::Ok, [&] {
        for (int i = 0; i < 200; ++i)
            Application->ShowException(lost);
        Application->ShowException("another error");
        boxesInside = backend.messageBoxes.size();
    });
    // Runs inside the second box, which shows the waiting copy of the same text. That copy no
    // longer waits, so the text may join the queue again, behind "another error".
    backend.AnswerMessageBox(MessageButton::Ok, [&] { Application->ShowException(lost); });
    backend.AnswerMessageBox(MessageButton::Ok);
    backend.AnswerMessageBox(MessageButton::Ok);
    // Returns after the whole queue has been shown, so the boxes can be read without a Pump.
    Application->ShowException(lost);
    EXPECT_EQ(boxesInside, 1u);
    std::vector<std::string> texts;
    for (const auto& box : backend.messageBoxes)
        texts.push_back(box.text);
    // The order in full: the error itself, its one waiting copy, the other error, and the copy
    // added during the second box. A full stop is put after each text.
    EXPECT_EQ(texts,
              (std::vector<std::string>{lost + '.', lost + '.', "another error.", lost + '.'}));
}

// A conversion with options: its text from the selection or the clipboard, its result pasted
// into the window that had the focus, and then the clipboard given back, every form of it;
// what cannot be done is said in one line, and leaves either nothing changed or the result.
TEST_F(RemoteCommandsTest, TheSelectionConvertsInPlaceAndTheClipboardComesBack) {
    // Gives the expected result straight from the table, without the command under test.
    const auto glyphOf = [](const std::string& text) {
        std::string out;
        textconv::Hack(textconv::GlyphTable, text, out);
        return out;
    };
    const platform::ClipboardForm html{"text/html", "<b>copied</b>"};
    // The length is given because the bytes contain a zero, at which a plain C string would end;
    // all 10 have to come back.
    const platform::ClipboardForm png{"image/png", std::string("\x89PNG\r\n\x1a\n\0\1", 10)};
    const std::string selected = "Şişli çarşı";
    const std::string copied = "what the user copied";
    const std::string noText = "the selection holds no text; nothing changed";
    const std::string gone = "the window to paste into has gone; the result stays on the clipboard";
    const std::string noPaste = "this desktop lets no program paste; the result stays on the "
                                "clipboard";
    // What the clipboard holds at the end: its former contents in each form, the converted text,
    // the contents it had because nothing was done, or another program's newer copy.
    enum class Then { GivenBack, ResultStays, Unchanged, OtherCopy };
    struct Case {
        const char* what;
        // No value and an empty text are different states of the desktop, yet both must be
        // declined with the same line.
        std::optional<std::string> selection;
        remote::ConversionOptions options;
        std::function<void()> desktop; // how the desktop differs from one that lets us paste
        std::string declined;          // the one line; empty when all was done
        Then then;
    };
    // Takes the selection and pastes the result. The last flag is set in the case without a paste
    // too, and the result stays there: the clipboard is given back only after a paste.
    const remote::ConversionOptions inPlace{remote::Source::Selection, true, true};
    const Case cases[] = {
        {"selected, pasted, given back", selected, inPlace, [] {}, "", Then::GivenBack},
        {"the clipboard's own text pasted back",
         std::nullopt,
         {remote::Source::Clipboard, true, true},
         [] {},
         "",
         Then::GivenBack},
        {"selected, not pasted",
         selected,
         {remote::Source::Selection, false, true},
         [] {},
         "",
         Then::ResultStays},
        {"an empty selection", "", inPlace, [] {}, noText, Then::Unchanged},
        {"no selection", std::nullopt, inPlace, [] {}, noText, Then::Unchanged},
        {"the window closed first", selected, inPlace, [this] { backend.targetGone = true; }, gone,
         Then::ResultStays},
        {"a desktop without paste keys", selected, inPlace,
         [this] { backend.pasteOffered = false; }, noPaste, Then::ResultStays},
        {"a clipboard owner that does not answer", selected, inPlace,
         [this] { backend.clipboardOwnerSilent = true; }, "", Then::ResultStays},
        {"another program copies while the target reads", selected, inPlace,
         [this] {
             // Another program copies between the paste and the giving back. Pump lets this
             // program learn of it in time; without that, the old contents would go over the newer
             // copy.
             backend.whilePasting = [this] {
                 backend.OtherProgramCopies("copied meanwhile");
                 Pump();
             };
         },
         "", Then::OtherCopy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one backend, so the state they change is set anew. The case's own
        // desktop step comes last, or these lines would undo what it sets.
        backend.selection = c.selection;
        backend.clipboard = copied;
        // The copied text has to count as another program's, since the previous case may have left
        // the clipboard in this program's hands.
        backend.ownsClipboard = false;
        backend.otherForms = {html, png};
        backend.pasted.clear();
        backend.targetGone = false;
        backend.pasteOffered = true;
        backend.clipboardOwnerSilent = false;
        backend.whilePasting = nullptr;
        backend.pasteTargetNoted = false;
        c.desktop();
        // The text that should be converted, and so also what an undo should bring back. A missing
        // selection stands here as an empty text.
        const std::string source = c.options.source == remote::Source::Selection
                                       ? c.selection.value_or(std::string())
                                       : copied;
        const std::string result = glyphOf(source);

        std::string declined;
        try {
            // Declined carries the one line for the user; any other exception ends the test as a
            // failure. With nothing thrown, declined stays empty, as the cases that succeed
            // expect.
            RunRemoteCommand(Command::Glyph, {}, c.options);
        } catch (const remote::Declined& e) {
            declined = e.text;
        }
        EXPECT_EQ(declined, c.declined);
        // Three kinds of case end with the result on the clipboard, and in one of them it was
        // pasted: where the owner was silent. Where the window had gone or the desktop has no
        // paste keys, a line was given; the remaining one did not ask for a paste.
        const bool pasted = c.then == Then::GivenBack || c.then == Then::OtherCopy ||
                            (c.then == Then::ResultStays && c.declined.empty() && c.options.paste);
        EXPECT_EQ(backend.pasted,
                  pasted ? std::vector<std::string>{result} : std::vector<std::string>{});
        switch (c.then) {
        case Then::GivenBack:
        case Then::Unchanged:
            EXPECT_EQ(backend.clipboard, copied);
            // Giving back the text alone would lose the HTML and the picture, so the other forms
            // are compared too.
            EXPECT_EQ(backend.otherForms, (platform::ClipboardContents{html, png}));
            break;
        case Then::ResultStays:
            EXPECT_EQ(backend.clipboard, result);
            break;
        case Then::OtherCopy:
            EXPECT_EQ(backend.clipboard, "copied meanwhile");
            break;
        }
        // Undo has the converted text's original, until another program copies.
        const bool converted = c.then != Then::Unchanged;
        EXPECT_EQ(UndoEnabled(), converted && c.then != Then::OtherCopy);
        if (UndoEnabled()) {
            EXPECT_TRUE(RunRemoteCommand(Command::Undo).restored);
            // The undo writes the text that was converted. For a selection this is the selected
            // text, not what the user had copied before, even where the clipboard had already been
            // given back.
            EXPECT_EQ(backend.clipboard, source);
        }
    }
}
