#include "GoalReporter.h"

#include <algorithm>
#include <cstdio>

namespace pexalo::bench {
namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

const char *verdict(bool met)
{
    return met ? "PASS" : "MISSED";
}

} // namespace

void GoalReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs) {
        if (run.run_type != Run::RT_Iteration)
            continue;
        if (run.error_occurred) {
            m_failed = true;
            continue;
        }
        m_seconds[run.run_name.function_name].push_back(run.real_accumulated_time
                                                        / double(run.iterations));
    }
    ConsoleReporter::ReportRuns(runs);
}

double GoalReporter::medianSeconds(const std::string &benchmark) const
{
    const auto found = m_seconds.find(benchmark);
    return found == m_seconds.end() || found->second.empty() ? -1.0 : median(found->second);
}

std::string duration(double seconds)
{
    char text[32];
    if (seconds >= 0.001)
        std::snprintf(text, sizeof text, "%.1f ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%.1f us", seconds * 1e6);
    return text;
}

void printTimeGoal(const std::string &label, double seconds, double goalSeconds,
                   const std::string &note)
{
    std::printf("  %-58s %10s   goal < %-8s %-6s %s\n", label.c_str(), duration(seconds).c_str(),
                duration(goalSeconds).c_str(), verdict(seconds < goalSeconds), note.c_str());
}

void printMemoryGoal(const std::string &label, double bytes, double goalBytes,
                     const std::string &note)
{
    char shown[32];
    char goal[32];
    std::snprintf(shown, sizeof shown, "%.1f MB", bytes / (1024 * 1024));
    std::snprintf(goal, sizeof goal, "%.1f MB", goalBytes / (1024 * 1024));
    std::printf("  %-58s %10s   goal < %-8s %-6s %s\n", label.c_str(), shown, goal,
                verdict(bytes < goalBytes), note.c_str());
}

void printRatioGoal(const std::string &label, double ratio, double goal, const std::string &note)
{
    char ratioText[16];
    char goalText[16];
    std::snprintf(ratioText, sizeof ratioText, "%.2f", ratio);
    std::snprintf(goalText, sizeof goalText, "%.1f", goal);
    std::printf("  %-58s %10s   goal <= %-7s %-6s %s\n", label.c_str(), ratioText, goalText,
                verdict(ratio <= goal), note.c_str());
}

} // namespace pexalo::bench
