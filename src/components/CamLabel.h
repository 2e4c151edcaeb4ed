// A label that lights up under the mouse pointer: on entering it saves its colours and
// takes the two hover colours, on leaving it puts the saved colours back.
#pragma once

#include "platform/StdCtrls.h"

class TCamLabel : public platform::TLabel {
public:
    explicit TCamLabel(platform::TComponent* AOwner);

    platform::TColor MoveTextColor() const { return FMoveTextColor; }
    void SetMoveTextColor(platform::TColor c) { FMoveTextColor = c; }
    platform::TColor MoveBackColor() const { return FMoveBackColor; }
    void SetMoveBackColor(platform::TColor c) { FMoveBackColor = c; }

protected:
    void CMMouseEnter(platform::TMessage& message) override;
    void CMMouseLeave(platform::TMessage& message) override;

private:
    platform::TColor SavedTextColor = platform::clBlack;
    platform::TColor FMoveTextColor = platform::clBlack;
    platform::TColor FMoveBackColor = platform::clBlack;
    platform::TColor SavedBackColor = platform::clBlack;
};
