/*
 * Picks and checks the sound font used for playback. The first choice is the stored setting if it
 * names a regular file; next come two well-known General MIDI fonts in the given folders; last
 * comes the first .sf2 or .sf3 file found there. findSoundFont returns the path together with a
 * message for the caller to show when it fell back or found nothing. soundFontFileProblem checks a
 * given path on its own by reading its first twelve bytes.
 */
#include "playback/SoundFont.h"

#include "support/CompilerFolder.h"
#include "support/NativePath.h"
#include "support/base/WholeFile.h"

#include <QDir>
#include <QSettings>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A regular file (not a folder, a pipe or a device), following links.
bool isRegularFile(const QString& path)
{
    // stat rather than lstat, so a link to a font counts as the font.
    struct stat info { };
    return !path.isEmpty() && ::stat(encodeNativePath(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}
} // namespace

QString soundFontSetting()
{
    return gfnRegGetString(kSettingsOrganisation, kSoundFontValue);
}

void setSoundFontSetting(const QString& path)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kSettingsOrganisation);
    // Removing the value lets the next lookup fall back to searching the folders.
    if (path.isEmpty())
        settings.remove(kSoundFontValue);
    else
        settings.setValue(kSoundFontValue, path);
}

QStringList systemSoundFontFolders()
{
    return {QStringLiteral("/usr/share/sounds/sf2"), QStringLiteral("/usr/share/sounds/sf3")};
}

QString noSoundFontText(const QStringList& folders)
{
    return QStringLiteral("No sound font was found for playing (looked in %1). Install the package "
                          "fluid-soundfont-gm, or choose a sound font file (.sf2 or .sf3) in the preferences.")
        .arg(folders.join(QStringLiteral(", ")));
}

SoundFontChoice findSoundFont(const QString& chosen, const QStringList& folders)
{
    SoundFontChoice choice;
    // An empty setting fails here through the isEmpty test.
    if (isRegularFile(chosen)) {
        choice.path = chosen;
        return choice;
    }
    QString found;
    // Names form the outer loop, so default-GM.sf2 in any folder wins over FluidR3_GM.sf2 in an
    // earlier folder; the isEmpty test keeps the first hit.
    for (const QString& name : {QStringLiteral("default-GM.sf2"), QStringLiteral("FluidR3_GM.sf2")}) {
        for (const QString& folder : folders) {
            if (found.isEmpty() && isRegularFile(QDir(folder).filePath(name)))
                found = QDir(folder).filePath(name);
        }
    }
    // Only reached when neither name was found: folders are taken in order, and within each the
    // first file by name.
    for (const QString& folder : folders) {
        if (!found.isEmpty())
            break;
        const QStringList names = QDir(folder).entryList({QStringLiteral("*.sf2"), QStringLiteral("*.sf3"),
                                                          QStringLiteral("*.SF2"), QStringLiteral("*.SF3")},
                                                         QDir::Files | QDir::Readable, QDir::Name);
        for (const QString& name : names) {
            // Checked again with stat, so only a regular file, following links, is taken.
            if (isRegularFile(QDir(folder).filePath(name))) {
                found = QDir(folder).filePath(name);
                break;
            }
        }
    }
    choice.path = found;
    if (found.isEmpty())
        choice.message = noSoundFontText(folders);
    else if (!chosen.isEmpty())
        choice.message =
            QStringLiteral("The sound font %1 chosen in the preferences is not there or is no file; %2 is used.")
                .arg(chosen, found);
    return choice;
}

QString soundFontFileProblem(const QString& path)
{
    std::string reason;
    const int fd = openRegularFile(encodeNativePath(path).toStdString(), O_RDONLY, reason);
    if (fd < 0)
        return QStringLiteral("The file %1 cannot be read: %2.").arg(path, QString::fromStdString(reason));
    // A RIFF file of the form "sfbk".
    char head[12] = {};
    const ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    if (got != ssize_t(sizeof head) || QByteArray(head, 4) != "RIFF" || QByteArray(head + 8, 4) != "sfbk")
        return QStringLiteral("The file %1 is no sound font: a SoundFont file (.sf2 or .sf3) is needed.").arg(path);
    // An empty string means the file looks usable.
    return {};
}
