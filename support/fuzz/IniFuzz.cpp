// Fuzz target for the INI reader and writer: whatever the file holds, a
// written key reads back, and a key of another section is left alone.
#include "IniFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString program = QStringLiteral("program");
    const QString player = QStringLiteral("midiplayer");
    const std::optional<QString> otherBefore = iniLookup(content, QStringLiteral("midi"), QStringLiteral("timesig"));

    const QByteArray written = iniWithValue(content, program, player, QStringLiteral("fluidsynth -q"));
    if (iniLookup(written, program, player) != QStringLiteral("fluidsynth -q"))
        std::abort();
    if (iniLookup(written, QStringLiteral("midi"), QStringLiteral("timesig")) != otherBefore)
        std::abort();
    return 0;
}
