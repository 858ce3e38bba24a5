/*
 * Turns the text printed by X command-line tools into numbers and ids, and counts a process's
 * wake-ups from the Linux proc file system as the difference of two totals.
 */
#include "XTools.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

namespace e2e {

std::vector<long> Numbers(const std::string& text) {
  std::vector<long> numbers;
  static const std::regex number("(0x[0-9a-fA-F]+|-?[0-9]+)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it) {
    // Base 0 lets the prefix decide, so 0x1f gives 31.
    numbers.push_back(std::stol(it->str(), nullptr, 0));
  }
  return numbers;
}

long Field(const std::string& text, const std::string& label) {
  const auto at = text.find(label);
  if (at == std::string::npos) return -1;
  const auto from = at + label.size();
  // Cut at the end of the line, so that a label with no number after it gives -1 and not a number
  // from the next line.
  const auto values = Numbers(text.substr(from, text.find('\n', from) - from));
  return values.empty() ? -1 : values.front();
}

std::string Hex(const std::string& decimalId) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", std::stoul(decimalId));
  return text;
}

long VoluntaryContextSwitches(pid_t pid) {
  long total = 0;
  std::error_code error;
  // With the error code, a process that is gone gives no entries instead of an exception.
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("voluntary_ctxt_switches:")) total += std::stol(line.substr(line.find(':') + 1));
    }
  }
  return total;
}

long WakeupsOver(pid_t pid, std::chrono::milliseconds span) {
  const long before = VoluntaryContextSwitches(pid);
  std::this_thread::sleep_for(span);
  return VoluntaryContextSwitches(pid) - before;
}

}  // namespace e2e
