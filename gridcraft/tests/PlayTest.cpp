// Play of the builder window: the line TEST would compile, compiled in
// memory and looped by the playback the window is given; the playhead on
// the sounding column; an edit handed over for the next pass; a missing
// sound font or audio output said in one box, which offers to choose a
// font; a column set while stopped heard once (audition), never with a box.
// The paced output (playback/tests/PacedOutput.h) stands in for a sound card.
#include "beatsmith/core/BeatsmithRun.h"
#include "gridcraft/tests/CommandWindowFixture.h"
#include "gridcraft/core/LinePlay.h"
#include "playback/SoundFont.h"
#include "playback/tests/PacedOutput.h"
#include "support/TestHeader.h"
#include "support/testkit/TestFiles.h"
#include "gridcraft/core/TestRun.h"
#include "support/ui/SoundFontChooser.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QFileInfo>
#include <QFrame>
#include <QSignalSpy>

namespace {

const QByteArray kPrintSuccess = "echo '***   File Successfully created   ***'";

class Play : public CommandWindow {
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(kTestSoundFont))
            GTEST_SKIP() << "needs " << kTestSoundFont.toStdString() << " (package fluid-soundfont-gm)";
        playbackOptions = withPacedOutput(playbackOptions);
        soundFont.path = kTestSoundFont;
        open();
    }
    void TearDown() override
    {
        window.reset();
        playback.reset();
        // The next test starts as a new user does.
        if (!auditionSetting())
            setAuditionSetting(true);
    }
    bool playing() const { return playback->state() == Playback::State::Playing; }
    // The song the compiler makes of the file TEST writes for the line now.
    QByteArray testSong()
    {
        FakeProgram compiler(folder.filePath(QStringLiteral("BEATSMITH.EXE")), kPrintSuccess);
        auto* run = w().findChild<TestRun*>();
        QSignalSpy ended(run, &TestRun::compilerEnded);
        QTest::mouseClick(button("cmdTest"), Qt::LeftButton);
        EXPECT_TRUE(ended.wait(120000));
        desktop.boxes.clear(); // no player is set up for TEST here
        const QString file = folder.filePath(QStringLiteral("RawBuilder.drum"));
        const CompiledText compiled =
            compileDrumText(readBytes(file).toStdString(), file.toStdString(), folder.path().toStdString(), true);
        EXPECT_TRUE(compiled.succeeded) << compiled.messages;
        return QByteArray(reinterpret_cast<const char*>(compiled.midi.data()), qsizetype(compiled.midi.size()));
    }
    QFrame* playhead() const { return control<QFrame>(QStringLiteral("playhead")); }
    // The song audition plays for the column as the line stands now.
    QByteArray columnSong(int column)
    {
        const std::optional<ColumnSound> sound = compileColumnSound(
            globals.paths, testFileHeader(globals.gsTestHeader, w().openedDefinition()), rawLine(), column);
        EXPECT_TRUE(sound.has_value());
        return sound ? sound->midi : QByteArray();
    }
    bool heard(const QByteArray& song) const
    {
        return QTest::qWaitFor([&] { return playback->song() == song; }, 120000);
    }
    // Waits for the playhead's frame to go around the column.
    bool framed(int column) const
    {
        return QTest::qWaitFor(
            [this, column] {
                return !playhead()->isHidden() && playhead()->geometry().contains(VertRes(column)->geometry());
            },
            120000);
    }
};

