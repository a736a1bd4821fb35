// Play Here: Make & Play and Just Play MID play in the window with the
// built-in playback (the paced output stands in for a sound card), the
// transport and the song view follow it; with Play Here off the
// "midiplayer" command plays; a missing font or output is one box, or the
// "midiplayer" command for a user who never chose.
#include "cuebench/core/MakeAndPlay.h"
#include "cuebench/SongView.h"
#include "cuebench/tests/RunnerFixture.h"
#include "cuebench/tests/SongTestSupport.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSplitter>
#include <QTest>

namespace {

class PlayHere : public RunnerWindowTest {
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(kTestSoundFont))
            GTEST_SKIP() << "needs " << kTestSoundFont.toStdString() << " (package fluid-soundfont-gm)";
        soundFont.path = kTestSoundFont;
        midiPlayer = std::make_unique<FakeProgram>(folders.root.filePath("player"));
        folders.writeIni(folders.drumsFolder, midiPlayer->path());
        folders.makeDrumFile("Groove.drum");
        setSong(longSong());
        // The compiler writes the song as the .mid beside the .drum file.
        folders.makeCompiler("cp '" + songFile().toUtf8() + "' \"${3%.drum}.mid\"; " + kPrintSuccess);
    }
    void TearDown() override
    {
        form.reset();
        player.reset();
    }
    QString songFile() const { return folders.root.filePath("song.mid"); }
    void setSong(const QByteArray& song) const { writeBytes(songFile(), song); }
    QString midFile() const { return folders.drumsFolder + "/Groove.mid"; }

    void makeAndPlay()
    {
        select("Groove.drum");
        choose("mnuMakePlay");
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form->isCompiling(); }, 120000));
    }
    SongPlayer::State state() const { return player->state(); }
    bool waitFor(SongPlayer::State wanted) const
    {
        // Generous: loading the font takes seconds on a machine busy with builds.
        return QTest::qWaitFor([&] { return state() == wanted; }, 120000);
    }
    void makeAndPlayHere()
    {
        makeAndPlay();
        ASSERT_TRUE(waitFor(SongPlayer::State::Playing))
            << (desktop.boxes.empty() ? std::string() : desktop.boxes[0].text.toStdString());
    }
    SongView* songView() const { return control<SongView>("songView"); }
    QString label(const char* name) const { return control<QLabel>(name)->text(); }
    QPushButton* button(const char* name) const { return control<QPushButton>(name); }

    std::unique_ptr<FakeProgram> midiPlayer; // the "midiplayer" command
};

TEST_F(PlayHere, ANewUsersMakeAndPlayPlaysInTheWindowWithTheSongAndTheTransport)
{
    open();
    EXPECT_TRUE(menuCommand("mnuPlayHere")->isChecked()); // a font is there
    EXPECT_FALSE(songView()->isVisible());
    EXPECT_FALSE(button("cmdPlayPause")->isEnabled());
    makeAndPlayHere();

    EXPECT_EQ(playback->song(), longSong());
    EXPECT_TRUE(playback->hasOutput());
    EXPECT_TRUE(desktop.started.empty()); // no outside player
    EXPECT_TRUE(desktop.boxes.empty());
    EXPECT_EQ(label("lblPlaying"), "Playing");
    EXPECT_EQ(button("cmdPlayPause")->text(), "P&ause");
    EXPECT_EQ(label("lblLength"), lengthText(playback->timing()));
    EXPECT_TRUE(label("lblLength").startsWith("128:00, 128 bars")) << label("lblLength").toStdString();
    // The song view shares the results box's place and shows the song.
    EXPECT_TRUE(songView()->isVisible());
    EXPECT_EQ(songView()->parentWidget(), resultsBox()->parentWidget());
    EXPECT_GE(resultsBox()->height(), 60);
    EXPECT_FALSE(songView()->song().isEmpty());
    EXPECT_EQ(songView()->song().endTick(), std::uint64_t(playback->timing().lengthTicks()));
    EXPECT_TRUE(results().contains(kSuccess)); // the results box goes on as before
    // The playhead and the position follow the playback.
    ASSERT_TRUE(QTest::qWaitFor([this] { return songView()->playhead() > 0; }, 120000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return control<QSlider>("sldPosition")->value() > 0; }, 120000));
    EXPECT_TRUE(QRegularExpression("^\\d+:\\d\\d, bar \\d+$").match(label("lblPosition")).hasMatch())
        << label("lblPosition").toStdString();
}

