// Where a dragged window lands on one axis: flush with an edge of the screen when it comes
// within SnapBand pixels of it, the near edge tested first; elsewhere where it was asked.
#pragma once

inline constexpr int SnapBand = 10;

constexpr int SnapAxis(int proposed, int windowSize, int screenSize) {
    if (proposed <= SnapBand)
        return 0;
    if (proposed >= screenSize - windowSize - SnapBand)
        return screenSize - windowSize;
    return proposed;
}
