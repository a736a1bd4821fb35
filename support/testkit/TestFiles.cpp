/*
 * Gives tests their files and fakes: writes of the per-user settings value, whole-file reads and
 * writes, a temporary install tree and fake programs. Every file access goes through openNative,
 * which turns the path into bytes with encodeNativePath, so tests can name files whose names are
 * not UTF-8. A FakeProgram writes a shell script that appends a record of each call to its path
 * plus ".calls". calls() parses that record, and waitForCalls polls it until enough calls have
 * ended.
 */
#include "support/testkit/TestFiles.h"

#include "support/CompilerFolder.h"
#include "support/base/IniText.h"
#include "support/base/InstalledTree.h"
#include "support/NativePath.h"
#include "support/TextUtils.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

#include <fcntl.h>

void setCompilerFolderValue(const QVariant& value)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kSettingsOrganisation);
    if (value.isValid())
        settings.setValue(kCompilerFolderValue, value);
    else
        settings.remove(kCompilerFolderValue);
    // sync writes the change out now, so readers of the settings file outside this QSettings
    // object see it at once.
    settings.sync();
}

QString readyCompilerFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("BEATSMITH_FOLDER");
    // An empty variable counts as unset, and the folder then lies beside the test binary's folder:
    // for a binary in /build/tests it is /build/tests/../Beatsmith.
    return fromEnvironment.isEmpty() ? QCoreApplication::applicationDirPath() + "/../Beatsmith" : fromEnvironment;
}

namespace {
// Paths as NativePath.h has them, so tests can name files that are not UTF-8.
bool openNative(QFile& file, const QString& path, int flags, QIODevice::OpenMode mode)
{
    // O_CLOEXEC keeps the descriptor out of programs the test starts; the 0644 mode only matters
    // when O_CREAT makes a new file.
    const int fd = ::open(encodeNativePath(path).constData(), flags | O_CLOEXEC, 0644);
    // On success QFile owns the descriptor and closes it; a failed ::open leaves the file
    // unopened.
    return fd >= 0 && file.open(fd, mode, QFileDevice::AutoCloseHandle);
}
} // namespace

FakeInstallTree::FakeInstallTree()
{
    const InstallLayout layout = installLayout();
    // m_root is constructed before this body runs, so its path is ready here.
    prefix = m_root.path();
    toolFolder = prefix + QLatin1Char('/') + QString::fromStdString(layout.toolFolder);
    compilerFolder = prefix + QLatin1Char('/') + QString::fromStdString(layout.compilerFolder);
    dataFolder = prefix + QLatin1Char('/') + QString::fromStdString(layout.dataFolder);
    QDir().mkpath(toolFolder);
    QDir().mkpath(compilerFolder);
    QDir().mkpath(dataFolder + QStringLiteral("/MyMidi"));
    writeBytes(compilerFolder + QLatin1Char('/') + kCompilerFileName, "#!/bin/sh\n");
    QFile::setPermissions(compilerFolder + QLatin1Char('/') + kCompilerFileName,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeBytes(dataFolder + QStringLiteral("/help.html"), "<html>manual</html>\n");
    writeBytes(dataFolder + QStringLiteral("/patterns.lst"), "; installed patterns\r\n");
    // Each sample holds one line naming itself, e.g. A.drum holds "RAW [x]=A.drum\r\n".
    for (const QString& sample : samples)
        writeBytes(dataFolder + QStringLiteral("/MyMidi/") + sample, "RAW [x]=" + sample.toUtf8() + "\r\n");
}

QByteArray readBytes(const QString& path)
{
    QFile file;
    if (!openNative(file, path, O_RDONLY, QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

std::optional<QString> iniLookup(const QByteArray& content, const QString& section, const QString& key)
{
    const std::optional<std::string> value =
        initext::lookup(byteView(content), section.toUtf8().toStdString(), key.toUtf8().toStdString());
    if (!value)
        return std::nullopt;
    // Section and key are passed as UTF-8 bytes; the found bytes are decoded with
    // decodeLegacyText.
    return decodeLegacyText(QByteArray::fromStdString(*value));
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file;
    // Truncates an existing file; a failed open writes nothing and reports nothing.
    if (openNative(file, path, O_WRONLY | O_CREAT | O_TRUNC, QIODevice::WriteOnly))
        file.write(bytes);
}

FakeProgram::FakeProgram(const QString& path, const QByteArray& body)
    : m_path(path), m_recordPath(path + QStringLiteral(".calls"))
{
    // Each call: "CALL", the folder, every argument, then an end mark, all
    // NUL-separated so that blanks, quotes and line breaks stay inside their
    // argument. The record is built aside and appended in one write, and only
    // calls with their end mark count, so a reader never sees half a call.
    const QByteArray record = m_recordPath.toUtf8();
    // Each run writes to its own temporary file named with its process id ($$) and then appends it
    // whole, so two calls running at once never interleave in the record.
    QByteArray script = "#!/bin/sh\npart='" + record
                        + ".'$$\n"
                          "{ printf 'CALL\\0%s\\0' \"$PWD\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done;"
                          " printf '\\001END\\0'; } > \"$part\"\n"
                          "cat \"$part\" >> '"
                        + record + "'\nrm -f \"$part\"\n";
    // The body runs only after the call is recorded, so a body that exits or is killed still
    // leaves its call.
    script += body;
    script += "\n";
    writeBytes(path, script);
    QFile::setPermissions(path,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
}

std::vector<FakeProgram::Call> FakeProgram::calls() const
{
    std::vector<Call> result;
    Call pending;
    bool inCall = false;
    // Example: "CALL\0/tmp\0a b\0\001END\0" splits into CALL, /tmp, a b, \001END and a trailing
    // empty field, giving one call in /tmp with the single argument "a b".
    const QList<QByteArray> fields = readBytes(m_recordPath).split('\0');
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // The bounds check keeps a final lone CALL from reading past the end; a new CALL before an
        // end mark replaces the pending call, which is then dropped.
        if (fields[i] == "CALL" && i + 1 < fields.size()) {
            pending = {decodeNativePath(fields[i + 1]), {}};
            inCall = true;
            ++i;
        } else if (fields[i] == "\001END") {
            // An end mark outside a call adds nothing, and neither does the empty field after the
            // last NUL.
            if (inCall)
                result.push_back(pending);
            inCall = false;
        } else if (inCall) {
            pending.arguments << decodeNativePath(fields[i]);
        }
    }
    return result;
}

bool FakeProgram::waitForCalls(std::size_t count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    // The whole record is reread every 10 ms; qWait runs the event loop meanwhile, so queued
    // signals are still delivered.
    while (calls().size() < count) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}
