/*
 * Stores, finds, compares and repairs staff groups, which are detail records keyed by
 * instrument-use list and group id; nearly all the work here is on the score's list. The free
 * functions walk ids upwards, load each record into a GroupSpec, change the copy and save it back,
 * so an unsaved change is lost. Group staves become slots of another list through GetSlots, which
 * the trimming and repair code relies on. A group covers a measure range, or is bound to a system
 * by a negative start measure until ConvertSystemBoundGroups gives it real measures. Groups noted
 * while pending are held in memory for RepairGroupsAfterOpen, which uses them for each part and
 * then forgets them.
 */
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"

#include "Mensor/Edit/Entr/DetailData.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/RecordKeys.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/MultiStaffInstGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/NamePos.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Nutx/AlignedTextBlock.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/DisplayList.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {
constexpr int16_t kGroupTag = DetailTag::StaffGroup;
// Clears bits 0x0B80 and leaves the others; kPianoFlagSet then sets 0x0440. A flag of 0x0F81
// becomes 0x0401 and then 0x0441.
constexpr uint16_t kPianoFlagKeep = 0xF47F;
constexpr uint16_t kPianoFlagSet = 0x0440;
constexpr int16_t kPianoNameXadj = -48;
// Bytes of a group that copies carry; the last word is always 0.
constexpr size_t kCopiedBytes = 36;

// The list is the one the group came from, not the one it is stored under: the record itself is
// loaded from the score's list.
struct PendingGroup {
    uint16_t list;
    int16_t group;
};
std::vector<PendingGroup> pendingGroups;
// May be null; ConvertSystemBoundGroups checks it before the call.
void (*layoutUpdater)() = nullptr;
const GlobalReset pendingReset([] { pendingGroups.clear(); });

// The value is masked after the shift, so one too large loses its high bits instead of spilling
// into neighbouring fields. With mask 0x0C and shift 2, the value 5 gives 0x14, of which 0x04 is
// kept.
void SetField(uint16_t& word, uint16_t mask, int shift, int value) {
    word = static_cast<uint16_t>((word & ~mask) | ((value << shift) & mask));
}

// Runs work(group, spec) over the groups of list 0 until it answers false.
template <class Work> void ForEachScoreGroup(Work work) {
    // Each step searches afresh for the next higher id, so work may save or delete the group it
    // was given. A group added during the walk under a higher id is visited too. Groups that fail
    // to load are passed over.
    for (int16_t group = 0; GetNextGroupId(group, kScoreIUList);) {
        GroupSpec spec;
        if (spec.Load(group, kScoreIUList) && !work(group, spec))
            return;
    }
}

// A new text block holding the plain text; its id, 0 when it could not be saved.
int16_t NewNameBlock(const std::u16string& text) {
    std::u16string escaped;
    // A caret is doubled so that it stays a literal character in the stored text: "a^b" is stored
    // as "a^^b".
    for (char16_t c : text)
        escaped += c == u'^' ? u"^^" : std::u16string(1, c);
    TextBlockDef definition;
    definition.SetTextTag(TextTag::Block);
    definition.textID = static_cast<int16_t>(AddTextW(ScvUString(escaped.c_str()), TextTag::Block));
    // Without a stored text no block is saved, so no block can point at text 0.
    return definition.textID == 0 ? 0 : static_cast<int16_t>(definition.Save(0));
}

// Compares what the reader sees, not the blocks: two blocks with the same plain text match
// whatever their formatting, and a block without text matches id 0. Differences past
// kGroupNameTextLength do not count.
bool NameTextsEqual(int16_t a, int16_t b) {
    return a == b || BlockPlainText(a, kGroupNameTextLength) == BlockPlainText(b, kGroupNameTextLength);
}

// A group of list 0 other than except uses the block as its full (or abbreviated) name.
bool OtherGroupUsesName(int16_t block, bool full, int16_t except) {
    bool used = false;
    ForEachScoreGroup([&](int16_t group, const GroupSpec& spec) {
        // The result is overwritten for every group, so the walk has to stop at the first hit or
        // the next group would reset it.
        used = group != except && (full ? spec.fullNameID : spec.abrvNameID) == block;
        return !used;
    });
    return used;
}

