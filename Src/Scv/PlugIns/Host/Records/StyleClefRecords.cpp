// The dedicated handlers of staff-style definitions ("SOSY", Others 232, in the wide layout and the layout of 2010)
// and of the document's clef definitions ("gbcf", the table of eighteen; load and save only).

#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/StaffSpecUpgrade.h"
#include "Platform/Win32/CodePages.h"
#include "Scv/PlugIns/Host/Records/RecordCodes.h"
#include "Scv/PlugIns/Host/Records/RecordHandlers.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace {

// ---- Staff styles. Every layout starts with the staff part's first 72 bytes and altFlag2; the wide layout of
// 0x11000000 (292 bytes) carries the masks, the flags, the UTF-16 name and the instrument identifier, the layout of
// 2010 (144 bytes) the masks and flags after ten zero bytes and an 8-bit name. The counted codes of older plug-ins
// read a style in the layouts of 2001 (132 bytes: the staff part's first 72 bytes) and before (96 bytes: the oldest
// 36-byte staff part), each followed by the masks, words and flags and the 8-bit name.

constexpr uint32_t kWideStyleVersion = 0x11000000;
constexpr uint32_t kHideModeStyleVersion = 0x10000000;
constexpr int32_t kStyleSharedBytes = 74;
constexpr int32_t kStyleStaffBytes = 84;
constexpr int32_t kStyleRecordBytes = kStyleStaffBytes + kStyleTailBytes;
static_assert(kStyleRecordBytes == 144);
constexpr int kWideMasksAt = 74, kWideFlagsAt = 80, kWideNameAt = 82, kWideUuidAt = 274;
constexpr int32_t kWideStyleBytes = 292;
static_assert(kWideUuidAt + sizeof(UuidBytes) + 2 == kWideStyleBytes);
constexpr int kWideNameUnits = 96;
static_assert(kWideNameAt + 2 * kWideNameUnits == kWideUuidAt);
constexpr int kInstFlagAt = offsetof(StaffSpecData, instflag);
constexpr int kMasksBytes = 6;
constexpr int kFlagsAt144 = 94;
constexpr int32_t kCountedStyleBytes = 132;
// The stored style's bits that callers below the wide layout do not carry.
constexpr uint16_t kStoredMask3Bits = 0x0040;
constexpr uint16_t kOldHiddenBit = StaffInstFlag::NoStaffLines;

int HideModeOf(const StaffSpecData& spec) {
    return ((spec.moreFlags & StaffMoreFlag::HideModeMask) >> StaffMoreFlag::HideModeShift) + 1;
}

void SetHideModeOf(StaffSpecData& spec, int mode) {
    spec.moreFlags = static_cast<uint16_t>((spec.moreFlags & ~StaffMoreFlag::HideModeMask) |
                                           ((mode - 1) << StaffMoreFlag::HideModeShift));
}

bool IsWide(const RecordCall& call) {
    return call.version >= kWideStyleVersion;
}

int32_t StyleSize(const RecordCall& call) {
    return IsWide(call) ? kWideStyleBytes : kStyleRecordBytes;
}

// The name as the older layouts hold it: 8-bit text of at most 47 bytes in a 48-byte field already cleared.
void PutNarrowName(const StaffStyle& style, uint8_t* field) {
    char16_t name[kStaffStyleNameLength + 1] = {};
    style.GetName(name, kStaffStyleNameLength + 1);
    const std::string narrow = WideToAnsi(std::u16string_view(name));
    std::memcpy(field, narrow.data(), std::min<size_t>(narrow.size(), kStyleNameBytes - 1));
}

void PutStyle(const StaffStyle& style, uint8_t* out, bool wide, uint32_t version) {
    std::memset(out, 0, wide ? kWideStyleBytes : kStyleRecordBytes);
    std::memcpy(out, &style.spec, kStyleSharedBytes);
    if (wide) {
        char16_t name[kStaffStyleNameLength + 1] = {};
        style.GetName(name, kStaffStyleNameLength + 1);
        std::memcpy(out + kWideMasksAt, &style.mask1, kMasksBytes);
        std::memcpy(out + kWideFlagsAt, &style.sfflag, 2);
        std::memcpy(out + kWideNameAt, name, 2 * std::char_traits<char16_t>::length(name));
        std::memcpy(out + kWideUuidAt, &style.spec.instUuid, sizeof(UuidBytes));
        return;
    }
    std::memcpy(out + kStyleStaffBytes, &style.mask1, kMasksBytes);
    std::memcpy(out + kFlagsAt144, &style.sfflag, 2);
    PutNarrowName(style, out + kStyleStaffBytes + kStyleWordsBytes);
    // The old hidden bit stands for hide mode "always" only for callers from before the hide modes.
    uint16_t instflag = style.spec.instflag & ~kOldHiddenBit;
    if (version < kHideModeStyleVersion && HideModeOf(style.spec) == kHideAlways)
        instflag |= kOldHiddenBit;
    std::memcpy(out + kInstFlagAt, &instflag, 2);
}

