/*
 * Turns a command line into one run of the compiler: it parses the switches, answers help, version
 * and usage errors, chooses the compiler folder, and creates BEATSMITH.INI there when it is
 * missing. A Compilation then reads the .drum text from disk or from memory, fills the settings
 * the file did not SET from the INI, resolves the intro and transition, and refuses an oversized
 * song. After that it sends the song to a replacing .mid file, to an events printer, or to a byte
 * buffer. Every output line goes through a Transcript that prints it and also keeps it for the
 * optional .log. Diagnostics are printed and cleared after each phase.
 */
#include "beatsmith/core/BeatsmithRun.h"

#include "support/base/AsciiText.h"
#include "beatsmith/core/DrumProgram.h"
#include "support/base/FileNames.h"
#include "support/base/IniText.h"
#include "support/base/InstalledTree.h"
#include "beatsmith/core/PatternList.h"
#include "support/base/ReplacingFile.h"
#include "beatsmith/core/SongCompiler.h"
#include "support/base/SongEvents.h"
#include "support/base/Spawn.h"
#include "support/base/UserSettings.h"
#include "support/base/VisibleText.h"
#include "support/base/WholeFile.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef BEATSMITH_VERSION
// Must stay a string literal: --version joins it to the program name by literal concatenation.
#define BEATSMITH_VERSION "0"
#endif

namespace {
constexpr std::string_view kUsage =
    "Usage: BEATSMITH.EXE [-nowait] [-noplay] [-notimesig] FILE.drum\n"
    "       BEATSMITH.EXE --check [-notimesig] FILE.drum\n"
    "       BEATSMITH.EXE --events [-notimesig] FILE.drum\n"
    "Compiles the drum pattern file FILE.drum into the Standard MIDI File FILE.mid\n"
    "and plays it with the MIDI player of BEATSMITH.INI.\n"
    "\n"
    "  -nowait     never wait for Enter at the end (see \"waitatend\")\n"
    "  -noplay     write FILE.mid without playing it\n"
    "  -notimesig  ignore the INI's \"timesig\": no time signature unless the file sets TIMESIG\n"
    "  --check     read and check FILE.drum with its settings and patterns, as a compile\n"
    "              does, but write and play nothing: only the errors and warnings are\n"
    "              printed; status 1 on errors (for an editor's check on saving)\n"
    "  --events    print the song FILE.drum makes, one event a line: its place as\n"
    "              bar:beat:tick and in seconds, then the drum (its General MIDI name\n"
    "              and note) with its velocity and length in ticks, or a tempo, time\n"
    "              signature or instrument; writes and plays nothing; errors as a\n"
    "              compile prints them, with status 1\n"
    "  --help      show this text and end\n"
    "  --version   show the version and end\n"
    "\n"
    "Switches may come in any order and any case. Run without a file, the compiler\n"
    "creates BEATSMITH.INI in its own folder when it is missing, and ends.\n";

// --check and --events read everything and write nothing.
bool writesNothing(const Switches& switches)
{
    // Decides whether a run skips the folder setup, the creation of the INI, the .log file and the
    // wait for Enter.
    return switches.check || switches.events;
}

std::string errorText(int errorNumber)
{
    // An error number of 0 is shown as EIO, so a failure that left no number still reads as an
    // input/output error.
    return std::strerror(errorNumber ? errorNumber : EIO);
}

std::string absolutePath(const std::string& path)
{
    // Gives the player an absolute path, so the argument does not depend on the player's working
    // folder.
    if (path.starts_with('/'))
        return path;
    char folder[PATH_MAX];
    // If the working folder cannot be found, the relative path is passed on unchanged.
    if (!::getcwd(folder, sizeof folder))
        return path;
    std::string_view rest = path;
    // Only leading "./" pieces are dropped: with the working folder /tmp, "././a.mid" becomes
    // "/tmp/a.mid".
    while (rest.starts_with("./"))
        rest.remove_prefix(2);
    return joinPath(folder, rest);
}

// Output that is also kept for the log file.
class Transcript {
public:
    // Keeps a reference, so the console must outlive the Transcript.
    explicit Transcript(Console& console) : m_console(console) { }

