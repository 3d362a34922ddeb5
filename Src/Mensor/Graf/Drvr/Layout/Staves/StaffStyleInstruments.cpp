/*
 * Treats an instrument change as a staff style whose definition sets instrument groups, laid over
 * a stretch of measures by an assignment. The queries filter a staff's assignments down to such
 * styles and walk them in list order, while the editing functions load the full list, change it
 * and store it again. Lists are read and written for the current part, so code that works on
 * another part switches to it and switches back before returning. Fields pass from staff to style
 * in TakeInstrumentFields and from style to style in SplitOffInstrumentStyle, with the mask bits
 * recording which groups a style sets. The upgrade passes at the end build on these pieces and
 * depend on their order.
 */
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyleInstruments.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/MultiStaffInstGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/StaffSpecUpgrade.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// ShapeNotes is left out, so taking the notation style from a source with this mask leaves the
// target's shape-note bit as it was, whereas SetNotationStyle clears all three bits.
constexpr uint16_t kNotationStyleFlags = StaffFlag::Percussion | StaffFlag::Tablature;
// The tablature bits that travel with a tablature notation style.
constexpr uint16_t kTabMoreFlags = 0x0001 | 0x0002 | 0x0004 | 0x0008 | 0x0010 | 0x0200 | 0x0800 | 0x2000;
// Like kTabMoreFlags and kTabFlags, this selects the bits replaced within a shared word; the
// target's remaining bits in that word are preserved.
constexpr uint16_t kTabInstFlags = 0x0002 | 0x0008 | 0x0010 | 0x0020;
constexpr uint16_t kTabFlags = 0x0100 | 0x0800;
// The masks of the tablature sub-groups that come with a tablature notation style.
constexpr uint16_t kTabMask1 = 0x0010;
// Together 0xF0E0, the exact complement of kNonTabMask2 (0x0F1F). A bit moved into or out of this
// mask has to change there too, or a split would leave it set in both styles or clear it without
// copying it.
constexpr uint16_t kTabMask2 = 0x00E0 | 0xF000;
constexpr uint16_t kTabMask3 = 0x0007;
// What a style keeps of its masks once its tablature is split off.
constexpr uint16_t kNonTabMask2 = 0x0F1F;
// Both bits also belong to kTabMoreFlags. They are ORed in after that family is cleared, so they
// end up set after a split whatever they were before.
constexpr uint16_t kKeptMoreFlagsAfterSplit = 0x2001;
constexpr int32_t kDefaultTabNumberOffset = -1024;
constexpr int kStyleNameUnits = 96;
// The one other group a percussion style gives up before it is split.
constexpr uint16_t kPercussionDroppedMask2 = 0x0200;

// Builds the style from its id on each call, so a loop over assignments looks up one definition
// per entry.
bool DefinesInstrument(int16_t style) {
    return StaffStyle(style).DefinesInstrument();
}

// The instrument-defining assignments of the staff in the current part, in list order.
StaffStyleAssignList InstrumentAssignments(int16_t staff) {
    // The filtered result lacks the staff's other styles. It is meant for reading: storing it as
    // the staff's list would drop them, which is why the functions that save load the full list
    // again.
    StaffStyleAssignList list, out;
    list.Load(staff);
    for (int i = 0; i < list.GetSize(); ++i)
        if (DefinesInstrument(list[i].style))
            out.Append(list[i]);
    return out;
}

int16_t LastMeasure() {
    return static_cast<int16_t>(MSPEC::CountMeasures());
}

// The score and every part following its styles; only the current part when it keeps its own.
template <class Work> void InStyleParts(Work work) {
    // An edit made while the score or a following part is current reaches the score and all
    // following parts. Made in a part with unlinked styles, it stays there. A part whose
    // definition fails to load counts as following.
    SVPartDefinition current;
    const uint16_t part = GetCurrentPartId();
    if (part != SCORE_PART_ID && current.LoadPartDefinition(part) && current.GetStaffStylesUnlinked()) {
        work();
        return;
    }
    // The work takes no part argument; it relies on the walk making each visited part current
    // before the call.
    ForEachPart([&](uint16_t id) {
        SVPartDefinition definition;
        // Skipping an unlinked part still returns true, so the walk goes on to the parts after it.
        if (id != SCORE_PART_ID && definition.LoadPartDefinition(id) && definition.GetStaffStylesUnlinked())
            return true;
        work();
        return true;
    });
}

// The buffer has one unit more than the longest name and starts zeroed, so the text is terminated
// even at full length.
std::u16string StyleName(const StaffStyle& style) {
    char16_t text[kStaffStyleNameLength + 1] = {};
    style.GetName(text, kStaffStyleNameLength + 1);
    return text;
}

// The suffix goes on before the cut, so a long name loses the end of the suffix first, and a name
// already at kStaffStyleNameLength gets none of it.
void SetNameWithSuffix(StaffStyle& style, std::u16string name) {
    name += CachedStringResource(LibraryString::CombinedStaffStyleSuffix);
    name.resize(std::min<size_t>(name.size(), kStaffStyleNameLength));
    style.SetName(name.c_str());
}

// Runs work(mask word, bit) for every bit of the tablature family that comes with a tablature notation style.
template <class Work> void ForEachTablatureBit(Work work) {
    // Shifting the top bit out of the 16-bit value gives 0 and ends the inner loop. The masks hold
    // 1, 7 and 3 bits, so work runs 11 times, with one bit per call because the group copies here
    // are made bit by bit.
    for (auto [word, bits] : {std::pair{kMask1, kTabMask1}, {kMask2, kTabMask2}, {kMask3, kTabMask3}})
        for (uint16_t bit = 1; bit != 0; bit = static_cast<uint16_t>(bit << 1))
            if (bits & bit)
                work(word, bit);
}