TEST_F(PlayHere, PauseTheSliderAndStopAlsoByEsc)
{
    open();
    makeAndPlayHere();
    const std::int64_t bar = 4 * playback->timing().ticksPerQuarter();

    QTest::mouseClick(button("cmdPlayPause"), Qt::LeftButton);
    EXPECT_EQ(state(), SongPlayer::State::Paused);
    EXPECT_EQ(playback->state(), Playback::State::Paused);
    EXPECT_EQ(label("lblPlaying"), "Paused");
    EXPECT_EQ(button("cmdPlayPause")->text(), "Pl&ay");

    // The slider by keyboard moves the song: Home to its start, Page Up a
    // bar on.
    QSlider* slider = control<QSlider>("sldPosition");
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Home);
    QTest::keyClick(slider, Qt::Key_PageUp);
    QTest::keyClick(slider, Qt::Key_PageUp);
    EXPECT_EQ(player->position(), 2 * bar);
    EXPECT_EQ(label("lblPosition"), positionText(playback->timing(), 2 * bar));
    QTest::mouseClick(button("cmdPlayPause"), Qt::LeftButton);
    ASSERT_TRUE(waitFor(SongPlayer::State::Playing));
    ASSERT_TRUE(QTest::qWaitFor([&] { return playback->position() > 2 * bar; }, 120000));

    // Esc stops wherever the focus is, and the playhead goes.
    fileList()->setFocus();
    QTest::keyClick(fileList(), Qt::Key_Escape);
    EXPECT_EQ(state(), SongPlayer::State::Stopped);
    EXPECT_EQ(playback->state(), Playback::State::Stopped);
    EXPECT_EQ(label("lblPlaying"), "Stopped");
    EXPECT_EQ(songView()->playhead(), -1);
    EXPECT_EQ(slider->value(), 0);

    // The Stop button, and Play again from the start.
    QTest::mouseClick(button("cmdPlayPause"), Qt::LeftButton);
    ASSERT_TRUE(waitFor(SongPlayer::State::Playing));
    QTest::mouseClick(button("cmdStopSong"), Qt::LeftButton);
    EXPECT_EQ(state(), SongPlayer::State::Stopped);
}

TEST_F(PlayHere, EscStopsTheCompilerWhileItsStopIsOfferedAndTheSongOtherwise)
{
    open();
    makeAndPlayHere();
    // A compiler that hangs until stopped, with the stop offered at once.
    folders.makeCompiler("exec sleep 60");
    form->setStopOfferDelay(0);
    choose("mnuMakePlay");
    EXPECT_EQ(state(), SongPlayer::State::Stopped); // the new Make & Play stopped the song
    ASSERT_TRUE(QTest::qWaitFor([this] { return menuCommand("mnuStop")->isVisible(); }, 120000));
    QTest::keyClick(form.get(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->isCompiling(); }, 120000));
    EXPECT_TRUE(results().endsWith(kCompilerStoppedText + "\n"));

    QTest::mouseClick(button("cmdPlayPause"), Qt::LeftButton);
    ASSERT_TRUE(waitFor(SongPlayer::State::Playing));
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_EQ(state(), SongPlayer::State::Stopped);
}

TEST_F(PlayHere, ANewMakeAndPlayStopsTheSongAndPlaysTheNewOne)
{
    open();
    makeAndPlayHere();
    const QByteArray second = songBytes("SET TEMPO=90\nSET REPEATS=99\nRAW [r]=48,28,48,28\n[r]\n");
    setSong(second);
    select("Groove.drum");
    choose("mnuMakePlay");
    EXPECT_EQ(playback->state(), Playback::State::Stopped); // while the compiler runs
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->isCompiling(); }, 120000));
    ASSERT_TRUE(waitFor(SongPlayer::State::Playing));
    EXPECT_EQ(playback->song(), second);
    EXPECT_EQ(songView()->song().endTick(), std::uint64_t(playback->timing().lengthTicks()));
}

TEST_F(PlayHere, ClickingTheSongViewPlaysFromThere)
{
    open();
    makeAndPlayHere();
    QTest::keyClick(form.get(), Qt::Key_Escape);
    SongView* view = songView();
    const int x = view->laneHeaderWidth() + 200;
    const std::uint64_t tick = view->tickAtX(x);
    ASSERT_GT(tick, 0u);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(x, SongView::kRulerHeight + 5));
    ASSERT_TRUE(waitFor(SongPlayer::State::Playing));
    EXPECT_TRUE(QTest::qWaitFor([&] { return playback->position() >= std::int64_t(tick); }, 120000));
}

TEST_F(PlayHere, JustPlayMidPlaysTheFilesSongHere)
{
    const QByteArray song = songBytes("SET TEMPO=100\nSET REPEATS=99\nRAW [r]=18,48,28\n[r]\n");
    writeBytes(midFile(), song);
    open();
    select("Groove.drum");
    choose("mnuPlay");
    ASSERT_TRUE(waitFor(SongPlayer::State::Playing));
    EXPECT_EQ(playback->song(), song);
    EXPECT_FALSE(songView()->song().isEmpty());
    EXPECT_TRUE(desktop.started.empty());
    EXPECT_EQ(folders.compiler->calls().size(), 0u);
}

