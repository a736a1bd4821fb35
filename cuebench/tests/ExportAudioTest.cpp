// Export Audio: "cuebench --export-audio" through the real program as a
// user runs it (no display), and the window's Export Audio... command with
// the save dialog answered, its progress dialog and Cancel.
#include "playback/tests/DecodedAudio.h"
#include "cuebench/core/DrumAudioExport.h"
#include "cuebench/tests/RunnerFixture.h"
#include "support/NativePath.h"
#include "support/testkit/ScriptedDesktop.h"

#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <sndfile.h>

namespace {
const QString kDefaultFont = QStringLiteral("/usr/share/sounds/sf2/default-GM.sf2");

// Two bars of a rock beat; `repeats` makes it longer.
QByteArray grooveText(int repeats = 2)
{
    return "SET TRACKINSTRUMENT(1)=0\r\nSET TRACKVOICES(1)=38,36,42,46,50,45\r\n"
           "SET TEMPO=112;SET REPEATS="
           + QByteArray::number(repeats)
           + ";SET TEMPOCHANGE=0\r\n"
             "RAW [rock]=27>B+C,25>C,28>A+C,25>C,27>B+C,27>B+C,28>A+C,25>C\r\n[rock]\r\n";
}

int loudest(const std::vector<short>& samples)
{
    int largest = 0;
    for (const short sample : samples)
        largest = std::max(largest, std::abs(int(sample)));
    return largest;
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The real compiler's folder as its first run leaves it: BEATSMITH.INI
// with every setting, and patterns.lst.
void initializeCompilerFolder(const QString& folder)
{
    for (const char* name : {"BEATSMITH.EXE", "patterns.lst"})
        QFile::copy(readyCompilerFolder() + "/" + name, folder + "/" + name);
    QFile::remove(folder + "/BEATSMITH.INI");
    QProcess compiler;
    compiler.setWorkingDirectory(folder);
    compiler.start(folder + "/BEATSMITH.EXE", {"-nowait"});
    compiler.closeWriteChannel();
    ASSERT_TRUE(compiler.waitForFinished(20000));
    ASSERT_TRUE(QFileInfo::exists(folder + "/BEATSMITH.INI"));
}

// The real cuebench with "--export-audio", started from the drums folder
// with no display at all.
class ExportAudioProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(kDefaultFont))
            GTEST_SKIP() << "needs " << kDefaultFont.toStdString() << " (package fluid-soundfont-gm)";
        ASSERT_NO_FATAL_FAILURE(initializeCompilerFolder(folders.compilerFolder));
        useCompilerFolder(folders.compilerFolder);
        writeBytes(folders.drumsFolder + "/Groove.drum", grooveText());
    }

    void useCompilerFolder(const QString& folder) const
    {
        writeBytes(config.filePath("Stickwerks Beatsmith.conf"), "[General]\nExeIniLocn=" + folder.toUtf8() + "\n");
    }

    struct Run {
        int status = -1;
        QByteArray output;
        QByteArray errors;
    };
    Run run(const QStringList& arguments) const
    {
        QProcess cuebench;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        environment.insert("XDG_CONFIG_HOME", config.path());
        cuebench.setProcessEnvironment(environment);
        cuebench.setWorkingDirectory(folders.drumsFolder);
        cuebench.start(readyCompilerFolder() + "/cuebench", QStringList{"--export-audio"} + arguments);
        cuebench.closeWriteChannel();
        Run result;
        EXPECT_TRUE(cuebench.waitForFinished(120000));
        EXPECT_EQ(cuebench.exitStatus(), QProcess::NormalExit);
        result.status = cuebench.exitCode();
        result.output = cuebench.readAllStandardOutput();
        result.errors = cuebench.readAllStandardError();
        return result;
    }

    RunnerFolders folders;
    QTemporaryDir config;
};