// Block 0 means no text and stays 0. A real block is duplicated so that the new owner can edit or
// delete its text without touching the source's.
int16_t DuplicateBlock(int16_t block) {
    return block ? static_cast<int16_t>(TextBlockDef::Duplicate(static_cast<uint16_t>(block))) : block;
}

} // namespace

// The three style bits exclude one another, so all are cleared before one is set. Standard, like a
// number outside the enum, leaves all three clear. The whole flag word is returned, not just the
// style bits.
uint16_t StaffSpec::SetNotationStyle(int number) {
    flag &= static_cast<uint16_t>(~(StaffFlag::Percussion | StaffFlag::Tablature | StaffFlag::ShapeNotes));
    if (number == kNotationPercussion)
        flag |= StaffFlag::Percussion;
    else if (number == kNotationShapeNotes)
        flag |= StaffFlag::ShapeNotes;
    else if (number == kNotationTablature)
        flag |= StaffFlag::Tablature;
    return flag;
}

// Reads the top two bits of moreFlags, not the flag bits that SetNotationStyle writes. The result
// runs from 1 to 4: top bits 10 give 2, plus 1, so 3.
int StaffStyle::GetNotationStyleCode(bool& overridden) const {
    overridden = (mask2 & StyleMask2::HideMode) != 0;
    return ((spec.moreFlags >> 14) & 3) + 1;
}

int16_t FindInstrumentStyleForInstrument(int16_t staff, int32_t instrument) {
    const StaffStyleAssignList list = InstrumentAssignments(staff);
    for (int i = 0; i < list.GetSize(); ++i) {
        StaffSpec spec;
        // The style holds just the stored part of a staff record. Copying it into a full StaffSpec
        // makes GetInstrumentId available for it.
        spec.Stored() = StaffStyle(list[i].style).spec;
        if (spec.GetInstrumentId() == instrument)
            return list[i].style;
    }
    return 0;
}

// Relies on the list running in measure order. With changes over 5-8 and 12-20, measure 3 gives 4,
// measure 6 gives 8, measure 10 gives 11, and measure 25 falls through to the document's last
// measure. Positions within a measure are ignored.
int16_t GetInstrumentSegmentEnd(int16_t staff, int16_t measure) {
    const StaffStyleAssignList list = InstrumentAssignments(staff);
    for (int i = 0; i < list.GetSize(); ++i) {
        if (measure < list[i].range.start.meas)
            return static_cast<int16_t>(list[i].range.start.meas - 1);
        if (list[i].range.end.meas >= measure)
            return list[i].range.end.meas;
    }
    return LastMeasure();
}

int16_t GetInstrumentStyleAt(int16_t staff, int16_t measure) {
    StaffStyleAssignList list;
    list.LoadForRange(staff, {{measure, 0}, {measure, kEndOfMeasure}}, true, false, true);
    // The range must begin at a measure's start and finish at a measure's end, so a style that
    // starts or stops in mid-measure is passed over. When several qualify, the first in the loaded
    // list wins.
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i].range.start.pos == 0 && list[i].range.end.pos == kEndOfMeasure && DefinesInstrument(list[i].style))
            return list[i].style;
    return 0;
}

void GetInstrumentSegment(MeasPointRange& range, int16_t staff, int16_t measure, int16_t& style) {
    // The answer starts as the whole document with style 0 and is narrowed during the walk, so a
    // staff without changes keeps these values.
    range = {{1, 0}, {LastMeasure(), kEndOfMeasure}};
    style = 0;
    const StaffStyleAssignList list = InstrumentAssignments(staff);
    for (int i = 0; i < list.GetSize(); ++i) {
        if (measure < list[i].range.start.meas) {
            range.end = {static_cast<int16_t>(list[i].range.start.meas - 1), kEndOfMeasure};
            return;
        }
        if (list[i].range.end.meas >= measure) {
            // The stored range is handed out as it is, including positions inside a measure,
            // unlike the gap stretches, which run over whole measures.
            range = list[i].range;
            style = list[i].style;
            return;
        }
        // This assignment lies before the measure, so a gap can start no earlier than the measure
        // after it. With changes over 5-8 and 12-20, measure 10 yields 9-11 and measure 25 yields
        // 21 to the last measure, both with style 0.
        range.start = {static_cast<int16_t>(list[i].range.end.meas + 1), 0};
    }
}

void ListInstrumentStyles(int16_t staff, SCVLIST<int16_t>& styles) {
    // Emptied before the staff is checked, so a staff outside the score's list leaves an empty
    // result rather than the caller's old entries.
    styles.SetSize(0);
    if (!IsStaffInScoreList(staff))
        return;
    const StaffStyleAssignList list = InstrumentAssignments(staff);
    for (int i = 0; i < list.GetSize(); ++i) {
        const int16_t style = list[i].style;
        if (std::find(styles.GetPointer(0), styles.GetPointer(0) + styles.GetSize(), style) ==
            styles.GetPointer(0) + styles.GetSize())
            styles.Append(style);
    }
}

bool HasInstrumentChanges(int16_t staff) {
    return IsStaffInScoreList(staff) && HasInstrumentStyleInAnyPart(staff);
}

