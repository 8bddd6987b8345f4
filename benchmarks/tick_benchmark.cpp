// The tick against a fake face (no drawing): the steady state, a new second of the same day,
// and for scale the tick that crosses midnight and rewrites every label.
#include <benchmark/benchmark.h>

#include "tests/support/fake_face.h"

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
    // Only the time label may have been written in the loop, or this was no steady state.
    if (face.weekday.writes != 1 || face.date.writes != 1 || face.lunar.writes != 1) {
        state.SkipWithError("a label other than the time was rewritten");
    }
}
BENCHMARK(steadyStateTick);

void midnightTick(benchmark::State& state) {
    testing::FakeFace face;
    const DateTime lastSecond{2024, 3, 9, 23, 59, 59, 7};
    const DateTime midnight{2024, 3, 10, 0, 0, 0, 1};
    face.clock.current = lastSecond;
    face.tick.onTick();
    bool nextIsMidnight = true;
    for (auto _ : state) {
        face.clock.current = nextIsMidnight ? midnight : lastSecond;
        nextIsMidnight = !nextIsMidnight;
        face.tick.onTick();
        benchmark::DoNotOptimize(face.lunar.shown.data());
    }
    if (face.lunar.writes != static_cast<int>(state.iterations()) + 1) {
        state.SkipWithError("the lunar label was not rewritten on every tick");
    }
}
BENCHMARK(midnightTick);

}  // namespace
}  // namespace deskclock
