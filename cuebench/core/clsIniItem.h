#pragma once
// One setting of BEATSMITH.INI as the runner holds it (how it reaches the
// file: IniFile.h).
#include <QString>

class clsIniItem {
public:
    clsIniItem(QString section, QString keyword, QString value, QString iniFile);

    QString Section;
    QString Keyword;
    QString Value;

    // Diagnostic trace of the item, to the debug log only.
    void Describe() const;
    // Writes Value to the INI file at once, changed or not. False when the
    // write failed: saveError() says why.
    bool Save();
    // Value becomes NewValue, then as Save().
    bool Save(const QString& NewValue);
    // The reason the last Save failed, for the user.
    QString saveError() const;

private:
    QString m_iniFile;
    int m_saveError = 0;
};
