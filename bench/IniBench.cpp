// Reading an INI file of many sections, each with a few keys: the time should grow with
// the size of the file, not with its square.
#include <benchmark/benchmark.h>

#include <string>

#include "builtins/files/IniFile.h"

namespace {

std::string ManySections(int sections)
{
    std::string text;
    for (int i = 0; i < sections; ++i) {
        text += "[Section" + std::to_string(i) + "]\r\n";
        for (int k = 0; k < 3; ++k)
            text += "key" + std::to_string(k) + "=" + std::to_string(i * k) + "\r\n";
    }
    return text;
}

void BM_IniParse(benchmark::State& state)
{
    const std::string text = ManySections(int(state.range(0)));
    for (auto _ : state) {
        RIniFile ini = IniFile_Parse(text);
        benchmark::DoNotOptimize(ini);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IniParse)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_IniLookup(benchmark::State& state)
{
    RIniFile ini = IniFile_Parse(ManySections(int(state.range(0))));
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(IniFile_Find(ini, "section" + std::to_string(i), "KEY2"));
        i = (i + 7919) % int(state.range(0));
    }
}
BENCHMARK(BM_IniLookup)->Arg(3000)->Arg(30000);

}  // namespace

BENCHMARK_MAIN();
