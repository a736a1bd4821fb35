// The built-in playback against FluidSynth's own file renderer, its loops,
// position, transport and the messages for no sound font and no output.
// Everything renders offline: no test needs a sound card.
#include "playback/Playback.h"

#include "beatsmith/core/BeatsmithRun.h"
#include "beatsmith/core/DrumProgram.h"
#include "beatsmith/core/SongCompiler.h"
#include "playback/SoundFont.h"
#include "playback/tests/RenderOracle.h"
#include "support/testkit/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {
const QString kFluidR3 = QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2");

// Gridcraft's TEST file for a line, as it writes it (CR LF line ends).
QByteArray builderTestText(const QByteArray& rawLine)
{
    return kDefaultTestHeaderText + "\r\nRAW [RawBuilder]=" + rawLine + "\r\n[RawBuilder]\r\n";
}
const QByteArray kLine = "48X,45,45,48X,45,45,48,65,65,65,65,48,65,65,65,65,38,73,73,55,55,55";

PlaybackOptions referenceOptions()
{
    PlaybackOptions options;
    options.sampleRate = kRate;
    options.reverb = false;
    options.chorus = false;
    return options;
}

// Loads the font and waits for the verdict; the failure's text, "" when loaded.
QString load(Playback& playback, const QString& font)
{
    QSignalSpy loaded(&playback, &Playback::soundFontLoaded);
    QSignalSpy failed(&playback, &Playback::soundFontFailed);
    playback.loadSoundFont(font);
    EXPECT_TRUE(playback.isLoading());
    EXPECT_TRUE(QTest::qWaitFor([&] { return loaded.count() + failed.count() > 0; }, 60000));
    EXPECT_FALSE(playback.isLoading());
    return failed.isEmpty() ? QString() : failed.first().first().toString();
}

class PlaybackTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(kFluidR3))
            GTEST_SKIP() << "needs " << kFluidR3.toStdString() << " (package fluid-soundfont-gm)";
        ASSERT_EQ(load(m_playback, kFluidR3), QString());
        ASSERT_TRUE(m_playback.hasSoundFont());
    }

    // The song of Gridcraft's TEST for the line, compiled in memory.
    QByteArray lineSong(const QByteArray& rawLine = kLine) const
    {
        const CompiledText compiled = compileDrumText(builderTestText(rawLine).toStdString(),
                                                      m_compiler.folder().toStdString() + "/RawBuilder.drum",
                                                      m_compiler.folder().toStdString(), true);
        EXPECT_TRUE(compiled.succeeded) << compiled.messages;
        return QByteArray(reinterpret_cast<const char*>(compiled.midi.data()), qsizetype(compiled.midi.size()));
    }
    LineTiming lineTimingOf(const QByteArray& rawLine = kLine) const
    {
        std::vector<PackedNote> notes;
        EXPECT_TRUE(readRawLine(rawLine.toStdString(), notes).empty());
        DiagnosticList diagnostics(10);
        const DrumProgram program = readDrumProgram(builderTestText(rawLine).toStdString(), "t.drum", diagnostics);
        return lineTiming(notes, program.settings);
    }
    // Renders about `seconds` in whole blocks of the synthesizer (64 frames):
    // a song then starts at the same place of a block as in another render.
    void renderSeconds(double seconds) { renderPeriods(std::size_t(seconds * kRate) / 64 * 64); }
    // Renders `frames` in periods of 256 frames, as an output would ask.
    std::vector<std::int16_t> renderPeriods(std::size_t frames)
    {
        std::vector<std::int16_t> all;
        while (all.size() / 2 < frames) {
            const std::vector<std::int16_t> period =
                m_playback.renderS16(std::min<std::size_t>(256, frames - all.size() / 2));
            all.insert(all.end(), period.begin(), period.end());
        }
        return all;
    }

    CompilerCopy m_compiler;
    Playback m_playback{referenceOptions()};
};

