#pragma once
// How the program's heap treats memory it frees.

#include <cstddef>

namespace vemar {

// Has the C library keep the heap memory the program frees (blocks up to 32 MiB, and up to 256 MiB
// free at the top of the heap) for its next requests instead of giving it back to the system: the
// first touch of fresh memory can cost tens of microseconds a page, and a window that gathers a few
// megabytes of rows for every refill would pay that on each one. The program's memory then stays at
// what it once needed, as the entry pool's does. Call once at start, before other threads run;
// without the GNU C library it does nothing.
void RetainFreedMemory() noexcept;

// Has the heap's next `bytes` (under 32 MiB) brought into memory on a thread of its own, while the
// caller goes on: what a start-up builds (widgets, the open file, the first lists) then lands on
// pages that are there instead of taking a page fault every 4 KiB on the window's thread. Call right
// after RetainFreedMemory, before other threads allocate; answers the bytes being brought in (0 when
// the system or the build does not allow it: sanitizer builds, another C library).
std::size_t BringInHeap(std::size_t bytes) noexcept;

// BringInHeap for a piece of work of the window's thread that takes about `bytes` of heap at once and
// frees it when done (the query of a year of rows). What the heap gives out and gets back stays with
// it (RetainFreedMemory): once that much was brought in, later work of that size or less finds its
// pages there, so nothing is brought in again until the heap gives its free memory back
// (GiveBackFreedMemory). Bringing in again would put fresh pages under a heap whose free memory is
// there already, only cut in smaller pieces. Answers the bytes being brought in (0 when none).
std::size_t BringInHeapFor(std::size_t bytes) noexcept;

// Gives the heap memory that is free at this moment back to the system, in every thread's heap.
// For the end of a one-off piece of work whose temporaries far exceed what later requests need
// (the suggestion lists built once a database opens): what RetainFreedMemory keeps would otherwise
// stay resident for the rest of the run. Takes a few milliseconds; without the GNU C library it
// does nothing.
void GiveBackFreedMemory() noexcept;

} // namespace vemar
