/*
 * Compiles a .drum file in memory and hands its MIDI to exportAudio, either from the command line
 * or as a background job. exportAudioCommand checks the arguments, the compiler folder, its INI
 * file and a sound font, then exports on the calling thread. DrumAudioExportJob runs
 * exportDrumFile on a worker thread and posts progress and the result back as queued calls. The
 * worker's progress callback reads m_cancel to stop the export.
 */
#include "cuebench/core/DrumAudioExport.h"

#include "beatsmith/core/BeatsmithRun.h"
#include "support/NativePath.h"
#include "support/base/WholeFile.h"

#include "playback/SoundFont.h"
#include "support/ProgramCall.h"

#include <QMetaObject>

#include <cstdio>

namespace {
void printError(const QString& text)
{
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
}
} // namespace

QString songTitle(const QString& drumFile)
{
    const QString name = drumFile.mid(drumFile.lastIndexOf(QLatin1Char('/')) + 1);
    // The match ignores case, so "Song.DRUM" gives "Song"; a name without that ending stays whole.
    return name.endsWith(QLatin1String(".drum"), Qt::CaseInsensitive) ? name.chopped(5) : name;
}

AudioExportResult exportDrumFile(const CompilerPaths& paths, const DrumAudioExport& what,
                                 const AudioExportProgress& progress, const AudioSinkMaker& makeSink)
{
    AudioExportResult result;
    std::string reason;
    const std::optional<std::string> text = readWholeFile(encodeNativePath(what.drumFile).toStdString(), reason);
    if (!text) {
        result.error = QStringLiteral("%1 cannot be read: %2.").arg(what.drumFile, QString::fromStdString(reason));
        return result;
    }
    // As Make & Play's compiler run: no -notimesig, the folder's settings.
    const CompiledText compiled = compileDrumText(*text, encodeNativePath(what.drumFile).toStdString(),
                                                  encodeNativePath(paths.gsCompilerFolder).toStdString(), false);
    if (!compiled.succeeded) {
        result.error = QStringLiteral("%1 could not be compiled, so nothing was exported.\n\n%2")
                           .arg(what.drumFile, QString::fromStdString(compiled.messages).trimmed());
        return result;
    }
    AudioExportRequest request;
    request.midi = QByteArray(reinterpret_cast<const char*>(compiled.midi.data()), qsizetype(compiled.midi.size()));
    request.soundFont = what.soundFont;
    request.outputPath = what.outputPath;
    request.title = songTitle(what.drumFile);
    return exportAudio(request, progress, makeSink);
}

int exportAudioCommand(const QStringList& arguments, const QString& ownFolder)
{
    // Only the file and the output may be given; any other count is a usage error, with status 2.
    if (arguments.size() != 2) {
        printError(QStringLiteral("Usage: cuebench --export-audio FILE.drum OUT.wav|OUT.flac|OUT.ogg"));
        return 2;
    }
    QString setupError;
    const CompilerPaths paths = locateCompilerFolder(ownFolder, &setupError);
    if (!setupError.isEmpty()) {
        printError(kSetupFailedText.arg(paths.gsCompilerFolder, setupError));
        return 1;
    }
    if (!gfnFileExists(paths.gsIniFile)) {
        printError(kNotInitializedText);
        return 1;
    }
    const SoundFontChoice font = findSoundFont(soundFontSetting(), systemSoundFontFolders());
    // The message is printed even when a font was found; only an empty path ends the command.
    if (!font.message.isEmpty())
        printError(font.message); // none at all, or another than the one chosen
    if (font.path.isEmpty())
        return 1;
    const DrumAudioExport what{pathForProgram(arguments[0]), pathForProgram(arguments[1]), font.path};
    const AudioExportResult result = exportDrumFile(paths, what);
    if (!result.written) {
        printError(result.error);
        return 1;
    }
    return 0;
}

DrumAudioExportJob::~DrumAudioExportJob()
{
    // Setting cancel first makes the progress callback return false, so the join waits only for
    // the worker to stop, not for a whole export.
    m_cancel = true;
    if (m_worker.joinable())
        m_worker.join();
}

bool DrumAudioExportJob::start(const CompilerPaths& paths, const DrumAudioExport& what, const AudioSinkMaker& makeSink)
{
    if (m_running)
        return false;
    // A worker that has ended must still be joined before m_worker is assigned again, or
    // std::thread's assignment would terminate the program.
    if (m_worker.joinable())
        m_worker.join(); // ended: it has reported
    m_running = true;
    m_cancel = false;
    m_worker = std::thread([this, paths, what, makeSink] {
        // Holds the last percent posted, so a report is queued only when the whole percent
        // changes: progress of 0.004 and then 0.009 both give 0 and post one report.
        int shown = -1;
        const AudioExportResult result = exportDrumFile(
            paths, what,
            [this, &shown](double done) {
                const int percent = int(done * 100);
                if (percent != shown) {
                    shown = percent;
                    QMetaObject::invokeMethod(
                        this, [this, percent] { Q_EMIT progressed(percent); }, Qt::QueuedConnection);
                }
                // The callback's return value tells the export whether to go on; after cancel() it
                // is false.
                return !m_cancel;
            },
            makeSink);
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                // m_running is cleared on the job's thread just before finished, so a start() made
                // from a finished handler is accepted.
                m_running = false;
                Q_EMIT finished(result);
            },
            Qt::QueuedConnection);
    });
    return true;
}
