#pragma once
// What opening and saving a RAW definition asks the user and tells them.
// The window answers through its Desktop (DesktopQuestions); the boxes'
// texts and titles come from the caller, the kinds say which icon and
// buttons a box has.
#include <QString>
#include <QStringList>

class DocumentQuestions {
public:
    enum class Report { Failure, Notice, Warning }; // an error box, an information box, a warning
    enum class Confirm { Warning, Question };       // Yes and No under a warning or a question
    enum class Unsaved { Save, Discard, Cancel };

    virtual ~DocumentQuestions() = default;

    virtual void report(Report kind, const QString& text, const QString& title) = 0;
    // True for Yes.
    virtual bool confirm(Confirm kind, const QString& text, const QString& title) = 0;
    virtual Unsaved askUnsaved(const QString& text, const QString& title) = 0;
    // "" when cancelled.
    virtual QString askText(const QString& prompt, const QString& title, const QString& defaultText) = 0;
    // The chosen entry's index, or -1 when cancelled.
    virtual int choose(const QString& title, const QString& prompt, const QStringList& entries) = 0;
    // A file to open, or to save into (new or there); "" when cancelled.
    // `filter` is "Label|pattern|Label|pattern".
    virtual QString askOpenPath(const QString& filter, const QString& title, const QString& folder) = 0;
    virtual QString askSavePath(const QString& filter, const QString& title, const QString& initialPath) = 0;
};
