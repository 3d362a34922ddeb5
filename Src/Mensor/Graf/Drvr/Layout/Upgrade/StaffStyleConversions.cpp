/*
 * Turns older ways of marking notation and hiding staves into staff styles, staff-record flags and
 * score-list groups while a document is upgraded. Per-measure notation codes become styles
 * assigned to measure ranges; a staff missing from a system's staff list gets a hide-staff style
 * over that system's measures, or a flag on its own record. Both kinds of style are written by
 * SaveOlderStyleRecord in an older layout and attached by AddStyleRanges. Order matters in the
 * 2011 step: the old hidden bit is translated before new hide flags are set, since the translation
 * would clear them. The 2012 step moves the percussion font and switches the stores to the newer
 * layout.
 */
#include "Mensor/Graf/Drvr/Layout/Upgrade/StaffStyleConversions.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/HiddenMusicOptions.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Layout/Pages/StaffSystemLayout.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyleInstruments.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/StaffSpecUpgrade.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/CodePages.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The alternate-notation word of a staff record and of a style's staff part (byte 4): a code in bits 0-3, a value
// in bits 4-7 and single flags.
constexpr int kAltNotationWord = 2;
constexpr uint16_t kAltCodeBits = 0x000F;
// Covers the code and the value together, so clearing it resets both at once.
constexpr uint16_t kAltLowByte = 0x00FF;
constexpr uint16_t kAltFlagsOfStaves = 0x0100 | 0x0200 | 0x0400 | 0x1000 | 0x8000;
constexpr uint16_t kAltFlagClearedOnStaves = 0x0800;
constexpr uint16_t kAltFlagsOfSlashes = 0x0100 | 0x1000 | 0x8000;
constexpr uint16_t kAltFlagsOfRepeats = 0x1000;

// The frame holder's flag word (word 1 of incident 0): the measure's alternate-notation code in bits 0-3.
constexpr int kHolderFlagWord = 1;
// Code 5 takes the style of code 4.
constexpr uint16_t kCodeOfStyle4 = 5, kStyle4Code = 4;

constexpr uint16_t kNewStyleFlags = 0x0002;
// The staff record's flag word (byte 10).
constexpr int kStaffFlagWord = 5;

// The code and flags are or-ed into the style's alternate-notation word; name is the string
// resource that gives the style its name.
struct CodeStyle {
    uint16_t code;
    uint16_t flags;
    UINT name;
};
// Codes 5 and 7 to 15 have no entry: code 5 shares the style of code 4, the others get no style.
constexpr CodeStyle kCodeStyles[] = {
    {0, kAltFlagsOfStaves, LibraryString::NormalNotationStyleName},
    {1, kAltFlagsOfSlashes, LibraryString::SlashNotationStyleName},
    {2, kAltFlagsOfSlashes, LibraryString::RhythmicNotationStyleName},
    {3, kAltFlagsOfRepeats, LibraryString::OneBarRepeatStyleName},
    {4, kAltFlagsOfRepeats, LibraryString::TwoBarRepeatStyleName},
    {6, kAltFlagsOfStaves, LibraryString::BlankNotationStyleName},
};
// The styles of these codes stay when no measure uses them.
constexpr uint16_t kLastKeptCode = 3;

