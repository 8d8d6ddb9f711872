/*
 * Collects the seconds per iteration of each benchmark's repetitions as the benchmark library
 * reports them, turns them into figures (minimum and median) that can be divided, scaled and
 * added, and prints them against goals as "met" or "MISSED". runBenchmarks() must run before
 * printLoad(), since it records the load at the start in a value the latter prints. exitStatus()
 * turns any failed run into status 1.
 */
#include "GoalReporter.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <thread>

namespace pexalo::bench {
namespace {

// Takes a copy, so sorting leaves the caller's order alone; an empty vector must not reach it.
// {3,1,2,4} sorts to 1,2,3,4 and gives (2+3)/2 = 2.5.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

const char *verdict(bool met)
{
    return met ? "met" : "MISSED";
}

// Written by runBenchmarks() and read by printLoad(); empty until the former has run.
std::string startLoad;

} // namespace

// Divides minimum by minimum and median by median: ours {2, 4} over a floor of {1, 2} gives {2,
// 2}. A non-positive floor gives the empty Figure rather than an infinite or negative ratio.
Figure operator/(const Figure &ours, const Figure &floor)
{
    if (!ours.valid() || !floor.valid() || floor.min <= 0 || floor.median <= 0)
        return {};
    return {ours.min / floor.min, ours.median / floor.median};
}

Figure operator*(const Figure &figure, double factor)
{
    return figure.valid() ? Figure{figure.min * factor, figure.median * factor} : Figure{};
}

Figure operator+(const Figure &first, const Figure &second)
{
    if (!first.valid() || !second.valid())
        return {};
    return {first.min + second.min, first.median + second.median};
}

// Same as median() but also keeps the smallest value; no values give the empty Figure.
Figure figureOf(const std::vector<double> &values)
{
    if (values.empty())
        return {};
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const size_t middle = sorted.size() / 2;
    const double median = sorted.size() % 2 ? sorted[middle]
                                            : (sorted[middle - 1] + sorted[middle]) / 2;
    return {sorted.front(), median};
}

void GoalReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs) {
        // Only the single repetitions count; the library's own aggregate rows are skipped so that
        // they are not taken for more samples.
        if (run.run_type != Run::RT_Iteration)
            continue;
        // An errored run marks the whole run failed and adds no figure, so that a failing step
        // cannot pass for a fast one.
        if (run.error_occurred) {
            m_failed = true;
            continue;
        }
        // Keyed by the function name, so every repetition of one benchmark lands in the same list:
        // 0.5 s over 10 iterations adds 0.05.
        m_seconds[run.run_name.function_name].push_back(run.real_accumulated_time
                                                        / double(run.iterations));
    }
    // Still passed on so that the console shows the usual table.
    ConsoleReporter::ReportRuns(runs);
}

Figure GoalReporter::figure(const std::string &benchmark) const
{
    const auto found = m_seconds.find(benchmark);
    if (found == m_seconds.end() || found->second.empty())
        return {};
    return {*std::min_element(found->second.begin(), found->second.end()),
            median(found->second)};
}

int GoalReporter::repetitions() const
{
    // The largest count of samples any benchmark holds.
    size_t most = 0;
    for (const auto &entry : m_seconds)
        most = std::max(most, entry.second.size());
    return int(most);
}

std::string machineLoad()
{
    std::ifstream file("/proc/loadavg");
    // Stays -1 when the file cannot be opened.
    double oneMinute = -1;
    file >> oneMinute;
    char text[64];
    std::snprintf(text, sizeof text, "load %.1f / %u cores", oneMinute,
                  std::thread::hardware_concurrency());
    return text;
}

void runBenchmarks(GoalReporter &reporter)
{
    startLoad = machineLoad();
    benchmark::RunSpecifiedBenchmarks(&reporter);
}

void printLoad(int repetitions)
{
    std::printf("\nMeasured on a shared machine (other builds running): %s at the start, %s at "
                "the end.\nEach figure is the minimum and the median of %d repetitions; the "
                "verdict is the median's.\n",
                startLoad.c_str(), machineLoad().c_str(), repetitions);
}

int exitStatus(const GoalReporter &reporter, bool otherFailure)
{
    if (!reporter.failed() && !otherFailure)
        return 0;
    std::fprintf(stderr, "a benchmark failed\n");
    return 1;
}

std::string duration(double seconds)
{
    char text[32];
    // 1.5 prints "1.50 s", 0.0042 "4.2 ms", anything under a millisecond in microseconds.
    if (seconds >= 1.0)
        std::snprintf(text, sizeof text, "%.2f s", seconds);
    else if (seconds >= 0.001)
        std::snprintf(text, sizeof text, "%.1f ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%.1f us", seconds * 1e6);
    return text;
}

void printTimeGoal(const std::string &label, const Figure &seconds, double goalSeconds,
                   const std::string &note)
{
    if (!seconds.valid())
        return;
    // The verdict is the median's, strictly under the goal.
    std::printf("  %-56s min %9s  median %9s   goal < %-8s %-6s %s\n", label.c_str(),
                duration(seconds.min).c_str(), duration(seconds.median).c_str(),
                duration(goalSeconds).c_str(), verdict(seconds.median < goalSeconds),
                note.c_str());
}

void printTime(const std::string &label, const Figure &seconds, const std::string &note)
{
    if (!seconds.valid())
        return;
    std::printf("  %-56s min %9s  median %9s   %s\n", label.c_str(),
                duration(seconds.min).c_str(), duration(seconds.median).c_str(), note.c_str());
}

void printMemoryGoal(const std::string &label, double bytes, double goalBytes,
                     const std::string &note)
{
    char shown[32];
    char goal[32];
    // Megabytes here are 1024 × 1024 bytes.
    std::snprintf(shown, sizeof shown, "%.1f MB", bytes / (1024 * 1024));
    std::snprintf(goal, sizeof goal, "%.1f MB", goalBytes / (1024 * 1024));
    std::printf("  %-56s most %9s %17s goal < %-8s %-6s %s\n", label.c_str(), shown, "", goal,
                verdict(bytes < goalBytes), note.c_str());
}

void printRatioGoal(const std::string &label, const Figure &ratio, double goal,
                    const std::string &note)
{
    if (!ratio.valid())
        return;
    char goalText[16];
    std::snprintf(goalText, sizeof goalText, "%.1f", goal);
    // A ratio goal is met at the goal itself (<=), unlike a time goal.
    std::printf("  %-56s min %9.2f  median %9.2f   goal <= %-7s %-6s %s\n", label.c_str(),
                ratio.min, ratio.median, goalText, verdict(ratio.median <= goal), note.c_str());
}

void printRatio(const std::string &label, const Figure &ratio, const std::string &note)
{
    if (!ratio.valid())
        return;
    std::printf("  %-56s min %9.2f  median %9.2f   %s\n", label.c_str(), ratio.min, ratio.median,
                note.c_str());
}

} // namespace pexalo::bench
