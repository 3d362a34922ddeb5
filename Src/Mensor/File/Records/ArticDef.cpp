/*
 * Reads, writes and converts articulation definitions, and gives indexed access to the
 * articulations of an entry. A definition is loaded and saved as one memory image, so the order of
 * its fields is its stored form. An assignment is addressed by its place n, which FirstIncident
 * turns into an incident number; overwriting and deleting first load the assignment to prove that
 * it is there. The stepping functions keep their position in the caller's number alone and rebuild
 * the key at each call.
 */
#include "Mensor/File/Records/ArticDef.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DetailRecMgr.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordKeys.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeSteps2012.h"

#include <cstdint>
#include <iterator>

bool ArticDef::Load(int16_t number) {
    *this = ArticDef{};
    // A partly stored definition is accepted: with four incidents, bytes 48-59 (the last playback
    // word and the reserved words) stay zero.
    return LoadOtherIncis(OtherTag::ArticDef, static_cast<uint16_t>(number), 0, kIncis, this) > 0;
}

bool ArticDef::Save(int16_t number) const {
    return SaveOtherIncis(OtherTag::ArticDef, static_cast<uint16_t>(number), 0, kIncis, this);
}

ArticDef& ArticDef::FromOld(const ArticDefOld& old, bool convert) {
    flags = static_cast<uint16_t>(old.w[5]);
    xOffsetMain = old.w[8];
    yOffsetMain = old.w[9];
    placement11 = old.w[10];
    flags2 = static_cast<uint16_t>(old.w[11]);
    // Words 14-23: the alternate symbol's offsets, the two shapes and the playback changes, in their order.
    int16_t* tail[] = {&xOffsetAlt, &yOffsetAlt, &mainShape, &flipShape};
    for (int k = 0; k < 4; ++k)
        *tail[k] = old.w[14 + k];
    for (int k = 0; k < 6; ++k)
        placement19to24[k] = old.w[18 + k];
    // These are single bytes widened without sign, so a stored 0xFF gives 255, not -1.
    const MENSORFONT main = old.MainFont(), alt = old.AltFont();
    fontMain = main.font;
    sizeMain = main.size;
    efxMain = main.efx;
    fontAlt = alt.font;
    sizeAlt = alt.size;
    efxAlt = alt.efx;
    SetMainChar(old.Byte(ArticDefOld::kMainChar));
    SetAltChar(old.Byte(ArticDefOld::kAltChar));
    // The conversion looks up fontMain and fontAlt, so it has to come after both fonts and both
    // characters are set.
    if (convert)
        ConvertCharsToUnicode();
    return *this;
}

bool ArticDef::ConvertCharsToUnicode() {
    // Taken before the characters are replaced. A second call would hand code points to
    // FontCodeToCodePoint as if they were font codes.
    const bool any = MainChar() != 0 || AltChar() != 0;
    SetMainChar(FontCodeToCodePoint(MainChar(), fontMain));
    SetAltChar(FontCodeToCodePoint(AltChar(), fontAlt));
    return any;
}

bool LoadArticDefOld(int16_t number, ArticDefOld& out) {
    out = ArticDefOld{};
    // Stricter than ArticDef::Load: three stored incidents give false, though both layouts use the
    // same tag.
    return LoadOtherIncis(OtherTag::ArticDef, static_cast<uint16_t>(number), 0, ArticDefOld::kIncis, out.w) ==
           ArticDefOld::kIncis;
}

bool ArticDefExists(int16_t number) {
    return OtherInciExists(OtherTag::ArticDef, static_cast<uint16_t>(number), 0);
}

bool DeleteArticDef(int16_t number) {
    // Deletes as many incidents as are stored, not kIncis, so a four-incident record goes as a
    // whole too.
    const int n = CountOtherIncis(OtherTag::ArticDef, static_cast<uint16_t>(number));
    return n > 0 && DeleteOtherIncis(OtherTag::ArticDef, static_cast<uint16_t>(number), 0, static_cast<int16_t>(n));
}

int16_t FreeArticDefNumber() {
    int16_t number = 1;
    // Gaps are filled first: with 1, 2 and 4 stored the result is 3. The bound keeps number within
    // int16_t.
    while (number < INT16_MAX && ArticDefExists(number))
        ++number;
    return number;
}

bool CopyArticDef(int16_t from, int16_t to) {
    return CopyOtherCmper(OtherTag::ArticDef, static_cast<uint16_t>(from), static_cast<uint16_t>(to));
}

bool MoveArticDef(int16_t from, int16_t to) {
    return MoveOtherCmper(OtherTag::ArticDef, static_cast<uint16_t>(from), static_cast<uint16_t>(to));
}

