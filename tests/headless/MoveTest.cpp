// Dragging the main window by its face with edge snapping, hiding and showing it, and its
// stay-on-top state.
#include "Fixture.h"
#include "WindowSnap.h"

using namespace platform;

TEST(SnapAxisTest, SnapsWithinTenPixelsOfEitherEdge) {
    // 1024x768 with the 281x137 window.
    struct Case {
        int proposed, expected;
    };
    for (Case c :
         {Case{-50, 0}, {0, 0}, {10, 0}, {11, 11}, {620, 620}, {621, 631}, {630, 631}, {700, 631}})
        EXPECT_EQ(SnapAxis(c.proposed, 137, 768), c.expected) << "top " << c.proposed;
    for (Case c : {Case{-3, 0}, {10, 0}, {11, 11}, {732, 732}, {733, 743}, {5000, 743}})
        EXPECT_EQ(SnapAxis(c.proposed, 281, 1024), c.expected) << "left " << c.proposed;
}

namespace {

class MoveTest : public ProgramTest {
protected:
    // Drags from a client point of the face by (dx, dy) steps, with the given button.
    void Press(int x, int y, TMouseButton b = TMouseButton::mbLeft) {
        TPoint p = At(x, y);
        backend.MoveTo(p.X, p.Y);
        backend.Press(b);
        Pump();
    }
    void MoveScreen(int x, int y) {
        backend.MoveTo(x, y);
        Pump();
    }
    TPoint Place() const { return {Form1->Left(), Form1->Top()}; }
    TPoint NativePlace() { return backend.Window(MainWindow()).origin; }
};

} // namespace

TEST_F(MoveTest, LeftDragFollowsThePointerAndSnapsEachAxisByItself) {
    Press(150, 120); // grab point (150, 120); window at (371, 315)
    struct Step {
        TPoint pointer, place;
    };
    const Step steps[] = {
        {{400 + 150, 300 + 120}, {400, 300}}, // plain move
        {{5 + 150, 700 + 120}, {0, 631}},     // corner: each axis snaps by itself
        {{10 + 150, 300 + 120}, {0, 300}},    // holds at the left edge
        {{11 + 150, 300 + 120}, {11, 300}},   // and jumps to 11
        {{733 + 150, 11 + 120}, {743, 11}},
        {{2000, -500}, {743, 0}}, // far beyond: still on the screen
    };
    for (const Step& s : steps) {
        MoveScreen(s.pointer.X, s.pointer.Y);
        EXPECT_EQ(Place(), s.place);
        EXPECT_EQ(NativePlace(), s.place);
    }
    backend.Release();
    Pump();
    MoveScreen(400, 400); // released: moves no longer drag
    EXPECT_EQ(Place(), (TPoint{743, 0}));
}

TEST_F(MoveTest, RightDragMovesOverTheFaceThenTheMenuOpensAtTheRelease) {
    Press(150, 120, TMouseButton::mbRight);
    MoveScreen(371 + 160, 315 + 120); // pointer stays over the face as the window follows
    EXPECT_EQ(Place(), (TPoint{381, 315}));
    backend.Release(TMouseButton::mbRight);
    Pump();
    ASSERT_EQ(backend.menus.size(), 1u);
    EXPECT_EQ(backend.menus[0].at, (TPoint{531, 435}));
    MoveScreen(371 + 200, 315 + 120);
    EXPECT_EQ(Place(), (TPoint{381, 315})); // the release ended the drag
}

TEST_F(MoveTest, PressesOnLabelsGaugeAndCountersMoveNothing) {
    backend.clipboard = "abc";
    for (TPoint p : {TPoint{58, 24}, {150, 30}, {218, 52}, {120, 52}, {270, 122}}) {
        Press(p.X, p.Y);
        MoveScreen(Form1->Left() + p.X + 40, Form1->Top() + p.Y + 40);
        backend.Release();
        Pump();
        EXPECT_EQ(Place(), (TPoint{371, 315})) << p.X << "," << p.Y;
        if (!Form1->Showing()) // ">" hid the window
            Form1->Gster1->Click();
    }
}

TEST_F(MoveTest, HideAndShowKeepTheirRecordInTheMenuAndThePlace) {
    Press(150, 120);
    MoveScreen(100 + 150, 200 + 120);
    backend.Release();
    Pump();
    ASSERT_EQ(Place(), (TPoint{100, 200}));

    ClickAt(270, 122); // ">"
    EXPECT_FALSE(backend.Window(MainWindow()).shown);
    EXPECT_FALSE(Form1->Sakla1->Enabled());
    EXPECT_TRUE(Form1->Gster1->Enabled());
    EXPECT_TRUE(Form1->Visible());

    Form1->Sakla1->Click(); // greyed: nothing happens
    EXPECT_TRUE(Form1->Gster1->Enabled());

    int activations = backend.Window(MainWindow()).activations;
    Form1->Gster1->Click();
    const auto& w = backend.Window(MainWindow());
    EXPECT_TRUE(w.shown);
    EXPECT_EQ(w.activations, activations + 1);
    EXPECT_EQ(w.origin, (TPoint{100, 200}));
    EXPECT_TRUE(w.topmost);
    EXPECT_TRUE(Form1->Sakla1->Enabled());
    EXPECT_FALSE(Form1->Gster1->Enabled());
    Form1->Gster1->Click(); // greyed now
    EXPECT_TRUE(Form1->Sakla1->Enabled());
}

TEST_F(MoveTest, StayOnTopTogglesInEitherVisibility) {
    auto topmost = [&] { return backend.Window(MainWindow()).topmost; };
    backend.AnswerMenu("Ayarlar/Daima Üstte");
    ClickAt(150, 120, TMouseButton::mbRight);
    EXPECT_FALSE(Form1->Daimastte1->Checked());
    EXPECT_FALSE(topmost());
    EXPECT_TRUE(backend.Window(MainWindow()).shown);

    Form1->Sakla1->Click();
    Form1->Daimastte1->Click(); // switched while hidden
    EXPECT_TRUE(Form1->Daimastte1->Checked());
    Form1->Gster1->Click();
    EXPECT_TRUE(topmost());
    EXPECT_EQ(backend.Window(MainWindow()).origin, (TPoint{371, 315}));
}
