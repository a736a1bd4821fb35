#pragma once
// The keyboard's place in the note columns: one Tab stop for all of them,
// drawn while it has the focus as a frame around the column it is on. It
// lies over that column and lets every mouse event through to it; the
// window moves it and handles its keys.
#include <QWidget>

class NoteGridCursor : public QWidget {
    Q_OBJECT
public:
    explicit NoteGridCursor(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
