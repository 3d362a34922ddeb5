#include "Mensor/File/Fonts/DefaultFontRecords.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Gdi/Fonts.h"
#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/UserInterface.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int16_t kTag = OtherTag::OptionBlock24;
constexpr int kEntrySize = static_cast<int>(sizeof(MENSORFONT));

constexpr const char* kSettingsSection = "Settings";
constexpr int kMusicFontNameLength = 31;
constexpr int16_t kDefaultMusicFontSize = 24;
constexpr int16_t kDefaultFretboardSize = 36;
constexpr int16_t kFirstTextFontNumber = 1;
constexpr int16_t kStartUpTextSize = 12;

// A face-name setting and the program text that gives its default.
struct FaceSetting {
    const char* key;
    unsigned defaultTextId;
    int16_t pitchFamily;
    int16_t FontGlobals::*number;
};
// The interface font's key is text id 198, which the program's table lacks: its read gives the default face.
const FaceSetting kFaceSettings[] = {
    {"SystemFont", ProgramString::DefaultSystemFace, FontFamily::Any, &FontGlobals::SystemFontNumber},
    {"SerifFont", ProgramString::DefaultSerifFace, FontFamily::Serif, &FontGlobals::SerifFontNumber},
    {"SansSerifFont", ProgramString::DefaultSansSerifFace, FontFamily::SansSerif, &FontGlobals::SansSerifFontNumber},
    {"FretboardFont", ProgramString::DefaultFretboardFace, FontFamily::Decorative, &FontGlobals::FretboardFontNumber},
    {"", ProgramString::DefaultUiFace, FontFamily::Any, &FontGlobals::UiFontNumber},
};

// The question whether to replace a music font that is not installed, and the longest substitute name.
constexpr int kSubstituteMusicFontLength = 95;

std::string ProgramText(unsigned id) {
    char text[kStringResourceBufferLength] = {};
    LoadStringResourceA(id, text, kStringResourceBufferLength);
    return text;
}

std::string Setting(const char* key, const std::string& defaultText, int size) {
    std::string value(static_cast<size_t>(size) + 1, '\0');
    Subsystem<ApplicationServices>().ReadSettingString(kSettingsSection, key, defaultText.c_str(), value.data(),
                                                       size + 1);
    value.resize(std::strlen(value.c_str()));
    return value;
}

// The face of the music font the settings name.
std::string MusicFaceSetting() {
    return Setting("MusicFontName", ProgramText(ProgramString::DefaultMusicFace), kMusicFontNameLength);
}

void SetKinds(std::initializer_list<int> kinds, const MENSORFONT& font) {
    for (int kind : kinds)
        StoreDefaultFont(kind, font);
}

} // namespace

bool SaveDefaultFontTable() {
    return SaveDefaultFontsFrom(CurrentDefaultFonts(), kFontKindCount);
}

bool SaveDefaultFontsFrom(const MENSORFONT* table, int count) {
    if (!table || count <= 0)
        return false;
    return SaveOtherMultiInci(kTag, kDefaultFontsCmper, 0, table, count * kEntrySize) > 0;
}

bool LoadDefaultFontTable() {
    return LoadDefaultFontsInto(CurrentDefaultFonts(), kFontKindCount);
}

bool LoadDefaultFontsInto(MENSORFONT* table, int count) {
    if (!table || count <= 0 || !OtherInciExists(kTag, kDefaultFontsCmper, 0))
        return false;
    LoadOtherMultiInci(kTag, kDefaultFontsCmper, 0, table, count * kEntrySize);
    UpgradeDefaultFontTable(table, count);
    return true;
}

int ResetDefaultFontNumbers() {
    FontGlobals& fonts = ProgramFonts();
    fonts = FontGlobals{};
    int before = FontNameRecordCount();
    for (const FaceSetting& s : kFaceSettings) {
        FontNameRecord record;
        record.pitchFamily = s.pitchFamily;
        std::string face = Setting(s.key, ProgramText(s.defaultTextId), kFontNameLength);
        fonts.*s.number = CompatibleFontNameToNum(record, face.c_str(), kFirstTextFontNumber);
    }
    fonts.FretboardFontSize = static_cast<int16_t>(
        Subsystem<ApplicationServices>().ReadSettingInt(kSettingsSection, "FretboardSize", kDefaultFretboardSize));

    WCHAR face[LF_FACESIZE] = {};
    LONG height = 0;
    if (GetMessageFont(face, LF_FACESIZE, height)) {
        std::string name;
        for (const WCHAR* c = face; *c; ++c)
            name += static_cast<char>(*c < 0x100 ? *c : '?');
        fonts.MessageFontNumber = FontNameToNum(name.c_str(), kFirstTextFontNumber);
        fonts.MessageFontSize = static_cast<int16_t>(-height * 72 / GetScreenPixelsPerInch());
    }

    char music[kFontNameBufferSize] = {};
    FontNumToName(kMusicFontNumber, music, kFontNameBufferSize);
    fonts.MusicFontTwinNumber = FindFontNumber(music, kFirstTextFontNumber);
    return FontNameRecordCount() - before;
}

MENSORFONT StartUpTextFont() {
    const int16_t serif = ProgramFonts().SerifFontNumber;
    return {serif >= 0 ? serif : kFirstTextFontNumber, kStartUpTextSize, 0};
}

