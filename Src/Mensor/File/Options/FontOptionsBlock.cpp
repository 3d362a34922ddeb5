#include "Mensor/File/Options/FontOptionsBlock.h"

#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DrawingServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/CharCase.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

namespace {

using Int16Option = int16_t DOCOPTIONBLOCK::*;

// The flag offsets and spacing the music font decides, in the order of the block's option words A.
constexpr Int16Option kFontOptionsA[FontOptionsBlock::kOptionWordsA] = {
    &DOCOPTIONBLOCK::flgUpHadj,   &DOCOPTIONBLOCK::flgDnHadj,   &DOCOPTIONBLOCK::flg2UpHadj,
    &DOCOPTIONBLOCK::flg2DnHadj,  &DOCOPTIONBLOCK::flg16UpHadj, &DOCOPTIONBLOCK::flg16DnHadj,
    &DOCOPTIONBLOCK::flgStUpHadj, &DOCOPTIONBLOCK::flgStDnHadj, &DOCOPTIONBLOCK::flgUpVadj,
    &DOCOPTIONBLOCK::flgDnVadj,   &DOCOPTIONBLOCK::flg2UpVadj,  &DOCOPTIONBLOCK::flg2DnVadj,
    &DOCOPTIONBLOCK::flg16UpVadj, &DOCOPTIONBLOCK::flg16DnVadj, &DOCOPTIONBLOCK::flgStUpVadj,
    &DOCOPTIONBLOCK::flgStDnVadj, &DOCOPTIONBLOCK::uFlagSepar,  &DOCOPTIONBLOCK::uFlagExtra};

// The flag characters, in the order of the block's characters.
constexpr int kFontCharacters[FontOptionsBlock::kCharacters] = {symFlgUp,   symFlgDn,   symFlg2Up,  symFlg2Dn,
                                                                symFlg16Up, symFlg16Dn, symFlgStUp, symFlgStDn};

// Option words B: the rest drops, the stem lift (word 7) and the values beside them.
constexpr int kStemLiftWordB = 7;
constexpr Int16Option kFontOptionsB[FontOptionsBlock::kOptionWordsB] = {
    &DOCOPTIONBLOCK::drop8thRest,       &DOCOPTIONBLOCK::drop16thRest,
    &DOCOPTIONBLOCK::drop32ndRest,      &DOCOPTIONBLOCK::drop64thRest,
    &DOCOPTIONBLOCK::drop128thRest,     &DOCOPTIONBLOCK::musicFontT36W4,
    &DOCOPTIONBLOCK::musicFontT36W5,    nullptr,
    &DOCOPTIONBLOCK::musicFontT111I2W3, &DOCOPTIONBLOCK::musicFontT111I2W4,
    &DOCOPTIONBLOCK::musicFontT111I2W5, &DOCOPTIONBLOCK::musicFontT111W4};

// The font kinds that take the music font itself.
constexpr int kMusicFontKinds[] = {0, 1, 2, 3, 5, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 29, 34, 35, 36, 37, 38};

// The values of one family column: A0-A17, C0-C7, B0-B11.
struct MusicFontFamilyValues {
    int16_t a[FontOptionsBlock::kOptionWordsA];
    int32_t c[FontOptionsBlock::kCharacters];
    int16_t b[FontOptionsBlock::kOptionWordsB];
};

constexpr MusicFontFamilyValues kSonataValues = {
    {1696, 0, 1696, 0, 1696, 0, 0, 0, 5376, -5376, 1536, -1536, 5376, -5655, 0, 0, 19, 5},
    {61546, 61514, 61691, 61680, 61547, 61515, 0, 0},
    {12, -12, -12, -36, -60, 19, -24, 128, 4, 12, 4, 12}};
constexpr MusicFontFamilyValues kVellanoValues = {
    {0, 0, 0, 0, 0, 0, 0, 0, 1536, -1536, 1536, -1536, 1536, -1536, 1536, -1536, 24, 0},
    {61546, 61514, 61515, 61679, 61554, 61522, 61555, 61523},
    {0, 0, 0, -24, -48, 0, 0, 128, 4, 12, 4, 12}};
constexpr MusicFontFamilyValues kCadenzoValues = {
    {0, 0, 0, 0, 0, 0, 0, 0, 1536, -1536, 1920, -2176, 1216, -1280, 0, 0, 20, 6},
    {61546, 61514, 61515, 61679, 61554, 61522, 0, 0},
    {0, 0, 0, -24, -48, 0, 0, 256, 0, 8, 0, 8}};
constexpr MusicFontFamilyValues kBopfaceValues = {
    {0, 0, 0, 0, 0, 0, 0, 0, 1536, -1536, 1536, -1536, 1536, -1536, 1536, -1536, 24, 2},
    {61546, 61514, 61691, 61679, 61554, 61522, 61692, 61680},
    {0, 0, 0, -24, -48, 19, -24, 128, 0, 12, 4, 8}};

const MusicFontFamilyValues* FamilyValues(MusicFontFamily family) {
    switch (family) {
    case MusicFontFamily::Sonata:
        return &kSonataValues;
    case MusicFontFamily::Vellano:
    case MusicFontFamily::BurinetFontSet:
        return &kVellanoValues;
    case MusicFontFamily::Cadenzo:
    case MusicFontFamily::Brodisto:
        return &kCadenzoValues;
    case MusicFontFamily::Bopface:
        return &kBopfaceValues;
    case MusicFontFamily::Other:
        break;
    }
    return nullptr;
}

std::string ProgramFaceText(unsigned id) {
    char text[kStringResourceBufferLength] = {};
    LoadStringResourceA(id, text, kStringResourceBufferLength);
    return text;
}

} // namespace

