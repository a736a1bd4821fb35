#pragma once
// A push button that shows its picture above its caption, as the builder's
// narrow TEST, SETUP and Range... buttons need.
#include <QPushButton>

class PictureButton : public QPushButton {
    Q_OBJECT

public:
    PictureButton(const QIcon& picture, const QString& caption, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
