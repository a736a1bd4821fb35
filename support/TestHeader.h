#pragma once
// The header of settings and comment lines that the builder writes at the
// top of its test file, and the runner at the top of a new pattern file.
#include <QString>

// The ten lines, joined by CR LF, with no line end after the last one.
QString defaultTestHeader();