// A style record in the layout of the older documents: the staff part (72 bytes in 2001, 84 in 2010), the masks,
// two words, the flags and a 48-byte 8-bit name; the 2001 records carry the conversion mark in the name's last byte.
int16_t SaveOlderStyleRecord(const StaffStyleData& style, const std::u16string& name, int staffBytes) {
    // Callers get 0 both when no id is free and when the save fails, so they must test the result
    // before assigning the style.
    const int16_t id = StaffStyle::GetFreeId();
    if (id == 0)
        return 0;
    // 72 + 60 = 132 bytes or 84 + 60 = 144, the two sizes LoadOlderStaffStyleRecord accepts. The
    // zero fill pads the name.
    std::vector<uint8_t> record(static_cast<size_t>(staffBytes + kStyleTailBytes), 0);
    std::memcpy(record.data(), &style.spec, static_cast<size_t>(staffBytes));
    // Copied in one run from mask1 on, so the masks, the two words and the flags must stay
    // adjacent and in this order in StaffStyleData.
    std::memcpy(record.data() + staffBytes, &style.mask1, kStyleWordsBytes);
    const std::string text = WideToAnsi(name);
    // At most 47 of the 48 bytes are filled, which leaves the last one as terminator, or free for
    // the mark.
    std::memcpy(record.data() + staffBytes + kStyleWordsBytes, text.data(),
                std::min<size_t>(text.size(), kStyleNameBytes - 1));
    // The last byte is 72 + 12 + 47 = 131, where LoadOlderStaffStyleRecord looks for the mark in a
    // 132-byte record of an early data version.
    if (staffBytes == kOldStaffSpecBytes)
        record.back() = kStaffStyleConvertedMark;
    if (SaveOtherMultiInci(OtherTag::StaffStyle, static_cast<uint16_t>(id), 0, record.data(),
                           static_cast<int>(record.size())) <= 0)
        return 0;
    return id;
}

// The style changes nothing but the alternate notation: mask2 names that one property and mask1 is
// empty.
int16_t CreateCodeStyle(const CodeStyle& kind) {
    StaffStyleData style;
    style.spec = StaffSpecData{};
    // For code 3 this is 0x0003 | 0x1000 = 0x1003; the value in bits 4-7 stays 0.
    style.spec.altFlag = static_cast<uint16_t>(kind.code | kind.flags);
    style.mask1 = 0;
    style.mask2 = StyleMask2::AltNotation;
    style.sfflag = kNewStyleFlags;
    return SaveOlderStyleRecord(style, CachedStringResource(kind.name), kOldStaffSpecBytes);
}

// Ranges of styles added to a staff's assignments: touching or overlapping ranges of one style joined, the list
// in the order of the starts, and the staff marked as having styles.
void AddStyleRanges(int16_t staff, std::vector<StaffStyleAssign> added) {
    // New ranges go in ahead of the stored ones, and the stable sort keeps that order where two
    // ranges have the same start.
    std::vector<StaffStyleAssign> list = std::move(added);
    const int stored = CountStaffStyleAssigns(staff);
    for (int i = 0; i < stored; ++i)
        if (StaffStyleAssign assign; LoadStaffStyleAssign(staff, i, assign))
            list.push_back(assign);
    std::stable_sort(list.begin(), list.end(), [](const StaffStyleAssign& a, const StaffStyleAssign& b) {
        return a.range.start < b.range.start;
    });
    std::vector<StaffStyleAssign> joined;
    for (const StaffStyleAssign& assign : list) {
        // The comparison is with the last joined entry alone, so two ranges of one style with
        // another style's range sorted between them stay separate. Single measures 3, 4 and 5 of
        // one style become one range 3 to 5.
        MeasPointRange united;
        if (!joined.empty() && joined.back().style == assign.style &&
            MeasPointRange::Union(joined.back().range, assign.range, united))
            joined.back().range = united;
        else
            joined.push_back(assign);
    }
    // Entries are rewritten from 0 and the rest deleted: when 2 stored and 3 added ranges join
    // into 1, entry 0 is written and those from 1 on are removed.
    for (size_t i = 0; i < joined.size(); ++i)
        SaveStaffStyleAssign(staff, static_cast<int>(i), joined[i]);
    DeleteStaffStyleAssignsFrom(staff, static_cast<int>(joined.size()));
    // The staff record may still be in an older layout: only its flag word is touched.
    IncidentWords head;
    // Incident 0 holds the first 12 bytes, so the flag word at byte 10 can be changed without
    // knowing the record's full size.
    if (!joined.empty() && LoadOtherInci(OtherTag::StaffSpec, static_cast<uint16_t>(staff), 0, head.w)) {
        head.w[kStaffFlagWord] = static_cast<int16_t>(head.w[kStaffFlagWord] | StaffFlag::HasStyles);
        SaveOtherInci(OtherTag::StaffSpec, static_cast<uint16_t>(staff), 0, head.w);
    }
}

