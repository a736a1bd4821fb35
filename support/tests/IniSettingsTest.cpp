// The first-run values of BEATSMITH.INI that depend on the machine.
#include "support/base/IniSettings.h"
#include "support/testkit/TestFiles.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string_view>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace {
struct MachineCase {
    std::set<std::string> onPath;
    std::set<std::string> files;
    const char* player;
    const char* editor;
};

std::string valueOn(const MachineCase& machine, const IniSetting& setting)
{
    const MachineProbe probe{[&](const std::string& program) { return machine.onPath.contains(program); },
                             [&](const std::string& file) { return machine.files.contains(file); }};
    return firstRunValue(setting, {"/opt/Beatsmith", probe});
}
} // namespace

TEST(FirstRunValues, PickAPlayerThatReallyPlaysAndAnEditor)
{
    const MachineCase machines[] = {
        {{"fluidsynth", "gedit"}, {"/usr/share/sounds/sf2/default-GM.sf2"}, "fluidsynth -q -n -i", "gedit"},
        {{"fluidsynth", "timidity"},
         {"/usr/share/sounds/sf2/FluidR3_GM.sf2"},
         "fluidsynth -q -n -i /usr/share/sounds/sf2/FluidR3_GM.sf2",
         "xdg-open"},
        // fluidsynth without a sound font and timidity without a sound set play silence.
        {{"fluidsynth", "timidity", "kate"}, {}, "xdg-open", "kate"},
        {{"timidity"}, {"/etc/timidity/freepats.cfg"}, "timidity", "xdg-open"},
    };
    for (const MachineCase& machine : machines) {
        EXPECT_EQ(valueOn(machine, iniSetting("midiplayer")), machine.player);
        EXPECT_EQ(valueOn(machine, iniSetting("texteditor")), machine.editor) << machine.player;
        EXPECT_EQ(valueOn(machine, iniSetting("lastfolder")), "/opt/Beatsmith/MyMidi");
        EXPECT_EQ(valueOn(machine, iniSetting("flamrelease")), "True");
    }
}

// A first run stopped halfway must not leave a short INI that no later run
// completes (the compiler creates it only when it is missing): the whole
// file is one write, a single rename of a complete file onto the name.
TEST(FirstRunIni, IsWrittenWholeInOneStep)
{
    QTemporaryDir folder;
    const std::string iniFile = folder.filePath(QStringLiteral("BEATSMITH.INI")).toStdString();
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, folder.path().toUtf8().constData(),
                                  IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE),
              0);
    bool seenWhileWorking = false; // the INI, while the values are still being found
    const MachineProbe probe{[&](const std::string& program) {
                                 seenWhileWorking |= QFileInfo::exists(QString::fromStdString(iniFile));
                                 return program == "gedit";
                             },
                             [&](const std::string&) { return false; }};
    int errorNumber = 0;
    ASSERT_TRUE(createFirstRunIni(iniFile, {folder.path().toStdString(), probe}, errorNumber)) << errorNumber;
    EXPECT_FALSE(seenWhileWorking);

    std::vector<std::uint32_t> events; // those of the name BEATSMITH.INI
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t length; (length = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && std::string_view(event->name) == "BEATSMITH.INI")
                events.push_back(event->mask);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    // The one complete file renamed onto the name; nothing created or
    // written under it (the writer's last close may still be seen there).
    EXPECT_EQ(std::count(events.begin(), events.end(), IN_MOVED_TO), 1);
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](std::uint32_t mask) { return mask & (IN_CREATE | IN_MODIFY | IN_DELETE); }),
              0);

    EXPECT_EQ(readBytes(QString::fromStdString(iniFile)),
              "[program]\r\nmidiplayer=xdg-open\r\nwaitatend=False\r\nmakelogfiles=False\r\ndisplaypattern=False\r\n"
              "texteditor=gedit\r\nlastfolder="
                  + folder.filePath(QStringLiteral("MyMidi")).toUtf8()
                  + "\r\n"
                    "[midi]\r\nreleasepattern=True\r\nflamrelease=True\r\nbarindicator=False\r\nbeatindicator=False\r\n"
                    "timesig=4/4\r\nrepeatpattern=1\r\nstarttempo=100\r\ndeltatempo=0\r\nintro={none}\r\n"
                    "transition={none}\r\nvoicemain=40\r\nvoicebar=76\r\nvoicebeat=77\r\n");
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("MyMidi"))).isDir());
}
