#pragma once
// The results box: shows the end of the compiler's output (ResultsTail
// decides what), appended in batches so that a compiler printing without
// pause never keeps the window from answering.
#include "ResultsTail.h"

#include <QPlainTextEdit>

class QTimer;

class ResultsBox : public QPlainTextEdit {
    Q_OBJECT
public:
    // Output arriving within this time goes into the box in one edit.
    static constexpr int kBatchMs = 50;

    explicit ResultsBox(QWidget* parent = nullptr);

    // Adds output; it shows with the next batch, the end in view.
    void appendOutput(QStringView output);
    // Shows what has arrived at once.
    void flushOutput();
    // Replaces everything with `text`, shown at once.
    void showText(QStringView text);

private:
    ResultsTail m_tail;
    QTimer* m_batch = nullptr;
};
