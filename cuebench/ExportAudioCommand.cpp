/*
 * Runs one audio export at a time. run asks for the output name, confirms replacing an existing
 * file and finds a sound font, then starts the job and shows a window-modal progress dialog. The
 * job's progress moves the dialog and its end reaches finish, which removes the dialog and reports
 * the outcome as a line through reported or in a warning box. m_output keeps the chosen name from
 * run to finish.
 */
#include "cuebench/ExportAudioCommand.h"

#include "cuebench/core/DrumAudioExport.h"
#include "playback/SoundFont.h"
#include "support/NativePath.h"
#include "support/ui/Desktop.h"

#include <QProgressDialog>
#include <QWidget>

#include <sys/stat.h>

namespace {
bool exists(const QString& path)
{
    struct stat info { };
    // lstat counts a symbolic link as present even when what it points to is gone.
    return ::lstat(encodeNativePath(path).constData(), &info) == 0;
}
} // namespace

ExportAudioCommand::ExportAudioCommand(QWidget* owner, Desktop& desktop, const CompilerPaths& paths)
    : QObject(owner), m_owner(owner), m_desktop(desktop), m_paths(paths), m_job(new DrumAudioExportJob(this))
{
    // m_progress is a QPointer, so progress that comes before the dialog exists or after it is
    // deleted is dropped.
    connect(m_job, &DrumAudioExportJob::progressed, this, [this](int percent) {
        if (m_progress)
            m_progress->setValue(percent);
    });
    connect(m_job, &DrumAudioExportJob::finished, this, &ExportAudioCommand::finish);
}

ExportAudioCommand::~ExportAudioCommand() = default;

bool ExportAudioCommand::isRunning() const
{
    return m_job->isRunning();
}

void ExportAudioCommand::run(const QString& drumFile)
{
    if (m_job->isRunning())
        return; // the progress dialog is in front of the window meanwhile
    // The folder keeps its trailing slash; a name with no slash gives an empty folder and a
    // suggestion of the title alone.
    const QString folder = drumFile.left(drumFile.lastIndexOf(QLatin1Char('/')) + 1);
    const QString output = m_desktop.saveFileDialog(m_owner, audioFileFilter(), kExportAudioTitle,
                                                    folder + songTitle(drumFile) + QStringLiteral(".wav"));
    if (output.isEmpty())
        return;
    // The dialog leaves replacing a file to its caller.
    if (audioFormatForName(output) && exists(output)
        && m_desktop.messageBox(m_owner, QStringLiteral("%1 already exists. Do you want to replace it?").arg(output),
                                kExportAudioTitle, BoxIcon::Question, BoxButtons::YesNo)
               != BoxAnswer::Yes)
        return;
    const SoundFontChoice font = findSoundFont(soundFontSetting(), systemSoundFontFolders());
    // Without a sound font nothing is started; the message says why.
    if (font.path.isEmpty()) {
        m_desktop.messageBox(m_owner, font.message, kExportAudioTitle, BoxIcon::Warning);
        return;
    }
    m_output = output;
    // The job starts before the dialog exists; its early progress is dropped and the dialog opens
    // at 0.
    m_job->start(m_paths, DrumAudioExport{drumFile, output, font.path});

    m_progress = new QProgressDialog(QStringLiteral("Exporting %1 to %2...").arg(songTitle(drumFile), output),
                                     QStringLiteral("Cancel"), 0, 100, m_owner);
    m_progress->setObjectName(QStringLiteral("dlgExportProgress"));
    m_progress->setWindowTitle(kExportAudioTitle);
    m_progress->setAccessibleName(QStringLiteral("Export progress"));
    m_progress->setWindowModality(Qt::WindowModal);
    // Without these, reaching 100 would hide or reset the dialog before finish has removed it; a
    // minimum duration of 0 shows it at once.
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setMinimumDuration(0);
    connect(m_progress, &QProgressDialog::canceled, m_job, &DrumAudioExportJob::cancel);
    m_progress->setValue(0);
    m_progress->show();
}

void ExportAudioCommand::finish(const AudioExportResult& result)
{
    if (m_progress) {
        m_progress->disconnect(m_job); // closing it would cancel
        m_progress->hide();
        // Deleted later, and the QPointer then turns null, so late progress is ignored.
        m_progress->deleteLater();
    }
    // A written file wins over cancellation; only when neither holds is the error shown in a box.
    if (result.written)
        Q_EMIT reported(QStringLiteral("Exported %1").arg(m_output));
    else if (result.cancelled)
        Q_EMIT reported(QStringLiteral("The export to %1 was cancelled; nothing was written.").arg(m_output));
    else
        m_desktop.messageBox(m_owner, result.error, kExportAudioTitle, BoxIcon::Warning);
}