// Saves the group, or deletes it when its range is reversed.
void SaveOrDeleteReversed(const GroupSpec& spec, int16_t group) {
    // Equal start and end make a valid one-measure group, so 5 to 5 is saved and 5 to 4 is
    // deleted.
    if (spec.startMeas > spec.endMeas)
        DeleteStaffGroup(group);
    else
        spec.Save(group, kScoreIUList);
}

// The slots of the group's staves in list 0, top first.
bool ScoreSlots(const GroupSpec& spec, int& top, int& bottom) {
    spec.GetSlots(kScoreIUList, top, bottom, true);
    // GetSlots sets both slots or neither, so testing the top one is enough.
    return top != 0;
}

bool IsPending(uint16_t list, int16_t group) {
    return std::any_of(pendingGroups.begin(), pendingGroups.end(),
                       [&](const PendingGroup& p) { return p.list == list && p.group == group; });
}

// Groups of equal settings and staves that touch or overlap become one, until a pass merges none.
void MergeTouchingGroups() {
    // A merge removes a record and changes another, so both inner loops stop and the search starts
    // again from the first group.
    for (bool merged = true; merged;) {
        merged = false;
        for (int16_t a = 0; !merged && GetNextGroupId(a, kScoreIUList);) {
            GroupSpec first;
            if (!first.Load(a, kScoreIUList))
                continue;
            for (int16_t b = a; !merged && GetNextGroupId(b, kScoreIUList);) {
                GroupSpec second;
                // Measure ranges are left out of the comparison, since they are what the merge
                // joins; staves and name texts must match.
                if (!second.Load(b, kScoreIUList) || !first.Equals(second, false, true))
                    continue;
                if (first.startMeas <= 0 || second.startMeas <= 0) {
                    // A system-bound range cannot be compared with a measure range, so all bound
                    // groups are converted first. Passing false for merge keeps this from calling
                    // itself again, and both copies are reloaded because their records may have
                    // changed.
                    ConvertSystemBoundGroups(0, false, false);
                    first.Load(a, kScoreIUList);
                    second.Load(b, kScoreIUList);
                }
                // A group whose system has no measures yet is still bound here and is left alone,
                // as is a reversed range.
                if (first.startMeas <= 0 || second.startMeas <= 0 || first.startMeas > first.endMeas ||
                    second.startMeas > second.endMeas)
                    continue;
                // The added 1 lets neighbours join: 1 to 4 and 5 to 8 become 1 to 8, while 1 to 4
                // and 6 to 8 stay apart. The sum is an int, so a large end measure does not wrap.
                if (second.startMeas > first.endMeas + 1 || first.startMeas > second.endMeas + 1)
                    continue;
                first.startMeas = std::min(first.startMeas, second.startMeas);
                first.endMeas = std::max(first.endMeas, second.endMeas);
                first.Save(a, kScoreIUList);
                DeleteDetailIncis(
                    kGroupTag, kScoreIUList, static_cast<uint16_t>(b), 0,
                    static_cast<int16_t>(CountDetailIncis(kGroupTag, kScoreIUList, static_cast<uint16_t>(b))));
                merged = true;
            }
        }
    }
}