    // Text from the input that reaches a line (a file name, a player
    // command) cannot break it: control characters and line separators
    // show as escapes. Line feeds in `text` end lines.
    void line(std::string_view text)
    {
        std::string line;
        // Each piece between line feeds is escaped on its own and ends with a line feed. "x\ny"
        // gives "x\ny\n", and "a\n" gives "a\n\n", because the empty rest after the last feed is a
        // line too.
        while (true) {
            const std::size_t end = text.find('\n');
            line += visibleText(text.substr(0, end), InvalidUtf8::Keep);
            line += '\n';
            if (end == std::string_view::npos)
                break;
            text.remove_prefix(end + 1);
        }
        // The whole text goes to the console in one write and is appended to the kept copy, which
        // grows for the whole run.
        m_console.write(line);
        m_kept += line;
    }
    // finishWith writes this copy as the .log. Lines printed after that point are not in it.
    const std::string& kept() const { return m_kept; }

private:
    Console& m_console;
    std::string m_kept;
};

// A file that replaces its target only when complete (a failed run leaves
// the old file as it was), as the MIDI writer's sink. The compiler names the
// .mid itself, so a link there is replaced, never written through.
class ReplacingSink : public MidiSink {
public:
    // The replacing file is only made visible by commit(). run() calls commit() only after a
    // compile that succeeded.
    explicit ReplacingSink(const std::string& path) : m_file(path, ReplacingFile::Links::Replace) { }

    bool append(const std::uint8_t* data, std::size_t size) override { return m_file.append(data, size); }
    // Lets the MIDI writer patch bytes it has already appended.
    bool overwrite(std::size_t offset, const std::uint8_t* data, std::size_t size) override
    {
        return m_file.overwrite(offset, data, size);
    }
    bool commit() { return m_file.commit(); }
    std::string error() const { return errorText(m_file.errorNumber()); }

private:
    ReplacingFile m_file;
};

// The song's events printed as the compiler makes its bytes, in batches of
// lines: a song of any length is never held whole.
class EventsSink : public MidiSink {
public:
    // The reader calls print() for each event it decodes. The heading is buffered first, so it
    // always comes before the event lines.
    explicit EventsSink(Console& console)
        : m_console(console), m_reader([this](const SongEvent& event) { print(event); })
    {
        m_lines.append(songEventsHeading()).append("\n");
    }

    // Bytes are decoded as they arrive, and the reader's success is returned to the writer as the
    // sink's own.
    bool append(const std::uint8_t* data, std::size_t size) override { return m_reader.feed(data, size); }
    // Patches to earlier bytes are accepted and dropped, because the reader has already consumed
    // those bytes.
    bool overwrite(std::size_t, const std::uint8_t*, std::size_t) override { return true; }

    // False when the bytes could not be read back (error() says why).
    bool finish()
    {
        // The buffered lines are written even when reading failed, so the events decoded before
        // the failure still appear.
        const bool read = m_reader.finish();
        m_console.write(m_lines);
        m_lines.clear();
        return read;
    }
    const std::string& error() const { return m_reader.error(); }

private:
    void print(const SongEvent& event)
    {
        m_lines.append(songEventLine(event)).append("\n");
        // Once the buffer reaches 65,536 bytes it is flushed, so memory stays bounded however long
        // the song is.
        if (m_lines.size() >= 64 * 1024) {
            m_console.write(m_lines);
            m_lines.clear();
        }
    }

