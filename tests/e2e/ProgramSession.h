#pragma once

#include <string>

#include "Process.h"
#include "XSession.h"

namespace e2e {

// A program under test on a private X display, however it was started (natively, or under Wine).
class ProgramSession {
 public:
  virtual ~ProgramSession() = default;
  virtual XSession& X() = 0;
  virtual Process& Program() = 0;
  // What the program wrote, and whether it has ended, for failure messages.
  virtual std::string Transcript() = 0;
};

}  // namespace e2e