// The first hit ends the loops over assignments and slots, and the callback then returns false so
// that the part walk ends too. Since 1 is also the fallback, a result of 1 does not prove that
// staff 1 uses the style.
int16_t FindStaffUsingStyle(int16_t style) {
    int16_t found = 0;
    ForEachPart([&](uint16_t) {
        IULIST list(kScoreIUList);
        for (int slot = 1; found == 0 && slot <= list.GetSize(); ++slot) {
            const int16_t staff = list.GetEntry(slot, kIUPlainStaff);
            StaffStyleAssignList assignments;
            assignments.Load(staff);
            // Slots whose entry is 0 or negative hold no staff that can be reported, so their
            // assignments are not searched.
            for (int i = 0; staff > 0 && i < assignments.GetSize() && found == 0; ++i)
                if (assignments[i].style == style)
                    found = staff;
        }
        return found == 0;
    });
    return found ? found : 1;
}

bool CollectGroupInstrumentStyles(int16_t style, SCVLIST<int16_t>& styles) {
    uint16_t part = SCORE_PART_ID;
    int16_t staff = 0;
    MeasPoint start;
    if (!FindStaffStyleUse(style, part, staff, start))
        return false;
    const uint16_t entered = GetCurrentPartId();
    // The group and the instrument styles have to be read in the part where the use was found,
    // since GetInstrumentStyleAt looks at the current part.
    SetCurrentPart(part, false);
    MultiStaffInstGroup group;
    if (const uint16_t number = FindMultiStaffInstGroupOfStaff(staff); number != 0 && group.Load(number))
        for (int i = 0; i < group.CountStaves(); ++i)
            if (const int16_t other = group.GetStaff(i); other != staff)
                styles.Append(GetInstrumentStyleAt(other, start.meas));
    SetCurrentPart(entered, false);
    // The list is not emptied at the start, so entries the caller already had count towards the
    // result, and so do appended zeros.
    return styles.GetSize() > 0;
}

void CollectInstrumentAssignments(const StaffStyleAssignList& list, SCVLIST<StaffStyleAssign>& out) {
    for (int i = 0; i < list.GetSize(); ++i)
        if (DefinesInstrument(list[i].style)) {
            // Takes the style and range but not the record's index, so the copies stand for what
            // is assigned rather than for stored entries.
            StaffStyleAssign copy;
            copy.style = list[i].style;
            copy.range = list[i].range;
            out.Append(copy);
        }
}

// The comparison goes position by position after filtering: differences in other styles do not
// matter, but the same changes in another order count as different.
bool SameInstrumentAssignments(const StaffStyleAssignList& a, const StaffStyleAssignList& b) {
    SCVLIST<StaffStyleAssign> x, y;
    CollectInstrumentAssignments(a, x);
    CollectInstrumentAssignments(b, y);
    if (x.GetSize() != y.GetSize())
        return false;
    for (int i = 0; i < x.GetSize(); ++i)
        if (x[i].style != y[i].style || x[i].range != y[i].range)
            return false;
    return true;
}

void ReplaceStaffStyleInAssignments(int16_t oldStyle, int16_t newStyle, int16_t staff, int16_t startMeasure) {
    InStyleParts([&] {
        StaffStyleAssignList list;
        list.Load(staff);
        bool changed = false;
        // Runs backwards because RemoveAt shifts the entries behind the removed one; a forward
        // walk would skip a neighbour. It also makes the break below stop at the last match.
        for (int i = list.GetSize() - 1; i >= 0; --i) {
            if (list[i].style != oldStyle || (startMeasure != -1 && list[i].range.start.meas != startMeasure))
                continue;
            if (newStyle == 0)
                list.RemoveAt(i);
            else
                list[i].style = newStyle;
            changed = true;
            if (startMeasure != -1)
                break;
        }
        // A part without a match is not written.
        if (changed)
            list.Save(staff, false);
    });
}

void DuplicateStaffStyleAssignments(int16_t style, int16_t newStyle) {
    ForEachPart([&](uint16_t) {
        for (int16_t staff = 0; GetNextStaffWithStyles(staff);) {
            StaffStyleAssignList list;
            list.Load(staff);
            // The count is fixed before twins are appended. Testing the live size instead would
            // visit the twins too, and would never end if both style ids were the same.
            const int count = list.GetSize();
            for (int i = 0; i < count; ++i)
                if (list[i].style == style) {
                    // A copy, not a reference: changing the style through a reference would
                    // restyle the original assignment instead of giving it a twin.
                    StaffStyleAssignRec twin = list[i];
                    twin.style = newStyle;
                    // The index copied from the original belongs to an entry already in the list;
                    // -1 is what the appended records in this code carry instead.
                    twin.index = -1;
                    list.Append(twin);
                }
            if (list.GetSize() != count)
                list.Save(staff, false);
        }
        return true;
    });
}

bool RemoveInstrumentAssignments(int16_t staff, bool currentPartOnly) {
    bool removed = false;
    auto remove = [&] {
        StaffStyleAssignList list;
        list.Load(staff);
        bool changed = false;
        for (int i = list.GetSize() - 1; i >= 0; --i)
            if (DefinesInstrument(list[i].style)) {
                list.RemoveAt(i);
                changed = true;
            }
        if (changed)
            list.Save(staff, false);
        // The flag changed covers one part and decides its save, while removed gathers the result
        // over all visited parts for the caller and the purge.
        removed = removed || changed;
        return true;
    };
    if (currentPartOnly)
        remove();
    else
        ForEachPart([&](uint16_t) { return remove(); });
    // Purging waits until all visited parts are done, so a style is not judged unused while its
    // assignments are still being removed.
    if (removed)
        PurgeUnusedStaffStyles();
    return removed;
}

