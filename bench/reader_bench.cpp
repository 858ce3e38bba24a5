// The cost of reading a form description as it grows: many sibling components, and components nested
// as deep as the reader allows. Reading is linear in the number of components (the complexity that
// google-benchmark fits is printed last).
#include <benchmark/benchmark.h>

#include <string>

#include "toolkit/forms/Form.h"
#include "toolkit/streaming/FormBinding.h"
#include "toolkit/streaming/FormReader.h"

namespace {

class TBenchForm : public tk::TForm {
 public:
  using TForm::TForm;
};

const tk::FormBindingOf<TBenchForm> kBinding("TBenchForm");

std::string Siblings(int count) {
  std::string text = "object BenchForm: TBenchForm\n";
  for (int i = 0; i < count; ++i)
    text.append("  object Panel")
        .append(std::to_string(i))
        .append(": TPanel\n    Left = 8\n    Width = 20\n  end\n");
  return text + "end\n";
}

void ReadSiblings(benchmark::State& state) {
  const std::string text = Siblings(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TBenchForm form(nullptr);
    tk::ReadFormDescription(form, *tk::FindComponentClass("TForm"), kBinding, "BENCH", text);
    benchmark::DoNotOptimize(form.ComponentCount());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(ReadSiblings)->RangeMultiplier(2)->Range(1250, 80000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
