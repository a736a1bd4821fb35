/*
 * Carries out the builder window's commands that open dialogs, run TEST, or move the RAW line
 * between the window and the clipboard or an input box. Each function reads what it needs from the
 * window (its globals, desktop and txtRAW) and shows any problem in a Desktop box over it. TEST
 * keeps one TestRun as a direct child of the window and finds it again on later clicks, so a
 * compilerFailed signal can still be shown after test has returned.
 */
#include "GridcraftCommands.h"

#include "Desktop.h"
#include "LineCommands.h"
#include "TestRun.h"
#include "frmElementSettings.h"
#include "frmGridcraft.h"
#include "frmRAWsetup.h"

#include <QLineEdit>

namespace GridcraftCommands {

namespace {
// The window's test runs: made at the first TEST, living as long as the
// window, so a failing compiler can still be reported after its click.
TestRun& testRunOf(frmGridcraft& window)
{
    if (auto* run = window.findChild<TestRun*>(QString(), Qt::FindDirectChildrenOnly))
        return *run;
    auto* run = new TestRun(&window);
    // The connection is made only when the run is created; later clicks find the existing run, so
    // one failure never shows two boxes.
    QObject::connect(run, &TestRun::compilerFailed, &window, [&window](const QString& message) {
        window.desktop().messageBox(&window, message, kTestRunTitle, BoxIcon::Warning);
    });
    return *run;
}
} // namespace

void rangeSet(frmGridcraft& window)
{
    // A fresh dialog for every opening, without an owner window.
    frmElementSettings dialog(window);
    dialog.exec();
}

void setup(frmGridcraft& window)
{
    frmRAWsetup dialog(window.globals(), window.desktop(), &window);
    dialog.exec();
}

void test(frmGridcraft& window)
{
    const GridcraftGlobals& globals = window.globals();
    const TestRun::Result result =
        testRunOf(window).start(globals.paths, globals.gsTestHeader, window.txtRAW->text());
    // Any outcome but Started is shown at once as Critical; a failure that comes later arrives
    // through compilerFailed and shows as a Warning.
    if (result.outcome != TestRun::Outcome::Started)
        window.desktop().messageBox(&window, result.message, kTestRunTitle, BoxIcon::Critical);
}

void copy(frmGridcraft& window)
{
    window.desktop().setClipboardText(window.txtRAW->text());
    window.desktop().beep();
}

void paste(frmGridcraft& window)
{
    Desktop& desktop = window.desktop();
    const QString answer =
        desktop.inputBox(&window, LineCommands::kPastePrompt, LineCommands::kPasteTitle, QString());
    // An empty answer ends the paste without a message.
    if (answer.isEmpty())
        return;
    const qint16 maxNotes = window.globals().giMaxNotes;
    const LineCommands::PastedLine line = LineCommands::checkPastedLine(answer, maxNotes);
    switch (line.check) {
    case LineCommands::PasteCheck::TooManyNotes:
        desktop.messageBox(&window, LineCommands::tooManyNotesText(maxNotes), LineCommands::kTooManyTitle,
                           BoxIcon::Information);
        return;
    case LineCommands::PasteCheck::NoNotes:
        desktop.messageBox(&window, LineCommands::kNoNotesText, LineCommands::kNoNotesTitle,
                           BoxIcon::Information);
        return;
    case LineCommands::PasteCheck::Load:
        break;
    }
    // When ReadRawText leaves fiNumNotes below 1, the count is not applied again and the columns
    // stay as they were.
    window.ReadRawText(line.text);
    // The new count as the window load applies it: enabled columns, range
    // end, menu caption and the canonical tokens.
    if (window.fiNumNotes >= 1)
        window.SetNumberOfNotes(window.fiNumNotes);
}

void setNumber(frmGridcraft& window)
{
    Desktop& desktop = window.desktop();
    const qint16 maxNotes = window.globals().giMaxNotes;
    const QString answer = desktop.inputBox(&window, LineCommands::setNumberPrompt(maxNotes),
                                            LineCommands::kSetNumberTitle, QString::number(window.fiNumNotes));
    // The box starts with the current count, so clearing it ends the command with no change.
    if (answer.isEmpty())
        return;
    const std::optional<qint16> count = LineCommands::noteCountFromAnswer(answer, maxNotes);
    // noteCountFromAnswer gives no value for an answer it rejects against maxNotes; the count then
    // stays as it was.
    if (!count) {
        desktop.messageBox(&window, LineCommands::invalidNumberText(maxNotes), LineCommands::kInvalidNumberTitle,
                           BoxIcon::Critical);
        return;
    }
    window.SetNumberOfNotes(*count);
}

} // namespace GridcraftCommands
