#include "BeatsmithRun.h"

#include "CompilerFolder.h"
#include "DrumProgram.h"
#include "IniFile.h"
#include "PatternList.h"
#include "SongCompiler.h"
#include "TextUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#ifndef BEATSMITH_VERSION
#define BEATSMITH_VERSION "0"
#endif

namespace {
const QString kProgramSection = QStringLiteral("program");
const QString kMidiSection = QStringLiteral("midi");

const char* const kUsage =
    "Usage: BEATSMITH.EXE [-nowait] [-noplay] [-notimesig] FILE.drum\n"
    "Compiles the drum pattern file FILE.drum into the Standard MIDI File FILE.mid\n"
    "and plays it with the MIDI player of BEATSMITH.INI.\n"
    "\n"
    "  -nowait     never wait for Enter at the end (see \"waitatend\")\n"
    "  -noplay     write FILE.mid without playing it\n"
    "  -notimesig  ignore the INI's \"timesig\": no time signature unless the file sets TIMESIG\n"
    "  --help      show this text and end\n"
    "  --version   show the version and end\n"
    "\n"
    "Switches may come in any order and any case. Run without a file, the compiler\n"
    "creates BEATSMITH.INI in its own folder when it is missing, and ends.\n";

// Output that is also kept for the log file.
class Transcript {
public:
    explicit Transcript(Console& console) : m_console(console) {}

    void line(std::string_view text)
    {
        std::string line(text);
        line += '\n';
        m_console.write(line);
        m_kept += line;
    }
    void line(const QString& text) { line(std::string_view(text.toStdString())); }
    const std::string& kept() const { return m_kept; }

private:
    Console& m_console;
    std::string m_kept;
};

// Writes a temporary file beside the target and renames it over the
// target, so a failed run leaves the old file as it was. No sync to disk:
// the rename alone keeps readers from ever seeing a half-written file.
bool writeWholeFile(const QString& path, const char* data, qint64 size, QString& error)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    bool written = ::fchmod(fd, 0666 & ~mask) == 0;
    for (qint64 done = 0; written && done < size;) {
        const ssize_t count = ::write(fd, data + done, static_cast<std::size_t>(size - done));
        if (count < 0 && errno == EINTR)
            continue;
        written = count > 0;
        done += written ? count : 0;
    }
    int savedErrno = written ? 0 : errno;
    if (::close(fd) != 0 && written) {
        written = false;
        savedErrno = errno;
    }
    if (written && ::rename(temporary.constData(), target.constData()) != 0) {
        written = false;
        savedErrno = errno;
    }
    if (!written) {
        ::unlink(temporary.constData());
        error = QString::fromLocal8Bit(std::strerror(savedErrno ? savedErrno : EIO));
    }
    return written;
}

// Where a problem of a setting is reported: the SET line that gave it,
// else the file as a whole.
int lineOf(const DrumProgram& program, std::initializer_list<SettingId> ids)
{
    for (const SettingId id : ids) {
        if (const int line = program.setOnLine[static_cast<std::size_t>(id)]; line > 0)
            return line;
    }
    return 0;
}

class Compilation {
public:
    Compilation(const Switches& switches, const RunServices& services, const QString& iniFile, Transcript& out)
        : m_switches(switches), m_services(services), m_iniFile(iniFile), m_out(out),
          m_drumPath(switches.drumFile)
    {
    }

    int run()
    {
        DrumProgram program;
        const bool read = readProgram(program);
        DrumSettings settings = program.settings;
        const ExtraPattern* intro = nullptr;
        const ExtraPattern* transition = nullptr;
        if (read) {
            applyIni(program, settings);
            if (const std::string problem = tempoRangeProblem(settings); !problem.empty())
                error(lineOf(program, {SettingId::TempoChange, SettingId::Repeats, SettingId::Tempo}), problem);
            intro = resolveExtra(program, settings.intro, SettingId::Intro, m_intro);
            transition = resolveExtra(program, settings.transition, SettingId::Transition, m_transition);
        }
        printDiagnostics();
        if (m_errorCount > 0)
            return finishWith(1);

        if (gfnTextToBoolean(iniText(kProgramSection, QStringLiteral("displaypattern")))) {
            for (const Rudiment& rudiment : program.rudiments)
                m_out.line(patternGrid(rudiment.name, rudiment.notes, settings));
        }
        const MidiBytes midi = compileSong(program, settings, {intro, transition},
                                                           QFileInfo(m_drumPath).fileName().toStdString());
        const QString midPath = siblingPath(m_drumPath, QStringLiteral(".mid"));
        QString reason;
        if (!writeWholeFile(midPath, reinterpret_cast<const char*>(midi.data()), static_cast<qint64>(midi.size()),
                            reason)) {
            error(0, "cannot write " + midPath.toStdString() + ": " + reason.toStdString());
            printDiagnostics();
            return finishWith(1);
        }
        m_out.line(kSuccessLine);
        if (!m_switches.noPlay)
            play(midPath);
        return finishWith(0);
    }

private:
    bool readProgram(DrumProgram& program)
    {
        QFile file(m_drumPath);
        if (QFileInfo(m_drumPath).isDir()) {
            error(0, "cannot read the file: it is a folder");
            return false;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            error(0, "cannot read the file: " + file.errorString().toStdString());
            return false;
        }
        // Mapped rather than copied: a long pattern file is read once, in place.
        const qint64 size = file.size();
        const uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
        QByteArray copy;
        if (!mapped && size > 0)
            copy = file.readAll();
        const std::string_view text = mapped ? std::string_view(reinterpret_cast<const char*>(mapped),
                                                                static_cast<std::size_t>(size))
                                             : std::string_view(copy.constData(), static_cast<std::size_t>(copy.size()));
        program = readDrumProgram(text, m_drumPath, m_diagnostics);
        for (const Diagnostic& diagnostic : m_diagnostics)
            m_errorCount += diagnostic.warning ? 0 : 1;
        return true;
    }

