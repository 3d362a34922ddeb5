/*
 * Reads, writes, searches and links baseline records, which are stored as details under a tag
 * chosen by BaselineTag from the kind and cmp1. A cmp1 of 0 means the score-wide record, whose
 * saves go through the partially shared manager; other values are saved directly through the
 * detail functions. A score-level save first makes sure the score's incident exists, then adjusts
 * the part's mask if needed, then writes the value for the current part. The current part is
 * shared state that decides which of these steps run.
 */
#include "Mensor/File/Records/BaselineRecords.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/UndoTransactions.h"
#include "Mensor/Util/LibraryStringIds.h"

#include <cstring>

namespace {

// The distance is measured on the chord pair but applied to every kind, so each per-system tag
// must lie equally far from its score-level tag.
constexpr int16_t kSystemBaselineTagStep = DetailTag::SystemChordBaseline - DetailTag::ChordBaseline;
constexpr int16_t kScorePartOfBaselines = 0;
constexpr int16_t kAllBaselineIncidents = 0x7FFF;
constexpr int16_t kAppendBaselineIncident = -1;
constexpr int kBaselineLinkNone = 3;
constexpr int32_t kBaselineOwnMask = -1;

uint16_t BaselineCmper(int16_t value) {
    return static_cast<uint16_t>(value);
}

// Null when the tag's manager is of another kind; callers must test for it.
DetailCmperMapPartialSharedMgr* ScoreBaselineManager(int16_t tag) {
    return dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(tag));
}

// Makes a linked part's copy its own when the new offset differs from the score's (the mask of every field).
void OwnBaselineWhenItDiffers(DetailCmperMapPartialSharedMgr& manager, int16_t tag, int16_t cmp2, int16_t incident,
                              int32_t offset) {
    const auto part = static_cast<int16_t>(GetCurrentPartId());
    BaselineRecord score, mask;
    manager.LoadInci(0, BaselineCmper(cmp2), kScorePartOfBaselines, incident, &score, nullptr);
    // A part without a stored mask starts from all zeros, the value SetBaselineLinked writes for a
    // linked record.
    if (!manager.LoadMaskInci(0, BaselineCmper(cmp2), part, incident, &mask, nullptr))
        mask = BaselineRecord{};
    // Only the offset is compared, but every field is then marked as the part's own. With a score
    // offset of 144, saving 120 sets the whole mask. Saving 144 leaves the mask as it was, so a
    // copy that is already the part's own does not become linked again.
    if (score.offset != offset) {
        mask.offset = kBaselineOwnMask;
        mask.lyricNumber = -1;
        mask.reserved[0] = mask.reserved[1] = -1;
    }
    manager.SaveMaskInci(eDetailKey(tag, 0, BaselineCmper(cmp2), part, incident), &mask, manager.GetUndoTarget());
}

// A new score-level incident: in the score the record itself, in a part an all-zero score incident first, so that
// the shared entry exists (then written for the part). The incident, -1 when it could not be made.
int16_t InsertScoreBaseline(DetailCmperMapPartialSharedMgr& manager, int16_t tag, int16_t cmp2, int16_t incident,
                            const BaselineRecord& record, bool& written) {
    const bool inScore = GetCurrentPartId() == kScorePartOfBaselines;
    const BaselineRecord zero;
    // Tells the caller whether the record itself is already stored. In a part only the zero
    // incident is, so the caller must go on to SaveScoreBaselineInci. An offset of 144 then
    // differs from the score's 0 and the part gets its own copy.
    written = inScore;
    const int made = manager.InsertInci(eDetailKey(tag, 0, BaselineCmper(cmp2), kScorePartOfBaselines, incident),
                                        inScore ? &record : &zero, manager.GetUndoTarget());
    return static_cast<int16_t>(made);
}

// Steps shared by both saves for a score-level incident that exists (or was just made in a part).
bool SaveScoreBaselineInci(DetailCmperMapPartialSharedMgr& manager, int16_t tag, int16_t cmp2, int16_t incident,
                           const BaselineRecord& record, bool keepLinks) {
    if (GetCurrentPartId() != kScorePartOfBaselines && !keepLinks)
        OwnBaselineWhenItDiffers(manager, tag, cmp2, incident, record.offset);
    return SaveDetailInci(tag, 0, BaselineCmper(cmp2), incident, &record);
}

} // namespace

// The range test relies on Chorus, Section and Verse having consecutive values, 1106 to 1108.
bool IsLyricBaselineType(int16_t type) {
    return type >= BaselineType::Chorus && type <= BaselineType::Verse;
}

// Item kinds are their own score-level tags, while lyric kinds are text tags and need translating.
// Type 1012 with cmp1 0 gives 1012, with cmp1 3 it gives 1012 plus the step; 1014 to 1016 name no
// kind and give kNoTag.
int16_t BaselineTag(int16_t type, int16_t cmp1) {
    int16_t tag = kNoTag;
    if ((type >= BaselineType::Chord && type <= BaselineType::Fretboard) || type == BaselineType::FurtherA ||
        type == BaselineType::FurtherB)
        tag = type;
    else if (type == BaselineType::Chorus)
        tag = DetailTag::ChorusBaseline;
    else if (type == BaselineType::Section)
        tag = DetailTag::SectionBaseline;
    else if (type == BaselineType::Verse)
        tag = DetailTag::VerseBaseline;
    if (tag != kNoTag && cmp1 != 0)
        tag = static_cast<int16_t>(tag + kSystemBaselineTagStep);
    return tag;
}

