// The notification-area icon: the requests that follow its property writes, the callback
// table of its hidden window, and the main window's double-click and menu on it.
#include "Fixture.h"
#include "platform/Resources.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace platform;
using platform::headless::TrayLogEntry;

namespace {

// A request as one line: command, flags, identifier, and what it carries for the shell.
// Pictures are named by the resource they came from.
std::string Describe(const TrayLogEntry& e) {
    // The command's numeric value indexes this table, so the names must stand in the order of the
    // TrayCommand enumerators. An enumerator added in between would make requests print under the
    // wrong name.
    static const char* const names[] = {"add", "modify", "delete"};
    // The identifier prints as an unsigned number: a Tag of -1 comes out as id4294967295, which is
    // how the expected texts below spell it.
    std::string s = std::string(names[static_cast<int>(e.command)]) + " f" +
                    std::to_string(e.flags) + " id" + std::to_string(e.id);
    // A delete ends after its flags and identifier. It is sent with flags 7 too, but whatever
    // picture or tip it carries is left out of the comparison.
    if (e.command == TrayCommand::Delete)
        return s;
    // A part is printed only when its flag is set, so a hint change reads "modify f4 id0 tip='x'"
    // with no icon. Pictures are matched by their bytes. The empty case comes first, and a picture
    // from neither resource prints "?", which no expected text contains.
    if (e.flags & NIF_ICON)
        s += " icon=" + std::string(e.icon.empty()                         ? "none"
                                    : e.icon == *FindResource("MAINICON")  ? "app"
                                    : e.icon == *FindResource("ABOUTICON") ? "other"
                                                                           : "?");
    if (e.flags & NIF_TIP)
        s += " tip='" + e.tip + "'";
    return s;
}

// Entries before `from` are skipped, which lets a test take the log's size first and then look
// just at what its own steps sent. A request from another window is reported as a failure but
// still described, so the later comparison shows the whole sequence.
std::vector<std::string> Requests(const std::vector<TrayLogEntry>& log, std::size_t from,
                                  HWND window) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < log.size(); ++i) {
        EXPECT_EQ(log[i].window, window) << "request " << i;
        out.push_back(Describe(log[i]));
    }
    return out;
}

class TrayIconTest : public PlatformTest {
protected:
    // The second picture must differ from the application's icon, or Describe could not tell a
    // changed picture from the one taken at construction.
    TrayIconTest() { other.LoadFromData(*FindResource("ABOUTICON")); }

    // This member hides the free function of the same name, so the call needs the leading `::`.
    // Without it the lookup would stop at this two-argument member and the three arguments would
    // not compile.
    std::vector<std::string> Requests(std::size_t from, HWND window) const {
        return ::Requests(backend.tray, from, window);
    }

    TIcon other;
};

// One scripted action on the icon. The kind decides which field is read: `on` for Enable, `text`
// for Hint and `tag` for Tag; the other kinds read none of them.
struct Step {
    enum Kind { Enable, Hint, Picture, OwnPicture, NoPicture, Tag, Design, Refuse };
    Kind kind = Enable;
    bool on = false;
    std::string text;
    int tag = 0;
};
Step Do(Step::Kind kind, bool on = false, std::string text = {}, int tag = 0) {
    Step s;
    s.kind = kind;
    s.on = on;
    s.text = std::move(text);
    s.tag = tag;
    return s;
}
Step Enable(bool on) {
    return Do(Step::Enable, on);
}
Step Hint(std::string text) {
    return Do(Step::Hint, false, std::move(text));
}
Step Tag(int tag) {
    return Do(Step::Tag, false, {}, tag);
}
// Steps without an argument are constants, so that a table row reads like a list of actions. They
// share their names with the enumerators, which do not clash because those are scoped inside Step.
const Step Picture = Do(Step::Picture), OwnPicture = Do(Step::OwnPicture),
           NoPicture = Do(Step::NoPicture), Design = Do(Step::Design), Refuse = Do(Step::Refuse);