// The user's window-free export: the file compiled as Make & Play compiles
// it, rendered as the writer renders the compiler's .mid, titled with the
// song's name; nothing printed, status 0.
TEST_F(ExportAudioProgram, WritesTheCompiledSongWithoutADisplay)
{
    const Run done = run({"Groove.drum", "Groove.wav"});
    EXPECT_EQ(done.status, 0) << done.errors.toStdString();
    EXPECT_EQ(done.errors, "");
    EXPECT_EQ(done.output, "");
    const Decoded exported = decode(folders.drumsFolder + "/Groove.wav");
    ASSERT_TRUE(exported.opened);
    EXPECT_EQ(exported.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(exported.title, "Groove");
    EXPECT_GT(loudest(exported.samples), 1000);

    // The compiler's own .mid of the file, written by the same writer.
    QProcess compiler;
    compiler.setWorkingDirectory(folders.compilerFolder);
    compiler.start(folders.compilerFolder + "/BEATSMITH.EXE",
                   {"-nowait", "-noplay", folders.drumsFolder + "/Groove.drum"});
    compiler.closeWriteChannel();
    ASSERT_TRUE(compiler.waitForFinished(20000));
    AudioExportRequest request;
    request.midi = readBytes(folders.drumsFolder + "/Groove.mid");
    request.soundFont = kDefaultFont;
    request.outputPath = folders.root.filePath("reference.wav");
    ASSERT_TRUE(exportAudio(request).written);
    EXPECT_TRUE(decode(request.outputPath).samples == exported.samples);
}

// Every failure: its message on standard error, a status other than 0,
// and no file written.
TEST_F(ExportAudioProgram, FailuresSayWhyOnStandardErrorAndWriteNothing)
{
    writeBytes(folders.drumsFolder + "/Broken.drum", "RAW [x]=48\r\n[nothing]\r\n");
    const QString drums = QFileInfo(folders.drumsFolder).canonicalFilePath();
    const struct {
        QStringList arguments;
        int status;
        QString error; // how standard error starts
    } cases[] = {
        {{"Groove.drum"}, 2, "Usage: cuebench --export-audio FILE.drum OUT.wav|OUT.flac|OUT.ogg\n"},
        {{"Groove.drum", "a.wav", "b.wav"}, 2, "Usage: cuebench --export-audio"},
        {{"Groove.drum", "Groove.mp3"},
         1,
         drums
             + "/Groove.mp3 cannot be exported: the name must end in .wav, .flac or .ogg (WAV, FLAC or Ogg Vorbis).\n"},
        {{"Missing.drum", "Missing.wav"}, 1, drums + "/Missing.drum cannot be read: "},
        {{"Broken.drum", "Broken.wav"}, 1, drums + "/Broken.drum could not be compiled, so nothing was exported.\n\n"},
        {{"Groove.drum", "gone/Groove.flac"},
         1,
         "The audio file " + drums + "/gone/Groove.flac could not be written: the folder " + drums
             + "/gone does not exist.\n"},
    };
    for (const auto& c : cases) {
        const std::string label = c.arguments.join('|').toStdString();
        const Run failed = run(c.arguments);
        EXPECT_EQ(failed.status, c.status) << label;
        EXPECT_TRUE(QString::fromLocal8Bit(failed.errors).startsWith(c.error))
            << label << ": " << failed.errors.toStdString();
        EXPECT_EQ(failed.output, "") << label;
        EXPECT_EQ(entriesOf(folders.drumsFolder), QStringList({"Broken.drum", "Groove.drum"})) << label;
    }
    // A compiler folder that was never initialised.
    useCompilerFolder(folders.root.filePath("Drums"));
    const Run uninitialised = run({"Groove.drum", "Groove.wav"});
    EXPECT_EQ(uninitialised.status, 1);
    EXPECT_EQ(QString::fromLocal8Bit(uninitialised.errors), kNotInitializedText + "\n");
    EXPECT_EQ(entriesOf(folders.drumsFolder), QStringList({"Broken.drum", "Groove.drum"}));
}

// The window over a real compiler folder and a drum file.
class ExportAudioWindow : public RunnerWindowTest {
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(kDefaultFont))
            GTEST_SKIP() << "needs " << kDefaultFont.toStdString() << " (package fluid-soundfont-gm)";
        ASSERT_NO_FATAL_FAILURE(initializeCompilerFolder(folders.compilerFolder));
        // The folder to list, in the INI the compiler wrote.
        QString ini = QString::fromUtf8(readBytes(folders.paths.gsIniFile));
        ini.replace(QRegularExpression("lastfolder=[^\r\n]*"), "lastfolder=" + folders.drumsFolder);
        writeBytes(folders.paths.gsIniFile, ini.toUtf8());
        writeBytes(folders.drumsFolder + "/Groove.drum", grooveText());
        open();
    }

    QProgressDialog* progressDialog() const
    {
        return form->findChild<QProgressDialog*>(QStringLiteral("dlgExportProgress"));
    }
    bool exportEnded() const
    {
        return QTest::qWaitFor([this] { return progressDialog() == nullptr; }, 120000);
    }
};
} // namespace