// Works on the part that is current when it is called. The order of the steps matters: the merge
// skips reversed ranges, so they are turned round before it runs.
void RepairGroupsOfCurrentPart() {
    const int measures = MSPEC::CountMeasures();
    // 1. A pending group inside a whole-piece group of equal settings takes that group's staves, unless one of the
    // extra staves shows in the pending group's own list.
    for (const PendingGroup& pending : pendingGroups) {
        // The noted group stands in the score's list; its pair's list is the one it came from.
        GroupSpec spec;
        if (!spec.Load(pending.group, kScoreIUList))
            continue;
        int top = 0, bottom = 0;
        if (!ScoreSlots(spec, top, bottom))
            continue;
        ForEachScoreGroup([&](int16_t, const GroupSpec& whole) {
            int wholeTop = 0, wholeBottom = 0;
            // The whole-piece group must enclose the pending one and be larger. For a pending
            // group on slots 2 to 3, one on 1 to 4 qualifies; one on 3 to 5 does not, and one on 2
            // to 3 has nothing to add.
            if (!whole.CoversWholePiece() || !whole.Equals(spec, false, false) ||
                !ScoreSlots(whole, wholeTop, wholeBottom) || wholeTop > top || wholeBottom < bottom ||
                (wholeTop == top && wholeBottom == bottom))
                return true;
            IULIST score(kScoreIUList), own(pending.list);
            // Slots count from 1 and FindStaff gives 0 for a staff that is not listed, hence the
            // index slot - 1 and the test against 0.
            for (int slot = wholeTop; slot <= wholeBottom; ++slot)
                if ((slot < top || slot > bottom) && own.FindStaff(score[slot - 1].inst, -1) != 0)
                    return true;
            spec.startInst = whole.startInst, spec.endInst = whole.endInst;
            spec.Save(pending.group, kScoreIUList);
            // The first group that fits is taken and the walk ends.
            return false;
        });
    }
    // 2. Systems flagged by the reader: the groups that cross them lose the system's measures.
    for (int16_t system = 0; StaffSystemSpec::StepNext(system);) {
        StaffSystemSpec systemSpec;
        if (!systemSpec.Load(system) || !(systemSpec.staveflag & SystemFlag::GroupsToTrim))
            continue;
        const uint16_t list = systemSpec.GetIUListId();
        IULIST staves(list);
        for (int slot = 1; slot <= staves.GetSize() && staves[slot - 1].inst != 0; ++slot)
            ForEachScoreGroup([&](int16_t group, const GroupSpec& spec) {
                // A group spanning several slots is met once per slot. After the first cut its
                // reloaded range no longer covers the system's first measure, so it is not cut
                // twice. Groups noted as pending for this list keep their measures.
                if (spec.CoversWholePiece() || !spec.CoversMeasure(systemSpec.mestart) || IsPending(list, group))
                    return true;
                int first = 0, last = 0;
                spec.GetSlots(list, first, last, true);
                // The system's end measure is exclusive: a system from 5 with end 9 removes
                // measures 5 to 8.
                if (first != 0 && first <= slot && slot <= last)
                    RemoveMeasuresFromGroup(group, systemSpec.mestart, static_cast<int16_t>(systemSpec.mend - 1));
                return true;
            });
        // Clearing the flag and saving the system keeps a later pass from trimming the same groups
        // again.
        systemSpec.staveflag = static_cast<int16_t>(systemSpec.staveflag & ~SystemFlag::GroupsToTrim);
        systemSpec.Save(system);
    }
    // 3. Ranges beyond the piece go; reversed ones turn round.
    ForEachScoreGroup([&](int16_t group, GroupSpec& spec) {
        // Both ends must lie past the last measure. In a piece of 40 measures a group on 45 to 50
        // goes, while one on 30 to 50 stays.
        if (spec.startMeas > measures && spec.endMeas > measures && spec.endMeas != kGroupWholePieceEnd) {
            // The test for a positive start keeps system-bound groups, whose start is negative,
            // from being swapped.
            DeleteStaffGroup(group);
        } else if (spec.startMeas > spec.endMeas && spec.startMeas > 0) {
            std::swap(spec.startMeas, spec.endMeas);
            spec.Save(group, kScoreIUList);
        }
        return true;
    });
    // 4. System-bound copies of a whole-piece group go.
    ForEachScoreGroup([&](int16_t group, const GroupSpec& spec) {
        if (spec.startMeas > 0)
            return true;
        bool duplicate = false;
        ForEachScoreGroup([&](int16_t other, const GroupSpec& whole) {
            // The range is ignored, because the copy has a system in place of measures; settings,
            // staves and names must all agree.
            duplicate = other != group && whole.CoversWholePiece() && whole.Equals(spec, false, true);
            return !duplicate;
        });
        if (duplicate)
            DeleteStaffGroup(group);
        return true;
    });
    // 5. Merge.
    MergeTouchingGroups();
}

} // namespace

// Gives an empty string for id 0, for a block that does not load and for one without text, so
// callers need no check of their own. The limit counts UTF-16 units.
std::u16string BlockPlainText(int16_t block, size_t limit) {
    if (block == 0)
        return {};
    TextBlockDef definition;
    ScvUString text;
    if (!definition.Load(static_cast<uint16_t>(block)) || definition.textID == 0 ||
        !LoadTextUString(static_cast<uint16_t>(definition.GetTextTag()), static_cast<uint16_t>(definition.textID),
                         text))
        return {};
    STRIPPED_TEXT_STREAM plain;
    plain.SetTextW(text.GetText());
    const int size = plain.GetSize();
    // The first call has no buffer and only gives the length; the second fills a string of that
    // size. Both name the base class, so its version of GetRangeW runs.
    std::u16string out(static_cast<size_t>(plain.RAW_TEXT_STREAM::GetRangeW(0, size, nullptr, 0, 0)), u'\0');
    plain.RAW_TEXT_STREAM::GetRangeW(0, size, out.data(), static_cast<int>(out.size()), 0);
    if (out.size() > limit)
        out.resize(limit);
    return out;
}

