#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

// A piece of work timed against its floor in the same run: the two run by
// turns in every iteration, so both meet the same load of the machine.
//
// The machine is shared: under load, wall time mostly measures how long the
// thread waited for a CPU. So each piece is timed twice, in wall time and in
// CPU time of the calling thread (user and system, so the kernel's part of
// reading and writing files counts; waiting for the disk does not). The
// benchmark's time is the work's CPU time (manual time); the counters give
// the floor's times and the ratios work / floor for both clocks.
namespace BenchCompare {

struct Times
{
    double wall = 0;
    double cpu = 0;
    Times &operator+=(const Times &other)
    {
        wall += other.wall;
        cpu += other.cpu;
        return *this;
    }
};

// The floor of a save: the same bytes through QSaveFile.
inline bool saveWithQSaveFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

inline double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

template <typename Function>
Times time(Function &&function)
{
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = threadCpuSeconds();
    function();
    const double cpu = threadCpuSeconds() - cpuStart;
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count(), cpu};
}

inline void report(benchmark::State &state, const Times &floor, const Times &work)
{
    const double iterations = double(state.iterations());
    if (iterations <= 0 || floor.cpu <= 0 || floor.wall <= 0)
        return;
    state.counters["floor_cpu_ms"] = 1e3 * floor.cpu / iterations;
    state.counters["floor_wall_ms"] = 1e3 * floor.wall / iterations;
    state.counters["wall_ms"] = 1e3 * work.wall / iterations;
    state.counters["ratio_cpu"] = work.cpu / floor.cpu;
    state.counters["ratio_wall"] = work.wall / floor.wall;
}

} // namespace BenchCompare
