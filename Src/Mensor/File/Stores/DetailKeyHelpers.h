#pragma once
// Helpers over Details keys: their order, a cursor over the records of one tag, and the walks over the
// fixed group of the system baselines of verses, choruses and sections.

#include "Mensor/File/Stores/DetailRecMgr.h"

// Orders by document and tag (signed), cmper1 and cmper2 (unsigned), then inci.
int CompareDetailKeys(const eDetailKey& a, const eDetailKey& b);

// A key with the manager of its tag in the current document (none when the tag has none yet).
class DetailCursor {
public:
    explicit DetailCursor(int16_t tag, int32_t value = 0);
    // The next incident of the tag for the cursor's part; false at the end or without manager.
    bool Next();

    eDetailKey key;
    int32_t value;
    DetailRecMgr* manager;
};

// Forward over the verse, chorus and section system baselines and backward in the other order, with a cmper1/cmper2
// filter (0 = any); a key with tag 0 starts the walk.
bool NextInciOfTags1095To1097(eDetailKey& key, uint16_t c1, uint16_t c2);
bool PreviousInciOfTags1095To1097(eDetailKey& key, uint16_t c1, uint16_t c2);
