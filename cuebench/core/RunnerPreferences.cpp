/*
 * Reads and writes the runner's per-user preferences through one QSettings owned by the object:
 * the platform's native store for the user, or an INI file at a given path. The recent folders are
 * a settings array that is rewritten whole on each change. Each folder is stored as text, or as
 * raw bytes when its name does not come back unchanged from its UTF-8 form. Each setter calls sync
 * at once, so the change is written to the file before the call returns.
 */
#include "cuebench/core/RunnerPreferences.h"

#include "support/CompilerFolder.h"
#include "support/NativePath.h"

#include <QSettings>

namespace {
const QString kRecentFoldersKey = QStringLiteral("recentFolders");
const QString kFolderKey = QStringLiteral("folder");
const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kPlayHereKey = QStringLiteral("playback/playHere");

QString withoutTrailingSlash(QString folder)
{
    // The size check keeps "/" itself; "/home/a//" becomes "/home/a".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// A folder as the settings file keeps it: text when its name is UTF-8,
// else its bytes, which a text would lose.
QVariant stored(const QString& folder)
{
    const QByteArray bytes = encodeNativePath(folder);
    // Text is kept only when reading the native bytes as UTF-8 gives back the same name; otherwise
    // the bytes are stored, so the name is not lost.
    if (QString::fromUtf8(bytes) == folder)
        return folder;
    return bytes;
}

QString folderOf(const QVariant& value)
{
    // The inverse of stored: byte values go back through decodeNativePath, and anything else is
    // read as text.
    if (value.typeId() == QMetaType::QByteArray)
        return decodeNativePath(value.toByteArray());
    return value.toString();
}
} // namespace

RunnerPreferences::RunnerPreferences()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kSettingsOrganisation,
                                             QStringLiteral("Cuebench")))
{
    // Never a key of the organisation's file, which names the compiler folder.
    m_settings->setFallbacksEnabled(false);
}

RunnerPreferences::RunnerPreferences(const QString& path)
    : m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat))
{ }

RunnerPreferences::~RunnerPreferences() = default;

QStringList RunnerPreferences::recentFolders() const
{
    QStringList folders;
    const int count = m_settings->beginReadArray(kRecentFoldersKey);
    for (int i = 0; i < count; ++i) {
        m_settings->setArrayIndex(i);
        const QString folder = folderOf(m_settings->value(kFolderKey));
        // Empty entries, repeats and entries past kRecentFolderCount are skipped, so a file edited
        // by hand to hold 12 folders yields the first 8 distinct ones.
        if (!folder.isEmpty() && !folders.contains(folder) && folders.size() < kRecentFolderCount)
            folders << folder;
    }
    m_settings->endArray();
    return folders;
}

void RunnerPreferences::addRecentFolder(const QString& folder)
{
    const QString added = withoutTrailingSlash(folder);
    if (added.isEmpty())
        return;
    QStringList folders = recentFolders();
    // Removing before prepending moves a folder that is already listed to the front instead of
    // listing it twice; mid then lets the oldest folder fall off.
    folders.removeAll(added);
    folders.prepend(added);
    storeRecentFolders(folders.mid(0, kRecentFolderCount));
}

void RunnerPreferences::removeRecentFolder(const QString& folder)
{
    QStringList folders = recentFolders();
    // The trailing slash is stripped as addRecentFolder does, so "/a/" removes the "/a" that was
    // added.
    folders.removeAll(withoutTrailingSlash(folder));
    storeRecentFolders(folders);
}

void RunnerPreferences::storeRecentFolders(const QStringList& folders)
{
    // The old array is removed first, so entries past the new size do not survive under the array
    // key.
    m_settings->remove(kRecentFoldersKey);
    m_settings->beginWriteArray(kRecentFoldersKey, int(folders.size()));
    for (int i = 0; i < folders.size(); ++i) {
        m_settings->setArrayIndex(i);
        m_settings->setValue(kFolderKey, stored(folders[i]));
    }
    m_settings->endArray();
    m_settings->sync();
}

QByteArray RunnerPreferences::windowGeometry() const
{
    return m_settings->value(kGeometryKey).toByteArray();
}

void RunnerPreferences::setWindowGeometry(const QByteArray& geometry)
{
    m_settings->setValue(kGeometryKey, geometry);
    m_settings->sync();
}

std::optional<bool> RunnerPreferences::playHere() const
{
    const QVariant value = m_settings->value(kPlayHereKey);
    if (!value.isValid())
        return std::nullopt;
    // setPlayHere stores a bool and an INI file holds text, so both are compared as trimmed,
    // lower-case text; "True " counts as true.
    const QString text = value.toString().trimmed().toLower();
    if (text == QStringLiteral("true"))
        return true;
    if (text == QStringLiteral("false"))
        return false;
    return std::nullopt; // a value the user did not choose here: as if unset
}

void RunnerPreferences::setPlayHere(bool playHere)
{
    m_settings->setValue(kPlayHereKey, playHere);
    m_settings->sync();
}
