/*
 * Keeps staff styles and their assignments to staves, and merges the styles in effect at a point
 * into a staff record. A style is a staff record plus three mask words telling which settings it
 * carries; one table of bit pairs and a few group helpers serve merging, combining, comparing and
 * the tri-state access alike. Assignments are read in the current part, and the list loaders rely
 * on their being stored in order of start. MergeStylesAt looks at them only when the staff's
 * HasStyles flag is set, so that flag has to follow the assignments in all parts.
 */
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/StaffSpecUpgrade.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int16_t kStyleTag = OtherTag::StaffStyle;
constexpr int16_t kAssignTag = OtherTag::StaffStyleAssign;
constexpr int kStyleIncis = kStaffStyleBytes / kOtherInciSize;
// One assignment fills two incis, so assignment k occupies incis 2k and 2k + 1; assignment 3 is at
// 6 and 7.
constexpr int kAssignIncis = 2;
constexpr uint16_t kStyleShapeNoteLists = 5;

bool cleanupEnabled = true;
const GlobalReset cleanupReset([] { cleanupEnabled = true; });

// Record keys are unsigned while ids are signed. The cast keeps the bits, and the walkers cast
// back the same way. Staff numbers and text block ids go through it too.
uint16_t StyleCmper(int16_t n) {
    return static_cast<uint16_t>(n);
}

// The flag words of the staff record a mask bit can carry a single value of.
enum class Word { Flag, InstFlag, MoreFlags };

namespace Role {
// A set value bit reads as 0 and a clear one as 1.
constexpr int Inverted = 0x01;
// SetTriState refuses the bit; GetTriState still reads it.
constexpr int GetterOnly = 0x02;
// SetTriState turns the mask bit on for 0 and 1 alike and leaves the value bit alone.
constexpr int MaskOnlySetter = 0x04;
// GroupsDiffer passes over the pair in its table loop; a group test may still look at the same
// value bit.
constexpr int NotCompared = 0x08;
// CopyGroup does not move the value bit for this pair.
constexpr int NotCopied = 0x10;
// CopyGroup moves the value bit only for versions below kStyleInstFlag0800Version.
constexpr int OldRecordsOnly = 0x20;
} // namespace Role

// Ties one mask bit to the single value bit it governs. The role bits are exceptions for reading,
// setting, comparing and copying; 0 means the pair takes part in all four without inversion.
struct BitPair {
    StyleMaskWord mask;
    uint16_t maskBit;
    Word word;
    uint16_t valueBit;
    int role;
};

// Mask bits that carry whole fields are handled by name in CopyGroup and GroupsDiffer instead. An
// example of a row: with mask1 0x0008 on and flag 0x0400 set, the inverted pair reads as 0.
constexpr BitPair kBitPairs[] = {
    {kMask1, 0x0001, Word::Flag, 0x0020, 0},
    {kMask1, 0x0002, Word::Flag, 0x4000, 0},
    {kMask1, 0x0008, Word::Flag, 0x0400, Role::Inverted},
    {kMask1, 0x0010, Word::Flag, 0x0100, Role::Inverted},
    {kMask1, 0x0020, Word::Flag, 0x0001, Role::Inverted},
    {kMask1, 0x0200, Word::InstFlag, 0x2000, 0},
    {kMask1, 0x0400, Word::InstFlag, 0x1000, 0},
    {kMask1, 0x0800, Word::InstFlag, 0x0800,
     Role::Inverted | Role::GetterOnly | Role::NotCompared | Role::OldRecordsOnly},
    {kMask1, 0x1000, Word::InstFlag, 0x0400, Role::Inverted},
    {kMask1, 0x2000, Word::InstFlag, 0x0200, Role::Inverted},
    {kMask1, 0x4000, Word::InstFlag, 0x0100, Role::Inverted},
    {kMask1, 0x8000, Word::InstFlag, 0x0080, Role::Inverted},
    {kMask2, 0x0004, Word::InstFlag, 0x8000, 0},
    {kMask2, 0x0008, Word::InstFlag, 0x4000, 0},
    {kMask2, 0x0010, Word::InstFlag, 0x0040, Role::Inverted},
    {kMask2, 0x0020, Word::InstFlag, 0x0020, Role::Inverted},
    {kMask2, 0x0040, Word::InstFlag, 0x0010, Role::Inverted},
    {kMask2, 0x0080, Word::InstFlag, 0x0008, Role::Inverted},
    {kMask2, 0x0200, Word::InstFlag, 0x0001, 0},
    {kMask2, 0x2000, Word::MoreFlags, 0x0004, 0},
    {kMask2, 0x4000, Word::MoreFlags, 0x0008, 0},
    {kMask2, 0x8000, Word::MoreFlags, 0x0002, 0},
    // Stem settings are compared as their group.
    {kMask3, 0x0001, Word::MoreFlags, 0x0010, Role::NotCompared},
    {kMask3, 0x0002, Word::InstFlag, 0x0002, Role::Inverted | Role::NotCompared},
    {kMask3, 0x0004, Word::Flag, 0x0800, Role::Inverted | Role::NotCompared},
    {kMask3, 0x0008, Word::Flag, 0x0010, Role::Inverted | Role::NotCompared},
    {kMask3, 0x0010, Word::Flag, 0x0008, 0},
    {kMask3, 0x0020, Word::Flag, 0x0004, Role::MaskOnlySetter | Role::NotCopied | Role::NotCompared},
    {kMask3, 0x0040, Word::InstFlag, 0x0004, Role::Inverted},
    {kMask3, 0x0080, Word::Flag, 0x0080, 0},
};

// Null means that the mask bit has no single value; CopyGroup then goes straight to its groups,
// and the tri-state methods report failure.
const BitPair* FindPair(StyleMaskWord mask, uint16_t bit) {
    for (const BitPair& p : kBitPairs)
        if (p.mask == mask && p.maskBit == bit)
            return &p;
    return nullptr;
}

void SetWord(StaffSpecData& spec, Word w, uint16_t value) {
    if (w == Word::Flag)
        spec.flag = value;
    else if (w == Word::InstFlag)
        spec.instflag = value;
    else
        spec.moreFlags = value;
}
uint16_t WordOf(const StaffSpecData& spec, Word w) {
    return w == Word::Flag ? spec.flag : w == Word::InstFlag ? spec.instflag : spec.moreFlags;
}

// Bits outside the given set keep the target's value. With bits 0x0401, a source of 0x0400 and a
// target of 0x0025, the target becomes 0x0424.
void CopyBits(const StaffSpecData& from, StaffSpecData& to, Word w, uint16_t bits) {
    SetWord(to, w, static_cast<uint16_t>((WordOf(to, w) & ~bits) | (WordOf(from, w) & bits)));
}

bool BitsDiffer(const StaffSpecData& a, const StaffSpecData& b, Word w, uint16_t bits) {
    return (WordOf(a, w) & bits) != (WordOf(b, w) & bits);
}

// The two bits are read together: a record counts as tablature only when the tablature bit is set
// and the percussion bit is clear.
constexpr uint16_t kNotationStyleBits = StaffFlag::Percussion | StaffFlag::Tablature;
constexpr uint16_t kTablatureMoreFlags = 0x0001 | 0x0200 | 0x0800 | 0x2000;
constexpr uint16_t kLineStyleFlags = 0x0040 | 0x8000;
constexpr uint16_t kStemGroupMoreFlags = StaffMoreFlag::StemDirectionMask | 0x0080 | 0x0100 | 0x0400 | 0x1000;
// Only these low bits of altFlag2 belong to the group; the target's other bits must survive a
// copy.
constexpr uint16_t kAltNotation2Bits = 0x0007;
// This bit and kAltNotationFlag are also the value bits of mask3 0x0002 and 0x0004, so either the
// alternate notation group or those two pairs can write them.
constexpr uint16_t kAltNotationInstFlag = 0x0002;
constexpr uint16_t kAltNotationFlag = 0x0800;

