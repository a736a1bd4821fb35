#pragma once
// The playback tests' oracle: the real compiler in a folder of its own, and
// FluidSynth's own file renderer to compare a render with.
#include "support/testkit/TestFiles.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

constexpr int kRate = 44100;

// The real compiler in a folder of its own (its first run makes BEATSMITH.INI there).
class CompilerCopy {
public:
    CompilerCopy()
    {
        QFile::copy(QStringLiteral(BEATSMITH_EXE), program());
        QFile::setPermissions(program(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString folder() const { return m_folder.path(); }
    QString program() const { return m_folder.filePath(QStringLiteral("BEATSMITH.EXE")); }

    // The .mid the compiler writes for `text` saved as `name`; empty on failure.
    QString compile(const QString& name, const QByteArray& text) const
    {
        const QString drum = m_folder.filePath(name);
        writeBytes(drum, text);
        QProcess process;
        process.setWorkingDirectory(folder());
        process.start(program(), {QStringLiteral("-nowait"), QStringLiteral("-noplay"), drum});
        process.closeWriteChannel();
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            ADD_FAILURE() << "the compiler failed: " << process.readAll().toStdString();
            return {};
        }
        return drum.chopped(5) + QStringLiteral(".mid");
    }

private:
    QTemporaryDir m_folder;
};

// What `fluidsynth -F` renders of the song: interleaved stereo 16-bit
// samples; `effects` sets its reverb and chorus (both off by default).
inline std::vector<std::int16_t> referenceRender(const QString& font, const QString& midFile,
                                                 const QStringList& effects = {"-R", "0", "-C", "0"})
{
    QTemporaryDir folder;
    const QString raw = folder.filePath(QStringLiteral("out.raw"));
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(FLUIDSYNTH_PROGRAM),
                  QStringList{"-ni", "-F", raw, "-T", "raw", "-O", "s16", "-r", "44100"} + effects
                      + QStringList{font, midFile});
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        ADD_FAILURE() << "fluidsynth failed: " << process.readAll().toStdString();
        return {};
    }
    const QByteArray bytes = readBytes(raw);
    std::vector<std::int16_t> samples(std::size_t(bytes.size()) / 2);
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    return samples;
}

// The largest difference of two renders over their first `samples` values.
inline int largestDifference(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b, std::size_t from,
                             std::size_t samples)
{
    int largest = 0;
    for (std::size_t i = from; i < from + samples && i < a.size() && i < b.size(); ++i)
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

inline int loudest(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t count)
{
    int largest = 0;
    for (std::size_t i = from; i < from + count && i < samples.size(); ++i)
        largest = std::max(largest, std::abs(int(samples[i])));
    return largest;
}