bool LoadStyle(RecordCall& call) {
    call.ReportSize(StyleSize(call));
    const int16_t id = call.K(0);
    StaffStyle style;
    if (id < 1 || !StaffStyle::Exists(id) || !style.Load(id))
        return false;
    if (!call.buffer)
        return true;
    if (!call.Holds(StyleSize(call)))
        return false;
    PutStyle(style, call.Bytes(), IsWide(call), call.version);
    return true;
}

// The caller's record over the stored style (a new one starts from the defaults): what the caller's layout lacks
// stays as stored.
bool WriteStyle(const RecordCall& call, int16_t id) {
    if (id < 1 || !call.buffer || !call.Holds(StyleSize(call)))
        return false;
    StaffStyle stored;
    if (!stored.Load(id))
        stored = StaffStyle();
    StaffStyle style = stored;
    const uint8_t* in = call.Bytes();
    std::memcpy(static_cast<void*>(&style.spec), in, kStyleSharedBytes);
    if (IsWide(call)) {
        std::memcpy(&style.mask1, in + kWideMasksAt, kMasksBytes);
        std::memcpy(&style.sfflag, in + kWideFlagsAt, 2);
        char16_t name[kStaffStyleNameLength + 1] = {};
        std::memcpy(name, in + kWideNameAt, 2 * kStaffStyleNameLength);
        style.SetName(name);
        std::memcpy(&style.spec.instUuid, in + kWideUuidAt, sizeof(UuidBytes));
        return style.Save(id);
    }
    std::memcpy(&style.mask1, in + kStyleStaffBytes, kMasksBytes);
    std::memcpy(&style.sfflag, in + kFlagsAt144, 2);
    const char* text = reinterpret_cast<const char*>(in + kStyleStaffBytes + kStyleWordsBytes);
    style.SetName(AnsiToWide(std::string_view(text, strnlen(text, kStyleNameBytes))).c_str());
    if (call.version < kHideModeStyleVersion) {
        // The hide mode is the stored one unless the caller newly sets its mask bit; then its old hidden bit says.
        const bool newlySet = (style.mask2 & StyleMask2::HideMode) && !(stored.mask2 & StyleMask2::HideMode);
        if (newlySet) {
            SetHideModeOf(style.spec, (style.spec.instflag & kOldHiddenBit) ? kHideAlways : kHideNever);
        } else {
            style.mask2 =
                static_cast<uint16_t>((style.mask2 & ~StyleMask2::HideMode) | (stored.mask2 & StyleMask2::HideMode));
            SetHideModeOf(style.spec, HideModeOf(stored.spec));
        }
    }
    style.mask3 = static_cast<uint16_t>((style.mask3 & ~kStoredMask3Bits) | (stored.mask3 & kStoredMask3Bits));
    style.spec.instflag =
        static_cast<uint16_t>((style.spec.instflag & ~kOldHiddenBit) | (stored.spec.instflag & kOldHiddenBit));
    return style.Save(id);
}

bool SaveStyle(RecordCall& call) {
    return StaffStyle::Exists(call.K(0)) && WriteStyle(call, call.K(0));
}

bool CreateStyle(RecordCall& call) {
    const int16_t id = call.K(0) == kChooseKey ? StaffStyle::GetFreeId() : call.K(0);
    if (id < 1 || StaffStyle::Exists(id) || !WriteStyle(call, id))
        return false;
    call.SetK(0, id);
    return true;
}

bool DeleteStyle(RecordCall& call) {
    return call.K(0) >= 1 && StaffStyle::DeleteKeepingPlaySpec(call.K(0));
}

// The next or previous style of the current part, read in the caller's layout.
template <bool (*Load)(RecordCall&), bool Forward> bool StepStyle(RecordCall& call) {
    int16_t id = call.K(0);
    StaffStyle style;
    if (!(Forward ? style.LoadNext(id, 2) : style.LoadPrevious(id, 2)))
        return false;
    call.SetK(0, id);
    return !call.buffer || Load(call);
}

