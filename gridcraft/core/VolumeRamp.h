#pragma once
// The bulk volume changes of the range dialog, free of any window: which
// volume-bar values the notes of a range get. A volume bar shows 9 - volume.
#include "NoteColumn.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>


// The 0-based column index named by a range box ("1" names column 0): the
// number its text begins with, rounded half to even, minus one. Nothing when
// the number does not fit a 16-bit integer.
std::optional<qint16> rangeIndexFromText(const QString& text);

// Bar values for the columns first..last when every note gets `volume`.
// Empty when first > last.
QList<qint16> constantVolumeBars(qint16 first, qint16 last, qint16 volume);

// Bar values for the columns first..last on the straight line between the
// volumes of the two end columns, given their bar values. The slope is worked
// out in double precision and kept as a float, each note is worked out in
// float, and the bar value is the nearest integer with halves to even, just
// as the dialog has always done it; the ends keep their volumes. Empty when
// first >= last: a one-note range has no line to follow and stays as it is.
QList<qint16> crescendoBars(qint16 first, qint16 last, qint16 firstBar, qint16 lastBar);