    Console& m_console;
    SongEventReader m_reader;
    std::string m_lines;
};

// Where a problem of a setting is reported: the value of the SET that gave
// it, else the file as a whole (line 0).
struct SetPlace {
    int line = 0;
    int column = 0;
};
SetPlace placeOf(const DrumProgram& program, std::initializer_list<SettingId> ids)
{
    for (const SettingId id : ids) {
        const auto index = static_cast<std::size_t>(id);
        if (const int line = program.setOnLine[index]; line > 0)
            return {line, program.setOnColumn[index]};
    }
    return {};
}

// 1234567 -> "1,234,567"
std::string groupedNumber(std::uint64_t value)
{
    std::string digits = std::to_string(value);
    // Commas are inserted from the right every three digits. For 1234567 a comma goes in before
    // index 4 ("1234,567"), then before index 1 ("1,234,567"), and the loop stops at 1. A number
    // of three digits or fewer gets none.
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    return digits;
}

// Whole megabytes (10^6 bytes), rounded up; bytes below one.
std::string sizeText(std::uint64_t bytes)
{
    if (bytes < 1'000'000)
        return groupedNumber(bytes) + " bytes";
    // Rounds up: 1,000,001 bytes gives 1 + 1 = "2 MB", and 999,999 stays "999,999 bytes".
    return groupedNumber(bytes / 1'000'000 + (bytes % 1'000'000 != 0)) + " MB";
}

// Why the song is refused, in what the file says: its notes and repeats.
std::string tooLongText(const SongSize& size, const DrumSettings& settings, const SongParts& parts, std::uint64_t limit)
{
    std::string text = "the song is too long: a pattern of " + groupedNumber(size.patternNotes) + " notes played "
                       + std::to_string(settings.repeats) + (settings.repeats == 1 ? " time" : " times")
                       + " (REPEATS) makes " + groupedNumber(size.notes) + " notes";
    // The note count includes the intro and transitions when either is set, so the message says
    // so.
    if (parts.intro || parts.transition)
        text += " with the intro and transitions";
    return text + ", a MIDI file of up to " + sizeText(size.maxBytes) + "; the compiler writes at most "
           + sizeText(limit);
}

// One compile's state. parts.intro and parts.transition point into m_intro and m_transition, so
// this object must outlive every use of those parts. The pattern list is loaded at most once per
// Compilation.
class Compilation {
public:
    Compilation(const Switches& switches, const RunServices& services, const std::string& iniFile, Transcript& out)
        : m_switches(switches), m_services(services), m_iniFile(iniFile), m_out(out), m_drumPath(switches.drumFile)
    {
        std::string reason;
        // The INI is read once here. A missing file is no problem and leaves m_iniBytes empty, so
        // every INI lookup is empty and the built-in values stay. Only a file that exists but
        // cannot be read records a reason.
        if (std::optional<std::string> bytes = initext::readFile(iniFile, reason))
            m_iniBytes = std::move(*bytes);
        else if (::access(iniFile.c_str(), F_OK) == 0) // missing, it only holds nothing
            m_iniProblem = reason;
    }

    // The song of a text in memory in place of the file: read and
    // compiled as the file would be, into `midi`; the messages are printed.
    Compilation(const Switches& switches, const RunServices& services, const std::string& iniFile, Transcript& out,
                std::string_view drumText)
        : Compilation(switches, services, iniFile, out)
    {
        // Only a view of the text is kept: the caller's text must outlive this Compilation.
        m_drumText = drumText;
    }

    int run()
    {
        DrumProgram program;
        DrumSettings settings;
        SongParts parts;
        // A failed preparation still goes through finishWith, so a compile with errors writes its
        // .log when makelogfiles is on.
        if (!prepare(program, settings, parts))
            return finishWith(1);
        // --check returns without finishWith, so it writes no log, as writesNothing requires.
        if (m_switches.check)
            return 0;
        if (m_switches.events)
            return printEvents(program, settings, parts);

        // The grids go through the Transcript, so they also reach the .log.
        if (isTrueWord(iniText(iniSetting("displaypattern")))) {
            for (const Rudiment& rudiment : program.rudiments)
                m_out.line(patternGrid(rudiment.name, rudiment.notes, settings));
        }
        const std::string midPath = siblingPath(m_drumPath, ".mid");
        ReplacingSink midFile(midPath);
        const TrackFailure failure = compileSong(program, settings, parts, trackName(), midFile);
        // Because of ||, commit() runs only when compileSong reported no failure. An uncommitted
        // file leaves the old .mid as it was.
        if (failure != TrackFailure::None || !midFile.commit()) {
            error(0, "cannot write " + midPath + ": "
                         + (failure == TrackFailure::TooLong ? "the song is longer than a MIDI track can hold"
                                                             : midFile.error()));
            printDiagnostics();
            return finishWith(1);
        }
        // The success line is printed before the player starts. A player that cannot start only
        // prints a line and leaves the status at 0.
        m_out.line(kSuccessLine);
        if (!m_switches.noPlay)
            play(midPath);
        return finishWith(0);
    }

