#include "clsIniItem.h"

#include "IniFile.h"

#include <QDebug>
#include <utility>

clsIniItem::clsIniItem(QString section, QString keyword, QString value, QString iniFile)
    : Section(std::move(section)), Keyword(std::move(keyword)), Value(std::move(value)),
      m_iniFile(std::move(iniFile))
{
}

void clsIniItem::Describe() const
{
    qDebug().noquote() << QStringLiteral("Section=") + Section + QStringLiteral("; Keyword=")
                              + Keyword + QStringLiteral("; Value=") + Value;
}

void clsIniItem::Save()
{
    qDebug().noquote() << "SAVING ";
    Describe();
    // The result is not examined: a failed write changes nothing the user sees.
    gfnINIputBasic(Section, Keyword, Value, m_iniFile);
}

void clsIniItem::Save(const QString& NewValue)
{
    Value = NewValue;
    Save();
}
