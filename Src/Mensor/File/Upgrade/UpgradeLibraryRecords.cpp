#include "Mensor/File/Upgrade/UpgradeLibraryRecords.h"

#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Upgrade/UpgradeEntryDetails.h"
#include "Mensor/File/Upgrade/UpgradeLayoutRecords.h"
#include "Mensor/File/Upgrade/UpgradeOptionGroups.h"
#include "Mensor/File/Upgrade/UpgradeOptionRecords.h"
#include "Mensor/File/Upgrade/UpgradeOptionSettings.h"
#include "Mensor/File/Upgrade/UpgradePatchTables.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/File/Upgrade/UpgradeShapeRecords.h"
#include "Mensor/File/Upgrade/UpgradeToolRecords.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int16_t kNone = -1;
constexpr uint16_t kToolSettingsCmper = 11;
// The first pair of the smart-shape options when a library of the layouts before 3.2b7 has no record 65.
constexpr int16_t kDefaultSmartShapePairLow = 6;

// What earlier records of the file being read left for the later ones.
struct ConverterMemory {
    int16_t lastArticulation = kNone;
    // The font number an old record 18 held for the default-font table's kind 2 (0: none yet).
    int16_t pendingFont = 0;
    // The low word of the first smart-shape option pair, set by record 65.
    int16_t smartShapePairLow = kDefaultSmartShapePairLow;
    // Record 42 of the packets read so far had its last word set: records 43-49 keep their fifth word.
    bool record42Flag = false;
    // The incidents of the old channel table converted so far.
    int channelIncidents = 0;
};
ConverterMemory& Memory() {
    static ConverterMemory memory;
    return memory;
}
const GlobalReset memoryReset([] { Memory() = ConverterMemory{}; });

bool AnyWord(const int16_t* w, int from, int count) {
    return std::any_of(w + from, w + from + count, [](int16_t v) { return v != 0; });
}

// Kind k of the default-font table from three words of the record, which are cleared; only when they are not all 0.
bool TakeFontKind(int kind, int16_t* w, int from) {
    if (!AnyWord(w, from, 3))
        return false;
    CurrentDefaultFonts()[kind] = MENSORFONT{w[from], w[from + 1], static_cast<uint16_t>(w[from + 2])};
    std::fill(w + from, w + from + 3, int16_t{0});
    return true;
}

// Both kinds are taken, from words 0 and 3, whether or not the first one was.
bool TakeFontKinds(int first, int second, int16_t* w) {
    const bool firstTaken = TakeFontKind(first, w, 0);
    const bool secondTaken = TakeFontKind(second, w, 3);
    return firstTaken || secondTaken;
}

// The rules of the layouts before 3.0; false when the record is dropped.
bool UpgradeBefore3_0(OldLibraryRecord& r) {
    namespace O = OldOption;
    ConverterMemory& memory = Memory();
    int16_t* w = r.w;
    switch (r.tag) {
    case 16:
    case 17:
    case 19:
    case 39:
    case 40:
    case 41:
    case 50:
    case 53:
        return MoveOldFontOptionToFontTable(r);
    case 18:
        MoveOldFontOptionToFontTable(r);
        // The full name's position moves to the start of the record, its flags cleared.
        std::copy(&r[O::FullNamePositionStart], std::end(r.w), w);
        w[OldWord::NamePosition::Flags] = 0;
        return true;
    case 51:
        MoveOldFontOptionToFontTable(r);
        r[O::NaturalLift] = 0;
        return true;
    case 23:
        r[O::WholeRestChar] = 0;
        return true;
    case 26:
        r[O::KeyT26W5] = 0;
        return true;
    case 27:
        r[O::PlaybackT27W1] = 1024;
        return true;
    case 28:
        TakeCurrentOptionWords(w, {O::TabGraceNoteSizePercent});
        r[O::StaffT28W3] = 0;
        return true;
    case 29:
        TakeCurrentOptionLong(w, O::HyphenMaxSpacing);
        return true;
    case 34:
        r[O::PlaybackT34W3] = 0;
        return true;
    case 35:
        TakeCurrentOptionWords(w, {O::DotSpaceAfterFlag});
        return true;
    case 36:
        r[O::BeamOptionT36W0] = 0;
        return true;
    case 37:
        r[O::OptionT37W2] = r[O::OptionT37W3] = r[O::TupletMaxSlope] = 0;
        return true;
    case 48:
        if (r[O::SmartWordExtensions] == 0)
            r[O::SmartWordExtensions] = 12;
        return true;
    case 55:
        r[O::ScaleManualPositions] = 1;
        return true;
    case 56:
        TakeCurrentOptionWords(w, {O::OptionT56W1, O::OptionT56W2, O::OptionT56W3});
        return true;
    case 57:
        TakeCurrentOptionWords(w, {O::HalfSlashStemLift, O::QuartSlashStemLift, O::QuartSlashLift});
        return true;
    case 58:
        r[O::SlashBitsT58W3] = r[O::SlashBitsT58W3] == 0 ? 7 : 0;
        r[O::DefChordAlignment] = 2;
        return true;
    case 76:
        SetOptionLong(&r[O::BeamThickness], RescaleTenThousandths(OptionLong(&r[O::BeamThickness])));
        return true;
    case 78:
        RescaleOption78(w);
        return true;
    case 79:
        RescaleOption79(w);
        return true;
    case 38:
    case 59:
    case 60:
    case 61:
    case 62:
    case 63:
    case 66:
    case 67:
    case 68:
    case 69:
    case 71:
    case 72:
    case 73:
    case 230:
        return false;
    case 121:
        if (static_cast<int16_t>(r.cmper) != memory.lastArticulation) {
            UpgradeArticDefFlags(w);
            memory.lastArticulation = static_cast<int16_t>(r.cmper);
        }
        return true;
    case OtherTag::OldTextDef:
        UpgradeTextDefSizePercentRecord(w);
        return true;
    case OtherTag::Channel: {
        // An incident of the old channel table: the file's channels replace the document's, six channel records
        // each in today's layout, named by their number. The incident itself is no channel record.
        if (memory.channelIncidents == 0) {
            DeleteAllOthersOfTag(OtherTag::Channel);
            DeleteAllOthersOfTag(OtherTag::ChannelName);
        }
        const auto first = static_cast<uint16_t>(memory.channelIncidents * kOtherInciWords + 1);
        RebuildOldChannels(w, first);
        for (int i = 0; i < kOtherInciWords; ++i)
            NameChannelRecord(static_cast<uint16_t>(first + i), true);
        ++memory.channelIncidents;
        return false;
    }
    case 214:
        AddDefaultShapeLists(w);
        return true;
    case 264:
        r.tag = OtherTag::ShapeData;
        return true;
    case 265:
        r.tag = OtherTag::ShapeInstructions;
        return true;
    default:
        return true;
    }
}

