#pragma once
// Cuebench's own per-user settings: the recent folders, the window's
// size and place, and whether songs play in the window. They live in a file of Cuebench's own
// ($XDG_CONFIG_HOME/Stickwerks Beatsmith/Cuebench.conf), apart from
// BEATSMITH.INI, which holds the compiler's settings, and from the file
// that names the compiler folder.
#include <QByteArray>
#include <QStringList>
#include <memory>
#include <optional>

class QSettings;

class RunnerPreferences {
public:
    static constexpr int kRecentFolderCount = 8;

    // The user's own file.
    RunnerPreferences();
    // The file at `path` instead (a test's own).
    explicit RunnerPreferences(const QString& path);
    ~RunnerPreferences();

    // Newest first, at most kRecentFolderCount; names keep their bytes
    // (NativePath.h).
    QStringList recentFolders() const;
    // Puts the folder first (once: a trailing "/" makes no other folder),
    // keeps the newest kRecentFolderCount, and writes at once.
    void addRecentFolder(const QString& folder);
    void removeRecentFolder(const QString& folder);

    // What QWidget::saveGeometry gave; empty before the first close.
    QByteArray windowGeometry() const;
    void setWindowGeometry(const QByteArray& geometry);

    // Play Here: Make & Play and Just Play MID play in the window (true) or
    // start the "midiplayer" command (false); unset until the user chooses,
    // and then the window plays here when it can (a sound font and an audio
    // output are found).
    std::optional<bool> playHere() const;
    void setPlayHere(bool playHere);

private:
    void storeRecentFolders(const QStringList& folders);

    std::unique_ptr<QSettings> m_settings;
};
