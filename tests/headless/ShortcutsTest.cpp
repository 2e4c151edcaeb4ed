// The program's own global shortcuts (the dialog, the settings, the keys at work) and its
// start with the session.
#include "Shortcuts.h"

#include "Autostart.h"
#include "Fixture.h"
#include "Project1.h"
#include "RemoteCommands.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace platform;

namespace {

// The constructor installs RunShortcut as the application's handler, which the tests need before a
// pressed key can reach a command. Each test then follows one route: InDialog opens the dialog,
// Type fills its fields, Press or a button ends it, and Bound and Setting read back what the
// backend holds and stores.
class ShortcutsTest : public ProgramTest {
protected:
    // As the program's entry wires the keys.
    ShortcutsTest() { Application->OnShortcut = RunShortcut; }
    // Opens the dialog from the window's menu; the steps run while it is open.
    void InDialog(const std::function<void()>& steps) {
        // The menu's answer is set before the click that opens the menu, and the steps are queued
        // before Pump runs them. The steps have to end by closing the dialog, as those in each
        // test here do.
        backend.AnswerMenu("Ayarlar/Kısayol Tuşları...");
        const TPoint face = At(150, 125);
        backend.Click(face.X, face.Y, TMouseButton::mbRight);
        // The steps are captured by value, so the queued call does not depend on the parameter. A
        // failed ASSERT_TRUE leaves just this lambda: the steps are skipped, but the test goes on
        // after Pump.
        backend.Queue([steps] {
            ASSERT_TRUE(Form3->Modal());
            steps();
        });
        Pump();
    }
    // Focuses a field and presses keys in it.
    void Type(THotKey* field, const std::string& keys) {
        Form3->SetActiveControl(field);
        // The key goes straight to the field as text such as "F9", whereas Press goes through the
        // backend and so can reach the dialog's default and cancel buttons.
        field->KeyDown(KeyEvent{Key::Other, 0, 0, true, keys});
    }
    void Press(Key key) { backend.KeyPress(key); }
    // Reduces the backend's list to id and keys, in the order held, so that a test can compare it
    // whole and an extra binding fails as surely as a missing one.
    std::vector<std::pair<int, std::string>> Bound() const {
        std::vector<std::pair<int, std::string>> bound;
        for (const GlobalShortcut& s : backend.shortcuts)
            bound.emplace_back(s.id, s.keys);
        return bound;
    }
    // An absent key gives nullopt, which the tests tell apart from a stored empty string.
    std::optional<std::string> Setting(const std::string& key) {
        return backend.ReadSetting("Shortcuts", key);
    }
};

} // namespace

TEST_F(ShortcutsTest, TheDialogBindsAndKeepsTheKeysWhichThenRunTheCommands) {
    EXPECT_TRUE(backend.shortcuts.empty()) << "no keys are held until the user sets some";
    InDialog([this] {
        Type(Form3->HotKey1, "Ctrl+Alt+G");
        Type(Form3->HotKey4, "F9");
        Type(Form3->HotKey5, "Meta+Z");
        Press(Key::Enter); // the default button, "Tamam"
    });
    EXPECT_FALSE(Form3->Modal());
    // An id is the field's number less one, and empty fields leave gaps: fields 1, 4 and 5 give
    // ids 0, 3 and 4.
    EXPECT_EQ(Bound(), (std::vector<std::pair<int, std::string>>{
                           {0, "Ctrl+Alt+G"}, {3, "F9"}, {4, "Meta+Z"}}));
    EXPECT_EQ(Setting("glyph"), "Ctrl+Alt+G");
    EXPECT_EQ(Setting("lower"), "F9");
    EXPECT_EQ(Setting("undo"), "Meta+Z");
    EXPECT_EQ(Setting("digit"), std::nullopt);

    // The keys run the commands as the labels do, also while the window is hidden.
    Form1->Sakla1->Click();
    // The clipboard is both the input and the output of a command. "Vado Duvo" has 4 + 1 + 4 = 9
    // characters, the space included, which is the total Label4 shows below.
    backend.clipboard = "Vado Duvo";
    backend.PressKeys("Ctrl+Alt+G");
    Pump();
    EXPECT_EQ(backend.clipboard, "Vâdø Dµvø");
    EXPECT_EQ(Form1->Label4->Caption(), "9");
    EXPECT_FALSE(backend.Window(MainWindow()).shown);
    backend.PressKeys("Meta+Z");
    Pump();
    EXPECT_EQ(backend.clipboard, "Vado Duvo");
    // Fresh text in capitals, so that the result can come from the lower case command alone and
    // not from the undo before it.
    backend.clipboard = "ABC";
    backend.PressKeys("F9");
    Pump();
    EXPECT_EQ(backend.clipboard, "abc");
}

