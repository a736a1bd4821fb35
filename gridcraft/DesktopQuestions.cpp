/*
 * Answers the document's questions of opening and saving through Desktop boxes and dialogs, each
 * shown over m_owner. Each question kind is mapped onto a box icon and button set, and the box's
 * answer is mapped back into the DocumentQuestions result. The text, list and file questions hand
 * the Desktop's answer back unchanged.
 */
#include "gridcraft/DesktopQuestions.h"

#include "support/ui/Desktop.h"

void DesktopQuestions::report(Report kind, const QString& text, const QString& title)
{
    // Failure shows Critical and Notice shows Information; any other Report kind falls to Warning.
    const BoxIcon icon = kind == Report::Failure  ? BoxIcon::Critical
                         : kind == Report::Notice ? BoxIcon::Information
                                                  : BoxIcon::Warning;
    m_desktop.messageBox(m_owner, text, title, icon);
}

bool DesktopQuestions::confirm(Confirm kind, const QString& text, const QString& title)
{
    const BoxIcon icon = kind == Confirm::Warning ? BoxIcon::Warning : BoxIcon::Question;
    // Only a Yes answer confirms; No, or any other answer the box returns, gives false.
    return m_desktop.messageBox(m_owner, text, title, icon, BoxButtons::YesNo) == BoxAnswer::Yes;
}

DocumentQuestions::Unsaved DesktopQuestions::askUnsaved(const QString& text, const QString& title)
{
    switch (m_desktop.messageBox(m_owner, text, title, BoxIcon::Warning, BoxButtons::SaveDiscardCancel)) {
    case BoxAnswer::Save: return Unsaved::Save;
    case BoxAnswer::Discard: return Unsaved::Discard;
    // Any answer other than Save or Discard, such as closing the box, is taken as Cancel.
    default: return Unsaved::Cancel;
    }
}

QString DesktopQuestions::askText(const QString& prompt, const QString& title, const QString& defaultText)
{
    return m_desktop.inputBox(m_owner, prompt, title, defaultText);
}

int DesktopQuestions::choose(const QString& title, const QString& prompt, const QStringList& entries)
{
    return m_desktop.chooseFromList(m_owner, title, prompt, entries, 0);
}

QString DesktopQuestions::askOpenPath(const QString& filter, const QString& title, const QString& folder)
{
    return m_desktop.openFileDialog(m_owner, filter, title, folder);
}

QString DesktopQuestions::askSavePath(const QString& filter, const QString& title, const QString& initialPath)
{
    return m_desktop.saveFileDialog(m_owner, filter, title, initialPath);
}
