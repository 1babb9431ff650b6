#pragma once
// The texts of an entity as the store keeps them: each text lives in a string entry and the data
// block holds its id. These helpers walk an entity's (id, text) pairs in the entity's fixed order.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "model/EntryStore.h"

namespace vemar {

struct TextSlot {
    uint64_t* id;
    std::u16string* text;
};

// id := SetString(id, text) for each slot: an empty text deletes its string entry and gives id 0.
inline void SaveTexts(IEntryStore& db, std::initializer_list<TextSlot> slots)
{
    for (const auto& s : slots) *s.id = db.SetString(*s.id, *s.text);
}
// Reads each text by its id; a missing entry (or id 0) reads as empty.
inline void LoadTexts(IEntryStore& db, std::initializer_list<TextSlot> slots)
{
    for (const auto& s : slots) {
        if (!db.GetString(*s.id, *s.text)) s.text->clear();
    }
}
inline void DeleteTexts(IEntryStore& db, std::initializer_list<uint64_t> ids)
{
    for (uint64_t id : ids) {
        if (id != 0) db.DeleteString(id);
    }
}

} // namespace vemar