// Covers whole measures, first and last included; a single measure has first equal to last.
StaffStyleAssign MeasureRange(int16_t style, int16_t first, int16_t last) {
    StaffStyleAssign assign;
    assign.style = style;
    assign.range = {{first, 0}, {last, kEndOfMeasure}};
    return assign;
}

} // namespace

// Resets the notation word of the staff records, creates the styles, strips the codes from the
// frame holders while collecting ranges by staff, then assigns those ranges. The styles must exist
// before the holders are walked, because their ids go straight into the ranges.
void ConvertMeasureAttributesToStaffStyles() {
    AdvanceUpgradeProgress();
    ForEachOtherIncident(OtherTag::StaffSpec, [](const eOtherKey& key, int16_t* w) {
        if (key.inci != 0)
            return false;
        auto word = static_cast<uint16_t>(w[kAltNotationWord]);
        // The low byte goes, the staff flags (0x9700 together) are set and 0x0800 is cleared;
        // 0x2000 and 0x4000 pass through. For example 0x0823 becomes 0x0800, then 0x9F00, then
        // 0x9700.
        word = static_cast<uint16_t>(((word & ~kAltLowByte) | kAltFlagsOfStaves) & ~kAltFlagClearedOnStaves);
        w[kAltNotationWord] = static_cast<int16_t>(word);
        return true;
    });

    std::map<uint16_t, int16_t> styleOfCode;
    // A style that could not be created stays in the map with id 0, which the code below tests
    // for.
    for (const CodeStyle& kind : kCodeStyles)
        styleOfCode[kind.code] = CreateCodeStyle(kind);

    // The holders in key order: by staff, then measure.
    std::map<int16_t, std::vector<StaffStyleAssign>> assignments;
    std::map<uint16_t, bool> used;
    ForEachDetailIncident(DetailTag::FrameHolder, [&](const eDetailKey& key, int16_t* w) {
        const auto flags = static_cast<uint16_t>(w[kHolderFlagWord]);
        uint16_t code = flags & kAltCodeBits;
        if (key.inci != 0 || code == 0)
            return false;
        // A flag word of 0x0015 is stored as 0x0010; its code 5 is then looked up as 4.
        w[kHolderFlagWord] = static_cast<int16_t>(flags & ~kAltCodeBits);
        if (code == kCodeOfStyle4)
            code = kStyle4Code;
        // Codes without a style of their own only lose the code.
        if (auto style = styleOfCode.find(code); style != styleOfCode.end() && style->second != 0) {
            // cmper1 is the staff and cmper2 the measure. One range per measure is collected;
            // AddStyleRanges joins the neighbours.
            assignments[key.cmper1].push_back(MeasureRange(style->second, key.cmper2, key.cmper2));
            used[code] = true;
        }
        return true;
    });
    for (const auto& [staff, ranges] : assignments)
        AddStyleRanges(staff, ranges);

    // With the table above this can remove the styles of codes 4 and 6. A measure with code 5
    // counts as a use of code 4.
    for (const auto& [code, style] : styleOfCode)
        if (code > kLastKeptCode && !used[code] && style != 0)
            DeleteOtherCmper(OtherTag::StaffStyle, static_cast<uint16_t>(style));
}