// A row passes only if the full sequence of requests matches in order; an extra or missing request
// fails it. Requests sent by the destructor are kept apart from those the steps caused.
struct WriteCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> requests;
    bool added; // IconAdded after the steps
    // Holds one delete in the rows that end with the icon added and nothing in those that do not:
    // the destructor removes only an icon that counts as added.
    std::vector<std::string> atDestruction;
};

} // namespace

TEST_F(TrayIconTest, ConstructionSendsNothingAndTakesTheApplicationIcon) {
    // Two icons are needed to show that each gets a hidden window of its own, since callbacks are
    // delivered by window handle.
    TTrayIcon a(nullptr), b(nullptr);
    EXPECT_TRUE(backend.tray.empty());
    EXPECT_NE(a.NotifyWindow(), 0u);
    EXPECT_NE(a.NotifyWindow(), b.NotifyWindow());
    // Without this check the next comparison would also pass if both icons were empty.
    EXPECT_FALSE(Application->Icon().Empty());
    EXPECT_EQ(a.Icon()->Data(), Application->Icon().Data());
    EXPECT_NE(a.Icon(), &Application->Icon()) << "the icon must be a copy";
    EXPECT_FALSE(a.Enabled());
    EXPECT_FALSE(a.IconAdded());
    EXPECT_EQ(a.Hint(), "");
    EXPECT_EQ(a.PopupMenu(), nullptr);
    EXPECT_TRUE(a.AutoShow());
    EXPECT_EQ(a.Tag(), 0);
}