class PlaybackOracle : public PlaybackTest, public testing::WithParamInterface<std::string> { };

std::vector<std::string> sampleSongs()
{
    std::vector<std::string> names;
    for (const QString& name : QDir(QStringLiteral(BEATSMITH_SAMPLES)).entryList({"*.drum"}, QDir::Files, QDir::Name))
        names.push_back(name.toStdString());
    return names;
}
} // namespace

// Every sample song, compiled by the real compiler, rendered by the built-in
// playback and by `fluidsynth -F`: the same sound but for dither.
TEST_P(PlaybackOracle, RendersASampleSongAsFluidSynthsFileRenderer)
{
    const QString name = QString::fromStdString(GetParam());
    const QString mid = m_compiler.compile(name, readBytes(QDir(BEATSMITH_SAMPLES).filePath(name)));
    ASSERT_FALSE(mid.isEmpty());
    ASSERT_EQ(m_playback.setSong(readBytes(mid)), QString());
    const std::vector<std::int16_t> ours = m_playback.renderSongS16(std::size_t(kRate) * 600);
    const std::vector<std::int16_t> reference = referenceRender(kFluidR3, mid);
    ASSERT_GT(reference.size(), std::size_t(kRate)); // a second at least
    EXPECT_EQ(ours.size(), reference.size());
    EXPECT_LE(largestDifference(ours, reference, 0, reference.size()), 2);
    EXPECT_GT(loudest(ours, 0, ours.size()), 1000); // not two silences
}
INSTANTIATE_TEST_SUITE_P(Samples, PlaybackOracle, testing::ValuesIn(sampleSongs()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             QString name = QString::fromStdString(info.param).chopped(5);
                             name.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
                             return name.toStdString();
                         });

// Gridcraft's loop of a line plays what TEST's .mid plays in its first pass,
// and goes round to the line's start at the pass's end.
TEST_F(PlaybackTest, ALoopOfALinePlaysTheFirstPassOfTestsSong)
{
    const QString mid = m_compiler.compile(QStringLiteral("RawBuilder.drum"), builderTestText(kLine));
    ASSERT_FALSE(mid.isEmpty());
    const QByteArray song = lineSong();
    // In memory: the same song as the compiler's file, byte for byte.
    EXPECT_EQ(song, readBytes(mid));

    const LineTiming timing = lineTimingOf();
    ASSERT_EQ(m_playback.setSong(song), QString());
    const auto passFrames = std::size_t(m_playback.timing().secondsAt(std::int64_t(timing.passTicks)) * kRate);
    m_playback.setLoopRange(0, std::int64_t(timing.passTicks));
    ASSERT_TRUE(m_playback.play());
    const std::vector<std::int16_t> loop = renderPeriods(passFrames * 5 / 2);
    const std::vector<std::int16_t> reference = referenceRender(kFluidR3, mid);
    EXPECT_LE(largestDifference(loop, reference, 0, passFrames * 2), 2);
    // The second pass plays again (the song's own second pass is faster and
    // would be another sound), and it keeps going round.
    EXPECT_GT(loudest(loop, passFrames * 2, passFrames), 1000);
    EXPECT_GT(loudest(loop, passFrames * 4, passFrames / 2), 1000);
    EXPECT_EQ(m_playback.state(), Playback::State::Playing);
}

