// The file writer behind the INI, the .mid and the .log: temporary files
// that killed writers left behind, and what the new file keeps of the old.
#include "support/base/ReplacingFile.h"

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {
class ReplacingFileTest : public testing::Test {
protected:
    fs::path path(const std::string& name) const { return fs::path(m_dir.path().toStdString()) / name; }

    void write(const std::string& name, const std::string& text) const { std::ofstream(path(name)) << text; }

    std::string read(const std::string& name) const
    {
        std::ifstream in(path(name));
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::set<std::string> names() const
    {
        std::set<std::string> result;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_dir.path().toStdString()))
            result.insert(entry.path().filename().string());
        return result;
    }

    static bool replace(const fs::path& target, const std::string& text)
    {
        ReplacingFile file(target.string());
        return file.append(text.data(), text.size()) && file.commit();
    }

    QTemporaryDir m_dir;
};
} // namespace

TEST_F(ReplacingFileTest, RemovesOnlyTheTemporaryFilesOfItsTargetThatNoWriterHolds)
{
    write("song.mid", "old");
    write("victim", "a file a link points at");
    const std::set<std::string> abandoned = {"song.mid.tmp-Ab12Cd", "song.mid.tmp-zz99ZZ"};
    const std::set<std::string> kept = {
        "song.mid.tmp-Ab12C",   // five characters
        "song.mid.tmp-Ab12Cde", // seven
        "song.mid.tmp-Ab_2Cd",  // not mkstemp's alphabet
        "song.mid.tmp-Ab12C.",
        "song.mid.Ab12Cd", // no mark: a user's name such as song.mid.backup
        "song.mid.backup",
        "SONG.MID.tmp-Ab12Cd",  // another target's, by case
        "other.mid.tmp-Ab12Cd", // another target's
        "xsong.mid.tmp-Ab12Cd", "song.mid.tmp-Ab12Cd.x",
    };
    for (const std::string& name : abandoned)
        write(name, "half a song");
    for (const std::string& name : kept)
        write(name, "someone's");
    fs::create_directory(path("song.mid.tmp-Dir123"));
    fs::create_symlink(path("victim"), path("song.mid.tmp-Link12"));
    ASSERT_EQ(::mkfifo(path("song.mid.tmp-Fifo12").c_str(), 0600), 0);
    const std::set<std::string> others = {"song.mid.tmp-Dir123", "song.mid.tmp-Link12", "song.mid.tmp-Fifo12", "victim",
                                          "song.mid"};

    // The first writer clears the abandoned files away; its own, held while
    // it writes, a second writer of the same target must leave alone.
    const std::set<std::string> before = names();
    auto live = std::make_unique<ReplacingFile>(path("song.mid").string());
    std::set<std::string> liveNames;
    for (const std::string& name : names()) {
        if (!before.contains(name))
            liveNames.insert(name);
    }
    ASSERT_EQ(liveNames.size(), 1u);
    const std::string liveName = *liveNames.begin();
    EXPECT_TRUE(liveName.starts_with("song.mid.tmp-")) << liveName;

    ASSERT_TRUE(replace(path("song.mid"), "new"));

    std::set<std::string> expected = kept;
    expected.insert(others.begin(), others.end());
    expected.insert(liveName);
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(read("song.mid"), "new");
    EXPECT_EQ(read("victim"), "a file a link points at");
    EXPECT_EQ(read("song.mid.tmp-Ab12C"), "someone's");

    live.reset(); // never committed: its file goes with it
    expected.erase(liveName);
    EXPECT_EQ(names(), expected);
}