TEST_F(ShortcutsTest, FieldsTakeOnlyKeysThatAShortcutCanUse) {
    // A combination is taken if it holds Ctrl, Alt or Meta, or if its key is a function key. Shift
    // alone does not count, so "Shift+G" is refused while "Shift+F12" passes, and the plain letter
    // "F" is not mistaken for a function key.
    struct Case {
        std::string keys;
        bool taken;
    };
    const Case cases[] = {
        {"G", false},           {"Shift+G", false}, {"Ctrl+G", true},    {"Alt+Shift+F", true},
        {"Meta+1", true},       {"F5", true},       {"Shift+F12", true}, {"F", false},
        {"Ctrl+Alt+Del", true}, {"", false},
    };
    InDialog([&] {
        for (const Case& c : cases) {
            // Each case starts from "Ctrl+X", which is none of the cases, so a refused key shows
            // as the old value left in place and not as an emptied field.
            Form3->HotKey2->SetHotKey("Ctrl+X");
            Type(Form3->HotKey2, c.keys);
            EXPECT_EQ(Form3->HotKey2->HotKey(), c.taken ? c.keys : "Ctrl+X") << c.keys;
        }
        // Backspace alone, or the field's button, empties it.
        Type(Form3->HotKey2, "Backspace");
        EXPECT_EQ(Form3->HotKey2->HotKey(), "");
        // The field needs a value first, or the button would seem to work on one that was empty
        // already.
        Form3->HotKey3->SetHotKey("Ctrl+B");
        Form3->Button3->Click();
        EXPECT_EQ(Form3->HotKey3->HotKey(), "");
        Press(Key::Escape); // "İptal"
    });
    EXPECT_TRUE(backend.shortcuts.empty());
    EXPECT_TRUE(backend.settings.empty()) << "a cancelled dialog keeps nothing";
}

