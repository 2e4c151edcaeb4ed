// The hover label: its defaults, and the colours it saves and restores as the pointer
// enters and leaves.
#include "Fixture.h"

using namespace platform;

namespace {

class CamLabelTest : public PlatformTest {
protected:
    // The form stands at (0, 0), so screen and client coordinates are the same. The labels touch:
    // the first covers y 10 to 22 and the second starts at 23, which lets the pointer pass from
    // one to the other without crossing bare form. Auto-size is off to keep these bounds whatever
    // the caption.
    CamLabelTest() {
        Application->CreateForm(form);
        form->SetBounds(0, 0, 300, 100);
        form->Show();
        label = Make<TCamLabel>(form, "label");
        label->SetParent(form);
        label->SetAutoSize(false);
        label->SetBounds(10, 10, 100, 13);
        other = Make<TCamLabel>(form, "other");
        other->SetParent(form);
        other->SetAutoSize(false);
        other->SetBounds(10, 23, 100, 13);
    }
    // Goes five pixels inside the label, to (15, 15) for the first and (15, 28) for the second.
    // Pump handles the move, so the colours can be checked right after.
    void Enter(TCamLabel* l) {
        backend.MoveTo(l->Left() + 5, l->Top() + 5);
        Pump();
    }
    // Still on the form, which is 300 by 100, but clear of both labels: they end at x 110 and y
    // 36.
    void Away() {
        backend.MoveTo(250, 80);
        Pump();
    }
    // A running total for the form's window, so a test has to compare it with an earlier reading.
    int Invalidations() { return backend.Window(form->Handle()).invalidations; }

    TForm* form = nullptr;
    TCamLabel* label = nullptr;
    TCamLabel* other = nullptr;
};

} // namespace

TEST_F(CamLabelTest, FreshLabelHasItsDefaultsAndLightsUpYellowOnButtonFace) {
    EXPECT_EQ(label->Caption(), "CamLabel");
    EXPECT_EQ(label->Cursor(), crHandPoint);
    EXPECT_EQ(label->MoveTextColor(), clYellow);
    EXPECT_EQ(label->MoveBackColor(), clBtnFace);
    // Own colours that differ from the hover pair, so that both the lighting up and the restoring
    // can be seen.
    label->SetColor(clBlack);
    label->Font().SetColor(clWhite);
    Enter(label);
    EXPECT_EQ(label->Font().Color(), clYellow);
    EXPECT_EQ(label->Color(), clBtnFace);
    Away();
    EXPECT_EQ(label->Font().Color(), clWhite);
    EXPECT_EQ(label->Color(), clBlack);
}

TEST_F(CamLabelTest, HoverColoursChangedWhileOverTakeEffectAtTheNextEnter) {
    label->SetMoveTextColor(clBlack);
    label->SetMoveBackColor(clWhite);
    Enter(label);
    label->SetMoveTextColor(clRed);
    label->SetMoveBackColor(clAqua);
    // The hover colours are applied on entering. Setting red on aqua while the label is lit leaves
    // it black on white until the pointer has left and come back.
    EXPECT_EQ(label->Font().Color(), clBlack);
    EXPECT_EQ(label->Color(), clWhite);
    Away();
    Enter(label);
    EXPECT_EQ(label->Font().Color(), clRed);
    EXPECT_EQ(label->Color(), clAqua);
}

TEST_F(CamLabelTest, OwnColoursChangedWhileOverAreUndoneChangedElsewhereStay) {
    label->SetColor(clBlack);
    label->Font().SetColor(clWhite);
    Enter(label);
    label->SetColor(clRed); // undone when the pointer leaves
    label->Font().SetColor(clYellow);
    Away();
    // Entering had saved black and white, and leaving writes those back over the red and yellow
    // set in between.
    EXPECT_EQ(label->Color(), clBlack);
    EXPECT_EQ(label->Font().Color(), clWhite);

    label->SetColor(clNavy); // kept: the next enter saves it
    label->Font().SetColor(clLime);
    Enter(label);
    Away();
    EXPECT_EQ(label->Color(), clNavy);
    EXPECT_EQ(label->Font().Color(), clLime);
}

TEST_F(CamLabelTest, SameHoverColoursCauseNoRepaint) {
    label->SetColor(clBlack);
    label->Font().SetColor(clWhite);
    label->SetMoveBackColor(clBlack);
    label->SetMoveTextColor(clWhite);
    // Read after the setup, since the colour setters may ask for repaints themselves. From here
    // on, entering and leaving assign the colours the label already has.
    int before = Invalidations();
    Enter(label);
    Away();
    EXPECT_EQ(Invalidations(), before);
}

TEST_F(CamLabelTest, MovingStraightToTheNextLabelRestoresTheFirstBeforeLightingTheSecond) {
    std::vector<std::string> seen;
    // Idle labels are white on black and lit ones black on white, so a single colour tells the
    // state of a label.
    for (TCamLabel* l : {label, other}) {
        l->SetColor(clBlack);
        l->Font().SetColor(clWhite);
        l->SetMoveBackColor(clWhite);
        l->SetMoveTextColor(clBlack);
    }
    Enter(label);
    // Record the first label's colour at the moment the second one lights up.
    TColor firstWhenSecondLit = 0;
    // The initialiser of prev copies the old handler before the new one is assigned. Calling it
    // afterwards keeps whatever the label had hooked to its font's changes.
    other->Font().OnChange = [&, prev = other->Font().OnChange] {
        // Black text is the lit state of the second label; a change back to white is passed over.
        if (other->Font().Color() == clBlack)
            firstWhenSecondLit = label->Color();
        prev();
    };
    Enter(other);
    EXPECT_EQ(firstWhenSecondLit, clBlack);
    EXPECT_EQ(label->Color(), clBlack);
    EXPECT_EQ(other->Color(), clWhite);
}

// The same hover behaviour on the labels of the real main window, with the hand cursor checked on
// the window itself.
TEST_F(ProgramTest, CommandLabelsLightUpBlackOnWhiteUnderThePointer) {
    TPoint p = At(58, 24); // CamLabel1
    backend.MoveTo(p.X, p.Y);
    Pump();
    EXPECT_EQ(Form1->CamLabel1->Color(), clWhite);
    EXPECT_EQ(Form1->CamLabel1->Font().Color(), clBlack);
    EXPECT_EQ(backend.Window(MainWindow()).cursor, crHandPoint);
    p = At(58, 40); // CamLabel2
    backend.MoveTo(p.X, p.Y);
    Pump();
    // Moving on to the second label has put back the first one's own white on black, the reverse
    // of the lit pair.
    EXPECT_EQ(Form1->CamLabel1->Color(), clBlack);
    EXPECT_EQ(Form1->CamLabel1->Font().Color(), clWhite);
    EXPECT_EQ(Form1->CamLabel2->Color(), clWhite);
}
