/*
 * Runs the builder's Open, Save and Save As commands on a .drum file, asking every question
 * through DocumentQuestions and reaching the line only through the Line callbacks. open loads one
 * definition's notes and records in m_opened the path, the name's bytes, the file's digest and the
 * loaded line. save and saveAs read the target file again after their questions, then write builds
 * the new bytes, writes them, and only on success replaces m_opened and emits written. openChosen
 * settles unsaved changes before asking for a file.
 */
#include "gridcraft/core/RawDocument.h"

#include "gridcraft/core/DocumentQuestions.h"
#include "gridcraft/core/FileCommands.h"
#include "support/IniFile.h"
#include "support/base/IniSettings.h"
#include "gridcraft/core/RestartState.h"
#include "support/TextUtils.h"

#include <QFileInfo>

using Report = DocumentQuestions::Report;
using Confirm = DocumentQuestions::Confirm;

RawDocument::RawDocument(const GridcraftGlobals& globals, DocumentQuestions& questions, Line line, QObject* parent)
    : QObject(parent), m_globals(globals), m_questions(questions), m_line(std::move(line))
{ }

bool RawDocument::hasUnsavedChanges() const
{
    // Without an opened definition there is nothing to save into, so an edited line never counts
    // as unsaved.
    return m_opened && m_line.text() != m_opened->savedLine;
}

QString RawDocument::startFolder() const
{
    // The opened file's folder wins over the stored "lastfolder" setting.
    if (m_opened)
        return QFileInfo(m_opened->path).absolutePath();
    constexpr const IniSetting& listed = iniSetting("lastfolder");
    return gfnINIgetNoDefault(utf8Text(listed.section), utf8Text(listed.key), m_globals.paths.gsIniFile);
}

bool RawDocument::openChosen()
{
    // Cancel, or a failed save, leaves the line as it is and asks for no file.
    if (!settleUnsavedChanges())
        return false;
    const QString path = m_questions.askOpenPath(kDrumFileFilter, FileCommands::kOpenTitle, startFolder());
    // An empty path means the dialog was cancelled.
    return !path.isEmpty() && open(path);
}

bool RawDocument::open(const QString& path, const QString& name)
{
    QString error;
    const std::optional<QByteArray> bytes = readDrumFile(path, error);
    // A file that cannot be read is a failure and a file without definitions only a notice; in
    // both cases the line and m_opened stay unchanged.
    if (!bytes) {
        m_questions.report(Report::Failure, FileCommands::readErrorText(path, error), FileCommands::kOpenTitle);
        return false;
    }
    const std::vector<RawDefinition> definitions = findRawDefinitions(byteView(*bytes));
    if (definitions.empty()) {
        m_questions.report(Report::Notice, FileCommands::noDefinitionsText(path), FileCommands::kOpenTitle);
        return false;
    }
    const RawDefinition* chosen = nullptr;
    // With a name no list is shown; an unknown name is reported and opens nothing.
    if (!name.isEmpty()) {
        chosen = findRawDefinitionNamed(definitions, name);
        if (!chosen) {
            m_questions.report(Report::Notice, FileCommands::noSuchDefinitionText(path, name),
                               FileCommands::kOpenTitle);
            return false;
        }
    } else {
        const int index = m_questions.choose(FileCommands::kChooseTitle, FileCommands::choosePrompt(path),
                                             definitionEntries(definitions));
        // An answer outside the list, such as -1 from a cancelled choice, opens nothing.
        if (index < 0 || index >= static_cast<int>(definitions.size()))
            return false;
        chosen = &definitions[static_cast<std::size_t>(index)];
    }
    // When the line refuses the notes, m_opened is left as it was, so the previously opened
    // definition stays current.
    if (!m_line.load(definitionNotes(*bytes, *chosen)))
        return false;
    // savedLine is the line's text after loading, not the file's notes, so a line the load
    // rewrites does not count as changed.
    m_opened = OpenedDefinition{path, chosen->name, fileDigest(*bytes), m_line.text()};
    return true;
}

bool RawDocument::settleUnsavedChanges()
{
    if (!hasUnsavedChanges())
        return true;
    switch (m_questions.askUnsaved(FileCommands::unsavedChangesText(m_opened->path, rudimentNameText(m_opened->name)),
                                   FileCommands::kUnsavedTitle)) {
    // Save answers with save()'s result, so a failed save also keeps the line.
    case DocumentQuestions::Unsaved::Save: return save();
    case DocumentQuestions::Unsaved::Discard: return true;
    case DocumentQuestions::Unsaved::Cancel: break;
    }
    // Cancel returns false, and so does any answer outside the listed cases.
    return false;
}

void RawDocument::adopt(const std::optional<OpenedDefinition>& opened)
{
    m_opened = opened;
    // isRegularDrumFile requires a .drum name and a regular file.
    if (m_opened && !isRegularDrumFile(m_opened->path)) {
        // A later Save would write there: only into a .drum file.
        m_questions.report(Report::Warning, FileCommands::notADrumFileText(m_opened->path), QString());
        m_opened.reset();
    }
}

bool RawDocument::readFileToSaveInto(const QString& path, const QString& title, std::optional<QByteArray>& current)
{
    QString error;
    bool missing = false;
    current = readDrumFile(path, error, &missing);
    // A missing file counts as success with `current` empty, so a save into a new path creates the
    // file.
    if (current || missing)
        return true;
    m_questions.report(Report::Failure, FileCommands::readErrorText(path, error), title);
    return false;
}

