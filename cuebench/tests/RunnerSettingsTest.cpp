// The settings items and the pattern list as the runner loads them.
#include "support/IniFile.h"
#include "support/base/IniSettings.h"
#include "cuebench/core/RunnerStartup.h"
#include "support/testkit/TestFiles.h"
#include "support/TextUtils.h"

#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
const QChar kFieldBar(0x00A6);

// Collects, in table order, the keys of every kIniSettings entry whose section equals the given
// text exactly; a section with no entries gives an empty list.
QStringList keysOf(std::string_view section)
{
    QStringList keys;
    for (const IniSetting& setting : kIniSettings) {
        if (setting.section == section)
            keys << utf8Text(setting.key);
    }
    return keys;
}

// These two lists decide both which lines fullIni writes and which keys the tests below check.
const QStringList kProgramKeys = keysOf("program");
const QStringList kMidiKeys = keysOf("midi");

// Each test gets a fresh temporary folder, so BEATSMITH.INI exists only once a test writes it.
class SettingsItems : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString ini() const { return dir.filePath("BEATSMITH.INI"); }
};

// Builds an INI file with CRLF line ends, a leading comment and a "[Program]" header in mixed
// case. The program lines have spaces around '=' and the midi lines have none. Each value is "p-"
// or "m-" plus its key, so a wrong section or key shows up as a wrong value. The expectations
// below therefore also require the loader to match section names in any case and to trim around
// '='.
QByteArray fullIni()
{
    QByteArray text = "; settings\r\n[Program]\r\n";
    for (const QString& key : kProgramKeys)
        text += key.toUtf8() + " = p-" + key.toUtf8() + "\r\n";
    text += "[midi]\r\n";
    for (const QString& key : kMidiKeys)
        text += key.toUtf8() + "=m-" + key.toUtf8() + "\r\n";
    return text;
}
} // namespace

TEST_F(SettingsItems, EverySettingIsAnItemInOrderWithItsValue)
{
    writeBytes(ini(), fullIni());
    const IniItems items = gsbLoadIniItems(ini());
    // ASSERT rather than EXPECT, so the loop never indexes past the end of all().
    ASSERT_EQ(items.all().size(), std::size(kIniSettings));
    for (std::size_t i = 0; i < std::size(kIniSettings); ++i) {
        const clsIniItem& item = *items.all()[i];
        const QString key = utf8Text(kIniSettings[i].key);
        const bool program = kIniSettings[i].section == "program";
        EXPECT_EQ(item.Section, utf8Text(kIniSettings[i].section)) << i;
        EXPECT_EQ(item.Keyword, key) << i;
        EXPECT_EQ(item.Value, (program ? "p-" : "m-") + key) << i;
        // Pointer equality: the lookup by keyword hands back the very object held in all(), not a
        // look-alike.
        EXPECT_EQ(items.item(key), &item) << i;
    }
    // An unknown keyword gives nullptr, so callers must check before dereferencing.
    EXPECT_EQ(items.item("nosuchkey"), nullptr);
}

// Every setting still gets an item when its section is absent. "lastfolder=" with nothing after it
// and "texteditor" with no line at all both read as "".
TEST_F(SettingsItems, MissingMidiSectionGivesEmptyValuesAndWritesNothing)
{
    const QByteArray content = "[program]\r\nmidiplayer=aplaymidi\r\nlastfolder=\r\n";
    writeBytes(ini(), content);
    const IniItems items = gsbLoadIniItems(ini());
    ASSERT_EQ(items.all().size(), std::size(kIniSettings));
    EXPECT_EQ(items.item("midiplayer")->Value, "aplaymidi");
    EXPECT_EQ(items.item("lastfolder")->Value, "");
    EXPECT_EQ(items.item("texteditor")->Value, "");
    for (const QString& key : kMidiKeys) {
        EXPECT_EQ(items.item(key)->Section, "midi");
        EXPECT_EQ(items.item(key)->Value, "") << key.toStdString();
    }
    // A byte-for-byte comparison: loading only reads, even when sections are missing.
    EXPECT_EQ(readBytes(ini()), content);
}