// Decides whether the font belongs to the tablature settings. Copying and comparing both ask here,
// so that a font which is not copied is not reported as a difference either. Version 0, which is
// also the answer when there is no store, counts as old.
bool TablatureFontsTravel() {
    int32_t version = StaffStyle::GetStoreVersion();
    return version == 0 || version < kStaffStoreVersion;
}

void CopyOwnFont(const StaffSpecData& from, StaffSpecData& to) {
    to.mfont = from.mfont;
    to.sizeEfx = from.sizeEfx;
}

// Called only when the source is tablature, so the target's fret settings stay as they are under
// any other notation style.
void CopyTablatureFields(const StaffSpecData& from, StaffSpecData& to) {
    to.fretInstID = from.fretInstID;
    to.vertTabNumOff = from.vertTabNumOff;
    to.capoLowFret = from.capoLowFret;
    CopyBits(from, to, Word::MoreFlags, kTablatureMoreFlags);
    if (TablatureFontsTravel())
        CopyOwnFont(from, to);
}

// Takes over everything that depends on the shape of the staff lines in one go: barline offsets,
// rest positions, repeat dots, stem reversal and the lines themselves. LinesDiffer must list the
// same fields.
void CopyLines(const StaffSpecData& from, StaffSpecData& to) {
    to.botBarlineOffset = from.botBarlineOffset;
    to.topBarlineOffset = from.topBarlineOffset;
    CopyBits(from, to, Word::Flag, kLineStyleFlags);
    std::memcpy(to.dwWholeRest, from.dwWholeRest, sizeof to.dwWholeRest);
    std::memcpy(to.halfOtherRest, from.halfOtherRest, sizeof to.halfOtherRest);
    std::memcpy(to.repeatDotsOff, from.repeatDotsOff, sizeof to.repeatDotsOff);
    to.stemReversal = from.stemReversal;
    to.topLines = from.topLines;
    to.botLines = from.botLines;
    // The source may hold a spacing that is not normalised; the target gets only normalised
    // values.
    to.lineSpace = NormalizedLineSpace(from.lineSpace);
}

// Both spacings are normalised first, so 1500 and 1536 count as equal: each comes out as 1536.
bool LinesDiffer(const StaffSpecData& a, const StaffSpecData& b) {
    return a.botBarlineOffset != b.botBarlineOffset || a.topBarlineOffset != b.topBarlineOffset ||
           BitsDiffer(a, b, Word::Flag, kLineStyleFlags) ||
           std::memcmp(a.dwWholeRest, b.dwWholeRest, sizeof a.dwWholeRest) != 0 ||
           std::memcmp(a.halfOtherRest, b.halfOtherRest, sizeof a.halfOtherRest) != 0 ||
           std::memcmp(a.repeatDotsOff, b.repeatDotsOff, sizeof a.repeatDotsOff) != 0 ||
           a.stemReversal != b.stemReversal || a.topLines != b.topLines || a.botLines != b.botLines ||
           NormalizedLineSpace(a.lineSpace) != NormalizedLineSpace(b.lineSpace);
}

void CopyAltNotation(const StaffSpecData& from, StaffSpecData& to) {
    to.altFlag = from.altFlag;
    // Merged by hand because CopyBits knows only the three flag words named in Word, and altFlag2
    // is not one of them.
    to.altFlag2 = static_cast<uint16_t>((to.altFlag2 & ~kAltNotation2Bits) | (from.altFlag2 & kAltNotation2Bits));
    CopyBits(from, to, Word::InstFlag, kAltNotationInstFlag);
    CopyBits(from, to, Word::Flag, kAltNotationFlag);
}

// Tests exactly what CopyAltNotation copies, including the partial altFlag2.
bool AltNotationDiffers(const StaffSpecData& a, const StaffSpecData& b) {
    return a.altFlag != b.altFlag || (a.altFlag2 & kAltNotation2Bits) != (b.altFlag2 & kAltNotation2Bits) ||
           BitsDiffer(a, b, Word::InstFlag, kAltNotationInstFlag) || BitsDiffer(a, b, Word::Flag, kAltNotationFlag);
}

void CopyStemOffsets(const StaffSpecData& from, StaffSpecData& to) {
    to.horzStemOffUp = from.horzStemOffUp;
    to.horzStemOffDown = from.horzStemOffDown;
    to.vertStemStartOffUp = from.vertStemStartOffUp;
    to.vertStemStartOffDown = from.vertStemStartOffDown;
    to.vertStemEndOffUp = from.vertStemEndOffUp;
    to.vertStemEndOffDown = from.vertStemEndOffDown;
}

// Covers the mask3 pairs marked NotCompared whose values belong to the stems, so the table loop
// can leave them out.
bool StemSettingsDiffer(const StaffSpecData& a, const StaffSpecData& b) {
    if (BitsDiffer(a, b, Word::MoreFlags, StaffMoreFlag::OwnStemSettings) ||
        BitsDiffer(a, b, Word::InstFlag, kAltNotationInstFlag) ||
        BitsDiffer(a, b, Word::Flag, kAltNotationFlag | 0x0010))
        return true;
    // The first test has shown that both records agree on this bit, so looking at one is enough.
    // Without own stem settings the offsets have no effect, and differing leftovers in them do not
    // count.
    if (!(a.moreFlags & StaffMoreFlag::OwnStemSettings))
        return false;
    return BitsDiffer(a, b, Word::MoreFlags, kStemGroupMoreFlags) || a.horzStemOffUp != b.horzStemOffUp ||
           a.horzStemOffDown != b.horzStemOffDown || a.vertStemStartOffUp != b.vertStemStartOffUp ||
           a.vertStemStartOffDown != b.vertStemStartOffDown || a.vertStemEndOffUp != b.vertStemEndOffUp ||
           a.vertStemEndOffDown != b.vertStemEndOffDown;
}

// The fields of one group (mask word and bit) from one staff record into another.
void CopyGroup(const StaffSpecData& from, StaffSpecData& to, StyleMaskWord mask, uint16_t bit, uint32_t version) {
    // The single value goes first. There is no return after it, so a bit that also names a group
    // below has its fields copied as well.
    if (const BitPair* pair = FindPair(mask, bit)) {
        // The version is that of the target's record as the caller gives it; it matters only for
        // the pair marked OldRecordsOnly, mask1 0x0800.
        bool copied = !(pair->role & Role::NotCopied) &&
                      (!(pair->role & Role::OldRecordsOnly) || version < kStyleInstFlag0800Version);
        if (copied)
            CopyBits(from, to, pair->word, pair->valueBit);
    }
    switch (mask) {
    case kMask1:
        if (bit == StyleMask1::OwnFont)
            CopyOwnFont(from, to);
        else if (bit == StyleMask1::NotationStyle) {
            CopyBits(from, to, Word::Flag, kNotationStyleBits);
            // Tested on the source, since the copy above has already made the target's notation
            // bits the same.
            if ((from.flag & kNotationStyleBits) == StaffFlag::Tablature)
                CopyTablatureFields(from, to);
        } else if (bit == StyleMask1::Clef)
            to.clefs[0] = from.clefs[0];
        else if (bit == StyleMask1::Lines)
            CopyLines(from, to);
        else if (bit == StyleMask1::Transposition) {
            // The second clef goes with the transposition; clefs[0] belongs to the Clef bit and is
            // not touched here.
            to.transposition = from.transposition;
            to.clefs[1] = from.clefs[1];
        }
        break;
    case kMask2:
        if (bit == StyleMask2::FullName)
            to.fullName = from.fullName;
        else if (bit == StyleMask2::AbbrvName)
            to.abbrvName = from.abbrvName;
        else if (bit == StyleMask2::HideMode)
            CopyBits(from, to, Word::MoreFlags, StaffMoreFlag::HideModeMask);
        else if (bit == StyleMask2::AltNotation)
            CopyAltNotation(from, to);
        break;
    case kMask3:
        // When the source has no own stem settings its offsets mean nothing, so the target keeps
        // its own.
        if (bit == StyleMask3::StemSettings && (from.moreFlags & StaffMoreFlag::OwnStemSettings)) {
            CopyBits(from, to, Word::MoreFlags, kStemGroupMoreFlags);
            CopyStemOffsets(from, to);
        }
        break;
    }
}

