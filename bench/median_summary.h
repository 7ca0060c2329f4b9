// A console reporter that also keeps each benchmark's median run, for the summary line a
// benchmark prints at its end. With --benchmark_repetitions the median is Google Benchmark's
// "median" aggregate (whether or not the single runs are reported); a benchmark run once is
// its own median. Failed runs are left out, so a summary never reads a skipped run's zeros.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace hw::bench {

class MedianSummary : public benchmark::ConsoleReporter {
 public:
  // No colours: scripts read the summary lines as they stand.
  MedianSummary() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      // The single runs come before their aggregates: a median replaces them.
      if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median")
        medians_.insert_or_assign(r.run_name.str(), r);
    }
  }

  // The median run of the benchmark named as the console shows it, without an aggregate's
  // suffix ("BM_Ours/10000/0"); null when it did not run or failed (the name is noted).
  const Run* median(const std::string& name) {
    auto it = medians_.find(name);
    if (it != medians_.end()) return &it->second;
    missing_.push_back(name);
    return nullptr;
  }

  // A counter of that median run; 0 when there is none.
  double counter(const std::string& name, const std::string& counter) {
    const Run* run = median(name);
    if (!run) return 0;
    auto it = run->counters.find(counter);
    return it == run->counters.end() ? 0 : it->second.value;
  }

  // The exit code of the run: 1, naming them, when every benchmark was selected (no
  // --benchmark_filter) and some the summary needs gave no median, so its line is wrong.
  int exitCode() const {
    const std::string filter = benchmark::GetBenchmarkFilter();
    if (missing_.empty() || !(filter.empty() || filter == "." || filter == "all")) return 0;
    for (const std::string& name : missing_)
      std::fprintf(stderr, "summary: no median of %s\n", name.c_str());
    return 1;
  }

 private:
  std::map<std::string, Run> medians_;
  std::vector<std::string> missing_;
};

}  // namespace hw::bench
