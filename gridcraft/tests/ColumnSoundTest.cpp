// Audition's song of one column: the notes that column adds to TEST's song
// of the line (the compiler as the oracle: the line's song less the song of
// the line with that column silent), played once from its first sound, and
// nothing for a silent column.
#include "gridcraft/core/LinePlay.h"

#include "gridcraft/core/RawLine.h"
#include "support/NoteToken.h"
#include "support/TestHeader.h"
#include "support/base/SongEvents.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <tuple>

namespace {

using Note = std::tuple<std::uint64_t, int, int>; // tick, key, velocity

// Collects each note event of a compiled song whose tick is below `before`, as (tick, key,
// velocity). The multiset keeps equal notes apart, so two identical hits count twice. It also
// keeps them sorted, which set_difference below needs.
std::multiset<Note> notesOf(const QByteArray& midi, std::uint64_t before)
{
    std::multiset<Note> notes;
    SongEventReader reader([&](const SongEvent& event) {
        if (event.kind == SongEvent::Kind::Note && event.tick < before)
            notes.insert({event.tick, event.key, event.velocity});
    });
    // feed and finish are checked with EXPECT, not ASSERT, so a song that fails to read still
    // returns the notes read so far and the comparison goes on.
    EXPECT_TRUE(reader.feed(reinterpret_cast<const std::uint8_t*>(midi.constData()), std::size_t(midi.size())));
    EXPECT_TRUE(reader.finish()) << reader.error();
    return notes;
}

// Returns the line with only the token at `column` rewritten at volume zero, and the tokens joined
// again by commas; `column` must index an existing token.
QString silenced(const QString& line, int column)
{
    QStringList tokens = splitRawLine(line);
    // The token is read into its full value, so writing it back changes the volume alone.
    NoteValue rest = readNoteToken(QStringView(tokens[column])).value;
    rest.volume = 0;
    tokens[column] = writeNoteToken(rest);
    return tokens.join(QLatin1Char(','));
}

TEST(ColumnSound, IsWhatTheColumnAddsToTheLinesSongFromItsFirstSound)
{
    QTemporaryDir folder;
    CompilerPaths paths;
    paths.gsCompilerFolder = folder.path();
    // The metronome header turns the beat and bar clicks on; the next check makes sure the replace
    // found its text, or the last case would quietly use the default header.
    const QString metronome = defaultTestHeader().replace(QStringLiteral("SET PLAYBEAT=NO;SET PLAYBAR=NO"),
                                                          QStringLiteral("SET PLAYBEAT=YES;SET PLAYBAR=YES"));
    ASSERT_NE(metronome, defaultTestHeader());
    // The first three cases share one line, so different columns of the same line are compared.
    const struct {
        const char* what;
        QString header;
        QString line;
        int column;
    } cases[] = {
        {"the first note", defaultTestHeader(), "45,48X,87>A+B,2,45", 0},
        {"a flam leads its beat", defaultTestHeader(), "45,48X,87>A+B,2,45", 1},
        {"two voices", defaultTestHeader(), "45,48X,87>A+B,2,45", 2},
        {"a first flam takes the beat", defaultTestHeader(), "48X,45,45", 0},
        {"a flam after a short note", defaultTestHeader(), "85,85,88X>B,45", 2},
        {"no click over it", metronome, "45,45,46>C,45,45", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LineSong line = compileTestLine(paths, c.header, c.line);
        const LineSong without = compileTestLine(paths, c.header, silenced(c.line, c.column));
        ASSERT_TRUE(line.succeeded && without.succeeded) << line.message.toStdString();
        // The first pass, short of the next pass's first grace note.
        const std::uint64_t before = line.timing.passTicks - kFlamTicks;
        std::multiset<Note> added;
        const std::multiset<Note> all = notesOf(line.midi, before);
        const std::multiset<Note> rest = notesOf(without.midi, before);
        // set_difference over sorted multisets keeps a note as many times as the line has it more
        // than the silenced line: a note (0, 38, 100) present twice in the line and once without
        // the column is added once.
        std::set_difference(all.begin(), all.end(), rest.begin(), rest.end(), std::inserter(added, added.end()));
        // A column that adds nothing would make the comparison empty and prove nothing, so each
        // case must add notes.
        ASSERT_FALSE(added.empty());

        const std::optional<ColumnSound> sound = compileColumnSound(paths, c.header, c.line, c.column);
        ASSERT_TRUE(sound.has_value());
        // Read with no tick limit, the column's own song must hold exactly the added notes, at the
        // ticks they have in the line.
        EXPECT_EQ(notesOf(sound->midi, UINT64_MAX), added);
        // Tuples order by tick first, so the multiset's first element is the earliest added note,
        // and `from` must be its tick.
        EXPECT_EQ(sound->from, std::int64_t(std::get<0>(*added.begin())));
    }
}

TEST(ColumnSound, ASilentColumnOrNoColumnIsNothing)
{
    QTemporaryDir folder;
    CompilerPaths paths;
    paths.gsCompilerFolder = folder.path();
    // Column 1 of the first two lines is expected to give no sound, and so are column 2 of a
    // two-token line and column -1: an index outside the line gives an empty optional, not an
    // error.
    for (const auto& [line, column] : {std::pair{"45,2,45", 1}, {"45,40>A+B,45", 1}, {"45,45", 2}, {"45,45", -1}}) {
        SCOPED_TRACE(std::string(line) + " column " + std::to_string(column));
        EXPECT_FALSE(compileColumnSound(paths, defaultTestHeader(), QString::fromLatin1(line), column).has_value());
    }
}

TEST(ColumnSound, TheToggleIsOnUntilTurnedOffAndKeptPerUser)
{
    // The setting must read true before this test changes it, and the test leaves it true again at
    // its end.
    EXPECT_TRUE(auditionSetting());
    setAuditionSetting(false);
    EXPECT_FALSE(auditionSetting());
    setAuditionSetting(true);
    EXPECT_TRUE(auditionSetting());
}

} // namespace