bool LoadBaseline(BaselineRecord& record, int16_t type, int16_t cmp1, int16_t cmp2) {
    return LoadBaselineIncident(record, type, cmp1, cmp2, 0);
}

bool LoadBaselineIncident(BaselineRecord& record, int16_t type, int16_t cmp1, int16_t cmp2, int16_t incident) {
    record = BaselineRecord{};
    const int16_t tag = BaselineTag(type, cmp1);
    if (tag == kNoTag || incident < 0 ||
        !LoadDetailInci(tag, BaselineCmper(cmp1), BaselineCmper(cmp2), incident, &record)) {
        // Cleared again because the load was handed the caller's record directly and must leave
        // nothing behind on failure.
        record = BaselineRecord{};
        return false;
    }
    return true;
}

// The caller's record is written only on a match. If two incidents carry the same lyric number,
// the lower one wins.
int16_t FindLyricBaseline(BaselineRecord& record, int16_t type, int16_t cmp1, int16_t cmp2, int16_t lyricNumber) {
    const int16_t tag = BaselineTag(type, cmp1);
    if (tag == kNoTag)
        return -1;
    // The search stops at the first missing incident, so incidents must be numbered from 0 without
    // gaps. The sign test ends the loop if the counter wraps past 32767.
    for (int16_t inci = 0; inci >= 0; ++inci) {
        BaselineRecord at;
        if (!LoadDetailInci(tag, BaselineCmper(cmp1), BaselineCmper(cmp2), inci, &at))
            break;
        if (at.lyricNumber == lyricNumber) {
            record = at;
            return inci;
        }
    }
    return -1;
}

bool SaveBaseline(const BaselineRecord& record, int16_t type, int16_t cmp1, int16_t cmp2, bool keepLinks) {
    const int16_t tag = BaselineTag(type, cmp1);
    if (tag == kNoTag)
        return false;
    AutomaticUndoStep oneStep;
    // Per-system records have no mask and no score copy, so they are written directly and
    // keepLinks has no effect.
    if (cmp1 != 0)
        return SaveDetailInci(tag, BaselineCmper(cmp1), BaselineCmper(cmp2), 0, &record);
    DetailCmperMapPartialSharedMgr* manager = ScoreBaselineManager(tag);
    if (!manager)
        return false;
    // Looks in the score, not in the current part, because a part's copy needs the score's
    // incident to exist.
    if (!manager->InciExists(0, BaselineCmper(cmp2), kScorePartOfBaselines, 0)) {
        bool written = false;
        if (InsertScoreBaseline(*manager, tag, cmp2, 0, record, written) < 0)
            return false;
        if (written)
            return true;
    }
    return SaveScoreBaselineInci(*manager, tag, cmp2, 0, record, keepLinks);
}

bool SaveLyricBaseline(const BaselineRecord& record, int16_t type, int16_t cmp1, int16_t cmp2, int16_t lyricNumber,
                       bool keepLinks) {
    const int16_t tag = BaselineTag(type, cmp1);
    if (tag == kNoTag)
        return false;
    AutomaticUndoStep oneStep;
    BaselineRecord stored = record;
    // The lyricNumber argument overrides the one in the record, so that a later search finds what
    // was saved.
    stored.lyricNumber = lyricNumber;
    BaselineRecord found;
    int16_t inci = FindLyricBaseline(found, type, cmp1, cmp2, lyricNumber);
    if (cmp1 != 0) {
        if (inci < 0)
            return AppendDetailInci(tag, BaselineCmper(cmp1), BaselineCmper(cmp2), &stored) >= 0;
        return SaveDetailInci(tag, BaselineCmper(cmp1), BaselineCmper(cmp2), inci, &stored);
    }
    DetailCmperMapPartialSharedMgr* manager = ScoreBaselineManager(tag);
    if (!manager)
        return false;
    if (inci < 0) {
        bool written = false;
        // The appended incident's index is only known from the result, and the save below must use
        // it.
        inci = InsertScoreBaseline(*manager, tag, cmp2, kAppendBaselineIncident, stored, written);
        if (inci < 0)
            return false;
        if (written)
            return true;
    }
    return SaveScoreBaselineInci(*manager, tag, cmp2, inci, stored, keepLinks);
}

void DeleteBaselines(int16_t type, int16_t cmp1, int16_t cmp2) {
    const int16_t tag = BaselineTag(type, cmp1);
    // The range starts at 0 and covers the highest incident number, so a lyric kind loses the
    // baselines of all its lyric numbers under this key.
    if (tag != kNoTag)
        DeleteDetailIncis(tag, BaselineCmper(cmp1), BaselineCmper(cmp2), 0, kAllBaselineIncidents);
}