TEST_F(Play, SpaceAndTheButtonLoopTheSongOfTestsFile)
{
    const QByteArray expected = testSong();
    ASSERT_FALSE(expected.isEmpty());
    // The button, then Space from the note columns: each starts and stops.
    QTest::mouseClick(button("cmdPlay"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return playing(); }, 120000))
        << (desktop.boxes.empty() ? std::string() : desktop.boxes[0].text.toStdString());
    EXPECT_EQ(playback->song(), expected);
    EXPECT_EQ(playback->loop(), Playback::Loop::Range);
    EXPECT_EQ(button("cmdPlay")->text(), QStringLiteral("St&op"));
    QTest::mouseClick(button("cmdPlay"), Qt::LeftButton);
    EXPECT_EQ(playback->state(), Playback::State::Stopped);
    EXPECT_EQ(button("cmdPlay")->text(), QStringLiteral("Pla&y"));

    focusColumns();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([this] { return playing(); }, 120000));
    EXPECT_EQ(playback->song(), expected);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(playback->state(), Playback::State::Stopped);
    // In the line's text box, read-only as it is, Space is only a key.
    txtRAW()->setFocus();
    QTest::keyClick(txtRAW(), Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_FALSE(w().isPlaying());
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(Play, AnOpenedFilePlaysWithItsOwnSettings)
{
    const QString path = folder.filePath(QStringLiteral("song.drum"));
    writeBytes(path, "SET TEMPO=200\r\nRAW [beat]=8a 8ab 4a\r\n[beat]\r\n");
    ASSERT_TRUE(w().openRawDefinition(path, QStringLiteral("beat")));
    const QByteArray expected = testSong();
    w().togglePlay();
    ASSERT_TRUE(QTest::qWaitFor([this] { return playing(); }, 120000));
    EXPECT_EQ(playback->song(), expected);
}

TEST_F(Play, ThePlayheadFramesTheColumnThatSounds)
{
    w().togglePlay();
    ASSERT_TRUE(QTest::qWaitFor([this] { return playing(); }, 120000));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !playhead()->isHidden(); }, 120000));
    // Each column from its start tick on, as it plays; the frame is
    // around it for the column's length.
    const LineTiming timing =
        compileTestLine(globals.paths, testFileHeader(globals.gsTestHeader, w().openedDefinition()), rawLine()).timing;
    const int last = w().noteCount() - 1;
    ASSERT_EQ(timing.starts.size(), std::size_t(last + 1));
    for (int column : {3, last, 0}) {
        playback->seek(std::int64_t(timing.starts[std::size_t(column)]));
        EXPECT_TRUE(framed(column)) << "column " << column;
    }
    w().togglePlay();
    EXPECT_TRUE(playhead()->isHidden());
}

TEST_F(Play, AnEditWhilePlayingIsHandedOverForTheNextPass)
{
    w().togglePlay();
    ASSERT_TRUE(QTest::qWaitFor([this] { return playing(); }, 120000));
    const QByteArray first = playback->song();
    QTest::mouseClick(chkVoice('B', 2), Qt::LeftButton);
    const QByteArray waiting = playback->nextSong();
    const QByteArray sounding = playback->song();
    EXPECT_TRUE(playing()); // not restarted, nor auditioned
    EXPECT_EQ(playback->loop(), Playback::Loop::Range);
    const QByteArray edited = testSong();
    EXPECT_NE(edited, first);
    // Waiting for the pass's end, or already in place when that came.
    EXPECT_TRUE(waiting == edited || (waiting.isEmpty() && sounding == edited));
}

// The playback outlives the window; the window's line does not.
TEST_F(Play, ClosingTheWindowStopsItsLine)
{
    w().togglePlay();
    ASSERT_TRUE(QTest::qWaitFor([this] { return playing(); }, 120000));
    window.reset();
    EXPECT_EQ(playback->state(), Playback::State::Stopped);
}

struct Missing {
    const char* name;
    bool font;
    QString text;
};

TEST_F(Play, NoSoundFontOrNoOutputIsSaidOnceAndTheWindowStaysUsable)
{
    const Missing cases[] = {
        {"no sound font", false, QStringLiteral("No sound font")},
        {"no output", true, QStringLiteral("No audio output could be opened")},
    };
    for (const Missing& missing : cases) {
        SCOPED_TRACE(missing.name);
        desktop.boxes.clear();
        playbackOptions.drivers = {QStringLiteral("no-such-driver")};
        soundFont = missing.font ? SoundFontChoice{kTestSoundFont, {}}
                                 : SoundFontChoice{{}, QStringLiteral("No sound font here")};
        open();
        QTest::mouseClick(button("cmdPlay"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !desktop.boxes.empty(); }, 120000));
        ASSERT_EQ(desktop.boxes.size(), 1u);
        EXPECT_TRUE(desktop.boxes[0].text.startsWith(missing.text)) << desktop.boxes[0].text.toStdString();
        EXPECT_EQ(desktop.boxes[0].title, QStringLiteral("Play"));
        EXPECT_EQ(desktop.boxes[0].action, missing.font ? QString() : kChooseSoundFontCaption);
        EXPECT_EQ(button("cmdPlay")->text(), QStringLiteral("Pla&y"));
        EXPECT_FALSE(playing());
        w().setColumnType(0, 4); // the window goes on
        EXPECT_TRUE(rawLine().startsWith(QStringLiteral("4")));
    }
}

