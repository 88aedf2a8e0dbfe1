// What a benchmark measures in a process of its own: its processor time and peak memory, and the figures a child prints.
#pragma once

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include <array>
#include <cstdio>
#include <optional>

#include <sys/resource.h>

// Processor time this process has used so far: user and system.
inline double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

inline long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The three figures a child run of this program prints; nullopt when it
// fails or prints fewer. A child's peak memory is its own alone.
inline std::optional<std::array<double, 3>> figuresFromChild(const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    std::array<double, 3> figures{};
    if (!child.waitForFinished(-1) || child.exitCode() != 0
        || std::sscanf(child.readAllStandardOutput().constData(), "%lf %lf %lf", &figures[0], &figures[1],
                       &figures[2])
               != 3)
        return std::nullopt;
    return figures;
}