// A missing record gives an empty vector. Two styles that both lack the record therefore compare
// as equal, and one that has it differs from one that does not.
std::vector<uint8_t> OtherRecordBytes(int16_t tag, int16_t cmper) {
    SCVLIST<OTHERINCI> list;
    LoadOtherIncisToList(tag, StyleCmper(cmper), list);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(list.GetPointer(0));
    return p ? std::vector<uint8_t>(p, p + list.GetSize() * kOtherInciSize) : std::vector<uint8_t>();
}

// Flattens the five shape note lists of a style into one byte string for comparison.
std::vector<uint8_t> ShapeNoteBytes(int16_t styleId) {
    std::vector<uint8_t> out;
    for (uint16_t list = 0; list < kStyleShapeNoteLists; ++list) {
        // Marks where a list begins, so the bytes also show which list an inci stands in. One inci
        // in list 0 gives FF, the inci and four FF; in list 1 it gives FF FF, the inci and three
        // FF.
        out.push_back(0xFF);
        uint8_t inci[kDetailInciSize];
        // Incis are numbered without gaps from 0; the first one that does not load ends the list.
        for (int16_t i = 0; LoadDetailInci(DetailTag::ShapeNotesStyle, StyleCmper(styleId), list, i, inci); ++i)
            out.insert(out.end(), inci, inci + kDetailInciSize);
    }
    return out;
}

// Different blocks may hold the same text, so unequal ids lead to a comparison of the blocks.
// Equal ids need no loading.
bool NameBlocksDiffer(int16_t a, int16_t b) {
    return a != b && TextBlockDef(StyleCmper(a)).Differs(TextBlockDef(StyleCmper(b)));
}

// Any difference in the groups both masks select, as the conflict test sees them.
bool GroupsDiffer(const StaffStyle& a, int16_t aId, const StaffStyle& b, int16_t bId) {
    // A setting that only one of the styles carries cannot clash, so it is dropped here, before
    // any value is looked at.
    const uint16_t m1 = a.mask1 & b.mask1, m2 = a.mask2 & b.mask2, m3 = a.mask3 & b.mask3;
    const uint16_t both[] = {m1, m2, m3};
    // The array is indexed with the mask word itself, so kMask1, kMask2 and kMask3 must be 0, 1
    // and 2 in that order.
    for (const BitPair& p : kBitPairs)
        if ((both[p.mask] & p.maskBit) && !(p.role & Role::NotCompared) &&
            BitsDiffer(a.spec, b.spec, p.word, p.valueBit))
            return true;
    const StaffSpecData &x = a.spec, &y = b.spec;
    if ((m1 & StyleMask1::OwnFont) && (x.mfont != y.mfont || x.sizeEfx != y.sizeEfx))
        return true;
    // Once the notation bits are known to be equal, the tests on x below hold for y too. Drum and
    // fret data are compared only where the notation uses them.
    if (m1 & StyleMask1::NotationStyle) {
        if (BitsDiffer(x, y, Word::Flag, kNotationStyleBits))
            return true;
        if ((x.flag & StaffFlag::Percussion) &&
            OtherRecordBytes(OtherTag::DrumStaffStyle, aId) != OtherRecordBytes(OtherTag::DrumStaffStyle, bId))
            return true;
        if ((x.flag & kNotationStyleBits) == StaffFlag::Tablature &&
            (x.fretInstID != y.fretInstID || x.vertTabNumOff != y.vertTabNumOff || x.capoLowFret != y.capoLowFret ||
             BitsDiffer(x, y, Word::MoreFlags, kTablatureMoreFlags) ||
             (TablatureFontsTravel() && (x.mfont != y.mfont || x.sizeEfx != y.sizeEfx))))
            return true;
    }
    if ((m1 & StyleMask1::Clef) && x.clefs[0] != y.clefs[0])
        return true;
    if ((m1 & StyleMask1::Lines) && LinesDiffer(x, y))
        return true;
    if ((m1 & StyleMask1::Transposition) && (x.transposition != y.transposition || x.clefs[1] != y.clefs[1]))
        return true;
    if ((m2 & StyleMask2::FullName) && NameBlocksDiffer(x.fullName, y.fullName))
        return true;
    if ((m2 & StyleMask2::AbbrvName) && NameBlocksDiffer(x.abbrvName, y.abbrvName))
        return true;
    if ((m2 & StyleMask2::HideMode) && BitsDiffer(x, y, Word::MoreFlags, StaffMoreFlag::HideModeMask))
        return true;
    // Name positions are not in the staff record but in records of their own, filed under the
    // style's id. This is why both ids are passed along with the styles.
    if ((m2 & StyleMask2::FullNamePos) &&
        OtherRecordBytes(OtherTag::StyleFullNamePos, aId) != OtherRecordBytes(OtherTag::StyleFullNamePos, bId))
        return true;
    if ((m2 & StyleMask2::AbbrvNamePos) &&
        OtherRecordBytes(OtherTag::StyleAbbrvNamePos, aId) != OtherRecordBytes(OtherTag::StyleAbbrvNamePos, bId))
        return true;
    if ((m2 & StyleMask2::AltNotation) && AltNotationDiffers(x, y))
        return true;
    if ((m3 & StyleMask3::StemSettings) && StemSettingsDiffer(x, y))
        return true;
    // Last because it is among the costliest tests: it reads up to five lists for each style.
    return (m3 & StyleMask3::ShapeNotes) && ShapeNoteBytes(aId) != ShapeNoteBytes(bId);
}

// The buffer has one place more than the longest name, for the closing zero.
std::u16string NameOf(const StaffStyle& style) {
    char16_t name[kStaffStyleNameLength + 1];
    style.GetName(name, kStaffStyleNameLength + 1);
    return name;
}

// Block 0 stands for no name and is never reported as used, however many records hold 0.
bool IsNameBlockUsedElsewhere(int16_t block, int16_t exceptStyle) {
    if (block == 0)
        return false;
    for (int16_t staff = 0; StaffSpec::GetNextStaff(staff);) {
        StaffSpec spec(staff);
        if (spec.fullName == block || spec.abbrvName == block)
            return true;
    }
    StaffStyle style;
    for (int16_t id = 0; style.LoadNext(id, 2);)
        if (id != exceptStyle && (style.spec.fullName == block || style.spec.abbrvName == block))
            return true;
    return false;
}

// Removes the records filed under the style's id along with the style. Assignments to staves are
// left alone; DeleteWithAssignments clears those first.
bool DeleteStyle(int16_t styleId, bool keepUsedNames, bool deletePlaySpec) {
    StaffStyle style;
    // The style has to be loaded before its record goes, because the name block ids are needed at
    // the end. It also ends the call for an id that has no style.
    if (!style.Load(styleId))
        return false;
    for (uint16_t list = 0; list < kStyleShapeNoteLists; ++list)
        DeleteDetailIncis(DetailTag::ShapeNotesStyle, StyleCmper(styleId), list, 0, kInciToEnd);
    DeleteOtherIncis(OtherTag::DrumStaffStyle, StyleCmper(styleId), 0, kInciToEnd);
    DeleteOtherInci(OtherTag::StyleFullNamePos, StyleCmper(styleId), 0);
    DeleteOtherInci(OtherTag::StyleAbbrvNamePos, StyleCmper(styleId), 0);
    if (deletePlaySpec)
        DeleteOtherIncis(OtherTag::StylePlaySpec, StyleCmper(styleId), 0, kInciToEnd);
    DeleteOtherIncis(kStyleTag, StyleCmper(styleId), 0, kInciToEnd);
    // With keepUsedNames, a block is deleted only when the search finds no other user; otherwise
    // the search is not made at all. The style itself is left out of the search.
    for (int16_t block : {style.spec.fullName, style.spec.abbrvName})
        if (!keepUsedNames || !IsNameBlockUsedElsewhere(block, styleId))
            DeleteStaffNameBlock(block);
    return true;
}

