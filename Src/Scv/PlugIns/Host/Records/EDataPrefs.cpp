/*
 * Packs program and document options into fixed byte layouts for plug-ins and unpacks them again.
 * CreatePrefsData looks the code up in kPrefsKinds and wraps the row in a PrefsEData, whose Load
 * and Save forward to the row's pair of functions with the caller's version and first key word.
 * The values live in the program's option objects, in option records of the document or in the
 * process-wide kept store. The two functions of a pair must agree on every offset, since the byte
 * positions are all that ties them together.
 */
#include "Scv/PlugIns/Host/Records/EDataPrefs.h"

#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Notation/Chords/ChordDrawing.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Play/Quantise.h"
#include "Mensor/Play/ScrbNotation.h"
#include "Mensor/Play/SplitStaves.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/MeasureEdits/Rebarring.h"
#include "Scv/PlugIns/Host/Records/RecordCodes.h"

#include <cstring>

namespace PlugInData {

namespace {

// Copying bytes instead of casting the pointer allows odd offsets, which the chord record has.
// Values are in the machine's own byte order.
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
    // Passed through as it stands, not reduced to 0 or 1 like the flags around it.
    int32_t undoEnabled = 1;
    int16_t pitchRepresentationType = 0;
    int16_t pitchRepresentationValue = 0;
    int16_t showDefaultGroupNames = 0;
    int16_t useFloatQuantInEntryMover = 0;
    int16_t redrawActiveWindowOnly = 0;
};
KeptGeneralOptions kept;
// The reset assigns a fresh object, so the initialisers in the struct serve both at start-up and
// after a reset; a new field needs nothing beyond its own.
const GlobalReset keptGeneralOptionsReset([] { kept = KeptGeneralOptions(); });

// The chord options as the document's option records hold them: (tag, word).
struct ChordWord {
    int16_t tag;
    int word;
};
constexpr uint16_t kOptionCmper = kOptionBlockCmper;
constexpr ChordWord kSharpLift{51, 3}, kFlatLift{51, 4}, kNaturalLift{51, 5};
constexpr ChordWord kAlignment{58, 5}, kChordStyle{59, 0}, kSimpleSpelling{59, 1};

// Reads incident 0 of the option record. The words start as zeros, which is what the caller gets
// if the load delivers nothing.
int16_t LoadChordWord(ChordWord at) {
    int16_t words[kOtherInciWords] = {};
    LoadOtherInci(at.tag, kOptionCmper, 0, words);
    return words[at.word];
}
// Reads the whole incident, changes one word and writes it back, so options that share a record
// keep their values: the three lifts are words 3, 4 and 5 of one tag. Without a stored record
// nothing is written, and none is created.
void SaveChordWord(ChordWord at, int16_t value) {
    int16_t words[kOtherInciWords] = {};
    if (!LoadOtherInci(at.tag, kOptionCmper, 0, words))
        return;
    words[at.word] = value;
    SaveOtherInci(at.tag, kOptionCmper, 0, words);
}

constexpr uint32_t kOlderTupletVersion = 0x09FFFFFF;
// Fifteen 16-bit words make the 30 bytes given in kPrefsKinds; the two must change together.
constexpr int kTupletWords = 15;
constexpr int kTupletFlagWord = 4;
// The layer attribute record: the rest offset in word 0, the flags in word 5.
constexpr int kLayerFlagsWord = 5;
// The bits in kLayerFlagsNeedingOwn are reported only while this one is set: a stored 0x480 is
// read out as 0, while 0xC80 is read out whole.
constexpr uint16_t kLayerOwnFlags = 0x800;
constexpr uint16_t kLayerFlagsNeedingOwn = 0x400 | 0x80;

// What a preference record is read and written with besides its bytes: the caller's layout version and the first
// word of the record key.
struct PrefsCall {
    // Only the tuplet functions look at it.
    uint32_t version;
    // Selects the layer or the font kind; the other records ignore it.
    int16_t key;
};

// "pfgp", 64 bytes.
bool LoadGeneralPrefs(uint8_t* r, const PrefsCall&) {
    // The words at offsets 18, 24 and 58 are not filled below, so the clear makes them read as 0
    // instead of whatever the buffer held.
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
    // Four bytes wide, so the next field begins at 36.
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

// Overwrites each of these options from the record, so a plug-in that wants to change one field
// has to load the record first and send the rest back unchanged. The words at offsets 18, 24 and
// 58 are ignored.
bool SaveGeneralPrefs(const uint8_t* r, const PrefsCall&) {
    QuantiseOptions& quantise = GetQuantiseOptions();
    NotationOptions& notation = GetNotationOptions();
    LayoutRecalcOptions& recalc = GetLayoutRecalcOptions();
    TimeSigRebarOptions& rebar = GetTimeSigRebarOptions();
    auto flag = [r](int offset) { return Word<int16_t>(r, offset) != 0; };
    quantise.xpandMins = Word<int16_t>(r, 0);
    notation.noVoice2 = flag(2);
    notation.softEbeats = flag(4);
    // The double step turns a word of 5 into true and then into 1, so a flag in the kept store
    // ends up as just 0 or 1.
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

// "pfcp", 11 bytes.
bool LoadChordPrefs(uint8_t* r, const PrefsCall&) {
    // One byte followed by five 16-bit words at 1, 3, 5, 7 and 9 makes the 11 bytes. The style
    // gives only its low byte: a stored 256 would read as 0.
    r[0] = static_cast<uint8_t>(LoadChordWord(kChordStyle));
    PutWord<int16_t>(r, 1, Flag(LoadChordWord(kSimpleSpelling) != 0));
    PutWord<int16_t>(r, 3, LoadChordWord(kAlignment));
    PutWord<int16_t>(r, 5, LoadChordWord(kSharpLift));
    PutWord<int16_t>(r, 7, LoadChordWord(kFlatLift));
    PutWord<int16_t>(r, 9, LoadChordWord(kNaturalLift));
    return true;
}

bool SaveChordPrefs(const uint8_t* r, const PrefsCall&) {
    SaveChordWord(kChordStyle, r[0]);
    SaveChordWord(kSimpleSpelling, Flag(Word<int16_t>(r, 1) != 0));
    SaveChordWord(kAlignment, Word<int16_t>(r, 3));
    SaveChordWord(kSharpLift, Word<int16_t>(r, 5));
    SaveChordWord(kFlatLift, Word<int16_t>(r, 7));
    SaveChordWord(kNaturalLift, Word<int16_t>(r, 9));
    return true;
}

// "pfFB", 6 bytes: whether chords show their fretboards (int16 flag, 0), the default fretboard style (int16, 2)
// and the default fretboard instrument (int16, 4).
bool LoadFretboardPrefs(uint8_t* r, const PrefsCall&) {
    PutWord<int16_t>(r, 0, Flag(GetShowFretboards()));
    PutWord<int16_t>(r, 2, GetDefaultFretStyle());
    PutWord<int16_t>(r, 4, GetDefaultFretInst());
    return true;
}

bool SaveFretboardPrefs(const uint8_t* r, const PrefsCall&) {
    // Showing them moves the chord symbols over the diagrams, as the chord tool's command does.
    const bool show = Word<int16_t>(r, 0) != 0;
    // Acts only on a change, so saving back an unaltered record does not run the command again.
    if (show != GetShowFretboards())
        ShowChordFretboards(show);
    // Zero and negative numbers are passed over, and so is the style already in force; the
    // instrument below is treated the same way.
    if (Word<int16_t>(r, 2) > 0 && Word<int16_t>(r, 2) != GetDefaultFretStyle())
        SetDefaultFretStyle(Word<int16_t>(r, 2), false);
    if (Word<int16_t>(r, 4) > 0 && Word<int16_t>(r, 4) != GetDefaultFretInst())
        SetDefaultFretInst(Word<int16_t>(r, 4), false);
    return true;
}

// "pfTP", 30 bytes: the document's tuplet options record.
bool LoadTupletPrefs(uint8_t* r, const PrefsCall& call) {
    int16_t words[kTupletWords] = {};
    LoadOtherMultiInci(OtherTag::OptionBlock56, kOptionCmper, 0, words, sizeof words);
    // Older callers have no tuplet flag word: their fourth word is an entry count, which the program has not.
    if (call.version <= kOlderTupletVersion)
        words[kTupletFlagWord] = 0;
    std::memcpy(r, words, sizeof words);
    return true;
}

bool SaveTupletPrefs(const uint8_t* r, const PrefsCall& call) {
    int16_t words[kTupletWords] = {};
    // The copy below replaces all thirty bytes, so this load serves to fetch the stored flag word,
    // which has to be taken before that copy.
    LoadOtherMultiInci(OtherTag::OptionBlock56, kOptionCmper, 0, words, sizeof words);
    const int16_t flags = words[kTupletFlagWord];
    std::memcpy(words, r, sizeof words);
    // An older caller's word here is not a flag word, so the stored flags are put back in its
    // place. The limit version itself counts as older.
    if (call.version <= kOlderTupletVersion)
        words[kTupletFlagWord] = flags;
    SaveOtherMultiInci(OtherTag::OptionBlock56, kOptionCmper, 0, words, sizeof words);
    return true;
}

// "pfLA", 4 bytes of the layer's attribute record; key: the layer.
bool LoadLayerPrefs(uint8_t* r, const PrefsCall& call) {
    int16_t words[kOtherInciWords] = {};
    LoadOtherInci(OtherTag::LayerAttributes, Cmper(call.key), 0, words);
    uint16_t flags = static_cast<uint16_t>(words[kLayerFlagsWord]);
    if (!(flags & kLayerOwnFlags))
        flags &= static_cast<uint16_t>(~kLayerFlagsNeedingOwn);
    PutWord<int16_t>(r, 0, words[0]);
    PutWord<uint16_t>(r, 2, flags);
    return true;
}

bool SaveLayerPrefs(const uint8_t* r, const PrefsCall& call) {
    // The fields of the record the preference does not carry keep their stored values.
    int16_t words[kOtherInciWords] = {};
    LoadOtherInci(OtherTag::LayerAttributes, Cmper(call.key), 0, words);
    words[0] = Word<int16_t>(r, 0);
    words[kLayerFlagsWord] = Word<int16_t>(r, 2);
    SaveOtherInci(OtherTag::LayerAttributes, Cmper(call.key), 0, words);
    return true;
}

// "pfdf", 6 bytes: one entry of the default-font table; key: the font kind.
bool LoadDefaultFontPrefs(uint8_t* r, const PrefsCall& call) {
    MENSORFONT font;
    GetDefaultFont(call.key, font);
    // Copies the whole structure, whose size has to match the 6 bytes in kPrefsKinds.
    std::memcpy(r, &font, sizeof font);
    return true;
}

bool SaveDefaultFontPrefs(const uint8_t* r, const PrefsCall& call) {
    MENSORFONT font;
    std::memcpy(&font, r, sizeof font);
    MENSORFONT current;
    GetDefaultFont(call.key, current);
    // An unchanged font counts as success and returns early, which avoids saving the table for
    // nothing.
    if (current.font == font.font && current.size == font.size && current.efx == font.efx)
        return true;
    StoreDefaultFont(call.key, font);
    SaveDefaultFontTable();
    return true;
}

// The preference records: code, size in bytes, and how each is read into its bytes and written from them.
struct PrefsKind {
    uint32_t code;
    // Must not exceed kLargestPrefs, since PrefsEData hands out this length over a buffer of that
    // size.
    int32_t size;
    bool (*load)(uint8_t* record, const PrefsCall& call);
    bool (*save)(const uint8_t* record, const PrefsCall& call);
};
constexpr int32_t kLargestPrefs = 64;
// PrefsEData keeps a reference to its row, so the table has to outlive every object made from it;
// at namespace scope it does.
constexpr PrefsKind kPrefsKinds[] = {
    {RecordCode::pfgp, 64, LoadGeneralPrefs, SaveGeneralPrefs},
    {RecordCode::pfcp, 11, LoadChordPrefs, SaveChordPrefs},
    {RecordCode::pfTP, 30, LoadTupletPrefs, SaveTupletPrefs},
    {RecordCode::pfLA, 4, LoadLayerPrefs, SaveLayerPrefs},
    {RecordCode::pfdf, 6, LoadDefaultFontPrefs, SaveDefaultFontPrefs},
    {RecordCode::pfFB, 6, LoadFretboardPrefs, SaveFretboardPrefs},
};

// A record of the table: its tag is the code's last two characters.
class PrefsEData final : public GlobalsBaseEData {
public:
    // In the base's arguments kind is the parameter, as the member of that name is not yet bound.
    // The base also gets record's address before its zeros are written.
    PrefsEData(const PrefsKind& kind, uint32_t version, const void* key)
        : GlobalsBaseEData(RecordCodeOldTag(kind.code), version, key, record, kind.size), kind(kind) {}
    // Works on the buffer passed in, which has to hold kind.size bytes.
    bool Load(EDataBuf& scratch) override { return kind.load(static_cast<uint8_t*>(scratch.data), Call()); }
    bool Save(EDataBuf& scratch) override { return kind.save(static_cast<const uint8_t*>(scratch.data), Call()); }

private:
    // Built anew for each call, so a key changed in between is respected.
    PrefsCall Call() const { return {version, K(0)}; }

    const PrefsKind& kind;
    uint8_t record[kLargestPrefs] = {};
};

} // namespace

// A code outside the table gives a null pointer; otherwise the caller owns the new object.
std::unique_ptr<EData> CreatePrefsData(uint32_t code, uint32_t version, const void* key) {
    for (const PrefsKind& kind : kPrefsKinds)
        if (kind.code == code)
            return std::make_unique<PrefsEData>(kind, version, key);
    return nullptr;
}

} // namespace PlugInData
