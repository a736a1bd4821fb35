#include "cuebench/ResultsBox.h"

#include "cuebench/core/ErrorLine.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QStyleHints>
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

// Only the lines that changed are looked at, and only messages get a format:
// far cheaper than a highlighter, which goes over every line that comes.
void ResultsBox::markMessages(int fromLine)
{
    for (QTextBlock line = document()->findBlockByNumber(fromLine); line.isValid(); line = line.next()) {
        const std::optional<MessageKind> kind = messageKind(line.text());
        if (!kind)
            continue;
        QTextCharFormat format;
        format.setForeground(*kind == MessageKind::Error ? kErrorColour : kWarningColour);
        format.setFontUnderline(true);
        QTextCursor cursor(line);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
}

void ResultsBox::appendLine(QStringView line)
{
    if (!m_tail.atLineStart())
        m_tail.append(u"\n");
    m_tail.append(line);
    m_tail.append(u"\n");
    flushOutput();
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
    int changedFrom = 0; // the first line that may have changed
    if (update.reset) {
        // New text takes the format at the cursor, which a click on a
        // message has put into that message's look.
        setCurrentCharFormat(QTextCharFormat());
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
        changedFrom = text->blockCount() - 1;
        if (!update.appended.isEmpty()) {
            QTextCursor end(text);
            end.movePosition(QTextCursor::End);
            // Plain, whatever the line before it looks like.
            end.insertText(update.appended, QTextCharFormat());
        }
    }
    markMessages(changedFrom);
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}

void ResultsBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT lineActivated(textCursor().block().text());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ResultsBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    const QTextBlock line = cursorForPosition(event->position().toPoint()).block();
    // Clicks that go on fast (a third and fourth) bring a second double-click
    // of the same gesture: the line is asked for once.
    const bool sameGesture =
        line.blockNumber() == m_lastActivatedLine && event->timestamp() >= m_lastActivation
        && event->timestamp() - m_lastActivation < ulong(2 * QGuiApplication::styleHints()->mouseDoubleClickInterval());
    m_lastActivatedLine = line.blockNumber();
    m_lastActivation = event->timestamp();
    if (!sameGesture)
        Q_EMIT lineActivated(line.text());
}