void CopyInstrumentAssignmentsFromScore(int16_t staff, uint16_t part) {
    const uint16_t entered = GetCurrentPartId();
    SetCurrentPart(part, false);
    // Clears the part's own instrument changes first; otherwise the score's would be added on top
    // of them and overlap. The part's other styles remain.
    RemoveInstrumentAssignments(staff, true);
    SetCurrentPart(SCORE_PART_ID, false);
    const StaffStyleAssignList score = InstrumentAssignments(staff);
    SetCurrentPart(part, false);
    StaffStyleAssignList list;
    // Loads the part's full list after the removal, so its remaining styles are saved back
    // together with the score's instrument changes.
    list.Load(staff);
    for (int i = 0; i < score.GetSize(); ++i) {
        StaffStyleAssignRec rec = score[i];
        rec.index = -1;
        list.Append(rec);
    }
    list.Save(staff, false);
    SetCurrentPart(entered, false);
}

void CopyInstrumentAssignmentsToPart(uint16_t part) {
    // The copy starts by removing the target's instrument assignments. With the score as its own
    // target, they would be gone before they were read.
    if (part == SCORE_PART_ID)
        return;
    const uint16_t entered = GetCurrentPartId();
    SetCurrentPart(SCORE_PART_ID, false);
    IULIST list(kScoreIUList);
    // The staff numbers are gathered while the score is current. The copies that follow switch
    // parts themselves, so they run after the caller's part is back.
    std::vector<int16_t> staves;
    for (int slot = 1; slot <= list.GetSize(); ++slot)
        if (const int16_t staff = list.GetEntry(slot, kIUPlainStaff); staff > 0)
            staves.push_back(staff);
    SetCurrentPart(entered, false);
    for (int16_t staff : staves)
        CopyInstrumentAssignmentsFromScore(staff, part);
}

int16_t FillInstrumentGaps(int16_t staff, bool findOnly, int16_t style) {
    if (!IsStaffInScoreList(staff))
        return 0;
    int16_t first = 0;
    InStyleParts([&] {
        const StaffStyleAssignList list = InstrumentAssignments(staff);
        std::vector<std::pair<int16_t, int16_t>> gaps;
        // A gap begins after a change ends, so measures before the first change are not counted
        // and a staff without changes has none. In a 30-measure document, changes over 5-8 and
        // 12-20 give the gaps 9-11 and 21-30. Adjacent changes over 5-8 and 9-12 give 9 to 8
        // between them, which is dropped.
        for (int i = 0; i < list.GetSize(); ++i) {
            const int16_t from = static_cast<int16_t>(list[i].range.end.meas + 1);
            const int16_t to =
                i + 1 < list.GetSize() ? static_cast<int16_t>(list[i + 1].range.start.meas - 1) : LastMeasure();
            if (from <= to)
                gaps.emplace_back(from, to);
        }
        // Keeps the value from the first visited part that has a gap; later parts with other gaps
        // do not change the result.
        if (!gaps.empty() && first == 0)
            first = gaps.front().first;
        if (findOnly)
            return;
        // All gaps are known before the first one is filled, so applying the style cannot disturb
        // the search.
        for (auto [from, to] : gaps)
            ApplyStaffStyleInParts(style, staff, {{from, 0}, {to, kEndOfMeasure}}, true);
    });
    // Playback is refreshed once after all parts, and not at all for a search or when there was
    // nothing to fill.
    if (!findOnly && first != 0)
        Notify<PlaybackServices>().RefreshPlaybackModelAndMixer(false);
    return first;
}

// A group is copied just when its mask bit is clear, and the bit is then set, so what the style
// already defines wins over the source. Instrument id, marker and the cleared selection do not
// depend on a mask bit.
bool TakeInstrumentFields(StaffStyle& target, int16_t targetId, const StaffSpec& source) {
    target.sfflag &= static_cast<uint16_t>(~StyleFlag::Selected);
    target.spec.instUuid = source.instUuid;
    StaffSpecData& t = target.spec;
    if (!(target.mask1 & StyleMask1::NotationStyle)) {
        t.flag = static_cast<uint16_t>((t.flag & ~kNotationStyleFlags) | (source.flag & kNotationStyleFlags));
        if (source.IsPercussion()) {
            // Drum records already stored under the target's id go first, since the loop appends
            // and would otherwise leave the new ones behind the old.
            DeleteOtherRecords(OtherTag::DrumStaffStyle, static_cast<uint16_t>(targetId));
            // The source's drum records are looked up by its staffID, so a caller passing a staff
            // record must have set that field, as CreateStaffStyleFromStaff and
            // CompleteInstrumentStyles do.
            for (int inci = 0, n = CountOtherIncis(OtherTag::DrumStaff, static_cast<uint16_t>(source.staffID));
                 inci < n; ++inci) {
                OTHERINCI bytes;
                if (LoadOtherInci(OtherTag::DrumStaff, static_cast<uint16_t>(source.staffID),
                                  static_cast<int16_t>(inci), &bytes))
                    AppendOtherInci(OtherTag::DrumStaffStyle, static_cast<uint16_t>(targetId), &bytes);
            }
        } else if (source.IsTablature()) {
            t.capoLowFret = source.capoLowFret;
            t.vertTabNumOff = source.vertTabNumOff;
            t.fretInstID = source.fretInstID;
            t.moreFlags = static_cast<uint16_t>((t.moreFlags & ~kTabMoreFlags) | (source.moreFlags & kTabMoreFlags));
            t.instflag = static_cast<uint16_t>((t.instflag & ~kTabInstFlags) | (source.instflag & kTabInstFlags));
            t.flag = static_cast<uint16_t>((t.flag & ~kTabFlags) | (source.flag & kTabFlags));
            // The tablature settings themselves: every group of the tablature family, each with its mask bit.
            ForEachTablatureBit([&](StyleMaskWord word, uint16_t bit) {
                CopyStaffStyleGroup(source, t, word, bit);
                // Marks each tablature group as set by the style along with its value; without the
                // bit the copied value would not count as defined by the style.
                target.SetMask(word, target.Mask(word) | bit);
            });
        }
        target.mask1 |= StyleMask1::NotationStyle;
    }
    if (!(target.mask1 & StyleMask1::Clef)) {
        t.clefs[0] = source.clefs[0];
        target.mask1 |= StyleMask1::Clef;
    }
    if (!(target.mask1 & StyleMask1::Lines)) {
        CopyStaffStyleGroup(source, t, kMask1, StyleMask1::Lines);
        target.mask1 |= StyleMask1::Lines;
    }
    if (!(target.mask1 & StyleMask1::Transposition)) {
        // The second clef travels with the transposition, not with the first clef, and is governed
        // by the transposition's mask bit. SplitOffInstrumentStyle pairs them in the same way.
        t.transposition = source.transposition;
        t.clefs[1] = source.clefs[1];
        target.mask1 |= StyleMask1::Transposition;
    }
    bool tookFullName = false;
    if (!(target.mask2 & StyleMask2::FullName)) {
        // The style gets a text block of its own, so staff and style do not share one name.
        t.fullName = DuplicateBlock(source.fullName);
        target.mask2 |= StyleMask2::FullName;
        tookFullName = true;
    }
    if (!(target.mask2 & StyleMask2::AbbrvName)) {
        t.abbrvName = DuplicateBlock(source.abbrvName);
        target.mask2 |= StyleMask2::AbbrvName;
    }
    target.mask3 |= StyleMask3::Instrument;
    // A style that already has a name keeps it; an unnamed one gets the default for its id plus
    // the suffix.
    if (target.styleName[0] == 0) {
        char16_t name[kStyleNameUnits] = {};
        StaffStyle::DefaultName(targetId, name, kStyleNameUnits);
        SetNameWithSuffix(target, name);
    }
    return tookFullName;
}

