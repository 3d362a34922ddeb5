/*
 * Rewrites the records of older documents in place, one upgrade step per public function: the
 * frame holders with their clef lists, and words of staff, staff-style, staff-system, page and
 * instrument-use records. The holder steps collect the keys first, then load, convert and save
 * each record. Several word edits go through EditRecordWord, which turns a byte offset into an
 * incident and a word. The steps share no state but the document's records, so their order
 * matters: a step can only read the layout it was written for.
 */
#include "Mensor/File/Upgrade/UpgradeFrameHolders.h"

#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"

#include <algorithm>
#include <vector>

namespace {

// Whether the document holds any detail of the tag.
bool AnyDetailOfTag(int16_t tag) {
    eDetailKey key;
    // Starting from kNoTag makes the walk begin at the tag's first incident, so a single step
    // answers the question.
    key.tag = kNoTag;
    return NextDetailInci(key, tag);
}

constexpr uint16_t kClefListFlag = 0x0400;
constexpr uint16_t kExtraLayersFlag = 0x0200;
constexpr int kLayers = 4;
// The clef-change percent of the document options is the holders' default.
constexpr int16_t kBuiltInClefPercent = 75;
constexpr UINT kNoticeBoxType = 0x40;

int16_t DefaultClefPercent() {
    IncidentWords w;
    LoadOptionRecord(OldOption::ClefChangePercent.record, w);
    // A stored percent of 0 counts as not set: 0 gives 75, 60 stays 60.
    return w[OldOption::ClefChangePercent] != 0 ? w[OldOption::ClefChangePercent] : kBuiltInClefPercent;
}

struct Holder {
    uint16_t staff, measure;
};
// The holders at incident 0, in key order.
std::vector<Holder> FrameHolders() {
    // The keys are copied out before anything is changed, so the callers can resave or delete
    // holders without disturbing a walk over the same records.
    std::vector<Holder> holders;
    eDetailKey key;
    key.tag = kNoTag;
    // A holder of two incidents comes up twice in the walk; taking incident 0 alone lists it once.
    while (NextDetailInci(key, DetailTag::FrameHolder))
        if (key.inci == 0)
            holders.push_back({static_cast<uint16_t>(key.cmper1), static_cast<uint16_t>(key.cmper2)});
    return holders;
}

// Holders of the 2004 layout (OldWord::FrameHolder2004).
int LoadHolder(const Holder& h, int16_t* w) {
    // Words that are not stored stay 0, so a holder of one incident can be read like a full one;
    // the returned incident count tells the two apart.
    std::fill(w, w + 2 * kDetailInciWords, int16_t{0});
    return LoadDetailIncis(DetailTag::FrameHolder, h.staff, h.measure, 0, 2, w);
}
void SaveHolder(const Holder& h, const int16_t* words) {
    // The seven words are padded with zeros to two whole incidents. The count of stored incidents
    // goes along because a holder of the 98 layout can grow from one incident to two.
    int16_t w[2 * kDetailInciWords] = {};
    std::copy(words, words + kFrameHolderWords, w);
    ReplaceDetailRecord(DetailTag::FrameHolder, h.staff, h.measure,
                        CountDetailIncis(DetailTag::FrameHolder, h.staff, h.measure), w, 2);
}

// The staff records of the staves and of the staff styles: incident and word of a field at a byte offset.
template <typename Change> void EditRecordWord(int16_t tag, int byteOffset, Change&& change) {
    // With incidents of 12 bytes, offset 74 is incident 6, word 1 (74 = 6 x 12 + 2), and offset 10
    // is incident 0, word 5.
    const auto inci = static_cast<int16_t>(byteOffset / kOtherInciSize);
    const int word = (byteOffset % kOtherInciSize) / 2;
    for (uint16_t cmper : OtherCmpersOf(tag)) {
        IncidentWords w;
        // Records too short to reach the incident are passed over, not lengthened.
        if (!LoadOtherInci(tag, cmper, inci, w.w))
            continue;
        auto value = static_cast<uint16_t>(w.w[word]);
        // The callback edits the value by reference and says whether to save it; a callback that
        // returns false loses its edit.
        if (change(cmper, value)) {
            w.w[word] = static_cast<int16_t>(value);
            SaveOtherInci(tag, cmper, inci, w.w);
        }
    }
}
// Splits the offset as EditRecordWord does, for code that needs to look at another word of a
// record: offset 20 is incident 1, word 4.
uint16_t RecordWord(int16_t tag, uint16_t cmper, int byteOffset) {
    IncidentWords w;
    LoadOtherInci(tag, cmper, static_cast<int16_t>(byteOffset / kOtherInciSize), w.w);
    return static_cast<uint16_t>(w.w[(byteOffset % kOtherInciSize) / 2]);
}

// Byte offsets, to be split by EditRecordWord and RecordWord, not word indexes.
constexpr int kStaffNotationWord = 4;
constexpr int kStaffFlagWord = 10;
constexpr int kStyleFlagWord = 74;
constexpr int kStyleMaskWord = 76;
constexpr uint16_t kNotationKindMask = 0x000F;
constexpr uint16_t kTablature = 3, kPercussion = 4;
// Bit 8 of the notation word, one of the bits that kNotationFieldsBefore2010 keeps.
constexpr uint16_t kStrictKindFlag = 0x0100;
// The notation word of the layouts before 2010: the kind (bits 0-3), the second kind (bits 4-7) and six flags (bits
// 8-12 and 15). Bits 13 and 14 are flags of the 2010 packing that those layouts did not have.
constexpr uint16_t kNotationFieldsBefore2010 = 0x9FFF;

} // namespace

