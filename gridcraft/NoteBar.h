#pragma once
// The note-type and volume bars of a note column. Both run upside down (the
// top is the highest type and the loudest volume), so a screen reader is
// given the user's value, the volume 0 to 9 or the note type 1 to F, and not
// the bar's position.
#include <QScrollBar>

class NoteBar : public QScrollBar {
    Q_OBJECT
public:
    enum class Kind { Volume, NoteType };

    NoteBar(Kind kind, QWidget* parent = nullptr);
    Kind kind() const { return m_kind; }

    // The user's value: a volume 0 to 9 or a note type 1 to 15.
    int userValue() const;
    int userMinimum() const;
    int userMaximum() const;
    // Sets the bar as the user's value asks; values outside are clamped.
    void setUserValue(int value);
    // As the note description writes it: "5" for a volume, "C" for type 12.
    QString userValueText() const;

private:
    Kind m_kind;
};

// Lets screen readers see the bars as NoteBar describes them. Installing it
// again does nothing.
void installNoteBarAccessibility();