// Moves id to the neighbouring style in the current part, or leaves it unchanged and returns false
// at either end.
bool StepStyleId(int16_t& id, bool forward) {
    // Going forward, the search starts behind the last inci of the present style, and going back
    // at its first; otherwise the next inci found could belong to the same style again.
    eOtherKey key(kStyleTag, StyleCmper(id), static_cast<int16_t>(GetCurrentPartId()), forward ? kInciToEnd : 0);
    bool found = forward ? NextOtherInci(key, kStyleTag) : PreviousOtherInci(key, kStyleTag);
    // The key may have run into records of another tag. Going back, cmper 0 is not a style but the
    // place where a forward walk starts.
    if (!found || key.tag != kStyleTag || (!forward && key.cmper == 0))
        return false;
    id = static_cast<int16_t>(key.cmper);
    return true;
}

// Work takes no part id because it runs with the current part already switched. A false result
// from work ends the walk.
template <class Work> void InEveryPart(Work work) {
    ForEachPart([&](uint16_t) { return work(); });
}

} // namespace

// Rounds to a whole number of 64ths, halves away from zero, then up to an even number, and at
// least 2. For 1500 the steps are 23.44, 23, 24 and the result 1536; anything from 0 down gives
// 128.
int32_t NormalizedLineSpace(int32_t lineSpace) {
    double units = lineSpace / 64.0;
    int32_t n = static_cast<int32_t>(units < 0 ? std::ceil(units - 0.5) : std::floor(units + 0.5));
    n = 2 * static_cast<int32_t>(std::floor((n + 1) / 2.0));
    return std::max(n, 2) * 64;
}

// The result of Load is dropped. A caller that must know whether the style exists calls Load or
// Exists instead.
StaffStyle::StaffStyle(int16_t styleId) {
    Load(styleId);
}

bool StaffStyle::Load(int16_t styleId) {
    // Clears the stored part only, through the base type, so that nothing of a style loaded
    // earlier into this object stays behind.
    std::memset(static_cast<void*>(static_cast<StaffStyleData*>(this)), 0, sizeof(StaffStyleData));
    // The number of incis tells the record's form: the full count is read straight into the
    // object, any other count goes to the reader for older records.
    if (CountOtherIncis(kStyleTag, StyleCmper(styleId)) == kStyleIncis)
        LoadOtherMultiInci(kStyleTag, StyleCmper(styleId), 0, static_cast<StaffStyleData*>(this), kStaffStyleBytes);
    else if (!LoadOlderStaffStyleRecord(StyleCmper(styleId), *this))
        return false;
    // Records without the Initialised flag get their flags worked out here: Default is set, and
    // Selected follows the AltNotation mask bit. Only the object changes; the stored record keeps
    // its old flags until Save.
    if (!(sfflag & StyleFlag::Initialised)) {
        sfflag &= static_cast<uint16_t>(~StyleFlag::Selected);
        if (mask2 & StyleMask2::AltNotation)
            sfflag |= StyleFlag::Selected;
        sfflag |= StyleFlag::Default;
    }
    return true;
}

// Reads the record itself instead of using Load, which fills in flags. A record of another size
// answers false.
bool StaffStyle::IsStoredWithoutFlags(int16_t styleId) {
    StaffStyleData stored;
    if (CountOtherIncis(kStyleTag, StyleCmper(styleId)) != kStyleIncis)
        return false;
    LoadOtherMultiInci(kStyleTag, StyleCmper(styleId), 0, &stored, kStaffStyleBytes);
    return !(stored.sfflag & StyleFlag::Initialised);
}

// Lets other code copy one group by the same rules as the merge, with the version fixed at
// kStaffSpecRecordVersion.
void CopyStaffStyleGroup(const StaffSpecData& from, StaffSpecData& to, StyleMaskWord mask, uint16_t bit) {
    CopyGroup(from, to, mask, bit, kStaffSpecRecordVersion);
}

// Ids from 1 up are accepted; 0 means no style throughout, as in GetFreeId and the walkers. False
// also covers a write that stored nothing.
bool StaffStyle::Save(int16_t styleId) {
    return styleId > 0 && SaveOtherMultiInci(kStyleTag, StyleCmper(styleId), 0,
                                             static_cast<const StaffStyleData*>(this), kStaffStyleBytes) > 0;
}

bool StaffStyle::Exists(int16_t styleId) {
    return OtherInciExists(kStyleTag, StyleCmper(styleId), 0);
}

// Searches from 1 to kLastStaffStyleId. Combine takes a result of 0 to mean that no id is free.
int16_t StaffStyle::GetFreeId() {
    return static_cast<int16_t>(GetFreeOtherCmper(kStyleTag, 1, StyleCmper(kLastStaffStyleId), true));
}

bool StaffStyle::LoadNext(int16_t& styleId, int mode) {
    return LoadStep(styleId, mode, true);
}

bool StaffStyle::LoadPrevious(int16_t& styleId, int mode) {
    return LoadStep(styleId, mode, false);
}

// Mode 0 skips styles that define an instrument, and mode 1 skips those with other attributes.
// Mode 2 moves only the id and leaves the data in this object as it was. Any other mode loads each
// style in turn.
bool StaffStyle::LoadStep(int16_t& styleId, int mode, bool forward) {
    while (StepStyleId(styleId, forward)) {
        if (mode == 2)
            return true;
        Load(styleId);
        if ((mode == 0 && DefinesInstrument()) || (mode == 1 && HasOtherAttributes()))
            continue;
        return true;
    }
    // Going back to 0 lets the same variable start a new forward walk.
    styleId = 0;
    return false;
}

// Clears the whole field first, so a shorter name leaves no tail of the old one. Null gives an
// empty name, and longer text is cut.
void StaffStyle::SetName(const char16_t* text) {
    std::memset(styleName, 0, sizeof styleName);
    for (int i = 0; text && text[i] && i < kStaffStyleNameLength; ++i)
        styleName[i] = text[i];
}

void StaffStyle::GetName(char16_t* out, int size) const {
    if (!out || size <= 0)
        return;
    int i = 0;
    // The length limit is needed besides the zero test, because a name that fills the field need
    // not have a closing zero.
    for (; i < kStaffStyleNameLength && i < size - 1 && styleName[i]; ++i)
        out[i] = styleName[i];
    out[i] = 0;
}

// Puts the id in place of the first %d of the resource text; a format of "Style %d" and id 12 give
// "Style 12". A text without %d is used as it stands.
void StaffStyle::DefaultName(int16_t styleId, char16_t* out, int size) {
    if (!out || size <= 0)
        return;
    std::u16string format = LoadStringResourceText(LibraryString::DefaultStaffStyleName), name;
    std::string number = std::to_string(styleId);
    size_t at = format.find(u"%d");
    name = at == std::u16string::npos
               ? format
               : format.substr(0, at) + std::u16string(number.begin(), number.end()) + format.substr(at + 2);
    // One place of size is kept for the closing zero; a longer name is cut.
    int n = std::min<int>(static_cast<int>(name.size()), size - 1);
    std::copy(name.begin(), name.begin() + n, out);
    out[n] = 0;
}

void StaffStyle::SetMask(StyleMaskWord word, uint16_t value) {
    if (word == kMask1)
        mask1 = value;
    else if (word == kMask2)
        mask2 = value;
    else
        mask3 = value;
}

