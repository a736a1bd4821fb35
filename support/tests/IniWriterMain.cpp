// Writes keys "key0".."keyN-1" into one section of an INI file, for the
// concurrent-writer test: ini_writer FILE SECTION N
#include "support/IniFile.h"

#include <QString>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QString section = QString::fromLocal8Bit(argv[2]);
    const int count = std::atoi(argv[3]);
    for (int k = 0; k < count; ++k) {
        if (!gfnINIputBasic(section, QStringLiteral("key%1").arg(k), QString::number(k), file))
            return 1;
    }
    return 0;
}
