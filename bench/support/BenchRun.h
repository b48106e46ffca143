#pragma once

#include <functional>
#include <vector>

// What every benchmark's main() shares: its settings from the environment, the offscreen
// platform, the run that ends in a message rather than an uncaught exception, the figures
// its RESULT line ends with.
namespace bench {

// Without a platform named in QT_QPA_PLATFORM, nothing is shown: windows and drawings are
// made offscreen.
void drawOffscreen();

// The whole number in the environment variable `name` when it is at least `least`,
// otherwise `fallback` (KORVANA_BENCH_CONTRACTS and the like).
int setting(const char *name, int fallback, int least = 1);

// Whether KORVANA_TEST_HOST and KORVANA_TEST_PORT name the run's server; when they do not,
// says so on stderr as `program`.
bool serverGiven(const char *program);

// Runs `body` and returns its exit code; an exception ends the run with its message on
// stderr as `program`, and 1.
int guarded(const char *program, const std::function<int()> &body);

// The median of the figures (the upper one of an even count); `values` must not be empty.
double median(std::vector<double> values);

// The CPU time of the calling thread in milliseconds: what the work costs, whatever else
// the machine is busy with (other threads, such as the report scripts' watchdog, are not
// counted).
double threadCpuMs();

// The process's peak resident memory so far.
long peakRssKb();
double peakRssMb();

} // namespace bench