bool StaffStyle::DefinesInstrument() const {
    return (mask1 & StyleMask1::DefinesInstrument) || (mask3 & StyleMask3::Instrument);
}

bool StaffStyle::IsTablatureStyle() const {
    return (mask1 & StyleMask1::NotationStyle) && (spec.flag & kNotationStyleBits) == StaffFlag::Tablature;
}

// Tells whether the style carries more than its role as an instrument. MergeStylesAt uses the
// answer to decide whether the style joins its second pass.
bool StaffStyle::HasOtherAttributes() const {
    if ((mask1 & StyleMask1::OtherAttributes) || (mask2 & StyleMask2::OtherAttributes) ||
        (mask3 & StyleMask3::OtherAttributes))
        return true;
    // These are the bits SetInstrumentPresetMasks turns on. SetInstrumentMasks includes them for
    // tablature: 0x01D4 is 0x01C4 with 0x0010, and 0xF0E3 is 0x0003 with 0xF0E0. In a tablature
    // style they belong to the instrument and do not count as something extra.
    if (!IsTablatureStyle() && ((mask1 & 0x0010) || (mask2 & 0xF0E0) || (mask3 & 0x0007)))
        return true;
    // Staff lines and the two low mask2 bits are part of an instrument's definition, so they count
    // only for a style that defines none.
    return !DefinesInstrument() && ((mask1 & StyleMask1::Lines) || (mask2 & 0x0003));
}

// True for any setting that can move notes or change how their pitch is shown, whether or not it
// differs from the staff's own.
bool StaffStyle::AffectsPitch() const {
    if ((mask2 & 0x000C) || (mask1 & StyleMask1::Transposition) ||
        ((mask1 & StyleMask1::NotationStyle) && (spec.flag & StaffFlag::Percussion)))
        return true;
    // The low four bits of altFlag hold the kind of alternate notation, and only kinds 3 and 4
    // count here. The mask must be on, or the value is a leftover.
    int altStyle = spec.altFlag & 0x000F;
    if ((mask2 & StyleMask2::AltNotation) && (altStyle == 3 || altStyle == 4))
        return true;
    return (mask1 & StyleMask1::Clef) != 0;
}

// The result starts at 1: a stored field of 0 gives 1. It is returned even when the style does not
// carry the setting, so a caller who cares must look at set.
int StaffStyle::GetHideMode(bool* set) const {
    if (set)
        *set = (mask2 & StyleMask2::HideMode) != 0;
    return ((spec.moreFlags & StaffMoreFlag::HideModeMask) >> StaffMoreFlag::HideModeShift) + 1;
}

// Gives 0 or 1 for a carried value, 2 when the mask bit is off and -1 when the bit has no pair.
// With mask1 0x0008 on and flag 0x0400 clear, the inverted pair gives 1.
int StaffStyle::GetTriState(StyleMaskWord word, uint16_t maskBit) const {
    const BitPair* p = FindPair(word, maskBit);
    if (!p)
        return -1;
    if (!(Mask(word) & maskBit))
        return 2;
    bool on = (WordOf(spec, p->word) & p->valueBit) != 0;
    return (p->role & Role::Inverted) ? !on : on;
}

// Takes the values GetTriState gives, apart from -1. False means that nothing was changed.
bool StaffStyle::SetTriState(StyleMaskWord word, uint16_t maskBit, int value) {
    const BitPair* p = FindPair(word, maskBit);
    if (!p || (p->role & Role::GetterOnly) || value < 0 || value > 2)
        return false;
    // Only the mask bit goes. The value bit stays in the record, where the merge and the
    // comparison no longer look at it.
    if (value == 2) {
        SetMask(word, static_cast<uint16_t>(Mask(word) & ~maskBit));
        return true;
    }
    SetMask(word, Mask(word) | maskBit);
    if (p->role & Role::MaskOnlySetter)
        return true;
    // An inverted pair is stored the other way round: setting mask1 0x0008 to 0 sets flag 0x0400,
    // and setting it to 1 clears it.
    bool on = (p->role & Role::Inverted) ? value == 0 : value == 1;
    uint16_t field = WordOf(spec, p->word);
    SetWord(spec, p->word, static_cast<uint16_t>(on ? field | p->valueBit : field & ~p->valueBit));
    return true;
}

void StaffStyle::SetInstrumentPresetMasks(bool on) {
    // The same three sets appear in HasOtherAttributes, in the tablature values of
    // SetInstrumentMasks and, bit by bit, in Combine. They have to change together.
    constexpr uint16_t k1 = 0x0010, k2 = 0xF0E0, k3 = 0x0007;
    if (on) {
        mask1 |= k1;
        mask2 |= k2;
        mask3 |= k3;
    } else {
        mask1 &= static_cast<uint16_t>(~k1);
        mask2 &= static_cast<uint16_t>(~k2);
        mask3 &= static_cast<uint16_t>(~k3);
    }
}

// Replaces the masks instead of adding to them, so whatever else the style carried is dropped. The
// values in spec stay untouched.
void StaffStyle::SetInstrumentMasks(bool tablature) {
    mask1 = tablature ? 0x01D4 : 0x01C4;
    mask2 = tablature ? 0xF0E3 : 0x0003;
    mask3 = tablature ? 0x0027 : 0x0020;
    sfflag &= static_cast<uint16_t>(~StyleFlag::Selected);
}

// Adds to the masks, unlike SetInstrumentMasks, and also sets the values those masks now carry.
void StaffStyle::SetTablaturePreset() {
    constexpr uint16_t k1 = 0x0190, k2 = 0xF0E0 | StyleMask2::AltNotation, k3 = 0x0007;
    constexpr uint16_t kTablatureInstFlags = 0x0038, kShowTablature = 0x0100, kPresetBits = 0x001E;
    // SetupTablature belongs to StaffSpec, so the style's record goes into a temporary one and
    // back. The flag changes below must come after that, or the copy back would overwrite them.
    StaffSpec set;
    set.Stored() = spec;
    set.SetupTablature(false);
    spec = set.Stored();
    mask1 |= k1;
    mask2 |= k2;
    mask3 |= k3;
    // These are the inverted value bits of mask2 0x0020, 0x0040 and 0x0080, so setting them makes
    // all three read as 0. The same holds for flag 0x0100 and mask1 0x0010. The moreFlags bits
    // cleared last belong to pairs that are not inverted and so read as 0 too.
    spec.instflag |= kTablatureInstFlags;
    spec.flag |= kShowTablature;
    spec.moreFlags &= static_cast<uint16_t>(~kPresetBits);
}

// Lays the carried settings over the target; everything the masks leave out keeps the target's
// value. Applying several styles in turn thus lets the later one win where they overlap.
void StaffStyle::ApplyTo(int16_t styleId, StaffSpec& target, uint32_t version) const {
    // The play data is not copied: the target is pointed at the record filed under styleId, which
    // must therefore be the id this style is stored under. The references set further down work
    // the same way.
    if (DefinesInstrument()) {
        target.instUuid = spec.instUuid;
        target.playSpec = {OtherTag::StylePlaySpec, styleId};
    }
    for (StyleMaskWord word : {kMask1, kMask2, kMask3})
        for (uint32_t bit = 1; bit <= 0x8000; bit <<= 1) {
            if (!(Mask(word) & bit))
                continue;
            CopyGroup(spec, target.Stored(), word, static_cast<uint16_t>(bit), version);
            if (word == kMask1 && bit == StyleMask1::NotationStyle && (spec.flag & StaffFlag::Percussion))
                target.drumStaff = {OtherTag::DrumStaffStyle, styleId};
            else if (word == kMask2 && bit == StyleMask2::FullNamePos)
                target.fullNamePos = {OtherTag::StyleFullNamePos, styleId};
            else if (word == kMask2 && bit == StyleMask2::AbbrvNamePos)
                target.abbrvNamePos = {OtherTag::StyleAbbrvNamePos, styleId};
            else if (word == kMask3 && bit == StyleMask3::ShapeNotes)
                target.shapeNote = {DetailTag::ShapeNotesStyle, styleId};
        }
}

