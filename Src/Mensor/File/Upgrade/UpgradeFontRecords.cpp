#include "Mensor/File/Upgrade/UpgradeFontRecords.h"

#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Fonts/FontScope.h"
#include "Mensor/File/Stores/DrawingServices.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeOptionRecords.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/MensorFont.h"
#include "Platform/Win32/CharCase.h"

#include <cmath>
#include <string_view>
#include <vector>

namespace {

constexpr int kOldFontNameBytes = 128;
// The info record of a font that had none of its own.
constexpr IncidentWords kDefaultFontInfo = {{0x2001, 0, 0, 0, 0, 0}};
constexpr int16_t kNameIncident = 1;

constexpr int16_t kOldMusicSize = 71;
constexpr int16_t kMusicSize = 24;
// The old music face that was set at 71 points.
constexpr const char* kOldMusicFace = "Vellano";

std::string_view FontName(int16_t font, char* buffer, int size) {
    return FontNumToName(font, buffer, size) ? std::string_view(buffer) : std::string_view();
}

} // namespace

void RebuildFontInfoRecords() {
    AdvanceUpgradeProgress();
    for (uint16_t font : OtherCmpersOf(OtherTag::FontName)) {
        char name[kOldFontNameBytes + 1] = {};
        const int length = LoadOtherString(OtherTag::FontName, font, 0, name, sizeof name);
        DeleteOtherCmper(OtherTag::FontName, font);
        if (length <= 0 || name[0] == 0)
            continue;
        IncidentWords info;
        if (LoadOtherInci(OtherTag::FontInfo, font, 0, info.w))
            DeleteOtherCmper(OtherTag::FontInfo, font);
        else
            info = kDefaultFontInfo;
        SaveOtherInci(OtherTag::FontName, font, 0, info.w);
        SaveOtherString(OtherTag::FontName, font, kNameIncident, name);
    }
}

void FixOldMusicFontSize() {
    AdvanceUpgradeProgress();
    MENSORFONT* table = CurrentDefaultFonts();
    char music[kFontNameBufferSize] = {};
    const std::string_view musicName = FontName(0, music, sizeof music);
    if (table[0].size != kOldMusicSize || !EqualsNoCaseAscii(musicName, kOldMusicFace))
        return;
    // Every description of the music face at 71 points, under any number that names the face.
    for (int kind = 0; kind < kFontKindCount; ++kind) {
        char name[kFontNameBufferSize] = {};
        if (table[kind].size == kOldMusicSize && (table[kind].efx & 0xFF) == 0 &&
            (table[kind].font == 0 || EqualsNoCaseAscii(FontName(table[kind].font, name, sizeof name), musicName)))
            table[kind].size = kMusicSize;
    }
    SaveDefaultFontTable();
    ResetOptionsForMusicFontSize();
}

void RescaleStemConnections() {
    AdvanceUpgradeProgress();
    constexpr int16_t kStemConnections = OldOption::StemConnections;
    constexpr int16_t kMostConnections = 32;
    constexpr int kScale = 64;
    MENSORFONT music;
    GetDefaultFont(0, music);
    const FontScope scope(music);
    DrawingServices& drawing = Subsystem<DrawingServices>();
    const auto scaled = [&](float width) { return static_cast<int16_t>(std::lround(kScale * width)); };
    const int16_t reference = scaled(drawing.GetReferenceGlyphWidth());
    for (int16_t i = 0; i < kMostConnections; ++i) {
        IncidentWords w;
        if (!LoadOtherInci(kStemConnections, kOptionBlockCmper, i, w.w))
            continue;
        namespace C = OldWord::OldStemConnection;
        w.w[C::Font] = static_cast<int16_t>(w.w[C::Font] & 0x00FF);
        drawing.SetCurrentFont(MENSORFONT{w.w[C::Font], music.size, music.efx});
        const int16_t character = scaled(drawing.GetCharWidth(static_cast<uint16_t>(w.w[C::Character])));
        for (int k : {C::UpVertical, C::DownVertical, C::DownHorizontal})
            w.w[k] = static_cast<int16_t>(w.w[k] * kScale);
        w.w[C::UpHorizontal] = static_cast<int16_t>(w.w[C::UpHorizontal] * kScale + reference - character);
        SaveOtherInci(kStemConnections, kOptionBlockCmper, i, w.w);
    }
}

void RecheckFontNames() {
    AdvanceUpgradeProgress();
    bool changed = false;
    CheckDocumentFonts(true, false, changed);
}
