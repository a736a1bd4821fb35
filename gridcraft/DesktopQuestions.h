#pragma once
// The questions of opening and saving asked through the desktop, as boxes
// and dialogs over `owner` (none: over no window).
#include "gridcraft/core/DocumentQuestions.h"

class Desktop;
class QWidget;

class DesktopQuestions : public DocumentQuestions {
public:
    DesktopQuestions(Desktop& desktop, QWidget* owner) : m_desktop(desktop), m_owner(owner) { }

    void report(Report kind, const QString& text, const QString& title) override;
    bool confirm(Confirm kind, const QString& text, const QString& title) override;
    Unsaved askUnsaved(const QString& text, const QString& title) override;
    QString askText(const QString& prompt, const QString& title, const QString& defaultText) override;
    int choose(const QString& title, const QString& prompt, const QStringList& entries) override;
    QString askOpenPath(const QString& filter, const QString& title, const QString& folder) override;
    QString askSavePath(const QString& filter, const QString& title, const QString& initialPath) override;

private:
    Desktop& m_desktop;
    QWidget* m_owner;
};
