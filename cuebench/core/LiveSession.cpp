#include "cuebench/core/LiveSession.h"

#include "beatsmith/core/BeatsmithRun.h"
#include "beatsmith/core/Diagnostics.h"
#include "support/NativePath.h"
#include "support/base/WholeFile.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMetaObject>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

struct LiveSession::Outcome {
    enum class Kind { Unchanged, Compiled, Failed, Gone };
    Kind kind = Kind::Unchanged;
    QByteArray hash; // of the text read; empty when none could be read
    QByteArray midi;
    QString messages;
};

namespace {
// A message about the file as a whole, in the compiler's form, so that the
// results box shows it as one and opens the file from it.
QString fileMessage(const std::string& file, const std::string& text)
{
    return QString::fromUtf8(formatDiagnostic({file, 0, text, false})) + QLatin1Char('\n');
}

bool fileIsThere(const QByteArray& nativePath)
{
    struct stat status { };
    return ::stat(nativePath.constData(), &status) == 0 || errno != ENOENT;
}
} // namespace

LiveSession::LiveSession(QObject* parent, InotifyCalls calls) : QObject(parent)
{
    m_watch = new FolderWatch(this, std::move(calls));
    connect(m_watch, &FolderWatch::changed, this, &LiveSession::onFolderChanged);
    // The file itself too: where the system has no inotify left, the folder
    // watch learns only of names that come and go, not of a file written in
    // place.
    m_fileWatch = new QFileSystemWatcher(this);
    connect(m_fileWatch, &QFileSystemWatcher::fileChanged, this, [this] {
        if (m_active)
            m_settle->start();
    });
    m_settle = new QTimer(this);
    m_settle->setSingleShot(true);
    m_settle->setInterval(kSettleMs);
    connect(m_settle, &QTimer::timeout, this, &LiveSession::onSettled);
}

LiveSession::~LiveSession()
{
    stop();
    if (m_compiler.joinable())
        m_compiler.join();
}

void LiveSession::start(const QString& drumFile, const QString& compilerFolder)
{
    stop();
    m_active = true;
    m_file = QFileInfo(drumFile).absoluteFilePath();
    m_nativeFile = encodeNativePath(m_file);
    const qsizetype slash = m_nativeFile.lastIndexOf('/');
    m_nativeName = m_nativeFile.mid(slash + 1);
    m_compilerFolder = compilerFolder;
    // The folder, not the file: an editor that renames its new file over
    // the old one leaves a watch on the old file with nothing to watch.
    m_watch->watch(decodeNativePath(slash == 0 ? QByteArray("/") : m_nativeFile.left(slash)));
    if (fileIsThere(m_nativeFile)) {
        watchFile();
        compile();
    } else {
        setMissing(true);
    }
}

void LiveSession::watchFile()
{
    // A file replaced by another of its name is a new file to watch. A name
    // Qt cannot encode is left to the folder watch.
    if (!m_fileWatch->files().contains(m_file))
        m_fileWatch->addPath(m_file);
}

void LiveSession::stop()
{
    ++m_generation;
    m_watch->stop();
    if (!m_fileWatch->files().isEmpty())
        m_fileWatch->removePaths(m_fileWatch->files());
    m_settle->stop();
    m_active = false;
    m_missing = false;
    m_compileAgain = false;
    m_compiledHash.clear();
    m_file.clear();
    m_nativeFile.clear();
    m_nativeName.clear();
}

bool LiveSession::isBusy() const
{
    return m_settle->isActive() || (m_compiling && m_active);
}

void LiveSession::onFolderChanged(const DrumFileChanges& changes)
{
    bool ours = changes.whole;
    for (const DrumFile& file : changes.present)
        ours = ours || file.nativeName == m_nativeName;
    for (const QByteArray& name : changes.gone)
        ours = ours || name == m_nativeName;
    if (ours)
        m_settle->start(); // again: the settle time counts from the last change
}

void LiveSession::onSettled()
{
    if (!fileIsThere(m_nativeFile)) {
        setMissing(true);
        return;
    }
    setMissing(false);
    watchFile();
    compile();
}

void LiveSession::compile()
{
    if (m_compiling) {
        m_compileAgain = true; // once this one is in
        return;
    }
    if (m_compiler.joinable())
        m_compiler.join();
    m_compiling = true;
    const int generation = m_generation;
    const std::string path = m_nativeFile.toStdString();
    const std::string folder = encodeNativePath(m_compilerFolder).toStdString();
    const QByteArray lastHash = m_compiledHash;
    // Off the window's thread: a file of the largest size takes a while.
    m_compiler = std::thread([this, generation, path, folder, lastHash] {
        Outcome outcome;
        std::string reason;
        std::string text;
        const int fd = openRegularFile(path, O_RDONLY, reason);
        struct stat status { };
        if (fd < 0 && errno == ENOENT) {
            outcome.kind = Outcome::Kind::Gone;
        } else if (fd < 0) {
            outcome.kind = Outcome::Kind::Failed;
            outcome.messages = fileMessage(path, "cannot read the file: " + reason);
        } else if (::fstat(fd, &status) == 0 && std::uint64_t(status.st_size) > kMaxFileBytes) {
            outcome.kind = Outcome::Kind::Failed;
            outcome.messages = fileMessage(path, "Live compiles files of up to " + std::to_string(kMaxFileBytes >> 20)
                                                     + " MB and this one is larger: use Make & Play for it");
        } else if (!readAll(fd, text, reason, kMaxFileBytes)) {
            outcome.kind = Outcome::Kind::Failed;
            outcome.messages = fileMessage(path, "cannot read the file: " + reason);
        } else {
            outcome.hash = QCryptographicHash::hash(QByteArrayView(text.data(), qsizetype(text.size())),
                                                    QCryptographicHash::Sha256);
            if (outcome.hash != lastHash) {
                // Make & Play's call: the file's absolute path, no "-notimesig".
                const CompiledText compiled = compileDrumText(text, path, folder, false, kMaxSongBytes);
                outcome.kind = compiled.succeeded ? Outcome::Kind::Compiled : Outcome::Kind::Failed;
                outcome.messages = QString::fromUtf8(compiled.messages);
                if (compiled.succeeded)
                    outcome.midi = QByteArray(reinterpret_cast<const char*>(compiled.midi.data()),
                                              qsizetype(compiled.midi.size()));
            }
        }
        if (fd >= 0)
            ::close(fd);
        // Handed to the window's thread; dropped with this object, which
        // waits for the thread before it goes.
        QMetaObject::invokeMethod(
            this, [this, generation, outcome] { finishCompile(generation, outcome); }, Qt::QueuedConnection);
    });
}

void LiveSession::finishCompile(int generation, const Outcome& outcome)
{
    m_compiling = false;
    if (m_compiler.joinable())
        m_compiler.join();
    // An outcome of a file no longer followed, or followed anew, is dropped.
    if (generation == m_generation) {
        switch (outcome.kind) {
        case Outcome::Kind::Unchanged: break;
        case Outcome::Kind::Gone: setMissing(true); break;
        case Outcome::Kind::Compiled:
            m_compiledHash = outcome.hash;
            Q_EMIT songReady(outcome.midi, outcome.messages);
            break;
        case Outcome::Kind::Failed:
            m_compiledHash = outcome.hash; // unreadable: read again at the next change
            Q_EMIT compileFailed(outcome.messages);
            break;
        }
    }
    if (m_compileAgain && m_active) {
        m_compileAgain = false;
        compile();
    }
}

void LiveSession::setMissing(bool missing)
{
    if (m_missing == missing)
        return;
    m_missing = missing;
    Q_EMIT missingChanged(missing);
}
