#pragma once

// Ours next to a peer in one loop: every iteration runs our code and then the
// peer's on the same data, each timed on its own, so that load on the machine
// and the disk's moods fall on both alike. Each pair reports its two times
// and their ratio as counters, which Google Benchmark prints in every mode
// (aggregates of repetitions included), and the program ends with a table of
// the ratios next to their goals.

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace hxbench {

// Accumulates the time of each side over the iterations of one run.
class PairTimer
{
public:
    // Part (optional) names a step, such as "save", whose own ratio is reported too.
    template <typename F> void Ours(F &&Work, const char *Part = nullptr)
    {
        const double time = Time(Work);
        FOurs += time;
        if (Part)
            FParts[Part].first += time;
    }
    template <typename F> void Peer(F &&Work, const char *Part = nullptr)
    {
        const double time = Time(Work);
        FPeer += time;
        if (Part)
            FParts[Part].second += time;
    }

    // Ends one iteration: the time Google Benchmark counts is both sides'.
    void Next(benchmark::State &State)
    {
        State.SetIterationTime(FOurs - FLastOurs + FPeer - FLastPeer);
        FLastOurs = FOurs;
        FLastPeer = FPeer;
    }

    // Times per iteration in microseconds, and ours divided by the peer's.
    void Report(benchmark::State &State) const
    {
        State.counters["ours_us"] =
            benchmark::Counter(FOurs * 1e6, benchmark::Counter::kAvgIterations);
        State.counters["peer_us"] =
            benchmark::Counter(FPeer * 1e6, benchmark::Counter::kAvgIterations);
        State.counters["ratio"] = FPeer > 0 ? FOurs / FPeer : 0;
        for (const auto &[part, times] : FParts)
            State.counters[part + "_ratio"] = times.second > 0 ? times.first / times.second : 0;
    }

private:
    template <typename F> static double Time(F &Work)
    {
        const auto start = std::chrono::steady_clock::now();
        Work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    double FOurs = 0;
    double FPeer = 0;
    std::map<std::string, std::pair<double, double>> FParts;
    double FLastOurs = 0;
    double FLastPeer = 0;
};

// One row of the closing table: the benchmark whose ratio it shows, what is
// compared, the largest ratio that meets the goal (0: a row without a goal),
// and the unit of the two sides' figures.
struct Goal
{
    std::string Benchmark;
    std::string What;
    double Limit;
    std::string Unit = "us";
};

// Keeps the counters of every run: the median of repetitions where there are
// repetitions, else the run itself.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    struct Figures
    {
        double Ours = 0;
        double Peer = 0;
        double Ratio = 0;
        std::string Parts; // "save 1.20, restore 0.90", and counts: "syncs 2"
    };

    void ReportRuns(const std::vector<Run> &Runs) override
    {
        for (const Run &run : Runs) {
            if (run.error_occurred) {
                Errors[run.run_name.str()] = run.error_message;
                continue;
            }
            if (!run.counters.count("ratio"))
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            const std::string name = run.run_name.str();
            if (!median && Medians.count(name))
                continue;
            Figures &figures = Results[name];
            figures.Ours = run.counters.at("ours_us").value;
            figures.Peer = run.counters.at("peer_us").value;
            figures.Ratio = run.counters.at("ratio").value;
            figures.Parts.clear();
            // Counters named "<step>_ratio" are ratios of one step; "<what>_n"
            // are counts, such as the syncs of each side.
            for (const auto &[counter, value] : run.counters) {
                for (const std::string suffix : {"_ratio", "_n"}) {
                    if (counter.size() <= suffix.size() ||
                        counter.compare(counter.size() - suffix.size(), suffix.size(), suffix) != 0)
                        continue;
                    char text[96];
                    std::snprintf(text, sizeof text, suffix == "_n" ? "%s%s %.0f" : "%s%s %.2f",
                                  figures.Parts.empty() ? "" : ", ",
                                  counter.substr(0, counter.size() - suffix.size()).c_str(),
                                  value.value);
                    figures.Parts += text;
                }
            }
            if (median)
                Medians[name] = true;
        }
        ConsoleReporter::ReportRuns(Runs);
    }

    // Prints one line per goal whose benchmark ran; lines begin with "|" so
    // that a script can gather the rows of several programs into one table.
    // Returns whether every goal that ran was met.
    bool PrintTable(const std::vector<Goal> &Goals) const
    {
        bool allMet = true;
        std::printf("\n| %-92s | %15s | %15s | %7s | %6s | %-4s | %s\n",
                    "what (ours / peer, same run)", "ours", "peer", "ratio", "goal", "met",
                    "ratio of each step, counts");
        for (const Goal &goal : Goals) {
            // A pair that failed its own checks misses its goal.
            if (const auto failed = Errors.find(goal.Benchmark); failed != Errors.end()) {
                allMet = false;
                std::printf("| %-92s | %15s | %15s | %7s | %6.2f | %-4s | failed: %s\n",
                            goal.What.c_str(), "-", "-", "-", goal.Limit, "NO",
                            failed->second.c_str());
                continue;
            }
            const auto it = Results.find(goal.Benchmark);
            if (it == Results.end())
                continue;
            // A row without a limit shows a figure that explains another.
            const bool hasGoal = goal.Limit > 0;
            const bool met = !hasGoal || it->second.Ratio <= goal.Limit;
            allMet = allMet && met;
            char limit[16] = "-";
            if (hasGoal)
                std::snprintf(limit, sizeof limit, "%.2f", goal.Limit);
            std::printf("| %-92s | %11.1f %-3s | %11.1f %-3s | %7.2f | %6s | %-4s | %s\n",
                        goal.What.c_str(), it->second.Ours, goal.Unit.c_str(), it->second.Peer,
                        goal.Unit.c_str(), it->second.Ratio, limit,
                        !hasGoal ? "-"
                        : met    ? "yes"
                                 : "NO",
                        it->second.Parts.c_str());
        }
        std::fflush(stdout);
        return allMet;
    }

private:
    std::map<std::string, Figures> Results;
    std::map<std::string, bool> Medians;
    std::map<std::string, std::string> Errors;
};

// Reads the benchmark options and takes them out of the command line. Comes
// first in a program's main: on --help or a bad option it ends the program,
// which must not have made folders by then, as nothing would remove them.
// False after an option it does not know (the program then returns 1).
inline bool Initialize(int *Argc, char **Argv)
{
    benchmark::Initialize(Argc, Argv);
    return !benchmark::ReportUnrecognizedArguments(*Argc, Argv);
}

// Runs the benchmarks chosen on the command line and prints the table.
inline int RunWithTable(const std::vector<Goal> &Goals)
{
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool allMet = reporter.PrintTable(Goals);
    benchmark::Shutdown();
    return allMet ? 0 : 2;
}

} // namespace hxbench
