#pragma once
// The window-free part of the builder's menu commands that bring a RAW line
// in (paste) and set how many notes it has.
#include <QString>
#include <QtGlobal>

#include <optional>

namespace LineCommands {

inline const QString kPastePrompt = QStringLiteral("Paste your RAW definition line here");
inline const QString kPasteTitle = QStringLiteral("Paste RAW from Clipboard");
inline const QString kTooManyTitle = QStringLiteral("Too Many Notes!");
inline const QString kNoNotesTitle = QStringLiteral("No Notes!");
inline const QString kNoNotesText = QStringLiteral("There are no notes in that string.");

inline const QString kSetNumberTitle = QStringLiteral("Enable How Many Notes?");
inline const QString kInvalidNumberTitle = QStringLiteral("Invalid Number of Notes");

// "Too many notes in that string." and the limit, on lines of their own.
QString tooManyNotesText(qint16 maxNotes);
// "Enter a new total # of notes (max N)".
QString setNumberPrompt(qint16 maxNotes);
// "Number of notes must be a whole number between 1 and N".
QString invalidNumberText(qint16 maxNotes);

enum class PasteCheck { Load, NoNotes, TooManyNotes };

struct PastedLine {
    PasteCheck check = PasteCheck::Load;
    QString text; // what to load: the answer cut after its first "="
};

// Decides whether a pasted answer may be loaded. A whole definition line
// ("RAW [name]=tokens") is cut after its "="; a line of more pieces than the
// window can hold, or one with no token at all, is refused before anything
// changes.
PastedLine checkPastedLine(const QString& answer, qint16 maxNotes);

// The note count an answer to the set-number box asks for: the number the
// text begins with, accepted from 1 to `maxNotes`, rounded half to even.
// Nothing when it lies outside that range.
std::optional<qint16> noteCountFromAnswer(const QString& answer, qint16 maxNotes);

} // namespace LineCommands
