/*
 * Reads and writes per-staff separate positions and decides which of their fields a linked part
 * holds for itself. A SEPARATES object serves as a record or as a bit mask over the same six
 * words, so the mask builders fill the object's own words. SaveLinked ties this together: for an
 * existing incident it compares the new words with those shown, widens the part's mask and then
 * writes. Callers get the incident number from FindForStaff or by counting up with Load until it
 * fails.
 */
#include "Mensor/Graf/Drvr/Layout/Measures/Separates.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherRecMgr.h"
#include "Mensor/File/Undo/UndoTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"

namespace {

constexpr int16_t kAllBits = -1;
// 0xFFFE, every bit but bit 0.
constexpr int16_t kAllButShown = static_cast<int16_t>(~SEPARATES::kShownBit);

} // namespace

OtherCmperMapPartialSharedMgr* PartialManager(int16_t tag) {
    // The cast yields null when the tag's store is of another class, so callers must test the
    // result.
    return dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(tag));
}

namespace {

// Both ends of the range are included, here and in Differ.
void Fill(int16_t* words, int first, int last, int16_t value) {
    for (int w = first; w <= last; ++w)
        words[w] = value;
}

bool Differ(const SEPARATES& a, const SEPARATES& b, int first, int last) {
    for (int w = first; w <= last; ++w)
        if (a.words[w] != b.words[w])
            return true;
    return false;
}

} // namespace

// Set bits mark what is the same in every part; word 0, the staff, is fixed in each layout. With
// kUnlinkOffsetsAndShown, OffsetPairs gives FFFF FFFE 0 0 0 0, Offset gives FFFF FFFF 0 0 FFFF
// FFFE and EndingText gives FFFF FFFF 0 0 FFFF 0.
template <int16_t Tag, SeparatesLayout Layout> void SeparatesOf<Tag, Layout>::MakeFixedMask(int kind) {
    const int16_t offsets = kind == kUnlinkShownOnly ? kAllBits : 0;
    words[0] = kAllBits;
    if constexpr (Layout == SeparatesLayout::OffsetPairs) {
        words[1] = kind == kUnlinkOffsetsOnly ? kAllBits : kAllButShown;
        Fill(words, 2, 5, offsets);
    } else {
        words[1] = words[4] = kAllBits;
        words[2] = words[3] = offsets;
        if constexpr (Layout == SeparatesLayout::Offset)
            words[5] = kind == kUnlinkOffsetsOnly ? kAllBits : kAllButShown;
        else
            words[5] = offsets;
    }
}

// Without relink the result is the exact complement of MakeFixedMask for the same kind, so a
// change to one must be mirrored in the other. EndingText has no shown bit, so kUnlinkShownOnly
// leaves its mask empty.
template <int16_t Tag, SeparatesLayout Layout> void SeparatesOf<Tag, Layout>::MakeUnlinkMask(bool relink, int kind) {
    Fill(words, 0, kWords - 1, 0);
    if (relink)
        return;
    const int16_t offsets = kind != kUnlinkShownOnly ? kAllBits : 0;
    const int16_t shown = kind != kUnlinkOffsetsOnly ? kShownBit : 0;
    if constexpr (Layout == SeparatesLayout::OffsetPairs) {
        words[1] = shown;
        Fill(words, 2, 5, offsets);
    } else {
        words[2] = words[3] = offsets;
        words[5] = Layout == SeparatesLayout::Offset ? shown : offsets;
    }
}

template <int16_t Tag, SeparatesLayout Layout>
void SeparatesOf<Tag, Layout>::AddDifferenceMask(const SEPARATES& a, const SEPARATES& b) {
    // The two words of a pair unlink together: if only word 2 differs, word 3 is unlinked as well.
    // Bits already set in this mask stay set.
    if (Differ(a, b, 2, 3))
        words[2] = words[3] = kAllBits;
    if constexpr (Layout == SeparatesLayout::OffsetPairs) {
        if (Differ(a, b, 4, 5))
            words[4] = words[5] = kAllBits;
        // Only bit 0 of this word can unlink, so 5 against 4 sets it while 4 against 6 does not.
        if ((a.words[1] ^ b.words[1]) & kShownBit)
            words[1] |= kShownBit;
    } else if constexpr (Layout == SeparatesLayout::Offset) {
        if ((a.words[5] ^ b.words[5]) & kShownBit)
            words[5] |= kShownBit;
    } else if (Differ(a, b, 5, 5)) {
        words[5] = kAllBits;
    }
}

// The header declares these extern, so a new tag and layout pair needs a line here as well as
// there.
template class SeparatesOf<OtherTag::SeparatesRepeatBack, SeparatesLayout::OffsetPairs>;
template class SeparatesOf<OtherTag::SeparatesEndingLine, SeparatesLayout::OffsetPairs>;
template class SeparatesOf<OtherTag::SeparatesEndingText, SeparatesLayout::EndingText>;
template class SeparatesOf<OtherTag::SeparatesTextRepeat, SeparatesLayout::Offset>;
template class SeparatesOf<OtherTag::SeparatesDynamic, SeparatesLayout::Offset>;

bool SEPARATES::Load(uint16_t cmper, int16_t inci, int16_t* count) {
    return LoadOtherInci(GetOthersTag(), cmper, inci, words, count);
}

