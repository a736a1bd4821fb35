/*
 * Keeps the end of a compiler's output for the results box, and reports each change in a form that
 * a box mirroring text() can apply. append splits the incoming text at LF and drops CRs.
 * addToOpenLine escapes the characters that break lines or show nothing, and cuts the open line at
 * lineCharacters. endLine closes the line, and dropEarliestLines trims whole lines from the front.
 * Each shown character also goes through record into m_appended unless a reset is pending.
 * takeUpdate hands out that change and notes what the box now shows, so it is called once per
 * batch the box displays.
 */
#include "cuebench/core/ResultsTail.h"

#include <algorithm>

namespace {
QString hiddenLinesNote(qint64 count)
{
    // The first line of text() once any line has been dropped; takeUpdate sends a new one only
    // when the count has changed.
    return QStringLiteral("... %1 earlier lines not shown").arg(count);
}

QString cutLineNote(qint64 count)
{
    // Added only when a cut line ends, so the count covers every character of that line past
    // lineCharacters, across all appends.
    return QStringLiteral(" ... (%1 more characters not shown)").arg(count);
}

// Characters a text view breaks lines at (U+2028, U+2029, the frame marks
// U+FDD0 and U+FDD1) or that show nothing (control characters but the tab).
bool needsEscape(char16_t c)
{
    // Covers C0 controls except the tab, DEL and the C1 range, the two Unicode separators, and
    // U+FDD0 and U+FDD1.
    return (c < 0x20 && c != u'\t') || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029 || c == 0xfdd0
           || c == 0xfdd1;
}

// The piece with such characters as visible escapes ("\u2029", "\x01"), so
// that no text in the output can start a line of the box.
QString escaped(QStringView piece)
{
    QString text;
    text.reserve(piece.size() + 16);
    for (const QChar c : piece) {
        if (!needsEscape(c.unicode()))
            text += c;
        else if (c.unicode() <= 0xff)
            text += QStringLiteral("\\x%1").arg(uint(c.unicode()), 2, 16, QLatin1Char('0'));
        else
            text += QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
    }
    return text;
}
} // namespace

ResultsTail::ResultsTail(ResultsLimits limits) : m_limits(limits) { }

void ResultsTail::clear()
{
    m_lines.clear();
    m_openLine.clear();
    m_openLineCut = 0;
    m_characters = 0;
    m_hidden = 0;
    m_removed = 0;
    m_appended.clear();
    // The box's mirrored counts no longer match, so the next update tells it to show text()
    // afresh.
    m_reset = true;
}

void ResultsTail::append(QStringView output)
{
    while (!output.isEmpty()) {
        // With no LF, the rest stays in the open line and the next append continues it.
        const qsizetype end = output.indexOf(QLatin1Char('\n'));
        QStringView piece = output.left(end < 0 ? output.size() : end);
        // CRs go, wherever they are: the box breaks lines at LF only.
        for (qsizetype cr = piece.indexOf(QLatin1Char('\r')); cr >= 0; cr = piece.indexOf(QLatin1Char('\r'))) {
            // The text before each CR joins the open line, so "ab\rcd" shows as "abcd".
            addToOpenLine(piece.left(cr));
            piece = piece.mid(cr + 1);
        }
        addToOpenLine(piece);
        if (end < 0)
            return;
        endLine();
        output = output.mid(end + 1);
    }
}

void ResultsTail::addToOpenLine(QStringView piece)
{
    if (piece.isEmpty())
        return;
    // Escaping comes before the length check, so the cut counts the escaped text. The escapes are
    // plain ASCII, so the inner call does not escape again.
    if (std::any_of(piece.begin(), piece.end(), [](QChar c) { return needsEscape(c.unicode()); })) {
        const QString shownText = escaped(piece);
        addToOpenLine(shownText);
        return;
    }
    // Once a line is cut, nothing more of it is shown, only counted. With lineCharacters 5000, an
    // open line of 4998 and a piece of 10, 2 characters are shown and 8 are counted as cut.
    const qsizetype room = m_openLineCut > 0 ? 0 : m_limits.lineCharacters - m_openLine.size();
    const QStringView shown = piece.left(qMax<qsizetype>(0, room));
    m_openLine += shown;
    m_characters += shown.size();
    m_openLineCut += piece.size() - shown.size();
    // Only the shown text is recorded, so m_appended matches what text() gains.
    record(shown);
}

void ResultsTail::endLine()
{
    if (m_openLineCut > 0) {
        // The note counts toward the character bound and reaches the box as appended text, like
        // any other text.
        const QString note = cutLineNote(m_openLineCut);
        m_openLine += note;
        m_characters += note.size();
        record(note);
    }
    m_lines.push_back(std::move(m_openLine));
    m_openLine.clear();
    m_openLineCut = 0;
    // Counts the line's LF; dropEarliestLines takes away the same +1 for each line it drops.
    ++m_characters;
    record(u"\n");
    // Only ended lines are trimmed; the open line is never dropped.
    dropEarliestLines();
}

void ResultsTail::dropEarliestLines()
{
    // Either bound drops lines. With lines at 10000, ending the 10001st line drops the earliest
    // one.
    while (!m_lines.empty() && (qsizetype(m_lines.size()) > m_limits.lines || m_characters > m_limits.characters)) {
        m_characters -= m_lines.front().size() + 1;
        m_lines.pop_front();
        ++m_hidden;
        // Past the lines the box shows, text not yet in the box goes too.
        if (m_removed < m_mirroredLines) {
            ++m_removed;
        } else {
            m_reset = true;
            m_appended.clear();
        }
    }
}

void ResultsTail::record(QStringView shown)
{
    // While a reset is pending, nothing is collected, since the box rebuilds from text().
    if (!m_reset)
        m_appended += shown;
}

QString ResultsTail::text() const
{
    QString all;
    // The extra room is for the hidden-lines note.
    all.reserve(m_characters + 64);
    if (m_hidden > 0)
        all += hiddenLinesNote(m_hidden) + QLatin1Char('\n');
    for (const QString& line : m_lines)
        all += line + QLatin1Char('\n');
    // The open line comes last, with no LF.
    return all + m_openLine;
}

ResultsTail::Update ResultsTail::takeUpdate()
{
    Update update;
    update.reset = m_reset;
    if (!m_reset) {
        update.removedLines = m_removed;
        // Tells the box whether its first line is a note to replace or whether the note must be
        // put in.
        update.noteLineShown = m_mirroredHidden > 0;
        if (m_hidden != m_mirroredHidden)
            update.note = hiddenLinesNote(m_hidden);
        update.appended = std::move(m_appended);
    }
    // What the box now shows; this caps how many dropped lines the next update can report as
    // removed.
    m_mirroredLines = qsizetype(m_lines.size());
    m_mirroredHidden = m_hidden;
    m_removed = 0;
    m_appended.clear();
    m_reset = false;
    return update;
}