    // The INI is read once per run and its keys looked up in that copy.
    QString iniText(const QString& section, const QString& key)
    {
        if (!m_iniRead) {
            QFile file(m_iniFile);
            if (file.open(QIODevice::ReadOnly))
                m_iniBytes = file.readAll();
            m_iniRead = true;
        }
        const std::optional<QString> value = iniLookup(m_iniBytes, section, key);
        return value && *value != kMissingKeySentinel ? value->left(kIniValueMaxChars).trimmed() : QString();
    }

    // The INI's "midi" section fills what the file did not SET; a bad INI
    // value is a warning and the built-in value stays.
    void applyIni(const DrumProgram& program, DrumSettings& settings)
    {
        auto setByFile = [&](SettingId id) { return program.setOnLine[static_cast<std::size_t>(id)] > 0; };
        for (int index = 0; index < kSettingCount; ++index) {
            const SettingId id = static_cast<SettingId>(index);
            const QString key = QString::fromLatin1(iniKeyOf(id));
            if (key.isEmpty() || setByFile(id))
                continue;
            if (id == SettingId::VoiceMain && setByFile(SettingId::TrackVoices))
                continue;
            if (id == SettingId::TimeSig && m_switches.noTimeSig) {
                settings.timeSignature.reset();
                continue;
            }
            const QString value = iniText(kMidiSection, key);
            if (value.isEmpty())
                continue;
            if (id == SettingId::PlayBeat || id == SettingId::PlayBar || id == SettingId::ReleasePattern
                || id == SettingId::FlamRelease) {
                applySetting(settings, id, gfnTextToBoolean(value) ? "True" : "False");
                continue;
            }
            if (const std::string problem = applySetting(settings, id, value.toStdString()); !problem.empty())
                iniWarning(key, problem);
        }
    }

    void iniWarning(const QString& key, const std::string& problem)
    {
        m_diagnostics.push_back({m_iniFile, 0,
                                 "key \"" + key.toStdString() + "\" of section [midi]: " + problem
                                     + "; the built-in value is used",
                                 true});
    }

    // An intro or transition: a rudiment of the file, else a pattern of patterns.lst.
    const ExtraPattern* resolveExtra(const DrumProgram& program, const std::string& name, SettingId id,
                                     ExtraPattern& storage)
    {
        if (name.empty())
            return nullptr;
        if (const int index = program.findRudiment(name); index >= 0) {
            storage.notes = program.rudiments[static_cast<std::size_t>(index)].notes;
            return &storage;
        }
        const int line = program.setOnLine[static_cast<std::size_t>(id)];
        const std::string what = id == SettingId::Intro ? "intro" : "transition";
        const QString listPath = gfnAddBackslash(m_services.ownFolder) + kPatternListFileName;
        if (!m_patternsLoaded) {
            m_patterns = loadPatternList(listPath);
            m_patternsLoaded = true;
        }
        const PatternRecord* record = findPattern(m_patterns, QString::fromStdString(name));
        if (!record) {
            std::string problem = what + " \"" + name + "\" is neither a rudiment of this file nor a pattern of "
                + listPath.toStdString();
            if (!m_patterns.readable)
                problem += " (" + m_patterns.errorText.toStdString() + ")";
            if (line > 0) {
                error(line, problem);
            } else {
                m_diagnostics.push_back({m_iniFile, 0, "key \"" + what + "\" of section [midi]: " + problem
                                                           + "; no " + what + " is played",
                                         true});
            }
            return nullptr;
        }
        std::vector<std::string> problems;
        storage = patternFromRecord(*record, problems);
        for (const std::string& problem : problems) {
            m_diagnostics.push_back({listPath, record->line, problem, false});
            ++m_errorCount;
        }
        return problems.empty() ? &storage : nullptr;
    }

