#pragma once
// The texts of the builder's file commands: opening a RAW definition of a
// .drum file, saving the line back, and the question about unsaved changes.
// Files are named by their file name, as the user chose them.
#include <QString>

namespace FileCommands {

inline const QString kOpenTitle = QStringLiteral("Open RAW from a .drum File");
inline const QString kChooseTitle = QStringLiteral("Open RAW Definition");
inline const QString kSaveTitle = QStringLiteral("Save RAW");
inline const QString kSaveAsTitle = QStringLiteral("Save RAW As");
inline const QString kChangedTitle = QStringLiteral("File Changed on Disk");
inline const QString kReadOnlyTitle = QStringLiteral("Read-Only File");
inline const QString kNameTitle = QStringLiteral("Invalid RAW Name");
inline const QString kUnsavedTitle = QStringLiteral("Unsaved Changes");
// The name Save As offers when no definition is open: the test file's.
inline const QString kFirstName = QStringLiteral("new-rud");

// "The RAW definitions of Rock Beat.drum:"
QString choosePrompt(const QString& path);
QString noDefinitionsText(const QString& path);
QString noSuchDefinitionText(const QString& path, const QString& name);
QString readErrorText(const QString& path, const QString& error);
QString writeErrorText(const QString& path, const QString& error);
QString changedOnDiskText(const QString& path);
QString readOnlyText(const QString& path);
QString namePrompt(const QString& path);
QString replaceExistingText(const QString& path, const QString& name);
QString unsavedChangesText(const QString& path, const QString& name);
QString restoreFailedText(const QString& stateFile);
QString notADrumFileText(const QString& path);
QString handOverFailedText(const QString& folder);

} // namespace FileCommands
