#include "Scv/PlugIns/Host/Records/EDataPrefs.h"

#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Play/Quantise.h"
#include "Mensor/Play/ScrbNotation.h"
#include "Mensor/Play/SplitStaves.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Tools/TimeSignatureTool.h"

#include <cstring>

namespace PlugInData {

namespace {

template <class T> T Word(const uint8_t* bytes, int offset) {
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}
template <class T> void PutWord(uint8_t* bytes, int offset, T value) {
    std::memcpy(bytes + offset, &value, sizeof value);
}
int16_t Flag(bool on) {
    return on ? 1 : 0;
}

// The general options that no other part of the program keeps: the record's own store, for the process.
struct KeptGeneralOptions {
    int16_t tdialCap = 0;
    int16_t captureVelocity = 1;
    int16_t captureDurations = 1;
    int16_t mexprCap = 0;
    int16_t unitsOfMeasurement = 0;
    int32_t undoEnabled = 1;
    int16_t pitchRepresentationType = 0;
    int16_t pitchRepresentationValue = 0;
    int16_t showDefaultGroupNames = 0;
    int16_t useFloatQuantInEntryMover = 0;
    int16_t redrawActiveWindowOnly = 0;
};
KeptGeneralOptions kept;
const GlobalReset keptGeneralOptionsReset([] { kept = KeptGeneralOptions(); });

// The chord options as the document's option records hold them: (tag, word).
struct ChordWord {
    int16_t tag;
    int word;
};
constexpr uint16_t kOptionCmper = kOptionBlockCmper;
constexpr ChordWord kSharpLift{51, 3}, kFlatLift{51, 4}, kNaturalLift{51, 5};
constexpr ChordWord kAlignment{58, 5}, kChordStyle{59, 0}, kSimpleSpelling{59, 1};

int16_t LoadChordWord(ChordWord at) {
    int16_t words[kOtherInciWords] = {};
    LoadOtherInci(at.tag, kOptionCmper, 0, words);
    return words[at.word];
}
void SaveChordWord(ChordWord at, int16_t value) {
    int16_t words[kOtherInciWords] = {};
    if (!LoadOtherInci(at.tag, kOptionCmper, 0, words))
        return;
    words[at.word] = value;
    SaveOtherInci(at.tag, kOptionCmper, 0, words);
}

constexpr uint32_t kOlderTupletVersion = 0x09FFFFFF;
constexpr int kTupletWords = 15;
constexpr int kTupletFlagWord = 4;
// The layer attribute record: the rest offset in word 0, the flags in word 5.
constexpr int kLayerFlagsWord = 5;
constexpr uint16_t kLayerOwnFlags = 0x800;
constexpr uint16_t kLayerFlagsNeedingOwn = 0x400 | 0x80;

} // namespace

bool GeneralPrefsData::Load(EDataBuf& scratch) {
    auto* r = static_cast<uint8_t*>(scratch.data);
    std::memset(r, 0, 64);
    const QuantiseOptions& quantise = GetQuantiseOptions();
    const NotationOptions& notation = GetNotationOptions();
    const LayoutRecalcOptions& recalc = GetLayoutRecalcOptions();
    const TimeSigRebarOptions& rebar = GetTimeSigRebarOptions();
    PutWord<int16_t>(r, 0, quantise.xpandMins);
    PutWord<int16_t>(r, 2, Flag(notation.noVoice2));
    PutWord<int16_t>(r, 4, Flag(notation.softEbeats));
    PutWord<int16_t>(r, 6, Flag(kept.tdialCap != 0));
    PutWord<int16_t>(r, 8, Flag(kept.captureVelocity != 0));
    PutWord<int16_t>(r, 10, Flag(kept.captureDurations != 0));
    PutWord<int16_t>(r, 12, Flag(kept.mexprCap != 0));
    PutWord<int16_t>(r, 14, static_cast<int16_t>(quantise.resolution));
    PutWord<int16_t>(r, 16, quantise.fqMode);
    PutWord<int16_t>(r, 20, static_cast<int16_t>(quantise.fqTemper));
    PutWord<int16_t>(r, 22, GetSplitOptions().splitKeyNumber);
    PutWord<uint16_t>(r, 26, rebar.rebarStopFlags);
    PutWord<int16_t>(r, 28, Flag(rebar.rebeamOnRebar));
    PutWord<int16_t>(r, 30, kept.unitsOfMeasurement);
    PutWord<int32_t>(r, 32, kept.undoEnabled);
    PutWord<int16_t>(r, 36, Flag(rebar.rebarWhenTimeSigChanged));
    PutWord<int16_t>(r, 38, kept.pitchRepresentationType);
    PutWord<int16_t>(r, 40, kept.pitchRepresentationValue);
    PutWord<int16_t>(r, 42, Flag(GetShowDefaultStaffNames()));
    PutWord<int16_t>(r, 44, Flag(kept.showDefaultGroupNames != 0));
    PutWord<int16_t>(r, 46, Flag(recalc.recalcSystems));
    PutWord<int16_t>(r, 48, Flag(recalc.recalcMeasures));
    PutWord<int16_t>(r, 50, Flag(recalc.recalcRetainFrozenMeasures));
    PutWord<int16_t>(r, 52, Flag(recalc.recalcRespaceMeas));
    PutWord<int16_t>(r, 54, Flag(recalc.recalcAuto));
    PutWord<int16_t>(r, 56, Flag(kept.useFloatQuantInEntryMover != 0));
    PutWord<int16_t>(r, 60, Flag(kept.redrawActiveWindowOnly != 0));
    PutWord<int16_t>(r, 62, Flag(notation.dottedRestsAreLegal));
    return true;
}

bool GeneralPrefsData::Save(EDataBuf& scratch) {
    const auto* r = static_cast<const uint8_t*>(scratch.data);
    QuantiseOptions& quantise = GetQuantiseOptions();
    NotationOptions& notation = GetNotationOptions();
    LayoutRecalcOptions& recalc = GetLayoutRecalcOptions();
    TimeSigRebarOptions& rebar = GetTimeSigRebarOptions();
    auto flag = [r](int offset) { return Word<int16_t>(r, offset) != 0; };
    quantise.xpandMins = Word<int16_t>(r, 0);
    notation.noVoice2 = flag(2);
    notation.softEbeats = flag(4);
    kept.tdialCap = Flag(flag(6));
    kept.captureVelocity = Flag(flag(8));
    kept.captureDurations = Flag(flag(10));
    kept.mexprCap = Flag(flag(12));
    quantise.resolution = Word<int16_t>(r, 14);
    quantise.fqMode = Word<int16_t>(r, 16);
    quantise.fqTemper = Word<int16_t>(r, 20);
    GetSplitOptions().splitKeyNumber = Word<int16_t>(r, 22);
    rebar.rebarStopFlags = Word<uint16_t>(r, 26);
    rebar.rebeamOnRebar = flag(28);
    kept.unitsOfMeasurement = Word<int16_t>(r, 30);
    kept.undoEnabled = Word<int32_t>(r, 32);
    rebar.rebarWhenTimeSigChanged = flag(36);
    kept.pitchRepresentationType = Word<int16_t>(r, 38);
    kept.pitchRepresentationValue = Word<int16_t>(r, 40);
    SetShowDefaultStaffNames(flag(42));
    kept.showDefaultGroupNames = Flag(flag(44));
    recalc.recalcSystems = flag(46);
    recalc.recalcMeasures = flag(48);
    recalc.recalcRetainFrozenMeasures = flag(50);
    recalc.recalcRespaceMeas = flag(52);
    recalc.recalcAuto = flag(54);
    kept.useFloatQuantInEntryMover = Flag(flag(56));
    kept.redrawActiveWindowOnly = Flag(flag(60));
    notation.dottedRestsAreLegal = flag(62);
    return true;
}

bool ChordPrefsData::Load(EDataBuf& scratch) {
    auto* r = static_cast<uint8_t*>(scratch.data);
    r[0] = static_cast<uint8_t>(LoadChordWord(kChordStyle));
    PutWord<int16_t>(r, 1, Flag(LoadChordWord(kSimpleSpelling) != 0));
    PutWord<int16_t>(r, 3, LoadChordWord(kAlignment));
    PutWord<int16_t>(r, 5, LoadChordWord(kSharpLift));
    PutWord<int16_t>(r, 7, LoadChordWord(kFlatLift));
    PutWord<int16_t>(r, 9, LoadChordWord(kNaturalLift));
    return true;
}

bool ChordPrefsData::Save(EDataBuf& scratch) {
    const auto* r = static_cast<const uint8_t*>(scratch.data);
    SaveChordWord(kChordStyle, r[0]);
    SaveChordWord(kSimpleSpelling, Flag(Word<int16_t>(r, 1) != 0));
    SaveChordWord(kAlignment, Word<int16_t>(r, 3));
    SaveChordWord(kSharpLift, Word<int16_t>(r, 5));
    SaveChordWord(kFlatLift, Word<int16_t>(r, 7));
    SaveChordWord(kNaturalLift, Word<int16_t>(r, 9));
    return true;
}

bool TupletPrefsData::Load(EDataBuf& scratch) {
    int16_t words[kTupletWords] = {};
    LoadOtherMultiInci(OtherTag::OptionBlock56, kOptionCmper, 0, words, sizeof words);
    // Older callers have no tuplet flag word: their fourth word is an entry count, which the program has not.
    if (version <= kOlderTupletVersion)
        words[kTupletFlagWord] = 0;
    std::memcpy(scratch.data, words, sizeof words);
    return true;
}

bool TupletPrefsData::Save(EDataBuf& scratch) {
    int16_t words[kTupletWords] = {};
    LoadOtherMultiInci(OtherTag::OptionBlock56, kOptionCmper, 0, words, sizeof words);
    const int16_t flags = words[kTupletFlagWord];
    std::memcpy(words, scratch.data, sizeof words);
    if (version <= kOlderTupletVersion)
        words[kTupletFlagWord] = flags;
    SaveOtherMultiInci(OtherTag::OptionBlock56, kOptionCmper, 0, words, sizeof words);
    return true;
}

bool LayerPrefsData::Load(EDataBuf& scratch) {
    int16_t words[kOtherInciWords] = {};
    LoadOtherInci(OtherTag::LayerAttributes, Cmper(K(0)), 0, words);
    uint16_t flags = static_cast<uint16_t>(words[kLayerFlagsWord]);
    if (!(flags & kLayerOwnFlags))
        flags &= static_cast<uint16_t>(~kLayerFlagsNeedingOwn);
    auto* r = static_cast<uint8_t*>(scratch.data);
    PutWord<int16_t>(r, 0, words[0]);
    PutWord<uint16_t>(r, 2, flags);
    return true;
}

bool LayerPrefsData::Save(EDataBuf& scratch) {
    const auto* r = static_cast<const uint8_t*>(scratch.data);
    // The fields of the record the preference does not carry keep their stored values.
    int16_t words[kOtherInciWords] = {};
    LoadOtherInci(OtherTag::LayerAttributes, Cmper(K(0)), 0, words);
    words[0] = Word<int16_t>(r, 0);
    words[kLayerFlagsWord] = Word<int16_t>(r, 2);
    SaveOtherInci(OtherTag::LayerAttributes, Cmper(K(0)), 0, words);
    return true;
}

bool DefaultFontPrefsData::Load(EDataBuf& scratch) {
    MENSORFONT font;
    GetDefaultFont(K(0), font);
    std::memcpy(scratch.data, &font, sizeof font);
    return true;
}

bool DefaultFontPrefsData::Save(EDataBuf& scratch) {
    MENSORFONT font;
    std::memcpy(&font, scratch.data, sizeof font);
    MENSORFONT current;
    GetDefaultFont(K(0), current);
    if (current.font == font.font && current.size == font.size && current.efx == font.efx)
        return true;
    StoreDefaultFont(K(0), font);
    SaveDefaultFonts();
    return true;
}

} // namespace PlugInData
