#include "Mensor/File/Stores/DetailKeyHelpers.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentDatabase.h"

int CompareDetailKeys(const eDetailKey& a, const eDetailKey& b) {
    auto order = [](auto x, auto y) { return x < y ? -1 : x > y ? 1 : 0; };
    if (int c = order(a.document, b.document))
        return c;
    if (int c = order(a.tag, b.tag))
        return c;
    if (int c = order(static_cast<uint16_t>(a.cmper1), static_cast<uint16_t>(b.cmper1)))
        return c;
    if (int c = order(static_cast<uint16_t>(a.cmper2), static_cast<uint16_t>(b.cmper2)))
        return c;
    return order(a.inci, b.inci);
}

DetailCursor::DetailCursor(int16_t tag, int32_t v)
    : key(tag, 0, 0, static_cast<int16_t>(GetCurrentPartId()), -1), value(v), manager(eDocList::FindDetailRecMgr(tag)) {
}

bool DetailCursor::Next() {
    return manager && manager->NextInci(0, 0, key.part, key);
}

namespace {

void Enter(eDetailKey& key, int16_t tag, uint16_t c1, uint16_t c2, int16_t inci) {
    key.tag = tag;
    key.cmper1 = static_cast<int16_t>(c1);
    key.cmper2 = static_cast<int16_t>(c2);
    key.inci = inci;
}

// A backward walk enters each tag at the last pair its filters allow (0 = any), so that it sees them all.
bool WalkGroup(eDetailKey& key, uint16_t c1, uint16_t c2, const int16_t (&order)[3], bool forward) {
    int16_t inci = forward ? -1 : kInciToEnd;
    uint16_t s1 = forward || c1 ? c1 : 0xFFFF;
    uint16_t s2 = forward || c2 ? c2 : 0xFFFF;
    if (key.tag == kNoTag)
        Enter(key, order[0], s1, s2, inci);
    for (int i = 0; i < 3; ++i) {
        if (key.tag != order[i])
            continue;
        for (; i < 3; ++i) {
            if (key.tag != order[i])
                Enter(key, order[i], s1, s2, inci);
            DetailRecMgr* manager = eDocList::FindDetailRecMgr(key.tag);
            bool found = manager && (forward ? manager->NextInci(c1, c2, GetCurrentPartKey(), key)
                                             : manager->PreviousInci(c1, c2, GetCurrentPartKey(), key));
            if (found)
                return true;
            Enter(key, key.tag, s1, s2, inci);
        }
    }
    return false;
}

} // namespace

bool NextInciOfTags1095To1097(eDetailKey& key, uint16_t c1, uint16_t c2) {
    static constexpr int16_t order[3] = {DetailTag::SystemVerseBaseline, DetailTag::SystemChorusBaseline,
                                         DetailTag::SystemSectionBaseline};
    return WalkGroup(key, c1, c2, order, true);
}

bool PreviousInciOfTags1095To1097(eDetailKey& key, uint16_t c1, uint16_t c2) {
    static constexpr int16_t order[3] = {DetailTag::SystemSectionBaseline, DetailTag::SystemChorusBaseline,
                                         DetailTag::SystemVerseBaseline};
    return WalkGroup(key, c1, c2, order, false);
}