    void error(int line, std::string text)
    {
        m_diagnostics.push_back({m_drumPath, line, std::move(text), false});
        ++m_errorCount;
    }

    void printDiagnostics()
    {
        int shownErrors = 0;
        for (const Diagnostic& diagnostic : m_diagnostics) {
            if (!diagnostic.warning && ++shownErrors > kMaxShownErrors)
                continue;
            m_out.line(formatDiagnostic(diagnostic));
        }
        if (shownErrors > kMaxShownErrors) {
            m_out.line(formatDiagnostic({m_drumPath, 0,
                                         std::to_string(shownErrors - kMaxShownErrors) + " more errors not shown",
                                         false}));
        }
        m_diagnostics.clear();
    }

    void play(const QString& midPath)
    {
        const QString player = iniText(kProgramSection, QStringLiteral("midiplayer"));
        if (player.isEmpty()) {
            m_out.line(QStringLiteral("Not played: no MIDI player is set (key \"midiplayer\" of %1)").arg(m_iniFile));
            return;
        }
        const ProgramCall call = commandWithFile(player, QFileInfo(midPath).absoluteFilePath());
        const StartResult result = m_services.startProgram(call);
        if (!result.started)
            m_out.line(QStringLiteral("Not played: ") + startFailureText(call, result));
    }

    int finishWith(int status)
    {
        if (gfnTextToBoolean(iniText(kProgramSection, QStringLiteral("makelogfiles")))) {
            const QString logPath = siblingPath(m_drumPath, QStringLiteral(".log"));
            QString reason;
            const std::string& text = m_out.kept();
            if (!writeWholeFile(logPath, text.data(), static_cast<qint64>(text.size()), reason))
                m_out.line(formatDiagnostic({logPath, 0, "cannot write the log file: " + reason.toStdString(), true}));
        }
        return status;
    }

    const Switches& m_switches;
    const RunServices& m_services;
    QString m_iniFile;
    Transcript& m_out;
    QString m_drumPath;
    std::vector<Diagnostic> m_diagnostics;
    int m_errorCount = 0;
    PatternList m_patterns;
    bool m_patternsLoaded = false;
    ExtraPattern m_intro;
    ExtraPattern m_transition;
    QByteArray m_iniBytes;
    bool m_iniRead = false;
};

QString firstFound(const MachineProbe& probe, std::initializer_list<const char*> programs)
{
    for (const char* program : programs) {
        if (!probe.findExecutable(QString::fromLatin1(program)).isEmpty())
            return QString::fromLatin1(program);
    }
    return {};
}

QString defaultPlayer(const MachineProbe& probe)
{
    // fluidsynth plays a file given last and ends; Debian's fluid-soundfont-gm
    // installs its default General MIDI sound font.
    const QString fontFolder = QStringLiteral("/usr/share/sounds/sf2/");
    if (!probe.findExecutable(QStringLiteral("fluidsynth")).isEmpty()) {
        if (probe.fileExists(fontFolder + QStringLiteral("default-GM.sf2")))
            return QStringLiteral("fluidsynth -q -n -i");
        for (const char* font : {"FluidR3_GM.sf2", "TimGM6mb.sf2"}) {
            if (probe.fileExists(fontFolder + QLatin1String(font)))
                return QStringLiteral("fluidsynth -q -n -i ") + fontFolder + QLatin1String(font);
        }
    }
    // timidity without a sound set ends with success and plays silence.
    if (!probe.findExecutable(QStringLiteral("timidity")).isEmpty()) {
        for (const char* set : {"/etc/timidity/fluidr3_gm.cfg", "/etc/timidity/freepats.cfg"}) {
            if (probe.fileExists(QLatin1String(set)))
                return QStringLiteral("timidity");
        }
    }
    return QStringLiteral("xdg-open");
}

QString defaultEditor(const MachineProbe& probe)
{
    const QString editor = firstFound(probe, {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "xed",
                                              "pluma", "geany", "featherpad", "leafpad"});
    return editor.isEmpty() ? QStringLiteral("xdg-open") : editor;
}

// Creates BEATSMITH.INI when it is missing; an existing file is never touched.
bool initialise(const RunServices& services, const QString& iniFile, Transcript& out)
{
    if (QFileInfo::exists(iniFile))
        return true;
    for (const IniDefault& item : iniDefaults(services.ownFolder, services.probe)) {
        if (!gfnINIputBasic(item.section, item.key, item.value, iniFile)) {
            out.line(formatDiagnostic({iniFile, 0, "cannot create the settings file", false}));
            return false;
        }
    }
    QDir().mkpath(gfnAddBackslash(services.ownFolder) + QStringLiteral("MyMidi"));
    out.line(QStringLiteral("Initialized: created %1").arg(iniFile));
    return true;
}
} // namespace

