#pragma once
// The builder's maximum number of note columns, kept in BEATSMITH.INI.
#include <QString>
#include <optional>

inline const QString kProgramSection = QStringLiteral("program");
inline const QString kMaxNotesKey = QStringLiteral("MaxGridcraftNotes");
inline const QString kMaxNotesDefault = QStringLiteral("32");
inline constexpr qint16 kMinMaxNotes = 32;
inline constexpr qint16 kMaxMaxNotes = 64;

// The stored text read as a number, rounded half to even; nothing when it
// lies outside 32 to 64 (an empty or non-numeric text reads as 0).
std::optional<qint16> maxNotesFromText(const QString& text);

// Reads the key (writing the default "32" when it is missing) and checks it.
std::optional<qint16> readMaxGridcraftNotes(const QString& iniFile);
