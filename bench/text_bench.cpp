// The cost of text: measuring and drawing a label's caption and the About box's longest text in the
// baked font, and wrapping that text into the lines of its box.
#include <benchmark/benchmark.h>

#include <string>

#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/Font.h"

namespace {

const std::string kLabel = "Select bitmap to stretch:";
const std::string kComments =
    "Stretches a texture two pixels a click, or runs it to its largest or smallest size. Choose one of "
    "three textures from the list; \xC3\xA9 and other Latin letters draw as they should.";

void MeasureLabel(benchmark::State& state) {
  const tk::TFont font;
  for (auto _ : state)
    benchmark::DoNotOptimize(font.TextExtent(kLabel));
}
BENCHMARK(MeasureLabel);

void DrawLabel(benchmark::State& state) {
  const tk::TFont font;
  tk::Framebuffer fb(140, 20, 0xC0C0C0);
  tk::TCanvas canvas(fb);
  for (auto _ : state) {
    canvas.TextOut(3, 4, kLabel, font, tk::clWindowText, true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(DrawLabel);

void DrawBoldLabel(benchmark::State& state) {
  tk::TFont font;
  font.SetStyle(tk::fsBold);
  tk::Framebuffer fb(160, 20, 0xC0C0C0);
  tk::TCanvas canvas(fb);
  for (auto _ : state) {
    canvas.TextOut(3, 4, kLabel, font, tk::clWindowText, true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(DrawBoldLabel);

void WrapComments(benchmark::State& state) {
  const tk::TFont font;
  for (auto _ : state)
    benchmark::DoNotOptimize(tk::WrapText(kComments, font, 200));
}
BENCHMARK(WrapComments);

}  // namespace

BENCHMARK_MAIN();