// Spreads a holder over the 2004 layout: the first layer's frame sits in the old holder itself,
// those of layers 1 to 3 in a separate list that the holder names. Old and new words are in
// separate arrays, so no field is overwritten before it is read.
void UpgradeFrameHoldersPre98b5() {
    AdvanceUpgradeProgress();
    const int16_t percent = DefaultClefPercent();
    for (const Holder& h : FrameHolders()) {
        namespace Old = OldWord::FrameHolder98;
        namespace New = OldWord::FrameHolder2004;
        int16_t old[kDetailInciWords] = {};
        LoadDetailInci(DetailTag::FrameHolder, h.staff, h.measure, 0, old);
        const auto flags = static_cast<uint16_t>(old[Old::Flags]);
        int16_t w[kFrameHolderWords] = {};
        w[New::Clef] = old[Old::Clef];
        // The mask drops 0x0200 and 0x0020 and keeps the rest: 0x0640 becomes 0x0440. The
        // extra-layers flag has no more use once the frames are in the holder.
        w[New::Flags] = static_cast<int16_t>(flags & 0xFDDF);
        w[New::Frames] = old[Old::Frame];
        w[New::Percent] = percent;
        // Without the flag the list is not followed, and layers 1 to 3 keep frame 0; a layer with
        // no record in the list keeps 0 too.
        if (flags & kExtraLayersFlag)
            for (uint16_t layer = 1; layer < kLayers; ++layer) {
                int16_t extra[kDetailInciWords] = {};
                if (LoadDetailInci(DetailTag::OldLayerList, static_cast<uint16_t>(old[Old::LayerList]), layer, 0,
                                   extra))
                    w[New::Frames + layer] = extra[OldWord::OldLayerList::Frame];
            }
        SaveHolder(h, w);
    }
    // The loop reads the lists up to the last holder, so they can go only now.
    DeleteAllDetailsOfTag(DetailTag::OldLayerList);
}

