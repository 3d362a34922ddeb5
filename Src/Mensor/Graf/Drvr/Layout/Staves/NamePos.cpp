/*
 * Reads and writes the position, justification, alignment and flags of staff and style names, and
 * builds the defaults for names and group names from the document options. The load functions fill
 * the packed 12-byte base of NamePos from one incident. Save writes it back and, in a linked part,
 * first makes sure the score has a record and then marks which fields the part now holds as its
 * own. GetLinkState asks about those same fields. What Save does therefore depends on the current
 * part, which it switches for a moment and restores.
 */
#include "Mensor/Graf/Drvr/Layout/Staves/NamePos.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherRecMgr.h"
#include "Mensor/Graf/Drvr/Layout/Measures/Separates.h"

#include <cstring>

namespace {

constexpr uint16_t kAllBits = 0xFFFF;

// The document-option tags that keep their values in the same layout; their records do not remember tag and
// cmper and are written plainly.
bool IsOptionTag(int16_t tag) {
    return tag == OtherTag::OptionBlock04 || tag == OtherTag::OptionBlock66;
}

bool IsAbbreviatedTag(int16_t tag) {
    return tag == OtherTag::StaffAbbrvNamePos || tag == OtherTag::StyleAbbrvNamePos;
}

bool IsFullTag(int16_t tag) {
    return tag == OtherTag::StaffFullNamePos || tag == OtherTag::StyleFullNamePos;
}

} // namespace

void NamePos::SetDefaults(int16_t forTag) {
    const DOCOPTIONBLOCK& o = GetDocOptions();
    const int16_t* words = IsAbbreviatedTag(forTag) ? o.abbreviatedNamePosition
                           : IsFullTag(forTag)      ? o.fullNamePosition
                                                    : nullptr;
    if (!words)
        return;
    // The copy below is bytewise, so the option words must have exactly the layout size of the
    // record.
    static_assert(sizeof o.fullNamePosition == sizeof(NamePosData));
    // The cast to the base keeps the copy to the 12 stored bytes; tag and cmper belong to the
    // derived class and are set separately.
    std::memcpy(static_cast<void*>(static_cast<NamePosData*>(this)), words, sizeof(NamePosData));
    // Defaults come from no record, so the object forgets the one it was loaded from.
    tag = cmper = 0;
}

bool NamePos::Load(int16_t fromTag, uint16_t fromCmper) {
    // Remembered before the read, so tag and cmper name the requested record even when the load
    // fails.
    if (!IsOptionTag(fromTag))
        tag = fromTag, cmper = static_cast<int16_t>(fromCmper);
    return LoadOtherInci(fromTag, fromCmper, 0, static_cast<NamePosData*>(this));
}

// Starts from zeroed fields, so no value of an earlier load can remain; Load alone does not reset
// them.
bool NamePos::LoadCleared(int16_t fromTag, uint16_t fromCmper) {
    *this = NamePos();
    return Load(fromTag, fromCmper);
}

bool NamePos::LoadStaffFull(uint16_t staff) {
    return Load(OtherTag::StaffFullNamePos, staff);
}

bool NamePos::LoadStaffAbbreviated(uint16_t staff) {
    return Load(OtherTag::StaffAbbrvNamePos, staff);
}

bool NamePos::LoadStyleFull(uint16_t style) {
    return Load(OtherTag::StyleFullNamePos, style);
}

bool NamePos::LoadStyleAbbreviated(uint16_t style) {
    return Load(OtherTag::StyleAbbrvNamePos, style);
}

bool NamePos::Exists(int16_t tag, uint16_t cmper) {
    return OtherInciExists(tag, cmper, 0);
}

bool NamePos::Delete(int16_t tag, uint16_t cmper) {
    return DeleteOtherInci(tag, cmper, 0);
}

void NamePos::Set(int16_t h, int16_t v, bool ownPosition, int justification, int alignment, bool expand) {
    std::memset(reserved, 0, sizeof reserved);
    // Must come before the setters, which change only their own bits. It also turns Hidden off,
    // since Set has no argument for it. Own position, justification 2, alignment 1 and expand give
    // 0x0008 + 0x0002 + 0x0010 + 0x8000 = 0x801A.
    flag = 0;
    SetPosition(h, v);
    SetUsesOwnPosition(ownPosition);
    SetJustification(justification);
    SetAlignment(alignment);
    SetExpanded(expand);
}

// Replaces the three low bits and keeps the rest. Larger values are cut, not refused: 9 is stored
// as 1.
void NamePos::SetJustification(int justification) {
    flag = static_cast<uint16_t>((flag & ~NamePosFlag::JustificationMask) |
                                 (justification & NamePosFlag::JustificationMask));
}