int16_t CreateStaffStyleFromStaff(int16_t staff, int16_t measure) {
    const int16_t id = StaffStyle::GetFreeId();
    if (id == 0)
        return 0;
    StaffSpec spec(staff, MeasPoint{measure, 0});
    spec.staffID = staff;
    StaffStyle style;
    // With all masks clear, TakeInstrumentFields finds no group set and takes all the instrument
    // groups from the staff.
    style.mask1 = style.mask2 = style.mask3 = 0;
    style.sfflag = StyleFlag::Default;
    TakeInstrumentFields(style, id, spec);
    return style.Save(id) ? id : 0;
}

int16_t SplitOffInstrumentStyle(StaffStyle& style, int16_t styleId) {
    const int16_t newId = StaffStyle::GetFreeId();
    if (newId == 0)
        return 0;
    StaffStyle split;
    split.mask1 = split.mask2 = split.mask3 = 0;
    split.spec.instUuid = style.spec.instUuid;
    // A freshly constructed record supplies the values that the first clef and the staff lines
    // fall back to once they have moved out of the style.
    const StaffSpecData defaults;
    StaffSpecData& s = style.spec;
    if (style.mask1 & StyleMask1::NotationStyle) {
        CopyStaffStyleGroup(s, split.spec, kMask1, StyleMask1::NotationStyle);
        split.mask1 |= StyleMask1::NotationStyle;
        if (s.flag & StaffFlag::Percussion) {
            // The drum records are stored under the style's id, so they must move to the new id
            // along with the percussion notation.
            MoveOtherCmper(OtherTag::DrumStaffStyle, static_cast<uint16_t>(styleId), static_cast<uint16_t>(newId));
        } else if (style.IsTablatureStyle()) {
            ForEachTablatureBit([&](StyleMaskWord word, uint16_t bit) {
                // Copies just the tablature groups the style really sets, whereas
                // TakeInstrumentFields takes all eleven from a staff. A group left unset stays
                // unset in the split style.
                if (style.Mask(word) & bit) {
                    CopyStaffStyleGroup(s, split.spec, word, bit);
                    split.SetMask(word, split.Mask(word) | bit);
                }
            });
            s.capoLowFret = 0;
            s.fretInstID = 0;
            s.vertTabNumOff = kDefaultTabNumberOffset;
            // Leaves the bits outside the tablature family alone, including the top two that
            // GetNotationStyleCode reads.
            s.moreFlags = static_cast<uint16_t>((s.moreFlags & ~kTabMoreFlags) | kKeptMoreFlagsAfterSplit);
            style.mask1 &= static_cast<uint16_t>(~kTabMask1);
            style.mask2 &= kNonTabMask2;
            style.mask3 &= static_cast<uint16_t>(~kTabMask3);
        }
        style.mask1 &= static_cast<uint16_t>(~StyleMask1::NotationStyle);
    }
    if (style.mask1 & StyleMask1::Clef) {
        split.spec.clefs[0] = s.clefs[0];
        s.clefs[0] = defaults.clefs[0];
    }
    if (style.mask1 & StyleMask1::Lines) {
        CopyStaffStyleGroup(s, split.spec, kMask1, StyleMask1::Lines);
        CopyStaffStyleGroup(defaults, s, kMask1, StyleMask1::Lines);
    }
    if (style.mask1 & StyleMask1::Transposition) {
        split.spec.transposition = s.transposition;
        split.spec.clefs[1] = s.clefs[1];
        s.transposition = 0;
        s.clefs[1] = 0;
    }
    // The bits move after the values because the tests above need the style's old mask. With Clef
    // and Lines set but no Transposition, the new style gains those two bits and the old one loses
    // them.
    split.mask1 |= style.mask1 & (StyleMask1::Clef | StyleMask1::Lines | StyleMask1::Transposition);
    style.mask1 &= static_cast<uint16_t>(~(StyleMask1::Clef | StyleMask1::Lines | StyleMask1::Transposition));
    if (style.mask2 & StyleMask2::FullName) {
        // The text block itself changes owner: the number moves and the old style's is zeroed, so
        // no duplicate is needed and no block ends up with two owners.
        split.spec.fullName = s.fullName;
        s.fullName = 0;
    }
    if (style.mask2 & StyleMask2::AbbrvName) {
        split.spec.abbrvName = s.abbrvName;
        s.abbrvName = 0;
    }
    split.mask2 |= style.mask2 & (StyleMask2::FullName | StyleMask2::AbbrvName);
    style.mask2 &= static_cast<uint16_t>(~(StyleMask2::FullName | StyleMask2::AbbrvName));
    split.mask3 |= style.mask3 & StyleMask3::Instrument;
    style.mask3 &= static_cast<uint16_t>(~StyleMask3::Instrument);
    // The name is read before either style is renamed. Reading it after the first rename would put
    // the suffix on the new style's name twice.
    const std::u16string name = StyleName(style);
    SetNameWithSuffix(style, name);
    SetNameWithSuffix(split, name);
    return split.Save(newId) ? newId : 0;
}

