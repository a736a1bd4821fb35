/*
 * Draws a push button with its picture centred above its caption. The style paints only the empty
 * button frame; the picture and the caption are then painted by hand inside a 2-pixel margin.
 */
#include "gridcraft/PictureButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

PictureButton::PictureButton(const QIcon& picture, const QString& caption, QWidget* parent)
    : QPushButton(picture, caption, parent)
{
    setIconSize(QSize(28, 28));
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The frame alone; picture and caption are stacked below.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);

    // The picture and caption shift one pixel down while the button is held.
    const int pressedShift = isDown() ? 1 : 0;
    const QRect inner = rect().adjusted(2, 2 + pressedShift, -2, -2 + pressedShift);
    const int textHeight = fontMetrics().height();
    const QSize picture = iconSize();
    // The picture, a 2-pixel gap and one line of text are centred as a block. A 60-pixel-high
    // button has an inner height of 56; with a 15-pixel font, (56 − 28 − 15 − 2) / 2 = 5, so the
    // picture's top is at 7. Too little room pins the block to the top.
    const int top = inner.top() + qMax(0, (inner.height() - picture.height() - textHeight - 2) / 2);
    const QRect pictureRect(inner.left() + (inner.width() - picture.width()) / 2, top, picture.width(),
                            picture.height());
    icon().paint(&painter, pictureRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    const QRect textRect(inner.left(), pictureRect.bottom() + 2, inner.width(), textHeight);
    // The access key is underlined as the style underlines them.
    const int mnemonic =
        style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this) ? Qt::TextShowMnemonic : Qt::TextHideMnemonic;
    painter.drawItemText(textRect, Qt::AlignHCenter | Qt::AlignTop | mnemonic, palette(), isEnabled(), text(),
                         QPalette::ButtonText);
}
