/*
 * Implements Desktop with Qt's modal dialogs. Message boxes map BoxButtons to standard buttons and
 * map the answer back to BoxAnswer. Both file dialogs turn the filter text into name-filter lines
 * through parseFileDialogFilter. The open dialog also uses a proxy model that hides non-executable
 * files while the selected filter asks for it. Program starts go to startDetachedProgram or to the
 * member ProgramWatcher.
 */
#include "support/ui/QtDesktop.h"

#include "support/ui/FileDialogFilter.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>

namespace {
// BoxIcon::None falls through to NoIcon.
QMessageBox::Icon toQt(BoxIcon icon)
{
    switch (icon) {
    case BoxIcon::Information: return QMessageBox::Information;
    case BoxIcon::Warning: return QMessageBox::Warning;
    case BoxIcon::Question: return QMessageBox::Question;
    case BoxIcon::Critical: return QMessageBox::Critical;
    case BoxIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Shows folders and, while `executablesOnly` is on, only executable files.
class ExecutableFilter : public QSortFilterProxyModel {
public:
    bool executablesOnly = false;

protected:
    // With the flag off, or with a source model that is not a QFileSystemModel, every row passes.
    // Otherwise folders always pass, so the user can still move between them.
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        if (!executablesOnly)
            return true;
        const auto* model = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!model)
            return true;
        const QFileInfo info = model->fileInfo(model->index(row, 0, parent));
        return info.isDir() || info.isExecutable();
    }
};

// "Sound fonts" with "*.sf2" and "*.sf3" gives "Sound fonts (*.sf2 *.sf3)".
QString filterLine(const FileDialogFilter& filter)
{
    return filter.label + QLatin1String(" (") + filter.patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// The lines keep the order of `filters`, so an index into one list is an index into the other;
// openFileDialog depends on this.
QStringList filterLines(const QList<FileDialogFilter>& filters)
{
    QStringList lines;
    for (const FileDialogFilter& entry : filters)
        lines << filterLine(entry);
    return lines;
}
} // namespace

BoxAnswer QtDesktop::showMessageBox(QWidget* parent, const MessageBoxRequest& request)
{
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    if (request.buttons == BoxButtons::YesNo)
        buttons = QMessageBox::Yes | QMessageBox::No;
    else if (request.buttons == BoxButtons::SaveDiscardCancel)
        buttons = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
    QMessageBox box(toQt(request.icon), request.title, request.text, buttons, parent);
    if (request.buttons == BoxButtons::SaveDiscardCancel) {
        // Enter saves; Escape and the close box cancel, losing nothing.
        box.setDefaultButton(QMessageBox::Save);
        box.setEscapeButton(QMessageBox::Cancel);
    }
    QPushButton* action = nullptr;
    if (!request.action.isEmpty()) {
        action = box.addButton(request.action, QMessageBox::ActionRole);
        // Escape answers as the close box does, never with the action.
        if (request.buttons == BoxButtons::Ok)
            box.setEscapeButton(QMessageBox::Ok);
        else if (request.buttons == BoxButtons::YesNo)
            box.setEscapeButton(QMessageBox::No);
    }
    const int answer = box.exec();
    // The action button is recognised through clickedButton before any standard answer is mapped.
    if (action && box.clickedButton() == action)
        return BoxAnswer::Action;
    // With Ok, every way out (Enter, Escape, the close box) answers Ok; with YesNo, anything but
    // Yes answers No.
    switch (request.buttons) {
    case BoxButtons::Ok: return BoxAnswer::Ok;
    case BoxButtons::YesNo: return answer == QMessageBox::Yes ? BoxAnswer::Yes : BoxAnswer::No;
    case BoxButtons::SaveDiscardCancel: break;
    }
    // Anything other than Save or Discard, such as the close box, answers Cancel.
    if (answer == QMessageBox::Save)
        return BoxAnswer::Save;
    return answer == QMessageBox::Discard ? BoxAnswer::Discard : BoxAnswer::Cancel;
}

QString QtDesktop::inputBox(QWidget* parent, const QString& prompt, const QString& title, const QString& defaultText)
{
    // `ok` is false when cancelled. An accepted empty text also returns "", so the caller sees no
    // difference between the two.
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, defaultText, &ok);
    return ok ? text : QString();
}

