// Slash notation of a groove: rests a beat in every empty measure of the region, then a staff style of rhythm
// slashes assigned to the region, cut out of the slash assignments the staff already has, the staff's assignments
// sorted by their start.

#include "Scv/PlugIns/Notation/GrooveMaker/GrooveMaker.h"

#include "Scv/PlugIns/Notation/GrooveMaker/GrooveRecords.h"

#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/Support/PdkTyped.h"

#include "Platform/Win32/GlobalMemory.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace groove {
namespace {

constexpr int kFrameLayers = 4;
constexpr uint32_t kRestFlags = 0x81000000;

constexpr uint32_t kStyleTag = pdk::FourCC('S', 'O', 'S', 'Y');
constexpr int32_t kStyleBytes = 144;
constexpr int kStyleAltFlagAt = 4, kMask1At = 84, kMask2At = 86, kMask3At = 88, kStyleFlagAt = 94, kStyleNameAt = 96;
constexpr int kStyleNameBytes = 48;
constexpr uint16_t kSlashAltFlag = 0x7101;
constexpr uint16_t kSlashMask2 = 0x1000;
constexpr int16_t kSlashStyleFlag = 1;
constexpr char kSlashStyleName[] = "groovemaker Slash Notation";
constexpr int16_t kLastStyleLooked = 999;

constexpr uint32_t kAssignTag = 0x4F025379;
constexpr int32_t kAssignBytes = 24;
// Guards the walk over a staff's assignments against a host that never stops answering.
constexpr int kMostAssignments = 10000;

// The part of an assignment record that the cutting and sorting work with. Bytes 2 to 11 of the 24
// have no place here, and AssignmentRecord writes them as zero.
struct Assignment {
    int16_t style = 0;
    ScoreRange range;
};

// False means that the host has no such entry, which the walks below take as the end of the
// staff's list.
bool LoadAssignment(int16_t staff, int16_t inci, Assignment& out) {
    uint8_t record[kAssignBytes] = {};
    int16_t key[4] = {staff, inci, 0, 0};
    int32_t count = sizeof record;
    if (!pdk::SX_LoadEData(kAssignTag, key, record, &count, kVersion))
        return false;
    out.style = Word(record, 0);
    out.range.start.measure = Word(record, 12);
    // The positions start at bytes 14 and 20, which are not multiples of four, so they are copied
    // byte by byte rather than read through an int32_t pointer.
    std::memcpy(&out.range.start.position, record + 14, 4);
    out.range.end.measure = Word(record, 18);
    std::memcpy(&out.range.end.position, record + 20, 4);
    return true;
}

// Must mirror the offsets in LoadAssignment, since SortAssignments reads entries through one and
// writes them back through the other.
std::vector<uint8_t> AssignmentRecord(const Assignment& a) {
    std::vector<uint8_t> record(kAssignBytes, 0);
    std::memcpy(record.data(), &a.style, 2);
    std::memcpy(record.data() + 12, &a.range.start.measure, 2);
    std::memcpy(record.data() + 14, &a.range.start.position, 4);
    std::memcpy(record.data() + 18, &a.range.end.measure, 2);
    std::memcpy(record.data() + 20, &a.range.end.position, 4);
    return record;
}

bool SaveAssignment(int16_t staff, int16_t inci, const Assignment& a) {
    const std::vector<uint8_t> record = AssignmentRecord(a);
    int16_t key[4] = {staff, inci, 0, 0};
    return pdk::SX_SaveEData(kAssignTag, key, record.data(), kAssignBytes, kVersion) != 0;
}

bool CreateAssignment(int16_t staff, const Assignment& a) {
    const std::vector<uint8_t> record = AssignmentRecord(a);
    int16_t key[4] = {staff, -1, 0, 0};
    return pdk::SX_CreateEData(kAssignTag, key, record.data(), kAssignBytes, kVersion) != 0;
}

bool DeleteAssignment(int16_t staff, int16_t inci) {
    int16_t key[4] = {staff, inci, 0, 0};
    return pdk::SX_DeleteEData(kAssignTag, key, kVersion) != 0;
}

// Recognises the style by its flag words and masks, not by its name, so a renamed style still
// counts. Masks 1 and 3 must be zero, which keeps out styles that set further bits there.
bool IsSlashStyle(int16_t id) {
    uint8_t style[kStyleBytes] = {};
    int16_t key[4] = {id, 0, 0, 0};
    int32_t count = sizeof style;
    return pdk::SX_LoadEData(kStyleTag, key, style, &count, kVersion) &&
           static_cast<uint16_t>(Word(style, kStyleAltFlagAt)) == kSlashAltFlag && Word(style, kMask1At) == 0 &&
           static_cast<uint16_t>(Word(style, kMask2At)) == kSlashMask2 && Word(style, kMask3At) == 0;
}

// Appends the rests of one measure to its frame and saves it. If an insertion or a lock fails, the
// loop ends early, but the frame is still saved and freed.
void FillEmptyMeasure(int16_t list, int16_t slot, int16_t measure, int16_t beats, int32_t beatDuration) {
    EXTGF2005a* frame = pdk::SX_LoadTGF(list, slot, measure, 0, 1, kVersion);
    if (!frame)
        return;
    const BeatRests rests = RestsOfMeasure(beats, beatDuration);
    for (int32_t i = 0; i < rests.count; ++i) {
        const int16_t at = frame->entryCount;
        if (!pdk::SX_InsertEXENTRY(frame, at, 1, kVersion))
            break;
        // The handle is fetched from the frame and locked again after each insertion, so no entry
        // pointer is carried over a call that adds to the block. The entries start after a leading
        // 32-bit word.
        auto block = reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(frame->entries));
        auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
        if (!bytes)
            break;
        auto* entries = reinterpret_cast<EXENTRY*>(bytes + sizeof(int32_t));
        EXENTRY& entry = entries[at];
        entry.notatedDuration = static_cast<int16_t>(rests.duration);
        entry.actualDuration = rests.duration;
        entry.flags = kRestFlags;
        // Each rest starts where the one before it ends: four rests of 1024 start at 0, 1024, 2048
        // and 3072.
        if (at > 0)
            entry.elapsed = entries[at - 1].elapsed + entries[at - 1].actualDuration;
        GlobalUnlock(block);
    }
    pdk::SX_SaveTGF(frame, kVersion);
    pdk::SX_FreeTGF(frame, kVersion);
}

