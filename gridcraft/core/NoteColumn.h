#pragma once
// One note column as positions of its controls, the conversion between those
// positions and a note value, and the column's token and note description.
// Both bars run upside down: the top of the note-type bar is the highest type
// and the top of the volume bar is volume 9.
#include "support/NoteToken.h"

#include <QString>
#include <array>

inline constexpr qint16 kMaxResValue = 15; // the highest note type
inline constexpr qint16 kHighestVolume = 9;

// The bar positions of a note type and of a volume, and back. A volume
// worked out in float gives its bar's position before rounding.
constexpr qint16 noteTypeBar(qint16 type, qint16 maxResValue)
{
    return static_cast<qint16>(maxResValue + 1 - type);
}
constexpr qint16 noteTypeFromBar(qint16 bar, qint16 maxResValue)
{
    return noteTypeBar(bar, maxResValue);
}
template <typename Volume>
constexpr Volume volumeBar(Volume volume)
{
    return static_cast<Volume>(kHighestVolume - volume);
}
constexpr qint16 volumeFromBar(qint16 bar)
{
    return volumeBar(bar);
}

struct NoteColumnState {
    qint16 resBar = 15;   // note-type bar, 1 to 15
    qint16 volumeBar = 8; // volume bar, 0 to 9
    bool flammed = false;
    std::array<bool, kVoiceCount> voices{true, false, false, false, false, false}; // A to F
    bool operator==(const NoteColumnState&) const = default;
};

NoteValue noteFromColumn(const NoteColumnState& column, qint16 maxResValue);
NoteColumnState columnFromNote(const NoteValue& note, qint16 maxResValue);

// What a column writes: its canonical token and the description shown on
// its check boxes ("Note # 1  -  Type 4;  Vol 8;  Flammed;  Voices=A").
struct ColumnText {
    NoteTokenParts parts;
    QString token;
    QString description;
};
ColumnText columnText(int index, const NoteColumnState& column, qint16 maxResValue);

// The description of column `index` (counted from 0) from its token's pieces.
QString noteDescription(int index, const NoteTokenParts& parts);
