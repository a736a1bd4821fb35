// Export Audio's writer: the song as FluidSynth's file renderer renders it
// with the same reverb and chorus, in WAV, FLAC and Ogg Vorbis with the
// song's title; cancelled, refused and failed exports leave no file.
#include "playback/tests/DecodedAudio.h"
#include "playback/AudioExport.h"

#include "playback/SoundFont.h"
#include "playback/tests/RenderOracle.h"
#include "support/NativePath.h"
#include "support/base/ReplacingFile.h"
#include "support/testkit/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cerrno>
#include <unistd.h>

namespace {

// FluidSynth's command-line options for the gain, reverb and chorus of `options`.
QStringList effectsOf(const PlaybackOptions& options)
{
    return {"-g", QString::number(options.gain),
            "-R", options.reverb ? "1" : "0",
            "-C", options.chorus ? "1" : "0",
            "-o", "synth.reverb.room-size=" + QString::number(options.reverbRoomSize),
            "-o", "synth.reverb.damp=" + QString::number(options.reverbDamping),
            "-o", "synth.reverb.width=" + QString::number(options.reverbWidth),
            "-o", "synth.reverb.level=" + QString::number(options.reverbLevel)};
}

// The disk as full: a real temporary file beside the target that takes
// `room` bytes and then fails as a full disk does.
class FullDiskSink : public AudioFileSink {
public:
    FullDiskSink(const QString& path, std::size_t room) : m_file(encodeNativePath(path).toStdString()), m_room(room) { }
    bool append(const void* data, std::size_t size) override
    {
        if (m_written + size > m_room)
            m_error = ENOSPC;
        m_written += size;
        return m_error == 0 && m_file.append(data, size);
    }
    bool overwrite(std::size_t offset, const void* data, std::size_t size) override
    {
        return m_error == 0 && m_file.overwrite(offset, data, size);
    }
    bool commit() override { return m_error == 0 && m_file.commit(); }
    int errorNumber() const override { return m_error != 0 ? m_error : m_file.errorNumber(); }

private:
    ReplacingFile m_file;
    std::size_t m_room;
    std::size_t m_written = 0;
    int m_error = 0;
};

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class AudioExportTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(kTestSoundFont) || !QFileInfo::exists(QStringLiteral(FLUIDSYNTH_PROGRAM)))
            GTEST_SKIP() << "needs fluidsynth and " << kTestSoundFont.toStdString() << " (package fluid-soundfont-gm)";
        m_mid = m_compiler.compile(QStringLiteral("Rock Beat.drum"),
                                   readBytes(QDir(BEATSMITH_SAMPLES).filePath(QStringLiteral("Rock Beat.drum"))));
        ASSERT_FALSE(m_mid.isEmpty());
    }

    AudioExportRequest request(const QString& name) const
    {
        AudioExportRequest request;
        request.midi = readBytes(m_mid);
        request.soundFont = kTestSoundFont;
        request.outputPath = m_out.filePath(name);
        request.title = QStringLiteral("Rock Beat");
        return request;
    }

    CompilerCopy m_compiler;
    QString m_mid;
    QTemporaryDir m_out;
};
} // namespace