TEST_F(TrayIconTest, EachWriteSendsOneRequestWithItsFlagsAndAWholeTip) {
    // The tip holds at most 63 bytes, so these two strings lie on the limit and one past it.
    const std::string a63(63, 'a'), a64(64, 'a');
    // The limit counts bytes, not characters. Forty of these take 80 bytes; 31 take 62, and a 32nd
    // would end at byte 64. The cut therefore falls back to 62 bytes and does not leave half a
    // character at the 63rd.
    std::string s40, s31; // "ş" is two bytes: 31 of them are the most that fit whole
    for (int i = 0; i < 40; ++i)
        s40 += "ş";
    for (int i = 0; i < 31; ++i)
        s31 += "ş";
    // Flags 7 are the sum of message (1), icon (2) and tip (4). An add sends all three, while a
    // modify names just the part that changed.
    const std::string add = "add f7 id0 icon=app tip=''", del = "delete f7 id0";

    // Two rules explain most rows. A changed hint or picture asks for a modify while the icon is
    // enabled and for a delete while it is not, even if nothing was ever added: Hint("h") then
    // Enable(true) gives a delete, then an add with tip 'h'. An equal hint or the icon's own
    // picture sends nothing, yet the same outside picture set twice sends two requests. Setting
    // Tag sends nothing by itself; the next request carries the new value.
    const WriteCase cases[] = {
        {"no writes", {}, {}, false, {}},
        {"enabling adds with flags 7, the picture and an empty tip",
         {Enable(true)},
         {add},
         true,
         {del}},
        {"disabled stays disabled", {Enable(false)}, {}, false, {}},
        {"unchanged values send nothing",
         {Enable(true), Enable(true), Hint(""), OwnPicture},
         {add},
         true,
         {del}},
        {"a changed hint or picture modifies only that",
         {Enable(true), Hint("x"), Hint("x"), Picture, Picture},
         {add, "modify f4 id0 tip='x'", "modify f2 id0 icon=other", "modify f2 id0 icon=other"},
         true,
         {del}},
        {"a picture taken away leaves no icon",
         {Enable(true), NoPicture},
         {add, "modify f2 id0 icon=none"},
         true,
         {del}},
        {"63 characters reach the shell whole",
         {Enable(true), Hint(a63)},
         {add, "modify f4 id0 tip='" + a63 + "'"},
         true,
         {del}},
        {"a longer hint is cut to 63",
         {Enable(true), Hint(a64)},
         {add, "modify f4 id0 tip='" + a63 + "'"},
         true,
         {del}},
        {"the cut keeps whole characters",
         {Enable(true), Hint(s40)},
         {add, "modify f4 id0 tip='" + s31 + "'"},
         true,
         {del}},
        {"the hint goes with the add",
         {Hint("h"), Enable(true)},
         {del, "add f7 id0 icon=app tip='h'"},
         true,
         {del}},
        {"while disabled every write deletes",
         {Hint("h"), Picture, Hint("h2")},
         {del, del, del},
         false,
         {}},
        {"disabling deletes; enabling adds the current picture and tip",
         {Enable(true), Enable(false), Hint("h"), Picture, Enable(true)},
         {add, del, del, del, "add f7 id0 icon=other tip='h'"},
         true,
         {del}},
        {"every request carries the current Tag",
         {Tag(5), Enable(true), Tag(9), Hint("x"), Enable(false), Tag(-1), Enable(true)},
         {"add f7 id5 icon=app tip=''", "modify f4 id9 tip='x'", "delete f7 id9",
          "add f7 id4294967295 icon=app tip='x'"},
         true,
         {"delete f7 id4294967295"}},
        {"a refused add still counts as added",
         {Refuse, Enable(true), Hint("x")},
         {add, "modify f4 id0 tip='x'"},
         true,
         {del}},
        {"the designing state sends nothing",
         {Design, Enable(true), Hint("x"), Picture, Enable(false), Enable(true)},
         {},
         false,
         {}},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The row with a Refuse step leaves the backend turning requests down, so each row starts
        // by switching it back on.
        backend.SetTrayAvailable(true);
        // Held by pointer because the row destroys the icon halfway through the loop body and then
        // examines what its destructor sent.
        auto icon = std::make_unique<TTrayIcon>(nullptr);
        // Window and icon handle are read now because the checks after destruction need them and
        // the object can no longer be asked.
        const HWND window = icon->NotifyWindow();
        const HICON handle = icon->Icon()->Handle();
        // Taken after construction, so the row's requests are those of its steps alone.
        std::size_t start = backend.tray.size();
        for (const Step& s : c.steps) {
            switch (s.kind) {
            case Step::Enable:
                icon->SetEnabled(s.on);
                break;
            case Step::Hint:
                icon->SetHint(s.text);
                // Only the tip sent to the shell is cut to 63 bytes; a hint of 64 must still read
                // back as 64.
                EXPECT_EQ(icon->Hint(), s.text) << "the property keeps the whole text";
                break;
            case Step::Picture:
                icon->SetIcon(&other);
                break;
            case Step::OwnPicture:
                // Handing the icon its own picture object must neither send a request nor damage
                // the picture.
                icon->SetIcon(icon->Icon());
                break;
            case Step::NoPicture:
                icon->SetIcon(nullptr);
                break;
            case Step::Tag:
                icon->SetTag(s.tag);
                break;
            case Step::Design:
                icon->SetDesigning(true);
                break;
            case Step::Refuse:
                backend.SetTrayAvailable(false);
                break;
            }
        }
        EXPECT_EQ(Requests(start, window), c.requests);
        EXPECT_EQ(icon->IconAdded(), c.added);

        // A fresh starting point separates the destructor's request from those already compared.
        start = backend.tray.size();
        icon.reset();
        EXPECT_EQ(Requests(start, window), c.atDestruction);
        // The message number does not matter here. The call returns false when no utility window
        // has this handle any more, which is what proves the release.
        TMessage probe{WM_USER + 1};
        EXPECT_FALSE(Application->SendToUtilityWindow(window, probe)) << "window not released";
        EXPECT_EQ(TIcon::FromHandle(handle), nullptr) << "icon object not freed";
    }
}

