#include "ResultsBox.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

ResultsBox::ResultsBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Dropped lines must not live on in an undo history.
    setUndoRedoEnabled(false);
    m_batch = new QTimer(this);
    m_batch->setSingleShot(true);
    m_batch->setInterval(kBatchMs);
    connect(m_batch, &QTimer::timeout, this, &ResultsBox::flushOutput);
}

void ResultsBox::appendOutput(QStringView output)
{
    m_tail.append(output);
    if (!m_batch->isActive())
        m_batch->start();
}

void ResultsBox::showText(QStringView text)
{
    m_tail.clear();
    m_tail.append(text);
    flushOutput();
}

void ResultsBox::flushOutput()
{
    m_batch->stop();
    const ResultsTail::Update update = m_tail.takeUpdate();
    if (update.reset) {
        setPlainText(m_tail.text());
    } else {
        // Cursors of their own, so that a selection the user is making stays.
        QTextDocument* text = document();
        const int firstLine = update.noteLineShown ? 1 : 0;
        if (update.removedLines > 0) {
            QTextCursor removed(text->findBlockByNumber(firstLine));
            removed.setPosition(text->findBlockByNumber(firstLine + int(update.removedLines)).position(),
                                QTextCursor::KeepAnchor);
            removed.removeSelectedText();
        }
        if (!update.note.isEmpty()) {
            QTextCursor note(text->firstBlock());
            if (update.noteLineShown) {
                note.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
                note.insertText(update.note);
            } else {
                note.insertText(update.note + QLatin1Char('\n'));
            }
        }
        if (!update.appended.isEmpty()) {
            QTextCursor end(text);
            end.movePosition(QTextCursor::End);
            end.insertText(update.appended);
        }
    }
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}
