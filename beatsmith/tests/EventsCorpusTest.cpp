// The compiler's golden tests: every NAME.drum of tests/events compiled with
// --events must print NAME.events (tests/events/README says how to add one).
#include "beatsmith/core/BeatsmithRun.h"
#include "beatsmith/tests/MidiCheck.h"
#include "support/base/SongEvents.h"
#include "support/testkit/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

namespace {
// std::getline splits at "\n", so a final line end adds no empty line, and a "\r" before it stays
// part of the line.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A unified-style diff of two short texts ("-" expected, "+" got), by the
// longest common subsequence of their lines.
std::string lineDiff(const std::string& expected, const std::string& actual)
{
    const std::vector<std::string> a = linesOf(expected);
    const std::vector<std::string> b = linesOf(actual);
    // common[i][j] is the length of the longest common subsequence of a[i..] and b[j..]; the extra
    // row and column of zeros stand for the ends of the texts, so the table is filled from the
    // bottom right.
    std::vector<std::vector<int>> common(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (std::size_t i = a.size(); i-- > 0;) {
        for (std::size_t j = b.size(); j-- > 0;)
            common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    }
    std::string diff;
    std::size_t i = 0;
    std::size_t j = 0;
    // Equal lines are kept with "  "; otherwise an expected line is dropped whenever that keeps at
    // least as long a common subsequence, so on a tie "-" comes before "+", as in "- b" before "+
    // x".
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            diff += "  " + a[i++] + "\n";
            ++j;
        } else if (i < a.size() && (j == b.size() || common[i + 1][j] >= common[i][j + 1])) {
            diff += "- " + a[i++] + "\n";
        } else {
            diff += "+ " + b[j++] + "\n";
        }
    }
    return diff;
}
} // namespace

// Each .drum file is run with --events and the console output is compared with NAME.events; the
// run must return 1 exactly when the expected text holds ": error: ", and a mismatch is written to
// NAME.events.actual in a separate folder and shown as a diff.
TEST(EventsCorpus, EveryDrumFilePrintsItsEvents)
{
    const QString corpus = QStringLiteral(BEATSMITH_EVENTS_CORPUS);
    const QString actualFolder = QStringLiteral(BEATSMITH_EVENTS_ACTUAL);
    QDir().mkpath(actualFolder);
    const QStringList drumFiles = QDir(corpus).entryList({QStringLiteral("*.drum")}, QDir::Files, QDir::Name);
    ASSERT_GE(drumFiles.size(), 10) << "the corpus is at " << corpus.toStdString();
    // The corpus's entries before the run, compared at the end to show that no run writes into it.
    const QStringList before = QDir(corpus).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    KeptConsole console;
    RunServices services;
    services.ownFolder = corpus.toStdString(); // its patterns.lst, and no BEATSMITH.INI: the built-in settings
    services.user = UserFolders::fromEnvironment();
    services.console = &console;
    // The stub launches nothing and returns a default spawn::Started.
    services.startProgram = [](const spawn::Call&) { return spawn::Started{}; };
    const std::string folderPrefix = corpus.toStdString() + "/";

    for (const QString& drumFile : drumFiles) {
        const QString name = QFileInfo(drumFile).completeBaseName();
        SCOPED_TRACE(drumFile.toStdString());
        // Cleared for each file, so each comparison sees only that file's messages.
        console.output.clear();
        const int status = runBeatsmith({"--events", (corpus + "/" + drumFile).toStdString()}, services);
        std::string actual;
        // Every copy of "<corpus>/" is cut out: "/x/corpus/a.drum:3:5: error: ..." becomes
        // "a.drum:3:5: error: ...", so the expected files do not depend on where the corpus is.
        for (std::size_t at = 0;;) { // messages name the file by its path: keep only its name
            const std::size_t found = console.output.find(folderPrefix, at);
            actual += console.output.substr(at, found == std::string::npos ? std::string::npos : found - at);
            if (found == std::string::npos)
                break;
            at = found + folderPrefix.size();
        }
        const QString expectedFile = corpus + "/" + name + ".events";
        EXPECT_TRUE(QFileInfo::exists(expectedFile)) << "no " << expectedFile.toStdString();
        const std::string expected = readBytes(expectedFile).toStdString();
        const bool errors = expected.find(": error: ") != std::string::npos;
        EXPECT_EQ(status, errors ? 1 : 0);
        const QString actualFile = actualFolder + "/" + name + ".events.actual";
        // A match also removes the .actual file left over from an earlier failing run.
        if (actual == expected) {
            QFile::remove(actualFile);
            continue;
        }
        writeBytes(actualFile, QByteArray::fromStdString(actual));
        ADD_FAILURE() << name.toStdString() << ".events differs (- expected, + got; all of it is in "
                      << actualFile.toStdString() << "):\n"
                      << lineDiff(expected, actual);
    }
    EXPECT_EQ(QDir(corpus).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before) << "nothing is written there";
}

