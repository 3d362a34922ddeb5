#include "Scv/Tools/Metatools.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/VirtualKeys.h"

#include <algorithm>

namespace {

constexpr int kWordsPerIncident = 6;
// Metatool keys run from '0' to 'Z' and the minus key's 189.
constexpr int16_t kFirstMetatoolKey = '0';

int16_t MetatoolKeyOfVirtualKey(int32_t key) {
    if ((key & kVirtualKeyMark) == 0)
        return 0;
    const int32_t vk = key & ~kVirtualKeyMark;
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return static_cast<int16_t>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return static_cast<int16_t>('0' + (vk - VK_NUMPAD0));
    return vk == VK_OEM_MINUS ? kLastItemMetatool : int16_t{0};
}

} // namespace

int16_t GetMetatoolKeyOfPress(const TM_KEYDOWN_DATA& record, bool allowShift) {
    if (record.ctrl || record.alt || (record.shift && !allowShift))
        return 0;
    return MetatoolKeyOfVirtualKey(record.key);
}

bool IsMetatoolDefinitionPress(const TM_KEYDOWN_DATA& record) {
    return record.shift && GetMetatoolKeyOfPress(record, true) != 0;
}

int16_t GetClickMetatoolKey(const TM_MOUSECLICK_DATA& record) {
    if (record.heldKey == 0)
        return 0;
    // The held key is a character for letters and digits, a virtual key for the minus key.
    return MetatoolKeyOfVirtualKey(record.heldKey | kVirtualKeyMark);
}

bool METAREPEAT::Load(int16_t key) {
    int16_t words[kWordsPerIncident] = {};
    if (key <= 0 || !LoadOtherInci(OtherTag::MetaRepeat, static_cast<uint16_t>(key), 0, words))
        return false;
    element = words[0];
    return true;
}

bool METAREPEAT::Save(int16_t key) const {
    if (key <= 0)
        return false;
    const bool exists = OtherInciExists(OtherTag::MetaRepeat, static_cast<uint16_t>(key), 0);
    StartEditTransaction(exists ? LibraryString::ChangeMetatoolCaption : LibraryString::DefineMetatoolCaption, false, 0,
                         nullptr, nullptr);
    const int16_t words[kWordsPerIncident] = {element};
    const bool saved = SaveOtherInci(OtherTag::MetaRepeat, static_cast<uint16_t>(key), 0, words);
    EndEditTransaction(saved, true);
    return saved;
}

int16_t FindRepeatMetatoolHolding(int16_t element, int16_t after, bool skipLast) {
    for (int16_t key = std::max<int16_t>(after + 1, kFirstMetatoolKey); key <= kLastItemMetatool; ++key) {
        if (skipLast && key == kLastItemMetatool)
            continue;
        METAREPEAT meta;
        if (meta.Load(key) && meta.element == element)
            return key;
    }
    return 0;
}

bool DeleteRepeatMetatool(int16_t key) {
    if (key <= 0 || !OtherInciExists(OtherTag::MetaRepeat, static_cast<uint16_t>(key), 0))
        return false;
    StartEditTransaction(LibraryString::DeleteMetatoolCaption, false, 0, nullptr, nullptr);
    const bool deleted = DeleteOtherInci(OtherTag::MetaRepeat, static_cast<uint16_t>(key), 0);
    EndEditTransaction(deleted, true);
    return deleted;
}
