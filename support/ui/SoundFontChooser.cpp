/*
 * Repeats a warning box with a "Choose Sound Font..." action and then an open-file dialog. This
 * goes on until the user cancels or picks a file that soundFontFileProblem accepts. That file is
 * stored with setSoundFontSetting and returned.
 */
#include "support/ui/SoundFontChooser.h"

#include "playback/SoundFont.h"
#include "support/ui/Desktop.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Where the dialog opens: beside the font chosen before, else the system's
// fonts, else the user's home.
QString initialFolder()
{
    const QString chosen = soundFontSetting();
    // Tests the folder of the earlier font, not the file itself, so a deleted font still opens the
    // dialog where it was.
    if (!chosen.isEmpty() && QFileInfo(chosen).absoluteDir().exists())
        return QFileInfo(chosen).absolutePath();
    // The first listed folder that exists as a folder wins.
    for (const QString& folder : systemSoundFontFolders()) {
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return QDir::homePath();
}
} // namespace

QString offerSoundFontChoice(Desktop& desktop, QWidget* owner, const QString& message, const QString& title)
{
    QString text = message;
    for (;;) {
        MessageBoxRequest request{text, title, BoxIcon::Warning, BoxButtons::Ok};
        request.action = kChooseSoundFontCaption;
        if (desktop.messageBox(owner, request) != BoxAnswer::Action)
            return {};
        const QString chosen = desktop.openFileDialog(owner, kSoundFontFilter, kChooseSoundFontTitle, initialFolder());
        if (chosen.isEmpty())
            return {};
        const QString path = QFileInfo(chosen).absoluteFilePath();
        // The problem text becomes the next round's message, so the box then says why this file
        // was refused; an empty text means the file was accepted.
        text = soundFontFileProblem(path);
        if (text.isEmpty()) {
            setSoundFontSetting(path);
            return path;
        }
    }
}
