// The cost of one step of the stretch image at its largest size, on the headless backend: the tick
// handler, the repaint of the dirty region and the present. The image goes back and forth between
// its two largest sizes, 147 and 149, one step per iteration. The same at factor 2, where every
// present enlarges the dirty rectangles to four times the pixels; and the enlargement of the whole
// main window alone at each factor.
//
//   step_bench [Google Benchmark flags]
//   step_bench --steps N    makes N steps in MeasuredSteps and nothing else, for counting instructions:
//     valgrind --tool=callgrind --toggle-collect='*MeasuredSteps*' --callgrind-out-file=steps.out
//       step_bench --steps 1000
//   then the "totals:" line of steps.out over N is the count of one step.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "toolkit/backends/Enlarge.h"
#include "toolkit/backends/headless/HeadlessBackend.h"
#include "toolkit/forms/Application.h"

namespace {

constexpr int kLargest = 149;

// The program as its shell starts it, on a headless screen whose windows are enlarged by `scale`,
// with the image one step below its largest size.
class Program {
 public:
  explicit Program(int scale = 1)
      : screen_(new tk::HeadlessBackend({1024 * scale, 768 * scale}, scale)),
        app_(std::unique_ptr<tk::Backend>(screen_)) {
    app_.Initialize();
    app_.SetTitle("Morvello");
    app_.CreateForm(Form1);
    app_.CreateForm(AboutBox);
    Form1->Show();
    app_.ProcessMessages();
    while (Form1->Bitmap->Height() < kLargest - 2)
      Form1->Button1Click(Form1->Button1);
    app_.ProcessMessages();
  }
  ~Program() {
    Form1 = nullptr;
    AboutBox = nullptr;
  }

  // A tick of the run to the maximum at 147 grows the image to 149; a tick of the run to the minimum
  // at 149 takes it back.
  void Step() {
    if (Form1->Bitmap->Height() < kLargest)
      Form1->TimerMaxTimer(Form1->TimerMax);
    else
      Form1->TimerMinTimer(Form1->TimerMin);
    app_.ProcessMessages();
  }

  int Height() const { return Form1->Bitmap->Height(); }
  int Presents() const { return screen_->Get(Form1->Handle()).presents; }

 private:
  tk::HeadlessBackend* screen_;  // owned by the application
  tk::TApplication app_;
};

void Steps(benchmark::State& state, int scale) {
  Program program(scale);
  const int presentsBefore = program.Presents();
  for (auto _ : state) {
    const int before = program.Height();
    program.Step();
    if (program.Height() == before) {
      state.SkipWithError("the handler made no step");
      break;
    }
  }
  if (program.Presents() - presentsBefore != static_cast<int>(state.iterations()))
    state.SkipWithError("not every step was presented");
}

void BM_StepAtLargestSize(benchmark::State& state) {
  Steps(state, 1);
}
BENCHMARK(BM_StepAtLargestSize);

void BM_StepAtLargestSizeAtFactor2(benchmark::State& state) {
  Steps(state, 2);
}
BENCHMARK(BM_StepAtLargestSizeAtFactor2);

// The worst present: the whole main window, 169 x 345.
void BM_EnlargeMainWindow(benchmark::State& state) {
  const int factor = static_cast<int>(state.range(0));
  const tk::Framebuffer source(169, 345, 0xC0C0C0);
  tk::Framebuffer target(169 * factor, 345 * factor);
  for (auto _ : state) {
    tk::Enlarge(source, source.Bounds(), factor, target);
    benchmark::DoNotOptimize(target.Row(0));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * target.Width() * target.Height() * 4);
}
BENCHMARK(BM_EnlargeMainWindow)->DenseRange(1, 4);

// Out of line, so that callgrind can be told to count inside it alone.
__attribute__((noinline)) void MeasuredSteps(Program& program, int steps) {
  for (int i = 0; i < steps; ++i)
    program.Step();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--steps") {
    const int steps = std::atoi(argv[2]);
    Program program;
    // Warm: the first paint at a size may fill caches that later steps only read.
    for (int i = 0; i < 4; ++i)
      program.Step();
    const int before = program.Presents();
    MeasuredSteps(program, steps);
    const int presents = program.Presents() - before;
    std::printf("steps %d presents %d\n", steps, presents);
    return steps > 0 && presents == steps ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
