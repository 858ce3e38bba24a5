#pragma once

#include <sys/types.h>

#include <optional>

namespace bench {

// What the kernel counts for a process, summed over its threads.
struct ProcSample {
  long residentKb = 0;            // VmRSS
  long proportionalKb = 0;        // Pss: shared pages counted by the share each process has of them
  long long cpuTicks = 0;         // utime + stime, in clock ticks
  long long runNs = 0;            // time on a CPU from schedstat, far finer than the ticks
  long long contextSwitches = 0;  // voluntary and involuntary: each one is a wake-up or a preemption
};

// Nothing once the process is gone.
std::optional<ProcSample> SampleProcess(pid_t pid);
// How many shared libraries the process has mapped: distinct files named *.so*; nothing once it is gone.
std::optional<int> SharedLibraries(pid_t pid);
// Milliseconds in one clock tick.
double MsPerTick();

}  // namespace bench