bool NextArticDefNumber(int16_t& number) {
    eOtherKey key;
    key.tag = OtherTag::ArticDef;
    key.cmper = number;
    // Starting behind the incidents of the present number makes the step land on another
    // definition. With 3 and 7 stored, 3 gives 7, and 7 gives false; a start at 0 finds the first.
    key.inci = kInciToEnd;
    while (NextOtherInci(key, OtherTag::ArticDef))
        if (key.inci == 0 && key.cmper != number) {
            number = key.cmper;
            return true;
        }
    return false;
}

bool PreviousArticDefNumber(int16_t& number) {
    eOtherKey key;
    key.tag = OtherTag::ArticDef;
    key.cmper = number;
    // From incident 0 the step back leaves this number at once. It may land on any incident of the
    // previous one, since just the number is used.
    key.inci = 0;
    if (!PreviousOtherInci(key, OtherTag::ArticDef) || key.cmper == number)
        return false;
    number = key.cmper;
    return true;
}

namespace {
// These are the bits that ArticDef also names kPositionMask, kByStemDirection and
// kRelativeToNotes.
constexpr uint16_t kPositionModeBits = 0x0007, kPositionChosen = 0x0008;
// The position mode of each choice of the designer's combo (choice 1 is off).
constexpr int kModeOfChoice[] = {-1, -1, 4, 0, 1, 2, 3};
} // namespace

int ArticDef::GetFlipKind() const {
    // 0x20 without 0x40 matches neither case and counts as no run.
    switch (flags & kCopyMask) {
    case kVerticalRun:
        return kFlipVertical;
    case kHorizontalRun:
        return kFlipHorizontal;
    default:
        return kFlipNone;
    }
}

int ArticDef::GetPositionChoice() const {
    if (!(flags & kPositionChosen))
        return 1;
    // Low bits 0x0009 mean mode 1, which is choice 4; 0x000C means mode 4, choice 2. Modes 5-7 are
    // not in the table and read as off.
    const int mode = flags & kPositionModeBits;
    for (int choice = 2; choice < static_cast<int>(std::size(kModeOfChoice)); ++choice)
        if (kModeOfChoice[choice] == mode)
            return choice;
    return 1;
}

void ArticDef::SetPositionChoice(int choice) {
    flags = static_cast<uint16_t>(flags & ~(kPositionModeBits | kPositionChosen));
    // The range test also keeps the -1 entries of the table out of the flags. Choice 6 sets
    // 0x000B.
    if (choice >= 2 && choice < static_cast<int>(std::size(kModeOfChoice)))
        flags = static_cast<uint16_t>(flags | kPositionChosen | kModeOfChoice[choice]);
}

void ArticDef::SetMainChar(int32_t c) {
    // 0x1D100 is split into 0x0001 and 0xD100; MainChar joins them again.
    charMainHigh = static_cast<uint16_t>(static_cast<uint32_t>(c) >> 16);
    charMainLow = static_cast<uint16_t>(c & 0xFFFF);
}

void ArticDef::SetAltChar(int32_t c) {
    charAltHigh = static_cast<uint16_t>(static_cast<uint32_t>(c) >> 16);
    charAltLow = static_cast<uint16_t>(c & 0xFFFF);
}

namespace {

bool FirstIncident(int n, int16_t& inci) {
    // Both incidents must fit int16_t: the highest n is 16382, with incidents 32764 and 32765.
    if (n < 0 || n > (INT16_MAX - ArticAssign::kIncis) / ArticAssign::kIncis)
        return false;
    inci = static_cast<int16_t>(n * ArticAssign::kIncis);
    return true;
}

} // namespace

bool LoadArticulationAssign(ArticAssign& out, int32_t entry, int n, int16_t* count) {
    int16_t inci = 0, total = 0;
    // Read into a local first, so out and count stay untouched on failure.
    ArticAssign read;
    if (!FirstIncident(n, inci) || LoadEntryDetailIncis(DetailTag::ArticAssign, entry, inci, ArticAssign::kIncis, &read,
                                                        &total) != ArticAssign::kIncis)
        return false;
    out = read;
    if (count)
        *count = static_cast<int16_t>(total / ArticAssign::kIncis);
    return true;
}

int AppendArticulationAssign(int32_t entry, const ArticAssign& assign) {
    // The count is also the place of the new assignment: six incidents hold places 0-2, so it
    // becomes 3. This code does not itself set kEntryHasArticulations, and
    // RemoveOrphanArticulationAssigns drops the assignments of an entry without that bit.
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
    // Without the load, a place past the end would be written as a new assignment.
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
    // Ten words, one for each 16 bits of the 20-byte assignment, with all bits selected.
    uint16_t selector[sizeof(ArticAssign) / 2];
    for (uint16_t& s : selector)
        s = 0xFFFF;
    const uint16_t pattern[sizeof(ArticAssign) / 2] = {};
    return manager->GetLinkStates(EntryHigh(entry), EntryLow(entry), static_cast<int16_t>(GetCurrentPartId()), inci,
                                  ArticAssign::kIncis, pattern, selector);
}