// A failed load is not reported: the object then keeps its initial values, with the bracket
// cleared.
GroupSpec::GroupSpec(int16_t group) {
    bracket = GroupBracket{};
    Load(group, kScoreIUList);
}

// Copies raw bytes, so a field placed beyond the first kCopiedBytes would not be carried over. The
// name ids are copied as they are, and both groups then share the same text blocks; CopyWithNames
// avoids that.
GroupSpec& GroupSpec::operator=(const GroupSpec& other) {
    std::memcpy(static_cast<void*>(static_cast<GroupSpecData*>(this)), static_cast<const void*>(&other), kCopiedBytes);
    unused = 0;
    return *this;
}

// Reads into a temporary, so a missing record or one of another size leaves the object as it was.
bool GroupSpec::Load(int16_t group, uint16_t list) {
    GroupSpecData read;
    if (LoadDetailData(kGroupTag, list, static_cast<uint16_t>(group), 0, &read, sizeof read) != sizeof read)
        return false;
    *static_cast<GroupSpecData*>(this) = read;
    unused = 0;
    return true;
}

bool GroupSpec::Save(int16_t group, uint16_t list) const {
    GroupSpecData data = *this;
    data.unused = 0;
    return SaveDetailData(kGroupTag, list, static_cast<uint16_t>(group), 0, &data, sizeof data) > 0;
}

// Range, staves and name ids are left as they are.
void GroupSpec::SetPianoDefaults() {
    fullNameXadj = kPianoNameXadj;
    bracket.bracpos = kDefaultBracketPos;
    bracFlag |= BracketFlag::ShowOnSingleStaff;
    flag = static_cast<uint16_t>((flag & kPianoFlagKeep) | kPianoFlagSet);
    bracket.id = BracketKind::Piano;
}

void GroupSpec::SetFullJustification(int justification) {
    SetField(flag, GroupFlag::FullJustificationMask, 0, justification);
}

void GroupSpec::SetAbbrvJustification(int justification) {
    SetField(flag, GroupFlag::AbbrvJustificationMask, GroupFlag::AbbrvJustificationShift, justification);
}

void GroupSpec::SetBarlineKind(int kind) {
    // The value is shifted before the call, so the shift passed on is 0.
    SetField(flag, GroupFlag::BarlineKindMask, 0, kind << GroupFlag::BarlineKindShift);
}

void GroupSpec::SetBarlineStyle(int style) {
    SetField(flag, GroupFlag::BarlineStyleMask, GroupFlag::BarlineStyleShift, style);
}

void GroupSpec::SetFullAlignment(int alignment) {
    SetField(auxFlag, GroupAuxFlag::FullAlignmentMask, 0, alignment);
}

void GroupSpec::SetAbbrvAlignment(int alignment) {
    SetField(auxFlag, GroupAuxFlag::AbbrvAlignmentMask, GroupAuxFlag::AbbrvAlignmentShift, alignment);
}

void GroupSpec::SetGroupOptMode(int mode) {
    SetField(auxFlag, GroupAuxFlag::OptModeMask, GroupAuxFlag::OptModeShift, mode);
}

// An explicit end counts as the whole piece only while it equals the current measure count: 1 to
// 40 qualifies in a piece of 40 measures and no longer does once a measure is added. The special
// end value always qualifies.
bool GroupSpec::CoversWholePiece() const {
    return startMeas == 1 && (endMeas == kGroupWholePieceEnd || endMeas == MSPEC::CountMeasures());
}

bool GroupSpec::OverlapsMeasureRange(int16_t first, int16_t last) const {
    // The first test catches a group lying wholly inside the range, which neither end measure
    // would find: 5 to 6 within 3 to 10.
    return (first <= startMeas && last >= endMeas) || CoversMeasure(first) || CoversMeasure(last);
}