// Record 42 of the oldest option layout only carries the flag that records 43-49 read; false when it is dropped.
bool UpgradeRecordKind42(OldLibraryRecord& r) {
    if (r.tag == OldOption::FirstOldClef) {
        Memory().record42Flag = r[OldOption::OldClefT42W5] != 0;
        r[OldOption::OldClefT42W5] = 0;
        return false;
    }
    if (r.tag > OldOption::FirstOldClef && r.tag <= OldOption::LastOldClef && !Memory().record42Flag)
        r[OldOption::OldClefSize] = 0;
    return true;
}

void Scale(OldLibraryRecord& r, std::initializer_list<OptionField> fields, int factor) {
    for (OptionField field : fields)
        r[field] = static_cast<int16_t>(r[field] * factor);
}

} // namespace

int16_t& OldLibraryRecord::operator[](const OptionField& field) {
    return w[field.word];
}

bool MoveOldFontOptionToFontTable(OldLibraryRecord& r) {
    int16_t* w = r.w;
    bool set = false;
    bool keep = true;
    switch (r.tag) {
    case 16:
        set = TakeFontKinds(0, 4, w);
        keep = false;
        break;
    case 17:
        set = TakeFontKinds(3, 1, w);
        keep = false;
        break;
    case 18:
        Memory().pendingFont = r[OldOption::NameFontT18W0];
        r[OldOption::NameFontT18W0] = 0;
        break;
    case 19:
        set = TakeFontKind(6, w, 0);
        break;
    case 39:
        set = TakeFontKind(12, w, 1);
        break;
    case 40:
        set = TakeFontKinds(8, 9, w);
        keep = false;
        break;
    case 41:
        set = TakeFontKinds(10, 11, w);
        keep = false;
        break;
    case 50:
        set = TakeFontKind(7, w, 0);
        break;
    case 51:
        set = TakeFontKind(5, w, 0);
        break;
    case 53:
        if (AnyWord(w, OldOption::NameFontT53W4.word, 2)) {
            // Kind 2 takes the font of the record 18 read before, the size and effects of this one.
            MENSORFONT* table = CurrentDefaultFonts();
            int16_t& size = r[OldOption::NameFontT53W4];
            int16_t& effects = r[OldOption::NameFontT53W5];
            table[2] =
                MENSORFONT{Memory().pendingFont, size != 0 ? size : table[0].size, static_cast<uint16_t>(effects)};
            size = effects = 0;
            set = true;
        }
        break;
    default:
        break;
    }
    if (set)
        SaveDefaultFontTable();
    return keep;
}