// The WAV holds what `fluidsynth -F` renders of the compiled song with the
// export's gain, reverb and chorus (but for dither); the FLAC decodes to the
// same samples; the Ogg Vorbis file is a stereo file of the song's length;
// each carries the song's name as its title. The song is written in chunks
// as it renders, with the progress on the way.
TEST_F(AudioExportTest, EachFormatHoldsTheSongAsFluidSynthRendersItWithTheSameEffects)
{
    std::vector<double> progress;
    const AudioExportResult wav = exportAudio(request("Rock Beat.wav"), [&](double done) {
        progress.push_back(done);
        return true;
    });
    ASSERT_TRUE(wav.written) << wav.error.toStdString();
    for (const char* name : {"Rock Beat.flac", "Rock Beat.ogg"}) {
        const AudioExportResult result = exportAudio(request(name));
        ASSERT_TRUE(result.written) << name << ": " << result.error.toStdString();
    }
    EXPECT_EQ(entriesOf(m_out.path()), QStringList({"Rock Beat.flac", "Rock Beat.ogg", "Rock Beat.wav"}));

    const std::vector<std::int16_t> reference = referenceRender(kTestSoundFont, m_mid, effectsOf(PlaybackOptions()));
    ASSERT_GT(reference.size(), std::size_t(kRate) * 2); // a second at least
    const Decoded fromWav = decode(m_out.filePath("Rock Beat.wav"));
    ASSERT_TRUE(fromWav.opened);
    EXPECT_EQ(fromWav.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(fromWav.rate, kRate);
    EXPECT_EQ(fromWav.channels, 2);
    EXPECT_EQ(fromWav.title, "Rock Beat");
    EXPECT_EQ(fromWav.samples.size(), reference.size());
    EXPECT_LE(largestDifference(fromWav.samples, reference, 0, reference.size()), 2);
    EXPECT_GT(loudest(fromWav.samples, 0, fromWav.samples.size()), 1000); // not two silences
    // Reverb is on: without it the render differs.
    const std::vector<std::int16_t> dry = referenceRender(kTestSoundFont, m_mid);
    EXPECT_GT(largestDifference(fromWav.samples, dry, 0, dry.size()), 100);

    const Decoded fromFlac = decode(m_out.filePath("Rock Beat.flac"));
    ASSERT_TRUE(fromFlac.opened);
    EXPECT_EQ(fromFlac.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    EXPECT_EQ(fromFlac.title, "Rock Beat");
    EXPECT_TRUE(fromFlac.samples == fromWav.samples);

    const Decoded fromOgg = decode(m_out.filePath("Rock Beat.ogg"));
    ASSERT_TRUE(fromOgg.opened);
    EXPECT_EQ(fromOgg.format, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    EXPECT_EQ(fromOgg.rate, kRate);
    EXPECT_EQ(fromOgg.channels, 2);
    EXPECT_EQ(fromOgg.title, "Rock Beat");
    EXPECT_NEAR(double(fromOgg.samples.size()), double(fromWav.samples.size()), 2 * 4096);
    EXPECT_GT(loudest(fromOgg.samples, 0, fromOgg.samples.size()), 1000);

    // Chunk by chunk (4096 frames), each reported, never going back.
    EXPECT_GT(progress.size(), fromWav.samples.size() / 2 / 8192);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.front(), 0.0);
    EXPECT_GE(progress.back(), 0.95);
}

// Cancelled before the first chunk or half-way: no file and no temporary
// file, and a file that had the name keeps what it held.
TEST_F(AudioExportTest, ACancelledExportLeavesNoFileAndKeepsTheOldOne)
{
    const struct {
        const char* name;
        int stopAt;         // the progress report that answers "stop"
        QByteArray oldFile; // what a file of that name held before; "": none
    } cases[] = {{"first.wav", 1, {}}, {"half.flac", 5, {}}, {"kept.ogg", 5, "the old file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        AudioExportRequest asked = request(c.name);
        asked.outputPath = folder.filePath(c.name);
        if (!c.oldFile.isEmpty())
            writeBytes(asked.outputPath, c.oldFile);
        int calls = 0;
        const AudioExportResult result = exportAudio(asked, [&](double) { return ++calls < c.stopAt; });
        EXPECT_TRUE(result.cancelled);
        EXPECT_FALSE(result.written);
        EXPECT_EQ(result.error, QString());
        EXPECT_EQ(entriesOf(folder.path()), c.oldFile.isEmpty() ? QStringList() : QStringList({c.name}));
        if (!c.oldFile.isEmpty()) {
            EXPECT_EQ(readBytes(asked.outputPath), c.oldFile);
        }
    }
}

// A name of another type, a folder that is not there or not writable, and a
// folder in the file's place: a clear message and nothing written.
TEST_F(AudioExportTest, ABadPathIsRefusedClearlyAndNothingIsWritten)
{
    QDir(m_out.path()).mkdir("locked");
    QDir(m_out.path()).mkdir("taken.wav");
    QFile::setPermissions(m_out.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner);
    const struct {
        QString name;
        QString message;
        bool asRoot = true; // root writes in a locked folder
    } cases[] = {
        {"song.mp3", m_out.filePath("song.mp3")
                         + " cannot be exported: the name must end in .wav, .flac or .ogg (WAV, "
                           "FLAC or Ogg Vorbis)."},
        {"song", m_out.filePath("song")
                     + " cannot be exported: the name must end in .wav, .flac or .ogg (WAV, FLAC or "
                       "Ogg Vorbis)."},
        {"gone/song.wav", "The audio file " + m_out.filePath("gone/song.wav") + " could not be written: the folder "
                              + m_out.filePath("gone") + " does not exist."},
        {"locked/song.flac",
         "The audio file " + m_out.filePath("locked/song.flac")
             + " could not be written: you may not write in the folder " + m_out.filePath("locked") + ".",
         false},
        {"taken.wav", "The audio file " + m_out.filePath("taken.wav") + " could not be written: it is a folder."},
    };
    for (const auto& c : cases) {
        if (!c.asRoot && ::geteuid() == 0)
            continue;
        const AudioExportResult result = exportAudio(request(c.name));
        EXPECT_FALSE(result.written) << c.name.toStdString();
        EXPECT_EQ(result.error, c.message);
    }
    EXPECT_EQ(entriesOf(m_out.path()), QStringList({"locked", "taken.wav"}));
    EXPECT_EQ(entriesOf(m_out.filePath("locked")), QStringList());
    EXPECT_EQ(entriesOf(m_out.filePath("taken.wav")), QStringList());
}

// The disk fills up in the middle of the song, in every format: the message
// says so, no partial file is left, and the file that had the name stays.
TEST_F(AudioExportTest, AFullDiskIsReportedAndLeavesNoPartialFile)
{
    for (const char* name : {"full.wav", "full.flac", "full.ogg"}) {
        writeBytes(m_out.filePath(name), "the old file");
        const AudioExportResult result = exportAudio(request(name), {}, [](const QString& path) {
            return std::make_unique<FullDiskSink>(path, 20000);
        });
        EXPECT_FALSE(result.written) << name;
        EXPECT_EQ(result.error, "The audio file " + m_out.filePath(name)
                                    + " could not be written: the disk is full. Nothing was saved; free some space "
                                      "or choose another disk.");
        EXPECT_EQ(entriesOf(m_out.path()), QStringList({name})) << name;
        EXPECT_EQ(readBytes(m_out.filePath(name)), "the old file");
        QFile::remove(m_out.filePath(name));
    }
}

// No sound font, and bytes that are no song: the message, and no file.
TEST(AudioExportRefusals, NoSoundFontAndNoSongGiveTheirMessages)
{
    QTemporaryDir folder;
    AudioExportRequest request;
    request.midi = QByteArray("MThd\0\0\0\x06\0\0\0\x01\x01\xE0MTrk\0\0\0\x04\0\xFF\x2F\0", 26);
    request.outputPath = folder.filePath("song.wav");
    EXPECT_EQ(exportAudio(request).error, noSoundFontText(systemSoundFontFolders()));
    request.soundFont = folder.filePath("none.sf2");
    request.midi = "RAW [x]=48";
    EXPECT_TRUE(exportAudio(request).error.contains("no MIDI file")) << exportAudio(request).error.toStdString();
    request.midi = QByteArray("MThd\0\0\0\x06\0\0\0\x01\x01\xE0MTrk\0\0\0\x04\0\xFF\x2F\0", 26);
    EXPECT_TRUE(exportAudio(request).error.startsWith("The sound font " + request.soundFont + " cannot be read"));
    EXPECT_EQ(entriesOf(folder.path()), QStringList());
}
