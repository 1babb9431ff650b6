#pragma once
// How the program's heap treats memory it frees.

namespace vemar {

// Has the C library keep the heap memory the program frees (blocks up to 32 MiB, and up to 256 MiB
// free at the top of the heap) for its next requests instead of giving it back to the system: the
// first touch of fresh memory can cost tens of microseconds a page, and a window that gathers a few
// megabytes of rows for every refill would pay that on each one. The program's memory then stays at
// what it once needed, as the entry pool's does. Call once at start, before other threads run;
// without the GNU C library it does nothing.
void RetainFreedMemory() noexcept;

} // namespace vemar