// Tells whether two styles can hold over the same stretch. An instrument style and an ordinary one
// never conflict, two instrument styles always do, and two ordinary ones do when a setting both
// carry has different values.
bool StaffStyle::ConflictsWith(int16_t ownId, int16_t otherId, const StaffStyle& other) const {
    bool mine = DefinesInstrument(), theirs = other.DefinesInstrument();
    if (mine != theirs)
        return false;
    if (mine)
        return true;
    return GroupsDiffer(*this, ownId, other, otherId);
}

// Stricter than ConflictsWith: masks and flags must match as well, and instrument styles are
// compared by their settings.
bool StaffStyle::DiffersFrom(int16_t ownId, int16_t otherId, const StaffStyle& other) const {
    if (mask1 != other.mask1 || mask2 != other.mask2 || mask3 != other.mask3 || sfflag != other.sfflag)
        return true;
    std::u16string suffix = LoadStringResourceText(LibraryString::CombinedStaffStyleSuffix);
    std::u16string a = NameOf(*this), b = NameOf(other);
    // A name that holds the suffix added by Combine is not held against the style. The test for an
    // empty suffix is needed because an empty string would be found in every name.
    auto hasSuffix = [&](const std::u16string& name) { return !suffix.empty() && name.find(suffix) != name.npos; };
    if (a != b && !hasSuffix(a) && !hasSuffix(b))
        return true;
    return GroupsDiffer(*this, ownId, other, otherId);
}

// Builds a new style from the main groups of both; where both carry a group, this one's wins. For
// example, with Clef here and Clef and Lines in the other, the clef comes from here and the lines
// from there. Returns 0 when no id is free or the style cannot be saved.
int16_t StaffStyle::Combine(int16_t ownId, int16_t otherId, const StaffStyle& other) const {
    int16_t newId = GetFreeId();
    if (newId == 0)
        return 0;
    StaffStyle combined;
    combined.mask1 = combined.mask2 = combined.mask3 = 0;
    auto take = [&](StyleMaskWord word, uint16_t bit) -> const StaffStyle* {
        if (Mask(word) & bit)
            return this;
        return (other.Mask(word) & bit) ? &other : nullptr;
    };
    // Mask bit and values are set together, so the new style does not carry a group without its
    // data.
    auto copy = [&](const StaffStyle& from, StyleMaskWord word, uint16_t bit) {
        combined.SetMask(word, combined.Mask(word) | bit);
        CopyGroup(from.spec, combined.spec, word, bit, kStaffSpecRecordVersion);
    };
    if (const StaffStyle* from = take(kMask1, StyleMask1::NotationStyle)) {
        copy(*from, kMask1, StyleMask1::NotationStyle);
        int16_t fromId = from == this ? ownId : otherId;
        // The drum data lies outside the style record, so it has to be copied under the new id
        // separately.
        if (from->spec.flag & StaffFlag::Percussion)
            CopyOtherCmper(OtherTag::DrumStaffStyle, StyleCmper(fromId), StyleCmper(newId));
        else if (from->IsTablatureStyle()) {
            // These bits come from the style that supplied the notation, not through take, so the
            // tablature settings are not mixed from two styles.
            static const std::pair<StyleMaskWord, uint16_t> kTablatureFamily[] = {
                {kMask1, 0x0010}, {kMask2, 0x0020}, {kMask2, 0x0040}, {kMask2, 0x0080},
                {kMask2, 0x1000}, {kMask2, 0x2000}, {kMask2, 0x4000}, {kMask2, 0x8000},
                {kMask3, 0x0001}, {kMask3, 0x0002}, {kMask3, 0x0004}};
            for (auto [word, bit] : kTablatureFamily)
                if (from->Mask(word) & bit)
                    copy(*from, word, bit);
        }
    }
    for (uint16_t bit : {StyleMask1::Clef, StyleMask1::Lines, StyleMask1::Transposition})
        if (const StaffStyle* from = take(kMask1, bit))
            copy(*from, kMask1, bit);
    for (uint16_t bit : {StyleMask2::FullName, StyleMask2::AbbrvName})
        if (const StaffStyle* from = take(kMask2, bit)) {
            copy(*from, kMask2, bit);
            // The new style gets text blocks of its own. With shared blocks, deleting one style
            // through DeleteKeepingPlaySpec would take the names from the other. Block 0 stays 0.
            auto duplicate = [](int16_t block) {
                return block ? static_cast<int16_t>(TextBlockDef::Duplicate(StyleCmper(block))) : block;
            };
            if (bit == StyleMask2::FullName)
                combined.spec.fullName = duplicate(combined.spec.fullName);
            else
                combined.spec.abbrvName = duplicate(combined.spec.abbrvName);
        }
    if ((mask3 | other.mask3) & StyleMask3::Instrument)
        combined.mask3 |= StyleMask3::Instrument;
    std::u16string name = NameOf(*this) + LoadStringResourceText(LibraryString::CombinedStaffStyleSuffix);
    combined.SetName(name.c_str());
    return combined.Save(newId) ? newId : 0;
}

bool StaffStyle::Delete(int16_t styleId) {
    return DeleteStyle(styleId, true, true);
}

// Leaves the play record in place and deletes the name blocks without searching for other users.
bool StaffStyle::DeleteKeepingPlaySpec(int16_t styleId) {
    return DeleteStyle(styleId, false, false);
}

// Empty means that no mask bit is on and the name is still the one given to new styles. A renamed
// style stays, even if it carries nothing.
void StaffStyle::DeleteEmptyStyles() {
    std::u16string emptyName = LoadStringResourceText(LibraryString::NewStaffStyleName);
    StaffStyle style;
    std::vector<int16_t> empty;
    for (int16_t id = 0; style.LoadNext(id, kLoadEveryStyle);)
        if (style.mask1 == 0 && style.mask2 == 0 && style.mask3 == 0 && NameOf(style) == emptyName)
            empty.push_back(id);
    // Deleted only after the walk, so that the walk does not step through records that are being
    // removed.
    for (int16_t id : empty)
        Delete(id);
}

// Assignments are kept for each part, so all parts are cleared before the style itself goes.
bool StaffStyle::DeleteWithAssignments(int16_t styleId) {
    InEveryPart([styleId] {
        for (int16_t staff = 0; GetNextStaffWithStyles(staff);) {
            StaffStyleAssignList list;
            list.Load(staff);
            // Runs from the last to the first, because removing an assignment moves the later ones
            // down. If 1 and 2 both used the style, deleting 1 first would turn 2 into 1, and the
            // stored index 2 would be wrong.
            for (int i = list.GetSize() - 1; i >= 0; --i)
                if (list[i].style == styleId)
                    StaffSpec::DeleteAssignment(staff, list[i].index);
        }
        return true;
    });
    return Delete(styleId);
}

int32_t StaffStyle::GetStoreVersion() {
    OtherRecMgr* store = GetOtherRecMgr(kStyleTag);
    return store ? store->GetDataVersion() : 0;
}

void StaffStyle::SetStoreVersion(int32_t version) {
    if (OtherRecMgr* store = GetOtherRecMgr(kStyleTag))
        store->SetDataVersion(version);
}

// Orders by start, then by end, then by id, so two references are equal only when all three agree.
int CompareStyleRefsByRange(const StyleRangeRef& a, const StyleRangeRef& b) {
    if (int c = MeasPoint::Compare(a.range.start, b.range.start))
        return c;
    if (int c = MeasPoint::Compare(a.range.end, b.range.end))
        return c;
    return a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
}

