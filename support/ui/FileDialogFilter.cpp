/*
 * Splits "Label|pattern|Label|pattern" into label and pattern-list pairs. Patterns within a pair
 * are separated by ";". "*.*" and "*.exe" both become "*", and "*.exe" also marks the pair to show
 * only executable files.
 */
#include "support/ui/FileDialogFilter.h"

QList<FileDialogFilter> parseFileDialogFilter(const QString& filterText)
{
    QList<FileDialogFilter> filters;
    QStringList pieces = filterText.split(QLatin1Char('|'));
    // For "A|*|B|", the empty last piece would pair with "B" as a label with no patterns; once it
    // is removed, the loop skips the odd "B".
    if (!pieces.isEmpty() && pieces.last().isEmpty())
        pieces.removeLast();
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
        FileDialogFilter filter;
        filter.label = pieces[i];
        for (const QString& pattern : pieces[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString trimmed = pattern.trimmed();
            if (trimmed == QLatin1String("*.*")) {
                filter.patterns << QStringLiteral("*");
            } else if (trimmed.compare(QLatin1String("*.exe"), Qt::CaseInsensitive) == 0) {
                // Programs here have no extension: show executable files.
                filter.patterns << QStringLiteral("*");
                filter.executablesOnly = true;
            } else {
                filter.patterns << trimmed;
            }
        }
        // "*.*;*.exe" yields "*" twice; only one is kept.
        filter.patterns.removeDuplicates();
        filters << filter;
    }
    return filters;
}