constexpr uint32_t kStyle2001Code = RecordCode::O11SY;
constexpr uint32_t kStyleOldestCode = RecordCode::O8SY;
constexpr int kOldestStaffBytes = 36;
constexpr int kOldestNoRepeatDotsAt = 34;

int32_t CountedStyleSize(const RecordCall& call) {
    return call.code == kStyle2001Code ? kCountedStyleBytes : kOldestStaffBytes + kStyleTailBytes;
}

// The oldest staff part kept the tablature numbers' offset in byte 3 and a fretboard code (which this program does
// not keep) in byte 2, and no repeat-dot offsets.
void PutOldestStaffPart(const StaffSpecData& spec, uint8_t* out) {
    std::memcpy(out, &spec, kOldestStaffBytes);
    const int32_t rounded = spec.vertTabNumOff >= 0 ? spec.vertTabNumOff + 32 : spec.vertTabNumOff - 32;
    out[2] = 0;
    out[3] = static_cast<uint8_t>(rounded / 256 & 0xFF);
    out[kOldestNoRepeatDotsAt] = out[kOldestNoRepeatDotsAt + 1] = 0;
}

// Read only: a write in these layouts would lose the fields that only the current layout has.
bool LoadCountedStyle(RecordCall& call) {
    const int32_t size = CountedStyleSize(call);
    call.ReportSize(size);
    const int16_t id = call.K(0);
    StaffStyle style;
    if (id < 1 || !StaffStyle::Exists(id) || !style.Load(id))
        return false;
    if (!call.buffer)
        return true;
    if (!call.Holds(size))
        return false;
    uint8_t* out = call.Bytes();
    std::memset(out, 0, size);
    const int staffBytes = size - kStyleTailBytes;
    if (staffBytes == kOldestStaffBytes)
        PutOldestStaffPart(style.spec, out);
    else
        std::memcpy(out, &style.spec, staffBytes);
    std::memcpy(out + staffBytes, &style.mask1, kStyleWordsBytes);
    PutNarrowName(style, out + staffBytes + kStyleWordsBytes);
    return true;
}

constexpr RecordHandler kCountedStyleHandler{LoadCountedStyle,
                                             nullptr,
                                             nullptr,
                                             DeleteStyle,
                                             StepStyle<LoadCountedStyle, false>,
                                             StepStyle<LoadCountedStyle, true>};

constexpr RecordHandler kStyleHandler{
    LoadStyle, SaveStyle, CreateStyle, DeleteStyle, StepStyle<LoadStyle, false>, StepStyle<LoadStyle, true>};
// ---- Clef definitions: key k0 = the row (0-17), the layout chosen by the caller's version.

constexpr uint32_t kLastEightByteClefVersion = 0x05000005;
constexpr uint32_t kLastShortClefVersion = 0x10FFFFFF;

int32_t ClefLayoutSize(uint32_t version) {
    return version <= kLastEightByteClefVersion ? 8
           : version > kLastShortClefVersion    ? static_cast<int32_t>(sizeof(ClefDef))
                                                : static_cast<int32_t>(sizeof(ClefDefShort));
}

bool LoadClef(RecordCall& call) {
    const int32_t size = ClefLayoutSize(call.version);
    call.ReportSize(size);
    if (!IsValidClefIndex(call.K(0)))
        return false;
    if (!call.buffer)
        return true;
    return call.Holds(size) && ClefDef::LoadForPlugin(call.K(0), call.buffer, call.version);
}

bool SaveClef(RecordCall& call) {
    if (!call.Holds(ClefLayoutSize(call.version)) || !ClefDef::SaveFromPlugin(call.K(0), call.buffer, call.version))
        return false;
    // The table lives in the document's options: written back so that the document keeps it.
    SaveDocumentOptions();
    return true;
}

constexpr RecordHandler kClefHandler{LoadClef, SaveClef};

} // namespace

const RecordHandler* FindStyleClefHandler(uint32_t code) {
    switch (code) {
    case RecordCode::SOSY:
        return &kStyleHandler;
    case kStyle2001Code:
    case kStyleOldestCode:
        return &kCountedStyleHandler;
    case RecordCode::gbcf:
        return &kClefHandler;
    default:
        return nullptr;
    }
}
