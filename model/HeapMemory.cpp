#include "model/HeapMemory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace vemar {

void RetainFreedMemory() noexcept
{
#ifdef __GLIBC__
    // Setting the thresholds also stops the library from moving them by itself.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

void GiveBackFreedMemory() noexcept
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace vemar