// Gives slots counted from 1 with the start not below the end, or 0 for both. Without fallback
// both outer staves must be in the list. With it, a missing one is replaced by the nearest listed
// staff towards the inside of the group: for staves A to E in a list showing only B, C and D, the
// result is slots 1 to 3.
void GroupSpec::GetSlots(uint16_t list, int& startSlot, int& endSlot, bool fallback) const {
    IULIST staves(list);
    startSlot = staves.FindStaff(startInst, -1);
    endSlot = staves.FindStaff(endInst, -1);
    if (fallback && (startSlot == 0 || endSlot == 0)) {
        // The upper and the lower of the two staves in the score's list, whichever order the group names them.
        IULIST score(kScoreIUList);
        int16_t upper = startInst, lower = endInst;
        if (score.FindStaff(upper, -1) > score.FindStaff(lower, -1))
            std::swap(upper, lower);
        int top = staves.FindStaff(upper, -1), bottom = staves.FindStaff(lower, -1);
        if (top == 0)
            top = staves.FindFollowingSlot(upper, kScoreIUList);
        if (bottom == 0)
            bottom = staves.FindPrecedingSlot(lower, kScoreIUList);
        // Wholly below or above the list's staves; or its two stand-ins follow each other in the score's list
        // the wrong way round.
        if (top == 0 || bottom == 0 ||
            score.FindStaff(staves[top - 1].inst, -1) == score.FindStaff(staves[bottom - 1].inst, -1) + 1)
            top = bottom = 0;
        startSlot = top, endSlot = bottom;
    }
    if (startSlot == 0 || endSlot == 0) {
        startSlot = endSlot = 0;
        return;
    }
    // A group may name its lower staff first, so the slots are put in order here.
    if (endSlot < startSlot)
        std::swap(startSlot, endSlot);
}

bool GroupSpec::ContainsSlot(uint16_t list, int16_t staff) const {
    IULIST staves(list);
    const int slot = staves.FindStaff(staff, 0);
    int first = staves.FindStaff(startInst, -1), last = staves.FindStaff(endInst, -1);
    if (slot == 0 || first == 0 || last == 0)
        return false;
    if (last < first)
        std::swap(first, last);
    return first <= slot && slot <= last;
}

std::u16string GroupSpec::GetNameText(bool full) const {
    return BlockPlainText(full ? fullNameID : abrvNameID, kGroupNameTextLength);
}

// True only when a new block was made; a group with a name of its own gives that id and false. The
// new id is not stored in the group, so the caller has to do that. The copy is plain text, cut to
// kCopiedGroupNameLength.
bool GroupSpec::MakeFullNameFromGroup(int16_t& id, int16_t sourceGroup, bool create) {
    id = fullNameID;
    if (id != 0 || !create)
        return false;
    GroupSpec source;
    if (!source.Load(sourceGroup, kScoreIUList) || source.fullNameID == 0)
        return false;
    id = NewNameBlock(BlockPlainText(source.fullNameID, kCopiedGroupNameLength));
    return id != 0;
}

// Each name gets its own block, so a later edit of one group's name does not show in the other.
void GroupSpec::CopyWithNames(const GroupSpec& other) {
    *this = other;
    if (fullNameID != 0)
        fullNameID = static_cast<int16_t>(TextBlockDef::Duplicate(static_cast<uint16_t>(fullNameID)));
    if (abrvNameID != 0)
        abrvNameID = static_cast<int16_t>(TextBlockDef::Duplicate(static_cast<uint16_t>(abrvNameID)));
}

// The names come last because comparing them may load text, which the cheaper field tests often
// make unnecessary.
bool GroupSpec::Equals(const GroupSpec& other, bool compareRange, bool compareStaves) const {
    return fullNameXadj == other.fullNameXadj && fullNameYadj == other.fullNameYadj && bracket.id == other.bracket.id &&
           bracket.bracpos == other.bracket.bracpos && bracTop == other.bracTop && bracBot == other.bracBot &&
           bracFlag == other.bracFlag && flag == other.flag && abrvNameXadj == other.abrvNameXadj &&
           abrvNameYadj == other.abrvNameYadj && auxFlag == other.auxFlag && customBarShape == other.customBarShape &&
           (!compareRange || (startMeas == other.startMeas && endMeas == other.endMeas)) &&
           (!compareStaves || (startInst == other.startInst && endInst == other.endInst)) &&
           NameTextsEqual(fullNameID, other.fullNameID) && NameTextsEqual(abrvNameID, other.abrvNameID);
}

