/*
 * Hands every caller the same process-wide mutex.
 */
#include "store/entries/StoreLock.h"

namespace vemar {

std::shared_mutex& StoreLock()
{
    // Built on first call, thread-safely, so static constructors can already lock it.
    static std::shared_mutex lock;
    return lock;
}

} // namespace vemar