namespace {

// The font kind that took the percussion kind's font in 2012.
constexpr int kOlderPercussionFontKind = 13;

// Bits of the staff-system flags of the 2010 layouts: the system has a staff list of its own.
constexpr int16_t kOwnStaffList2010 = 0x4000;
// The system lists are numbered by system below this id.
constexpr int32_t kFirstViewListId = 0x8000;
// The notation flags of 2011 (bits 14-15 of the word at byte 44) and the older hidden bit (byte 22).
constexpr uint16_t kNotationFlags2011 = 0xC000;
constexpr int kNotationFlagsShift = 14;
constexpr uint16_t kHiddenInStyle = 2, kHiddenInScore = 1;
constexpr uint16_t kOldHiddenBit = StaffInstFlag::NoStaffLines;
constexpr int16_t kGroupToLastMeasure = 0x7FFF;

// Replaces both bits with a value from 0 to 3: kHiddenInStyle gives 2 << 14 = 0x8000,
// kHiddenInScore 1 << 14 = 0x4000.
void SetNotationFlags(StaffSpecData& spec, uint16_t value) {
    spec.moreFlags = static_cast<uint16_t>((spec.moreFlags & ~kNotationFlags2011) | (value << kNotationFlagsShift));
}

// The hide-staff style, written in the 2010 layout of the records around it.
int16_t CreateHideStaffStyle() {
    StaffStyleData style;
    style.mask2 |= StyleMask2::HideMode;
    SetNotationFlags(style.spec, kHiddenInStyle);
    style.spec.instflag &= static_cast<uint16_t>(~kOldHiddenBit);
    return SaveOlderStyleRecord(style, CachedStringResource(LibraryString::HideStaffStyleName), kStaffSpec2010Bytes);
}

// The style is made the first time a step needs it.
class HideStaffStyle {
public:
    // One object hands out the same style however many staves and parts its user walks. After a
    // failed creation id stays 0 and the next call tries again, so callers must skip a 0.
    int16_t Get() {
        if (id == 0)
            id = CreateHideStaffStyle();
        return id;
    }

private:
    int16_t id = 0;
};

// Reads slots from 1 until one yields staff 0. Special staves are left out but do not end the
// walk.
std::vector<int16_t> ScoreListStaves() {
    std::vector<int16_t> staves;
    for (int slot = 1;; ++slot) {
        INSTUSED entry;
        const int16_t staff = SlotToInst(kScoreIUList, slot, -1, &entry);
        if (staff == 0)
            break;
        if (!entry.IsSpecialStaff())
            staves.push_back(staff);
    }
    return staves;
}

// The groups of the current part whose list is wanted, as (list, group).
template <typename Wanted> std::vector<std::pair<uint16_t, int16_t>> GroupsOf(Wanted&& listWanted) {
    // The keys are gathered before the caller acts, because callers delete groups or add them to
    // the score list, which could disturb a walk over the same store. Testing for incident 0 lists
    // a group of several incidents once.
    std::vector<std::pair<uint16_t, int16_t>> groups;
    eDetailKey key;
    while (NextDetailInci(key, DetailTag::StaffGroup))
        if (key.inci == 0 && listWanted(static_cast<uint16_t>(key.cmper1)))
            groups.emplace_back(static_cast<uint16_t>(key.cmper1), key.cmper2);
    return groups;
}

void DeleteGroupRecord(uint16_t list, int16_t group) {
    DeleteDetailIncis(DetailTag::StaffGroup, list, static_cast<uint16_t>(group), 0, kInciToEnd);
}

// A record of the staff part as words: the flag words the 2011 steps touch lie in the first 72 bytes of every
// layout.
constexpr int kStaffPartWords = kOldStaffSpecBytes / 2;

// Lets change edit the first 72 bytes and writes back those 36 words if it returns true. This
// serves staff and style records alike because a style record begins with its staff part. A
// shorter record is left alone and gives false.
template <typename Change> bool EditStaffPart(int16_t tag, uint16_t cmper, Change&& change) {
    StaffSpecData spec;
    if (LoadOtherMultiInci(tag, cmper, 0, &spec, kOldStaffSpecBytes) < kOldStaffSpecBytes || !change(spec))
        return false;
    SaveOtherWords(tag, cmper, reinterpret_cast<const int16_t*>(&spec), kStaffPartWords);
    return true;
}

// Whether a style record (of any layout) bears the name of the hide-staff style.
bool IsHideStaffStyle(uint16_t id) {
    const std::u16string& hide = CachedStringResource(LibraryString::HideStaffStyleName);
    // A record of the current size is compared as UTF-16. The older sizes hold 8-bit text, so
    // there the resource name is converted to the ANSI code page and the bytes are compared.
    if (CountOtherIncis(OtherTag::StaffStyle, id) * kOtherInciSize == kStaffStyleBytes) {
        StaffStyle style;
        style.Load(static_cast<int16_t>(id));
        char16_t name[kStaffStyleNameLength + 1] = {};
        style.GetName(name, kStaffStyleNameLength + 1);
        return hide == name;
    }
    StaffStyleData style;
    if (!LoadOlderStaffStyleRecord(id, style))
        return false;
    const std::string text = WideToAnsi(hide);
    const auto* name = reinterpret_cast<const char*>(style.styleName);
    // The length is bounded because the name may fill its 48 bytes without a zero; comparing
    // lengths first keeps a longer name with the same beginning from matching.
    return strnlen(name, kStyleNameBytes) == text.size() && std::memcmp(name, text.data(), text.size()) == 0;
}

} // namespace