// The box of a missing font offers one; the file chosen is kept for the
// user and Play goes on with it.
TEST_F(Play, WithoutASoundFontTheUserChoosesOneAndPlayGoesOn)
{
    soundFont = SoundFontChoice{{}, noSoundFontText(systemSoundFontFolders())};
    open();
    desktop.boxAnswers = {BoxAnswer::Action};
    desktop.fileAnswers = {kTestSoundFont};
    QTest::mouseClick(button("cmdPlay"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return playing(); }, 120000));
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].text, noSoundFontText(systemSoundFontFolders()));
    EXPECT_EQ(desktop.boxes[0].action, kChooseSoundFontCaption);
    ASSERT_EQ(desktop.fileDialogs.size(), 1u);
    EXPECT_EQ(desktop.fileDialogs[0].filter, kSoundFontFilter);
    EXPECT_EQ(playback->soundFontPath(), kTestSoundFont);
    EXPECT_EQ(soundFontSetting(), kTestSoundFont);
    EXPECT_EQ(button("cmdPlay")->text(), QStringLiteral("St&op"));
    setSoundFontSetting(QString());
}

// A column set while stopped sounds once, alone, as the line sounds it;
// one set silent, nothing. Play then loops the line as ever.
TEST_F(Play, AColumnSetWhileStoppedIsHeardOnce)
{
    EXPECT_TRUE(menu("mnuAudition")->isChecked());
    QTest::mouseClick(chkVoice('B', 2), Qt::LeftButton);
    const QByteArray first = columnSong(2);
    ASSERT_TRUE(heard(first));
    EXPECT_EQ(playback->loop(), Playback::Loop::None);
    EXPECT_FALSE(w().isPlaying());
    EXPECT_EQ(button("cmdPlay")->text(), QStringLiteral("Pla&y"));
    EXPECT_TRUE(playhead()->isHidden());
    // Once: the song ends, after its note rings out.
    EXPECT_TRUE(QTest::qWaitFor([this] { return playback->state() == Playback::State::Stopped; }, 120000));

    w().setColumnType(5, 8);
    ASSERT_TRUE(heard(columnSong(5)));
    w().setColumnVolume(6, 0); // silent: nothing new is heard
    QCoreApplication::processEvents();
    EXPECT_EQ(playback->song(), columnSong(5));
    EXPECT_TRUE(desktop.boxes.empty());

    // Play during an audition is Play.
    QTest::mouseClick(chkVoice('C', 1), Qt::LeftButton);
    ASSERT_TRUE(heard(columnSong(1)));
    QTest::mouseClick(button("cmdPlay"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return playing(); }, 120000));
    EXPECT_EQ(playback->song(), testSong());
    EXPECT_EQ(playback->loop(), Playback::Loop::Range);
}