// Walks all lists, ordered by list and then by id. The caller hands back the last result to get
// the next; both values stay unchanged when the walk ends. Only incident 0 counts, so a group with
// several incidents is met once.
bool GroupSpec::GetNextGroup(uint16_t& list, int16_t& group) {
    eDetailKey key;
    while (NextDetailInci(key, kGroupTag)) {
        const auto keyList = static_cast<uint16_t>(key.cmper1);
        if (key.inci == 0 && (keyList > list || (keyList == list && key.cmper2 > group))) {
            list = keyList, group = key.cmper2;
            return true;
        }
    }
    return false;
}

// Start with 0 and pass the last id back in. The first larger id is taken as the next, which
// relies on the store giving keys in rising order. The id is unchanged when there is none.
bool GetNextGroupId(int16_t& group, uint16_t list) {
    eDetailKey key;
    while (NextDetailInciOfCmper1(key, kGroupTag, list))
        if (key.cmper1 == static_cast<int16_t>(list) && key.inci == 0 && key.cmper2 > group) {
            group = key.cmper2;
            return true;
        }
    return false;
}

// Finds the previous id by walking forward from the start. With ids 2, 5 and 9, it turns 9 into 5,
// and for 2 it answers false and leaves the id alone.
bool GetPreviousGroupId(int16_t& group) {
    int16_t previous = 0;
    for (int16_t next = 0; GetNextGroupId(next, kScoreIUList) && next < group;)
        previous = next;
    if (previous == 0)
        return false;
    group = previous;
    return true;
}

// Moves the id past groups that do not match, so calling again with the same variable continues
// the search. The buffer holds the match only when the answer is true.
bool FindNextGroupForMeasure(int16_t measure, int16_t& group, GroupSpec& buffer) {
    while (GetNextGroupId(group, kScoreIUList))
        if (buffer.Load(group, kScoreIUList) && (buffer.CoversWholePiece() || buffer.CoversMeasure(measure)))
            return true;
    return false;
}

// Gaps are filled first: with 1, 2 and 4 in use the result is 3. Nothing is reserved, so the group
// must be saved before the next call or the same id comes back.
int16_t GetFreeGroupId() {
    int16_t group = 1;
    while (group < kGroupWholePieceEnd && DetailInciExists(kGroupTag, kScoreIUList, static_cast<uint16_t>(group), 0))
        ++group;
    return group;
}

// The lowest matching id wins, and 0 means none. Staff numbers are compared here, not slots.
int16_t FindAsGroupGroupForStaff(int16_t staff, int16_t first, int16_t last) {
    int16_t found = 0;
    ForEachScoreGroup([&](int16_t group, const GroupSpec& spec) {
        if (spec.GetGroupOptMode() == GROUP_OPT_AS_GROUP && spec.startInst <= staff && staff <= spec.endInst &&
            spec.OverlapsMeasureRange(first, last))
            found = group;
        return found == 0;
    });
    return found;
}

bool IsNameTextUsedOnce(int16_t text, bool full) {
    int uses = 0;
    ForEachScoreGroup([&](int16_t, const GroupSpec& spec) {
        uses += (full ? spec.fullNameID : spec.abrvNameID) == text;
        // Counting stops at the second use, since more would not change the answer.
        return uses < 2;
    });
    return uses == 1;
}

// A group uses the text in two ways: its name is the block itself, or its name block refers to the
// text with the given tag and number.
bool IsTextUsedByGroups(int16_t text, int16_t textTag, int16_t number) {
    bool used = false;
    auto names = [&](int16_t block) {
        if (block == 0)
            return false;
        if (block == text)
            return true;
        TextBlockDef definition;
        return definition.Load(static_cast<uint16_t>(block)) && definition.GetTextTag() == textTag &&
               definition.textID == number;
    };
    ForEachScoreGroup([&](int16_t, const GroupSpec& spec) {
        used = names(spec.fullNameID) || names(spec.abrvNameID);
        return !used;
    });
    return used;
}

void DeleteStaffGroup(int16_t group) {
    GroupSpec spec;
    if (spec.Load(group, kScoreIUList)) {
        // A name block goes only when no other group uses it for the same kind of name. This comes
        // before the records are deleted, because the ids are read from the group.
        if (spec.fullNameID != 0 && !OtherGroupUsesName(spec.fullNameID, true, group))
            TextBlockDef::Delete(static_cast<uint16_t>(spec.fullNameID));
        if (spec.abrvNameID != 0 && !OtherGroupUsesName(spec.abrvNameID, false, group))
            TextBlockDef::Delete(static_cast<uint16_t>(spec.abrvNameID));
    }
    const int incidents = CountDetailIncis(kGroupTag, kScoreIUList, static_cast<uint16_t>(group));
    if (incidents > 0)
        DeleteDetailIncis(kGroupTag, kScoreIUList, static_cast<uint16_t>(group), 0, static_cast<int16_t>(incidents));
    UpdateAllMultiStaffInstGroups();
}

