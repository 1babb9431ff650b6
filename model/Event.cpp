/*
 * Keeps events and their recurring patterns as fixed-size records, with texts and tags held
 * separately in the store. SaveStrings has to run before WriteBody, because it sets the text ids
 * that EncodeFields writes, and after the entry has its id, because tags are saved under it.
 * Loading goes the other way: ReadBody restores the ids, then LoadStrings fetches what they point
 * to.
 */
#include "model/Event.h"

#include "model/Bytes.h"
#include "model/EntryStore.h"
#include "model/EntryTexts.h"
#include "model/RecordIO.h"

namespace vemar {

// ---- TEvent

TEvent::TEvent() : TEvent(kType, kVersion, kSize) {}

TEvent::TEvent(uint32_t type, uint32_t version, uint32_t size) : TBaseEntry(type, version, size) { SetDefaults(); }

void TEvent::SetDefaults()
{
    Reset();
    nameId = commentId = filesId = 0;
    date = ADate::Today();
    secondDate = date;
    reserved60 = 0;
    task = 1;
    status = kInProgress;
    priority = kMedium;
    occurrence = 0;
    sourceId = 0;
    sourceNoEntries = 0;
}

void TEvent::LoadTags(IEntryStore& db) { TTagList::LoadTags(occurrence ? sourceId : GetId(), db); }

void TEvent::AssignData(const TEvent& source)
{
    // The fields travel through their encoded image, so a new stored field is copied here once
    // both coders handle it. The temporary array lives until DecodeFields returns.
    if (this != &source) {
        DecodeFields(source.EncodeFields().data());
        tagged = source.tagged;
        tags = source.tags;
        name = source.name;
        comment = source.comment;
        files = source.files;
    }
    SetOwner(source.GetHeader().readOnly, source.GetHeader().hidden, source.GetOwner());
}

void TEvent::SaveStrings(IEntryStore& db)
{
    SaveTexts(db, {{&nameId, &name}, {&commentId, &comment}, {&filesId, &files}});
    SaveTags(GetId(), db);
}

void TEvent::DeleteStrings(IEntryStore& db)
{
    DeleteTexts(db, {nameId, commentId, filesId});
    DeleteTags(GetId(), db);
}

void TEvent::ClearStrings()
{
    // The ids stay, so LoadStrings can fetch the texts again.
    name.clear();
    comment.clear();
    files.clear();
}

void TEvent::ResetStringIds() { nameId = commentId = filesId = 0; }

void TEvent::LoadStrings(IEntryStore& db)
{
    LoadTexts(db, {{&nameId, &name}, {&commentId, &comment}, {&filesId, &files}});
    LoadTags(db);
}

std::array<uint8_t, TEvent::kFieldsSize> TEvent::EncodeFields() const
{
    std::array<uint8_t, kFieldsSize> b{};
    PieceWriter w(b.data(), b.size());
    // Must mirror DecodeFields: 24 bytes of ids, 4 of date, 1 and 3 of padding, 4 of second date,
    // then 3 and 1 make 40.
    w.U64(nameId).U64(commentId).U64(filesId).I32(date).U8(reserved60).Zero(3).I32(secondDate);
    w.U8(task).U8(status).U8(priority).Zero(1);
    return b;
}

void TEvent::DecodeFields(const uint8_t* bytes)
{
    PieceReader r(bytes, kFieldsSize);
    nameId = r.U64();
    commentId = r.U64();
    filesId = r.U64();
    date = r.I32();
    reserved60 = r.U8();
    r.Skip(3);
    secondDate = r.I32();
    task = r.U8();
    status = r.U8();
    priority = r.U8();
}

bool TEvent::WriteBody(IOutputStream& out)
{
    return WriteTaggedPieces(out, tagged, EncodeFields());
}

bool TEvent::ReadBody(IInputStream& in, uint32_t version)
{
    if (version == 1) {
        return ReadTaggedPieces<kFieldsSize>(in, tagged, [this](const uint8_t* f) { DecodeFields(f); });
    }
    if (version == 0) {
        std::array<uint8_t, kOldSize> old{};
        if (!ReadPiece(in, old)) return false;
        PieceReader r(old.data(), old.size());
        nameId = r.U64();
        commentId = r.U64();
        tagged.categoryId = r.U64();
        tagged.familyMemberId = r.U64();
        tagged.payeeId = r.U64();
        tagged.projectId = 0;
        date = r.I32();
        secondDate = date;
        // Five ids and the date fill 44 bytes, so the skip leads to the completed byte at 48; the
        // last 3 of the 52 bytes are not read.
        r.Skip(4);
        status = r.U8() != 0 ? kCompleted : kInProgress;
        filesId = 0;
        reserved60 = 0;
        task = 1;
        priority = kMedium;
        return true;
    }
    return false;
}

// ---- TScheduledEvent

TScheduledEvent::TScheduledEvent() : TEvent(kType, kVersion, kSize) {}

void TScheduledEvent::CopyToEvent(TEvent& target, bool keepTextIds) const
{
    target.AssignData(*this);
    // AssignData also copied the pattern's text ids. If they stayed, saving the target would write
    // to the pattern's string entries; from 0, SetString gives new ones.
    if (!keepTextIds) target.ResetStringIds();
    target.sourceId = GetId();
    target.sourceNoEntries = schedule.noEntries;
}

bool TScheduledEvent::WriteBody(IOutputStream& out)
{
    return WritePiece(out, schedule.Encode()) && WritePiece(out, tagged.Encode()) &&
           WritePiece(out, EncodeFields());
}

bool TScheduledEvent::ReadBody(IInputStream& in, uint32_t version)
{
    if (version > kVersion) return false;
    if (version == 1) {
        std::array<uint8_t, ScheduleRecord::kSize> s{};
        if (!ReadPiece(in, s)) return false;
        schedule.Decode(s.data());
    } else {
        std::array<uint8_t, ScheduleRecord::kOldSize> s{};
        if (!ReadPiece(in, s)) return false;
        schedule.DecodeOld(s.data());
    }
    // Only the schedule differs between versions. Passing on version 0 would read the event part
    // as an old 52-byte event.
    return TEvent::ReadBody(in, 1);
}

} // namespace vemar
