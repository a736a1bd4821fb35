/*
 * Check-box indicators are drawn 9 pixels square with no spacing before the label; every other
 * metric comes from the base style.
 */
#include "gridcraft/NoteBoxStyle.h"

namespace {
constexpr int kIndicator = 9;
} // namespace

NoteBoxStyle::NoteBoxStyle() : QProxyStyle(nullptr) { }

int NoteBoxStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight: return kIndicator;
    case PM_CheckBoxLabelSpacing: return 0;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}