namespace {

// None gives the icon no menu at all, whereas Empty gives it a menu without items; the component
// has to cope with both.
enum class Menu { None, TwoItems, FirstDisabled, Empty };

// A tray icon in the notification area with every event recorded, and a menu of two items
// whose second is the default, so that a default made by the component shows.
struct Rig {
    // Enabling here sends an add request, so each rig starts with its icon present. The handlers
    // capture `this`, and the rig must therefore stay at one address while messages can arrive.
    Rig(Menu kind, bool autoShow) {
        icon->SetEnabled(true);
        icon->SetAutoShow(autoShow);
        icon->OnMouseMove = [this](TObject* s) { Record(s, "move"); };
        icon->OnLeftBtnClick = [this](TObject* s) { Record(s, "left"); };
        icon->OnLeftBtnDblClick = [this](TObject* s) { Record(s, "double"); };
        icon->OnRightBtnClick = [this](TObject* s) { Record(s, "right"); };
        for (const char* name : {"First", "Second"}) {
            auto* item = Make<TMenuItem>(&owner, name);
            item->SetCaption(name);
            item->OnClick = [this, item](TObject*) { events.push_back(item->Name() + " click"); };
            items.push_back(item);
        }
        // Disabling the first item tells two behaviours apart: a double-click then runs no item
        // and does not fall through to the second, while a right press still marks the first as
        // default.
        items[0]->SetEnabled(kind != Menu::FirstDisabled);
        // For None and Empty the two items exist but stay outside the menu, so a click recorded
        // from one of them would be an error.
        if (kind == Menu::TwoItems || kind == Menu::FirstDisabled)
            for (TMenuItem* item : items)
                menu->Items()->Add(item);
        // The component makes the first item the default when AutoShow is on. Starting from the
        // second makes the difference visible: entry 0 is marked after such a right press, and
        // entry 1 when AutoShow is off.
        items[1]->SetDefault(true);
        if (kind != Menu::None)
            icon->SetPopupMenu(menu);
    }

    void Record(TObject* sender, const char* what) {
        // Handlers must receive the icon itself as sender, not its window or menu.
        EXPECT_EQ(sender, icon.get()) << what;
        events.emplace_back(what);
    }

    // The order of these members matters. The owner is initialised first because the menu is
    // created with it, and the icon, declared later, is destroyed before the owner and what
    // belongs to it.
    TComponent owner{nullptr};
    TPopupMenu* menu = Make<TPopupMenu>(&owner, "PopupMenu");
    std::vector<TMenuItem*> items;
    std::unique_ptr<TTrayIcon> icon = std::make_unique<TTrayIcon>(nullptr);
    std::vector<std::string> events;
};

// Messages are sent in the order listed, and events must match as a whole sequence, item clicks
// included. The default entry is examined only in rows that expect a menu.
struct CallbackCase {
    const char* name;
    std::vector<unsigned> messages;
    Menu menu;
    bool autoShow;
    std::vector<std::string> events;
    bool popup;         // NotifyWindow came forward and the menu opened at the pointer
    int defaultItem;    // the entry shown as default, -1 for none
    const char* answer; // chosen in the opened menu
};

} // namespace