TEST_F(PlayHere, OffTheMidiPlayerPlaysAsDesignedAndTheSongIsStillShown)
{
    open();
    // The user turns it off in the menu: kept in Cuebench's own settings.
    QAction* playHere = menuCommand("mnuPlayHere");
    ASSERT_TRUE(playHere->isChecked());
    playHere->trigger();
    EXPECT_FALSE(playHere->isChecked());
    EXPECT_EQ(preferences.playHere(), std::optional<bool>(false));
    EXPECT_EQ(RunnerPreferences(folders.root.filePath("Cuebench.conf")).playHere(), std::optional<bool>(false));

    makeAndPlay();
    const ProgramCall expected = commandWithFile(midiPlayer->path(), midFile());
    ASSERT_EQ(desktop.started, std::vector<ProgramCall>{expected});
    EXPECT_EQ(state(), SongPlayer::State::Stopped);
    EXPECT_FALSE(playback->hasSoundFont()); // nothing loaded for it
    EXPECT_FALSE(songView()->song().isEmpty());
    EXPECT_EQ(label("lblLength"), lengthText(playback->timing()));

    select("Groove.drum");
    choose("mnuPlay");
    EXPECT_EQ(desktop.started, std::vector<ProgramCall>({expected, expected}));
    EXPECT_TRUE(desktop.boxes.empty());

    // The transport still plays the song shown here when asked.
    QTest::mouseClick(button("cmdPlayPause"), Qt::LeftButton);
    ASSERT_TRUE(waitFor(SongPlayer::State::Playing));
}

struct Missing {
    const char* name;
    std::optional<bool> chosen; // Play Here as the user left it
    bool font;
    QString box; // how the one box starts; "" for none: the midiplayer plays instead
};

class PlayHereMissing : public PlayHere, public ::testing::WithParamInterface<Missing> { };

TEST_P(PlayHereMissing, IsOneBoxOrTheDesignedPlayerAndTheWindowGoesOn)
{
    const Missing& c = GetParam();
    if (c.chosen)
        preferences.setPlayHere(*c.chosen);
    if (!c.font)
        soundFont = SoundFontChoice{{}, noSoundFontText(systemSoundFontFolders())};
    playbackOptions.drivers = {QStringLiteral("no-such-driver")};
    open();
    makeAndPlay();
    if (c.box.isEmpty()) {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !desktop.started.empty(); }, 120000));
        EXPECT_EQ(desktop.started, std::vector<ProgramCall>{commandWithFile(midiPlayer->path(), midFile())});
        EXPECT_FALSE(menuCommand("mnuPlayHere")->isChecked()); // it does not work here
        EXPECT_EQ(preferences.playHere(), std::nullopt);       // and the user still has not chosen
        EXPECT_TRUE(desktop.boxes.empty());
    } else {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !desktop.boxes.empty(); }, 120000));
        // The other half's answer (the output, the font) brings no second box.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !playback->isLoading() && !playback->isOpeningOutput(); }, 120000));
        QCoreApplication::processEvents();
        ASSERT_EQ(desktop.boxes.size(), 1u);
        EXPECT_TRUE(desktop.boxes[0].text.startsWith(c.box)) << desktop.boxes[0].text.toStdString();
        EXPECT_EQ(desktop.boxes[0].title, "Play");
        EXPECT_TRUE(desktop.started.empty());
    }
    EXPECT_EQ(state(), SongPlayer::State::Stopped);
    EXPECT_EQ(label("lblPlaying"), "Stopped");
    // The window goes on: the song view, another compile.
    EXPECT_FALSE(songView()->song().isEmpty());
    const std::size_t compiles = folders.compiler->calls().size();
    makeAndPlay();
    EXPECT_EQ(folders.compiler->calls().size(), compiles + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayHereMissing,
    ::testing::Values(Missing{"ChosenNoSoundFont", true, false, QStringLiteral("No sound font was found")},
                      Missing{"ChosenNoOutput", true, true, QStringLiteral("No audio output could be opened")},
                      Missing{"NotChosenNoSoundFont", std::nullopt, false, QString()},
                      Missing{"NotChosenNoOutput", std::nullopt, true, QString()}),
    [](const ::testing::TestParamInfo<Missing>& info) { return std::string(info.param.name); });

