#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace e2e {

// Every number in a tool's output, decimal or 0x-hexadecimal, in order.
std::vector<long> Numbers(const std::string& text);
// The first number after `label` on its line, or -1 when the label is not there.
long Field(const std::string& text, const std::string& label);
// A window id as xdotool prints it (decimal), as xprop prints it (0x...).
std::string Hex(const std::string& decimalId);
// How often the process's threads, all of them, went to sleep of their own accord: its wake-ups.
long VoluntaryContextSwitches(pid_t pid);
// The process's wake-ups over `span` of its life, measured now; for a program left alone meanwhile.
long WakeupsOver(pid_t pid, std::chrono::milliseconds span);

}  // namespace e2e