    // Writes no file, no log and plays nothing. `midi` is assigned only on success, and the
    // messages go through the Transcript as in a disk compile.
    bool runInMemory(std::vector<std::uint8_t>& midi)
    {
        DrumProgram program;
        DrumSettings settings;
        SongParts parts;
        if (!prepare(program, settings, parts))
            return false;
        MidiBytesSink sink;
        if (compileSong(program, settings, parts, trackName(), sink) != TrackFailure::None) {
            error(0, "the song is longer than a MIDI track can hold");
            printDiagnostics();
            return false;
        }
        midi = std::move(sink.bytes);
        return true;
    }

private:
    // The file's name without its folder names the song's track.
    std::string trackName() const
    {
        // "songs/a.drum" gives "a.drum"; a path without a slash is used whole.
        const std::size_t slash = m_drumPath.rfind('/');
        return slash == std::string::npos ? m_drumPath : m_drumPath.substr(slash + 1);
    }

    // Reads the program and works out its settings and parts; prints the
    // errors and warnings. False when there were errors.
    bool prepare(DrumProgram& program, DrumSettings& settings, SongParts& parts)
    {
        // Settings that are there but cannot be read would make another
        // song than the user set up.
        if (!m_iniProblem.empty())
            m_diagnostics.add({m_iniFile, 0, "cannot read the settings file: " + m_iniProblem, false});
        // The file's own settings are copied before the INI fills in the rest. When the file
        // cannot be opened, the INI, the tempo check and the extras are skipped, and the error
        // already recorded stops the compile.
        const bool read = readProgram(program);
        settings = program.settings;
        if (read) {
            applyIni(program, settings);
            if (const std::string problem = tempoRangeProblem(settings); !problem.empty())
                error(placeOf(program, {SettingId::TempoChange, SettingId::Repeats, SettingId::Tempo}), problem);
            parts.intro = resolveExtra(program, settings.intro, SettingId::Intro, m_intro);
            parts.transition = resolveExtra(program, settings.transition, SettingId::Transition, m_transition);
        }
        // The size check runs only on a program without errors, so it never works on settings that
        // failed to apply.
        if (m_diagnostics.errorCount() == 0) {
            // Checked before anything is written, and before the time a
            // huge song would take to compute.
            if (const SongSize size = songSize(program, settings, parts); size.maxBytes > m_services.maxSongBytes)
                error(0, tooLongText(size, settings, parts, m_services.maxSongBytes));
        }
        // Read before printDiagnostics, which clears the list and its counts.
        const bool failed = m_diagnostics.errorCount() > 0;
        printDiagnostics();
        return !failed;
    }

public:
    int printEvents(const DrumProgram& program, const DrumSettings& settings, const SongParts& parts)
    {
        EventsSink sink(*m_services.console);
        const TrackFailure failure = compileSong(program, settings, parts, trackName(), sink);
        // finish() runs even after a failed compile, so the lines already buffered are printed. A
        // TooLong failure takes precedence in the message.
        const bool read = sink.finish();
        if (failure == TrackFailure::None && read)
            return 0;
        error(0, failure == TrackFailure::TooLong ? "the song is longer than a MIDI track can hold"
                                                  : "cannot read the song's events back: " + sink.error());
        printDiagnostics();
        return 1;
    }

    // The INI is read once per run and its keys looked up in that copy.
    std::string iniText(const IniSetting& setting) const
    {
        // A missing key and an empty value both give "", and callers treat both as "not set".
        return initext::storedValue(m_iniBytes, setting.section, setting.key).value_or(std::string());
    }

private:
    bool readProgram(DrumProgram& program)
    {
        // Text given in memory always counts as read. Only a file on disk can fail to open.
        if (m_drumText) {
            program = readDrumProgram(*m_drumText, m_drumPath, m_diagnostics);
            return true;
        }
        std::string reason;
        FileText file;
        if (!file.open(m_drumPath, reason)) {
            error(0, "cannot read the file: " + reason);
            return false;
        }
        program = readDrumProgram(file.text(), m_drumPath, m_diagnostics);
        return true;
    }

