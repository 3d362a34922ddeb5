// The practice-file settings a score file carries: whatever its records hold, the settings load with a staff list as
// long as their count says and texts of at most 4096 characters; saved and loaded again they read the same (texts
// too in the UTF-8 layout), and their texts' conversion of an 8-bit layout runs over any bytes.
// Input: a flags byte (bit 0: the records are of the 8-bit text layout), then records, each a cmper byte (0-7), a
// length byte (in incidents) and its bytes.

#include "FuzzDocuments.h"
#include "FuzzSupport.h"

#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Scv/Edits/PracticeFileSettings.h"
#include "Scv/Edits/PracticeParts.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr uint8_t kCmpers = 8;
constexpr uint32_t kEightBitLayout = 0x11000200;

std::u16string Text(const ScvUString& text) {
    return std::u16string(text.GetText(), static_cast<size_t>(text.GetStrLength()));
}

void CheckLoaded(const TKPFileSettings& settings) {
    FUZZ_CHECK(settings.header.staffCount >= 0 && settings.header.staffCount == settings.staves.GetSize());
    for (const ScvUString* text : {&settings.soloName, &settings.title, &settings.composer, &settings.copyright})
        FUZZ_CHECK(text->GetStrLength() <= PracticeSettings::kMaxTextLength);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FreshDocuments documents(1);
    InputBytes in(data, size);
    uint8_t flags = 0;
    if (!in.Take(flags))
        return 0;
    const bool eightBit = flags & 1;
    uint8_t cmper = 0, incidents = 0;
    while (in.Take(cmper) && in.Take(incidents)) {
        const size_t bytes = std::min<size_t>(in.Left(), size_t{incidents} * kOtherInciSize);
        const uint8_t* record = in.TakeBytes(bytes);
        SaveOtherMultiInci(OtherTag::PartSpecSettings, cmper % kCmpers, 0, record, static_cast<int>(bytes));
    }
    if (eightBit) {
        SetConvertingDocument(true);
        SetDataVersion(kEightBitLayout);
        SetConversionTargetVersion(kEightBitLayout);
    }
    TKPFileSettings read;
    const bool loaded = read.Load();
    CheckLoaded(read);
    GetPracticePartIds();
    if (loaded) {
        const TKPFileHeader header = read.header;
        const std::u16string title = Text(read.title), copyright = Text(read.copyright);
        read.Save();
        TKPFileSettings again;
        FUZZ_CHECK(again.Load());
        CheckLoaded(again);
        FUZZ_CHECK(std::memcmp(&again.header, &header, sizeof header) == 0);
        for (int i = 0; i < read.staves.GetSize(); ++i)
            FUZZ_CHECK(again.staves[i] == read.staves[i]);
        if (!eightBit)
            FUZZ_CHECK(Text(again.title) == title && Text(again.copyright) == copyright);
    }
    if (eightBit)
        SetConversionTargetVersion(kCurrentLayoutVersion);
    ConvertPracticeFileTexts();
    ResetUpgradeDriverState();
    return 0;
}