// A set hidden bit gives 0xC000 in the notation bits, a clear one gives 0, whatever they held
// before. It must run once per record: a second run finds the hidden bit gone and clears what the
// first one set. The result tells EditStaffPart whether to write.
bool FixNotationFlags2011(StaffSpecData& spec) {
    const StaffSpecData before = spec;
    if (spec.instflag & kOldHiddenBit) {
        spec.moreFlags |= kNotationFlags2011;
        spec.instflag &= static_cast<uint16_t>(~kOldHiddenBit);
    } else {
        spec.moreFlags &= static_cast<uint16_t>(~kNotationFlags2011);
    }
    return spec.moreFlags != before.moreFlags || spec.instflag != before.instflag;
}

// False when the staff is already hidden in the range. An overlapping style with HideMode in its
// mask and a notation bit set decides at once; otherwise one overlapping style is enough for true,
// without a look at the staff record. With no overlap the record's own notation bits decide, and a
// record that cannot be read gives true.
bool StaffStylesAllowRange(int16_t staff, int16_t first, int16_t last) {
    const MeasPointRange range{{first, 0}, {last, kEndOfMeasure}};
    bool any = false;
    StaffStyleAssign assign;
    for (int i = 0; LoadStaffStyleAssign(staff, i, assign); ++i) {
        if (!MeasPointRange::Intersect(assign.range, range, nullptr))
            continue;
        any = true;
        StaffStyle style;
        if (style.Load(assign.style) && (style.mask2 & StyleMask2::HideMode) &&
            (style.spec.moreFlags & kNotationFlags2011))
            return false;
    }
    StaffSpecData spec;
    return any ||
           LoadOtherMultiInci(OtherTag::StaffSpec, static_cast<uint16_t>(staff), 0, &spec, kOldStaffSpecBytes) <
               kOldStaffSpecBytes ||
           !(spec.moreFlags & kNotationFlags2011);
}

// A measure without a holder counts as empty. The test measure > 0 ends the loop when last is
// 0x7FFF and the increment wraps to a negative number; it also gives true at once for a first of 0
// or less.
bool StaffIsEmptyInRange(int16_t staff, int16_t first, int16_t last) {
    for (int16_t measure = first; measure <= last && measure > 0; ++measure)
        if (GFHOLD holder; holder.Load(staff, measure) && holder.CountFrames() > 0)
            return false;
    return true;
}

// Settles for each part which systems keep a staff list. A system without the flag loses its list
// and the groups of that list. One with the flag but no stored list shows no staves, which is
// expressed by the hide-staff style on each staff of the score list.
void ConvertSystemStaffLists2011() {
    AdvanceUpgradeProgress();
    LoadViewState();
    HideStaffStyle hide;
    ForEachPart([&](uint16_t) {
        const std::vector<int16_t> staves = ScoreListStaves();
        int16_t last = 0;
        for (int16_t n = 0; StaffSystemSpec::StepNext(n);) {
            last = n;
            StaffSystemSpec system;
            if (!system.Load(n))
                continue;
            const auto list = static_cast<uint16_t>(n);
            if (!(system.staveflag & kOwnStaffList2010)) {
                DeleteIUListRange(list, list, false);
                for (const auto& [groupList, group] : GroupsOf([&](uint16_t l) { return l == list; }))
                    DeleteGroupRecord(groupList, group);
            } else if (!IUListExists(list)) {
                // mend is the measure after the system's last: mestart 5 and mend 9 hide measures
                // 5 to 8. With mend 0 the end is open and no such range can be formed.
                if (system.mend != 0) {
                    const int16_t style = hide.Get();
                    for (int16_t staff : staves)
                        if (style != 0)
                            AddStyleRanges(
                                staff, {MeasureRange(style, system.mestart, static_cast<int16_t>(system.mend - 1))});
                } else if (!staves.empty()) {
                    // The open-ended system gets a list of one entry instead: the first of the
                    // score list, stretched over all measures.
                    INSTUSED first;
                    first.Load(kScoreIUList, 0);
                    first.startMeas = 1, first.startMdur = 0;
                    first.endMeas = kLastMeasPointMeasure, first.endMdur = kEndOfMeasure;
                    first.Save(list, kIUAppend, false);
                }
            }
            system.Save(n);
        }
        // Removes lists numbered past the last system. The upper bound 0x7FFF spares the view
        // lists; without systems last is 0 and the deletion starts at 1.
        DeleteIUListRange(static_cast<uint16_t>(last + 1), static_cast<uint16_t>(kFirstViewListId - 1), false);
        return true;
    });
}