    // The INI's "midi" section fills what the file did not SET; a bad INI
    // value is a warning and the built-in value stays.
    void applyIni(const DrumProgram& program, DrumSettings& settings)
    {
        // A setting the file SETs always wins over the INI.
        auto setByFile = [&](SettingId id) { return program.setOnLine[static_cast<std::size_t>(id)] > 0; };
        for (int index = 0; index < kSettingCount; ++index) {
            const SettingId id = static_cast<SettingId>(index);
            const IniSetting* setting = iniSettingOf(id);
            if (!setting || setByFile(id))
                continue;
            // A file that SETs TrackVoices keeps the INI's main voice out too.
            if (id == SettingId::VoiceMain && setByFile(SettingId::TrackVoices))
                continue;
            // Reached only when the file did not SET TimeSig, so a TIMESIG in the file still
            // applies under -notimesig.
            if (id == SettingId::TimeSig && m_switches.noTimeSig) {
                settings.timeSignature.reset();
                continue;
            }
            const std::string value = iniText(*setting);
            if (value.empty())
                continue;
            // These four keys are passed through isTrueWord and rewritten as a canonical word, so
            // any word it does not take as true means false and never raises a warning.
            if (id == SettingId::PlayBeat || id == SettingId::PlayBar || id == SettingId::ReleasePattern
                || id == SettingId::FlamRelease) {
                applySetting(settings, id, booleanWord(isTrueWord(value)));
                continue;
            }
            // A value that cannot be applied becomes a warning against the INI, and the setting
            // keeps its built-in value.
            if (const std::string problem = applySetting(settings, id, value); !problem.empty()) {
                m_diagnostics.add({m_iniFile, 0,
                                   "key \"" + std::string(setting->key) + "\" of section ["
                                       + std::string(setting->section) + "]: " + problem
                                       + "; the built-in value is used",
                                   true});
            }
        }
    }

    // An intro or transition: a rudiment of the file, else a pattern of patterns.lst.
    const ExtraPattern* resolveExtra(const DrumProgram& program, const std::string& name, SettingId id,
                                     ExtraPattern& storage)
    {
        if (name.empty())
            return nullptr;
        // A rudiment of the file takes precedence over a pattern of the same name in patterns.lst.
        if (const int index = program.findRudiment(name); index >= 0) {
            storage.notes = program.rudiments[static_cast<std::size_t>(index)].notes;
            return &storage;
        }
        const SetPlace place = placeOf(program, {id});
        const std::string what = id == SettingId::Intro ? "intro" : "transition";
        const std::string listPath = joinPath(m_services.ownFolder, kPatternListFileName);
        // Loaded on the first lookup and never retried, even when unreadable; the intro and the
        // transition share it.
        if (!m_patternsLoaded) {
            m_patterns = loadPatternList(listPath);
            m_patternsLoaded = true;
        }
        const PatternRecord* record = findPattern(m_patterns, name);
        if (!record) {
            std::string problem =
                what + " \"" + name + "\" is neither a rudiment of this file nor a pattern of " + listPath;
            if (!m_patterns.readable)
                problem += " (" + m_patterns.errorText + ")";
            // A name that came from a SET in the file is an error at that SET. One that came from
            // the INI is only a warning, and the song is compiled without that part.
            if (place.line > 0)
                error(place, problem);
            else
                m_diagnostics.add({m_iniFile, 0,
                                   "key \"" + what + "\" of section [midi]: " + problem + "; no " + what + " is played",
                                   true});
            return nullptr;
        }
        // patternFromRecord reports its own problems into the diagnostics; the extra is dropped
        // when it fails.
        return patternFromRecord(*record, listPath, m_diagnostics, storage) ? &storage : nullptr;
    }

    void error(int line, std::string text) { error(SetPlace{line, 0}, std::move(text)); }
    void error(SetPlace place, std::string text)
    {
        // Every error raised here is filed against the .drum file; the column is 0 unless a
        // SetPlace gives one.
        m_diagnostics.add({m_drumPath, place.line, std::move(text), false, place.column});
    }

    void printDiagnostics()
    {
        for (const Diagnostic& diagnostic : m_diagnostics.items())
            m_out.line(formatDiagnostic(diagnostic));
        // Each file's count on its own line: the errors of patterns.lst are not the .drum file's.
        for (const DiagnosticList::Unkept& unkept : m_diagnostics.unkeptByFile())
            m_out.line(
                formatDiagnostic({unkept.file, 0, std::to_string(unkept.count) + " more errors not shown", false}));
        // Clearing stops a later print from repeating these messages, and it also resets
        // errorCount.
        m_diagnostics.clear();
    }