// Alignment has two bits, so 2 is stored as 0x0020, and 5 is cut to 1.
void NamePos::SetAlignment(int alignment) {
    flag = static_cast<uint16_t>((flag & ~NamePosFlag::AlignmentMask) |
                                 ((alignment << NamePosFlag::AlignmentShift) & NamePosFlag::AlignmentMask));
}

bool NamePos::Save(int16_t toTag, uint16_t toCmper, bool relink, int fieldGroup) {
    const NamePosData& words = *this;
    if (IsOptionTag(toTag))
        return SaveOtherInci(toTag, toCmper, 0, &words);
    const uint16_t part = GetCurrentPartId();
    if (part != 0 && !Exists(toTag, toCmper)) {
        // A part's position overrides the score's: the score gets the document default first.
        NamePos standard;
        standard.SetDefaults(toTag);
        SetCurrentPart(0, false);
        // This inner call runs with the score current, so it passes over both part branches and
        // cannot recurse further.
        const bool saved = standard.Save(toTag, toCmper, false, fieldGroup);
        // The part is set back before the result is tested, so the early return also leaves the
        // caller's part current.
        SetCurrentPart(part, false);
        if (!saved || !Exists(toTag, toCmper))
            return false;
    }
    // A relink in the score would go to the partial-shared manager, which keeps every part as it is: nothing to do.
    OtherCmperMapPartialSharedMgr* manager = PartialManager(toTag);
    if (part != 0 && !relink && manager) {
        NamePosData current, mask;
        // The values as the part sees them now; they must be read before the final save overwrites
        // them.
        LoadOtherInci(toTag, toCmper, 0, &current);
        // Starting from the stored mask keeps the fields that became the part's own in earlier
        // saves.
        manager->LoadOtherInciMask(toCmper, static_cast<int16_t>(part), 0, &mask, nullptr);
        // The two coordinates go together: moving a name only sideways makes its vertical position
        // the part's own too.
        if (horizAdjust != current.horizAdjust || vertAdjust != current.vertAdjust)
            mask.horizAdjust = mask.vertAdjust = static_cast<int16_t>(kAllBits);
        // Only these two flags are followed; a change of justification, alignment or expansion
        // marks nothing.
        for (uint16_t bit : {NamePosFlag::OwnPosition, NamePosFlag::Hidden})
            if ((flag ^ current.flag) & bit)
                mask.flag |= bit;
        manager->SaveOtherInciMask(eOtherKey(toTag, toCmper, static_cast<int16_t>(part), 0), &mask,
                                   manager->GetUndoTarget());
    }
    return SaveOtherInci(toTag, toCmper, 0, &words);
}

int NamePos::GetLinkState(int16_t tag, uint16_t cmper) {
    if (tag == kNoTag || cmper == 0)
        return 3;
    OtherCmperMapPartialSharedMgr* manager = PartialManager(tag);
    if (!manager)
        return 3;
    NamePosData pattern, selector;
    selector.horizAdjust = selector.vertAdjust = 0;
    std::memset(selector.reserved, 0xFF, sizeof selector.reserved);
    // Zero bits stand at the fields Save can mark as a part's own: the position and two flags. For
    // the flag word that is the complement of 0x0048, 0xFFB7.
    selector.flag = static_cast<uint16_t>(~(NamePosFlag::OwnPosition | NamePosFlag::Hidden));
    return manager->GetOtherLinkState(cmper, static_cast<int16_t>(GetCurrentPartId()), 0, &pattern, &selector);
}

void GroupNameDefault::SetJustification(int justification) {
    flag = static_cast<uint16_t>((flag & ~kJustificationMask) | (justification & kJustificationMask));
}

// Alignment sits one bit lower here than in NamePos: 2 is 0x0010 in this flag and 0x0020 there, so
// flag words cannot be copied between the two types.
void GroupNameDefault::SetAlignment(int alignment) {
    flag = static_cast<uint16_t>((flag & ~kAlignmentMask) | ((alignment << kAlignmentShift) & kAlignmentMask));
}

void GroupNameDefault::Set(int16_t h, int16_t v, int justification, int alignment, bool expand) {
    SetPosition(h, v);
    // Builds the whole word anew, so no earlier bit survives. Justification 1, alignment 2 and
    // expand give 0x8011.
    flag = static_cast<uint16_t>(((alignment << kAlignmentShift) & kAlignmentMask) |
                                 (justification & kJustificationMask) | (expand ? kExpand : 0));
}

GroupNameDefault GetGroupNameDefault(bool abbreviated) {
    const DOCOPTIONBLOCK& o = GetDocOptions();
    GroupNameDefault d;
    static_assert(sizeof o.groupNamePosition == sizeof d);
    std::memcpy(&d, abbreviated ? o.groupAbbreviatedNamePosition : o.groupNamePosition, sizeof d);
    return d;
}