void MoveSystemGroupsToScoreList() {
    const int16_t lastMeasure = static_cast<int16_t>(MSPEC::CountMeasures());
    for (const auto& [list, group] : GroupsOf([](uint16_t) { return true; })) {
        GroupSpec spec;
        if (!spec.Load(group, list))
            continue;
        if (list == kScoreIUList) {
            spec.Save(group, list);
            continue;
        }
        StaffSystemSpec system;
        const auto s = static_cast<int16_t>(list);
        if (system.Load(s) && (system.mestart != 0 || system.mend != 0)) {
            spec.startMeas = system.mestart;
            const int before = system.mend - 1;
            // With mestart 5 and mend 9 the group spans 5 to 8 in a piece of 20 measures; in a
            // piece of 8 its end becomes 0x7FFF.
            spec.endMeas =
                system.mend == 0 || before >= lastMeasure ? kGroupToLastMeasure : static_cast<int16_t>(before);
        } else {
            // A system without measures leaves its negated number in both fields: system 3 gives
            // -3 and -3, which cannot be mistaken for real measures.
            spec.startMeas = spec.endMeas = static_cast<int16_t>(-s);
        }
        // The copy is saved before the original is deleted, so a group stays in its old list when
        // no id is free or the save fails.
        const int16_t id = GetFreeGroupId();
        if (id == 0 || !spec.Save(id, kScoreIUList))
            continue;
        NotePendingGroup(list, id);
        DeleteGroupRecord(list, group);
    }
}

void ConvertGroups2011() {
    AdvanceUpgradeProgress();
    // Must come before the walk, because MoveSystemGroupsToScoreList notes the groups it moves.
    ClearPendingGroups();
    ForEachPart([](uint16_t) {
        MoveSystemGroupsToScoreList();
        return true;
    });
    // Makes RunStaffGroupPassAfterRead run the group repair later.
    SetStaffGroupPassFlag(true);
}

void RunStaffGroupPassAfterRead() {
    if (GetStaffGroupPassFlag())
        RepairGroupsAfterOpen();
}

void ConvertStaffSpecs2011() {
    AdvanceUpgradeProgress();
    for (uint16_t staff : OtherCmpersOf(OtherTag::StaffSpec))
        EditStaffPart(OtherTag::StaffSpec, staff, FixNotationFlags2011);
    // The hide-staff style already uses the new bits with the old hidden bit clear, so
    // FixNotationFlags2011 would wipe its 0x8000 and it would no longer hide.
    for (uint16_t id : OtherCmpersOf(OtherTag::StaffStyle))
        if (!IsHideStaffStyle(id))
            EditStaffPart(OtherTag::StaffStyle, id, FixNotationFlags2011);
    // Must follow both loops: it reads the translated bits through StaffStylesAllowRange, and the
    // 0x4000 it sets on staff records would be wiped by the translation.
    ConvertHiddenStaves();
}