    // The player command is split like a shell would split it (no shell
    // runs it) and gets the .mid path as one more argument.
    void play(const std::string& midPath)
    {
        const std::string player = iniText(iniSetting("midiplayer"));
        // An empty or blank midiplayer gives no words and only prints a line.
        std::vector<std::string> words = spawn::splitCommand(player);
        if (words.empty()) {
            m_out.line("Not played: no MIDI player is set (key \"midiplayer\" of " + m_iniFile + ")");
            return;
        }
        spawn::Call start;
        start.program = words.front();
        start.arguments.assign(words.begin() + 1, words.end());
        start.arguments.push_back(absolutePath(midPath));
        const spawn::Started outcome = m_services.startProgram(start);
        if (!outcome.started)
            m_out.line("Not played: Could not start " + start.program + ": " + errorText(outcome.errorNumber));
    }

    int finishWith(int status)
    {
        // The log is written on success and on failure alike, but never for --check or --events.
        if (!writesNothing(m_switches) && isTrueWord(iniText(iniSetting("makelogfiles")))) {
            const std::string logPath = siblingPath(m_drumPath, ".log");
            std::string reason;
            // Named by the compiler, as the .mid: a link there is replaced.
            if (!writeWholeFile(logPath, m_out.kept(), reason, ReplacingFile::Links::Replace))
                m_out.line(formatDiagnostic({logPath, 0, "cannot write the log file: " + reason, true}));
        }
        return status;
    }

    const Switches& m_switches;
    const RunServices& m_services;
    std::string m_iniFile;
    Transcript& m_out;
    std::string m_drumPath;
    // At most kMaxShownErrors errors keep their text; later ones are only counted.
    DiagnosticList m_diagnostics{kMaxShownErrors};
    PatternList m_patterns;
    // A separate flag, because an unreadable list still counts as loaded.
    bool m_patternsLoaded = false;
    ExtraPattern m_intro;
    ExtraPattern m_transition;
    std::string m_iniBytes;
    std::string m_iniProblem;                   // why BEATSMITH.INI could not be read
    std::optional<std::string_view> m_drumText; // the file's text, given in memory
};

// Creates BEATSMITH.INI when it is missing; an existing file is never touched.
bool initialise(const RunServices& services, const std::string& iniFile, Transcript& out)
{
    // An existing file, even one that cannot be read, is left untouched.
    if (::access(iniFile.c_str(), F_OK) == 0)
        return true;
    int errorNumber = 0;
    if (!createFirstRunIni(iniFile, {services.ownFolder, services.probe}, errorNumber)) {
        out.line(formatDiagnostic({iniFile, 0, "cannot create the settings file: " + errorText(errorNumber), false}));
        return false;
    }
    out.line("Initialized: created " + iniFile);
    return true;
}
} // namespace

Switches parseSwitches(const std::vector<std::string>& arguments)
{
    Switches switches;
    bool switchesEnded = false;
    for (const std::string& argument : arguments) {
        // Names are compared in lowercase, so "-NoPlay" works. After "--", arguments starting with
        // '-' are file names. A lone "-" is an unknown switch.
        if (!switchesEnded && argument.starts_with('-')) {
            const std::string lower = lowerAscii(argument);
            if (lower == "-nowait")
                switches.noWait = true;
            else if (lower == "-noplay")
                switches.noPlay = true;
            else if (lower == "-notimesig")
                switches.noTimeSig = true;
            else if (lower == "--check")
                switches.check = true;
            else if (lower == "--events")
                switches.events = true;
            else if (lower == "--help" || lower == "-h" || lower == "-?")
                switches.help = true;
            else if (lower == "--version")
                switches.version = true;
            else if (argument == "--")
                switchesEnded = true;
            else if (switches.error.empty())
                switches.error = "unknown switch \"" + argument + "\"";
            continue;
        }
        // A second file is an error that names it: "a.drum b.drum" reports "b.drum". The first
        // file stays set.
        if (!switches.drumFile.empty() && switches.error.empty())
            switches.error = "only one file can be compiled at a time; \"" + argument + "\" is one too many";
        else if (switches.drumFile.empty())
            switches.drumFile = argument;
    }
    return switches;
}

