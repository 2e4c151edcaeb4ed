// A horizontal progress bar that prints its whole percentage. It repaints at once when the
// whole percentage changes, and only then, so a long run costs at most 101 repaints.
#pragma once

#include "platform/Controls.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

class TGauge : public TGraphicControl {
public:
    explicit TGauge(TComponent* AOwner);

    std::int64_t MaxValue() const { return FMaxValue; }
    std::int64_t Progress() const { return FProgress; }
    // A maximum below the progress pulls the progress down to it.
    void SetMaxValue(std::int64_t v);
    // Held within MinValue..MaxValue.
    void SetProgress(std::int64_t v);
    int PercentDone() const;

    TColor ForeColor() const { return FForeColor; }
    void SetForeColor(TColor c);
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor c);

    void Paint(TCanvas& canvas) override;
    std::optional<int> AccessibleValue() const override { return PercentDone(); }

protected:
    AccessibleRole DefaultRole() const override { return AccessibleRole::ProgressBar; }

private:
    void Changed(int oldPercent);

    std::int64_t FMinValue = 0;
    std::int64_t FMaxValue = 100;
    std::int64_t FProgress = 0;
    TColor FForeColor = clBlack;
    TColor FBackColor = clWhite;
    bool FShowText = true;
};

} // namespace platform