TEST_F(PlayHere, SaveSongPictureWritesPngOrSvgAndSaysWhyNot)
{
    open();
    EXPECT_FALSE(menuCommand("mnuSaveSongPicture")->isEnabled()); // no song yet
    preferences.setPlayHere(false);
    makeAndPlay();
    ASSERT_TRUE(menuCommand("mnuSaveSongPicture")->isEnabled());
    const QString png = folders.root.filePath("groove.png");
    const QString svg = folders.root.filePath("groove.svg");
    const QString unnamed = folders.root.filePath("groove");
    desktop.saveFileAnswers = {png, svg, unnamed, folders.root.filePath("no such folder/groove.png")};
    for (int i = 0; i < 4; ++i)
        choose("mnuSaveSongPicture");
    ASSERT_EQ(desktop.saveDialogs.size(), 4u);
    EXPECT_EQ(desktop.saveDialogs[0].title, "Save Song Picture");
    EXPECT_EQ(desktop.saveDialogs[0].initialFolder, folders.drumsFolder + "/Groove.png");
    EXPECT_TRUE(readBytes(png).startsWith("\x89PNG"));
    EXPECT_TRUE(readBytes(svg).contains("<svg"));
    EXPECT_TRUE(readBytes(unnamed + ".png").startsWith("\x89PNG")); // no extension: a PNG
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_TRUE(desktop.boxes[0].text.startsWith("The song picture could not be saved as "
                                                 + folders.root.filePath("no such folder/groove.png")))
        << desktop.boxes[0].text.toStdString();
    EXPECT_EQ(desktop.boxes[0].title, "Save Song Picture");
}

TEST_F(PlayHere, TheTransportIsReachableByKeyboardAndNamed)
{
    open();
    makeAndPlayHere();
    for (const char* name : {"cmdPlayPause", "cmdStopSong", "sldPosition", "songView"}) {
        auto* widget = control<QWidget>(name);
        EXPECT_NE(widget->focusPolicy() & Qt::TabFocus, 0) << name;
        EXPECT_FALSE(widget->accessibleName().isEmpty()) << name;
    }
    // Tab from the results box reaches the song view and then the transport.
    QStringList order;
    for (QWidget* next = resultsBox()->nextInFocusChain(); order.size() < 4 && next != resultsBox();
         next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled())
            order << next->objectName();
    }
    EXPECT_EQ(order, QStringList({"songView", "cmdPlayPause", "cmdStopSong", "sldPosition"}));
}

} // namespace

TEST_F(PlayHere, LiveGoesOnWithEachSaveAndKeepsTheLastGoodSong)
{
    open();
    const QString drum = folders.drumsFolder + "/Groove.drum";
    const QByteArray line = "RAW [r]=18,18,18,18,18,18,18,18,18,18,18,18,18,18,18,18\n[r]\n";
    writeBytes(drum, "SET TEMPO=60\nSET REPEATS=32\n" + line);
    select("Groove.drum");
    choose("mnuLive");
    EXPECT_TRUE(menuCommand("mnuLive")->isChecked());
    ASSERT_TRUE(waitFor(SongPlayer::State::Playing))
        << (desktop.boxes.empty() ? std::string() : desktop.boxes[0].text.toStdString());
    const QByteArray first = playback->song();
    const QString firstEvents = songView()->eventsText();
    EXPECT_FALSE(firstEvents.isEmpty());

    // A save with another tempo: the new song plays on, and the view shows it.
    writeBytes(drum, "SET TEMPO=90\nSET REPEATS=32\n" + line);
    ASSERT_TRUE(QTest::qWaitFor([&] { return playback->song() != first; }, 120000));
    EXPECT_EQ(state(), SongPlayer::State::Playing);
    EXPECT_NE(songView()->eventsText(), firstEvents);
    EXPECT_EQ(playback->loop(), Playback::Loop::Song); // Live loops the song while it is edited
    const QByteArray second = playback->song();

    // A broken save: the errors in the results box, the last good song plays on.
    writeBytes(drum, "SET TEMPO=90\nRAW [r]=Z8\n[r]\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return results().contains(drum + ":2:"); }, 120000)) << results().toStdString();
    EXPECT_EQ(playback->song(), second);
    EXPECT_EQ(state(), SongPlayer::State::Playing);

    choose("mnuLive");
    EXPECT_FALSE(menuCommand("mnuLive")->isChecked());
    EXPECT_TRUE(results().endsWith("Live is off.\n")) << results().toStdString();
    EXPECT_EQ(playback->loop(), Playback::Loop::None);
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(PlayHere, WithoutASoundFontTheUserChoosesOneAndTheSongPlays)
{
    preferences.setPlayHere(true);
    fontFromSetting = true;
    open();
    desktop.boxAnswers = {BoxAnswer::Action};
    desktop.fileAnswers = {kTestSoundFont};
    makeAndPlay();
    ASSERT_TRUE(waitFor(SongPlayer::State::Playing));
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].text, noSoundFontText({}));
    EXPECT_EQ(soundFontSetting(), kTestSoundFont); // kept for the next start
}
