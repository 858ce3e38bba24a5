/*
 * Copies a program file with one letter changed in the first matching form header; without a match
 * it returns before creating the copy.
 */
#include "DamagedProgram.h"

#include <fstream>
#include <iterator>
#include <string>

namespace e2e {

bool WriteDamagedCopy(const std::filesystem::path& program, const std::filesystem::path& copy) {
  std::ifstream in(program, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string header = "object Form1: TForm1";
  const auto at = bytes.find(header);
  if (at == std::string::npos) return false;
  // The header has 20 characters, so this is its index 15, the F; the file's length stays the
  // same.
  bytes[at + header.size() - 5] = 'X';  // TForm1 becomes TXorm1
  std::ofstream(copy, std::ios::binary) << bytes;
  std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
  return true;
}

}  // namespace e2e
