#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <new>
#include <optional>

#include "support/HeadlessProgram.h"

// Every allocation of this test binary is counted, so that a test can tell what stays allocated. Kept out of
// line: the compiler would otherwise pair the malloc and free inside them with new and delete.
namespace {
long liveBlocks = 0;
long liveBytes = 0;

std::size_t UsableSize(void* p) {
#ifdef _WIN32
  return _msize(p);  // the C runtime's name for it
#else
  return malloc_usable_size(p);
#endif
}

// What the C library's heap has handed out, where it says.
std::optional<std::size_t> HeapInUse() {
#ifdef __GLIBC__
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#else
  return std::nullopt;
#endif
}
}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  void* p = std::malloc(size ? size : 1);
  if (!p) return nullptr;
  ++liveBlocks;
  liveBytes += static_cast<long>(UsableSize(p));
  return p;
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  if (!p) return;
  --liveBlocks;
  liveBytes -= static_cast<long>(UsableSize(p));
  std::free(p);
}
// Every other form goes through those two, so that no block is made by one allocator and freed by another.
void* operator new(std::size_t size) {
  if (void* p = operator new(size, std::nothrow)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return operator new(size, std::nothrow);
}
void operator delete(void* p, std::size_t) noexcept {
  operator delete(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  operator delete(p);
}
void operator delete[](void* p) noexcept {
  operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  operator delete(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  operator delete(p);
}

namespace reliability {

using app::test::HeadlessProgram;
namespace {

using tk::Application;

struct Way {
  const char* what;
  std::function<void(tk::HeadlessBackend&)> act;
};

void Deliver(tk::HeadlessBackend& screen, const std::function<void(tk::HeadlessBackend&)>& act) {
  act(screen);
  Application->ProcessMessages();
}

TEST(AboutBoxRoundTrips, LeaveNoMemoryBehind) {
  HeadlessProgram program;
  tk::HeadlessBackend& screen = program.Screen();
  Form1->Show();
  Application->ProcessMessages();

  const Way opens[] = {
      {"Alt+A", [](tk::HeadlessBackend& s) { s.PressKey(Form1->Handle(), 'A', tk::ssAlt); }},
      {"a click on the About button",
       [](tk::HeadlessBackend& s) { tk::test::ClickControl(s, *Form1->BitBtn2); }},
  };
  const Way closes[] = {
      {"Enter", [](tk::HeadlessBackend& s) { s.PressKey(AboutBox->Handle(), tk::vk::Return); }},
      {"Space", [](tk::HeadlessBackend& s) { s.PressKey(AboutBox->Handle(), tk::vk::Space); }},
      {"a click on OK", [](tk::HeadlessBackend& s) { tk::test::ClickControl(s, *AboutBox->OKButton); }},
      {"the close box", [](tk::HeadlessBackend& s) { s.CloseRequest(AboutBox->Handle()); }},
  };
  int trip = 0;
  auto roundTrips = [&](int count) {
    for (int i = 0; i < count; ++i, ++trip) {
      const Way& open = opens[trip % 2];
      const Way& close = closes[trip / 2 % 4];
      Deliver(screen, open.act);
      ASSERT_TRUE(AboutBox->Visible()) << "trip " << trip << ", opened by " << open.what;
      ASSERT_FALSE(Form1->Enabled()) << "trip " << trip;
      Deliver(screen, close.act);
      ASSERT_FALSE(AboutBox->Visible()) << "trip " << trip << ", closed by " << close.what;
      ASSERT_TRUE(Form1->Enabled()) << "trip " << trip;
    }
  };

  // Every way once and more, so that caches filled by the first showing are in place.
  roundTrips(64);
  const long blocksBefore = liveBlocks;
  const long bytesBefore = liveBytes;
  const auto heapBefore = HeapInUse();
  roundTrips(10'000);
  const auto heapAfter = HeapInUse();
  std::cout << "10000 About box round trips: " << blocksBefore << " blocks of " << bytesBefore
            << " bytes live before, " << liveBlocks << " blocks of " << liveBytes << " bytes after";
  if (heapBefore && heapAfter)
    std::cout << "; heap in use " << *heapBefore << " -> " << *heapAfter << " bytes";
  std::cout << "\n";
  EXPECT_EQ(liveBlocks, blocksBefore);
  EXPECT_EQ(liveBytes, bytesBefore);
  EXPECT_EQ(trip, 10'064);
}

TEST(AllocationCounter, SeesWhatIsKeptAndWhatIsFreed) {
  const long before = liveBlocks;
  // The functions called by name: an optimiser may drop the pair of a new and a delete expression whose
  // block nothing reads, and Clang does.
  void* kept = ::operator new(sizeof(int));
  EXPECT_EQ(liveBlocks, before + 1);
  ::operator delete(kept);
  EXPECT_EQ(liveBlocks, before);
}

}  // namespace
}  // namespace reliability