// The playhead's column at known sample positions, in the first pass and in
// later passes of a loop: the middle of each column's time.
TEST_F(PlaybackTest, PositionNamesTheColumnThatSoundsInEveryPass)
{
    const LineTiming timing = lineTimingOf();
    ASSERT_EQ(m_playback.setSong(lineSong()), QString());
    m_playback.setLoopRange(0, std::int64_t(timing.passTicks));
    ASSERT_TRUE(m_playback.play());
    const SongTiming& song = m_playback.timing();
    const double passSeconds = song.secondsAt(std::int64_t(timing.passTicks));
    std::size_t rendered = 0;
    for (int pass = 0; pass < 3; ++pass) {
        for (std::size_t column = 0; column < timing.starts.size(); ++column) {
            const std::uint64_t end = column + 1 < timing.starts.size() ? timing.starts[column + 1] : timing.passTicks;
            const std::uint64_t middle = (timing.starts[column] + end) / 2;
            const auto frame = std::size_t((pass * passSeconds + song.secondsAt(std::int64_t(middle))) * kRate);
            m_playback.renderS16(frame - rendered);
            rendered = frame;
            const std::int64_t position = m_playback.position();
            EXPECT_EQ(timing.columnAt(std::uint64_t(position)), int(column))
                << "pass " << pass << " column " << column << " tick " << position;
        }
    }
}

// A range of a song loops by itself: after its end the position is back at
// its start, and a loop ended plays on to the song's end and stops there.
TEST_F(PlaybackTest, ARangeLoopsAndTheSongEndsWithoutALoop)
{
    const LineTiming timing = lineTimingOf();
    ASSERT_EQ(m_playback.setSong(lineSong()), QString());
    const SongTiming& song = m_playback.timing();
    const std::int64_t start = std::int64_t(timing.starts[4]);
    const std::int64_t end = std::int64_t(timing.starts[8]);
    m_playback.seek(start);
    m_playback.setLoopRange(start, end);
    ASSERT_TRUE(m_playback.play());
    const double rangeSeconds = song.secondsAt(end) - song.secondsAt(start);
    for (int round = 0; round < 20; ++round) {
        m_playback.renderS16(std::size_t(rangeSeconds * kRate / 7));
        const std::int64_t position = m_playback.position();
        EXPECT_GE(position, start);
        EXPECT_LT(position, end);
    }
    m_playback.setLoop(Playback::Loop::None);
    m_playback.renderS16(std::size_t((song.lengthSeconds() + 0.1) * kRate));
    EXPECT_EQ(m_playback.state(), Playback::State::Stopped);
    EXPECT_EQ(m_playback.position(), 0);
}

// Pause holds the place and lets the notes ring out; Play goes on from it;
// Stop goes back to the start; a seek moves the place, playing or not.
TEST_F(PlaybackTest, PauseStopAndSeek)
{
    ASSERT_EQ(m_playback.setSong(lineSong()), QString());
    const SongTiming& song = m_playback.timing();
    const std::vector<std::int16_t> reference = m_playback.renderSongS16(std::size_t(kRate) * 60);
    renderSeconds(3); // the reference's last notes ring out

    ASSERT_TRUE(m_playback.play());
    renderSeconds(1);
    m_playback.pause();
    EXPECT_EQ(m_playback.state(), Playback::State::Paused);
    const std::int64_t paused = m_playback.position();
    EXPECT_NEAR(double(paused), double(song.tickAt(1.0)), 3);
    const std::vector<std::int16_t> afterPause = renderPeriods(2 * kRate / 64 * 64);
    EXPECT_EQ(m_playback.position(), paused);
    EXPECT_LT(loudest(afterPause, kRate * 3, kRate), 50); // quiet after a second and a half
    ASSERT_TRUE(m_playback.play());
    renderSeconds(0.5);
    // Going on costs a block or two of the synthesizer (64 frames each).
    EXPECT_NEAR(double(m_playback.position()), double(song.tickAt(1.5)), 6);

    m_playback.stop();
    EXPECT_EQ(m_playback.state(), Playback::State::Stopped);
    EXPECT_EQ(m_playback.position(), 0);
    renderSeconds(3);
    // Play after Stop is the song from its start again.
    ASSERT_TRUE(m_playback.play());
    const std::vector<std::int16_t> again = renderPeriods(kRate);
    EXPECT_LE(largestDifference(again, reference, 0, kRate * 2), 2);

    m_playback.seek(song.tickAt(3.0));
    renderSeconds(0.25);
    EXPECT_NEAR(double(m_playback.position()), double(song.tickAt(3.25)), 6);
    m_playback.stop();
    m_playback.seek(song.tickAt(2.0)); // stopped: Play starts there
    EXPECT_EQ(m_playback.position(), song.tickAt(2.0));
    ASSERT_TRUE(m_playback.play());
    renderSeconds(0.25);
    EXPECT_NEAR(double(m_playback.position()), double(song.tickAt(2.25)), 6);
    m_playback.seek(song.lengthTicks() * 10); // past the end: the end
    renderSeconds(0.25);
    EXPECT_EQ(m_playback.state(), Playback::State::Stopped);
    EXPECT_EQ(m_playback.position(), 0);
}