TEST_F(TrayIconTest, MouseMessagesBecomeEventsByLParam) {
    using M = Menu;
    // In the full double-click row the press gives "left", the double-click gives "double" and
    // then runs the first item, and both releases give nothing. The first item runs although the
    // second is marked as default. Rows with AutoShow off still open the menu on a right press;
    // what they lose is the item run by a double-click and the change of default.
    const CallbackCase cases[] = {
        {"move", {WM_MOUSEMOVE}, M::TwoItems, true, {"move"}, false, -1, ""},
        {"left press", {WM_LBUTTONDOWN}, M::TwoItems, true, {"left"}, false, -1, ""},
        {"releases, right double-click, middle button and others do nothing",
         {WM_LBUTTONUP, WM_RBUTTONUP, 0x0206, 0x0207, 0x0208, 0x0209, 0x020A, 0},
         M::TwoItems,
         true,
         {},
         false,
         -1,
         ""},
        {"a double-click arrives as press, release, double-click, release",
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP},
         M::TwoItems,
         true,
         {"left", "double", "First click"},
         false,
         -1,
         ""},
        {"double-click, no menu", {WM_LBUTTONDBLCLK}, M::None, true, {"double"}, false, -1, ""},
        {"double-click, AutoShow off",
         {WM_LBUTTONDBLCLK},
         M::TwoItems,
         false,
         {"double"},
         false,
         -1,
         ""},
        {"double-click, first item disabled",
         {WM_LBUTTONDBLCLK},
         M::FirstDisabled,
         true,
         {"double"},
         false,
         -1,
         ""},
        {"double-click, empty menu", {WM_LBUTTONDBLCLK}, M::Empty, true, {"double"}, false, -1, ""},
        {"right press opens the menu with the first item as default",
         {WM_RBUTTONDOWN},
         M::TwoItems,
         true,
         {"right"},
         true,
         0,
         ""},
        {"right press, the chosen item runs",
         {WM_RBUTTONDOWN},
         M::TwoItems,
         true,
         {"right", "Second click"},
         true,
         0,
         "Second"},
        {"right press, no menu", {WM_RBUTTONDOWN}, M::None, true, {"right"}, false, -1, ""},
        {"right press, AutoShow off leaves the default",
         {WM_RBUTTONDOWN},
         M::TwoItems,
         false,
         {"right"},
         true,
         1,
         ""},
        {"right press, a disabled first item still becomes default",
         {WM_RBUTTONDOWN},
         M::FirstDisabled,
         true,
         {"right"},
         true,
         0,
         ""},
        {"right press, empty menu", {WM_RBUTTONDOWN}, M::Empty, true, {"right"}, false, -1, ""},
    };
    // The pointer is placed and the move delivered before any rig exists, so the menu position is
    // known and no stray "move" event can enter a row.
    backend.MoveTo(300, 400);
    Pump();
    for (const CallbackCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.menu, c.autoShow);
        // The list of shown menus grows over the rows, so each row compares with the count it
        // started from.
        const std::size_t menusBefore = backend.menus.size();
        backend.foreground.clear();
        // An answer is registered only if the row names one, and before the messages run, because
        // the menu opens and is answered inside Pump.
        if (*c.answer)
            backend.AnswerMenu(c.answer);
        // Straight to the icon's window, as the shell would send them: a backend reports only
        // some of these.
        for (unsigned m : c.messages)
            backend.Queue([&rig, m] {
                // The mouse message travels in lParam of the callback message. `m` is captured by
                // value since it changes with each turn of the loop; the rig can be captured by
                // reference because Pump runs the queue before the rig is destroyed.
                TMessage callback{TrayCallbackMessage, 0, static_cast<LPARAM>(m), 0};
                Application->SendToUtilityWindow(rig.icon->NotifyWindow(), callback);
            });
        Pump();

        EXPECT_EQ(rig.events, c.events);
        // Fatal on mismatch, because the code below reads the last menu and would otherwise take
        // that of an earlier row or of an empty list.
        ASSERT_EQ(backend.menus.size(), menusBefore + (c.popup ? 1 : 0));
        if (c.popup) {
            // Windows expects the owner of a notification-area menu to be in the foreground;
            // otherwise the menu does not close when the user clicks elsewhere. Exactly one such
            // call is expected, for the icon's hidden window.
            EXPECT_EQ(backend.foreground, std::vector<HWND>{rig.icon->NotifyWindow()});
            const headless::MenuShown& shown = backend.menus.back();
            EXPECT_EQ(shown.at, (TPoint{300, 400}));
            // The loop indexes two entries, so their number is settled first.
            ASSERT_EQ(shown.entries.size(), 2u);
            for (int i = 0; i < 2; ++i)
                EXPECT_EQ(shown.entries[i].isDefault, i == c.defaultItem) << "entry " << i;
        } else {
            EXPECT_TRUE(backend.foreground.empty());
        }
    }
}

