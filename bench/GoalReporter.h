// Prints the benchmark library's usual console table and keeps each
// benchmark's time per iteration, so that a program can set its figures
// against their goals ("met" or "MISSED") after the run. The machine these
// run on is shared and busy: every figure is given as the minimum and the
// median of the repetitions, and the summary says what load it ran under.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace pexalo::bench {

// One figure over the repetitions: the fastest and the median. Negative when
// the benchmark did not run (filtered out or failed).
struct Figure {
    double min = -1;
    double median = -1;
    bool valid() const { return median >= 0 && min >= 0; }
};
// A ratio of two figures: fastest to fastest, median to median.
Figure operator/(const Figure &ours, const Figure &floor);
Figure operator*(const Figure &figure, double factor);
// Two figures' work done one after the other: fastest plus fastest, median
// plus median.
Figure operator+(const Figure &first, const Figure &second);

// The fastest and the median of figures measured one by one, such as the
// ratios of runs paired with their floor in the same moment.
Figure figureOf(const std::vector<double> &values);

class GoalReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override;

    // A benchmark's real time per iteration over its repetitions.
    Figure figure(const std::string &benchmark) const;
    // The most repetitions any benchmark ran.
    int repetitions() const;
    bool failed() const { return m_failed; }

private:
    std::map<std::string, std::vector<double>> m_seconds;
    bool m_failed = false;
};

// The machine's load now: "load 12.4 / 8 cores" (the one-minute average of
// runnable processes against the cores).
std::string machineLoad();
// Notes the load when the measuring starts and runs the benchmarks the
// command line selects, reporting to `reporter`; printLoad() prints that load
// beside the load at the end, with the warning that figures on a busy
// machine vary.
void runBenchmarks(GoalReporter &reporter);
void printLoad(int repetitions);

// What a program returns at its end: 1, with "a benchmark failed" printed,
// when a benchmark failed or `otherFailure` (a message shown, a check
// missed); 0 otherwise.
int exitStatus(const GoalReporter &reporter, bool otherFailure);

// "label   min 11.9 ms  median 12.3 ms   goal < 100 ms   met"; a missed goal
// is marked, never a failure: timings on a shared machine are too noisy to
// fail a build on. The verdict is the median's.
void printTimeGoal(const std::string &label, const Figure &seconds, double goalSeconds,
                   const std::string &note = {});
// A figure printed without a goal: a floor, or a detail of one above.
void printTime(const std::string &label, const Figure &seconds, const std::string &note = {});
// "label   23.4 MB   goal < 40.0 MB   met"
void printMemoryGoal(const std::string &label, double bytes, double goalBytes,
                     const std::string &note = {});
// "label   min 1.38  median 1.42   goal <= 2.0   met"
void printRatioGoal(const std::string &label, const Figure &ratio, double goal,
                    const std::string &note = {});

// The same without a goal.
void printRatio(const std::string &label, const Figure &ratio, const std::string &note = {});

std::string duration(double seconds);

} // namespace pexalo::bench
