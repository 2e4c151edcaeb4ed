/*
 * Swaps the label's colours for the hover pair and back, then passes each mouse message on to
 * TLabel.
 */
#include "components/CamLabel.h"

using namespace platform;

TCamLabel::TCamLabel(TComponent* AOwner) : TLabel(AOwner) {
    SetCaption("CamLabel");
    SetCursor(crHandPoint);
    SetMoveTextColor(clYellow);
    SetMoveBackColor(clBtnFace);
}

void TCamLabel::CMMouseEnter(TMessage& message) {
    // Must come before the hover colours are set, or those would be saved instead.
    SavedBackColor = Color();
    SavedTextColor = Font().Color();
    Font().SetColor(FMoveTextColor);
    SetColor(FMoveBackColor);
    TLabel::CMMouseEnter(message);
}

void TCamLabel::CMMouseLeave(TMessage& message) {
    SetColor(SavedBackColor);
    Font().SetColor(SavedTextColor);
    TLabel::CMMouseLeave(message);
}