int16_t SeparateInstrumentChange(StaffStyle& style, int16_t styleId) {
    // Evaluated again after the mask changes below, since dropping a group can leave nothing to
    // separate.
    auto splittable = [&] { return style.DefinesInstrument() && style.HasOtherAttributes(); };
    if (!splittable())
        return 0;
    const bool used = IsStaffStyleUsed(styleId, 0, 0);
    if ((style.spec.flag & StaffFlag::Percussion) && (style.mask1 & StyleMask1::NotationStyle)) {
        // Clears the mask bit in the caller's style even when no split follows. If 0x0200 was its
        // sole attribute beyond the instrument groups, the second test fails and 0 is returned
        // with the bit gone.
        style.mask2 &= static_cast<uint16_t>(~kPercussionDroppedMask2);
        if (!splittable())
            return 0;
    }
    const int newId = SplitOffInstrumentStyle(style, styleId);
    // Each use needs both halves to look as before, so the new style is laid over the same ranges.
    // An unused style has no ranges to copy.
    if (newId != 0 && used)
        DuplicateStaffStyleAssignments(styleId, static_cast<int16_t>(newId));
    return static_cast<int16_t>(newId);
}

void MergeDuplicateStaffStyles() {
    // Ids are gathered first because styles are deleted during the comparison, which would disturb
    // a walk by LoadNext. The gone flags keep deleted ids from being compared again.
    std::vector<int16_t> ids;
    StaffStyle style;
    for (int16_t id = 0; style.LoadNext(id, 2);)
        ids.push_back(id);
    std::vector<bool> gone(ids.size(), false);
    for (size_t a = 0; a < ids.size(); ++a) {
        if (gone[a])
            continue;
        const StaffStyle first(ids[a]);
        for (size_t b = a + 1; b < ids.size(); ++b) {
            if (gone[b])
                continue;
            const StaffStyle second(ids[b]);
            if (first.DiffersFrom(ids[a], ids[b], second))
                continue;
            // An instrument style without a use is not merged here, as the part comparison needs a
            // use of both. Other styles merge wherever they are used.
            if (first.DefinesInstrument()) {
                uint16_t partA = 0, partB = 0;
                int16_t staff = 0;
                MeasPoint start;
                if (!FindStaffStyleUse(ids[a], partA, staff, start) ||
                    !FindStaffStyleUse(ids[b], partB, staff, start) || partA != partB)
                    continue;
            }
            // Assignments are redirected in all parts before the definition is deleted, so none is
            // left pointing at a missing style. If 3, 7 and 9 are equal and mergeable, the uses of
            // 7 and then of 9 go to 3.
            ForEachPart([&](uint16_t) {
                for (int16_t s = 0; GetNextStaffWithStyles(s);) {
                    StaffStyleAssignList list;
                    list.Load(s);
                    bool changed = false;
                    for (int i = 0; i < list.GetSize(); ++i)
                        if (list[i].style == ids[b]) {
                            list[i].style = ids[a];
                            changed = true;
                        }
                    if (changed)
                        list.Save(s, false);
                }
                return true;
            });
            StaffStyle::Delete(ids[b]);
            gone[b] = true;
        }
    }
}

void PurgeUnusedStaffStyles() {
    if (!IsStaffStyleCleanupEnabled())
        return;
    std::vector<int16_t> ids;
    StaffStyle style;
    for (int16_t id = 0; style.LoadNext(id, 2);)
        ids.push_back(id);
    for (int16_t id : ids) {
        if (!IsStaffStyleUsed(id, 0, 0)) {
            StaffStyle::Delete(id);
            continue;
        }
        // Loading the style and saving it straight away writes its current form back to the
        // document.
        if (StaffStyle::IsStoredWithoutFlags(id))
            StaffStyle(id).Save(id);
    }
    // Runs whenever the clean-up is enabled, even if no style was deleted; with it disabled,
    // neither purge nor refresh happens.
    Notify<PlaybackServices>().RefreshPlaybackModelAndMixer(false);
}

