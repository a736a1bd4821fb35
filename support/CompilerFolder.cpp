#include "CompilerFolder.h"

#include "IniSettings.h"
#include "InstalledTree.h"
#include "NativePath.h"
#include "TextUtils.h"

#include <QFile>
#include <QSettings>
#include <QVariant>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString gfnRegGetString(const QString& organisation, const QString& valueName)
{
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, organisation);
    const QVariant value = settings.value(valueName);
    // Only a plain text counts, as only a string value did in the registry.
    if (value.typeId() != QMetaType::QString)
        return {};
    return value.toString();
}

QString gfnAddBackslash(const QString& path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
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
    struct stat info {};
    const bool isFile = ::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
    ::close(fd);
    return isFile;
}

CompilerPaths locateCompilerFolder(const QString& ownFolder, QString* setupError)
{
    CompilerPaths paths;
    paths.gsCompilerFolder = gfnRegGetString(kSettingsOrganisation, kCompilerFolderValue);
    if (paths.gsCompilerFolder.isEmpty()) {
        const CompilerFolderChoice choice =
            chooseCompilerFolder(encodeNativePath(ownFolder).toStdString(), ProgramKind::Tool, std::string(),
                                 UserFolders::fromEnvironment(), systemProbe());
        paths.gsCompilerFolder = decodeNativePath(QByteArray::fromStdString(choice.folder));
        if (setupError)
            *setupError = decodeNativePath(QByteArray::fromStdString(choice.error));
    }
    paths.gsIniFile = gfnAddBackslash(paths.gsCompilerFolder) + utf8Text(kIniFileName);
    return paths;
}

QString compilerProgramPath(const QString& compilerFolder)
{
    return compilerFolder + QLatin1Char('/') + kCompilerFileName;
}

ProgramCall compilerProgramCall(const QString& compilerFolder, const QStringList& switches,
                                const QString& drumFile)
{
    ProgramCall call;
    call.program = compilerProgramPath(compilerFolder);
    call.arguments = switches;
    // From the caller's folder, not the compiler's, where it runs.
    call.arguments << pathForProgram(drumFile);
    call.workingDirectory = compilerFolder;
    return call;
}
