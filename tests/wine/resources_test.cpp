// The built Windows program read back as Explorer and the loader read it: its icon, its version, its
// manifest, and the DLLs it imports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "Process.h"
#include "VersionResource.h"

namespace e2e {
namespace {

// Binds the program under test, so a test passes only the selector. The call must stay qualified:
// a plain Resource would find this one-argument function first and hide the one in e2e.
std::string Resource(const std::vector<std::string>& selector) {
  return e2e::Resource(MORVELLO_WINDOWS_PROGRAM, selector);
}

// Binary mode keeps Windows from translating line ends inside the icon. A file that can't be
// opened gives an empty string, which the caller's size check catches.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a little-endian 16-bit value: bytes E4 04 give 0x04E4. The casts to unsigned stop a byte
// of 0x80 or more from sign-extending over the other half. The caller makes sure that at + 1 is
// inside the string.
std::uint16_t Word(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                    static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

// An icon file is a directory of images followed by them; a program keeps the directory as an icon group,
// whose entries name each image by a resource number where the file has its offset.
TEST(WindowsProgram, MainIconIsTheProgramIconByteForByte) {
  const std::string file = FileBytes(MORVELLO_SOURCE_DIR "/src/app/assets/mainicon.ico");
  const std::string group = Resource({"--raw", "--type=group_icon", "--name=MAINICON"});
  ASSERT_GE(group.size(), 6u) << "no MAINICON icon group";
  ASSERT_GE(file.size(), 6u);
  EXPECT_EQ(group.substr(0, 6), file.substr(0, 6)) << "the directory's header";
  // The header is three words: reserved, type and image count, so the count is at offset 4.
  const int images = Word(file, 4);
  // A group entry takes 14 bytes against the file's 16, since a 2-byte resource number replaces
  // the 4-byte offset. Three images make 6 + 42 = 48 bytes. This must be an ASSERT, as the loop
  // indexes the group by this count.
  ASSERT_EQ(group.size(), 6u + 14u * images);
  for (int i = 0; i < images; ++i) {
    const std::size_t fileEntry = 6 + 16 * i;
    const std::size_t groupEntry = 6 + 14 * i;
    EXPECT_EQ(group.substr(groupEntry, 12), file.substr(fileEntry, 12)) << "image " << i << "'s entry";
    const std::string image =
        Resource({"--raw", "--type=icon", "--name=" + std::to_string(Word(group, groupEntry + 12))});
    // In the file's entry, the image's length is at 8 and its offset at 12. Comparing inside
    // EXPECT_TRUE keeps raw image bytes out of the failure message.
    EXPECT_TRUE(image == file.substr(Dword(file, fileEntry + 12), Dword(file, fileEntry + 8)))
        << "image " << i << " differs from src/app/assets/mainicon.ico";
  }
}

TEST(WindowsProgram, VersionResourceNamesTheProductItsVersionAndUsEnglish) {
  const std::string version = Resource({"--raw", "--type=version"});
  ASSERT_FALSE(version.empty()) << "no version resource";
  // The signature 0xFEEF04BD as stored, low byte first; the offsets below count from it. Each
  // version is two Dwords of two 16-bit parts, so 0x00010000 then 0x00000003 reads 1.0.0.3.
  const auto fixed = version.find(std::string("\xBD\x04\xEF\xFE", 4));
  ASSERT_NE(fixed, std::string::npos) << "no fixed file information";
  EXPECT_EQ(Dword(version, fixed + 8), 0x00010000u) << "file version 1.0";
  EXPECT_EQ(Dword(version, fixed + 12), 0x00000003u) << "file version .0.3";
  EXPECT_EQ(Dword(version, fixed + 16), 0x00010000u) << "product version 1.0";
  EXPECT_EQ(Dword(version, fixed + 20), 0x00000003u) << "product version .0.3";

  EXPECT_NE(version.find(Utf16("040904E4")), std::string::npos) << "strings in U.S. English, code page 1252";
  EXPECT_EQ(VersionString(version, "ProductName"), "Morvello");
  EXPECT_EQ(VersionString(version, "FileDescription"), "Morvello") << "what Task Manager and Open with show";
  EXPECT_EQ(VersionString(version, "ProductVersion"), "1.0 Final");
  EXPECT_EQ(VersionString(version, "FileVersion"), "1.0.0.3");
  EXPECT_EQ(VersionString(version, "OriginalFilename"), "morvello.exe");
  const std::size_t translation = ValueOffset(version, "Translation");
  ASSERT_NE(translation, std::string::npos);
  // The language is stored first, so in a little-endian Dword it is the low half, the reverse of
  // the order in the string key 040904E4.
  EXPECT_EQ(Dword(version, translation), 0x04E40409u) << "language 0x409, code page 1252";
}

TEST(WindowsProgram, ManifestAsksForPerMonitorDpiAwarenessAndNamesTheSystems) {
  // Type 24 is RT_MANIFEST, and an executable's own manifest has the number 1.
  const std::string manifest = Resource({"--raw", "--type=24", "--name=1"});
  ASSERT_FALSE(manifest.empty()) << "no manifest";
  EXPECT_NE(manifest.find("PerMonitorV2"), std::string::npos);
  EXPECT_NE(manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"), std::string::npos)
      << "Windows 10 and 11";
  EXPECT_NE(manifest.find("{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"), std::string::npos) << "Windows 7";
  EXPECT_NE(manifest.find("asInvoker"), std::string::npos);
}

TEST(WindowsProgram, ImportsSystemDllsOnly) {
  const ToolResult dump = RunTool({MORVELLO_MINGW_OBJDUMP, "-p", MORVELLO_WINDOWS_PROGRAM}, "");
  ASSERT_EQ(dump.exitCode, 0);
  // Names here must be in upper case, because each imported name is upper-cased before the lookup.
  const std::set<std::string> system{"ADVAPI32.DLL", "GDI32.DLL",  "KERNEL32.DLL",
                                     "MSVCRT.DLL",   "USER32.DLL", "WINMM.DLL"};
  std::istringstream lines(dump.output);
  int imports = 0;
  for (std::string line; std::getline(lines, line);) {
    const auto at = line.find("DLL Name: ");
    if (at == std::string::npos) continue;
    ++imports;
    // 10 is the length of "DLL Name: ".
    std::string dll = line.substr(at + 10);
    // The loader compares names without case; the linker keeps each library's own spelling.
    std::transform(dll.begin(), dll.end(), dll.begin(), [](unsigned char c) { return std::toupper(c); });
    EXPECT_TRUE(system.count(dll)) << dll << " is not a system DLL";
  }
  // Without a minimum, a dump in which no line matched would pass with nothing checked.
  EXPECT_GE(imports, 3) << dump.output;
}

}  // namespace
}  // namespace e2e
