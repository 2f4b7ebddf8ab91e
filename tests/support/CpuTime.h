#pragma once

#include <ctime>

// The CPU time this process has used, in milliseconds: how much work the code did, which a machine busy with
// other work does not stretch (time spent waiting for a processor does not count).
inline double processCpuMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// CPU time used since construction.
class CpuTimer
{
public:
    double elapsedMs() const { return processCpuMs() - m_start; }

private:
    double m_start = processCpuMs();
};
