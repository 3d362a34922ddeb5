// The dedicated handlers of staff-style definitions ("SOSY", Others 232: the 144-byte layout of 2010 below the wide
// layout) and of the document's clef definitions ("gbcf", the table of eighteen; load and save only).

#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/StaffSpecUpgrade.h"
#include "Platform/Win32/CodePages.h"
#include "Scv/PlugIns/Host/Records/RecordCodes.h"
#include "Scv/PlugIns/Host/Records/RecordHandlers.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// ---- Staff styles: the 84-byte staff part, the masks, two words and the flags, then the 8-bit name.

constexpr uint32_t kWideStyleVersion = 0x11000000;
constexpr int32_t kStyleStaffBytes = 84;
constexpr int32_t kStyleRecordBytes = kStyleStaffBytes + kStyleTailBytes;
static_assert(kStyleRecordBytes == 144);

// The wide layout (292 bytes, UTF-16 name) is not offered: such callers are refused.
bool StyleLayoutOffered(const RecordCall& call) {
    return call.version < kWideStyleVersion;
}

bool LoadStyle(RecordCall& call) {
    if (!StyleLayoutOffered(call))
        return false;
    call.ReportSize(kStyleRecordBytes);
    const int16_t id = call.K(0);
    StaffStyle style;
    if (id < 1 || !StaffStyle::Exists(id) || !style.Load(id))
        return false;
    if (!call.buffer)
        return true;
    if (!call.Holds(kStyleRecordBytes))
        return false;
    uint8_t* out = call.Bytes();
    std::memset(out, 0, kStyleRecordBytes);
    std::memcpy(out, &style.spec, kStyleStaffBytes);
    std::memcpy(out + kStyleStaffBytes, &style.mask1, kStyleWordsBytes);
    char16_t name[kStaffStyleNameLength + 1] = {};
    style.GetName(name, kStaffStyleNameLength + 1);
    const std::string narrow = WideToAnsi(std::u16string_view(name));
    std::memcpy(out + kStyleStaffBytes + kStyleWordsBytes, narrow.data(),
                std::min<size_t>(narrow.size(), kStyleNameBytes - 1));
    return true;
}

// The caller's record over the stored style (a new one starts from a cleared record).
bool WriteStyle(const RecordCall& call, int16_t id) {
    if (id < 1 || !call.buffer || !call.Holds(kStyleRecordBytes))
        return false;
    StaffStyle style;
    if (!style.Load(id))
        style = StaffStyle();
    const uint8_t* in = call.Bytes();
    std::memcpy(static_cast<void*>(&style.spec), in, kStyleStaffBytes);
    std::memcpy(&style.mask1, in + kStyleStaffBytes, kStyleWordsBytes);
    const char* text = reinterpret_cast<const char*>(in + kStyleStaffBytes + kStyleWordsBytes);
    style.SetName(AnsiToWide(std::string_view(text, strnlen(text, kStyleNameBytes))).c_str());
    return style.Save(id);
}

bool SaveStyle(RecordCall& call) {
    return StyleLayoutOffered(call) && StaffStyle::Exists(call.K(0)) && WriteStyle(call, call.K(0));
}

bool CreateStyle(RecordCall& call) {
    if (!StyleLayoutOffered(call))
        return false;
    const int16_t id = call.K(0) == kChooseKey ? StaffStyle::GetFreeId() : call.K(0);
    if (id < 1 || StaffStyle::Exists(id) || !WriteStyle(call, id))
        return false;
    call.SetK(0, id);
    return true;
}

bool DeleteStyle(RecordCall& call) {
    return call.K(0) >= 1 && StaffStyle::DeleteKeepingPlaySpec(call.K(0));
}

template <bool Forward> bool StepStyle(RecordCall& call) {
    if (!StyleLayoutOffered(call))
        return false;
    int16_t id = call.K(0);
    StaffStyle style;
    if (!(Forward ? style.LoadNext(id, 2) : style.LoadPrevious(id, 2)))
        return false;
    call.SetK(0, id);
    return !call.buffer || LoadStyle(call);
}

constexpr RecordHandler kStyleHandler{LoadStyle,   SaveStyle,        CreateStyle,
                                      DeleteStyle, StepStyle<false>, StepStyle<true>};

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
    case MakeRecordCode('S', 'O', 'S', 'Y'):
        return &kStyleHandler;
    case MakeRecordCode('g', 'b', 'c', 'f'):
        return &kClefHandler;
    default:
        return nullptr;
    }
}