// Off, as the user left it: nothing sounds, in this window and the next.
TEST_F(Play, TheAuditionToggleIsKeptForTheUser)
{
    QAction* toggle = menu("mnuAudition");
    EXPECT_EQ(toggle->text(), QStringLiteral("Au&dition Notes"));
    EXPECT_TRUE(control<QMenu>(QStringLiteral("mnuFile"))->actions().contains(toggle));
    toggle->trigger();
    EXPECT_FALSE(w().auditionOn());
    EXPECT_TRUE(readBytes(QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("Stickwerks Beatsmith.conf"))
                    .contains("GridcraftAudition=false"));
    open();
    EXPECT_FALSE(menu("mnuAudition")->isChecked());
    QTest::mouseClick(chkVoice('B', 2), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(playback->isLoading());
    EXPECT_TRUE(playback->song().isEmpty());
    menu("mnuAudition")->trigger();
    EXPECT_TRUE(auditionSetting());
    QTest::mouseClick(chkVoice('B', 3), Qt::LeftButton);
    EXPECT_TRUE(heard(columnSong(3)));
}

// No font, or one that does not load: an edit says nothing and plays
// nothing; Play still says why.
TEST_F(Play, AnAuditionWithoutAFontIsSilent)
{
    const QString notAFont = folder.filePath(QStringLiteral("notes.sf2"));
    writeBytes(notAFont, "just notes");
    for (const SoundFontChoice& font :
         {SoundFontChoice{{}, QStringLiteral("No sound font here")}, SoundFontChoice{notAFont, {}}}) {
        SCOPED_TRACE(font.path.toStdString());
        soundFont = font;
        open();
        desktop.boxes.clear();
        for (int column : {2, 3, 4}) {
            QTest::mouseClick(chkVoice('B', column), Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([this] { return !playback->isLoading(); }, 120000));
        }
        EXPECT_TRUE(desktop.boxes.empty());
        EXPECT_FALSE(playback->hasSoundFont());
        QTest::mouseClick(button("cmdPlay"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !desktop.boxes.empty(); }, 120000));
        EXPECT_EQ(desktop.boxes[0].action, kChooseSoundFontCaption);
    }
}

// The real program as a user starts it: Play loops the line through the
// playback its start-up builds, with the sound font the user's settings
// name, to the user's audio: PulseAudio is not there, and the user's ALSA
// configuration makes the default device ALSA's null device. The user's
// part is played inside the program by a preloaded test library
// (tests/driver/PlayDriver.cpp).
TEST(GridcraftProgram, PlayInTheRealProgramLoopsTheLineWithTheUsersSoundFont)
{
    if (!QFileInfo::exists(kTestSoundFont))
        GTEST_SKIP() << "needs " << kTestSoundFont.toStdString() << " (package fluid-soundfont-gm)";
    const QString program = readyCompilerFolder() + QStringLiteral("/gridcraft");
    ASSERT_TRUE(QFile::exists(program)) << "build the gridcraft program first: " << program.toStdString();
    QTemporaryDir compiler, config, runtime;
    writeBytes(compiler.filePath(QStringLiteral("BEATSMITH.INI")), "[program]\r\nMaxGridcraftNotes=32\r\n");
    writeBytes(config.filePath(QStringLiteral("Stickwerks Beatsmith.conf")),
               "[General]\nExeIniLocn=" + compiler.path().toUtf8() + "\nSoundFont=" + kTestSoundFont.toUtf8() + "\n");
    QDir(config.path()).mkdir(QStringLiteral("alsa"));
    writeBytes(config.filePath(QStringLiteral("alsa/asoundrc")), "pcm.!default { type null }\n");
    const QString report = runtime.filePath(QStringLiteral("report.txt"));

    QProcess gridcraft;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // No PulseAudio server, whatever this machine runs.
    environment.insert(QStringLiteral("PULSE_SERVER"),
                       QStringLiteral("unix:") + runtime.filePath(QStringLiteral("no-pulse")));
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(GRIDCRAFT_PLAY_DRIVER));
    environment.insert(QStringLiteral("GRIDCRAFT_PLAY_REPORT"), report);
    gridcraft.setProcessEnvironment(environment);
    gridcraft.setWorkingDirectory(runtime.path());
    gridcraft.start(program, QStringList());

    const QDeadlineTimer deadline(60000);
    while (!QFile::exists(report) && !deadline.hasExpired() && gridcraft.state() != QProcess::NotRunning)
        QTest::qWait(20);
    ASSERT_TRUE(QFile::exists(report)) << "nothing was played; the program said:\n"
                                       << gridcraft.readAllStandardError().toStdString();
    EXPECT_TRUE(gridcraft.state() == QProcess::NotRunning || gridcraft.waitForFinished(20000));
    // FluidSynth and the libraries it brings are loaded by Play, not at start.
    EXPECT_EQ(readBytes(report), "FluidSynth before Play: not loaded\nafter: loaded\nplaying\n3\nstopped\n");
}

} // namespace