void DeleteAllStaffGroups() {
    // The id of a deleted group still serves as the starting point for the next search.
    for (int16_t group = 0; GetNextGroupId(group, kScoreIUList);)
        DeleteStaffGroup(group);
}

// Has to run after the measures were inserted or deleted, because for measure 0 the place is
// worked out from the new count. Appending 4 measures to 40 gives 44 - 4 + 1 = 41, so a group
// ending at 40 grows to 44. Inserting 2 at measure 5 moves a group on 6 to 9 to 8 to 11, and
// extends one on 5 to 8 to 5 to 10.
void ShiftGroupRanges(int16_t measure, bool inserted, int16_t count) {
    const int d = inserted ? count : -count;
    const int c = measure != 0 ? measure : MSPEC::CountMeasures() - d + 1;
    ForEachScoreGroup([&](int16_t group, GroupSpec& spec) {
        const GroupSpec before = spec;
        if (c < spec.startMeas) {
            spec.startMeas = static_cast<int16_t>(spec.startMeas + d);
            // The special end value is not a measure number and must not be shifted, or the group
            // would stop reaching the end of the piece.
            if (spec.endMeas != kGroupWholePieceEnd)
                spec.endMeas = static_cast<int16_t>(spec.endMeas + d);
        } else if ((spec.endMeas >= c && spec.endMeas != kGroupWholePieceEnd) || spec.endMeas == c - 1) {
            spec.endMeas = static_cast<int16_t>(spec.endMeas + d);
        }
        if (spec.startMeas != before.startMeas || spec.endMeas != before.endMeas)
            spec.Save(group, kScoreIUList);
        return true;
    });
}

// Answers whether the measures touched the group. For a group on 5 to 12, removing 3 to 6 leaves 7
// to 12, removing 10 to 15 leaves 5 to 9, and removing 5 to 12 deletes it.
bool RemoveMeasuresFromGroup(int16_t group, int16_t first, int16_t last) {
    GroupSpec spec;
    if (!spec.Load(group, kScoreIUList))
        return false;
    if (last < spec.startMeas || first > spec.endMeas) {
        // The range does not change here, but a reversed group is still deleted; the answer is
        // false either way.
        SaveOrDeleteReversed(spec, group);
        return false;
    }
    if (first <= spec.startMeas && last >= spec.endMeas) {
        DeleteStaffGroup(group);
    } else if (first <= spec.startMeas) {
        spec.startMeas = static_cast<int16_t>(last + 1);
        if (spec.startMeas >= MSPEC::CountMeasures())
            DeleteStaffGroup(group);
        else
            SaveOrDeleteReversed(spec, group);
    } else if (last >= spec.endMeas) {
        spec.endMeas = static_cast<int16_t>(first - 1);
        SaveOrDeleteReversed(spec, group);
    } else {
        // The removed measures lie inside, so the group splits: taking 8 to 9 out of 5 to 12
        // leaves 5 to 7 and makes a new group on 10 to 12. The new half gets its own name blocks.
        GroupSpec after;
        after.CopyWithNames(spec);
        after.startMeas = static_cast<int16_t>(last + 1);
        after.Save(GetFreeGroupId(), kScoreIUList);
        spec.endMeas = static_cast<int16_t>(first - 1);
        SaveOrDeleteReversed(spec, group);
    }
    return true;
}

bool RemoveRegionFromGroups(const SCVREGION& region) {
    bool changed = false;
    const auto list = static_cast<uint16_t>(region.start.iuList);
    // A region may be marked from the bottom up, so its slots are ordered first.
    const int top = std::min(region.start.iuSlot, region.end.iuSlot);
    const int bottom = std::max(region.start.iuSlot, region.end.iuSlot);
    // Ids are gathered before anything is cut, because cutting can delete groups or add new halves
    // that the walk would then meet.
    std::vector<int16_t> groups;
    ForEachScoreGroup([&](int16_t group, const GroupSpec& spec) {
        int first = 0, last = 0;
        spec.GetSlots(list, first, last, true);
        if (first != 0 && first <= bottom && last >= top)
            groups.push_back(group);
        return true;
    });
    for (int16_t group : groups)
        changed = RemoveMeasuresFromGroup(group, region.start.meas, region.end.meas) || changed;
    return changed;
}

