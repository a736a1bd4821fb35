#include "gridcraft/core/ColumnLayout.h"

#include <algorithm>

namespace {
// The designed places that the fitted layout moves along.
constexpr int kRangeButtonTop = 344;
constexpr int kRangeButtonFromBottom = kClientHeight - kRangeButtonTop;
constexpr int kSetupButtonBottom = 104 + 57;
constexpr int kButtonsFromRight = 57; // the buttons' left, from the client's right edge
constexpr int kRawTextFromRight = 14; // txtRAW's right margin and its left
constexpr int kRangeBarLeft = 62;
constexpr int kRangeBarToButtons = 7; // from the range bars' right end to the buttons
constexpr int kColumnAreaToButtons = 4;
} // namespace

FittedLayout fittedLayout(QSize client, int columns, int scrollBarExtent)
{
    const QSize designed = designedClientSize(columns);
    const int width = std::max(kSmallestClientSize.width(), std::min(client.width(), designed.width()));
    const int wantedHeight = designed.height() + (width < designed.width() ? scrollBarExtent : 0);
    const int height = std::max(kSmallestClientSize.height(), std::min(client.height(), wantedHeight));
    const int columnsRight = kColumnLeft + kColumnStep * columns; // the last column's right edge and its gap

    FittedLayout layout;
    layout.designed = width == designed.width() && height == designed.height();
    layout.rawTextWidth = width - kRawTextFromRight;
    layout.buttonsLeft = width - kButtonsFromRight;
    layout.rangeButtonTop = std::max(kSetupButtonBottom + 4, height - kRangeButtonFromBottom);
    layout.rangeRowsShift = height - kClientHeight;
    layout.rangeBarWidth = layout.buttonsLeft - kRangeBarToButtons - kRangeBarLeft;
    const int areaWidth = std::min(columnsRight, layout.buttonsLeft - kColumnAreaToButtons);
    const int areaBottom = kColumnAreaBottom + layout.rangeRowsShift;
    layout.columnArea = QRect(0, kColumnAreaTop, areaWidth, areaBottom - kColumnAreaTop);
    return layout;
}
