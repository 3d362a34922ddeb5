/*
 * Sets up smart shapes for a type, reads and numbers their stored records, and answers questions
 * about kind, direction and adjustment. InitForType turns a type code into starting flags through
 * the category table, while the kind tests look at the type code directly. Load and LoadPrefix
 * fill the object from the store and set id and loaded, and SaveSelf later hands that id to Save.
 * Numbers of 0 or less name no shape. Slur modes left at zero are answered from the document's
 * options at each call.
 */
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Records/SmartLineStyle.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordKeys.h"
#include "Mensor/File/Stores/RecordTags.h"

#include <cstring>
#include <utility>

namespace {

constexpr int16_t kSmartShapeRecordTag = OtherTag::SmartShape;
// Seeking the next shape number steps past every incident of the current one.
constexpr int16_t kPastLastInci = 0x7FFF;

// The same six codes have the Slur category in the table below. IsSlur reads this list and
// InitForType the table, so a new slur type belongs in both.
constexpr int16_t kSlurTypes[] = {0, 1, 8, 9, 15, 16};

// The creation category of each type code.
constexpr SmartShapeCategory kCategoryOfType[SmartShapeType::Count] = {
    SmartShapeCategory::Slur,    SmartShapeCategory::Slur,   SmartShapeCategory::Hairpin, // 0-2
    SmartShapeCategory::Hairpin, SmartShapeCategory::Level,  SmartShapeCategory::Level,   // 3-5
    SmartShapeCategory::Level,   SmartShapeCategory::Level,  SmartShapeCategory::Slur,    // 6-8
    SmartShapeCategory::Slur,    SmartShapeCategory::Plain,  SmartShapeCategory::Plain,   // 9-11
    SmartShapeCategory::Level,   SmartShapeCategory::Level,  SmartShapeCategory::Level,   // 12-14
    SmartShapeCategory::Slur,    SmartShapeCategory::Slur,   SmartShapeCategory::Level,   // 15-17
    SmartShapeCategory::Level,   SmartShapeCategory::Level,  SmartShapeCategory::Level,   // 18-20
    SmartShapeCategory::Level,   SmartShapeCategory::Level,  SmartShapeCategory::Level,   // 21-23
    SmartShapeCategory::Plain,   SmartShapeCategory::Styled, SmartShapeCategory::Styled,  // 24-26
    SmartShapeCategory::Plain,   SmartShapeCategory::Plain,  SmartShapeCategory::Styled,  // 27-29
    SmartShapeCategory::Level,   SmartShapeCategory::Level,  SmartShapeCategory::Level,   // 30-32
    SmartShapeCategory::Level,   SmartShapeCategory::Level,  SmartShapeCategory::Level,   // 33-35
    SmartShapeCategory::Level,   SmartShapeCategory::Level,  SmartShapeCategory::Level,   // 36-38
    SmartShapeCategory::Level,                                                            // 39
};

// Indexed by type code: -1 and 1 are opposite sides, as for codes 4 and 5, and 0 means the type
// settles no side. If Count grows without a new entry here, the new code silently gets 0.
constexpr int8_t kPlacementOfType[SmartShapeType::Count] = {
    -1, 1, 0, 0,  -1, 1, -1, 1, -1, 1, 0,  0, 1,  -1, 0, 0, 0, 0, 1, -1,
    -1, 1, 1, -1, 0,  0, 0,  0, 0,  0, -1, 1, -1, 1,  0, 0, 0, 0, 0, 0,
};

bool TypeIn(int16_t type, std::initializer_list<int16_t> types) {
    for (int16_t t : types)
        if (t == type)
            return true;
    return false;
}

bool TermsEqual(const SmartShapeTerm& a, const SmartShapeTerm& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

uint16_t Swap16(uint16_t v) {
    return static_cast<uint16_t>((v >> 8) | (v << 8));
}

void Swap16At(unsigned char* bytes, int offset) {
    uint16_t v;
    std::memcpy(&v, bytes + offset, 2);
    v = Swap16(v);
    std::memcpy(bytes + offset, &v, 2);
}

// For example, 0x11223344 becomes 0x44332211. The bytes go through a local because 32-bit fields
// lie at offsets such as 2 and 10, where a direct read could be misaligned.
void Swap32At(unsigned char* bytes, int offset) {
    uint32_t v;
    std::memcpy(&v, bytes + offset, 4);
    v = (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
    std::memcpy(bytes + offset, &v, 4);
}

// Offsets of the parts of a stored record.
constexpr int kFlagsOffset = 2;
// Each start follows from what lies before it: the flags at 2 take four bytes, giving 6, and two
// terms of 30 bytes give 36 and 66.
constexpr int kStartTermOffset = 6;
constexpr int kEndTermOffset = 36;
constexpr int kTermWordsFrom = 8;
constexpr int kTermBytes = 30;
constexpr int kCtlAdjOffset = 66;
constexpr int kLastWordOffset = 90;

} // namespace

SmartShapeCategory GetSmartShapeCategory(int16_t type) {
    return type >= 0 && type < SmartShapeType::Count ? kCategoryOfType[type] : SmartShapeCategory::Plain;
}

int GetSmartShapeTypePlacement(int16_t type) {
    return type >= 0 && type < SmartShapeType::Count ? kPlacementOfType[type] : 0;
}

bool SmartShapeHairpinsHorizontal() {
    return GetDocOptions().toolT141C11W3;
}

int16_t SmartShapeDefaultBendCurveLineStyle() {
    return GetDocOptions().defaultSolidLineStyle;
}

bool SmartShapeSlurAvoidsByDefault() {
    return GetDocOptions().slurAvoidCollisionsDefault;
}

bool SmartShapeSlurAvoidsAccidentalsByDefault() {
    return GetDocOptions().slurAvoidAccidentalsDefault;
}

SmartShape::SmartShape(int16_t type, int16_t lineStyle) {
    InitForType(type, lineStyle);
}

// Leaves id and loaded alone, so InitForType can start a shape afresh under the number it has;
// Reset drops those too.
void SmartShape::Clear() {
    shapeType = 0;
    flags = 0;
    startTerm = SmartShapeTerm();
    endTerm = SmartShapeTerm();
    singleCtlAdj = SmartShapeCtlAdj();
    startNoteId = endNoteId = 0;
    lineStyleId = 0;
    flags2 = 0;
}

void SmartShape::Reset() {
    loaded = 0;
    id = 0;
    Clear();
}

// Horizontal and NotHorizontalMark must not stand together, so turning on removes the mark.
// Turning off doesn't set the mark.
void SmartShape::SetHorizontal(bool on) {
    if (on)
        flags = (flags | SmartShapeFlag::Horizontal) & ~SmartShapeFlag::NotHorizontalMark;
    else
        flags &= ~SmartShapeFlag::Horizontal;
}

// Starts from cleared values, then lets the category choose the flags: code 0 is a slur and gets
// SpanByDistance, code 2 a hairpin that follows the document's option, code 4 a level shape that
// is always horizontal. A code outside the table is kept but gets no category flags.
void SmartShape::InitForType(int16_t type, int16_t lineStyle) {
    Clear();
    flags |= SmartShapeFlag::TypeValid | SmartShapeFlag::StartAfterSignatures;
    shapeType = type;
    if (type >= 0 && type < SmartShapeType::Count) {
        switch (GetSmartShapeCategory(type)) {
        case SmartShapeCategory::Slur:
            flags |= SmartShapeFlag::SpanByDistance;
            break;
        case SmartShapeCategory::Hairpin:
            SetHorizontal(SmartShapeHairpinsHorizontal());
            break;
        case SmartShapeCategory::Level:
            SetHorizontal(true);
            break;
        case SmartShapeCategory::Styled: {
            SmartLineStyle style;
            // The order of the tests matters: style.flag is read only once a style has been
            // loaded. No style, or a failed load, gives a shape that isn't horizontal.
            SetHorizontal(lineStyle > 0 && LoadLineStyle(style, static_cast<uint16_t>(lineStyle)) &&
                          (style.flag & kLineStyleHorizontalFlag) != 0);
            break;
        }
        case SmartShapeCategory::Plain:
            break;
        }
    }
    lineStyleId = IsLineStyleType() ? lineStyle : int16_t{0};
    // Has to come after the switch, since the end height mode depends on the Horizontal flag
    // chosen there.
    flags &= ~SmartShapeFlag::EndHeightMode;
    if (!IsHorizontal())
        flags |= SmartShapeFlag::EndHeightFromFarEnd;
}

// Reads into a local first, so a failed read never leaves half a record in the object. On failure
// the shape is cleared and id and loaded become 0, unlike LoadPrefix, which leaves it as it was.
bool SmartShape::Load(int16_t shapeId, bool* entryAttached) {
    SmartShapeRecord stored;
    if (shapeId <= 0 || !OtherInciExists(kSmartShapeRecordTag, static_cast<uint16_t>(shapeId), 0) ||
        LoadOtherMultiInci(kSmartShapeRecordTag, static_cast<uint16_t>(shapeId), 0, &stored, kRecordBytes) <= 0) {
        Clear();
        id = 0;
        loaded = 0;
        if (entryAttached)
            *entryAttached = false;
        return false;
    }
    // The 32-bit fields' halves are stored low half first: on this machine the same bytes as the value.
    static_cast<SmartShapeRecord&>(*this) = stored;
    id = shapeId;
    loaded = 1;
    if (entryAttached)
        *entryAttached = IsAttachedToEntries();
    return true;
}

// Reads just the first length bytes and fails if fewer arrive. Later fields keep what this object
// held before, except flags2 for the old length, so a caller who wants defaults there should start
// with a fresh shape.
bool SmartShape::LoadPrefix(int16_t shapeId, int length) {
    if (shapeId <= 0 || length <= 0 || length > kRecordBytes)
        return false;
    SmartShapeRecord stored;
    const int read = LoadOtherMultiInci(kSmartShapeRecordTag, static_cast<uint16_t>(shapeId), 0, &stored, length);
    if (read < length)
        return false;
    // The bytes past the older layout are left as the record's defaults.
    std::memcpy(static_cast<SmartShapeRecord*>(this), &stored, static_cast<size_t>(length));
    if (length == kOldRecordBytes)
        flags2 = 0;
    id = shapeId;
    loaded = 1;
    return true;
}

bool SmartShape::SaveSelf(bool markParts, int defaultMaskKind) {
    return Save(id, markParts, defaultMaskKind);
}

// Moves shapeId to the next higher number in use, and leaves it unchanged when there is none. With
// shapes 3 and 7 stored, 0 gives 3, 3 gives 7, and 7 gives false.
bool SmartShape::GetNextId(int16_t& shapeId) {
    eOtherKey key;
    key.tag = kSmartShapeRecordTag;
    key.cmper = shapeId;
    key.inci = kPastLastInci;
    if (!NextOtherInci(key, kSmartShapeRecordTag) || key.cmper <= shapeId || key.cmper <= 0)
        return false;
    shapeId = key.cmper;
    return true;
}

// Here 0 means start from the end: with shapes 3 and 7 stored, 0 gives 7, 7 gives 3, and 3 gives
// false. A search from a given number begins at its incident 0, so the incident before it belongs
// to a lower number.
bool SmartShape::GetPreviousId(int16_t& shapeId) {
    eOtherKey key;
    key.tag = kSmartShapeRecordTag;
    key.cmper = shapeId == 0 ? kLastId : shapeId;
    key.inci = shapeId == 0 ? kPastLastInci : int16_t{0};
    if (shapeId == 0 && OtherInciExists(kSmartShapeRecordTag, static_cast<uint16_t>(kLastId), 0)) {
        shapeId = kLastId;
        return true;
    }
    while (PreviousOtherInci(key, kSmartShapeRecordTag)) {
        if (key.cmper <= 0)
            return false;
        if (shapeId == 0 || key.cmper < shapeId) {
            shapeId = key.cmper;
            return true;
        }
    }
    return false;
}

int16_t SmartShape::GetFreeId() {
    return static_cast<int16_t>(GetFreeOtherCmper(kSmartShapeRecordTag, 1, static_cast<uint16_t>(kLastId), false));
}

// Copies the stored record, so changes not yet saved from a loaded shape aren't in the copy.
// Returns 0 on failure.
int16_t SmartShape::Duplicate(int16_t shapeId) {
    const int16_t newId = GetFreeId();
    if (shapeId <= 0 || newId <= 0 || !OtherInciExists(kSmartShapeRecordTag, static_cast<uint16_t>(shapeId), 0))
        return 0;
    return CopyOtherCmper(kSmartShapeRecordTag, static_cast<uint16_t>(shapeId), static_cast<uint16_t>(newId)) ? newId
                                                                                                              : 0;
}

// Reverses each field in place by its own width, so a second call restores the record. The 32-bit
// fields are flags and the one four bytes into each term; swapping those as two words would leave
// their halves exchanged. The offsets must follow any change of layout.
void SmartShape::SwapBytes(SmartShapeRecord& record) {
    auto* bytes = reinterpret_cast<unsigned char*>(&record);
    Swap16At(bytes, 0);
    Swap32At(bytes, kFlagsOffset);
    for (int term : {kStartTermOffset, kEndTermOffset}) {
        Swap16At(bytes, term);
        Swap16At(bytes, term + 2);
        Swap32At(bytes, term + 4);
        for (int at = term + kTermWordsFrom; at < term + kTermBytes; at += 2)
            Swap16At(bytes, at);
    }
    for (int at = kCtlAdjOffset; at <= kLastWordOffset; at += 2)
        Swap16At(bytes, at);
}

// id and loaded count too, so a duplicate with the same values under another number isn't equal.
bool SmartShape::Equals(const SmartShape& other) const {
    return shapeType == other.shapeType && flags == other.flags && TermsEqual(startTerm, other.startTerm) &&
           TermsEqual(endTerm, other.endTerm) &&
           std::memcmp(&singleCtlAdj, &other.singleCtlAdj, sizeof singleCtlAdj) == 0 &&
           startNoteId == other.startNoteId && endNoteId == other.endNoteId && lineStyleId == other.lineStyleId &&
           flags2 == other.flags2 && startLyricNumber == other.startLyricNumber &&
           endLyricNumber == other.endLyricNumber && startLyricTag == other.startLyricTag &&
           endLyricTag == other.endLyricTag && loaded == other.loaded && id == other.id;
}

bool SmartShape::IsSlur() const {
    if (!HasType())
        return false;
    for (int16_t t : kSlurTypes)
        if (t == shapeType)
            return true;
    return false;
}

bool SmartShape::IsEntrySlurOrHat() const {
    return HasType() && IsEntryBased() && (IsSlur() || shapeType == SmartShapeType::BendHat);
}

bool SmartShape::IsLyricType() const {
    return HasType() && (shapeType == SmartShapeType::LyricHyphen || shapeType == SmartShapeType::WordExtension);
}

// Lyric types count here even when IsEntryBased is false. Save uses the same pair of tests to
// decide whether a part may own xOffset.
bool SmartShape::IsAttachedToEntries() const {
    return IsEntryBased() || IsLyricType();
}

bool SmartShape::IsLineKind() const {
    if (!HasType() || IsEntryBased())
        return false;
    return TypeIn(shapeType, {2, 3, 6, 7, 10, 11, 12, 13, 18, 19, 22, 23, 25, 26, 29, 39}) ||
           (shapeType >= SmartShapeType::SolidLineStartHookUp && shapeType <= SmartShapeType::DashedLineHooksDownUp);
}

// A range of codes with exceptions, among them the slurs 8, 9, 15 and 16 and the octaves 20 and
// 21. A new code inside the range counts as hooked unless it is listed.
bool SmartShape::HasHookedLineForm() const {
    return HasType() && shapeType >= SmartShapeType::DashedBracketBelow && shapeType <= SmartShapeType::WordExtension &&
           !TypeIn(shapeType, {8, 9, 14, 15, 16, 17, 20, 21, 24, 27, 28});
}

// True for hyphens as well as word extensions, since IsLyricType covers both.
bool SmartShape::WordExtensionLacksEndLyric() const {
    return IsLyricType() && endLyricNumber == 0;
}

bool SmartShape::IsHairpin() const {
    return HasType() && (shapeType == SmartShapeType::Decrescendo || shapeType == SmartShapeType::Crescendo);
}

bool SmartShape::IsOctave() const {
    return HasType() && TypeIn(shapeType, {4, 5, 20, 21});
}

bool SmartShape::IsTrill() const {
    return HasType() && (shapeType == SmartShapeType::Trill || shapeType == SmartShapeType::TrillExtension);
}

bool SmartShape::IsBend() const {
    return HasType() && (shapeType == SmartShapeType::BendHat || shapeType == SmartShapeType::BendCurve);
}

// Code 28 is in this list but Plain in the category table, so InitForType keeps its line style
// without taking Horizontal from it.
bool SmartShape::IsLineStyleType() const {
    return HasType() && TypeIn(shapeType, {25, 26, 28, 29});
}

// Zero means the shape has made no choice. The document's default is then returned but not stored,
// so the shape goes on following the option.
uint32_t SmartShape::GetSlurShapeMode() const {
    const uint32_t mode = GetSlurShapeModeRaw();
    if (mode != 0)
        return mode;
    return SmartShapeSlurAvoidsByDefault() ? SmartShapeFlag::SlurShapeOn : SmartShapeFlag::SlurShapeOff;
}

// Bits outside the group are dropped from value, so other flags can't be changed by it; 0 hands
// the choice back to the document.
void SmartShape::SetSlurShapeMode(uint32_t value) {
    flags = (flags & ~SmartShapeFlag::SlurShapeMode) | (value & SmartShapeFlag::SlurShapeMode);
}

uint32_t SmartShape::GetSlurInsetMode() const {
    const uint32_t mode = GetSlurInsetModeRaw();
    if (mode != 0)
        return mode;
    return SmartShapeSlurAvoidsAccidentalsByDefault() ? SmartShapeFlag::SlurInsetOn : SmartShapeFlag::SlurInsetOff;
}

void SmartShape::SetSlurInsetMode(uint32_t value) {
    flags = (flags & ~SmartShapeFlag::SlurInsetMode) | (value & SmartShapeFlag::SlurInsetMode);
}

// dir is written only when the result is true; 0 is the automatic direction.
bool SmartShape::GetSlurDirection(int& dir) const {
    switch (shapeType) {
    case SmartShapeType::SlurDown:
    case SmartShapeType::DashedSlurDown:
        dir = -1;
        return true;
    case SmartShapeType::SlurUp:
    case SmartShapeType::DashedSlurUp:
        dir = 1;
        return true;
    case SmartShapeType::SlurAuto:
    case SmartShapeType::DashedSlurAuto:
        dir = 0;
        return true;
    default:
        return false;
    }
}

// Direction is part of the type code, so the type itself changes while solid or dashed is kept:
// code 9 with -1 becomes DashedSlurDown. A type that isn't a slur would turn into a solid slur, so
// test IsSlur first.
void SmartShape::SetSlurDirection(int dir) {
    if (dir < -1 || dir > 1)
        return;
    const bool dashed = TypeIn(shapeType, {8, 9, 16});
    flags |= SmartShapeFlag::TypeValid;
    if (dir < 0)
        shapeType = dashed ? SmartShapeType::DashedSlurDown : SmartShapeType::SlurDown;
    else if (dir == 0)
        shapeType = dashed ? SmartShapeType::DashedSlurAuto : SmartShapeType::SlurAuto;
    else
        shapeType = dashed ? SmartShapeType::DashedSlurUp : SmartShapeType::SlurUp;
}

int SmartShape::GetBendDirection() const {
    const uint16_t bits = flags2 & SmartShapeFlag2::BendDirection;
    if (bits == SmartShapeFlag2::BendDown)
        return -1;
    if (bits == SmartShapeFlag2::BendUp)
        return 1;
    return 0;
}

void SmartShape::SetBendDirection(int dir) {
    flags2 = dir < 0 ? SmartShapeFlag2::BendDown : dir > 0 ? SmartShapeFlag2::BendUp : uint16_t{0};
}

// Bends keep their direction in flags2 and slurs in the type code. On false, dir is left
// untouched, as for slurs that aren't entry based.
bool SmartShape::GetDirection(int& dir) const {
    if (!IsEntryBased() || !HasType())
        return false;
    if (IsBend()) {
        dir = GetBendDirection();
        return true;
    }
    return IsSlur() && GetSlurDirection(dir);
}

// 0 is also the answer for types that aren't octaves, so IsOctave has to be asked separately.
int SmartShape::GetOctaveGlyphKind() const {
    switch (shapeType) {
    case SmartShapeType::OctaveDown:
        return 1;
    case SmartShapeType::TwoOctavesUp:
        return 2;
    case SmartShapeType::TwoOctavesDown:
        return 3;
    default:
        return 0;
    }
}

bool SmartShape::HasManualAdjustment() const {
    for (const SmartShapeTerm* term : {&startTerm, &endTerm}) {
        const SmartShapeCtlAdj noCtl;
        const SmartShapeBreakAdj noBreak;
        if (term->xOffset != 0 || term->yOffset != 0 || term->termFlags != 0 ||
            std::memcmp(&term->segCtlAdj, &noCtl, sizeof noCtl) != 0 ||
            std::memcmp(&term->breakAdj, &noBreak, sizeof noBreak) != 0)
            return true;
    }
    return false;
}

// Offsets and termFlags go with their ends on shapes that aren't entry based: xOffset 10 and -4
// become -4 and 10. On entry-based shapes they are zeroed instead. Curve and break adjustments are
// reset in both cases, as they were made for the ends in their old order.
void SmartShape::SwapEnds() {
    std::swap(startTerm.staff, endTerm.staff);
    std::swap(startTerm.measure, endTerm.measure);
    // Packed 32-bit fields are exchanged by value.
    const int32_t startEntryOrPos = startTerm.entryOrPos;
    startTerm.entryOrPos = endTerm.entryOrPos;
    endTerm.entryOrPos = startEntryOrPos;
    if (!IsEntryBased()) {
        std::swap(startTerm.xOffset, endTerm.xOffset);
        std::swap(startTerm.yOffset, endTerm.yOffset);
        std::swap(startTerm.termFlags, endTerm.termFlags);
    }
    singleCtlAdj = SmartShapeCtlAdj();
    for (SmartShapeTerm* term : {&startTerm, &endTerm}) {
        term->segCtlAdj = SmartShapeCtlAdj();
        term->breakAdj = SmartShapeBreakAdj();
        if (IsEntryBased())
            term->xOffset = term->yOffset = 0, term->termFlags = 0;
    }
}
