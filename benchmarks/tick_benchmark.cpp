// One steady-state tick against a fake face: no drawing, the same day as the last tick.
#include <benchmark/benchmark.h>

#include "fake_face.h"

namespace deskclock {
namespace {

void steadyStateTick(benchmark::State& state) {
    testing::FakeFace face;
    face.clock.current = DateTime{2024, 3, 9, 10, 0, 0, 7};
    face.tick.onTick();
    for (auto _ : state) {
        face.clock.current.second = (face.clock.current.second + 1) % 60;
        face.tick.onTick();
        benchmark::DoNotOptimize(face.time.shown.data());
    }
}
BENCHMARK(steadyStateTick);

}  // namespace
}  // namespace deskclock