TEST_F(ShortcutsTest, KeysThatAnotherProgramHoldsAreRefusedAndNothingElseChanges) {
    backend.keysTaken = {"Ctrl+Alt+D"};
    // Starts false, so the test also fails if the steps are not reached.
    bool stayedOpen = false;
    InDialog([&] {
        Type(Form3->HotKey1, "Ctrl+Alt+G");
        Type(Form3->HotKey2, "Ctrl+Alt+D");
        Form3->Button6->Click(); // "Tamam"
        // mrNone means the dialog has no result yet and stays open. It is read here because the
        // later Enter changes it.
        stayedOpen = Form3->ModalResult() == mrNone;
        EXPECT_EQ(Form3->Label6->Caption(), std::string(KeysTakenText) + "\nVado Duvole (2)");
        EXPECT_EQ(Form3->HotKey2->HotKey(), "") << "the refused field is emptied";
        EXPECT_EQ(Form3->HotKey1->HotKey(), "Ctrl+Alt+G");
        // The refused field is empty by now, so nothing is left to refuse and the same button
        // succeeds.
        Press(Key::Enter); // now it closes
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(Bound(), (std::vector<std::pair<int, std::string>>{{0, "Ctrl+Alt+G"}}));
    EXPECT_EQ(Setting("glyph"), "Ctrl+Alt+G");
    EXPECT_EQ(Setting("digit"), std::nullopt);
}

TEST_F(ShortcutsTest, CancelGivesBackTheKeysHeldBefore) {
    InDialog([this] {
        Type(Form3->HotKey1, "Ctrl+Alt+G");
        Press(Key::Enter);
    });
    // Made on first opening, owned by the application, and the same dialog ever after.
    TForm3* const made = Form3;
    // An ASSERT, because the next line indexes the third component.
    ASSERT_EQ(Application->Components().size(), 3u);
    EXPECT_EQ(Application->Components()[2], made);
    // "Tamam" binds the keys it can; one that another program holds keeps the dialog open, and
    // the user then cancels.
    backend.keysTaken = {"Ctrl+Alt+D"};
    InDialog([this] {
        Type(Form3->HotKey1, "Ctrl+Alt+H");
        Type(Form3->HotKey2, "Ctrl+Alt+D");
        Form3->Button6->Click(); // bound...
        EXPECT_EQ(Form3->ModalResult(), mrNone);
        Press(Key::Escape); // ...and cancelled
    });
    // The second round had put "Ctrl+Alt+H" in place of "Ctrl+Alt+G", so cancelling has to bind
    // the old keys again and not merely close the dialog.
    EXPECT_EQ(Bound(), (std::vector<std::pair<int, std::string>>{{0, "Ctrl+Alt+G"}}));
    EXPECT_EQ(Setting("glyph"), "Ctrl+Alt+G");
    // The dialog opens with the keys held.
    InDialog([this] {
        // The same dialog object is shown again, so the cancelled "Ctrl+Alt+H" and the refusal
        // text would still be there if opening did not reset them.
        EXPECT_EQ(Form3->HotKey1->HotKey(), "Ctrl+Alt+G");
        EXPECT_EQ(Form3->Label6->Caption(), "");
        Press(Key::Escape);
    });
    EXPECT_EQ(Form3, made);
    EXPECT_EQ(Application->Components().size(), 3u);
}

TEST_F(ShortcutsTest, ADesktopWithoutGlobalKeysIsSaidOnceAndTheKeysAreKept) {
    backend.shortcutsAvailable = false;
    InDialog([this] {
        Type(Form3->HotKey1, "Ctrl+Alt+G");
        Form3->Button6->Click();
        EXPECT_EQ(Form3->ModalResult(), mrNone);
        EXPECT_EQ(Form3->Label6->Caption(), ShortcutsUnavailableText);
        Form3->Button6->Click(); // said once: now it closes
    });
    EXPECT_FALSE(Form3->Modal());
    EXPECT_TRUE(backend.shortcuts.empty());
    EXPECT_EQ(Setting("glyph"), "Ctrl+Alt+G") << "kept for a session that allows them";
}

namespace {

// How the desktop takes the keys of the settings at start, and what the dialog says of it.
struct StartCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    // Two separate reasons for not holding a key, each reported with its own text.
    std::vector<std::string> taken, refused;
    bool available;
    std::string said;
};

// Based on PlatformTest because the settings and the desktop's behaviour must be in place before
// the test itself calls CreateProgram.
class DialogAtOpenTest : public PlatformTest, public ::testing::WithParamInterface<StartCase> {};

} // namespace

TEST_P(DialogAtOpenTest, SaysWhichKeysTheStartCouldNotHoldAndWhy) {
    const StartCase& c = GetParam();
    backend.settings = {{{"Shortcuts", "glyph"}, "Ctrl+Alt+G"},
                        {{"Shortcuts", "digit"}, "Ctrl+Alt+N"},
                        {{"Shortcuts", "undo"}, "F12"}};
    backend.keysTaken = c.taken;
    backend.keysRefused = c.refused;
    backend.shortcutsAvailable = c.available;
    // The keys are bound during this call, so whatever it should meet has to be set above it.
    CreateProgram();
    Application->ShowMainForm();
    backend.AnswerMenu("Ayarlar/Kısayol Tuşları...");
    backend.Click(Form1->Left() + 150, Form1->Top() + 125, TMouseButton::mbRight);
    bool closed = false;
    backend.Queue([&] {
        ASSERT_TRUE(Form3->Modal());
        EXPECT_EQ(Form3->Label6->Caption(), c.said);
        // The fields show the keys of the settings, held or not.
        EXPECT_EQ(Form3->HotKey1->HotKey(), "Ctrl+Alt+G");
        EXPECT_EQ(Form3->HotKey5->HotKey(), "F12");
        // Where no program may hold keys this was said already: "Tamam" keeps them at once.
        Form3->Button6->Click();
        // The result is noted before it is overwritten by mrCancel, which ends the dialog in the
        // cases where "Tamam" left it open.
        closed = Form3->ModalResult() == mrOk;
        Form3->SetModalResult(mrCancel);
    });
    Pump();
    // Just the taken keys keep the dialog open: "TwoTaken" and "TakenAndRefused" expect false,
    // while "OneRefused" and "NoWayToHoldKeys" close at the first press.
    EXPECT_EQ(closed, c.taken.empty());
}

// With one reason the rows' names follow on a second line, joined by commas. With two, each reason
// has a line of its own with its names behind it.
INSTANTIATE_TEST_SUITE_P(
    Desktops, DialogAtOpenTest,
    ::testing::Values(StartCase{"AllHeld", {}, {}, true, ""},
                      StartCase{"TwoTaken",
                                {"Ctrl+Alt+G", "F12"},
                                {},
                                true,
                                std::string(KeysTakenText) + "\nVado Duvole (1), Geri Al"},
                      StartCase{"OneRefused",
                                {},
                                {"Ctrl+Alt+N"},
                                true,
                                std::string(KeysRefusedText) + "\nVado Duvole (2)"},
                      StartCase{"TakenAndRefused",
                                {"F12"},
                                {"Ctrl+Alt+N"},
                                true,
                                std::string(KeysTakenText) + " Geri Al\n" + KeysRefusedText +
                                    " Vado Duvole (2)"},
                      StartCase{"NoWayToHoldKeys", {}, {}, false, ShortcutsUnavailableText}),
    [](const ::testing::TestParamInfo<StartCase>& param) { return std::string(param.param.name); });

TEST_F(ShortcutsTest, SettingsThatCannotBeWrittenAreSaidOnceInTheDialog) {
    backend.settingsWritable = false;
    InDialog([this] {
        Type(Form3->HotKey1, "Ctrl+Alt+G");
        Form3->Button6->Click();
        EXPECT_EQ(Form3->ModalResult(), mrNone) << "closed as if the keys were kept";
        EXPECT_EQ(Form3->Label6->Caption(), ShortcutsNotSavedText);
        Form3->Button6->Click(); // said once: the keys are held for this run
        EXPECT_EQ(Form3->ModalResult(), mrOk);
    });
    // The failed write does not undo the binding.
    EXPECT_EQ(Bound(), (std::vector<std::pair<int, std::string>>{{0, "Ctrl+Alt+G"}}));
}

TEST_F(PlatformTest, SettingsBindTheirKeysAtStartAndUnusableOnesAreNone) {
    // Four entries must bind nothing: "G" lacks a modifier, "Ctrl+" lacks a key, "" is empty, and
    // "F1" lies in another group although its key is also "glyph".
    backend.settings = {{{"Shortcuts", "glyph"}, "Ctrl+Alt+G"}, {{"Shortcuts", "digit"}, "G"},
                        {{"Shortcuts", "upper"}, "Ctrl+"},      {{"Shortcuts", "lower"}, ""},
                        {{"Shortcuts", "undo"}, "F12"},         {{"Other", "glyph"}, "F1"}};
    CreateProgram();
    std::vector<std::string> keys;
    for (const GlobalShortcut& s : backend.shortcuts)
        keys.push_back(s.keys);
    EXPECT_EQ(keys, (std::vector<std::string>{"Ctrl+Alt+G", "F12"}));
    EXPECT_EQ(backend.shortcuts[0].description, "Vado Duvole (1)");
}

TEST_F(ProgramTest, OturumlaBaslatWritesAndRemovesTheAutostartEntry) {
    const std::string path = AutostartEntryPath();
    EXPECT_EQ(path, FConfigHome + "/autostart/io.github.korvel.vadoduvo.desktop");
    EXPECT_FALSE(Form1->OturumlaBalat1->Checked());
    // One click both writes the file and sets the check mark; the second click below reverses
    // both.
    Form1->OturumlaBalat1->Click();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(Form1->OturumlaBalat1->Checked());
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    EXPECT_EQ(text.str(), AutostartEntry(RunningProgram()).value_or(""));
    Form1->OturumlaBalat1->Click();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(Form1->OturumlaBalat1->Checked());
}

TEST(AutostartTest, TheEntryStartsTheProgramWhereverItLies) {
    // The exec column is the whole expected line, in raw strings that show it as it stands in the
    // file. Escaping happens twice: a "$" is first quoted as \$, then that backslash is doubled,
    // giving \\$. A single backslash therefore ends as four.
    struct Case {
        std::string program, exec;
    };
    const Case cases[] = {
        {"/usr/bin/vadoduvo", R"(Exec="/usr/bin/vadoduvo")"},
        {"/home/a b/vadoduvo", R"(Exec="/home/a b/vadoduvo")"},
        {"/tmp/$x`y\"z", R"(Exec="/tmp/\\$x\\`y\\"z")"},
        {"/tmp/back\\slash", R"(Exec="/tmp/back\\\\slash")"},
        {"/tmp/100%", R"(Exec="/tmp/100%%")"},
        // A line break would end the key and start another one (an Exec of its own).
        {"/tmp/a\nExec=/bin/evil\r\tb", R"(Exec="/tmp/a\nExec=/bin/evil\r\tb")"},
    };
    for (const Case& c : cases) {
        const std::string entry = AutostartEntry(c.program).value_or("");
        // The line breaks on both sides demand a complete line, so a longer or split Exec line
        // does not match.
        EXPECT_NE(entry.find("\n" + c.exec + "\n"), std::string::npos) << entry;
        EXPECT_TRUE(entry.starts_with("[Desktop Entry]\nType=Application\n"));
        // The count is the same for each path. A line break let through from the path
        // "/tmp/a\nExec=..." would make it 9.
        EXPECT_EQ(std::count(entry.begin(), entry.end(), '\n'), 8) << entry;
    }
    // Other control characters have no escape in an entry.
    for (const char* program : {"/tmp/a\x01b", "/tmp/a\x1b[0m", "/tmp/a\x7f"})
        EXPECT_EQ(AutostartEntry(program), std::nullopt) << program;
}

TEST_F(ProgramTest, AnEntryThatCannotBeWrittenIsSaidAndLeavesNothingBehind) {
    // A directory where the entry goes: neither written nor removed.
    const std::string path = AutostartEntryPath();
    // Creates the entry's own path as a directory, parents included, so that writing a file there
    // must fail.
    std::filesystem::create_directories(path);
    backend.AnswerMessageBox(MessageButton::Ok);
    backend.AnswerMenu("Ayarlar/Oturumla Başlat");
    ClickAt(150, 125, TMouseButton::mbRight);
    // An ASSERT, because back() on an empty list is undefined.
    ASSERT_FALSE(backend.messageBoxes.empty()) << "the failure was not said";
    EXPECT_NE(backend.messageBoxes.back().text.find(path), std::string::npos)
        << backend.messageBoxes.back().text;
    // No file may remain beside the entry under the ".new" name after the failure.
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
    EXPECT_TRUE(std::filesystem::is_directory(path));
}