// Seeks while paused move the place that Play goes on from, the last one
// winning, also when Play and Pause come before the next audio period (a
// user dragging the position and tapping Play twice).
TEST_F(PlaybackTest, TheLastSeekWhilePausedIsWherePlayGoesOn)
{
    ASSERT_EQ(m_playback.setSong(lineSong()), QString());
    const SongTiming& song = m_playback.timing();
    const struct {
        const char* what;
        std::vector<double> seeks; // seconds; a negative one: Play and Pause at once
    } cases[] = {
        {"two seeks", {2.0, 3.0}},
        {"three seeks", {3.0, 1.5, 0.5}},
        {"a seek, Play and Pause at once", {2.5, -1}},
        {"a seek, Play and Pause, a seek", {2.5, -1, 0.75}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_playback.stop();
        ASSERT_TRUE(m_playback.play());
        renderSeconds(1);
        m_playback.pause();
        double place = 1.0;
        for (double seconds : c.seeks) {
            if (seconds < 0) {
                ASSERT_TRUE(m_playback.play());
                m_playback.pause();
            } else {
                m_playback.seek(song.tickAt(seconds));
                place = seconds;
            }
            EXPECT_EQ(m_playback.position(), song.tickAt(place));
        }
        ASSERT_TRUE(m_playback.play());
        renderSeconds(0.25);
        EXPECT_NEAR(double(m_playback.position()), double(song.tickAt(place + 0.25)), 6);
    }
}

// No sound font: the message names the package; Play does nothing. A file
// that is no font, or a pipe, fails to load with a message, and the font
// loaded before stays.
TEST(PlaybackWithoutFont, SaysWhatIsMissingAndPlaysNothing)
{
    QTemporaryDir folder;
    const SoundFontChoice choice = findSoundFont(QString(), {folder.filePath("sf2"), folder.filePath("sf3")});
    EXPECT_TRUE(choice.path.isEmpty());
    EXPECT_TRUE(choice.message.contains("fluid-soundfont-gm"));

    Playback playback(referenceOptions());
    EXPECT_FALSE(playback.hasSoundFont());
    EXPECT_EQ(playback.setSong(QByteArray("MThd\0\0\0\x06\0\0\0\x01\x01\xE0MTrk\0\0\0\x04\0\xFF\x2F\0", 26)),
              QString());
    EXPECT_FALSE(playback.play());
    EXPECT_EQ(playback.state(), Playback::State::Stopped);

    const QString text = folder.filePath("notes.sf2");
    writeBytes(text, "not a sound font");
    EXPECT_TRUE(load(playback, text).contains("could not be loaded")) << load(playback, text).toStdString();
    const QString pipe = folder.filePath("pipe.sf2");
    ASSERT_EQ(::mkfifo(pipe.toUtf8().constData(), 0600), 0);
    EXPECT_TRUE(load(playback, pipe).contains("pipe or a device")) << load(playback, pipe).toStdString();
    EXPECT_TRUE(load(playback, folder.filePath("gone.sf2")).contains("cannot be read"));
    EXPECT_FALSE(playback.hasSoundFont());
    EXPECT_TRUE(playback.setSong("RAW [x]=48").contains("no MIDI file"));
}

// FluidSynth is opened on first use: without its library, loading a font
// and opening an output each give one message that names the package, and
// nothing plays.
TEST(PlaybackWithoutFluidSynth, NamesTheLibraryAndItsPackage)
{
    PlaybackOptions options = referenceOptions();
    options.fluidSynthLibrary = "libfluidsynth-of-no-machine.so.3";
    Playback playback(options);
    const QString loading = playback.loadSoundFontNow(QStringLiteral("/nonexistent/font.sf2"));
    EXPECT_TRUE(loading.startsWith("The built-in playback needs the FluidSynth library "
                                   "libfluidsynth-of-no-machine.so.3, which could not be loaded"))
        << loading.toStdString();
    EXPECT_TRUE(loading.endsWith("install the package libfluidsynth3.")) << loading.toStdString();
    EXPECT_EQ(playback.openOutput(), loading);
    EXPECT_FALSE(playback.hasSoundFont());
    EXPECT_FALSE(playback.hasOutput());
    EXPECT_FALSE(playback.play());
    EXPECT_EQ(playback.renderS16(64).size(), 128u);
}

// No audio output: one message naming what was tried, no crash, no hang;
// the playback still renders offline.
TEST(PlaybackWithoutOutput, OneMessageNamesTheDriversTried)
{
    PlaybackOptions options = referenceOptions();
    options.drivers = {QStringLiteral("pipewire"), QStringLiteral("alsa")};
    options.device = QStringLiteral("no-such-device-of-the-tests");
    Playback playback(options);
    const QString message = playback.openOutput();
    EXPECT_TRUE(message.startsWith("No audio output could be opened (tried pipewire")) << message.toStdString();
    EXPECT_TRUE(message.contains("alsa")) << message.toStdString();
    EXPECT_FALSE(playback.hasOutput());
    EXPECT_EQ(playback.renderS16(64).size(), 128u);
}

// Opened on a thread of its own: the answer comes as a signal on the
// object's thread, the output then open (ALSA's null device) or one message;
// a second call while opening gets the same answer, and a playback deleted
// while its output opens closes what was opened.
TEST(PlaybackOutputAsync, AnswersWithASignalAndClosesWhatItOpenedWhenDeleted)
{
    const struct {
        const char* name;
        QStringList drivers;
        bool opens;
    } cases[] = {{"null device", {QStringLiteral("alsa")}, true},
                 {"no driver", {QStringLiteral("no-such-driver")}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlaybackOptions options = referenceOptions();
        options.drivers = c.drivers;
        options.device = QStringLiteral("null");
        Playback playback(options);
        QSignalSpy answers(&playback, &Playback::outputOpened);
        playback.openOutputAsync();
        EXPECT_TRUE(playback.isOpeningOutput());
        playback.openOutputAsync();
        ASSERT_TRUE(answers.wait(10000));
        QCoreApplication::processEvents();
        ASSERT_EQ(answers.size(), 1);
        EXPECT_FALSE(playback.isOpeningOutput());
        EXPECT_EQ(playback.hasOutput(), c.opens);
        EXPECT_EQ(answers[0][0].toString().isEmpty(), c.opens) << answers[0][0].toString().toStdString();
        // Asked again when open: "" at once, from the event loop.
        if (c.opens) {
            playback.openOutputAsync();
            ASSERT_TRUE(answers.wait(10000));
            EXPECT_EQ(answers[1][0].toString(), QString());
        }
    }
    PlaybackOptions options = referenceOptions();
    options.drivers = {QStringLiteral("alsa")};
    options.device = QStringLiteral("null");
    for (int i = 0; i < 5; ++i) {
        auto playback = std::make_unique<Playback>(options);
        playback->openOutputAsync();
        playback.reset(); // under the sanitizers: nothing left rendering into it
    }
    QCoreApplication::processEvents();
}

// A playback deleted while its font loads (a window closed right after its
// first Play): the synthesizer loaded for it goes with it, before the
// settings it was made with.
TEST(PlaybackDeleted, WhileItsFontLoadsLeavesNothingBehind)
{
    const SoundFontChoice font = findSoundFont(QString(), systemSoundFontFolders());
    if (font.path.isEmpty())
        GTEST_SKIP() << "needs a sound font (package fluid-soundfont-gm)";
    auto playback = std::make_unique<Playback>(referenceOptions());
    playback->loadSoundFont(font.path);
    playback.reset();
    QCoreApplication::processEvents();
}

// A loop edited while it plays: the line that plays goes on to its pass's
// end, and the new line plays from the next pass, from its start, as it
// sounds alone; the position follows the new line's columns.
TEST_F(PlaybackTest, AnEditedLoopPlaysTheNewLineFromTheNextPass)
{
    // One snare stroke, then rests: nothing rings when the pass ends.
    const QByteArray first = "48,40,40,40";
    const QByteArray second = "38,38,38,28,28";
    const QByteArray firstSong = lineSong(first);
    const QByteArray secondSong = lineSong(second);
    const LineTiming firstTiming = lineTimingOf(first);
    const LineTiming secondTiming = lineTimingOf(second);

    ASSERT_EQ(m_playback.setSong(secondSong), QString());
    const std::vector<std::int16_t> secondAlone = m_playback.renderSongS16(std::size_t(kRate) * 60);
    renderSeconds(3);

    // Gridcraft's loop: the first pass of TEST's song.
    ASSERT_EQ(m_playback.setSong(firstSong), QString());
    m_playback.setLoopRange(0, std::int64_t(firstTiming.passTicks));
    ASSERT_TRUE(m_playback.play());
    const auto firstPassFrames =
        std::size_t(m_playback.timing().secondsAt(std::int64_t(firstTiming.passTicks)) * kRate);
    std::vector<std::int16_t> loop = renderPeriods(firstPassFrames / 2 / 256 * 256);
    ASSERT_EQ(m_playback.setNextSong(secondSong, 0, std::int64_t(secondTiming.passTicks)), QString());
    EXPECT_EQ(m_playback.timing().lengthTicks(), std::int64_t(firstTiming.passTicks) * 3); // still the first song
    const std::vector<std::int16_t> rest = renderPeriods(firstPassFrames);
    loop.insert(loop.end(), rest.begin(), rest.end());

    // The new line starts within two blocks of the pass's end, then sounds as
    // alone (up to where the loop's next pass begins).
    const auto secondPassFrames =
        std::size_t(m_playback.timing().secondsAt(std::int64_t(secondTiming.passTicks)) * kRate);
    const std::size_t compared = std::min(secondPassFrames, loop.size() / 2 - firstPassFrames - 3 * 64);
    int best = 1 << 16;
    for (std::size_t start = firstPassFrames; start < firstPassFrames + 3 * 64; ++start) {
        const std::vector<std::int16_t> from(loop.begin() + std::ptrdiff_t(start * 2), loop.end());
        best = std::min(best, largestDifference(from, secondAlone, 0, 2 * compared));
    }
    EXPECT_LE(best, 2);
    EXPECT_GT(loudest(loop, firstPassFrames * 2, firstPassFrames), 1000);
    const SongTiming timing = m_playback.timing();
    EXPECT_EQ(timing.lengthTicks(), std::int64_t(secondTiming.passTicks) * 3);
    // Half a pass of the first line into the second: the new line's columns.
    const std::int64_t position = m_playback.position();
    EXPECT_EQ(secondTiming.columnAt(std::uint64_t(position)),
              secondTiming.columnAt(std::uint64_t(timing.tickAt(double(firstPassFrames / 2) / kRate))));
}