bool DeleteLyricBaseline(int16_t type, int16_t cmp1, int16_t cmp2, int16_t lyricNumber) {
    BaselineRecord found;
    const int16_t inci = FindLyricBaseline(found, type, cmp1, cmp2, lyricNumber);
    // A kind without a tag already gave -1 in the search, so the tag is valid by the time it is
    // worked out again here.
    return inci >= 0 && DeleteDetailInci(BaselineTag(type, cmp1), BaselineCmper(cmp1), BaselineCmper(cmp2), inci);
}

bool BaselineExists(int16_t type, int16_t cmp1, int16_t cmp2) {
    const int16_t tag = BaselineTag(type, cmp1);
    return tag != kNoTag && DetailInciExists(tag, BaselineCmper(cmp1), BaselineCmper(cmp2), 0);
}

bool LyricBaselineExists(int16_t type, int16_t cmp1, int16_t cmp2, int16_t lyricNumber) {
    BaselineRecord found;
    return FindLyricBaseline(found, type, cmp1, cmp2, lyricNumber) >= 0;
}

// The tag is chosen anew from cmp1 on each call, so pass the returned values back unchanged to
// continue a walk. Starting with cmp1 0 walks the score-level tag, any other value the per-system
// tag. The arguments change only on success.
bool NextBaseline(int16_t type, int16_t& cmp1, int16_t& cmp2, int16_t& incident) {
    const int16_t tag = BaselineTag(type, cmp1);
    DetailRecMgr* manager = tag == kNoTag ? nullptr : GetDetailRecMgr(tag);
    if (!manager)
        return false;
    eDetailKey key(tag, BaselineCmper(cmp1), BaselineCmper(cmp2), static_cast<int16_t>(GetCurrentPartId()), incident);
    if (!manager->NextInci(0, 0, key.part, key))
        return false;
    cmp1 = key.cmper1;
    cmp2 = key.cmper2;
    incident = key.inci;
    return true;
}

int GetBaselineLinkState(int16_t type, int16_t cmp1, int16_t cmp2, int16_t incident) {
    if (cmp1 != 0)
        return kBaselineLinkNone;
    const int16_t tag = BaselineTag(type, cmp1);
    const DetailCmperMapPartialSharedMgr* manager = tag == kNoTag ? nullptr : ScoreBaselineManager(tag);
    if (!manager || !manager->InciExists(0, BaselineCmper(cmp2), kScorePartOfBaselines, incident))
        return kBaselineLinkNone;
    // Both stay all zero; the first equals the mask that SetBaselineLinked stores for a linked
    // record.
    const BaselineRecord linked, comparedAll;
    return manager->GetLinkState(0, BaselineCmper(cmp2), static_cast<int16_t>(GetCurrentPartId()), incident, &linked,
                                 &comparedAll);
}

bool SetBaselineLinked(int16_t type, int16_t cmp2, int16_t incident, bool linked) {
    const int16_t tag = BaselineTag(type, 0);
    DetailCmperMapPartialSharedMgr* manager = tag == kNoTag ? nullptr : ScoreBaselineManager(tag);
    const auto part = static_cast<int16_t>(GetCurrentPartId());
    if (!manager || part == kScorePartOfBaselines ||
        !manager->InciExists(0, BaselineCmper(cmp2), kScorePartOfBaselines, incident))
        return false;
    BaselineRecord shown, mask;
    // Read before the mask changes, since this is the value an unlinked copy has to keep.
    manager->LoadInci(0, BaselineCmper(cmp2), part, incident, &shown, nullptr);
    if (!manager->LoadMaskInci(0, BaselineCmper(cmp2), part, incident, &mask, nullptr))
        mask = BaselineRecord{};
    BaselineRecord wanted;
    if (!linked) {
        wanted.offset = kBaselineOwnMask;
        wanted.lyricNumber = -1;
        wanted.reserved[0] = wanted.reserved[1] = -1;
    }
    // The record is packed to 10 bytes without padding, so comparing bytes compares fields. A mask
    // with only some bits set equals neither target, so both linking and unlinking change it.
    if (std::memcmp(&wanted, &mask, sizeof mask) == 0)
        return false;
    AutomaticUndoStep oneStep;
    const eDetailKey key(tag, 0, BaselineCmper(cmp2), part, incident);
    if (!manager->SaveMaskInci(key, &wanted, manager->GetUndoTarget()))
        return false;
    // An unlinked copy starts from what the part showed.
    return linked || manager->SaveInci(key, &shown, manager->GetUndoTarget());
}

// The levels are -3, -2, 0 and 1; the gap at -1 falls to the default like any unknown value.
int BaselineLevelCaption(int level) {
    switch (level) {
    case BaselineLevel::Score:
        return LibraryString::ScoreBaselineLevel;
    case BaselineLevel::System:
        return LibraryString::SystemBaselineLevel;
    case BaselineLevel::Staff:
        return LibraryString::StaffBaselineLevel;
    case BaselineLevel::Extra:
        return LibraryString::ExtraBaselineLevel;
    default:
        return 0;
    }
}
