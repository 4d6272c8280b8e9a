// A benchmark reporter that keeps the CPU time per iteration of every run, in nanoseconds, beside
// the usual console output, so that a benchmark can print ratios of its cases at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// Google Benchmark 1.8 replaced a run's error flag by the reason it was skipped.
template <typename BenchmarkRun> bool ranToTheEnd(const BenchmarkRun& run) {
    if constexpr (requires { run.skipped; }) {
        return !static_cast<bool>(run.skipped);
    } else {
        return !run.error_occurred;
    }
}

class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && ranToTheEnd(run)) {
                nanoseconds[run.benchmark_name()].push_back(run.GetAdjustedCPUTime());
            }
        }
    }

    // The median of a case's repetitions; 0 for a case that did not run.
    double medianOf(const std::string& name) const {
        const auto found = nanoseconds.find(name);
        if (found == nanoseconds.end() || found->second.empty()) {
            return 0.0;
        }
        std::vector<double> values = found->second;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

    std::map<std::string, std::vector<double>> nanoseconds;
};
