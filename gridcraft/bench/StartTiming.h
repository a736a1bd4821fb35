#pragma once
// What the start-up benchmarks share: a compiler folder with the user
// settings that point a fresh process at it, the time until that process
// has shown its window or ended, and two programs timed in turns so that
// both meet the same machine load.
#include "support/ui/QtDesktop.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

// Never asked for anything: the benchmarks raise no box.
class SilentDesktop : public QtDesktop {
protected:
    BoxAnswer showMessageBox(QWidget*, const MessageBoxRequest&) override { return BoxAnswer::Ok; }
};

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A compiler folder for a builder of `columns` note columns, and the
// environment of this run's platform (offscreen unless one was given) that
// points a fresh process at it.
class StartFolder {
public:
    explicit StartFolder(int columns)
    {
        QFile ini(m_compiler.filePath(QStringLiteral("BEATSMITH.INI")));
        ini.open(QIODevice::WriteOnly);
        ini.write("[program]\r\nMaxGridcraftNotes=" + QByteArray::number(columns) + "\r\n");
        QFile settings(m_config.filePath(QStringLiteral("Stickwerks Beatsmith.conf")));
        settings.open(QIODevice::WriteOnly);
        settings.write("[General]\nExeIniLocn=" + m_compiler.path().toUtf8() + "\n");
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), qEnvironmentVariable("QT_QPA_PLATFORM"));
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    }

    // Seconds from starting `program` until it prints "shown" (its window is
    // on the screen); negative when it never does.
    double untilShown(const QString& program, const QStringList& arguments, const QProcessEnvironment& extra = {}) const
    {
        QProcessEnvironment environment = m_environment;
        environment.insert(extra);
        QProcess process;
        process.setProcessEnvironment(environment);
        QElapsedTimer timer;
        timer.start();
        process.start(program, arguments);
        QByteArray output;
        while (!output.contains("shown") && process.waitForReadyRead(20000))
            output += process.readAllStandardOutput();
        const double seconds = timer.nsecsElapsed() / 1e9;
        process.waitForFinished(20000);
        return output.contains("shown") ? seconds : -1.0;
    }

    // Seconds until `program` has ended with status 0; negative otherwise.
    double untilEnded(const QString& program, const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        QElapsedTimer timer;
        timer.start();
        process.start(program, arguments);
        return process.waitForFinished(20000) && process.exitCode() == 0 ? timer.nsecsElapsed() / 1e9 : -1.0;
    }

private:
    QTemporaryDir m_compiler;
    QTemporaryDir m_config;
    QTemporaryDir m_runtime;
    QProcessEnvironment m_environment;
};

struct TimesInTurns {
    std::vector<double> first;
    std::vector<double> second;
};

// Each of the two once to warm the caches, then `pairs` pairs, the order
// alternating so that neither always goes first; nothing when one of them
// failed (returned a negative time).
inline std::optional<TimesInTurns> timeInTurns(int pairs, const std::function<double()>& first,
                                               const std::function<double()>& second)
{
    first();
    second();
    TimesInTurns times;
    for (int pair = 0; pair < pairs; ++pair) {
        const bool firstFirst = pair % 2 == 0;
        const double a = firstFirst ? first() : second();
        const double b = firstFirst ? second() : first();
        if (a < 0 || b < 0)
            return std::nullopt;
        times.first.push_back(firstFirst ? a : b);
        times.second.push_back(firstFirst ? b : a);
    }
    return times;
}
