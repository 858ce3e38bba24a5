#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "toolkit/forms/Application.h"

namespace tk::web {

class WebBackend;

// A program whose loop is a browser page's: the page calls Start once, then Step at each deadline it is
// given and whenever input arrives, until the program has ended.
class PageProgram {
 public:
  // What Start and Step return besides a deadline (milliseconds on the page's clock).
  static constexpr double kWaitForInput = -1;
  static constexpr double kEnded = -2;

  // Makes the program's forms, as a desktop main does before Run; what it returns lives as long as the
  // program.
  using Build = std::function<std::shared_ptr<void>()>;
  PageProgram(Build build, std::string_view programPath);
  ~PageProgram();

  double Start();
  double Step();
  bool Ended() const { return !application_; }
  int ExitCode() const { return exitCode_; }

 private:
  double Next(std::optional<TimePoint> deadline);
  void Fail(const std::exception& error);
  void End();

  Build build_;
  WebBackend* backend_ = nullptr;  // owned by the application
  std::unique_ptr<TApplication> application_;
  std::shared_ptr<void> kept_;
  int exitCode_ = 0;
};

}  // namespace tk::web