namespace {
// Applies change to every group's custom barline shape; true when some group was saved.
template <class Change> bool ChangeGroupBarShapes(Change change) {
    bool saved = false;
    ForEachScoreGroup([&](int16_t group, GroupSpec& spec) {
        const int16_t shape = change(spec.customBarShape);
        if (shape != spec.customBarShape) {
            spec.customBarShape = shape;
            // The save comes first for the same reason: with saved on the left, later groups would
            // not be stored.
            saved = spec.Save(group, kScoreIUList) || saved;
        }
        return true;
    });
    return saved;
}
} // namespace

bool ReplaceGroupBarShape(int16_t oldShape, int16_t newShape) {
    return ChangeGroupBarShapes([&](int16_t shape) { return shape == oldShape ? newShape : shape; });
}

bool IsGroupBarShapeUsed(int16_t shape) {
    bool used = false;
    ForEachScoreGroup([&](int16_t, const GroupSpec& spec) {
        used = spec.customBarShape == shape;
        return !used;
    });
    return used;
}

bool ShiftGroupBarShapes(int16_t from, int16_t delta) {
    // Shape 0 stands for none and is never moved. With from 5 and delta 1, shape 7 becomes 8 and 4
    // stays.
    return ChangeGroupBarShapes(
        [&](int16_t shape) { return shape != 0 && shape >= from ? static_cast<int16_t>(shape + delta) : shape; });
}

bool ClearGroupBarShape(int16_t shape) {
    return ReplaceGroupBarShape(shape, 0);
}

void SetGroupLayoutUpdater(void (*update)()) {
    layoutUpdater = update;
}

void ClearPendingGroups() {
    pendingGroups.clear();
}

// Noting the same pair twice has no effect. It has to happen before RepairGroupsAfterOpen, which
// uses the notes and then clears them.
void NotePendingGroup(uint16_t list, int16_t group) {
    if (!IsPending(list, group))
        pendingGroups.push_back(PendingGroup{list, group});
}

void RepairGroupsAfterOpen() {
    if (UndoOpenState::number != 0)
        return;
    const int16_t document = GetCurrentDocumentNumber();
    // The repair saves records, so the dirty value and undo position are kept here and put back at
    // the end; otherwise opening a document could leave it looking edited.
    const int32_t dirty = GetDocumentDirtyValue(document);
    const int32_t undoPosition = GetUndoPositionOf(document);
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        // The pending groups are needed for each part, so they are cleared only after the last
        // one.
        ForEachPart([](uint16_t) {
            RepairGroupsOfCurrentPart();
            return true;
        });
    }
    SetDocumentDirtyValue(document, dirty);
    SetUndoPositionOf(document, undoPosition);
    pendingGroups.clear();
    SetStaffGroupPassFlag(false);
}

// System 0 means every system. A start of -3 binds the group to system 3; if that system starts at
// 9 and has the exclusive end 13, the group becomes 9 to 12.
void ConvertSystemBoundGroups(int16_t system, bool updateLayout, bool merge) {
    bool converted = false;
    ForEachScoreGroup([&](int16_t group, GroupSpec& spec) {
        if (spec.startMeas >= 0 || (system != 0 && spec.startMeas != -system))
            return true;
        const auto bound = static_cast<int16_t>(-spec.startMeas);
        StaffSystemSpec systemSpec(bound);
        // A system without measures has not been laid out; if allowed, the updater runs and the
        // system is read again. If it is still empty, the group stays bound.
        if ((systemSpec.mestart == 0 || systemSpec.mend == 0) && updateLayout) {
            if (layoutUpdater)
                layoutUpdater();
            systemSpec.Load(bound);
        }
        if (systemSpec.mestart > 0 && systemSpec.mend > 0) {
            spec.startMeas = systemSpec.mestart;
            spec.endMeas = static_cast<int16_t>(systemSpec.mend - 1);
            converted = spec.Save(group, kScoreIUList) || converted;
        }
        return true;
    });
    // Merging follows only a conversion of all systems that saved something, since only new
    // measure ranges can make groups touch.
    if (system == 0 && merge && converted)
        MergeTouchingGroups();
}
