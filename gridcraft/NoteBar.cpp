/*
 * Converts between a note bar's upside-down position and the user's value through the NoteColumn
 * helpers, and gives screen readers that value. The accessibility factory wraps each NoteBar
 * widget in an interface that reports userValue, its range and its text in place of the raw
 * position.
 */
#include "gridcraft/NoteBar.h"

#include "gridcraft/core/NoteColumn.h"

#include <QAccessibleWidget>

NoteBar::NoteBar(Kind kind, QWidget* parent) : QScrollBar(Qt::Vertical, parent), m_kind(kind) { }

int NoteBar::userValue() const
{
    const auto bar = static_cast<qint16>(value());
    return m_kind == Kind::Volume ? volumeFromBar(bar) : noteTypeFromBar(bar, kMaxResValue);
}

int NoteBar::userMinimum() const
{
    return m_kind == Kind::Volume ? 0 : 1;
}

int NoteBar::userMaximum() const
{
    return m_kind == Kind::Volume ? kHighestVolume : kMaxResValue;
}

void NoteBar::setUserValue(int value)
{
    // Clamping first keeps the helpers within range: 20 on a volume bar becomes kHighestVolume,
    // and 0 on a note-type bar becomes 1.
    const auto user = static_cast<qint16>(qBound(userMinimum(), value, userMaximum()));
    setValue(m_kind == Kind::Volume ? volumeBar(user) : noteTypeBar(user, kMaxResValue));
}

QString NoteBar::userValueText() const
{
    if (m_kind == Kind::Volume)
        return QString::number(userValue());
    NoteValue note;
    note.type = static_cast<std::int16_t>(userValue());
    // Only the type field is set; the token's type character is the whole text.
    return QString(QLatin1Char(makeNoteTokenParts(note).typeChar));
}

namespace {

class NoteBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit NoteBarAccessible(NoteBar* bar) : QAccessibleWidget(bar, QAccessible::Slider) { }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the value interface is added here; every other interface type is left to
        // QAccessibleWidget.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return bar()->userValueText();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return bar()->userValue(); }
    void setCurrentValue(const QVariant& value) override { bar()->setUserValue(value.toInt()); }
    QVariant maximumValue() const override { return bar()->userMaximum(); }
    QVariant minimumValue() const override { return bar()->userMinimum(); }
    // Each step is one user value.
    QVariant minimumStepSize() const override { return 1; }

private:
    NoteBar* bar() const { return static_cast<NoteBar*>(object()); }
};

QAccessibleInterface* noteBarFactory(const QString& className, QObject* object)
{
    // The match is by class name; returning nullptr lets Qt try its other factories for every
    // other object.
    if (className == QLatin1String("NoteBar") && object && object->isWidgetType())
        return new NoteBarAccessible(static_cast<NoteBar*>(object));
    return nullptr;
}

} // namespace

void installNoteBarAccessibility()
{
    // Qt keeps each factory once.
    QAccessible::installFactory(noteBarFactory);
}
