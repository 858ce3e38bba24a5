/*
 * Packs the arguments of DriverSession::Start into a launcher, so that nothing runs until a
 * scenario calls start.
 */
#include "Launcher.h"

#include "DriverSession.h"

namespace e2e {

void PrintTo(const Launcher& launcher, std::ostream* out) {
  *out << launcher.name;
}

std::string LauncherName(const ::testing::TestParamInfo<Launcher>& info) {
  return info.param.name;
}

Launcher NativeProgram(std::string name, std::vector<std::string> argv, XSession::Options options,
                       std::function<void(XSession&)> prepare) {
  Launcher launcher;
  launcher.name = std::move(name);
  // The closure owns argv, options and prepare, so start still works after this function has
  // returned, and more than once.
  launcher.start = [argv = std::move(argv), options = std::move(options),
                    prepare = std::move(prepare)](std::string& why) -> std::unique_ptr<ProgramSession> {
    return DriverSession::Start(argv, why, options, prepare);
  };
  return launcher;
}

}  // namespace e2e