TEST_F(TrayIconTest, OnlyTheCallbackMessageIsHandledAndWParamIsNotExamined) {
    Rig rig(Menu::TwoItems, true);
    const HWND window = rig.icon->NotifyWindow();

    // The result stays as the platform left it for the callback message; any other message
    // gets the default window procedure's answer, even with a mouse message in lParam.
    TMessage callback{0x0600, 77, static_cast<LPARAM>(WM_LBUTTONDOWN), 5};
    ASSERT_TRUE(Application->SendToUtilityWindow(window, callback));
    // The 5 put in beforehand is still there, so the handler wrote no result. The 77 in wParam
    // made no difference either.
    EXPECT_EQ(callback.Result, 5);
    // WM_USER is 0x400, so the first two values are 0x5FF and 0x601, the direct neighbours of the
    // callback message 0x600. The third is a plain mouse message sent as itself.
    for (unsigned msg : {WM_USER + 0x1FF, WM_USER + 0x201, WM_LBUTTONDOWN}) {
        TMessage unrelated{msg, 0, static_cast<LPARAM>(WM_LBUTTONDOWN), 5};
        ASSERT_TRUE(Application->SendToUtilityWindow(window, unrelated));
        EXPECT_EQ(unrelated.Result, DefWindowProcA(window, msg, 0, WM_LBUTTONDOWN)) << msg;
    }
    // Four messages carried a left press in lParam, but only the first was the callback message,
    // hence a single event.
    EXPECT_EQ(rig.events, std::vector<std::string>{"left"});
}

namespace {

class TrayProgramTest : public ProgramTest {
protected:
    // Reads the handle through the form, so it works only while the form exists; a test that goes
    // on past shutdown must save the handle first.
    HWND Tray() const { return Form1->TrayIcon1->NotifyWindow(); }
    bool Shown() { return backend.Window(MainWindow()).shown; }
    // The window's state as the menu records it and as the window system has it.
    std::string Visibility() {
        // One string holds both menu states and the real window state, so a failed comparison
        // shows at once which of the three disagrees.
        return std::string(Form1->Sakla1->Enabled() ? "Sakla on" : "Sakla off") +
               (Form1->Gster1->Enabled() ? ", Göster on" : ", Göster off") +
               (Shown() ? ", shown" : ", hidden");
    }
};

} // namespace

TEST_F(TrayProgramTest, TheLayoutAddsTheProgramIconOnceAndExitRemovesIt) {
    TTrayIcon* icon = Find<TTrayIcon>("TrayIcon1");
    // The component found by name and the form's own field must be the same object, since the
    // checks use both.
    ASSERT_EQ(icon, Form1->TrayIcon1);
    EXPECT_EQ(icon->PopupMenu(), Form1->PopupMenu1);
    EXPECT_TRUE(icon->AutoShow());
    EXPECT_TRUE(icon->Enabled());
    EXPECT_EQ(icon->Hint(), "");
    EXPECT_EQ(icon->Tag(), 0);
    EXPECT_TRUE(icon->IconAdded());
    EXPECT_EQ(icon->Icon()->Data().size(), 766u);
    // The stored picture is written while the icon is still disabled, which asks for a
    // delete; Enabled then adds it.
    EXPECT_EQ(Requests(backend.tray, 0, Tray()),
              (std::vector<std::string>{"delete f7 id0", "add f7 id0 icon=app tip=''"}));

    // Saved now because the forms, and the icon with them, are gone when the last check needs the
    // window.
    const HWND window = Tray();
    const std::size_t before = backend.tray.size();
    // The answer has to be in place before the press is delivered, as Pump both opens the menu and
    // applies the choice.
    backend.AnswerMenu("Çıkış");
    backend.TrayMouse(window, 0, TrayMouseEvent::RightDown);
    Pump();
    ASSERT_TRUE(Application->Terminated());
    EXPECT_EQ(backend.tray.size(), before) << "the icon stays until the forms are freed";
    // Freeing the forms runs the icon's destructor, and that sends the single delete checked next.
    // Choosing the exit entry has merely set Terminated.
    DonePlatform();
    EXPECT_EQ(Requests(backend.tray, before, window), std::vector<std::string>{"delete f7 id0"});
}