// Has to run while the holders are still in the 98 layout, before UpgradeFrameHoldersPre98b5
// rewrites them and deletes the layer lists read here.
void MarkFrameAttributesPre98b5() {
    AdvanceUpgradeProgress();
    constexpr uint16_t kMarkedHolder = 0x0040;
    constexpr uint16_t kMarkedFrame = 0x8000;
    if (!AnyDetailOfTag(DetailTag::SmartShapeEntryMark))
        return;
    for (const Holder& h : FrameHolders()) {
        int16_t old[kDetailInciWords] = {};
        LoadDetailInci(DetailTag::FrameHolder, h.staff, h.measure, 0, old);
        namespace Old = OldWord::FrameHolder98;
        const auto flags = static_cast<uint16_t>(old[Old::Flags]);
        if (!(flags & kMarkedHolder))
            continue;
        for (uint16_t layer = 0; layer < kLayers; ++layer) {
            int16_t frame = old[Old::Frame];
            if (layer > 0) {
                int16_t extra[kDetailInciWords] = {};
                // Layer 0 is the holder's own frame; a later layer comes from the list and counts
                // as 0, no frame, without the flag or the record.
                frame = (flags & kExtraLayersFlag) &&
                                LoadDetailInci(DetailTag::OldLayerList, static_cast<uint16_t>(old[Old::LayerList]),
                                               layer, 0, extra)
                            ? extra[OldWord::OldLayerList::Frame]
                            : 0;
            }
            IncidentWords a;
            // A frame without attributes gets none made for it.
            if (frame == 0 || !LoadOtherInci(OtherTag::FrameAttributes, static_cast<uint16_t>(frame), 0, a.w))
                continue;
            namespace A = OldWord::OldFrameAttributes;
            // A frame reached from two marked holders comes here twice. The first visit sets the
            // mark and word 3 to 0x7FFF; the second finds the mark and clears a bit that 0x7FFF
            // does not have, so the result stays the same.
            if (static_cast<uint16_t>(a.w[A::Flags]) & kMarkedFrame) {
                a.w[A::Word3] = static_cast<int16_t>(a.w[A::Word3] & ~kMarkedFrame);
            } else {
                a.w[A::Flags] = static_cast<int16_t>(a.w[A::Flags] | kMarkedFrame);
                a.w[A::Word3] = 0x7FFF;
                a.w[A::Word4] = -1;
            }
            SaveOtherInci(OtherTag::FrameAttributes, static_cast<uint16_t>(frame), 0, a.w);
        }
    }
}

// Ends the sharing of clef lists between holders, so that a change to the clefs of one measure
// does not show up in another. It reads the 2004 layout.
void UpgradeMidMeasureClefs() {
    AdvanceUpgradeProgress();
    struct Shared {
        uint16_t list;
        Holder holder;
    };
    std::vector<Shared> holders;
    for (const Holder& h : FrameHolders()) {
        int16_t w[2 * kDetailInciWords];
        namespace H = OldWord::FrameHolder2004;
        // With the flag set, the Clef word is the number of a ClefList record, not a clef.
        if (LoadHolder(h, w) > 0 && (static_cast<uint16_t>(w[H::Flags]) & kClefListFlag))
            holders.push_back({static_cast<uint16_t>(w[H::Clef]), h});
    }
    // Sorting puts the holders of one list side by side, and a stable sort keeps them in key
    // order, so the first one keeps the list. Lists 5, 8, 5, 5 become 5, 5, 5, 8, and the second
    // and third holders get copies.
    std::stable_sort(holders.begin(), holders.end(), [](const Shared& a, const Shared& b) { return a.list < b.list; });
    for (size_t i = 1; i < holders.size(); ++i) {
        // The numbers compared are those collected at the start. They are not updated when a
        // holder gets a copy, so a third holder of the same list is still recognised.
        if (holders[i].list != holders[i - 1].list)
            continue;
        const uint16_t copy = GetFreeOtherCmper(OtherTag::ClefList, 1, 0x7FFF, true);
        // The copy is filled by appending, so nothing may remain under its number, or the clefs
        // would follow older incidents.
        DeleteOtherCmper(OtherTag::ClefList, copy);
        const int n = CountOtherIncis(OtherTag::ClefList, holders[i].list);
        std::vector<IncidentWords> clefs(static_cast<size_t>(n));
        LoadOtherIncis(OtherTag::ClefList, holders[i].list, 0, static_cast<int16_t>(n), clefs.data());
        if (n > 0)
            AppendOtherIncis(OtherTag::ClefList, copy, static_cast<int16_t>(n), clefs.data());
        int16_t w[2 * kDetailInciWords];
        const int read = LoadHolder(holders[i].holder, w);
        w[OldWord::FrameHolder2004::Clef] = static_cast<int16_t>(copy);
        // Written back with as many incidents as were read, so the holder keeps its length.
        SaveDetailIncis(DetailTag::FrameHolder, holders[i].holder.staff, holders[i].holder.measure, 0,
                        static_cast<int16_t>(read), w);
    }
}