void AddRests(const PlugInRegion& region) {
    const int16_t list = region.start.iuList;
    // The lower bound also ends the loop if the 16-bit counter wraps past 32767 to a negative
    // number.
    for (int16_t m = region.start.meas; m >= 1 && m <= region.end.meas; ++m) {
        uint8_t spec[pdk::kMeasureSpecBytes] = {};
        if (!pdk::LoadMeasureSpec(m, spec))
            return;
        for (int16_t slot = region.start.iuSlot; slot <= region.end.iuSlot; ++slot) {
            const int16_t staff = pdk::SX_SlotToInst(slot, list, kVersion);
            if (staff <= 0)
                continue;
            int16_t holder[kFrameHolderBytes / 2] = {};
            if (!LoadRecord(kFrameHolderTag, staff, m, holder, sizeof holder, kFrameHolderVersion))
                continue;
            int32_t frames = 0;
            // Words 2 to 5 hold the frame numbers of the four layers. A sum of zero marks the
            // measure as empty, and a measure with music in some layer is left alone.
            for (int layer = 0; layer < kFrameLayers; ++layer)
                frames += holder[2 + layer];
            if (frames == 0)
                FillEmptyMeasure(list, slot, m, Word(spec, 4), Word(spec, 6));
        }
    }
}

// Frees the range on one staff before the new assignment is created. Entries of other styles are
// stepped over unchanged. The index moves on or stays according to what happened to the entry.
void CutOutOfSlashAssignments(int16_t staff, const ScoreRange& range) {
    int16_t inci = 0;
    for (int guard = 0; guard < kMostAssignments; ++guard) {
        Assignment a;
        if (!LoadAssignment(staff, inci, a))
            return;
        if (!IsSlashStyle(a.style)) {
            ++inci;
            continue;
        }
        ScoreRange before, after;
        switch (CutOutOf(a.range, range, before, after)) {
        case CutResult::Delete:
            // After a deletion the next entry takes over this index, so the index stays. It moves
            // on when the deletion fails, or the loop would meet the same entry again.
            if (!DeleteAssignment(staff, inci))
                ++inci;
            break;
        case CutResult::Split: {
            Assignment second = a;
            a.range = before;
            second.range = after;
            // The first half replaces the entry in place and the second becomes a new one. The
            // index stays, and on the next pass the shortened entry no longer overlaps the range,
            // gives Keep and is stepped over.
            SaveAssignment(staff, inci, a);
            CreateAssignment(staff, second);
            break;
        }
        case CutResult::TrimEnd:
        case CutResult::TrimStart:
            a.range = before;
            SaveAssignment(staff, inci, a);
            ++inci;
            break;
        case CutResult::Keep:
            ++inci;
            break;
        }
    }
}