// Puts references to the same style next to each other, in the order of their ranges.
int CompareStyleRefsById(const StyleRangeRef& a, const StyleRangeRef& b) {
    if (a.id != b.id)
        return a.id < b.id ? -1 : 1;
    if (int c = MeasPoint::Compare(a.range.start, b.range.start))
        return c;
    return MeasPoint::Compare(a.range.end, b.range.end);
}

// The count is filled in even when the index turns out to be out of range. On failure out is all
// zeros.
bool LoadStaffStyleAssign(int16_t staff, int index, StaffStyleAssign& out, int* count) {
    std::memset(static_cast<void*>(&out), 0, sizeof out);
    if (count)
        *count = CountStaffStyleAssigns(staff);
    // The first inci must fit in 16 bits together with its partner: the last index allowed is
    // 16382, which occupies incis 32764 and 32765.
    if (index < 0 || index > INT16_MAX / kAssignIncis - 1 ||
        LoadOtherIncis(kAssignTag, StyleCmper(staff), static_cast<int16_t>(index * kAssignIncis), kAssignIncis, &out) !=
            kAssignIncis) {
        // A read of only one inci has already written half an assignment, so out is cleared again.
        std::memset(static_cast<void*>(&out), 0, sizeof out);
        return false;
    }
    return true;
}

// A negative index means a new assignment, which goes to the end of the staff's list. SaveAll
// passes the index of each entry through to here.
bool SaveStaffStyleAssign(int16_t staff, int index, const StaffStyleAssign& assign) {
    if (index < 0)
        return AppendStaffStyleAssign(staff, assign) >= 0;
    if (index > INT16_MAX / kAssignIncis - 1)
        return false;
    return SaveOtherIncis(kAssignTag, StyleCmper(staff), static_cast<int16_t>(index * kAssignIncis), kAssignIncis,
                          &assign);
}

int AppendStaffStyleAssign(int16_t staff, const StaffStyleAssign& assign) {
    int at = AppendOtherIncis(kAssignTag, StyleCmper(staff), kAssignIncis, &assign);
    // The store answers with an inci position, the callers count assignments: position 6 is
    // assignment 3.
    return at < 0 ? -1 : at / kAssignIncis;
}

bool DeleteStaffStyleAssign(int16_t staff, int index) {
    return index >= 0 && index <= INT16_MAX / kAssignIncis - 1 &&
           DeleteOtherIncis(kAssignTag, StyleCmper(staff), static_cast<int16_t>(index * kAssignIncis), kAssignIncis);
}

bool DeleteStaffStyleAssignsFrom(int16_t staff, int index) {
    return index >= 0 && index <= INT16_MAX / kAssignIncis - 1 &&
           DeleteOtherIncis(kAssignTag, StyleCmper(staff), static_cast<int16_t>(index * kAssignIncis), kInciToEnd);
}

bool StaffStyleAssignExists(int16_t staff, int index) {
    // Asks for the second inci, so half an assignment does not count as one.
    return index >= 0 && index <= INT16_MAX / kAssignIncis - 1 &&
           OtherInciExists(kAssignTag, StyleCmper(staff), static_cast<int16_t>(index * kAssignIncis + 1));
}

// The division drops a single inci left over at the end: 5 incis count as 2 assignments.
int CountStaffStyleAssigns(int16_t staff) {
    return CountOtherIncis(kAssignTag, StyleCmper(staff)) / kAssignIncis;
}

// Starts behind the last inci of the given staff, so the next hit is another staff. Start with 0,
// and pass the result back in to go on.
bool GetNextStaffWithStyles(int16_t& staff) {
    eOtherKey key(kAssignTag, StyleCmper(staff), static_cast<int16_t>(GetCurrentPartId()), kInciToEnd);
    if (!NextOtherInci(key, kAssignTag) || key.tag != kAssignTag)
        return false;
    staff = static_cast<int16_t>(key.cmper);
    return true;
}

void DeleteStaffStyleAssignments(int16_t staff) {
    DeleteOtherIncis(kAssignTag, StyleCmper(staff), 0, kInciToEnd);
    // A deleted staff keeps no record: the flag lives in the record.
    if (!StaffSpec::Exists(staff))
        return;
    // The flag is worked out over all parts, so it can stay set when another part still has styles
    // on this staff. The record is written only when the flag has changed.
    StaffSpec spec(staff);
    uint16_t before = spec.flag;
    spec.UpdateHasStylesFlag(staff);
    if (spec.flag != before)
        spec.Save(staff);
}

// Replaces the content of the list. False means that the staff has no assignments in the current
// part.
bool StaffStyleAssignList::Load(int16_t staff) {
    SetSize(0);
    int count = CountStaffStyleAssigns(staff);
    for (int k = 0; k < count; ++k) {
        StaffStyleAssignRec rec;
        if (!LoadStaffStyleAssign(staff, k, rec))
            break;
        // The index is not part of the stored record. It is set here so that an entry can later be
        // saved or deleted in its own place.
        rec.index = static_cast<int16_t>(k);
        Append(rec);
    }
    return GetSize() > 0;
}

bool StaffStyleAssignList::LoadUpToPoint(int16_t staff, const MeasPoint& point) {
    SetSize(0);
    int count = CountStaffStyleAssigns(staff);
    for (int k = 0; k < count; ++k) {
        StaffStyleAssignRec rec;
        if (!LoadStaffStyleAssign(staff, k, rec))
            break;
        rec.index = static_cast<int16_t>(k);
        Append(rec);
        // The first assignment that starts behind the point is kept before the loop ends:
        // MergeStylesAt needs its start to know how far the state at the point lasts. Stopping
        // here is right only while assignments are stored in order of start.
        if (point < rec.range.start)
            break;
    }
    return GetSize() > 0;
}

bool StaffStyleAssignList::LoadForRange(int16_t staff, const MeasPointRange& range, bool clip, bool onlyMarked,
                                        bool withInstrumentStyles) {
    SetSize(0);
    int count = CountStaffStyleAssigns(staff);
    for (int k = 0; k < count; ++k) {
        StaffStyleAssignRec rec;
        // In order of start, nothing after this one can reach the range either.
        if (!LoadStaffStyleAssign(staff, k, rec) || range.end < rec.range.start)
            break;
        MeasPointRange common;
        if (!MeasPointRange::Intersect(rec.range, range, &common))
            continue;
        StaffStyle style(rec.style);
        if ((onlyMarked && !(style.sfflag & StyleFlag::Selected)) ||
            (!withInstrumentStyles && style.DefinesInstrument()))
            continue;
        // The index still leads to the whole assignment in the store, so SaveAll on a clipped list
        // would write the cut ranges back.
        if (clip)
            rec.range = common;
        // The position in the store, not in this list: skipped assignments make the two differ.
        rec.index = static_cast<int16_t>(k);
        Append(rec);
    }
    return GetSize() > 0;
}

// Moves points at or after from and leaves earlier ones. With from at measure 5 and a shift of 2,
// a range from 3 to 6 becomes 3 to 8. With endsOnly, starts stay even when they lie behind from.
// The list changes only in memory until SaveAll.
bool StaffStyleAssignList::ShiftMeasures(const MeasPoint& from, int measures, bool endsOnly) {
    bool moved = false;
    auto shift = [&](MeasPoint& p) {
        if (p < from || measures == 0)
            return;
        // The sum is formed as int and then limited, so a large shift stops at the first or last
        // measure instead of wrapping around.
        p.meas = static_cast<int16_t>(std::clamp<int>(p.meas + measures, 1, kLastMeasPointMeasure));
        moved = true;
    };
    for (int i = 0; i < GetSize(); ++i) {
        if (!endsOnly)
            shift((*this)[i].range.start);
        shift((*this)[i].range.end);
    }
    return moved;
}

bool StaffStyleAssignList::ShiftByDuration(const MeasPoint& from, int32_t amount) {
    bool moved = false;
    for (int i = 0; i < GetSize(); ++i)
        for (MeasPoint* p : {&(*this)[i].range.start, &(*this)[i].range.end})
            if (!(*p < from) && p->MoveForward(amount, false))
                moved = true;
    return moved;
}

