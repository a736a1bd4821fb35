#pragma once
// A song rendered offline by the built-in playback and written as an audio
// file: WAV, FLAC or Ogg Vorbis by the output name's extension (libsndfile).
// No window: Cuebench's Export Audio and its "--export-audio" both use it.
//
// The file is written beside its target under a temporary name and renamed
// over it at the end (ReplacingFile), so a cancelled or failed export leaves
// no partial file, and whatever had the name before stays as it was. The
// song is rendered and encoded in chunks: memory does not grow with its
// length.
#include "playback/Playback.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

enum class AudioFormat { Wav, Flac, OggVorbis };

// By the name's extension, in any case: .wav, .flac, .ogg (also .oga).
std::optional<AudioFormat> audioFormatForName(const QString& path);

// The file dialog's filter ("Label|pattern|..."), WAV first.
QString audioFileFilter();

// Where the encoded bytes go: a file under a temporary name until commit.
// Writes come at the end (append) or over what was written (overwrite),
// as an encoder that fills in its header at the end does.
class AudioFileSink {
public:
    virtual ~AudioFileSink() = default;
    virtual bool append(const void* data, std::size_t size) = 0;
    virtual bool overwrite(std::size_t offset, const void* data, std::size_t size) = 0;
    // Puts the complete file in place of the target.
    virtual bool commit() = 0;
    // The system error number of the first failure; 0 while all is well.
    virtual int errorNumber() const = 0;
};
// The sink for a path: a ReplacingFile (links the user made are written
// through); another maker stands in where the disk's answers are to be set.
using AudioSinkMaker = std::function<std::unique_ptr<AudioFileSink>(const QString& path)>;
std::unique_ptr<AudioFileSink> replacingFileSink(const QString& path);

struct AudioExportRequest {
    QByteArray midi;         // the song, Standard MIDI File bytes
    QString soundFont;       // the font to render with; "" when none was found
    QString outputPath;      // the file to write
    QString title;           // the song's name, the file's title where the format has one
    PlaybackOptions options; // the rate, gain, reverb and chorus of the render
};

struct AudioExportResult {
    bool written = false;   // the file is complete and in place
    bool cancelled = false; // the progress callback asked to stop
    QString error;          // why not, when neither
};

// Called between chunks with the part done (0 to 1); false stops the export.
using AudioExportProgress = std::function<bool(double done)>;

// Renders the whole song, as `fluidsynth -F` would with the same options,
// and writes it. Blocks until done: run it on a worker thread in a window.
AudioExportResult exportAudio(const AudioExportRequest& request, const AudioExportProgress& progress = {},
                              const AudioSinkMaker& makeSink = replacingFileSink);