// Reuses the first matching style among ids 1 to 999, so repeated runs do not pile up styles, and
// creates one otherwise. Zero means failure, which ApplySlashNotation answers by assigning
// nothing.
int16_t SlashStyleId() {
    for (int16_t id = 1; id <= kLastStyleLooked; ++id)
        if (IsSlashStyle(id))
            return id;
    uint8_t style[kStyleBytes] = {};
    const uint16_t alt = kSlashAltFlag, mask2 = kSlashMask2;
    std::memcpy(style + kStyleAltFlagAt, &alt, 2);
    std::memcpy(style + kMask2At, &mask2, 2);
    std::memcpy(style + kStyleFlagAt, &kSlashStyleFlag, 2);
    // At most 47 bytes are copied, so the zeroed last byte of the field ends the name.
    std::memcpy(style + kStyleNameAt, kSlashStyleName, std::min<size_t>(sizeof kSlashStyleName, kStyleNameBytes - 1));
    int16_t key[4] = {-1, 0, 0, 0};
    if (!pdk::SX_CreateEData(kStyleTag, key, style, sizeof style, kVersion))
        return 0;
    // The key went in with -1, and the host has put the new style's id in its place.
    return key[0];
}

// Empties the staff's list into memory, sorts it and writes it back from index 0. It reads index 0
// over and over because each deletion moves the next entry there.
void SortAssignments(int16_t staff) {
    std::vector<Assignment> all;
    for (int guard = 0; guard < kMostAssignments; ++guard) {
        Assignment a;
        if (!LoadAssignment(staff, 0, a) || !DeleteAssignment(staff, 0))
            break;
        all.push_back(a);
    }
    // The sort is stable, so assignments with the same start keep their order relative to each
    // other.
    std::stable_sort(all.begin(), all.end(),
                     [](const Assignment& a, const Assignment& b) { return a.range.start < b.range.start; });
    for (size_t i = 0; i < all.size(); ++i)
        if (!SaveAssignment(staff, static_cast<int16_t>(i), all[i]))
            CreateAssignment(staff, all[i]);
}

} // namespace

// The cutting must come before the new assignments are created, or it would find them inside the
// range and delete them. Sorting comes last so that it takes in the new entries and the split
// halves.
bool ApplySlashNotation(const PlugInRegion& region) {
    AddRests(region);
    ScoreRange range{{region.start.meas, region.start.duraPos}, {region.end.meas, region.end.duraPos}};
    // An end within one unit of the measure's length is turned into kMeasureEnd: with a length of
    // 4096, 4095 becomes the measure end. JustAfter then moves on to the next measure instead of
    // to a position past the last beat.
    if (range.end.position > 0 && range.end.position != kMeasureEnd &&
        range.end.position + 1 >=
            pdk::SX_GetMeasureDuration(
                static_cast<uint16_t>(region.end.meas),
                static_cast<uint16_t>(pdk::SX_SlotToInst(region.end.iuSlot, region.end.iuList, kVersion)), kVersion))
        range.end.position = kMeasureEnd;
    const int16_t list = region.start.iuList;
    for (int16_t slot = region.start.iuSlot; slot <= region.end.iuSlot; ++slot)
        CutOutOfSlashAssignments(pdk::SX_SlotToInst(slot, list, kVersion), range);
    const int16_t style = SlashStyleId();
    if (style > 0)
        for (int16_t slot = region.start.iuSlot; slot <= region.end.iuSlot; ++slot)
            CreateAssignment(pdk::SX_SlotToInst(slot, list, kVersion), {style, range});
    for (int16_t slot = region.start.iuSlot; slot <= region.end.iuSlot; ++slot)
        SortAssignments(pdk::SX_SlotToInst(slot, list, kVersion));
    return true;
}

} // namespace groove