// For each staff of a part, collects the measures of the systems whose list lacks it, then hides
// it there by style or as a whole by its record. Nothing is written for a staff until the question
// about hidden music is settled.
void ConvertHiddenStaves() {
    if (GetPageDrawOptions() == 1)
        return;
    HideStaffStyle hide;
    bool asked = false, stop = false;
    const int16_t lastMeasure = static_cast<int16_t>(MSPEC::CountMeasures());
    ForEachPart([&](uint16_t part) {
        for (int16_t staff : ScoreListStaves()) {
            bool present = false, missingFromLast = false, anyList = false;
            std::vector<std::pair<int16_t, int16_t>> ranges;
            for (int32_t id = 0; GetNextListId(id) && id < kFirstViewListId;) {
                const auto list = static_cast<uint16_t>(id);
                anyList = true;
                if (InstToSlot(list, staff, -1) != 0) {
                    present = true;
                    continue;
                }
                StaffSystemSpec system;
                if (!system.Load(static_cast<int16_t>(id)))
                    continue;
                // An open-ended system gives no range; it is remembered for the question below.
                if (system.mend == 0) {
                    missingFromLast = true;
                    continue;
                }
                const int16_t first = system.mestart;
                int16_t last = static_cast<int16_t>(system.mend - 1);
                // A split can carry the range past mend: with mend 9 and preSplitMeas 12 it ends
                // at measure 11 instead of 8.
                if (FrozenSplit split;
                    (system.staveflag & SystemFlagMore::Split) && split.Load(static_cast<int16_t>(id)))
                    last = std::max<int16_t>(last, static_cast<int16_t>(split.preSplitMeas - 1));
                // Left out when the staff is already hidden there and holds no music, since a
                // further style would change nothing.
                if (StaffStylesAllowRange(staff, first, last) || !StaffIsEmptyInRange(staff, first, last))
                    ranges.emplace_back(first, last);
            }
            // The question is put at most once over all parts: a wish to leave the music
            // unconverted ends the walk, otherwise stop stays false for the staves that follow.
            if (!ranges.empty() || (missingFromLast && !present && !StaffIsEmptyInRange(staff, 1, lastMeasure))) {
                if (GetAskHiddenMusic()) {
                    if (!asked)
                        stop = AskLeaveHiddenMusicUnconverted();
                    asked = true;
                } else {
                    stop = GetSkipHiddenMusic();
                }
                if (stop)
                    return false;
            }
            // A staff that some list shows is hidden by ranges, and so is any staff of a part. In
            // the score, a staff that no list shows is marked on its own record and its ranges are
            // not used.
            if (present || part != SCORE_PART_ID) {
                std::vector<StaffStyleAssign> added;
                for (const auto& [first, last] : ranges)
                    if (const int16_t style = hide.Get())
                        added.push_back(MeasureRange(style, first, last));
                if (!added.empty())
                    AddStyleRanges(staff, added);
            } else if (anyList) {
                // A document without system lists leaves no staff out.
                EditStaffPart(OtherTag::StaffSpec, static_cast<uint16_t>(staff), [](StaffSpecData& spec) {
                    SetNotationFlags(spec, kHiddenInScore);
                    return true;
                });
            }
        }
        return true;
    });
}

// The old percussion font must be copied to the older kind before its own kind is overwritten. Its
// replacement is looked up from the music font and takes that font's size and effects.
void UpgradeStaffFonts2012() {
    AdvanceUpgradeProgress();
    MENSORFONT percussion;
    if (GetDefaultFont(kPercussionFontKind, percussion))
        StoreDefaultFont(kOlderPercussionFontKind, percussion);
    const MENSORFONT music = MENSORFONT::OfKind(FontKind::Music);
    int16_t text = 0, textSize = 0;
    PercussionFontForMusicFont(music.font, percussion.font, text, music.size, textSize);
    StoreDefaultFont(kPercussionFontKind, {percussion.font, music.size, music.efx});
    SaveDefaultFontTable();
    // The stores' records have the layout of 2012b12 from here on: the style passes read them so.
    StaffSpec::SetStoreVersion(kStaffStoreVersion);
    StaffStyle::SetStoreVersion(kStaffStoreVersion);
    // Runs before the playback copy below, which thus comes after the styles are finished.
    FinishStaffStyles2012();
    Notify<PlaybackServices>().CopyStaffStylePlaySpecs();
}
