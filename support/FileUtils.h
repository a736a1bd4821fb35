#pragma once
// Appending to and deleting the tools' own small files.
#include <QString>

// Appends the text and CR LF, creating the file when needed. A failure
// shows nothing; the result tells the caller who needs to know.
bool gsbAppendToFile(const QString& text, const QString& filePath);
// Deletes the file; every failure is ignored.
void gsbDeleteFile(const QString& filePath);
