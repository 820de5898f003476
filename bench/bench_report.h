#pragma once

// Every benchmark ends its figures with machine-readable lines that scripts/bench gathers into one table:
//   BENCH {"figure":"...","goal":"...","result":12.3,"unit":"ms","met":true}
// A figure without a goal of its own says so ("goal":"-"); "met" is left out when there is no goal to meet.

#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace kelvora::bench {

inline std::string jsonText(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A goal as a bound: the result must be at most (or, for ratios, at least) `bound`.
struct Goal {
  std::string text;  // "<= 16 ms", "-" when none
  std::optional<double> bound;
  bool atLeast = false;
};

inline Goal atMost(double bound, const std::string& unit) {
  char text[64];
  std::snprintf(text, sizeof text, "<= %g %s", bound, unit.c_str());
  return {text, bound, false};
}
inline Goal atLeast(double bound, const std::string& unit) {
  char text[64];
  std::snprintf(text, sizeof text, ">= %g%s", bound, unit.c_str());
  return {text, bound, true};
}
inline Goal noGoal() {
  return {"-", std::nullopt, false};
}

// One line of the table; `note` (optional) says what the figure includes or what it was measured against.
inline void benchLine(const std::string& figure, const Goal& goal, double result, const std::string& unit,
                      const std::string& note = {}) {
  std::string line = "BENCH {\"figure\":" + jsonText(figure) + ",\"goal\":" + jsonText(goal.text);
  char number[64];
  std::snprintf(number, sizeof number, "%.4g", result);
  line += ",\"result\":" + std::string(number) + ",\"unit\":" + jsonText(unit);
  if (goal.bound) {
    const bool met = goal.atLeast ? result >= *goal.bound : result <= *goal.bound;
    line += std::string(",\"met\":") + (met ? "true" : "false");
  }
  if (!note.empty()) line += ",\"note\":" + jsonText(note);
  std::printf("%s}\n", line.c_str());
  std::fflush(stdout);
}

// What a Google Benchmark run stands for in the table: its figure and goal, in milliseconds.
struct Figure {
  std::string figure;
  Goal goal;
  std::string note = {};
};

// The console reporter, plus a BENCH line for every run named in `figures` (by the run's name, e.g.
// "BM_SearchKeystroke" or "BM_ReplaceOneElement_UiThread/10000/iterations:200").
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  explicit GoalReporter(std::map<std::string, Figure> figures) : figures_(std::move(figures)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    benchmark::ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const std::string name = run.benchmark_name();
      for (const auto& [prefix, figure] : figures_) {
        if (name != prefix && name.rfind(prefix + "/", 0) != 0) continue;
        const double ms = run.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        lines_.push_back([figure, ms] { benchLine(figure.figure, figure.goal, ms, "ms", figure.note); });
      }
    }
  }
  // The BENCH lines come after every run's figures, so the console table stays in one piece.
  void Finalize() override {
    benchmark::ConsoleReporter::Finalize();
    // The console table's last line ends in a colour reset without a line break.
    GetOutputStream() << std::endl;
    std::fflush(stdout);
    for (auto& line : lines_) line();
  }

 private:
  std::map<std::string, Figure> figures_;
  std::vector<std::function<void()>> lines_;
};

// Runs the program's benchmarks with the goal lines; true unless the arguments were not understood.
inline bool runWithGoals(int& argc, char** argv, std::map<std::string, Figure> figures) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
  GoalReporter reporter(std::move(figures));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return true;
}

}  // namespace kelvora::bench