int runBeatsmith(const std::vector<std::string>& arguments, const RunServices& services)
{
    Transcript out(*services.console);
    const Switches switches = parseSwitches(arguments);
    // A bad command line is reported before help, so "--help -x" prints the error.
    if (!switches.error.empty()) {
        out.line("BEATSMITH.EXE: error: " + switches.error);
        out.line("Try \"BEATSMITH.EXE --help\".");
        return 1;
    }
    if (switches.help) {
        // The usage text is written directly, so it is neither escaped nor kept.
        services.console->write(kUsage);
        return 0;
    }
    if (switches.version) {
        out.line("BEATSMITH.EXE " BEATSMITH_VERSION);
        return 0;
    }
    if (switches.check && switches.drumFile.empty()) {
        out.line("BEATSMITH.EXE: error: --check needs the file to check");
        out.line("Try \"BEATSMITH.EXE --help\".");
        return 1;
    }
    if (switches.events && switches.drumFile.empty()) {
        out.line("BEATSMITH.EXE: error: --events needs the file to read");
        out.line("Try \"BEATSMITH.EXE --help\".");
        return 1;
    }
    if (switches.check && switches.events) {
        out.line("BEATSMITH.EXE: error: --check and --events cannot be used together");
        out.line("Try \"BEATSMITH.EXE --help\".");
        return 1;
    }
    // A check or an events list writes nothing: no folder set up, no INI created.
    const FolderSetup setup = writesNothing(switches) ? FolderSetup::None : FolderSetup::WhenMissing;
    const CompilerFolderChoice folder = chooseCompilerFolder(services.ownFolder, ProgramKind::Compiler,
                                                             usersettings::compilerFolder(services.user.settingsFile()),
                                                             services.user, services.probe, setup);
    if (!folder.error.empty()) {
        out.line("BEATSMITH.EXE: error: " + folder.error);
        return 1;
    }
    // From here on, the INI and patterns.lst are looked up in the chosen folder, not in the
    // program's own.
    RunServices inFolder = services;
    inFolder.ownFolder = folder.folder;
    const std::string iniFile = joinPath(inFolder.ownFolder, kIniFileName);
    // When the folder choice already created the INI, initialise() finds it there and does nothing
    // more.
    if (folder.createdIni)
        out.line("Initialized: created " + iniFile);
    // Skipped for --check and --events by short-circuit, so they never create the INI.
    const bool initialised = writesNothing(switches) || initialise(inFolder, iniFile, out);
    if (switches.drumFile.empty()) {
        services.console->write(kUsage);
        // Without a file the run only initialises. Its status is 1 only when creating the INI
        // failed.
        return initialised ? 0 : 1;
    }
    Compilation compilation(switches, inFolder, iniFile, out);
    const int status = compilation.run();
    // The wait needs an interactive console and a true waitatend in the INI that the Compilation
    // read, and -nowait suppresses it.
    if (!switches.noWait && !writesNothing(switches) && services.console->isInteractive()
        && isTrueWord(compilation.iniText(iniSetting("waitatend")))) {
        services.console->write("Press Enter to end.\n");
        services.console->waitForEnter();
    }
    return status;
}

CompiledText compileDrumText(std::string_view drumText, const std::string& drumPath, const std::string& compilerFolder,
                             bool noTimeSig, std::uint64_t maxSongBytes)
{
    // The messages are escaped by the Transcript exactly as in a printed run, so they match what
    // BEATSMITH.EXE prints.
    KeptConsole console; // the compiler's lines, kept rather than printed
    Transcript out(console);
    Switches switches;
    // Playing is off, and no probe or player is set. runInMemory writes no log, and nothing here
    // creates the INI.
    switches.noWait = true;
    switches.noPlay = true;
    switches.noTimeSig = noTimeSig;
    switches.drumFile = drumPath;
    RunServices services;
    services.ownFolder = compilerFolder;
    services.console = &console;
    services.maxSongBytes = maxSongBytes;
    Compilation compilation(switches, services, joinPath(compilerFolder, kIniFileName), out, drumText);
    CompiledText compiled;
    compiled.succeeded = compilation.runInMemory(compiled.midi);
    compiled.messages = std::move(console.output);
    return compiled;
}
