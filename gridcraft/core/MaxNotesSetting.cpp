/*
 * Reads the builder's maximum note count from the settings file and accepts it only inside the
 * allowed range.
 */
#include "gridcraft/core/MaxNotesSetting.h"

#include "support/IniFile.h"
#include "support/NumberText.h"

std::optional<qint16> maxNotesFromText(const QString& text)
{
    // Rounding comes before the range check, so 64.5 rounds to 64 and is kept, while 65 gives
    // nothing.
    const std::optional<qint16> value = toInt16HalfEven(readNumber(text));
    if (!value || *value < kMinMaxNotes || *value > kMaxMaxNotes)
        return std::nullopt;
    return value;
}

std::optional<qint16> readMaxGridcraftNotes(const QString& iniFile)
{
    return maxNotesFromText(gfnINIgetBasic(kProgramSection, kMaxNotesKey, kMaxNotesDefault, iniFile));
}
