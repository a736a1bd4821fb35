// Reading the users' files (BEATSMITH.INI, .drum files, patterns.lst): only
// regular files, never more than a bound, and never waiting on a pipe.
#include "support/CompilerFolder.h"
#include "support/base/IniText.h"
#include "support/testkit/TestFiles.h"
#include "support/base/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
// Opens the pipe for writing and closes it again after a generous deadline:
// a reader that waits on it gets an end of file, and the test fails rather
// than hangs.
class PipeRescue {
public:
    explicit PipeRescue(const std::string& pipe)
        : m_thread([this, pipe] {
              std::unique_lock lock(m_mutex);
              if (!m_done.wait_for(lock, std::chrono::seconds(20), [this] { return m_finished; })) {
                  m_rescued = true;
                  const int fd = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0)
                      ::close(fd);
              }
          })
    { }
    // Whether a reader had to be freed.
    bool rescued()
    {
        const std::lock_guard lock(m_mutex);
        return m_rescued;
    }
    ~PipeRescue()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    bool m_rescued = false;
    std::thread m_thread;
};

class WholeFileTest : public testing::Test {
protected:
    WholeFileTest()
    {
        EXPECT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
        EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), m_dir.filePath(QStringLiteral("zero"))));
    }
    void TearDown() override { EXPECT_FALSE(m_rescue.rescued()) << "a reader waited on the pipe"; }
    std::string path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)).toStdString(); }

    QTemporaryDir m_dir;
    PipeRescue m_rescue{path("pipe")};
};
} // namespace

TEST_F(WholeFileTest, ReadsOnlyRegularFilesAndNoMoreThanTheBound)
{
    writeBytes(m_dir.filePath(QStringLiteral("exact")), QByteArray(1024, 'x'));
    writeBytes(m_dir.filePath(QStringLiteral("long")), QByteArray(1025, 'x'));
    QDir(m_dir.path()).mkdir(QStringLiteral("folder"));
    const struct {
        const char* name;
        std::size_t size; // read
        std::string error;
    } cases[] = {
        {"exact", 1024, ""},
        {"long", 0, "it is larger than 1024 bytes"},
        {"pipe", 0, "it is a pipe or a device, not a file"},
        {"zero", 0, "it is a pipe or a device, not a file"},
        {"folder", 0, "it is a folder"},
        {"missing", 0, "No such file or directory"},
    };
    for (const auto& c : cases) {
        std::string error;
        const std::optional<std::string> content = readWholeFile(path(c.name), error, 1024);
        EXPECT_EQ(content.has_value(), c.error.empty()) << c.name;
        EXPECT_EQ(content.value_or(std::string()).size(), c.size) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
    // The settings files' bound, and the .drum files' default one.
    std::string error;
    EXPECT_FALSE(initext::readFile(path("pipe"), error));
    EXPECT_EQ(error, "it is a pipe or a device, not a file");
    EXPECT_EQ(kMaxDrumFileBytes, std::size_t{256} << 20);
    ASSERT_TRUE(QFile::resize(m_dir.filePath(QStringLiteral("long")), qint64{16} << 20 | 1));
    EXPECT_FALSE(initext::readFile(path("long"), error));
    EXPECT_EQ(error, "it is larger than 16 MB");
    EXPECT_TRUE(readWholeFile(path("long"), error).has_value());
}

// A tool writes keys into BEATSMITH.INI (a missing key's default): a pipe or
// a device of that name is refused, not read until it ends. In a child, so
// that a writer that waits fails the test instead of hanging it.
TEST_F(WholeFileTest, AnIniWriteRefusesAPipeOrADevice)
{
    for (const char* name : {"pipe", "zero"}) {
        QProcess writer;
        writer.start(QStringLiteral(INI_WRITER_PATH),
                     {QString::fromStdString(path(name)), QStringLiteral("program"), QStringLiteral("1")});
        EXPECT_TRUE(writer.waitForFinished(30000)) << name;
        EXPECT_EQ(writer.exitStatus(), QProcess::NormalExit) << name;
        EXPECT_EQ(writer.exitCode(), 1) << name;
    }
    struct stat info { };
    ASSERT_EQ(::lstat(path("pipe").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(QFileInfo(m_dir.filePath(QStringLiteral("zero"))).isSymLink());
}

// The tools' start-up tests that BEATSMITH.INI exists: a pipe of that name
// exists, and the test does not wait for a writer.
TEST_F(WholeFileTest, FileExistsDoesNotWaitOnAPipe)
{
    EXPECT_TRUE(gfnFileExists(m_dir.filePath(QStringLiteral("pipe"))));
}
