// How late the tick's timer wakes, by each way it can time an event armed once (figures for
// docs/benchmarks.md; run by tools/measure_ticks.py wake). Not a test.
//   timer_wake.exe PATH SAMPLES
// PATH is highres, waitable, coalescable or settimer: a tk::PeriodicTimer forced onto that
// path, as the clock's tickTimer would take it on a system with (or without) each call. It
// arms SAMPLES events one after another, each 20-120 ms ahead (at random), inside a form's
// own message loop, and prints how late each came by the system's precise clock, the one
// the clock places its ticks by: "wake late_us=N" lines, then "path=... median_us=..." with
// the 99th percentile, the largest and the count that came early.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "toolkit/form.h"
#include "toolkit/periodic_timer.h"

namespace {

using FileTimeReader = void(WINAPI*)(LPFILETIME);

long long microsecondsNow(FileTimeReader read) {
    FILETIME now{};
    read(&now);
    return static_cast<long long>((static_cast<ULONGLONG>(now.dwHighDateTime) << 32) |
                                  now.dwLowDateTime) /
           10;
}

HANDLE WINAPI noHighResolution(LPSECURITY_ATTRIBUTES security, LPCWSTR name, DWORD flags,
                               DWORD access) {
    if (flags & 0x2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return tk::TimerCalls::ofSystem().createWaitableTimerEx(security, name, flags, access);
}

bool callsFor(const char* path, tk::TimerCalls& calls) {
    calls = tk::TimerCalls::ofSystem();
    if (std::strcmp(path, "highres") == 0) return true;
    if (std::strcmp(path, "waitable") == 0) {
        calls.createWaitableTimerEx = &noHighResolution;
        return true;
    }
    calls.createWaitableTimerEx = nullptr;
    if (std::strcmp(path, "coalescable") == 0) return calls.setCoalescableTimer != nullptr;
    calls.setCoalescableTimer = nullptr;
    return std::strcmp(path, "settimer") == 0;
}

long long percentile(std::vector<long long> values, double fraction) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(fraction * values.size()))];
}

}  // namespace

int main(int argc, char** argv) {
    tk::TimerCalls calls;
    if (argc != 3 || !callsFor(argv[1], calls)) {
        std::printf("usage: timer_wake.exe highres|waitable|coalescable|settimer SAMPLES\n");
        return 2;
    }
    const auto samples = static_cast<std::size_t>(std::max(1, std::atoi(argv[2])));
    const FARPROC precise =
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetSystemTimePreciseAsFileTime");
    const FileTimeReader read =
        precise ? reinterpret_cast<FileTimeReader>(reinterpret_cast<void*>(precise))
                : &GetSystemTimeAsFileTime;
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> delayUs(20'000, 120'000);

    tk::Form form;
    std::vector<long long> late;
    long long due = 0;
    tk::PeriodicTimer* timerRef = nullptr;
    const auto arm = [&] {
        const int delay = delayUs(random);
        due = microsecondsNow(read) + delay;
        timerRef->armOnce(std::chrono::microseconds(delay));
    };
    tk::PeriodicTimer timer(
        [&] {
            late.push_back(microsecondsNow(read) - due);
            std::printf("wake late_us=%lld\n", late.back());
            if (late.size() >= samples) {
                DestroyWindow(form.handle());
                return;
            }
            arm();
        },
        calls);
    timerRef = &timer;
    if (!form.create(tk::Bounds{0, 0, 40, 40}, "timer_wake",
                     [&timer](HWND parent) {
                         return timer.create(parent, tk::Bounds{0, 0, 1, 1}, "timer");
                     },
                     {})) {
        return 1;
    }
    timer.setPeriod(1000);
    arm();
    form.runMessageLoop();
    const auto early = std::count_if(late.begin(), late.end(), [](long long l) { return l < 0; });
    std::printf("path=%s samples=%zu median_us=%lld p99_us=%lld max_us=%lld early=%lld\n", argv[1],
                late.size(), percentile(late, 0.5), percentile(late, 0.99),
                *std::max_element(late.begin(), late.end()), static_cast<long long>(early));
    return 0;
}
