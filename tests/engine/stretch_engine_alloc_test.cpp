#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "app/StretchEngine.h"
#include "engine/EngineRig.h"

// Counts the allocations made while a handler runs; everything else allocates as usual. Kept out of
// line: inlined, GCC (at -Os) sees the malloc and free inside them meet a new and a delete and warns of a
// mismatch.
namespace {
bool counting = false;
int allocations = 0;
}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace engine_test {
namespace {

TEST(StretchEngine, HandlersDoNotAllocate) {
  FakeBounds bounds;
  FakeTimers timers;
  app::StretchEngine engine(bounds, timers, [](const char*, const char*) { return app::kIdYes; });
  auto count = [&](auto&& handler) {
    allocations = 0;
    counting = true;
    handler();
    counting = false;
    return allocations;
  };
  // Every path: steps, the questions, the interlock, starting and stopping ticks.
  EXPECT_EQ(count([&] { engine.Button1Click(); }), 0);
  EXPECT_EQ(count([&] { engine.Button2Click(); }), 0);
  EXPECT_EQ(count([&] { engine.Button3Click(); }), 0);
  EXPECT_EQ(count([&] { engine.Button4Click(); }), 0);
  EXPECT_EQ(count([&] { engine.TimerMaxTimer(); }), 0);
  EXPECT_EQ(count([&] { engine.TimerMinTimer(); }), 0);
  EXPECT_EQ(count([&] { engine.TimerShrinkTimer(); }), 0);
  EXPECT_EQ(count([&] { engine.TimerExpandTimer(); }), 0);
  bounds.PlaceCentred(149);
  EXPECT_EQ(count([&] { engine.Button1Click(); }), 0);
  EXPECT_EQ(count([&] { engine.TimerMaxTimer(); }), 0);
  EXPECT_EQ(count([&] { engine.TimerShrinkTimer(); }), 0);
  bounds.PlaceCentred(9);
  EXPECT_EQ(count([&] { engine.Button2Click(); }), 0);
  EXPECT_EQ(count([&] { engine.TimerMinTimer(); }), 0);
  EXPECT_EQ(count([&] { engine.TimerExpandTimer(); }), 0);
  EXPECT_TRUE(timers.Running(app::Animation::ShrinkBack));
  EXPECT_TRUE(timers.Running(app::Animation::GrowBack));
  // The counter itself works, so the zeros above mean something. The pointer is volatile, since the
  // optimiser may elide an allocation whose result nothing sees.
  EXPECT_EQ(count([] {
              int* volatile p = new int(1);
              delete p;
            }),
            1);
}

}  // namespace
}  // namespace engine_test
