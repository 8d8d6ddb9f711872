// Prints the benchmark library's usual console table and keeps each
// benchmark's time per iteration, so that a program can set its figures
// against their goals (PASS or MISSED) after the run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace pexalo::bench {

class GoalReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override;

    // The median over the repetitions of a benchmark's real time per
    // iteration; negative when it did not run (filtered out or failed).
    double medianSeconds(const std::string &benchmark) const;
    bool failed() const { return m_failed; }

private:
    std::map<std::string, std::vector<double>> m_seconds;
    bool m_failed = false;
};

// "label   12.3 ms   goal < 100 ms   PASS"; a missed goal is marked, never a
// failure: timings on a shared machine are too noisy to fail a build on.
void printTimeGoal(const std::string &label, double seconds, double goalSeconds,
                   const std::string &note = {});
// "label   23.4 MB   goal < 40.0 MB   PASS"
void printMemoryGoal(const std::string &label, double bytes, double goalBytes,
                     const std::string &note = {});
// "label   1.42   goal <= 2.0   PASS"
void printRatioGoal(const std::string &label, double ratio, double goal,
                    const std::string &note = {});

std::string duration(double seconds);

} // namespace pexalo::bench
