/*
 * Steps forward or back through the detail incidents of a tag, stops at those that begin a group,
 * and turns the key found into an entry number and a group index.
 */
#include "Mensor/Edit/Entr/EntryDetailGroups.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"

namespace {

constexpr uint16_t kLastCmper = 0xFFFF;

eDetailKey KeyAt(int16_t tag, int32_t entry, int inci) {
    return eDetailKey(tag, EntryHigh(entry), EntryLow(entry), static_cast<int16_t>(GetCurrentPartId()),
                      static_cast<int16_t>(inci));
}

bool Found(const eDetailKey& key, int size, int32_t& entry, int16_t& group) {
    // Only a group's first incident matches: with size 3, incident 3 is group 1 and incident 4 is
    // passed over.
    if (size <= 0 || key.inci % size != 0)
        return false;
    entry = static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(key.cmper1)) << 16) |
                                 static_cast<uint16_t>(key.cmper2));
    group = static_cast<int16_t>(key.inci / size);
    return true;
}

} // namespace

bool NextEntryDetailGroup(int16_t tag, int size, int32_t& entry, int16_t& group) {
    eDetailKey key;
    // Starts from the group's last incident, 5 for group 1 of size 3, so the next step leaves the
    // group.
    if (entry != 0)
        key = KeyAt(tag, entry, group * size + size - 1);
    while (NextEntryDetailInci(key, tag))
        if (Found(key, size, entry, group))
            return true;
    return false;
}

bool PreviousEntryDetailGroup(int16_t tag, int size, int32_t& entry, int16_t& group) {
    // Starts from the group's first incident; stepping back then passes the previous group's later
    // incidents before its first one matches.
    eDetailKey key =
        entry != 0 ? KeyAt(tag, entry, group * size)
                   : eDetailKey(tag, kLastCmper, kLastCmper, static_cast<int16_t>(GetCurrentPartId()), kInciToEnd);
    while (PreviousEntryDetailInci(key, tag))
        if (Found(key, size, entry, group))
            return true;
    return false;
}