// The events are only as true as the reader of the MIDI bytes: for every
// song of the corpus it finds the notes and tempos that mido finds.
TEST(EventsCorpus, TheReaderAgreesWithAnIndependentOne)
{
    const QString corpus = QStringLiteral(BEATSMITH_EVENTS_CORPUS);
    // The songs are compiled in a copy of the corpus, with the .drum files, patterns.lst and an
    // empty BEATSMITH.INI, so the written .mid files land in the temporary folder.
    QTemporaryDir folder;
    for (const QString& name :
         QDir(corpus).entryList({QStringLiteral("*.drum"), QStringLiteral("patterns.lst")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(corpus + "/" + name, folder.filePath(name)));
    writeBytes(folder.filePath(QStringLiteral("BEATSMITH.INI")), ""); // the built-in settings, as above
    KeptConsole console;
    RunServices services;
    services.ownFolder = folder.path().toStdString();
    services.user = UserFolders::fromEnvironment();
    services.console = &console;
    services.startProgram = [](const spawn::Call&) { return spawn::Started{}; };
    int songs = 0;
    for (const QString& drumFile : QDir(folder.path()).entryList({QStringLiteral("*.drum")}, QDir::Files)) {
        SCOPED_TRACE(drumFile.toStdString());
        // A nonzero status marks a corpus file that holds errors and writes no song, so it is
        // skipped.
        if (runBeatsmith({"-nowait", "-noplay", folder.filePath(drumFile).toStdString()}, services) != 0)
            continue; // the corpus's cases of errors
        ++songs;
        const QString midFile = folder.filePath(QFileInfo(drumFile).completeBaseName() + ".mid");
        const QByteArray bytes = readBytes(midFile);
        std::string error;
        // The notes and tempos read here are converted to the shapes MidiFileRead returns; tempos
        // are rounded to whole beats per minute with std::lround, as tempos() rounds its
        // microseconds.
        const std::vector<SongEvent> events =
            readSongEvents(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), error);
        EXPECT_EQ(error, "");
        std::vector<MidiNote> notes;
        std::vector<std::pair<qint64, int>> tempos;
        for (const SongEvent& event : events) {
            if (event.kind == SongEvent::Kind::Note)
                notes.push_back(
                    {static_cast<qint64>(event.tick), event.key, event.velocity, static_cast<qint64>(event.length)});
            else if (event.kind == SongEvent::Kind::Tempo)
                tempos.emplace_back(static_cast<qint64>(event.tick),
                                    static_cast<int>(std::lround(event.beatsPerMinute())));
        }
        const MidiFileRead read = readMidiFile(midFile);
        ASSERT_TRUE(read.ok) << read.error.toStdString();
        EXPECT_EQ(notes, read.notes());
        EXPECT_EQ(tempos, read.tempos());
    }
    // Makes sure at least 10 songs were actually compared, not skipped as errors.
    EXPECT_GE(songs, 10);
}

TEST(EventsCorpus, TheDiffShowsWhatChanged)
{
    // "b" against "x" gives "- b" then "+ x", and the extra "d" ends as "+ d".
    EXPECT_EQ(lineDiff("a\nb\nc\n", "a\nx\nc\nd\n"), "  a\n- b\n+ x\n  c\n+ d\n");
}
