#pragma once
// The note columns' check boxes are 11 pixels wide, narrower than a style's
// usual indicator: this style draws them with an indicator that fits whole,
// so that every box shows and takes clicks. Everything else is the
// application's style. (A style sheet would do the same, but makes the
// window with its hundreds of boxes slow to show.)
#include <QProxyStyle>

class NoteBoxStyle : public QProxyStyle {
    Q_OBJECT
public:
    NoteBoxStyle();
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};
