// What the results box keeps of a compiler's output: the last lines within
// bounds, long lines cut, and the changes a mirroring box applies.
#include "cuebench/core/ResultsTail.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <random>

namespace {
// Argument order is lines, total characters, characters per line; the tests read these three
// fields back by these names.
ResultsLimits limits(qsizetype lines, qsizetype characters, qsizetype lineCharacters)
{
    ResultsLimits result;
    result.lines = lines;
    result.characters = characters;
    result.lineCharacters = lineCharacters;
    return result;
}

// Feeds the pieces in order to a fresh tail and returns its final text.
QString shown(const ResultsLimits& bounds, const QStringList& pieces)
{
    ResultsTail tail(bounds);
    for (const QString& piece : pieces)
        tail.append(piece);
    return tail.text();
}

// A box as ResultsBox keeps it, as plain text: lines are the text between LFs.
QString mirrored(const QString& box, const ResultsTail::Update& update, const ResultsTail& tail)
{
    // On reset the box is replaced by the whole current text.
    if (update.reset)
        return tail.text();
    QStringList lines = box.split(u'\n');
    const qsizetype firstLine = update.noteLineShown ? 1 : 0;
    lines.remove(firstLine, update.removedLines);
    if (!update.note.isEmpty()) {
        if (update.noteLineShown)
            lines[0] = update.note;
        else
            lines.prepend(update.note);
    }
    // `join` adds no trailing LF, so the appended text continues the box's last, possibly
    // unfinished, line.
    return lines.join(u'\n') + update.appended;
}
} // namespace

TEST(ResultsTail, ShowsOutputWithinBoundsAsItCame)
{
    // CRLF becomes LF, pieces are joined as they come, and a last line without a line end is kept.
    EXPECT_EQ(shown({}, {"Compiling\r\n", "done", "\r\n", "open"}), "Compiling\ndone\nopen");
    EXPECT_EQ(shown({}, {"a\rb\n"}), "ab\n") << "a CR alone goes too";
    EXPECT_EQ(shown({}, {}), "");
}

TEST(ResultsTail, KeepsTheLastLinesUnderANote)
{
    struct Case {
        const char* name;
        ResultsLimits bounds;
        QStringList pieces;
        QString text;
    };
    const Case cases[] = {
        {"LineLimit", limits(3, 1000, 100), {"1\n2\n3\n4\n5\n"}, "... 2 earlier lines not shown\n3\n4\n5\n"},
        {"LineLimitWithAnOpenLine",
         limits(3, 1000, 100),
         {"1\n2\n3\n4\n5"},
         "... 1 earlier lines not shown\n2\n3\n4\n5"},
        {"InPieces",
         limits(2, 1000, 100),
         {"on", "e\ntw", "o\nthree", "\nfour\n"},
         "... 2 earlier lines not shown\nthree\nfour\n"},
        {"CharacterLimit", limits(100, 10, 100), {"aaaa\nbbbb\ncccc\n"}, "... 1 earlier lines not shown\nbbbb\ncccc\n"},
        {"AtTheLimits", limits(3, 6, 100), {"a\nb\nc\n"}, "a\nb\nc\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(c.bounds, c.pieces), c.text) << c.name;
}

TEST(ResultsTail, CutsLongLinesAndSaysHowMuchIsNotShown)
{
    const ResultsLimits bounds = limits(100, 1000, 4);
    // The 8-character line is cut to 4, and the 4 cut characters are counted.
    const QString cut = "abcd ... (4 more characters not shown)\nxy";
    EXPECT_EQ(shown(bounds, {"abcdefgh\nxy"}), cut);
    EXPECT_EQ(shown(bounds, {"ab", "cdef", "g", "h", "\n", "xy"}), cut);
    EXPECT_EQ(shown(bounds, {"abcdefgh"}), "abcd") << "the count comes when the line ends";
    EXPECT_EQ(shown(bounds, {"abcd\n"}), "abcd\n");
}

TEST(ResultsTail, StaysBoundedHoweverMuchArrives)
{
    const ResultsLimits bounds;
    ResultsTail tail(bounds);
    const QString noLineEnd(64 * 1024, u'x');
    for (int i = 0; i < 160; ++i) // 10 MB without a line end
        tail.append(noLineEnd);
    // An unfinished line keeps only `lineCharacters` characters, however much arrives.
    EXPECT_EQ(tail.text().size(), bounds.lineCharacters);

    tail.clear();
    QString lines;
    for (int i = 0; i < 1000; ++i)
        lines += QStringLiteral("line %1 of a compiler that never stops\n").arg(i, 4, 10, QLatin1Char('0'));
    for (int i = 0; i < 200; ++i)
        tail.append(lines);
    const QStringList kept = tail.text().split(u'\n');
    // 200,000 lines arrive and 190,000 are hidden, so the default bounds keep 10,000 lines.
    EXPECT_EQ(kept.first(), "... 190000 earlier lines not shown");
    EXPECT_EQ(kept.size(), bounds.lines + 2); // the note, the lines, the empty open line
    EXPECT_EQ(kept[kept.size() - 2], "line 0999 of a compiler that never stops");
    // The character bound may be exceeded by at most 100.
    EXPECT_LE(tail.text().size(), bounds.characters + 100);
}

TEST(ResultsTail, ClearStartsAfresh)
{
    ResultsTail tail(limits(1, 100, 100));
    tail.append(u"a\nb\nc");
    // Taking the update first ensures the next update comes from `clear()` alone.
    tail.takeUpdate();
    tail.clear();
    EXPECT_EQ(tail.text(), "");
    EXPECT_TRUE(tail.takeUpdate().reset);
    tail.append(u"d\n");
    EXPECT_EQ(tail.text(), "d\n") << "no note on lines hidden before";
}

// A box that applies only the updates must always show text(), whatever the
// pieces and however many arrive between two updates.
TEST(ResultsTail, UpdatesKeepAMirroringBoxExact)
{
    // A fixed seed makes any failure repeat at the same step.
    std::mt19937 random(20240611);
    const auto below = [&](int limit) { return int(random() % unsigned(limit)); };
    // Small bounds make notes, line cuts and character drops frequent.
    for (const ResultsLimits& bounds : {limits(5, 1000, 8), limits(50, 120, 12), limits(3, 30, 4)}) {
        ResultsTail tail(bounds);
        QString box;
        for (int step = 0; step < 3000; ++step) {
            QString piece;
            // Pieces of 0 to 39 characters, about one in six a LF.
            for (int i = below(40); i > 0; --i)
                piece += below(6) == 0 ? QChar(u'\n') : QChar(u'a' + below(26));
            tail.append(piece);
            // About one step in four takes an update, so several appends pile up between updates.
            if (below(4) == 0) {
                box = mirrored(box, tail.takeUpdate(), tail);
                ASSERT_EQ(box, tail.text()) << "step " << step;
            }
            // About one step in 500 clears, after which the mirrored box must be empty.
            if (below(500) == 0) {
                tail.clear();
                box = mirrored(box, tail.takeUpdate(), tail);
                ASSERT_EQ(box, "");
            }
        }
    }
}
