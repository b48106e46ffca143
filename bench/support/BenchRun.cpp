/*
 * Holds the helpers the benchmark programs share: environment settings, one way to fail, and the
 * time and memory figures they print.
 */
#include "bench/support/BenchRun.h"

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <sys/resource.h>
#include <time.h>

namespace bench {

void drawOffscreen()
{
    // A platform already named in the environment is kept. Qt reads this variable while the
    // application object is constructed, so the call has to come before that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int setting(const char *name, int fallback, int least)
{
    // Unset or non-numeric text reads as 0, which the default `least` of 1 turns into `fallback`.
    const int value = qEnvironmentVariableIntValue(name);
    return value >= least ? value : fallback;
}

bool serverGiven(const char *program)
{
    if (!qEnvironmentVariableIsEmpty("KORVANA_TEST_HOST")
        && !qEnvironmentVariableIsEmpty("KORVANA_TEST_PORT"))
        return true;
    std::fprintf(stderr, "%s: set KORVANA_TEST_HOST and KORVANA_TEST_PORT\n", program);
    return false;
}

int guarded(const char *program, const std::function<int()> &body)
{
    try {
        return body();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
        return 1;
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // Four sorted figures 1, 2, 3, 4 give index 2, so 3.
    return values[values.size() / 2];
}

double threadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

long peakRssKb()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

double peakRssMb()
{
    return double(peakRssKb()) / 1024.0;
}

} // namespace bench
