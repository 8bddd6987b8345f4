// Counts the heap allocations of this test executable through the global operator new. Link
// allocation_count.cpp into an executable to use it there.
#pragma once

namespace deskclock::testing {

// Allocations made by operator new in this executable so far, on any thread.
long allocationCount();

}  // namespace deskclock::testing