void CompleteInstrumentStyles() {
    std::vector<int16_t> ids;
    StaffStyle step;
    for (int16_t id = 0; step.LoadNext(id, 2);)
        ids.push_back(id);
    const uint16_t entered = GetCurrentPartId();
    for (int16_t id : ids) {
        // Each pass gives one use a copy of its own; the last use keeps the definition. The bound only guards
        // against a use that could not be moved.
        for (int uses = 0; uses <= kLastStaffStyleId; ++uses) {
            // Loaded anew in each pass, so the decision rests on the stored definition.
            const StaffStyle style(id);
            uint16_t part = SCORE_PART_ID;
            int16_t staff = 0;
            MeasPoint start;
            if (!style.DefinesInstrument() || !style.HasOtherAttributes() || !FindStaffStyleUse(id, part, staff, start))
                break;
            SetCurrentPart(part, false);
            // The use just found is passed along so that it is the others that make the style
            // shared. With two uses in one part, the first gets a copy and the second completes
            // the original under its own id.
            const bool shared = IsStaffStyleUsed(id, staff, start.meas);
            const int16_t target = shared ? StaffStyle::GetFreeId() : id;
            // Without a free id, or with the staff missing from the score's list, work on this
            // style ends and any uses not yet handled keep it as it is.
            if (target == 0 || !IsStaffInScoreList(staff))
                break;
            // Reads the staff as it stands at the use's start in the use's part, which is why the
            // part was switched above.
            StaffSpec spec(staff, start);
            spec.staffID = staff;
            StaffStyle completed = style;
            if (shared) {
                // The copy owns what the definition owns: its drum staff and its name blocks.
                if ((style.mask1 & StyleMask1::NotationStyle) && (style.spec.flag & StaffFlag::Percussion))
                    CopyOtherCmper(OtherTag::DrumStaffStyle, static_cast<uint16_t>(id), static_cast<uint16_t>(target));
                if (style.mask2 & StyleMask2::FullName)
                    completed.spec.fullName = DuplicateBlock(style.spec.fullName);
                if (style.mask2 & StyleMask2::AbbrvName)
                    completed.spec.abbrvName = DuplicateBlock(style.spec.abbrvName);
            }
            // Groups the style already sets are skipped here, so their drum records and name
            // blocks had to be copied above; for the groups still unset, this call makes its own
            // copies.
            TakeInstrumentFields(completed, target, spec);
            completed.Save(target);
            if (!shared)
                break;
            // Moves this use to the copy, so the next search for the original finds a different
            // one.
            ReplaceStaffStyleInAssignments(id, target, staff, start.meas);
            uint16_t nextPart = SCORE_PART_ID;
            int16_t nextStaff = 0;
            MeasPoint next;
            // Getting the same part, staff and start again means the move had no effect, and
            // further passes would just use up style ids.
            if (FindStaffStyleUse(id, nextPart, nextStaff, next) && nextPart == part && nextStaff == staff &&
                next == start)
                break;
            SetCurrentPart(entered, false);
        }
        // Covers the breaks above, which can leave the loop while the use's part is still current.
        SetCurrentPart(entered, false);
    }
}

void CombineOverlappingInstrumentStyles(int16_t staff, const MeasPointRange& range) {
    StaffStyleAssignList list;
    list.LoadForRange(staff, range, false, false, true);
    int16_t previous = 0, combined = 0;
    std::vector<int16_t> remembered;
    for (int i = 0; i < list.GetSize(); ++i) {
        const int16_t style = list[i].style;
        if (!DefinesInstrument(style))
            continue;
        if (previous == 0) {
            previous = style;
            continue;
        }
        // Folds the styles one at a time: for 4, 6 and 9, Combine joins 4 with 6 into a new style,
        // then joins that one with 9.
        const int16_t base = combined ? combined : previous;
        const int16_t made = StaffStyle(base).Combine(base, style, StaffStyle(style));
        // A failed combination ends the folding, but whatever was combined before it is still put
        // in place below.
        if (made == 0)
            break;
        // The earlier intermediate has no assignment yet and is now contained in the newer one, so
        // it is deleted.
        if (combined)
            StaffStyle::Delete(combined);
        for (int16_t s : {previous, style})
            if (std::find(remembered.begin(), remembered.end(), s) == remembered.end())
                remembered.push_back(s);
        combined = made;
        previous = style;
    }
    // Fewer than two instrument styles, or a failure on the first pair, leaves the assignments
    // untouched.
    if (combined == 0)
        return;
    // The source styles leave the range before the combined one goes in; otherwise it would
    // overlap them and the overlap would be found again.
    for (int16_t style : remembered)
        RemoveStaffStyleRange(staff, range, GetCurrentPartId(), style, true);
    StaffStyleAssignList stored;
    // Loaded after the removals, which change the stored list; an earlier copy would bring the
    // removed stretches back when saved.
    stored.Load(staff);
    StaffStyleAssignRec rec;
    rec.style = combined;
    rec.range = range;
    rec.index = -1;
    stored.Append(rec);
    stored.Save(staff, false);
}

namespace {

// The first stretch where two instrument styles of the staff's list overlap.
bool FindInstrumentOverlap(int16_t staff, MeasPointRange& overlap) {
    const StaffStyleAssignList list = InstrumentAssignments(staff);
    // Compares each pair once. Overlaps of a style with itself do not count, as there is nothing
    // to combine. Changes over 1-8 and 5-12 with different styles give 5-8.
    for (int i = 0; i < list.GetSize(); ++i)
        for (int j = i + 1; j < list.GetSize(); ++j)
            if (list[i].style != list[j].style && MeasPointRange::Intersect(list[i].range, list[j].range, &overlap))
                return true;
    return false;
}

} // namespace

