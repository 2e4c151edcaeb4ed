// Speed buttons: flat buttons drawn on the form. Click runs the handler whatever the
// button's Visible and Enabled; a hidden one takes no mouse input, as any hidden control.
#pragma once

#include "platform/Controls.h"

#include <string>

namespace platform {

class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* AOwner);

    const std::string& Caption() const { return FCaption; }
    void SetCaption(std::string caption);

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool ClicksOnDoublePress() const override { return true; }
    void Paint(TCanvas& canvas) override;
    std::string AccessibleText() const override { return FCaption; }

protected:
    AccessibleRole DefaultRole() const override { return AccessibleRole::Button; }

private:
    std::string FCaption;
    bool FDown = false;
};

} // namespace platform
