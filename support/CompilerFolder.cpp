/*
 * Qt-string wrappers over byte-based path and settings helpers. Each one encodes with
 * encodeNativePath, calls the shared std::string function and decodes the result.
 * locateCompilerFolder takes the stored settings value first and calls chooseCompilerFolder only
 * when that value is empty. It then derives the INI path from whichever folder won.
 * compilerProgramCall puts the program path, arguments and working directory together for a run.
 */
#include "support/CompilerFolder.h"

#include "support/base/FileNames.h"
#include "support/base/IniSettings.h"
#include "support/base/InstalledTree.h"
#include "support/NativePath.h"
#include "support/TextUtils.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString gfnRegGetString(const QString& organisation, const QString& valueName)
{
    const std::string file = UserFolders::fromEnvironment().settingsFile(encodeNativePath(organisation).toStdString());
    // A folder name is bytes, as the compiler takes it.
    return decodeNativePath(
        QByteArray::fromStdString(usersettings::generalText(file, encodeNativePath(valueName).toStdString())));
}

QString gfnAddBackslash(const QString& path)
{
    return decodeNativePath(QByteArray::fromStdString(joinPath(encodeNativePath(path).toStdString(), {})));
}

bool gfnFileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QByteArray native = encodeNativePath(path);
    // O_NONBLOCK: a pipe of that name must not hang the start-up.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES; // there, but locked or unreadable
    struct stat info { };
    // A folder can be opened read-only, so fstat on the open descriptor rejects it. A pipe or
    // device passes as not a folder, and a failed fstat gives false.
    const bool isFile = ::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
    ::close(fd);
    return isFile;
}

CompilerPaths locateCompilerFolder(const QString& ownFolder, QString* setupError)
{
    CompilerPaths paths;
    paths.gsCompilerFolder = gfnRegGetString(kSettingsOrganisation, kCompilerFolderValue);
    // A stored folder is used as it stands, without checking that it exists.
    if (paths.gsCompilerFolder.isEmpty()) {
        const CompilerFolderChoice choice =
            chooseCompilerFolder(encodeNativePath(ownFolder).toStdString(), ProgramKind::Tool, std::string(),
                                 UserFolders::fromEnvironment(), systemProbe());
        paths.gsCompilerFolder = decodeNativePath(QByteArray::fromStdString(choice.folder));
        // Written only on this fallback path; otherwise the caller's text is left as it was.
        if (setupError)
            *setupError = decodeNativePath(QByteArray::fromStdString(choice.error));
    }
    // "/home/u/bs" and "/home/u/bs/" both give "/home/u/bs/BEATSMITH.INI"; an empty folder leaves
    // only the bare file name.
    paths.gsIniFile = gfnAddBackslash(paths.gsCompilerFolder) + utf8Text(kIniFileName);
    return paths;
}

QString compiledMidiFile(const QString& drumFile)
{
    return decodeNativePath(QByteArray::fromStdString(siblingPath(encodeNativePath(drumFile).toStdString(), ".mid")));
}

QString compilerProgramPath(const QString& compilerFolder)
{
    // No slash check here, so "/x/" gives "/x//BEATSMITH.EXE".
    return compilerFolder + QLatin1Char('/') + kCompilerFileName;
}

ProgramCall compilerProgramCall(const QString& compilerFolder, const QStringList& switches, const QString& drumFile)
{
    ProgramCall call;
    call.program = compilerProgramPath(compilerFolder);
    call.arguments = switches;
    // From the caller's folder, not the compiler's, where it runs.
    call.arguments << pathForProgram(drumFile);
    // The compiler runs in its own folder, which is why the .drum path above is resolved from the
    // caller's folder first.
    call.workingDirectory = compilerFolder;
    return call;
}