// Export Audio... on the selected file: the save dialog starts beside it
// with the song's name, offers the three formats, and the file is written
// behind a progress dialog named for screen readers.
TEST_F(ExportAudioWindow, WritesTheSelectedFileToTheNamedFile)
{
    select("Groove.drum");
    desktop.saveFileAnswers.push_back(folders.drumsFolder + "/Groove.flac");
    choose("mnuExportAudio");
    ASSERT_EQ(desktop.saveDialogs.size(), 1u);
    EXPECT_EQ(desktop.saveDialogs[0].title, "Export Audio");
    EXPECT_EQ(desktop.saveDialogs[0].filter,
              "WAV audio (*.wav)|*.wav|FLAC audio (*.flac)|*.flac|Ogg Vorbis audio (*.ogg)|*.ogg");
    EXPECT_EQ(desktop.saveDialogs[0].initialFolder, folders.drumsFolder + "/Groove.wav");
    QProgressDialog* progress = progressDialog();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->accessibleName(), "Export progress");
    EXPECT_EQ(progress->windowModality(), Qt::WindowModal);

    ASSERT_TRUE(exportEnded());
    EXPECT_TRUE(desktop.boxes.empty()) << desktop.boxes[0].text.toStdString();
    EXPECT_TRUE(results().contains("Exported " + folders.drumsFolder + "/Groove.flac")) << results().toStdString();
    const Decoded exported = decode(folders.drumsFolder + "/Groove.flac");
    ASSERT_TRUE(exported.opened);
    EXPECT_EQ(exported.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    EXPECT_EQ(exported.title, "Groove");
    EXPECT_GT(loudest(exported.samples), 1000);
}

// Cancel in the progress dialog, by its button or by Esc: the export stops,
// and neither the file nor a temporary file is left.
TEST_F(ExportAudioWindow, CancelLeavesNoFile)
{
    writeBytes(folders.drumsFolder + "/Long.drum", grooveText(99)); // over three minutes
    form->RefreshList();
    for (const bool byKey : {false, true}) {
        select("Long.drum");
        desktop.saveFileAnswers.push_back(folders.drumsFolder + "/Long.ogg");
        choose("mnuExportAudio");
        QProgressDialog* progress = progressDialog();
        ASSERT_NE(progress, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(progress));
        if (byKey) {
            QTest::keyClick(progress, Qt::Key_Escape);
        } else {
            auto* cancel = progress->findChild<QPushButton*>();
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(cancel->text(), "Cancel");
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
        ASSERT_TRUE(exportEnded());
        EXPECT_TRUE(results().trimmed().endsWith("The export to " + folders.drumsFolder
                                                 + "/Long.ogg was cancelled; nothing was written."))
            << byKey << results().toStdString();
        EXPECT_EQ(entriesOf(folders.drumsFolder), QStringList({"Groove.drum", "Long.drum"}));
        EXPECT_TRUE(desktop.boxes.empty());
    }
}

// What stops an export before or as it starts, each with its box: no name
// chosen (no box), an existing file the user keeps, a name of another type,
// a file that does not compile, and no file selected.
TEST_F(ExportAudioWindow, RefusalsAskOrSayWhyAndWriteNothing)
{
    writeBytes(folders.drumsFolder + "/Kept.wav", "the old file");
    writeBytes(folders.drumsFolder + "/Broken.drum", "RAW [x]=48\r\n[nothing]\r\n");
    form->RefreshList();
    const QString drums = folders.drumsFolder;
    const struct {
        QString selected;
        QString answer; // the save dialog's
        MessageBoxRequest box;
    } cases[] = {
        {"Groove.drum", "", {}},
        {"Groove.drum",
         drums + "/Kept.wav",
         {drums + "/Kept.wav already exists. Do you want to replace it?", "Export Audio", BoxIcon::Question,
          BoxButtons::YesNo}},
        {"Groove.drum",
         drums + "/Groove.mp3",
         {drums + "/Groove.mp3 cannot be exported: the name must end in .wav, .flac or .ogg (WAV, FLAC or Ogg Vorbis).",
          "Export Audio", BoxIcon::Warning}},
        {"Broken.drum",
         drums + "/Broken.wav",
         {drums + "/Broken.drum could not be compiled", "Export Audio", BoxIcon::Warning}},
    };
    for (const auto& c : cases) {
        const std::string label = c.answer.toStdString();
        desktop.boxes.clear();
        select(c.selected);
        desktop.saveFileAnswers.push_back(c.answer);
        choose("mnuExportAudio");
        ASSERT_TRUE(exportEnded()) << label;
        if (c.box.text.isEmpty()) {
            EXPECT_TRUE(desktop.boxes.empty()) << label;
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.boxes.empty(); }, 60000)) << label;
            EXPECT_TRUE(desktop.boxes[0].text.startsWith(c.box.text)) << desktop.boxes[0].text.toStdString();
            EXPECT_EQ(desktop.boxes[0].title, c.box.title) << label;
            EXPECT_EQ(desktop.boxes[0].icon, c.box.icon) << label;
            EXPECT_EQ(desktop.boxes[0].buttons, c.box.buttons) << label;
        }
    }
    EXPECT_EQ(readBytes(drums + "/Kept.wav"), "the old file");

    fileList()->clearSelection();
    desktop.boxes.clear();
    choose("mnuExportAudio");
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].text, kNothingSelectedExportText);
    EXPECT_EQ(desktop.saveDialogs.size(), 4u); // none for it
    EXPECT_EQ(entriesOf(drums), QStringList({"Broken.drum", "Groove.drum", "Kept.wav"}));
}