bool StaffStyleAssignList::SaveAll(int16_t staff) const {
    bool ok = true;
    for (int i = 0; i < GetSize(); ++i)
        ok = SaveStaffStyleAssign(staff, (*this)[i].index, (*this)[i]) && ok;
    return ok;
}

// Compares styles and ranges in list order. The index is left out, so lists from different staves
// or parts can be equal.
bool operator==(const StaffStyleAssignList& a, const StaffStyleAssignList& b) {
    if (a.GetSize() != b.GetSize())
        return false;
    for (int i = 0; i < a.GetSize(); ++i)
        if (a[i].style != b[i].style || !(a[i].range == b[i].range))
            return false;
    return true;
}

// The range test is needed because the list can hold assignments that ended before the point or
// begin after it.
bool HasInstrumentStyleAt(int16_t staff, const MeasPoint& point) {
    StaffStyleAssignList list(staff, point);
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i].range.Contains(point) && StaffStyle(list[i].style).DefinesInstrument())
            return true;
    return false;
}

// Looks only at the start of the measure, so a style that begins later in it is not found. With
// several candidates the first in the list is taken, as in the first pass of MergeStylesAt; 0
// means none.
int16_t GetPlaybackStaffStyle(int16_t staff, int16_t measure) {
    const MeasPoint point{measure, 0};
    StaffStyleAssignList list(staff, point);
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i].range.Contains(point) && StaffStyle(list[i].style).DefinesInstrument())
            return list[i].style;
    return 0;
}

bool HasInstrumentStyleInAnyPart(int16_t staff) {
    bool found = false;
    InEveryPart([&] {
        StaffStyleAssignList list;
        list.Load(staff);
        for (int i = 0; i < list.GetSize() && !found; ++i)
            found = StaffStyle(list[i].style).DefinesInstrument();
        // False ends the walk over the parts once a style has been found.
        return !found;
    });
    return found;
}

// Lays the styles in effect at the point over this record and sets range to the stretch around the
// point where the result holds. False is returned only for an empty point.
bool StaffSpec::MergeStylesAt(int16_t staff, const MeasPoint& point, uint32_t version) {
    if (point.IsEmpty())
        return false;
    range = MeasPointRange::WholePiece();
    if (!(flag & StaffFlag::HasStyles))
        return true;
    StaffStyleAssignList list(staff, point);
    // Instrument styles go first, so that ordinary styles lie on top of them wherever they stand
    // in the list. Both passes narrow range. With point in measure 5 and styles over 2 to 3, 4 to
    // 6 and 8 to 9, range becomes 4 to 6; without the middle one it would run from just after 3 to
    // just before 8.
    for (int pass = 1; pass <= 2; ++pass)
        for (int i = 0; i < list.GetSize(); ++i) {
            const StaffStyleAssignRec& e = list[i];
            if (point < e.range.start) {
                if (e.range.start < range.end) {
                    // Range ends are inclusive, so the state ends one step before the next style
                    // begins. If there is no earlier point, range.end stays as it is.
                    MeasPoint before = e.range.start;
                    if (before.Prev())
                        range.end = before;
                }
                // Later entries start no earlier, so they cannot shorten the range further.
                break;
            }
            if (e.range.end < point) {
                if (range.start < e.range.end) {
                    MeasPoint after = e.range.end;
                    if (after.Next())
                        range.start = after;
                }
                continue;
            }
            // Narrowed before the style is examined, so even a style that changes nothing in
            // either pass bounds the range.
            range.start = std::max(range.start, e.range.start);
            range.end = std::min(range.end, e.range.end);
            StaffStyle style(e.style);
            if (pass == 1 && style.DefinesInstrument()) {
                style.ApplyTo(e.style, *this, version);
                stylesApplied = 1;
                // Only the first instrument style at the point applies in this pass. The limits of
                // the entries not reached are picked up by the second pass, which goes through the
                // list again.
                break;
            }
            if (pass == 2 && style.HasOtherAttributes()) {
                style.ApplyTo(e.style, *this, version);
                stylesApplied = 1;
            }
        }
    return true;
}

// Changes the flag in this object only; the caller has to save the record.
bool StaffSpec::UpdateHasStylesFlag(int16_t staff) {
    bool found = false;
    InEveryPart([&] {
        // Assigned afresh in each part, so the result depends on the walk ending at the first part
        // that has a style.
        found = StaffStyleAssignExists(staff, 0);
        return !found;
    });
    if (found)
        flag |= StaffFlag::HasStyles;
    else
        flag &= static_cast<uint16_t>(~StaffFlag::HasStyles);
    return found;
}

bool StaffSpec::DeleteAssignment(int16_t staff, int index) {
    if (!DeleteStaffStyleAssign(staff, index))
        return false;
    StaffSpec spec(staff);
    uint16_t before = spec.flag;
    // Has to run after the deletion, since it looks at what is left in the store.
    bool remain = spec.UpdateHasStylesFlag(staff);
    if (remain || spec.flag != before)
        spec.Save(staff);
    return true;
}

// Replaces the part's assignments on this staff with those of the score. For the score itself
// nothing is changed and the result is true.
bool CopyStaffStylesToPart(int16_t staff, uint16_t part) {
    uint16_t entered = GetCurrentPartId();
    SetCurrentPart(SCORE_PART_ID, false);
    StaffStyleAssignList score;
    // Read while the score is current; after the switch the same call would give the part's own
    // assignments.
    score.Load(staff);
    SetCurrentPart(part, false);
    bool ok = true;
    if (part != SCORE_PART_ID) {
        DeleteStaffStyleAssignsFrom(staff, 0);
        for (int i = 0; i < score.GetSize(); ++i)
            ok = AppendStaffStyleAssign(staff, score[i]) >= 0 && ok;
    }
    // Callers loop over staves with their own part current, so it has to be set back here.
    SetCurrentPart(entered, false);
    return ok;
}

namespace {

void CopyScoreStylesIntoCurrentPart() {
    uint16_t part = GetCurrentPartId();
    if (part == SCORE_PART_ID)
        return;
    // The staves come from the score's list, so staves the part does not show receive their styles
    // too. The loop ends at the first entry without a positive staff number.
    IULIST staves(kScoreIUList);
    for (int i = 0; i < staves.GetSize() && staves[i].inst > 0; ++i)
        if (!staves[i].IsSpecialStaff())
            CopyStaffStylesToPart(staves[i].inst, part);
}

} // namespace

void UnlinkPartStaffStyles(int) {
    CopyScoreStylesIntoCurrentPart();
}

// Does the same as unlinking: whatever the part held on these staves is replaced by the score's
// assignments.
void RelinkPartStaffStyles() {
    CopyScoreStylesIntoCurrentPart();
}

// Returns the result of the last call made, which is false exactly when an operation failed. Parts
// after the failure are not visited.
bool ForEachPartUntilFailure(bool (*operation)(void* data), void* data) {
    bool ok = true;
    InEveryPart([&] {
        ok = operation(data);
        return ok;
    });
    return ok;
}

bool GiveNewPartScoreStaffStyles() {
    const uint16_t part = GetCurrentPartId();
    if (part == SCORE_PART_ID)
        return false;
    // Created before the first change and alive until the function returns, so all the copies fall
    // within its lifetime.
    KeptEdit edit(LibraryString::PartStaffStylesCaption);
    const IULIST list(kScoreIUList);
    bool ok = true;
    for (int i = 0; i < list.GetSize(); ++i)
        if (!list[i].IsSpecialStaff() && list[i].inst > 0)
            ok = CopyStaffStylesToPart(list[i].inst, part) && ok;
    return ok;
}

bool IsStaffStyleCleanupEnabled() {
    return cleanupEnabled;
}

void EnableStaffStyleCleanup(bool on) {
    cleanupEnabled = on;
}