TEST_F(TrayProgramTest, DoubleClickConvertsWhileShownAndWhileHidden) {
    const std::string shown = "Sakla on, Göster off, shown",
                      hidden = "Sakla off, Göster on, hidden";
    // Both starting states must give the same conversion; they differ in whether the window has to
    // be shown for it and hidden again.
    for (bool startHidden : {false, true}) {
        SCOPED_TRACE(startHidden ? "hidden" : "shown");
        (startHidden ? Form1->Sakla1 : Form1->Gster1)->Click();
        ASSERT_EQ(Visibility(), startHidden ? hidden : shown);
        // Counted after the starting state is set up, so the clicks that prepared it do not enter
        // the comparison.
        const int shows = backend.Window(MainWindow()).showCount;
        backend.clipboard = "Vado Duvo";

        // The handler lets waiting messages through before it converts: what is queued
        // behind the double-click runs then, and sees the window shown and the text not yet
        // converted.
        std::string during;
        using E = TrayMouseEvent;
        for (E e : {E::LeftDown, E::LeftUp, E::LeftDoubleClick})
            backend.TrayMouse(Tray(), 0, e);
        // Queued between the double-click and the last release. It records the state from inside
        // the handler's own message processing, which a check after Pump could not see.
        backend.Queue([&] { during = Visibility() + ", " + backend.clipboard.value_or("?"); });
        backend.TrayMouse(Tray(), 0, TrayMouseEvent::LeftUp);
        Pump();

        // Even in the round that starts hidden the window is shown at this point, and the
        // clipboard still holds the original text.
        EXPECT_EQ(during, shown + ", Vado Duvo");
        EXPECT_EQ(backend.clipboard, "Vâdø Dµvø");
        EXPECT_EQ(Visibility(), startHidden ? hidden : shown);
        // Starting hidden, the window is shown exactly once for the conversion; starting shown,
        // not at all.
        EXPECT_EQ(backend.Window(MainWindow()).showCount, shows + (startHidden ? 1 : 0));
    }
}

TEST_F(TrayProgramTest, RightClickOpensTheMenuAtThePointerWithN5AsDefault) {
    // Hiding the window first enables Göster, so the choice made below has a visible effect.
    Form1->Sakla1->Click();
    ASSERT_FALSE(Shown());
    backend.MoveTo(1000, 760);
    backend.AnswerMenu("Göster");
    backend.TrayMouse(Tray(), 0, TrayMouseEvent::RightDown);
    Pump();

    ASSERT_EQ(backend.menus.size(), 1u);
    const headless::MenuShown& menu = backend.menus.back();
    EXPECT_EQ(menu.at, (TPoint{1000, 760}));
    ASSERT_FALSE(menu.entries.empty());
    // The program's menu begins with a separator. The default mark still goes to that first entry,
    // so no usable entry appears as the default.
    EXPECT_TRUE(menu.entries[0].separator);
    for (std::size_t i = 0; i < menu.entries.size(); ++i)
        EXPECT_EQ(menu.entries[i].isDefault, i == 0) << menu.entries[i].caption;
    // The chosen entry's handler has run: the window is back and the two entries have swapped
    // their states.
    EXPECT_EQ(Visibility(), "Sakla on, Göster off, shown");
}

namespace {

// The menu as a desktop that shows it itself has it: "caption [off] [x]" per entry, submenus
// indented under their holder.
void Flatten(const std::vector<MenuEntry>& entries, const std::string& indent,
             std::vector<std::string>& out) {
    // A holder is written before its children, and each level adds two spaces, so equal lists mean
    // equal nesting as well as equal captions. The default mark is not written and therefore not
    // compared.
    for (const MenuEntry& e : entries) {
        out.push_back(indent + (e.separator ? "-" : e.caption) + (e.enabled ? "" : " [off]") +
                      (e.checked ? " [x]" : ""));
        Flatten(e.children, indent + "  ", out);
    }
}
std::vector<std::string> Flat(const std::vector<MenuEntry>& entries) {
    std::vector<std::string> out;
    Flatten(entries, "", out);
    return out;
}

} // namespace

