#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"

#include <cstring>

namespace {

constexpr int kHeaderIncis = 5;
constexpr int kStringCountByte = 6;
constexpr int kBytesPerString = 2;
constexpr uint8_t kDefaultTuning[] = {64, 59, 55, 50, 45, 40};
constexpr int kDefaultStrings = sizeof kDefaultTuning;

} // namespace

FretInst::FretInst() : strings(kDefaultStrings) {
    std::memcpy(openKeys, kDefaultTuning, sizeof kDefaultTuning);
}

bool FretInst::Load(int16_t instrument) {
    *this = FretInst();
    unsigned char header[kHeaderIncis * kOtherInciSize] = {};
    if (instrument <= 0 || LoadOtherIncis(OtherTag::FretInstrument, static_cast<uint16_t>(instrument), 0, kHeaderIncis,
                                          header) < kHeaderIncis)
        return false;
    int16_t count = 0;
    std::memcpy(&count, header + kStringCountByte, sizeof count);
    if (count < 1 || count > kMaxFretStrings)
        return false;
    const int stringIncis = (kBytesPerString * count + kOtherInciSize - 1) / kOtherInciSize;
    unsigned char tuning[kBytesPerString * kMaxFretStrings + kOtherInciSize] = {};
    if (LoadOtherIncis(OtherTag::FretInstrument, static_cast<uint16_t>(instrument), kHeaderIncis,
                       static_cast<int16_t>(stringIncis), tuning) < stringIncis)
        return false;
    id = instrument;
    strings = count;
    for (int i = 0; i < count; ++i)
        openKeys[i] = tuning[kBytesPerString * i];
    return true;
}

int FretInst::GetOpenKey(int string) const {
    return string >= 1 && string <= strings ? openKeys[string - 1] : -1;
}

int16_t GetDefaultFretInst() {
    return 0;
}

int16_t ConvertOldFretInstNumber(int16_t) {
    return GetDefaultFretInst();
}
