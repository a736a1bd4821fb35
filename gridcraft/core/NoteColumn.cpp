/*
 * Converts between a column's control positions and a NoteValue, packing the voice check boxes
 * into a bitmask, and builds the column's token and description from that value.
 */
#include "gridcraft/core/NoteColumn.h"

NoteValue noteFromColumn(const NoteColumnState& column, qint16 maxResValue)
{
    NoteValue note;
    // The bar mapping is its own inverse: with maxResValue 15, bar 1 gives type 15 and bar 15
    // gives type 1; volume bar 8 gives volume 1.
    note.type = noteTypeFromBar(column.resBar, maxResValue);
    note.volume = volumeFromBar(column.volumeBar);
    note.flammed = column.flammed;
    note.voices = 0;
    // Voice A is bit 0, so boxes A and C give 1 | 4 = 5.
    for (int voice = 0; voice < kVoiceCount; ++voice) {
        if (column.voices[voice])
            note.voices = static_cast<std::int16_t>(note.voices | (1 << voice));
    }
    return note;
}

NoteColumnState columnFromNote(const NoteValue& note, qint16 maxResValue)
{
    NoteColumnState column;
    column.resBar = noteTypeBar(note.type, maxResValue);
    column.volumeBar = volumeBar(note.volume);
    column.flammed = note.flammed;
    // Only the lowest kVoiceCount bits set boxes; any higher bit in note.voices is dropped.
    for (int voice = 0; voice < kVoiceCount; ++voice)
        column.voices[voice] = (note.voices & (1 << voice)) != 0;
    return column;
}

ColumnText columnText(int index, const NoteColumnState& column, qint16 maxResValue)
{
    // The token and the description both come from the same parts, so they always agree.
    const NoteValue note = noteFromColumn(column, maxResValue);
    ColumnText text;
    text.parts = makeNoteTokenParts(note);
    text.token = writeNoteToken(note);
    text.description = noteDescription(index, text.parts);
    return text;
}

QString noteDescription(int index, const NoteTokenParts& parts)
{
    // Index counts from 0 and is shown from 1: column 0 is "Note # 1".
    QString description = QStringLiteral("Note # ") + QString::number(index + 1) + QStringLiteral("  -  Type ")
                          + QLatin1Char(parts.typeChar) + QStringLiteral(";  Vol ") + QString::number(parts.volume)
                          + QStringLiteral(";  ");
    if (parts.flammed)
        description += QStringLiteral("Flammed;  ");
    description += QStringLiteral("Voices=");
    // An empty voice part is shown as "A".
    description += parts.voicePart.empty() ? QStringLiteral("A") : QString::fromStdString(parts.voicePart);
    return description;
}