bool UpgradeOldLibraryRecord(uint32_t v, OldLibraryRecord* record) {
    namespace O = OldOption;
    if (!record) {
        Memory() = ConverterMemory{};
        return true;
    }
    OldLibraryRecord& r = *record;
    int16_t* w = r.w;
    if (v < 0x03000000 && !UpgradeBefore3_0(r))
        return false;
    if (v < 0x03200207) {
        static constexpr int16_t k67[] = {0, 0, 8, 0, 0, 0};
        if (r.tag == 40 || r.tag == 66)
            return false;
        if (r.tag == 65)
            Memory().smartShapePairLow = static_cast<int16_t>(-r[O::SlurT65W1]);
        else if (r.tag == 67)
            std::copy(std::begin(k67), std::end(k67), w);
        else if (r.tag == 73) {
            for (OptionField field : {O::LedgerT73W3, O::LedgerT73W4})
                if (r[field] == 0)
                    r[field] = 8;
            r[O::LedgerT73W5] = Memory().smartShapePairLow;
        } else if (r.tag == OtherTag::ToolSettings && r.cmper == kToolSettingsCmper)
            w[ToolWord::hairpinLineWidth] = w[ToolWord::smartHookLength] = 0;
    }
    if (v < 0x03200209 && r.tag == 50)
        r[O::DisplayT50W2] = r[O::DisplayT50W3];
    if (v < 0x03300003) {
        if (r.tag == 34)
            Scale(r, {O::BeamMaxRise, O::BeamMiddleLineMargin, O::ShortenedStemLength, O::NormalStemLength}, 12);
        else if (r.tag == 35)
            Scale(r, {O::ReversedStemTipDistance}, 12);
    }
    if (v < 0x03500009) {
        static constexpr int16_t k16[] = {112, 145, 144, -144, 0, 0}, k17[] = {0, 0, 18, 18, 0, 0},
                                 k41[] = {0, 0, 0, 224, 128, 24};
        if (r.tag == 16)
            std::copy(std::begin(k16), std::end(k16), w);
        else if (r.tag == 17)
            std::copy(std::begin(k17), std::end(k17), w);
        else if (r.tag == 26)
            r[O::KeyT26W5] = 195;
        else if (r.tag == 41)
            std::copy(std::begin(k41), std::end(k41), w);
        else if (r.tag == 51)
            r[O::FlatLift] = r[O::SharpLift];
    }
    if (v < 0x03600108 && r.tag == DetailTag::LearnedChord) {
        // The chord code pair of the learned chord's first two words, then its key (cmper1, cmper2).
        namespace D = OldWord::LibraryDetail;
        UpgradeClefWord(w + D::FirstWord);
        auto second = static_cast<uint16_t>(w[D::Cmper2]);
        UpgradeClefWords(r.cmper, second);
        w[D::Cmper2] = static_cast<int16_t>(second);
    }
    if (v < 0x03700203 && r.tag == 51)
        r[O::NaturalLift] = r[O::SharpLift];
    if (v < 0x03800007 && !UpgradeRecordKind42(r))
        return false;
    if (v < 0x03800202 && r.tag == 23)
        r[O::WholeRestChar] = 183;
    if (v < 0x03800205) {
        if (r.tag == 36)
            r[O::HalfSlashLift] = r[O::WholeSlashLift] = r[O::DwholeSlashLift] = -24;
        else if (r.tag == 57)
            for (OptionField field : {O::HalfSlashStemLift, O::QuartSlashStemLift, O::QuartSlashLift})
                r[field] = static_cast<int16_t>(r[field] - 24);
    }
    if (v < kLastUpgradedLibraryRecordLayout) {
        if (r.tag == 36)
            r[O::BeamOptionT36W5] = 1;
        else if (r.tag == 37)
            r[O::TupletMaxSlope] = 0;
    }
    return true;
}

bool UpgradeLibraryItemRecord(uint32_t v, int16_t tag, uint16_t cmper) {
    bool converted = false;
    if (v <= 0x03200209 && tag == 70) {
        int16_t words[kTupletWords] = {};
        LoadOtherWords(tag, cmper, words, kTupletWords);
        ConvertTupletWords(words);
        SaveOtherWords(tag, cmper, words, kTupletWords);
        converted = true;
    }
    if (v <= 0x03200209 && tag == OtherTag::ArticDef) {
        UpgradeArticDef33(cmper);
        converted = true;
    }
    if (v < 0x0350000A && tag == 39) {
        ConvertMultimeasureRestOptions();
        converted = true;
    }
    if (v < kLastUpgradedLibraryItemLayout && tag == 92) {
        ConvertTextAccidentalRecord92();
        converted = true;
    }
    return converted;
}

bool UpgradeLibraryOptionGroup(uint32_t v, int16_t tag, const std::function<bool(int16_t)>& carried) {
    constexpr int16_t kOptionGroupTag = 15;
    if (tag != kOptionGroupTag)
        return false;
    bool converted = false;
    if (v <= 0x03800205 && TakesAnyGatheredRecord(carried)) {
        ApplyGatheredOptionFields(GatherOldOptionFields(carried));
        SaveOptionGroupBlock();
        converted = true;
    }
    if (v < kLastUpgradedLibraryGroupLayout && carried(OldOption::LedgerT73W5.record)) {
        MoveOption73Field();
        converted = true;
    }
    return converted;
}
