#pragma once
// The runner's state for the whole run: the compiler folder, the settings
// items of BEATSMITH.INI and the pattern list. How a key reaches the file:
// IniFile.h.
#include "support/CompilerFolder.h"
#include "cuebench/core/clsIniItem.h"

#include <QStringList>
#include <memory>
#include <vector>

// The settings items in insertion order, found by keyword.
class IniItems {
public:
    void add(std::unique_ptr<clsIniItem> item);
    // The item of that keyword, or null.
    clsIniItem* item(const QString& keyword) const;
    // The Value of that item, or "" when there is none.
    QString value(const QString& keyword) const;
    const std::vector<std::unique_ptr<clsIniItem>>& all() const { return m_items; }

private:
    std::vector<std::unique_ptr<clsIniItem>> m_items;
};

// Shown in the results box when an opened folder cannot be written to
// BEATSMITH.INI: the list shows it, the next start will not.
inline QString lastFolderNotSavedText(const QString& folder, const QString& iniFile, const QString& reason)
{
    return QStringLiteral("%1 is listed but could not be saved as the last folder in %2: %3")
        .arg(folder, iniFile, reason);
}

// The 19 items, in order, read from the INI file without defaults.
IniItems gsbLoadIniItems(const QString& iniFile);
// The items' values read again from the INI file, so that a change made by
// hand or by another program since start-up is seen. False, with the
// values as they were, when the file cannot be read.
bool reloadIniItems(IniItems& items, const QString& iniFile);
// The records "name¦intro¦transition" of patterns.lst in the compiler folder.
QStringList gsbLoadPatternList(const QString& compilerFolder);

struct RunnerState {
    CompilerPaths paths; // gsCompilerFolder, gsIniFile
    QString gsLastFolder;
    IniItems gcolIniItems;
    QStringList gsPatterns; // from 0 (Setup's lists show them after "{none}")
};