int SEPARATES::FindForStaff(uint16_t cmper, int16_t staff, int16_t key2) {
    int16_t count = 0;
    // The count is requested with incident 0 only and bounds the later ones. On a match the object
    // holds the incident found.
    for (int16_t i = 0; (i == 0 || i < count) && Load(cmper, i, i == 0 ? &count : nullptr); ++i)
        if (words[0] == staff && (key2 == -1 || words[1] == key2))
            return i;
    // The search has overwritten the words, so they are cleared before the staff is set. A key2 of
    // -1 matches any word 1 and becomes 0 in the new record.
    Fill(words, 0, kWords - 1, 0);
    words[0] = staff;
    words[1] = key2 == -1 ? 0 : key2;
    return -1;
}

int SEPARATES::GetLinkState(uint16_t cmper, int16_t inci) const {
    const OtherCmperMapPartialSharedMgr* manager = PartialManager(GetOthersTag());
    if (!manager)
        return 3;
    // A relink mask is all zeros, so the pattern is empty, and the selector carries the bits that
    // never differ per part.
    const std::unique_ptr<SEPARATES> pattern = NewInstance(), selector = NewInstance();
    pattern->MakeUnlinkMask(true, kUnlinkOffsetsAndShown);
    selector->MakeFixedMask(kUnlinkOffsetsAndShown);
    return manager->GetOtherLinkState(cmper, static_cast<int16_t>(GetCurrentPartId()), inci, pattern->words,
                                      selector->words);
}

int16_t SEPARATES::SaveLinked(const SeparatesSaveRequest& request) {
    // Lives until the function returns and so spans all the writes below.
    AutomaticUndoStep oneStep;
    const int16_t tag = GetOthersTag();
    OtherCmperMapPartialSharedMgr* manager = PartialManager(tag);
    if (!manager)
        return -1;
    UndoTransactionList* undo = manager->GetUndoTarget();
    const auto part = static_cast<int16_t>(GetCurrentPartId());
    if (request.inci >= 0) {
        if (part != SCORE_PART_ID && !request.editAll) {
            // The part's present values are read before they are overwritten, because the
            // difference from them decides what to unlink. Without a stored mask the comparison
            // starts from zero, and with editAll the mask is left as it is.
            const std::unique_ptr<SEPARATES> shown = NewInstance(), mask = NewInstance();
            manager->LoadOtherInci(request.cmper, part, request.inci, shown->words, nullptr);
            if (!manager->LoadOtherInciMask(request.cmper, part, request.inci, mask->words, nullptr))
                Fill(mask->words, 0, kWords - 1, 0);
            mask->AddDifferenceMask(*shown, *this);
            manager->SaveOtherInciMask(eOtherKey(tag, request.cmper, part, request.inci), mask->words, undo);
        }
        manager->SaveOtherInci(eOtherKey(tag, request.cmper, part, request.inci), words, undo);
        return request.inci;
    }
    const std::unique_ptr<SEPARATES> seed = NewInstance(), fixed = NewInstance(), unlink = NewInstance();
    fixed->MakeFixedMask(kUnlinkOffsetsAndShown);
    // The seed carries only what identifies the record: the staff, and word 1 where the layout
    // keeps it fixed. In OffsetPairs word 1 holds the shown bit, so it stays 0 there.
    seed->words[0] = words[0];
    if (fixed->words[1] == kAllBits)
        seed->words[1] = words[1];
    // The incident is created in the score first, and the number returned is used for every part
    // below.
    const int n =
        manager->InsertOtherInci(eOtherKey(tag, request.cmper, SCORE_PART_ID, request.inci), seed->words, undo);
    if (n < 0)
        return -1;
    const auto inci = static_cast<int16_t>(n);
    // For a SEPARATE_USER owner this test matters only with editAll in a linked part: in the score
    // the flag always counts as linked, and without editAll a part unlinks anyway.
    const bool unlinked =
        (part != SCORE_PART_ID && !request.editAll) ||
        (request.owner && !request.owner->IsIndividualFlagLinked(request.ownerCmper, request.ownerInci)) ||
        AlwaysUnlinked();
    unlink->MakeUnlinkMask(!unlinked, kUnlinkOffsetsAndShown);
    // Each linked part gets the same mask and the neutral seed. If staff 3 is moved by 24 in one
    // part, the others start from 3 0 0 0 0 0.
    for (int32_t other = SCORE_PART_ID; GetNextPartID(other);) {
        const eOtherKey key(tag, request.cmper, static_cast<int16_t>(other), inci);
        manager->SaveOtherInciMask(key, unlink->words, undo);
        manager->SaveOtherInci(key, seed->words, undo);
    }
    // Written last, so that the seed stored for the current part in the loop does not replace the
    // caller's words.
    manager->SaveOtherInci(eOtherKey(tag, request.cmper, part, inci), words, undo);
    return inci;
}

bool NextSeparateInci(int16_t tag, uint16_t& cmper, int16_t& inci) {
    // cmper and inci are both the starting point and the result, and keep their values when the
    // end is reached.
    eOtherKey key(tag, cmper, static_cast<int16_t>(GetCurrentPartId()), inci);
    if (!NextOtherInci(key, tag))
        return false;
    cmper = static_cast<uint16_t>(key.cmper);
    inci = key.inci;
    return true;
}