void FontOptionsBlock::FromGlobals() {
    const DOCOPTIONBLOCK& o = GetDocOptions();
    std::copy_n(CurrentDefaultFonts(), kFontKindCount, fonts);
    std::copy_n(o.clefDefs, kClefCount, records);
    for (int k = 0; k < kOptionWordsA; ++k)
        optionsA[k] = o.*kFontOptionsA[k];
    const MusicCharacters& table = GetMusicCharacters();
    for (int k = 0; k < kCharacters; ++k)
        characters[k] = table[kFontCharacters[k]];
    for (int k = 0; k < kOptionWordsB; ++k)
        optionsB[k] = k == kStemLiftWordB ? static_cast<int16_t>(o.defStemLift) : o.*kFontOptionsB[k];
}

void FontOptionsBlock::ToGlobals() const {
    DOCOPTIONBLOCK& o = GetDocOptions();
    std::copy_n(fonts, kFontKindCount, CurrentDefaultFonts());
    std::copy_n(records, kClefCount, o.clefDefs);
    for (int k = 0; k < kOptionWordsA; ++k)
        o.*kFontOptionsA[k] = optionsA[k];
    MusicCharacters& table = GetMusicCharacters();
    for (int k = 0; k < kCharacters; ++k)
        table[kFontCharacters[k]] = characters[k];
    for (int k = 0; k < kOptionWordsB; ++k) {
        if (k == kStemLiftWordB)
            o.defStemLift = optionsB[k];
        else
            o.*kFontOptionsB[k] = optionsB[k];
    }
}

bool FontOptionsBlock::Equal(const FontOptionsBlock& a, const FontOptionsBlock& b) {
    return std::equal(std::begin(a.optionsA), std::end(a.optionsA), std::begin(b.optionsA)) &&
           std::equal(std::begin(a.characters), std::end(a.characters), std::begin(b.characters)) &&
           std::equal(std::begin(a.optionsB), std::end(a.optionsB), std::begin(b.optionsB));
}

MusicFontFamily MusicFontFamilyOf(const char* face) {
    if (!face)
        return MusicFontFamily::Other;
    static constexpr std::array<std::pair<unsigned, MusicFontFamily>, 6> kFamilies = {
        {{ProgramString::SonataMusicFace, MusicFontFamily::Sonata},
         {ProgramString::VellanoMusicFace, MusicFontFamily::Vellano},
         {ProgramString::BurinetMusicFace, MusicFontFamily::BurinetFontSet},
         {ProgramString::DefaultMusicFace, MusicFontFamily::Cadenzo},
         {ProgramString::BopfaceMusicFace, MusicFontFamily::Bopface},
         {ProgramString::BrodistoMusicFace, MusicFontFamily::Brodisto}}};
    for (const auto& [id, family] : kFamilies) {
        const std::string name = ProgramFaceText(id);
        if (!name.empty() && EqualsNoCaseAscii(face, name))
            return family;
    }
    return MusicFontFamily::Other;
}

void ApplyMusicFontDefaults(FontOptionsBlock& block, const char* face) {
    const MusicFontFamily family = MusicFontFamilyOf(face);
    if (GetDocOptions().keepClefBaselines == 0) {
        const ClefDef* sonata = BuiltInClefDefs(ProgramFaceText(ProgramString::SonataMusicFace).c_str());
        for (int k = 0; k < kClefCount; ++k) {
            switch (family) {
            case MusicFontFamily::Sonata:
                block.records[k].baseAdjust = sonata[k].baseAdjust;
                break;
            case MusicFontFamily::Vellano:
            case MusicFontFamily::BurinetFontSet:
            case MusicFontFamily::Cadenzo:
            case MusicFontFamily::Bopface:
                block.records[k].baseAdjust = GetFactoryClefDef(k).baseAdjust;
                break;
            default:
                block.records[k].baseAdjust = 0;
                break;
            }
        }
    }
    if (const MusicFontFamilyValues* values = FamilyValues(family)) {
        std::copy(std::begin(values->a), std::end(values->a), block.optionsA);
        std::copy(std::begin(values->c), std::end(values->c), block.characters);
        std::copy(std::begin(values->b), std::end(values->b), block.optionsB);
    }
}

void SetDefaultMusicFont(FontOptionsBlock& block, const MENSORFONT& font) {
    char name[kFontNameBufferSize] = {};
    FontNameRecord record;
    if (LoadFontName(record, font.font, name, sizeof name) && name[0] != '\0' && font.font != kMusicFontNumber)
        RewriteFontName(record, kMusicFontNumber, name);
    RefreshFontData();
    ApplyMusicFontDefaults(block, name);
    for (int kind : kMusicFontKinds)
        block.fonts[kind] = {kMusicFontNumber, font.size, font.efx};
    int16_t percussion = 0, text = 0, textSize = 0;
    PercussionFontForMusicFontName(name, percussion, text, font.size, textSize);
    block.fonts[kPercussionFontKind] = {percussion, font.size, font.efx};
    block.fonts[FontKind::Tablature] = {text, block.fonts[FontKind::Tablature].size, font.efx};
    Notify<DrawingServices>().UpdateDocumentFontList(GetCurrentDocumentNumber());
}
