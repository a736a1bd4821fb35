#pragma once
// The bulk volume changes of the range dialog, free of any window: which
// volumes the notes of a range get.
#include "gridcraft/core/NoteColumn.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// The 0-based column index named by a range box ("1" names column 0): the
// number its text begins with, rounded half to even, minus one. Nothing when
// the number does not fit a 16-bit integer.
std::optional<int> rangeIndexFromText(const QString& text);

// Volumes for the columns first..last when every note gets `volume`.
// Empty when first > last.
QList<qint16> constantVolumes(int first, int last, qint16 volume);

// Volumes for the columns first..last on the straight line between the
// volumes of the two end columns. The slope is worked out in double
// precision and kept as a float, each note is worked out in float, and it is
// the volume bar's value (9 - volume) that goes to the nearest integer,
// halves to even, so that a crescendo gives the volumes it gave in the
// patterns users already have; the ends keep their volumes. Empty when first >= last: a one-note range has no line to
// follow and stays as it is.
QList<qint16> crescendoVolumes(int first, int last, qint16 firstVolume, qint16 lastVolume);