void FinishStaffStyles2012() {
    // Comes first so that the overlaps are combined from completed styles rather than from partly
    // filled ones.
    CompleteInstrumentStyles();
    ForEachPart([](uint16_t) {
        IULIST list(kScoreIUList);
        for (int slot = 1; slot <= list.GetSize(); ++slot) {
            const int16_t staff = list.GetEntry(slot, kIUPlainStaff);
            // Each combination removes one overlap; one that stays ends the staff's walk.
            MeasPointRange overlap, last;
            // The overlap is searched again after each combination because the list has changed.
            // The first flag lets the opening round run while last does not yet hold a real range.
            for (bool first = true; staff > 0 && FindInstrumentOverlap(staff, overlap) && (first || overlap != last);
                 first = false) {
                CombineOverlappingInstrumentStyles(staff, overlap);
                last = overlap;
            }
        }
        return true;
    });
    // Comes last because the passes above create styles, and copies completed from the same staff
    // settings can turn out equal.
    MergeDuplicateStaffStyles();
}

void UpgradeOldStaffStyleRecord(int16_t styleId, uint8_t (&record)[kOldStaffStyleBytes]) {
    // With -1 the caller has already filled the buffer and nothing is read. A read of another
    // length ends the conversion before anything is rearranged.
    if (styleId != -1 && LoadOtherMultiInci(OtherTag::StaffStyle, static_cast<uint16_t>(styleId), 0, record,
                                            kOldStaffStyleBytes) != kOldStaffStyleBytes)
        return;
    if (record[kOldStaffStyleBytes - 1] == kStaffStyleConvertedMark)
        return;
    // The oldest layout: the 36-byte staff part, the masks as one 32-bit value at 36, the flags at 46 and an 8-bit
    // name at 48; the later one: the 72-byte staff part, mask1 at 72, mask2 at 74, mask3 and two words zero, the
    // flags at 82 and the name at 84.
    constexpr int kOldMasks = 36, kOldFlags = 46, kOldName = 48, kOldNameBytes = 48;
    constexpr int kMask1At = 72, kMask2At = 74, kReservedAt = 76, kReservedBytes = 6, kFlagsAt = 82, kNameAt = 84;
    constexpr int kNameChars = 47;
    constexpr uint32_t kMask2Bits = 0x1FFF;
    // The two layouts overlap: the new masks at 72 land inside the old name, which spans 48 to 95.
    // All old values are therefore taken from this copy.
    uint8_t old[kOldStaffStyleBytes];
    std::memcpy(old, record, sizeof old);
    std::memset(record + kNameAt, 0, kOldStaffStyleBytes - kNameAt);
    // The old name may fill its 48 bytes without a terminator, so the search is bounded. At most
    // 47 characters are kept: from 84 they end at 130, leaving byte 131 free for the conversion
    // mark.
    const size_t nameLength = strnlen(reinterpret_cast<const char*>(old + kOldName), kOldNameBytes);
    std::memcpy(record + kNameAt, old + kOldName, std::min<size_t>(nameLength, kNameChars));
    std::memcpy(record + kFlagsAt, old + kOldFlags, sizeof(uint16_t));
    uint32_t masks = 0;
    std::memcpy(&masks, old + kOldMasks, sizeof masks);
    // The low half becomes mask1 and the high half mask2, whose top three bits are dropped. For
    // example, 0x20030041 gives mask1 0x0041 and mask2 0x0003.
    const uint16_t mask1 = static_cast<uint16_t>(masks), mask2 = static_cast<uint16_t>((masks >> 16) & kMask2Bits);
    std::memcpy(record + kMask1At, &mask1, sizeof mask1);
    std::memcpy(record + kMask2At, &mask2, sizeof mask2);
    std::memset(record + kReservedAt, 0, kReservedBytes);
    StaffSpecData spec;
    // The short staff part is laid over a default record and widened in place, then written back
    // at the longer size.
    std::memcpy(static_cast<void*>(&spec), old, kOldestStaffSpecBytes);
    WidenOldestStaffRecord(spec);
    std::memcpy(record, &spec, kOldStaffSpecBytes);
}

void UpgradeOldStaffStyles() {
    SCVLIST<short> ids;
    ListOtherCmpers(OtherTag::StaffStyle, 1, static_cast<uint16_t>(kLastStaffStyleId), ids);
    for (int i = 0; i < ids.GetSize(); ++i) {
        const uint16_t cmper = static_cast<uint16_t>(ids[i]);
        // A record of another size is not of this layout; the upgrade goes on without it.
        if (CountOtherIncis(OtherTag::StaffStyle, cmper) * kOtherInciSize != kOldStaffStyleBytes)
            continue;
        uint8_t record[kOldStaffStyleBytes];
        LoadOtherMultiInci(OtherTag::StaffStyle, cmper, 0, record, kOldStaffStyleBytes);
        // A record that carries the mark is already in the newer layout; rearranging it again
        // would read its fields from the wrong places.
        if (record[kOldStaffStyleBytes - 1] == kStaffStyleConvertedMark)
            continue;
        // The record is already in the buffer, so -1 skips the read. The conversion leaves the
        // last byte zero, so the mark has to be set afterwards and before the save.
        UpgradeOldStaffStyleRecord(-1, record);
        record[kOldStaffStyleBytes - 1] = kStaffStyleConvertedMark;
        SaveOtherMultiInci(OtherTag::StaffStyle, cmper, 0, record, kOldStaffStyleBytes);
    }
}