Switches parseSwitches(const QStringList& arguments)
{
    Switches switches;
    bool switchesEnded = false;
    for (const QString& argument : arguments) {
        const QString lower = argument.toLower();
        if (!switchesEnded && argument.startsWith(QLatin1Char('-'))) {
            if (lower == QLatin1String("-nowait"))
                switches.noWait = true;
            else if (lower == QLatin1String("-noplay"))
                switches.noPlay = true;
            else if (lower == QLatin1String("-notimesig"))
                switches.noTimeSig = true;
            else if (lower == QLatin1String("--help") || lower == QLatin1String("-h") || lower == QLatin1String("-?"))
                switches.help = true;
            else if (lower == QLatin1String("--version"))
                switches.version = true;
            else if (argument == QLatin1String("--"))
                switchesEnded = true;
            else if (switches.error.isEmpty())
                switches.error = QStringLiteral("unknown switch \"%1\"").arg(argument);
            continue;
        }
        if (!switches.drumFile.isEmpty() && switches.error.isEmpty())
            switches.error = QStringLiteral("only one file can be compiled at a time; \"%1\" is one too many")
                                 .arg(argument);
        else
            switches.drumFile = argument;
    }
    return switches;
}

MachineProbe systemProbe()
{
    return {[](const QString& program) { return QStandardPaths::findExecutable(program); },
            [](const QString& path) { return QFileInfo(path).isFile(); }};
}

std::vector<IniDefault> iniDefaults(const QString& compilerFolder, const MachineProbe& probe)
{
    const QString program = kProgramSection;
    const QString midi = kMidiSection;
    return {
        {program, QStringLiteral("midiplayer"), defaultPlayer(probe)},
        {program, QStringLiteral("waitatend"), gfnBooleanToText(false)},
        {program, QStringLiteral("makelogfiles"), gfnBooleanToText(false)},
        {program, QStringLiteral("displaypattern"), gfnBooleanToText(false)},
        {program, QStringLiteral("texteditor"), defaultEditor(probe)},
        {program, QStringLiteral("lastfolder"), gfnAddBackslash(compilerFolder) + QStringLiteral("MyMidi")},
        {midi, QStringLiteral("releasepattern"), gfnBooleanToText(true)},
        {midi, QStringLiteral("flamrelease"), gfnBooleanToText(true)},
        {midi, QStringLiteral("barindicator"), gfnBooleanToText(false)},
        {midi, QStringLiteral("beatindicator"), gfnBooleanToText(false)},
        {midi, QStringLiteral("timesig"), QStringLiteral("4/4")},
        {midi, QStringLiteral("repeatpattern"), QStringLiteral("1")},
        {midi, QStringLiteral("starttempo"), QStringLiteral("100")},
        {midi, QStringLiteral("deltatempo"), QStringLiteral("0")},
        {midi, QStringLiteral("intro"), QStringLiteral("{none}")},
        {midi, QStringLiteral("transition"), QStringLiteral("{none}")},
        {midi, QStringLiteral("voicemain"), QStringLiteral("40")},
        {midi, QStringLiteral("voicebar"), QStringLiteral("76")},
        {midi, QStringLiteral("voicebeat"), QStringLiteral("77")},
    };
}

QString siblingPath(const QString& drumPath, const QString& extension)
{
    if (drumPath.endsWith(QLatin1String(".drum"), Qt::CaseInsensitive))
        return drumPath.chopped(5) + extension;
    return drumPath + extension;
}

int runBeatsmith(const QStringList& arguments, const RunServices& services)
{
    Transcript out(*services.console);
    const Switches switches = parseSwitches(arguments);
    if (!switches.error.isEmpty()) {
        out.line(QStringLiteral("BEATSMITH.EXE: error: ") + switches.error);
        out.line(QStringLiteral("Try \"BEATSMITH.EXE --help\"."));
        return 1;
    }
    if (switches.help) {
        services.console->write(kUsage);
        return 0;
    }
    if (switches.version) {
        out.line(QStringLiteral("BEATSMITH.EXE " BEATSMITH_VERSION));
        return 0;
    }
    const QString iniFile = gfnAddBackslash(services.ownFolder) + kIniFileName;
    const bool initialised = initialise(services, iniFile, out);
    if (switches.drumFile.isEmpty()) {
        services.console->write(kUsage);
        return initialised ? 0 : 1;
    }
    const int status = Compilation(switches, services, iniFile, out).run();
    if (!switches.noWait && services.console->isInteractive()
        && gfnTextToBoolean(gfnINIgetNoDefault(kProgramSection, QStringLiteral("waitatend"), iniFile))) {
        services.console->write("Press Enter to end.\n");
        services.console->waitForEnter();
    }
    return status;
}
