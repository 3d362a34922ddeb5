/*
 * Reads and writes articulation definitions by number, and the articulations attached to an entry
 * by index. A definition is transferred whole as five incidents, whereas assignment n takes two
 * incidents starting at 2n. Overwriting or deleting an assignment first loads it to prove that it
 * exists, and appending derives the next index from the stored incident count.
 */
#include "Mensor/File/ArticDef.h"

#include "Mensor/File/CurrentDocument.h"
#include "Mensor/File/DetailAccess.h"
#include "Mensor/File/DetailRecMgr.h"
#include "Mensor/File/OtherAccess.h"
#include "Mensor/File/RecordKeys.h"
#include "Mensor/File/RecordTags.h"

#include <cstdint>

// Clearing first means nothing of the previous definition survives a failed read. Any stored
// incident counts as success, whereas an assignment must be complete.
bool ArticDef::Load(int16_t number) {
    *this = ArticDef{};
    return LoadOtherIncis(OtherTag::ArticDef, static_cast<uint16_t>(number), 0, kIncis, this) > 0;
}

bool ArticDef::Save(int16_t number) const {
    return SaveOtherIncis(OtherTag::ArticDef, static_cast<uint16_t>(number), 0, kIncis, this);
}

// MainChar joins the halves again: 0x1D15E is kept as 0x0001 and 0xD15E. The unsigned cast keeps
// the shift from extending a sign.
void ArticDef::SetMainChar(int32_t c) {
    charMainHigh = static_cast<uint16_t>(static_cast<uint32_t>(c) >> 16);
    charMainLow = static_cast<uint16_t>(c & 0xFFFF);
}

void ArticDef::SetAltChar(int32_t c) {
    charAltHigh = static_cast<uint16_t>(static_cast<uint32_t>(c) >> 16);
    charAltLow = static_cast<uint16_t>(c & 0xFFFF);
}

namespace {

bool FirstIncident(int n, int16_t& inci) {
    // The largest index is (32767 - 2) / 2 = 16382, so the last incident used is 32765.
    if (n < 0 || n > (INT16_MAX - ArticAssign::kIncis) / ArticAssign::kIncis)
        return false;
    inci = static_cast<int16_t>(n * ArticAssign::kIncis);
    return true;
}

} // namespace

// On failure neither out nor count is changed, so callers must check the result before using them.
bool LoadArticulationAssign(ArticAssign& out, int32_t entry, int n, int16_t* count) {
    int16_t inci = 0, total = 0;
    ArticAssign read;
    if (!FirstIncident(n, inci) || LoadEntryDetailIncis(DetailTag::ArticAssign, entry, inci, ArticAssign::kIncis, &read,
                                                        &total) != ArticAssign::kIncis)
        return false;
    out = read;
    if (count)
        *count = static_cast<int16_t>(total / ArticAssign::kIncis);
    return true;
}

// The index is the number of complete pairs, so a stray single incident at the end is overwritten.
int AppendArticulationAssign(int32_t entry, const ArticAssign& assign) {
    const int n = CountEntryDetailIncis(DetailTag::ArticAssign, entry) / ArticAssign::kIncis;
    int16_t inci = 0;
    return FirstIncident(n, inci) &&
                   SaveEntryDetailIncis(DetailTag::ArticAssign, entry, inci, ArticAssign::kIncis, &assign)
               ? n
               : -1;
}

bool SaveArticulationAssign(int32_t entry, int n, const ArticAssign& assign) {
    ArticAssign stored;
    int16_t inci = 0;
    // The loaded copy serves only as an existence check; without it, a write past the end could
    // create an assignment.
    return LoadArticulationAssign(stored, entry, n) && FirstIncident(n, inci) &&
           SaveEntryDetailIncis(DetailTag::ArticAssign, entry, inci, ArticAssign::kIncis, &assign);
}

bool DeleteArticulationAssign(int32_t entry, int n) {
    ArticAssign stored;
    int16_t inci = 0;
    return LoadArticulationAssign(stored, entry, n) && FirstIncident(n, inci) &&
           DeleteEntryDetailIncis(DetailTag::ArticAssign, entry, inci, ArticAssign::kIncis);
}

int GetArticAssignLinkState(int32_t entry, int n) {
    int16_t inci = 0;
    auto* manager = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(DetailTag::ArticAssign));
    if (!FirstIncident(n, inci) || !manager)
        return 2;
    // Every bit of all ten words is selected, including the reserved bytes, unlike the tuplet
    // selector, which leaves some out.
    uint16_t selector[sizeof(ArticAssign) / 2];
    for (uint16_t& s : selector)
        s = 0xFFFF;
    const uint16_t pattern[sizeof(ArticAssign) / 2] = {};
    return manager->GetLinkStates(EntryHigh(entry), EntryLow(entry), static_cast<int16_t>(GetCurrentPartId()), inci,
                                  ArticAssign::kIncis, pattern, selector);
}
