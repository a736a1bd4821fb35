/*
 * Holds one setting's section, keyword and value together with the path of its INI file. Save
 * writes through gfnINIputBasic and keeps the error number that call reports, which saveError
 * turns into text. Describe and Save trace to a logging category whose debug messages are off
 * unless enabled.
 */
#include "cuebench/core/clsIniItem.h"

#include "support/IniFile.h"
#include "support/ProgramCall.h"

#include <QLoggingCategory>
#include <utility>

namespace {
// The settings trace is for developers: off unless enabled, for example with
// QT_LOGGING_RULES="cuebench.settings.debug=true".
Q_LOGGING_CATEGORY(lcSettings, "cuebench.settings", QtInfoMsg)

QString traceLine(const clsIniItem& item)
{
    return QStringLiteral("Section=") + item.Section + QStringLiteral("; Keyword=") + item.Keyword
           + QStringLiteral("; Value=") + item.Value;
}
} // namespace

clsIniItem::clsIniItem(QString section, QString keyword, QString value, QString iniFile)
    : Section(std::move(section)), Keyword(std::move(keyword)), Value(std::move(value)), m_iniFile(std::move(iniFile))
{ }

void clsIniItem::Describe() const
{
    qCDebug(lcSettings).noquote() << traceLine(*this);
}

bool clsIniItem::Save()
{
    qCDebug(lcSettings).noquote() << QStringLiteral("SAVING ") + traceLine(*this);
    // Reset before each write, so saveError speaks only of the latest Save.
    m_saveError = 0;
    return gfnINIputBasic(Section, Keyword, Value, m_iniFile, &m_saveError);
}

bool clsIniItem::Save(const QString& NewValue)
{
    // Value changes before the write and stays changed even when the write fails.
    Value = NewValue;
    return Save();
}

QString clsIniItem::saveError() const
{
    return systemErrorText(m_saveError);
}
