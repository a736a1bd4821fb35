#pragma once
// File helpers for tests: temporary folders, whole-file reads and writes,
// and fake outside programs that record how they were started.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <optional>
#include <vector>

// The builder's default test header, its ten lines joined by CR LF with no
// line end after the last: written out here, apart from the code that
// builds it, so tests check that code against the text itself.
// The General MIDI sound font of Debian's fluid-soundfont-gm, which the
// playback tests play with (they skip without it).
inline const QString kTestSoundFont = QStringLiteral("/usr/share/sounds/sf2/default-GM.sf2");

inline const QByteArray kDefaultTestHeaderText = "' Instrument set to GM Drums\r\n"
                                                 "Set TRACKINSTRUMENT(1) = 0\r\n"
                                                 "' Snare,Bass,Closed HH,Open HH,HiTom,LoTom\r\n"
                                                 "SET TRACKVOICES(1)=40,35,42,46,50,45\r\n"
                                                 "SET PLAYBEAT=NO;SET PLAYBAR=NO\r\n"
                                                 "SET INTRO=;SET TRANSITION=;SET TIMESIG=4/4\r\n"
                                                 "SET TEMPO=100;SET REPEATS=3;SET TEMPOCHANGE=10\r\n"
                                                 "'Make sure you change this line if you're using odd note types\r\n"
                                                 "SET ATICKS=120;SET BTICKS=120;SET CTICKS=120\r\n"
                                                 "SET DTICKS=120;SET ETICKS=120;SET FTICKS=120";

// Whole-file reads and writes; paths as NativePath.h decodes them, so a
// test can name a file whose name is not UTF-8.
QByteArray readBytes(const QString& path);
// Sets the per-user value that names the compiler folder; an invalid value clears it.
void setCompilerFolderValue(const QVariant& value);
void writeBytes(const QString& path, const QByteArray& bytes);
// The build's ready compiler folder, which holds the real programs.
QString readyCompilerFolder();
// The value of a key in INI file bytes (trimmed, not cut), for checking what
// was written; nothing when its section or the key is missing.
std::optional<QString> iniLookup(const QByteArray& content, const QString& section, const QString& key);

// An install tree in a temporary folder, laid out as the build installs
// (InstalledTree.h): the tools' folder, the compiler's with a stand-in
// BEATSMITH.EXE, and the data folder with help.html, patterns.lst and two
// samples.
class FakeInstallTree {
public:
    FakeInstallTree();
    QString prefix;
    QString toolFolder;
    QString compilerFolder;
    QString dataFolder;
    QStringList samples{QStringLiteral("A.drum"), QStringLiteral("B.drum")};

private:
    QTemporaryDir m_root;
};

// A shell script at `path` that records every call (its current folder and
// arguments, each argument whole) and then runs `body`.
class FakeProgram {
public:
    // Folder and arguments as NativePath.h decodes them: equal texts mean
    // equal bytes, also for names that are not UTF-8.
    struct Call {
        QString currentFolder;
        QStringList arguments;
    };

    FakeProgram(const QString& path, const QByteArray& body = QByteArray());
    const QString& path() const { return m_path; }
    std::vector<Call> calls() const;
    // Waits (running the event loop) until at least `count` calls are recorded.
    bool waitForCalls(std::size_t count, int timeoutMs = 10000) const;

private:
    QString m_path;
    QString m_recordPath;
};
