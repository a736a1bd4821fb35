#pragma once
// The window's Export Audio...: asks for the audio file's name, renders and
// writes it on a thread of its own (DrumAudioExport.h) behind a progress
// dialog with Cancel, and reports through the Desktop.
#include "support/CompilerFolder.h"

#include <QObject>
#include <QPointer>

class Desktop;
class DrumAudioExportJob;
class QProgressDialog;
class QWidget;
struct AudioExportResult;

class ExportAudioCommand : public QObject {
    Q_OBJECT
public:
    ExportAudioCommand(QWidget* owner, Desktop& desktop, const CompilerPaths& paths);
    ~ExportAudioCommand() override;

    // Exports `drumFile` (absolute) to the file the user names.
    void run(const QString& drumFile);
    bool isRunning() const;

Q_SIGNALS:
    // A line for the results box: what was written, or that it was cancelled.
    void reported(const QString& line);

private:
    void finish(const AudioExportResult& result);

    QWidget* m_owner;
    Desktop& m_desktop;
    CompilerPaths m_paths;
    DrumAudioExportJob* m_job;
    QPointer<QProgressDialog> m_progress;
    QString m_output;
};