// Moves the fields from their places in the 2004 layout to those of the current one.
// UpgradeFrameHoldersPre98b5 and UpgradeMidMeasureClefs work on the 2004 layout and so belong
// before it.
void UpgradeFrameHoldersPre2K4v14() {
    AdvanceUpgradeProgress();
    const int16_t percent = DefaultClefPercent();
    for (const Holder& h : FrameHolders()) {
        int16_t old[2 * kDetailInciWords];
        // A holder shorter than its 14 bytes reads as empty.
        if (LoadHolder(h, old) < 2)
            std::fill(std::begin(old), std::end(old), int16_t{0});
        namespace Old = OldWord::FrameHolder2004;
        namespace New = OldWord::FrameHolder;
        int16_t w[kFrameHolderWords] = {};
        w[New::Clef] = old[Old::Clef];
        w[New::Flags] = old[Old::Flags];
        // A holder without a percent takes the document's default, which is 75 if the option is 0
        // as well. A holder read as empty gets it too.
        w[New::Percent] = old[Old::Percent] != 0 ? old[Old::Percent] : percent;
        std::copy(old + Old::Frames, old + Old::Frames + kLayers, w + New::Frames);
        SaveHolder(h, w);
    }
}

void UpgradeStaffSystemFlags() {
    AdvanceUpgradeProgress();
    constexpr int16_t kValue = 1536;
    constexpr int16_t kIncident = 1;
    constexpr int kWord = 5;
    for (uint16_t system : OtherCmpersOf(OtherTag::StaffSystemSpec)) {
        IncidentWords w;
        // Loaded first so that the save puts the other words of the incident back; only word 5,
        // bytes 22 and 23 of the record, is replaced.
        LoadOtherInci(OtherTag::StaffSystemSpec, system, kIncident, w.w);
        w.w[kWord] = kValue;
        SaveOtherInci(OtherTag::StaffSystemSpec, system, kIncident, w.w);
    }
}

void UpgradeStaffSpecFlag1000() {
    AdvanceUpgradeProgress();
    constexpr uint16_t kStyled = 0x1000;
    EditRecordWord(OtherTag::StaffSpec, kStaffFlagWord, [](uint16_t staff, uint16_t& flags) {
        // The flag is made to agree with the records: set when the staff has a staff-style
        // assignment, cleared when it has none. Staves that already agree are not saved.
        const bool styled = OtherInciExists(OtherTag::StaffStyleAssign, staff, 0);
        if (styled == ((flags & kStyled) != 0))
            return false;
        flags = styled ? (flags | kStyled) : static_cast<uint16_t>(flags & ~kStyled);
        return true;
    });
}

void ResaveSecondaryInstrumentUseLists() {
    AdvanceUpgradeProgress();
    constexpr int kSlotIncis = 2;
    constexpr int kDistanceWord = 4;
    for (uint32_t list = 65400; list <= 65408; ++list) {
        const auto cmper = static_cast<uint16_t>(list);
        IncidentWords w;
        // A slot takes two incidents, so slot 3 begins at incident 6. Slot 0 is left as it is, and
        // the first missing slot ends the list.
        for (int slot = 1;
             LoadOtherInci(OtherTag::InstrumentUseList, cmper, static_cast<int16_t>(slot * kSlotIncis), w.w); ++slot) {
            // Slot 1 gets -316, slot 2 gets -736. The 32-bit value is stored low word first: -316
            // is 0xFFFFFEC4, so word 4 takes 0xFEC4 and word 5 takes 0xFFFF.
            const int32_t distance = 104 - 420 * slot;
            w.w[kDistanceWord] = static_cast<int16_t>(static_cast<uint32_t>(distance) & 0xFFFF);
            w.w[kDistanceWord + 1] = static_cast<int16_t>(static_cast<uint32_t>(distance) >> 16);
            SaveOtherInci(OtherTag::InstrumentUseList, cmper, static_cast<int16_t>(slot * kSlotIncis), w.w);
        }
    }
}

