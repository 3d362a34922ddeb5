#include "Mensor/File/Stores/DetailEntryItems.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentDatabase.h"

#include <cstring>

namespace {

uint16_t High(uint32_t v) {
    return static_cast<uint16_t>(v >> 16);
}
uint16_t Low(uint32_t v) {
    return static_cast<uint16_t>(v);
}
// Word offsets of an item that the part-override rule looks at: bytes 4, 6 and 10.
constexpr int kWordA = 2;
constexpr int kWordB = 3;
constexpr int kWordC = 5;

} // namespace

bool LoadDetailPair(void* buffer, int16_t tag, uint32_t cmpers, int16_t n, int16_t* count) {
    std::memset(buffer, 0, 20);
    if (n < 0 || n > kMaxInsertIncidents / 2)
        return false;
    int16_t total = -1;
    int read = LoadDetailIncis(tag, High(cmpers), Low(cmpers), static_cast<int16_t>(2 * n), 2, buffer, &total);
    if (count && total >= 0)
        *count = static_cast<int16_t>(total / 2);
    if (read == 2)
        return true;
    std::memset(buffer, 0, 20);
    return false;
}

int16_t SaveDetailPair(const void* buffer, int16_t tag, uint32_t cmpers, int16_t index, bool keepMask) {
    AutomaticUndoStep oneStep;
    if (index & 0x8000) {
        int first = AppendDetailIncis(tag, High(cmpers), Low(cmpers), 2, buffer);
        return static_cast<int16_t>(first < 0 ? first : first / 2);
    }
    int16_t inci = static_cast<int16_t>(2 * index);
    DetailRecMgr* manager = GetDetailRecMgr(tag);
    if (!manager)
        return -1;
    auto* partial = dynamic_cast<DetailCmperMapPartialSharedMgr*>(manager);
    if (GetCurrentPartKey() > 0 && !keepMask && partial) {
        uint16_t now[kDetailPairSize / 2], mask[kDetailPairSize / 2], wanted[kDetailPairSize / 2];
        std::memcpy(wanted, buffer, sizeof wanted);
        LoadDetailIncis(tag, High(cmpers), Low(cmpers), inci, 2, now);
        partial->LoadMaskIncis(High(cmpers), Low(cmpers), GetCurrentPartKey(), inci, 2, mask, nullptr);
        uint16_t before[kDetailPairSize / 2];
        std::memcpy(before, mask, sizeof before);
        if (wanted[kWordA] != now[kWordA] || wanted[kWordB] != now[kWordB]) {
            // Words A and C go together unless exactly one of them is the part's own already.
            if (static_cast<int16_t>(mask[kWordA]) + static_cast<int16_t>(mask[kWordC]) != -1) {
                mask[kWordA] = 0xFFFF;
                mask[kWordC] = 0;
            }
            mask[kWordB] = 0xFFFF;
        }
        if (wanted[kWordC] != now[kWordC])
            mask[kWordC] = 0xFFFF;
        if (std::memcmp(before, mask, sizeof before) != 0 &&
            !partial->SaveMaskIncis(eDetailKey(tag, High(cmpers), Low(cmpers), GetCurrentPartKey(), inci), 2, mask,
                                    partial->GetUndoTarget()))
            return -1;
    }
    if (!SaveDetailIncis(tag, High(cmpers), Low(cmpers), inci, 2, buffer))
        return -1;
    return index;
}

bool EntryHasDetailsIn1106To1108(int32_t entry) {
    for (int16_t tag : {DetailTag::VerseLyricAssign, DetailTag::ChorusLyricAssign, DetailTag::SectionLyricAssign})
        if (EntryDetailInciExists(tag, entry, 0))
            return true;
    return false;
}

bool AnyDetailInTags1106To1108() {
    for (int16_t tag : {DetailTag::VerseLyricAssign, DetailTag::ChorusLyricAssign, DetailTag::SectionLyricAssign}) {
        DetailRecMgr* manager = eDocList::FindDetailRecMgr(tag);
        eDetailKey key(tag, 0, 0, GetCurrentPartKey(), -1);
        if (manager && manager->NextEntryInci(0, GetCurrentPartKey(), key))
            return true;
    }
    return false;
}

bool FindEntryItem(ENTRYITEM& out, int32_t entry, int n, int kind, int16_t tag) {
    std::memset(&out, 0, sizeof out);
    if (n < 0)
        return false;
    int16_t found = 0;
    for (int16_t t : {DetailTag::ChorusLyricAssign, DetailTag::SectionLyricAssign, DetailTag::VerseLyricAssign}) {
        if (tag != kNoTag && t != tag)
            continue;
        int items = CountEntryDetailIncis(t, entry) / 2;
        if (n < items) {
            found = t;
            break;
        }
        n -= items;
    }
    if (found == kNoTag)
        return false;
    uint32_t cmpers = static_cast<uint32_t>(entry);
    unsigned char item[kDetailPairSize];
    for (int i = n; LoadDetailPair(item, found, cmpers, static_cast<int16_t>(i), nullptr); ++i) {
        uint32_t first;
        std::memcpy(&first, item, 4);
        if (kind == 0 || static_cast<int>(first & 0xFFF) == kind) {
            out.tag = found;
            out.index = static_cast<int16_t>(i);
            std::memcpy(out.item, item, kDetailPairSize);
            return true;
        }
    }
    return false;
}
