/*
 * Sorts drum file entries by name without regard to case and paints each entry's tab-separated
 * text as three columns: the name, the size and the date. The delegate lets the style draw the
 * entry's background, focus and selection with the text emptied, then draws the fields itself at
 * places measured in average character widths, so the columns line up whatever the font's size.
 */
#include "cuebench/DrumFileListView.h"

#include <QApplication>
#include <QPainter>

namespace {
// Column places in average character widths: the size ends at the first,
// the date starts at the second.
constexpr int kSizeEndChars = 50;
constexpr int kDateStartChars = 52;
} // namespace

bool DrumFileItem::operator<(const QListWidgetItem& other) const
{
    // Ties are broken by a case-sensitive compare: "a.drm" and "A.drm" are equal here, and then
    // 'A' (65) before 'a' (97) puts "A.drm" first.
    const int order = text().compare(other.text(), Qt::CaseInsensitive);
    // Names that differ only in case still get one fixed order.
    return order != 0 ? order < 0 : text() < other.text();
}

void DrumFileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStringList fields = opt.text.split(QLatin1Char('\t'));
    // With the text emptied, the style paints only the background, focus and selection, never a
    // second copy of the text under the columns.
    opt.text.clear();
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
    const int unit = opt.fontMetrics.averageCharWidth();
    // With a unit of 7 and the area starting at 4, the size ends at 354 and the date starts at
    // 368, two characters further on.
    const int sizeEnd = area.left() + kSizeEndChars * unit;
    const int dateStart = area.left() + kDateStartChars * unit;
    const QPalette::ColorRole role = (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    // Saved and restored so that the font and pen set here do not reach the next entry's painting.
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(role));
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    // A missing field gives an empty string, so text without tabs draws as a name alone.
    const QString size = fields.value(1);
    const int sizeWidth = opt.fontMetrics.horizontalAdvance(size);
    // The name ends one unit before the size starts: a size 28 wide gives 354 - 28 - 7 - 4 = 315;
    // qMax keeps the width from going negative in a narrow area.
    const QRect nameRect(area.left(), area.top(), qMax(0, sizeEnd - sizeWidth - unit - area.left()), area.height());
    painter->drawText(nameRect, flags | Qt::AlignLeft,
                      opt.fontMetrics.elidedText(fields.value(0), Qt::ElideRight, nameRect.width()));
    painter->drawText(QRect(area.left(), area.top(), sizeEnd - area.left(), area.height()), flags | Qt::AlignRight,
                      size);
    painter->drawText(QRect(dateStart, area.top(), qMax(0, area.right() - dateStart), area.height()),
                      flags | Qt::AlignLeft, fields.value(2));
    painter->restore();
}