void ClearPageFlagBit0() {
    AdvanceUpgradeProgress();
    for (uint16_t page : OtherCmpersOf(OtherTag::PageSpec)) {
        IncidentWords w;
        // Bound before the record is loaded, so the tests below must keep their order: the flag
        // can be looked at only once LoadOtherInci has filled the words. Page 0 is passed over.
        int16_t& flags = w.w[OldWord::OldPageSpec::Flags];
        if (page == 0 || !LoadOtherInci(OtherTag::PageSpec, page, 0, w.w) || !(flags & 1))
            continue;
        flags = static_cast<int16_t>(flags & ~1);
        SaveOtherInci(OtherTag::PageSpec, page, 0, w.w);
    }
}

void UpgradeStaffSpecFlag4() {
    AdvanceUpgradeProgress();
    // Returning true without a test means that each staff record that reaches this word is saved,
    // even when the bit was already clear.
    EditRecordWord(OtherTag::StaffSpec, kStaffFlagWord, [](uint16_t, uint16_t& flags) {
        flags &= static_cast<uint16_t>(~0x0004u);
        return true;
    });
    // In the styles it is the mask word at byte 76, and bit 0x0020 there, that is cleared.
    EditRecordWord(OtherTag::StaffStyle, kStyleMaskWord, [](uint16_t, uint16_t& mask) {
        mask &= static_cast<uint16_t>(~0x0020u);
        return true;
    });
}

void UpgradeStaffNotationKinds() {
    AdvanceUpgradeProgress();
    EditRecordWord(OtherTag::StaffSpec, kStaffNotationWord, [](uint16_t, uint16_t& notation) {
        const uint16_t kind = notation & kNotationKindMask;
        // Only kinds 3 and 4 get the flag: 0x0013 has kind 3 and becomes 0x0113, while 0x0011 has
        // kind 1 and is not saved.
        if (kind != kTablature && kind != kPercussion)
            return false;
        notation |= kStrictKindFlag;
        return true;
    });
    EditRecordWord(OtherTag::StaffStyle, kStaffNotationWord, [](uint16_t style, uint16_t& notation) {
        const uint16_t kind = notation & kNotationKindMask;
        // A style's tablature kind counts only if bit 0x1000 of its flag word is set; percussion
        // needs no such bit. The flag word lies in incident 6 and is read separately, because the
        // callback sees only the notation word in incident 0.
        const bool tablature = kind == kTablature && (RecordWord(OtherTag::StaffStyle, style, kStyleFlagWord) & 0x1000);
        if (kind != kPercussion && !tablature)
            return false;
        notation |= kStrictKindFlag;
        return true;
    });
}

void UpgradeStaffSpecFields2010() {
    AdvanceUpgradeProgress();
    for (const int16_t tag : {OtherTag::StaffSpec, OtherTag::StaffStyle})
        EditRecordWord(tag, kStaffNotationWord, [](uint16_t, uint16_t& notation) {
            // Bits 13 and 14 are dropped, the others stay: 0x6103 becomes 0x0103. A word without
            // those two bits is not saved again.
            const auto packed = static_cast<uint16_t>(notation & kNotationFieldsBefore2010);
            if (packed == notation)
                return false;
            notation = packed;
            return true;
        });
}

// Must not run before UpgradeFrameHoldersPre98b5: a holder of one incident, which that step can
// still read, is too short here and would be deleted with its frames.
void DeleteShortFrameHolders() {
    for (const Holder& h : FrameHolders()) {
        const int count = CountDetailIncis(DetailTag::FrameHolder, h.staff, h.measure);
        if (count * kDetailInciWords < kFrameHolderWords)
            DeleteDetailIncis(DetailTag::FrameHolder, h.staff, h.measure, 0, static_cast<int16_t>(count));
    }
}

