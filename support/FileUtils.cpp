/*
 * Small helpers for the tools' own files: appending a UTF-8 line, and deleting.
 */
#include "FileUtils.h"

#include <QFile>

bool gsbAppendToFile(const QString& text, const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = text.toUtf8() + "\r\n";
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    // Checking the device error after close also catches a write that fails only when the file is
    // flushed.
    return written && file.error() == QFileDevice::NoError;
}

void gsbDeleteFile(const QString& filePath)
{
    QFile::remove(filePath);
}
