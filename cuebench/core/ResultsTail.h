#pragma once
// What the results box shows of a compiler's output: its end, within bounds
// however much the compiler prints. The last lines are kept, at most
// `lines` of them and `characters` in all, under a first line that says how
// many earlier lines are not shown; a line longer than `lineCharacters` is
// cut, and says how much of it is not shown.
#include <QString>
#include <QStringView>

#include <deque>

struct ResultsLimits {
    qsizetype lines = 10000;
    qsizetype characters = 1000000;
    qsizetype lineCharacters = 5000;
};

class ResultsTail {
public:
    explicit ResultsTail(ResultsLimits limits = {});

    void clear();
    // Output as it arrives; lines end in LF, and CRs are dropped. Lines break
    // at LF only: other line and paragraph separators and control characters
    // but the tab show as escapes ("\u2029", "\x01").
    void append(QStringView output);

    // Whether the next output starts a line.
    bool atLineStart() const { return m_openLine.isEmpty() && m_openLineCut == 0; }

    // The whole text as shown: the note on hidden lines when there are any,
    // the kept lines each ended by LF, then the line that has not ended yet.
    QString text() const;

    // What changed since the last update, for a box that mirrors text()
    // without rebuilding it: drop `removedLines` lines after the note line,
    // put `note` in as the first line when it is set (replacing the note line
    // the box shows when `noteLineShown`), then add `appended` at the end.
    // `reset`: show text() afresh instead.
    struct Update {
        bool reset = false;
        qsizetype removedLines = 0;
        QString note;
        bool noteLineShown = false;
        QString appended;
    };
    Update takeUpdate();

private:
    void addToOpenLine(QStringView piece);
    void endLine();
    void dropEarliestLines();
    void record(QStringView shown);

    ResultsLimits m_limits;
    std::deque<QString> m_lines;
    QString m_openLine;         // as shown: cut at lineCharacters
    qint64 m_openLineCut = 0;   // its characters not shown
    qsizetype m_characters = 0; // of the kept lines with their LFs and the open line
    qint64 m_hidden = 0;

    // Since the last update.
    qsizetype m_mirroredLines = 0; // kept lines the box showed at the last update
    qint64 m_mirroredHidden = 0;
    qsizetype m_removed = 0;
    QString m_appended;
    bool m_reset = true;
};
