/*
 * Renders a song through a sound font and encodes it to WAV, FLAC or Ogg Vorbis through
 * libsndfile's virtual I/O, so every byte the encoder produces goes to an AudioFileSink instead of
 * straight to disk. exportAudio checks the name, the font and the song first, then builds the
 * sink, loads the font, renders, closes the encoder and commits the sink last. SinkFile tracks the
 * encoder's cursor and the byte count handed to the sink, and the five sink callbacks turn seeks
 * and writes into appends and overwrites. Each failure returns early with a message, and
 * writeFailureText turns the sink's errno into that message.
 */
#include "playback/AudioExport.h"

#include "playback/SoundFont.h"
#include "support/NativePath.h"
#include "support/base/ReplacingFile.h"

#include <sndfile.h>

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {
// What rings on after the song's last event is rendered too, up to this long.
constexpr double kMostRingingSeconds = 60;
// A WAV file counts its bytes in 32 bits.
constexpr std::uint64_t kMostWavBytes = 0xFFFFFFFFull - 65536;

class ReplacingFileSink : public AudioFileSink {
public:
    // The path goes through encodeNativePath before ReplacingFile opens it.
    explicit ReplacingFileSink(const QString& path) : m_file(encodeNativePath(path).toStdString()) { }
    bool append(const void* data, std::size_t size) override { return m_file.append(data, size); }
    bool overwrite(std::size_t offset, const void* data, std::size_t size) override
    {
        return m_file.overwrite(offset, data, size);
    }
    bool commit() override { return m_file.commit(); }
    int errorNumber() const override { return m_file.errorNumber(); }

private:
    ReplacingFile m_file;
};

// libsndfile's view of the sink: a file it writes, seeks in and reads its
// length of; nothing is read back while writing.
struct SinkFile {
    // Receives every byte the encoder writes.
    AudioFileSink* sink = nullptr;
    // Bytes handed to the sink so far.
    sf_count_t size = 0;
    // Encoder's cursor; a seek may move it past size.
    sf_count_t position = 0;
};

sf_count_t sinkLength(void* data)
{
    return static_cast<SinkFile*>(data)->size;
}

sf_count_t sinkSeek(sf_count_t offset, int whence, void* data)
{
    auto* file = static_cast<SinkFile*>(data);
    // SEEK_SET counts from 0. A result below zero is clamped to 0: position 50 with SEEK_CUR and
    // -80 gives 0.
    const sf_count_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? file->size : 0;
    file->position = std::max<sf_count_t>(0, base + offset);
    return file->position;
}

sf_count_t sinkRead(void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t sinkWrite(const void* bytes, sf_count_t count, void* data)
{
    auto* file = static_cast<SinkFile*>(data);
    const auto* from = static_cast<const char*>(bytes);
    if (count <= 0)
        return 0;
    // A seek past the end leaves a gap of zeros, as a file would.
    if (file->position > file->size) {
        // E.g. size 100 and position 120 appends 20 zero bytes, then the write goes on at 120 as a
        // plain append.
        const std::vector<char> gap(std::size_t(file->position - file->size), 0);
        if (!file->sink->append(gap.data(), gap.size()))
            return 0;
        file->size = file->position;
    }
    // Bytes that fall on data already in the sink are overwritten and the rest appended. E.g. size
    // 100, position 90, count 20: 10 are overwritten at 90, 10 are appended, and position and size
    // both end at 110.
    const sf_count_t over = std::min(count, file->size - file->position);
    if (over > 0 && !file->sink->overwrite(std::size_t(file->position), from, std::size_t(over)))
        return 0;
    if (count > over && !file->sink->append(from + over, std::size_t(count - over)))
        return 0;
    file->position += count;
    file->size = std::max(file->size, file->position);
    return count;
}

sf_count_t sinkTell(void* data)
{
    return static_cast<SinkFile*>(data)->position;
}

QString folderOf(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    // E.g. "/music/a.wav" gives "/music"; an empty result falls back to "/".
    return folder.isEmpty() ? QStringLiteral("/") : folder;
}

// Why the file could not be written, from the system's error number.
QString writeFailureText(const QString& path, int error)
{
    QString reason;
    switch (error) {
    // A full disk or quota gets a whole sentence of its own, returned without the shared wording
    // below.
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("The audio file %1 could not be written: the disk is full. Nothing was saved; free "
                              "some space or choose another disk.")
            .arg(path);
    case ENOENT: reason = QStringLiteral("the folder %1 does not exist").arg(folderOf(path)); break;
    case EACCES:
    case EPERM: reason = QStringLiteral("you may not write in the folder %1").arg(folderOf(path)); break;
    case EROFS: reason = QStringLiteral("the folder %1 is read-only").arg(folderOf(path)); break;
    case EISDIR: reason = QStringLiteral("it is a folder"); break;
    case ENOTSUP: reason = QStringLiteral("it is a pipe or a device, not a file"); break;
    case ENOTDIR: reason = QStringLiteral("a part of its folder's path is not a folder"); break;
    // Any other error number uses the system's own text.
    default: reason = QString::fromLocal8Bit(std::strerror(error)); break;
    }
    return QStringLiteral("The audio file %1 could not be written: %2.").arg(path, reason);
}

int sndfileFormat(AudioFormat format)
{
    switch (format) {
    case AudioFormat::Wav: return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case AudioFormat::Flac: return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case AudioFormat::OggVorbis: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    }
    // Reached only by a value outside the three named formats.
    return 0;
}

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
} // namespace

std::optional<AudioFormat> audioFormatForName(const QString& path)
{
    // The match ignores case, so "Song.WAV" is WAV; "oga" also counts as Ogg Vorbis, and a name
    // with no suffix gives nullopt.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("wav"))
        return AudioFormat::Wav;
    if (suffix == QLatin1String("flac"))
        return AudioFormat::Flac;
    if (suffix == QLatin1String("ogg") || suffix == QLatin1String("oga"))
        return AudioFormat::OggVorbis;
    return std::nullopt;
}

QString audioFileFilter()
{
    return QStringLiteral("WAV audio (*.wav)|*.wav|FLAC audio (*.flac)|*.flac|Ogg Vorbis audio (*.ogg)|*.ogg");
}

std::unique_ptr<AudioFileSink> replacingFileSink(const QString& path)
{
    return std::make_unique<ReplacingFileSink>(path);
}

AudioExportResult exportAudio(const AudioExportRequest& request, const AudioExportProgress& progress,
                              const AudioSinkMaker& makeSink)
{
    AudioExportResult result;
    const QString& path = request.outputPath;
    const std::optional<AudioFormat> format = audioFormatForName(path);
    if (!format) {
        result.error = QStringLiteral("%1 cannot be exported: the name must end in .wav, .flac or .ogg (WAV, FLAC "
                                      "or Ogg Vorbis).")
                           .arg(path);
        return result;
    }
    // An empty font path is refused before any work, with text listing the system's sound font
    // folders.
    if (request.soundFont.isEmpty()) {
        result.error = noSoundFontText(systemSoundFontFolders());
        return result;
    }
    Playback playback(request.options);
    if (const QString refused = playback.setSong(request.midi); !refused.isEmpty()) {
        result.error = refused;
        return result;
    }
    const int rate = request.options.sampleRate;
    // The song's length in frames, at least 1, so the progress fraction below never divides by
    // zero.
    const double expectedFrames = std::max(1.0, playback.timing().lengthSeconds() * rate);
    // Frames allowed after the last event. E.g. a 10 s song at 44100 Hz gives 441000 + 2646000 =
    // 3087000 frames.
    std::size_t maxFrames = std::size_t(expectedFrames + kMostRingingSeconds * rate);
    if (*format == AudioFormat::Wav) {
        // 16-bit stereo takes 4 bytes a frame, giving 1073725439 frames; at 48000 Hz that is about
        // 22369 s, some 6.2 hours.
        const std::size_t mostWavFrames = kMostWavBytes / 4;
        if (expectedFrames > double(mostWavFrames)) {
            result.error = QStringLiteral("%1 cannot be exported: the song is too long for a WAV file (at most "
                                          "about 6 hours); choose FLAC or Ogg Vorbis.")
                               .arg(path);
            return result;
        }
        // A WAV stays inside its 32-bit byte count even while the song rings out.
        maxFrames = std::min(maxFrames, mostWavFrames);
    }

    // The path is checked (and the temporary file made) before the font's
    // load, which takes a while.
    std::unique_ptr<AudioFileSink> sink = makeSink(path);
    // A nonzero error number right after construction means the path could not be prepared.
    if (sink->errorNumber() != 0) {
        result.error = writeFailureText(path, sink->errorNumber());
        return result;
    }
    if (const QString failed = playback.loadSoundFontNow(request.soundFont); !failed.isEmpty()) {
        result.error = failed;
        return result;
    }
    // Progress 0 lets the caller cancel after the slow font load, before any encoding.
    if (progress && !progress(0)) {
        result.cancelled = true;
        return result;
    }

    SinkFile sinkFile{sink.get()};
    SF_VIRTUAL_IO io{sinkLength, sinkSeek, sinkRead, sinkWrite, sinkTell};
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = sndfileFormat(*format);
    // The rate, 2 channels and the format must be in info before the open; libsndfile sets up the
    // encoder from them.
    std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open_virtual(&io, SFM_WRITE, &info, &sinkFile));
    if (!file) {
        // The sink's error comes first; otherwise sf_strerror(nullptr) gives libsndfile's text for
        // the failed open.
        result.error = sink->errorNumber() != 0 ? writeFailureText(path, sink->errorNumber())
                                                : QStringLiteral("The audio file %1 could not be written: %2.")
                                                      .arg(path, QString::fromUtf8(sf_strerror(nullptr)));
        return result;
    }
    if (!request.title.isEmpty())
        sf_set_string(file.get(), SF_STR_TITLE, request.title.toUtf8().constData());

    QString encodeError;
    std::size_t rendered = 0;
    const bool completed = playback.renderSong(
        [&](const std::int16_t* samples, std::size_t frames) {
            // A short write stops rendering, and libsndfile's error text is kept for the message
            // below.
            if (sf_writef_short(file.get(), samples, sf_count_t(frames)) != sf_count_t(frames)) {
                encodeError = QString::fromUtf8(sf_strerror(file.get()));
                return false;
            }
            rendered += frames;
            // The fraction is capped at 1 because ringing can run past the expected length.
            if (progress && !progress(std::min(1.0, double(rendered) / expectedFrames))) {
                result.cancelled = true;
                return false;
            }
            return true;
        },
        maxFrames);
    if (result.cancelled)
        return result; // the temporary file goes with the sink
    // release() passes the file out of the unique_ptr, so it is closed only once, here, and its
    // return code kept.
    const int closed = sf_close(file.release());
    // Closing flushes the encoder, so a sink failure may show only now.
    if (sink->errorNumber() != 0) {
        result.error = writeFailureText(path, sink->errorNumber());
        return result;
    }
    if (!completed || closed != 0) {
        result.error = QStringLiteral("The audio file %1 could not be written: %2.")
                           .arg(path, encodeError.isEmpty() ? QString::fromUtf8(sf_error_number(closed)) : encodeError);
        return result;
    }
    // Committing comes last, after the encoder has closed, so only a fully written file is
    // committed.
    if (!sink->commit()) {
        result.error = writeFailureText(path, sink->errorNumber());
        return result;
    }
    result.written = true;
    return result;
}
