#pragma once
// The results box: shows the end of the compiler's output (ResultsTail
// decides what), appended in batches so that a compiler printing without
// pause never keeps the window from answering. The compiler's messages
// about a file stand out, and Enter or a double-click on one asks for that
// place (lineActivated).
#include "cuebench/core/ResultsTail.h"

#include <QColor>
#include <QPlainTextEdit>

class QTimer;

class ResultsBox : public QPlainTextEdit {
    Q_OBJECT
public:
    // Output arriving within this time goes into the box in one edit.
    static constexpr int kBatchMs = 50;
    // The compiler's messages on the black background: light red errors and
    // amber warnings, underlined, both far above 4.5:1 against black.
    static inline const QColor kErrorColour{255, 140, 140};
    static inline const QColor kWarningColour{255, 215, 95};

    explicit ResultsBox(QWidget* parent = nullptr);

    // Adds output; it shows with the next batch, the end in view.
    void appendOutput(QStringView output);
    // Adds a line of the runner's own (a report) at the start of a line of its own.
    void appendLine(QStringView line);
    // Shows what has arrived at once.
    void flushOutput();
    // Replaces everything with `text`, shown at once.
    void showText(QStringView text);

Q_SIGNALS:
    // Enter or a double-click on the line `text`.
    void lineActivated(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Gives the compiler's messages from line `fromLine` on their look.
    void markMessages(int fromLine);

    ResultsTail m_tail;
    QTimer* m_batch = nullptr;
    // The last line a double-click asked for, and when.
    int m_lastActivatedLine = -1;
    ulong m_lastActivation = 0;
};
