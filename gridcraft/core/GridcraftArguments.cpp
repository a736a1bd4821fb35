/*
 * Walks the words once, splitting options from positional words, then checks how many positional
 * words there are and whether --restore comes with a file. The first problem found is kept as the
 * error text.
 */
#include "gridcraft/core/GridcraftArguments.h"

#include "gridcraft/core/RestartState.h"

GridcraftArguments readGridcraftArguments(const QStringList& words)
{
    GridcraftArguments result;
    QStringList positional;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words[i];
        // A lone "-" and every word after "--" are positional, so a file whose name starts with
        // "-" can be given after "--".
        if (optionsEnded || !word.startsWith(QLatin1Char('-')) || word == QLatin1String("-")) {
            positional << word;
        } else if (word == QLatin1String("--")) {
            optionsEnded = true;
        } else if (word == QStringLiteral("--") + kRestoreOption) {
            if (i + 1 >= words.size()) {
                result.error = QStringLiteral("--%1 needs the name of a file").arg(kRestoreOption);
                return result;
            }
            // The next word is taken as the file even when it starts with "-".
            result.restoreFile = words[++i];
        } else {
            result.error = QStringLiteral("unknown option: %1").arg(word);
            return result;
        }
    }
    if (positional.size() > 2) {
        // The third positional word is named as the first one too many.
        result.error = QStringLiteral("too many arguments: %1").arg(positional[2]);
    } else if (!result.restoreFile.isEmpty() && !positional.isEmpty()) {
        result.error = QStringLiteral("--%1 takes no .drum file").arg(kRestoreOption);
    } else {
        // value() gives an empty string for a word that is not there, so a file given alone leaves
        // definitionName empty.
        result.drumFile = positional.value(0);
        result.definitionName = positional.value(1);
    }
    // An error found by the checks above also drops the restore file.
    if (!result.error.isEmpty())
        result.restoreFile.clear();
    return result;
}
