#pragma once
// File names on Linux are bytes, not always UTF-8 (a Latin-1 name such as
// "latin1-\xe9.drum"). Qt decodes such bytes to U+FFFD, so a QString from Qt
// cannot name the file again. These two convert without loss: bytes that are
// not UTF-8 travel in the QString as the lone surrogates U+DC80..U+DCFF (the
// way Python keeps them), and go back to the same bytes at the system call.
// For valid UTF-8 both are the same as QFile::decodeName / encodeName.
#include <QByteArray>
#include <QString>

QString decodeNativePath(const QByteArray& bytes);
QByteArray encodeNativePath(const QString& path);
