#include "Mensor/File/Upgrade/UpgradeFontEncodings.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Util/ScvString.h"
#include "Platform/Win32/CodePages.h"

namespace {
// Cmpers with this bit are not font numbers.
constexpr uint16_t kNotAFontNumber = 0x8000;
} // namespace

void ConvertFontEncodings2012() {
    AdvanceUpgradeProgress();
    for (uint16_t cmper : OtherCmpersOf(OtherTag::FontName)) {
        if (cmper & kNotAFontNumber)
            continue;
        const auto font = static_cast<int16_t>(cmper);
        FontNameRecord record;
        if (!LoadFontNameRecord(record, font))
            continue;
        ScvString name;
        LoadFontNameText(font, name);
        if (Subsystem<TextEngineServices>().IsSymbolFontName(name.GetText())) {
            if (record.GetEncodingClass() == FontEncoding::WindowsCharset)
                record.SetEncodingValue(SYMBOL_CHARSET);
            else if (record.GetEncodingClass() == FontEncoding::OtherPlatformScript)
                record.SetEncodingValue(FontEncoding::smUninterpMensor);
        }
        // Saving clears the record's third word and tells the font cache.
        SaveFontNameRecord(record, font);
    }
}
