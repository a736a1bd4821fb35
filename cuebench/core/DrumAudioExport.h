#pragma once
// Export Audio: a .drum file compiled as Make & Play compiles it (in memory,
// with the compiler folder's BEATSMITH.INI and patterns.lst, no file
// written) and its song written as WAV, FLAC or Ogg Vorbis (AudioExport.h),
// on the calling thread or on a thread of its own for a window.
#include "playback/AudioExport.h"
#include "support/CompilerFolder.h"

#include <QObject>

#include <atomic>
#include <thread>

inline const QString kExportAudioTitle = QStringLiteral("Export Audio");
inline const QString kNoFilesExportText = QStringLiteral("There's nothing in the list to export.");
inline const QString kNothingSelectedExportText =
    QStringLiteral("Select the .drum file to export in the list, then choose \"Export Audio...\" again.");

struct DrumAudioExport {
    QString drumFile;   // absolute
    QString outputPath; // absolute; its extension chooses the format
    QString soundFont;  // "" when none was found
};

// The song's name, the audio file's title: the file's name without ".drum".
QString songTitle(const QString& drumFile);

// Reads and compiles the file, then renders and writes its song. A compile
// that fails gives the compiler's messages as the error.
AudioExportResult exportDrumFile(const CompilerPaths& paths, const DrumAudioExport& what,
                                 const AudioExportProgress& progress = {},
                                 const AudioSinkMaker& makeSink = replacingFileSink);

// "cuebench --export-audio FILE.drum OUT": no window, no display needed.
inline const QString kExportAudioOption = QStringLiteral("--export-audio");
// The exit status for `arguments` (the words after the option; relative
// names are taken from the current folder): 0 only when OUT is complete;
// 1 when the export failed, 2 for a wrong command line, after a message on
// standard error. `ownFolder` is the program's folder (locateCompilerFolder).
int exportAudioCommand(const QStringList& arguments, const QString& ownFolder);

// One export on a thread of its own; its reports arrive on the job's thread.
class DrumAudioExportJob : public QObject {
    Q_OBJECT
public:
    explicit DrumAudioExportJob(QObject* parent = nullptr) : QObject(parent) { }
    ~DrumAudioExportJob() override; // cancels a running export and waits for it

    // Starts the export; false while one runs.
    bool start(const CompilerPaths& paths, const DrumAudioExport& what,
               const AudioSinkMaker& makeSink = replacingFileSink);
    // Asks the running export to stop; it then finishes as cancelled, and
    // leaves no file.
    void cancel() { m_cancel = true; }
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    void progressed(int percent);
    void finished(const AudioExportResult& result);

private:
    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    bool m_running = false;
};
