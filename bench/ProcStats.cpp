/*
 * Reads a process's memory, CPU time, context switches and mapped libraries out of /proc.
 * SampleProcess goes through stat, status, smaps_rollup and the per-thread task entries in turn,
 * using StatusField for the files made of "Name: value" lines. These are separate reads, so a
 * sample is not one single instant, and a process that ends along the way gives an empty result.
 */
#include "ProcStats.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace bench {
namespace {

std::optional<long long> StatusField(const std::filesystem::path& status, const std::string& name) {
  std::ifstream in(status);
  std::string line;
  while (std::getline(in, line)) {
    // The colon belongs to the match, so "Pss" does not stop at "Pss_Anon:". From "VmRSS:   1234
    // kB" stoll skips the blanks, ends at the unit and gives 1234.
    if (line.rfind(name + ":", 0) == 0) return std::stoll(line.substr(name.size() + 1));
  }
  return std::nullopt;
}

}  // namespace

std::optional<ProcSample> SampleProcess(pid_t pid) {
  const std::filesystem::path dir = "/proc/" + std::to_string(pid);
  ProcSample sample;

  std::ifstream statFile(dir / "stat");
  std::string stat;
  if (!std::getline(statFile, stat)) return std::nullopt;
  // The command name may hold spaces; the fields after it are plain.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  char state = 0;
  fields >> state;
  if (state == 'Z' || state == 'X') return std::nullopt;
  // The state was field 3, so fields 4 to 13 are skipped; utime and stime are 14 and 15.
  for (int index = 4; index <= 13; ++index)
    fields >> field;
  long long utime = 0;
  long long stime = 0;
  fields >> utime >> stime;
  sample.cpuTicks = utime + stime;

  const auto rss = StatusField(dir / "status", "VmRSS");
  if (!rss) return std::nullopt;
  sample.residentKb = static_cast<long>(*rss);
  sample.proportionalKb = static_cast<long>(StatusField(dir / "smaps_rollup", "Pss").value_or(0));

  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(dir / "task", error)) {
    // A thread whose files are gone by now adds 0 and does not spoil the sample.
    sample.contextSwitches += StatusField(task.path() / "status", "voluntary_ctxt_switches").value_or(0) +
                              StatusField(task.path() / "status", "nonvoluntary_ctxt_switches").value_or(0);
    std::ifstream schedstat(task.path() / "schedstat");
    long long runNs = 0;
    if (schedstat >> runNs) sample.runNs += runNs;
  }
  if (error) return std::nullopt;
  return sample;
}

double MsPerTick() {
  return 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::optional<int> SharedLibraries(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  if (!maps) return std::nullopt;
  // A library is usually mapped in several segments, one line each; the set counts its path once.
  std::set<std::string> libraries;
  for (std::string line; std::getline(maps, line);) {
    const std::size_t path = line.find('/');
    if (path == std::string::npos) continue;
    const std::string file = line.substr(path);
    if (file.find(".so") != std::string::npos) libraries.insert(file);
  }
  return static_cast<int>(libraries.size());
}

}  // namespace bench
