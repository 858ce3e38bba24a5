#pragma once

#include <filesystem>

namespace e2e {

// Writes `program` to `copy` with one byte of its main window's description changed, so that the class
// it names does not exist (start-up stops at an error box); false when the description is not in it.
bool WriteDamagedCopy(const std::filesystem::path& program, const std::filesystem::path& copy);

}  // namespace e2e
