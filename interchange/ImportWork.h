#pragma once
// Counts of the steps of the import paths whose work must grow no faster than their file: what
// was looked at, compared or copied where a crafted file could make it grow with the square of
// its size. Tests compare the counts of a file with those of one twice its size; nothing else
// reads them. Counted on the calling thread, from zero where a test resets them.
#include <cstddef>

namespace ExportUtils {

struct ImportWork {
    size_t entityUnits = 0;     // OFX: units looked at for the ";" that ends an entity
    size_t namesakes = 0;       // lists: entries of a looked-up name compared for their parent
    size_t accountBlocks = 0;   // QIF: statements compared for the account block of a record
    size_t currencyUnits = 0;   // OFX: units of the statements' currency texts joined, hashed or copied
    size_t memoUnits = 0;       // QIF: units of a split's memo hashed or copied for its lines
    size_t tagRepeats = 0;      // CSV: a row's tags compared, or looked up, for a repeat
};

inline thread_local ImportWork importWork;

} // namespace ExportUtils