TEST_F(SettingsItems, SaveWritesTheValueInPlaceKeepingOtherLines)
{
    // The comment line and the unknown key "other" must survive the save unchanged, CRLF line ends
    // included.
    writeBytes(ini(), "; keep me\r\n[program]\r\nlastfolder=/old\r\nother=1\r\n");
    IniItems items = gsbLoadIniItems(ini());
    items.item("lastfolder")->Save("/new drums");
    EXPECT_EQ(items.item("lastfolder")->Value, "/new drums");
    EXPECT_EQ(readBytes(ini()), "; keep me\r\n[program]\r\nlastfolder=/new drums\r\nother=1\r\n");

    // Unchanged and missing: written anyway, into a new section when needed.
    items.item("voicebar")->Save();
    // The engaged optional holding "" tells a written empty value apart from a key that is absent,
    // which would give nullopt.
    EXPECT_EQ(iniLookup(readBytes(ini()), "midi", "voicebar"), std::optional<QString>(""));
}

namespace {
// Global because a Qt message handler is a plain function with no context to carry a list.
QStringList gTrace;

// Keeps only debug messages of the "cuebench.settings" category, so any other Qt output cannot
// disturb the comparison.
void recordTrace(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtDebugMsg && QByteArray(context.category) == "cuebench.settings")
        gTrace << text;
}
} // namespace

// Loading logs nothing while the category is off. With it on, Describe logs one line and Save logs
// one line prefixed "SAVING". The rules and the handler are restored before the final check, so
// they do not leak into later tests.
TEST_F(SettingsItems, TraceGoesToTheDebugLogOnlyWhenEnabled)
{
    writeBytes(ini(), "[program]\r\nmidiplayer=aplaymidi -p 14\r\n");
    gTrace.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordTrace);
    IniItems items = gsbLoadIniItems(ini());
    EXPECT_TRUE(gTrace.isEmpty());

    // Turns on the debug level of this one category only; the empty rules below switch it off
    // again.
    QLoggingCategory::setFilterRules("cuebench.settings.debug=true");
    items.item("midiplayer")->Describe();
    items.item("timesig")->Save("3/4");
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);

    EXPECT_EQ(gTrace, QStringList({"Section=program; Keyword=midiplayer; Value=aplaymidi -p 14",
                                   "SAVING Section=midi; Keyword=timesig; Value=3/4"}));
}

namespace {
// name is the case's test name, content is the raw bytes of patterns.lst, and records are the
// expected results in file order.
struct PatternCase {
    const char* name;
    QByteArray content;
    QStringList records;
};

// Rebuilds a record in the loader's form: three fields joined by two broken bars.
QString patternRecord(const QString& a, const QString& b, const QString& c)
{
    return a + kFieldBar + b + kFieldBar + c;
}

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

// Lets gtest print a failing case by its name instead of dumping its byte array.
void PrintTo(const PatternCase& c, std::ostream* os)
{
    *os << c.name;
}

class PatternList : public ::testing::TestWithParam<PatternCase> { };
} // namespace

// The loader is given the folder, not the file; it looks for patterns.lst inside it.
TEST_P(PatternList, KeepsFieldsZeroTwoThreeOfEveryRecordLine)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath("patterns.lst"), GetParam().content);
    EXPECT_EQ(gsbLoadPatternList(dir.path()), GetParam().records);
    // The folder with a trailing separator names the same file.
    EXPECT_EQ(gsbLoadPatternList(dir.path() + "/"), GetParam().records);
}