void UpgradeGroupedStaffFlags() {
    AdvanceUpgradeProgress();
    // The score's slots: two incidents each, the staff in the first word.
    std::vector<int16_t> slots;
    IncidentWords slot;
    // Stepping by two reads only the first incident of each slot, and the vector ends up in the
    // order of the score.
    for (int16_t inci = 0; LoadOtherInci(OtherTag::InstrumentUseList, 0, inci, slot.w); inci += 2)
        slots.push_back(slot.w[0]);
    // Gives the place in the score, not the staff number: with slots 3, 1, 2, a group from staff 3
    // to staff 2 covers all three. A staff that is not in the score gives -1.
    auto slotOf = [&](int16_t staff) {
        const auto at = std::find(slots.begin(), slots.end(), staff);
        return at == slots.end() ? -1 : static_cast<int>(at - slots.begin());
    };
    // The fields of a staff record of 36 bytes: the flag word (byte 10), and in the second incident the words at
    // bytes 14, 16 and 22.
    struct Staff {
        IncidentWords w[2];
        // The signed and unsigned forms of one integer type may alias, so flags can be set through
        // this reference without a copy back.
        uint16_t& Flags() { return reinterpret_cast<uint16_t&>(w[0].w[5]); }
        int16_t& Byte14() { return w[1].w[1]; }
        int16_t& Word16() { return w[1].w[2]; }
        int16_t& Byte22() { return w[1].w[5]; }
    };
    eDetailKey key;
    key.tag = kNoTag;
    while (NextDetailInci(key, DetailTag::StaffGroup)) {
        int16_t group[kDetailInciWords];
        // Only groups of list 0 count, because the slots were read from that list.
        if (key.inci != 0 || key.cmper1 != 0 || !LoadDetailInciByKey(key, group))
            continue;
        const int first = slotOf(group[0]), last = slotOf(group[1]);
        if (first < 0 || last < 0 || last < first)
            continue;
        std::vector<std::pair<uint16_t, Staff>> staves;
        // All or nothing: the staves are collected as long as they pass, and none is saved until
        // the last has been tested. One failing staff leaves the whole group as it was.
        bool passes = true;
        for (int i = first; i <= last && passes; ++i) {
            Staff st;
            const auto staff = static_cast<uint16_t>(slots[static_cast<size_t>(i)]);
            LoadOtherIncis(OtherTag::StaffSpec, staff, 0, 2, st.w);
            const uint16_t f = st.Flags();
            passes = !(f & 0x2000) && (f & 0x0200) && (f & 0x0040) && (f & 0x8000) && !(st.Byte14() & 0x0001) &&
                     st.Word16() == 1 && (st.Byte22() & 0x0040);
            staves.emplace_back(staff, st);
        }
        if (!passes)
            continue;
        for (auto& [staff, st] : staves) {
            // Without this bit the staff no longer passes the test above, so a later group that
            // includes it is left unchanged.
            st.Byte22() = static_cast<int16_t>(st.Byte22() & ~0x0040);
            st.Flags() |= 0x8040;
            SaveOtherIncis(OtherTag::StaffSpec, staff, 0, 2, st.w);
        }
    }
}

// Only reports: no record is changed, and the first staff with the flag ends the search, so the
// notice appears at most once per call.
void CheckStaffFlag2000() {
    AdvanceUpgradeProgress();
    constexpr int kTranspositionWord = 20;
    constexpr uint16_t kFlag2000 = 0x2000;
    if (!AnyDetailOfTag(DetailTag::EntryChord))
        return;
    for (uint16_t staff : OtherCmpersOf(OtherTag::StaffSpec))
        if (RecordWord(OtherTag::StaffSpec, staff, kTranspositionWord) & kFlag2000) {
            AlertBox(nullptr, kNoticeBoxType, LibraryString::TransposedChordsNotice);
            return;
        }
}