bool RawDocument::save()
{
    if (!m_opened)
        return saveAs();
    const QString path = m_opened->path;
    std::optional<QByteArray> current;
    if (!readFileToSaveInto(path, FileCommands::kSaveTitle, current))
        return false;
    // Someone else's changes are kept, but only when the user says so; the
    // file is read again after the answer, so that what changed in it while
    // the question was open is kept too.
    if (!current || fileDigest(*current) != m_opened->fileDigest) {
        // An empty `current` here means the file vanished since it was opened or saved; that too
        // needs the user's consent before writing.
        if (!m_questions.confirm(Confirm::Warning, FileCommands::changedOnDiskText(path), FileCommands::kChangedTitle))
            return false;
        if (!readFileToSaveInto(path, FileCommands::kSaveTitle, current))
            return false;
    }
    // The name is written as m_opened holds it, which is the bytes the file writes.
    return write(path, current, m_opened->name);
}

QString RawDocument::askName(const QString& path)
{
    // Each question offers what was typed before.
    QString name = m_opened ? rudimentNameText(m_opened->name) : FileCommands::kFirstName;
    // Asked until the name is empty (cancelled) or valid: "a;b" shows the semicolon message and
    // then asks again with "a;b" filled in.
    while (true) {
        name = m_questions.askText(FileCommands::namePrompt(path), FileCommands::kSaveAsTitle, name);
        if (name.isEmpty())
            return name;
        // The check runs on the name's UTF-8 bytes.
        const RudimentNameProblem problem = checkRudimentName(name.toStdString());
        if (problem == RudimentNameProblem::None)
            return name;
        m_questions.report(Report::Failure, rudimentNameProblemText(problem), FileCommands::kNameTitle);
    }
}

bool RawDocument::saveAs()
{
    // The dialog starts at the opened file itself when there is one.
    const QString path =
        m_questions.askSavePath(kDrumFileFilter, FileCommands::kSaveAsTitle, m_opened ? m_opened->path : startFolder());
    std::optional<QByteArray> current;
    // This read only finds an existing definition of the typed name; the file is read again before
    // writing.
    if (path.isEmpty() || !readFileToSaveInto(path, FileCommands::kSaveAsTitle, current))
        return false;
    const QString name = askName(path);
    if (name.isEmpty())
        return false;
    // Starts as the typed name's UTF-8 bytes.
    std::string nameBytes = name.toStdString();
    if (current) {
        const std::vector<RawDefinition> definitions = findRawDefinitions(byteView(*current));
        const RawDefinition* existing = findRawDefinitionNamed(definitions, name);
        // Saving the opened definition under its own name asks nothing.
        const bool opened = m_opened && QFileInfo(m_opened->path) == QFileInfo(path)
                            && findRawDefinition(definitions, m_opened->name) == existing;
        // When groove is opened in a.drum, Save As into a.drum as "GROOVE" finds that same
        // definition and asks nothing; any other existing name must be confirmed.
        if (existing && !opened
            && !m_questions.confirm(Confirm::Question,
                                    FileCommands::replaceExistingText(path, rudimentNameText(existing->name)),
                                    FileCommands::kSaveAsTitle))
            return false;
        // Replaced under the name as the file writes it, whatever its encoding.
        if (existing)
            nameBytes = existing->name;
    }
    // The file as it is after the questions.
    if (!readFileToSaveInto(path, FileCommands::kSaveAsTitle, current))
        return false;
    // `current` is the latest read, so a file that appeared or vanished during the questions is
    // written as it now stands.
    return write(path, current, nameBytes);
}

// The read-only question applies only to a file that exists, since `current` is empty for a new
// one.
bool RawDocument::write(const QString& path, const std::optional<QByteArray>& current, const std::string& name)
{
    // A read-only file is replaced only when the user says so, as editors ask.
    if (current && isReadOnlyFile(path)
        && !m_questions.confirm(Confirm::Warning, FileCommands::readOnlyText(path), FileCommands::kReadOnlyTitle))
        return false;
    // The text is taken once, so the bytes written and savedLine hold the same line.
    const QString line = m_line.text();
    // The test header is used only when there is no file yet.
    const QByteArray bytes = bytesWithDefinition(current, name, line, m_globals.gsTestHeader);
    QString error;
    // On a write failure m_opened is unchanged and written is not emitted.
    if (!writeDrumFile(path, bytes, error)) {
        m_questions.report(Report::Failure, FileCommands::writeErrorText(path, error), FileCommands::kSaveTitle);
        return false;
    }
    // The name as the file writes it, which may differ in case.
    const std::vector<RawDefinition> definitions = findRawDefinitions(byteView(bytes));
    // When the name is not found in the written bytes, the given name is kept.
    const RawDefinition* written = findRawDefinition(definitions, name);
    const std::string writtenName = written ? written->name : name;
    // Saving into the same definition and file gives false; Save As into another file or under
    // another name gives true, as does the first write with nothing opened.
    const bool another = !m_opened || m_opened->name != writtenName || QFileInfo(m_opened->path) != QFileInfo(path);
    // The digest of the bytes just written is what the next save compares the disk against.
    m_opened = OpenedDefinition{path, writtenName, fileDigest(bytes), line};
    emit this->written(another);
    return true;
}
