#pragma once
// File helpers for tests: temporary folders, whole-file reads and writes,
// and fake outside programs that record how they were started.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

QByteArray readBytes(const QString& path);
// Sets the per-user value that names the compiler folder; an invalid value clears it.
void setCompilerFolderValue(const QVariant& value);
void writeBytes(const QString& path, const QByteArray& bytes);
// The build's ready compiler folder, which holds the real programs.
QString readyCompilerFolder();

// A shell script at `path` that records every call (its current folder and
// arguments, each argument whole) and then runs `body`.
class FakeProgram {
public:
    struct Call {
        QString currentFolder;
        QStringList arguments;
    };

    FakeProgram(const QString& path, const QByteArray& body = QByteArray());
    const QString& path() const { return m_path; }
    std::vector<Call> calls() const;
    // Waits (running the event loop) until at least `count` calls are recorded.
    bool waitForCalls(std::size_t count, int timeoutMs = 10000) const;

private:
    QString m_path;
    QString m_recordPath;
};
