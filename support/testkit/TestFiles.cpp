#include "TestFiles.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTest>

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

FakeProgram::FakeProgram(const QString& path, const QByteArray& body)
    : m_path(path), m_recordPath(path + QStringLiteral(".calls"))
{
    // Each call: "CALL", the folder, then every argument, NUL-separated so
    // that blanks, quotes and line breaks stay inside their argument.
    QByteArray script = "#!/bin/sh\n{ printf 'CALL\\0%s\\0' \"$PWD\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } >> '";
    script += m_recordPath.toUtf8();
    script += "'\n";
    script += body;
    script += "\n";
    writeBytes(path, script);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                    | QFile::ReadGroup | QFile::ExeGroup);
}

std::vector<FakeProgram::Call> FakeProgram::calls() const
{
    std::vector<Call> result;
    const QList<QByteArray> fields = readBytes(m_recordPath).split('\0');
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields[i] == "CALL" && i + 1 < fields.size()) {
            result.push_back({QString::fromUtf8(fields[i + 1]), {}});
            ++i;
        } else if (!result.empty() && i + 1 < fields.size()) {
            result.back().arguments << QString::fromUtf8(fields[i]);
        }
    }
    return result;
}

bool FakeProgram::waitForCalls(std::size_t count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (calls().size() < count) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}