// Trace: "Rock¦4/4¦Yes¦No" keeps fields 0, 2 and 3, giving Rock, Yes, No. A line is skipped as a
// comment only when ';' is its first character. A line with fewer than four fields is skipped.
// Bytes that are not UTF-8 are read as Windows-1252, where 0xA6 is the broken bar and 0xE9 is é.
// The lambda turns each case's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    Lines, PatternList,
    ::testing::Values(
        PatternCase{"CrLfAndComments",
                    utf8(QString(";name¦x¦intro¦trans\r\nRock¦4/4¦Yes¦No\r\n;Jazz¦a¦b¦c\r\nFill¦1¦no¦YES\r\n")),
                    {patternRecord("Rock", "Yes", "No"), patternRecord("Fill", "no", "YES")}},
        PatternCase{
            "BlankBeforeSemicolonIsARecord", utf8(QString(" ;Odd¦a¦1¦0\n")), {patternRecord(" ;Odd", "1", "0")}},
        PatternCase{"FiveFieldsDropOneAndFour",
                    utf8(QString("Swing¦any¦yes¦no¦extra\n")),
                    {patternRecord("Swing", "yes", "no")}},
        PatternCase{"FieldsKeptUntrimmed",
                    utf8(QString(" Slow ¦ ¦ Oui ¦ off \r\n")),
                    {patternRecord(" Slow ", " Oui ", " off ")}},
        PatternCase{
            "ShortAndEmptyLinesSkipped", utf8(QString("\r\nA¦b¦c\r\n\nB¦1¦2¦3\nC\n")), {patternRecord("B", "2", "3")}},
        PatternCase{"LastLineWithoutLineEnd",
                    utf8(QString("A¦1¦2¦3\r\nB¦1¦2¦3")),
                    {patternRecord("A", "2", "3"), patternRecord("B", "2", "3")}},
        PatternCase{"Windows1252BrokenBar",
                    QByteArray("Caf\xe9\xa6x\xa6yes\xa6no\r\n"),
                    {patternRecord(QString::fromUtf8("Café"), "yes", "no")}},
        PatternCase{"NothingButComments", QByteArray(";a¦b¦c¦d\r\n"), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder without the file and a path that does not exist both give an empty list rather than an
// error.
TEST(PatternListFile, MissingFileGivesNoRecords)
{
    QTemporaryDir dir;
    EXPECT_TRUE(gsbLoadPatternList(dir.path()).isEmpty());
    EXPECT_TRUE(gsbLoadPatternList(dir.filePath("nowhere")).isEmpty());
}

TEST(PatternListFile, APipeInItsPlaceGivesNoRecordsAndDoesNotHang)
{
    QTemporaryDir dir;
    // The ASSERT stops the test if the named pipe cannot be made, so the check below always runs
    // against a FIFO.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("patterns.lst")).constData(), 0600), 0);
    EXPECT_TRUE(gsbLoadPatternList(dir.path()).isEmpty());
}

// The state keeps the paths it was given, reads lastfolder with its spaces intact, loads every
// setting, and reads patterns.lst from the compiler folder.
TEST(RunnerStartup, LoadsItemsLastFolderAndPatterns)
{
    QTemporaryDir dir;
    CompilerPaths paths{dir.path(), dir.filePath("BEATSMITH.INI")};
    writeBytes(paths.gsIniFile, "[program]\r\nlastfolder=/home/me/My Drums\r\n");
    writeBytes(dir.filePath("patterns.lst"), utf8(QString("Rock¦4¦y¦n\r\n")));
    const RunnerState state = loadRunnerState(paths);
    EXPECT_EQ(state.paths.gsCompilerFolder, dir.path());
    EXPECT_EQ(state.gsLastFolder, "/home/me/My Drums");
    EXPECT_EQ(state.gcolIniItems.all().size(), std::size(kIniSettings));
    EXPECT_EQ(state.gsPatterns, QStringList{patternRecord("Rock", "y", "n")});
}

// The words are joined with single spaces. "--" is dropped only as the first word. openArgument
// gives nullopt unless "--open" is the first word, and "" when no file follows it.
TEST(RunnerStartup, LauncherArgumentJoinsTheWordsAfterTheProgram)
{
    EXPECT_EQ(launcherArgument({}), "");
    EXPECT_EQ(launcherArgument({"/d/My Drums/a.drum"}), "/d/My Drums/a.drum");
    EXPECT_EQ(launcherArgument({"/d/My", "Drums/a.drum"}), "/d/My Drums/a.drum");
    EXPECT_EQ(launcherArgument({"--", "-h.drum"}), "-h.drum");
    EXPECT_EQ(launcherArgument({"a", "--", "b.drum"}), "a -- b.drum");
    EXPECT_EQ(launcherArgument({"--"}), "");
    // "--open FILE" opens the file in the window; only as the first word.
    EXPECT_EQ(openArgument({"--open", "/d/My", "Drums/a.drum"}), QString("/d/My Drums/a.drum"));
    EXPECT_EQ(openArgument({"--open", "--", "-x.drum"}), QString("-x.drum"));
    EXPECT_EQ(openArgument({"--open"}), QString(""));
    EXPECT_EQ(openArgument({"a.drum", "--open"}), std::nullopt);
    EXPECT_EQ(openArgument({"--", "--open"}), std::nullopt);
}