TEST_F(ReplacingFileTest, KeepsThePermissionsOfTheFileItReplaces)
{
    write("song.mid", "old");
    fs::permissions(path("song.mid"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(replace(path("song.mid"), "new"));
    EXPECT_EQ(fs::status(path("song.mid")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(read("song.mid"), "new");
}

TEST_F(ReplacingFileTest, ReplacesOnlyAFileNeverWhatALinkLeadsToOtherwise)
{
    // Written through a link, a pipe or a device would be replaced by a file
    // of the same name (as root, /dev/null itself).
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    fs::create_directory(path("folder"));
    fs::create_symlink("pipe", path("to-pipe.mid"));
    fs::create_symlink("folder", path("to-folder.mid"));
    const std::set<std::string> before = names();
    for (const char* name : {"to-pipe.mid", "to-folder.mid", "folder"}) {
        ReplacingFile file(path(name).string());
        EXPECT_FALSE(file.append("x", 1) && file.commit()) << name;
        EXPECT_NE(file.errorNumber(), 0) << name;
    }
    EXPECT_TRUE(fs::is_fifo(path("pipe")));
    EXPECT_TRUE(fs::is_directory(path("folder")));
    EXPECT_EQ(names(), before);
}

TEST_F(ReplacingFileTest, CommitNewPutsAFileOnlyWhereNothingHasTheName)
{
    write("old.drum", "keep me");
    fs::create_directory(path("folder.drum"));
    fs::create_symlink("nowhere", path("link.drum"));
    const std::set<std::string> before = names();
    for (const char* name : {"old.drum", "link.drum"}) {
        ReplacingFile file(path(name).string());
        EXPECT_FALSE(file.append("new", 3) && file.commitNew()) << name;
        EXPECT_EQ(file.errorNumber(), EEXIST) << name;
    }
    ReplacingFile folder(path("folder.drum").string());
    EXPECT_FALSE(folder.append("new", 3) && folder.commitNew());
    EXPECT_NE(folder.errorNumber(), 0);
    EXPECT_EQ(names(), before); // no temporary file left, the link still leads nowhere
    EXPECT_EQ(read("old.drum"), "keep me");
    EXPECT_FALSE(fs::exists(path("nowhere")));

    // A name taken after the file was begun is not taken over either.
    ReplacingFile late(path("late.drum").string());
    ASSERT_TRUE(late.append("mine", 4));
    write("late.drum", "theirs");
    EXPECT_FALSE(late.commitNew());
    EXPECT_EQ(read("late.drum"), "theirs");

    ReplacingFile fresh(path("fresh.drum").string());
    EXPECT_TRUE(fresh.append("new", 3) && fresh.commitNew());
    EXPECT_EQ(read("fresh.drum"), "new");
    std::set<std::string> after = before;
    after.insert({"late.drum", "fresh.drum"});
    EXPECT_EQ(names(), after);
}

// A link that someone else planted where a program writes a file it names
// itself (the .mid beside the .drum) must not make it overwrite what the link
// leads to; a link the user made to their own file is written through.
TEST_F(ReplacingFileTest, ALinkIsWrittenThroughOrReplacedItselfAsAsked)
{
    const struct {
        ReplacingFile::Links links;
        const char* victimAfter; // the file the link led to
        bool danglingTargetMade; // the file a dangling link leads to
    } cases[] = {
        {ReplacingFile::Links::Follow, "new", true},
        {ReplacingFile::Links::Replace, "important", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.links));
        fs::remove_all(path("shared"));
        fs::remove_all(path("victim"));
        fs::create_directory(path("shared"));
        fs::create_directory(path("victim"));
        write("victim/important.txt", "important");
        fs::permissions(path("victim/important.txt"), fs::perms::owner_read | fs::perms::owner_write);
        fs::create_symlink("../victim/important.txt", path("shared/song.mid"));
        fs::create_symlink("../victim/new.txt", path("shared/dangling.mid"));

        for (const char* name : {"shared/song.mid", "shared/dangling.mid"}) {
            ReplacingFile file(path(name).string(), c.links);
            EXPECT_TRUE(file.append("new", 3) && file.commit()) << name << ": " << file.errorNumber();
            EXPECT_EQ(read(name), "new");
        }
        EXPECT_EQ(read("victim/important.txt"), c.victimAfter);
        EXPECT_EQ(fs::exists(path("victim/new.txt")), c.danglingTargetMade);
        EXPECT_EQ(fs::is_symlink(path("shared/song.mid")), c.links == ReplacingFile::Links::Follow);
        EXPECT_EQ(fs::is_symlink(path("shared/dangling.mid")), c.links == ReplacingFile::Links::Follow);
        if (c.links == ReplacingFile::Links::Replace) {
            // A new file of ours, not one with the permissions of what the link led to.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            EXPECT_EQ(static_cast<mode_t>(fs::status(path("shared/song.mid")).permissions()), 0666 & ~mask);
        }
        std::set<std::string> left;
        for (const fs::directory_entry& entry : fs::directory_iterator(path("shared")))
            left.insert(entry.path().filename().string());
        EXPECT_EQ(left, (std::set<std::string>{"song.mid", "dangling.mid"})) << "no temporary file left";
    }
}
