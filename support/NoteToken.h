#pragma once
// The note token reader and writer for QString callers.
#include "support/base/NoteTokenText.h"

#include <QString>
#include <QStringView>

TokenRead readNoteToken(QStringView token);
QString writeNoteToken(const NoteValue& note);