bool CheckMusicFont() {
    const int16_t font = MENSORFONT::OfKind(FontKind::Music).font;
    FontNameRecord record;
    char name[kFontNameBufferSize] = {};
    if (!LoadFontName(record, font, name, kFontNameBufferSize)) {
        const BuiltInFontFace* face = BuiltInFontFaceOf(font);
        if (!face)
            return false;
        std::snprintf(name, sizeof name, "%s", face->name);
        record.encoding = MakeEncoding(face->charset);
    }
    if (Subsystem<ApplicationServices>().IsFontInstalled(name, record.encoding) ||
        EqualsNoCaseAscii(name, ProgramText(ProgramString::DefaultMusicFace)))
        return false;
    if (AlertBoxA(nullptr, MB_OKCANCEL, LibraryString::ReplaceMissingMusicFontQuestion, name) != IDOK)
        return false;
    std::string substitute =
        Setting("MusicFontName", ProgramText(ProgramString::DefaultMusicFace), kSubstituteMusicFontLength);
    FontNameRecord fresh;
    return RewriteFontName(fresh, font, substitute.c_str());
}

void RefreshFontData() {
    FontGlobals& fonts = ProgramFonts();
    for (const FaceSetting& s : kFaceSettings) {
        if (!*s.key)
            continue;
        std::string face = Setting(s.key, ProgramText(s.defaultTextId), kFontNameLength);
        int16_t font = FindFontNumber(face.c_str(), kFirstTextFontNumber);
        fonts.*s.number = font >= 0 ? font : UnrecordedBuiltInFontNumber(face.c_str(), kFirstTextFontNumber);
    }
}

void StoreProgramFretboardFont() {
    const std::string face = ProgramText(ProgramString::DefaultFretboardFace);
    const int16_t font = FontNameToNum(face.c_str(), kFirstTextFontNumber);
    if (font >= 0)
        StoreDefaultFont(FontKind::Fretboard, MENSORFONT{font, kDefaultFretboardSize, 0});
}

void InitDefaultFontsFromSettings() {
    const std::string music = MusicFaceSetting();
    MENSORFONT musicKind = MENSORFONT::OfKind(FontKind::Music);
    FontNameRecord record;
    RewriteFontName(record, musicKind.font, music.c_str());
    CopyFontDependentOptionTable(music.c_str());
    LoadDefaultFontsFromSettings();
}

void LoadDefaultFontsFromSettings() {
    const std::string music = MusicFaceSetting();
    int16_t musicSize = static_cast<int16_t>(
        Subsystem<ApplicationServices>().ReadSettingInt(kSettingsSection, "MusicFontSize", kDefaultMusicFontSize));
    ResetDefaultFontNumbers();
    const FontGlobals& fonts = ProgramFonts();

    const MENSORFONT musicFont{kMusicFontNumber, musicSize, 0};
    SetKinds({0, 1, 2, 3, 5, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 29, 34, 35, 36, 37, 38, 43, 44}, musicFont);
    const int16_t serif = fonts.SerifFontNumber;
    SetKinds({4, 8, 9, 10, 11, 14, 15, 31, 32, 33, 39, 40, 41, 42}, StartUpTextFont());
    SetKinds({16}, {serif, kStartUpTextSize, FontEffect::Italic});
    SetKinds({6, 30}, {serif, 10, 0});
    SetKinds({7}, {serif, 10, FontEffect::Bold | FontEffect::Italic});
    SetKinds({12}, {serif, 14, 0});
    SetKinds({FontKind::Fretboard}, {fonts.FretboardFontNumber, fonts.FretboardFontSize, 0});

    // The percussion and text companions of the music font.
    constexpr int kMusicTextKind = FontKind::Tablature;
    int16_t percussion, text, textSize;
    PercussionFontForMusicFontName(music, percussion, text, musicSize, textSize);
    MENSORFONT kind0 = MENSORFONT::OfKind(FontKind::Music);
    StoreDefaultFont(kPercussionFontKind, {percussion, kind0.size, kind0.efx});
    StoreDefaultFont(kMusicTextKind, {text, textSize, kind0.efx});
}

int16_t PercussionFontForMusicFontName(const std::string& music, int16_t& percussion, int16_t& text, int16_t size,
                                       int16_t& textSize) {
    textSize = static_cast<int16_t>(size / 2);
    if (music == ProgramText(ProgramString::BopfaceMusicFace)) {
        percussion = FontNameToNum("BopfacePerc", kFirstTextFontNumber);
        text = FontNameToNum("BopfaceText", kFirstTextFontNumber);
    } else if (music == ProgramText(ProgramString::BrodistoMusicFace)) {
        percussion = FontNameToNum("Brodisto Perc", kFirstTextFontNumber);
        text = FontNameToNum("Brodisto Text", kFirstTextFontNumber);
    } else {
        percussion = FontNameToNum(ProgramText(ProgramString::CadenzoPercussionFace).c_str(), kFirstTextFontNumber);
        text = ProgramFonts().SerifFontNumber;
        --textSize;
    }
    return text;
}

int16_t PercussionFontForMusicFont(int16_t font, int16_t& percussion, int16_t& text, int16_t size, int16_t& textSize) {
    char name[kFontNameLength + 1] = {};
    FontNameRecord record;
    LoadFontName(record, font, name, sizeof name);
    return PercussionFontForMusicFontName(name, percussion, text, size, textSize);
}
