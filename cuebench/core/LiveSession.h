#pragma once
// Live: one .drum file followed while the user edits it in any editor.
// Every save (written in place, or written beside it and renamed over it,
// as vim, gedit and kate save) compiles the file again in memory, as Make &
// Play's compiler compiles it (the compiler folder's BEATSMITH.INI and
// patterns.lst, the same bytes and messages), and hands on the new song or
// the compiler's messages. Nothing is written: no .mid, no .log; Make & Play
// makes those. Nothing else in the folder compiles anything, and a save that
// leaves the text as it was compiles nothing.
//
// Use:
//   LiveSession live;
//   connect(&live, &LiveSession::songReady, ...);      // the new song
//   connect(&live, &LiveSession::compileFailed, ...);  // the last good song stays
//   live.start(file, compilerFolder);   // compiles it at once, then follows it
//   live.stop();
#include "cuebench/core/FolderWatch.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <thread>

class QFileSystemWatcher;
class QTimer;

// Live's lines for the results box and its box when nothing is selected.
inline const QString kLiveTitle = QStringLiteral("Live");
inline const QString kNothingSelectedLiveText =
    QStringLiteral("Select the .drum file to follow in the list, then choose \"Live\" again.");
inline QString liveFileGoneText(const QString& file)
{
    return QStringLiteral("Live: %1 is not there (deleted or moved away). It is compiled again when it is back.")
        .arg(file);
}
inline QString liveFileBackText(const QString& file)
{
    return QStringLiteral("Live: %1 is back.").arg(file);
}

class LiveSession : public QObject {
    Q_OBJECT
public:
    // Changes to the file this close together are one save: an editor's
    // writes and rename, or a burst of saves, compile once.
    static constexpr int kSettleMs = 30;
    // The largest file Live compiles: a few milliseconds of compiling, a
    // song of minutes. Make & Play compiles larger ones.
    static constexpr std::size_t kMaxFileBytes = std::size_t{4} << 20;
    // The largest song Live plays (the compiler's limit for a file is 256 MB).
    static constexpr std::uint64_t kMaxSongBytes = 64'000'000;

    explicit LiveSession(QObject* parent = nullptr, InotifyCalls calls = systemInotifyCalls());
    ~LiveSession() override; // waits for a compile under way

    // Follows `drumFile` (made absolute) instead of any other, compiled with
    // the settings of `compilerFolder`; compiles it at once (songReady or
    // compileFailed), or says it is missing (missingChanged) and compiles it
    // when it is there.
    void start(const QString& drumFile, const QString& compilerFolder);
    // Follows nothing; a compile under way is dropped.
    void stop();

    bool isActive() const { return m_active; }
    // The absolute path of the file followed, as the compiler's messages name it.
    QString file() const { return m_file; }
    bool isMissing() const { return m_missing; }
    // A change waits for its settle time, or a compile runs.
    bool isBusy() const;

Q_SIGNALS:
    // The song of the saved text, and the compiler's warnings ("" when none).
    void songReady(const QByteArray& midi, const QString& messages);
    // The compiler's lines for the saved text ("PATH:LINE:COLUMN: error:
    // ..."), or one such line saying why the file cannot be compiled here.
    void compileFailed(const QString& output);
    // The file is gone from its folder (deleted, moved away), or back.
    void missingChanged(bool missing);

private:
    struct Outcome;
    void onFolderChanged(const DrumFileChanges& changes);
    void onSettled();
    void compile();
    void finishCompile(int generation, const Outcome& outcome);
    void setMissing(bool missing);
    void watchFile();

    FolderWatch* m_watch = nullptr;
    QFileSystemWatcher* m_fileWatch = nullptr;
    QTimer* m_settle = nullptr;
    bool m_active = false;
    QString m_file;
    QByteArray m_nativeFile;
    QByteArray m_nativeName; // within its folder
    QString m_compilerFolder;
    bool m_missing = false;
    QByteArray m_compiledHash; // of the text compiled last, failed or not
    int m_generation = 0;      // a start or stop drops the compile under way
    std::thread m_compiler;
    bool m_compiling = false;
    bool m_compileAgain = false; // the file changed during the compile
};