TEST_F(TrayProgramTest, ADesktopShowsTheWindowsMenuAtTheIconAsItIsWhenOpened) {
    backend.AnswerMenu("");
    backend.MoveTo(100, 100);
    backend.TrayMouse(Tray(), 0, TrayMouseEvent::RightDown);
    Pump();
    ASSERT_EQ(backend.menus.size(), 1u);
    // The menu the program opens itself on a right press serves as the reference for the one the
    // desktop shows.
    const std::vector<std::string> own = Flat(backend.menus.back().entries);

    const std::vector<std::string> atIcon = Flat(backend.OpenTrayMenu(Tray(), 0));
    EXPECT_EQ(atIcon, own);
    // The search matches whole lines. The two leading spaces in the next one therefore also prove
    // that the entry sits one level down in a submenu.
    EXPECT_NE(std::find(atIcon.begin(), atIcon.end(), "Göster [off]"), atIcon.end());
    EXPECT_NE(std::find(atIcon.begin(), atIcon.end(), "  D&aima Üstte [x]"), atIcon.end());

    // Greying and check marks are those of the moment the desktop opens the menu.
    Form1->Sakla1->Click();
    // The click turns the check mark off, so the entry must reappear below without its [x].
    Form1->Daimastte1->Click();
    const std::vector<std::string> later = Flat(backend.OpenTrayMenu(Tray(), 0));
    EXPECT_NE(std::find(later.begin(), later.end(), "Sakla [off]"), later.end());
    EXPECT_NE(std::find(later.begin(), later.end(), "Göster"), later.end());
    EXPECT_NE(std::find(later.begin(), later.end(), "  D&aima Üstte"), later.end());
    EXPECT_EQ(backend.menus.size(), 1u) << "the program opens no menu of its own for it";
}

TEST_F(TrayProgramTest, AnEntryChosenAtTheIconRunsItsHandlerOnlyWhileEnabled) {
    Form1->Sakla1->Click();
    ASSERT_EQ(Visibility(), "Sakla off, Göster on, hidden");
    backend.OpenTrayMenu(Tray(), 0);
    backend.ChooseInTrayMenu(Tray(), 0, "Göster");
    Pump();
    EXPECT_EQ(Visibility(), "Sakla on, Göster off, shown");

    // A desktop's copy of the menu may be out of date: Göster is greyed now.
    backend.ChooseInTrayMenu(Tray(), 0, "Göster");
    // The choice above waits until Pump. Hiding the window enables Göster again, so it is greyed
    // by hand before the queue runs; if the choice were carried out regardless, the window would
    // end up shown.
    Form1->Sakla1->Click();
    Form1->Gster1->SetEnabled(false);
    Pump();
    EXPECT_EQ(Visibility(), "Sakla off, Göster off, hidden");

    backend.clipboard = "Vado Duvo";
    backend.OpenTrayMenu(Tray(), 0);
    backend.ChooseInTrayMenu(Tray(), 0, "Vado Duvo [1]");
    Pump();
    // The entry converts the clipboard with the window hidden, so choosing at the icon does not
    // depend on a visible window.
    EXPECT_EQ(backend.clipboard, "Vâdø Dµvø");
}

TEST_F(TrayProgramTest, AnIconWithoutMenuOrGoneShowsNoneAtTheIcon) {
    Form1->TrayIcon1->SetPopupMenu(nullptr);
    // Without a menu the desktop gets an empty list. Assigning the menu again brings the entries
    // back while the icon stays enabled.
    EXPECT_TRUE(backend.OpenTrayMenu(Tray(), 0).empty());
    Form1->TrayIcon1->SetPopupMenu(Form1->PopupMenu1);
    EXPECT_FALSE(backend.OpenTrayMenu(Tray(), 0).empty());
    Form1->TrayIcon1->SetEnabled(false);
    // The menu is still assigned here; the list is empty because disabling took the icon away.
    EXPECT_TRUE(backend.OpenTrayMenu(Tray(), 0).empty());
}