QString QtDesktop::openFileDialog(QWidget* owner, const QString& filter, const QString& title,
                                  const QString& initialFolder)
{
    const QList<FileDialogFilter> filters = parseFileDialogFilter(filter);
    QFileDialog dialog(owner, title, initialFolder);
    dialog.setOption(QFileDialog::DontUseNativeDialog); // the executable filter needs Qt's own
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList lines = filterLines(filters);
    dialog.setNameFilters(lines);
    auto* proxy = new ExecutableFilter;
    dialog.setProxyModel(proxy);
    // Looks up the chosen line in `lines`, and the same index in `filters` says whether to hide
    // non-executables. A line not found turns the hiding off. invalidate re-runs filterAcceptsRow
    // over the rows.
    const auto applyFilter = [&](const QString& line) {
        const qsizetype index = lines.indexOf(line);
        proxy->executablesOnly = index >= 0 && filters[index].executablesOnly;
        proxy->invalidate();
    };
    // The lambda holds `proxy`, `lines` and `filters` by reference; making the dialog the receiver
    // ends the connection with the dialog, before those locals go.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, applyFilter);
    // filterSelected is emitted only when the user picks a filter, so the first filter's flag is
    // applied here by hand.
    if (!lines.isEmpty()) {
        dialog.selectNameFilter(lines.first());
        applyFilter(lines.first());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

StartResult QtDesktop::startProgram(const ProgramCall& call)
{
    return startDetachedProgram(call);
}

void QtDesktop::beep()
{
    QApplication::beep();
}

void QtDesktop::setClipboardText(const QString& text)
{
    QApplication::clipboard()->setText(text);
}

void QtDesktop::exitProgram()
{
    // Ends every event loop, modal ones included; no window's close handling runs.
    QCoreApplication::exit(0);
}

QString QtDesktop::saveFileDialog(QWidget* owner, const QString& filter, const QString& title,
                                  const QString& initialPath)
{
    const QList<FileDialogFilter> filters = parseFileDialogFilter(filter);
    QFileDialog dialog(owner, title, initialPath);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Saving into an existing file need not replace it: the caller asks
    // what it must.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(filterLines(filters));
    // Takes a default suffix from the first pattern when it has the form "*.ext": "*.sf2" gives
    // "sf2", which is added to a name typed without one. A first pattern of "*" gives no suffix.
    if (!filters.isEmpty() && !filters.first().patterns.isEmpty()
        && filters.first().patterns.first().startsWith(QLatin1String("*.")))
        dialog.setDefaultSuffix(filters.first().patterns.first().mid(2));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

int QtDesktop::chooseFromList(QWidget* owner, const QString& title, const QString& prompt, const QStringList& entries,
                              int current)
{
    bool ok = false;
    const QString chosen = QInputDialog::getItem(owner, title, prompt, entries, current, false, &ok);
    // getItem is not editable, so `chosen` is one of `entries`; because entries differ, indexOf
    // returns the index of the one chosen.
    return ok ? static_cast<int>(entries.indexOf(chosen)) : -1;
}

QString QtDesktop::chooseFolder(QWidget* owner, const QString& title, const QString& initialFolder)
{
    // getExistingDirectory returns "" when cancelled, as the interface requires.
    return QFileDialog::getExistingDirectory(owner, title, initialFolder);
}

StartResult QtDesktop::startWatchedProgram(const ProgramCall& call, QObject* context,
                                           ProgramWatcher::EarlyFailure onEarlyFailure)
{
    return m_watcher.start(call, context, std::move(onEarlyFailure));
}
