/*
 * Works out which key word applies to a staff at a measure and how far its notes move when the
 * display is transposed. GetKeyInEffect finds the staff's record and passes it to GetStaffKey,
 * which picks the measure's or the staff's own key and then applies the transposition word;
 * KeySigInfo and GetKeySigAt build on that result. The display setting is shared state, so the
 * same call can give another key after SetDisplayTransposed. SyncIndependentSignatures prepares
 * the staff's own records from which GetStaffKey reads independent keys.
 */
#include "Mensor/Graf/Drvr/Layout/Pitch/KeyInEffect.h"

#include "Mensor/Edit/Entr/CompositeMeter.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kKeyWordsPerInci = 6;
constexpr int16_t kKeepOctaveInci = 2;
constexpr int kKeepOctaveWord = 1;
constexpr int kSignedFieldLimit = 32;
constexpr int kSignedFieldRange = 64;
constexpr int kMajorMinorDivisions = 12;

bool ReadOptionWord(int16_t tag, int16_t inci, int word) {
    // The words start at zero, so an option whose record cannot be loaded reads as off.
    int16_t words[kKeyWordsPerInci] = {};
    return LoadOtherInci(tag, kOptionBlockCmper, inci, words) && words[word] != 0;
}

void WriteOptionWord(int16_t tag, int16_t inci, int word, bool on) {
    int16_t words[kKeyWordsPerInci] = {};
    // The record is loaded first so that its other five words survive the save.
    LoadOtherInci(tag, kOptionBlockCmper, inci, words);
    words[word] = on ? 1 : 0;
    SaveOtherInci(tag, kOptionBlockCmper, inci, words);
}

int SignedField(int value) {
    // Reads a six-bit field as signed: 31 stays 31, 32 becomes -32 and 63 becomes -1.
    return value >= kSignedFieldLimit ? value - kSignedFieldRange : value;
}

int TonicOf(uint16_t keyWord) {
    int count = 0;
    uint16_t format = SplitKeyWord(keyWord, &count);
    return GetKeyTonalCentre(format, count);
}

uint16_t MeasureKey(int16_t measure, const MSPEC* measureSpec) {
    if (measureSpec)
        return static_cast<uint16_t>(measureSpec->key);
    return static_cast<uint16_t>(MSPEC(measure).key);
}

} // namespace

bool IsDisplayTransposed() {
    return GetDocOptions().viewState.flag;
}

void SetDisplayTransposed(bool on) {
    // IsDisplayTransposed reads only the document options, so both they and the record must change
    // for the setting to hold now and be stored.
    GetDocOptions().viewState.flag = on;
    WriteOptionWord(OtherTag::ViewRecord, 0, 0, on);
}

bool GetKeepOctaveWhenSimplifying() {
    return ReadOptionWord(OtherTag::OptionBlock41, kKeepOctaveInci, kKeepOctaveWord);
}

void SetKeepOctaveWhenSimplifying(bool on) {
    WriteOptionWord(OtherTag::OptionBlock41, kKeepOctaveInci, kKeepOctaveWord, on);
}

uint16_t TransposeKeyWord(uint16_t format, int count, int added, bool simplify) {
    int c = count + SignedField(added);
    // The count occupies the low byte in two's complement, so -1 is stored as 0xFF.
    auto k = static_cast<uint16_t>(format * 256 + (c & 0xFF));
    if (!simplify)
        return k;
    int n = kMajorMinorDivisions;
    if (format > kMinorKeyFormat) {
        int steps = 0;
        GetKeyFormatSizes(format, &n, &steps);
    }
    // Going once round the divisions gives the enharmonic key. With twelve, a count of 8 folds to
    // -4 and is replaced, while 6 folds to -6, a tie, and stays.
    int alternative = c < 0 ? c + n : c - n;
    if (std::abs(alternative) < std::abs(c))
        return static_cast<uint16_t>(format * 256 + (alternative & 0xFF));
    return k;
}

uint16_t TransposeKeyWord(uint16_t keyWord, int added, bool simplify) {
    if (!KeyWordCarriesCount(keyWord))
        return keyWord;
    int count = 0;
    uint16_t format = SplitKeyWord(keyWord, &count);
    return TransposeKeyWord(format, count, added, simplify);
}

uint16_t GetStaffKey(const StaffSpec& spec, int16_t measure, const MSPEC* measureSpec, int16_t staff, bool transpose,
                     int* interval, int* chromatic) {
    if (interval)
        *interval = 0;
    if (chromatic)
        *chromatic = 0;
    // A staff that ignores keys leaves here with key 0 and no transposition. A staff that shows no
    // key also starts from 0 but goes on to the transposition below.
    if (spec.flag & KeyStaffFlag::IgnoresKeys)
        return 0;
    uint16_t key = 0;
    if (!(spec.instflag & KeyStaffFlag::ShowsNoKey)) {
        FLOATS floats;
        // The staff's record is loaded only when the staff has independent keys; without a key of
        // its own there, the measure's key applies.
        if ((spec.instflag & IndependentFlag::Key) && floats.Load(staff, measure) && (floats.flag & FloatsFlag::OwnKey))
            key = static_cast<uint16_t>(floats.key);
        else
            key = MeasureKey(measure, measureSpec);
    }
    uint16_t word = spec.GetTransposition();
    // From here on the word is nonzero, the key has a count and the display is transposed; in
    // other cases the intervals stay 0.
    if (!transpose || word == 0 || !KeyWordCarriesCount(key) || !IsDisplayTransposed())
        return key;
    using namespace TranspositionWord;
    if (word & Chromatic) {
        if (chromatic)
            *chromatic = 1;
        if (interval) {
            // The shifts extend the sign of a four-bit number: 0xF becomes 0xF0, which is -16 as a
            // signed byte, and then -1. With alteration byte 1 the interval is -256 + 1 = -255.
            int steps = static_cast<int8_t>(((word >> ChromaticIntervalShift) & ChromaticIntervalMask) << 4) >> 4;
            *interval = steps * 256 + (word & ChromaticAlterationMask);
        }
        return key;
    }
    int count = 0;
    uint16_t format = SplitKeyWord(key, &count);
    int added = word & AddedMask;
    int steps = SignedField((word >> IntervalShift) & IntervalMask);
    bool simplify = !(word & KeepKey);
    // The tonics serve only the interval, so a caller that wants just the key skips that work.
    if (!interval)
        return TransposeKeyWord(format, count, added, simplify);
    uint16_t kept = TransposeKeyWord(format, count, added, false);
    int tonic = TonicOf(key);
    // The interval is what remains of the written steps after the tonic's own move: tonic 0, 1
    // step and a kept tonic of 1 give 0.
    int tonicKept = kept == key ? tonic : TonicOf(kept);
    *interval = tonic + steps - tonicKept;
    if (!simplify)
        return kept;
    uint16_t simple = TransposeKeyWord(format, count, added, true);
    if (!GetKeepOctaveWhenSimplifying())
        return simple;
    int t = simple == key ? tonic : simple == kept ? tonicKept : TonicOf(simple);
    int semiTones = 0, scaleTones = 0;
    GetKeyFormatSizes(GetKeyFormatId(simple), &semiTones, &scaleTones);
    // Enharmonic tonics normally lie within a step of each other, so a larger gap means the fold
    // crossed the octave. With a kept tonic of 0, a simplified tonic of 6 and seven scale steps,
    // the interval drops by 7.
    if (t - tonicKept > 1)
        *interval -= scaleTones;
    else if (t - tonicKept < -1)
        *interval += scaleTones;
    return simple;
}

int16_t ChromaticTranspositionWord(int interval) {
    constexpr int kByteBits = 8;
    constexpr int kByteMask = 0xFF;
    // The right shift rounds down, which undoes the packing for negative steps too: -255 gives
    // steps -1 and alteration 1, and the result is 0x01FF.
    const int steps = interval >> kByteBits;
    const int alteration = static_cast<int8_t>(interval & kByteMask);
    return static_cast<int16_t>((steps & kByteMask) | ((alteration & kByteMask) << kByteBits));
}

uint16_t GetKeyInEffect(int16_t staff, int16_t measure, bool transpose, int* interval, const MSPEC* measureSpec,
                        const StaffSpec* staffSpec, int* chromatic) {
    // A staff record passed in takes precedence, even with staff 0; otherwise staff 0 means the
    // measure's key without transposition.
    if (staffSpec)
        return GetStaffKey(*staffSpec, measure, measureSpec, staff, transpose, interval, chromatic);
    if (staff != 0) {
        StaffSpec spec(staff, MeasPoint{measure, 0});
        return GetStaffKey(spec, measure, measureSpec, staff, transpose, interval, chromatic);
    }
    if (interval)
        *interval = 0;
    if (chromatic)
        *chromatic = 0;
    return MeasureKey(measure, measureSpec);
}

uint16_t KeySigInfo::LoadForMeasure(int16_t staff, int16_t measure, bool transpose, int* interval,
                                    const MSPEC* measureSpec, const StaffSpec* staffSpec, int* chromatic) {
    uint16_t key = GetKeyInEffect(staff, measure, transpose, interval, measureSpec, staffSpec, chromatic);
    SetKey(key, false);
    return key;
}

uint16_t KeySigInfo::LoadShownForMeasure(int16_t staff, int16_t measure, int* addedSteps) {
    int interval = 0, chromatic = 0;
    const uint16_t key = LoadForMeasure(staff, measure, true, &interval, nullptr, nullptr, &chromatic);
    if (addedSteps) {
        // A chromatic interval holds its steps above the alteration's byte.
        constexpr int kAlterationBits = 8;
        *addedSteps = chromatic != 0 ? interval >> kAlterationBits : interval;
    }
    return key;
}

namespace {

// A copy of the time signature whose composite parts live under new record ids, so that the staff's copy can
// change without changing the measure's.
TimeSig WithOwnComposites(const TimeSig& ts) {
    TimeSig copy = ts;
    CompositeMeter composite;
    // When the composite parts cannot be loaded, the copy goes on naming the measure's records.
    if (!ts.UsesCompositeRecords() || !composite.Load(ts))
        return copy;
    if (ts.flags & TimeSig::kCompositeBeats) {
        uint16_t id = NewCompositeUpperId();
        // With this flag set, beats holds a record id and not a number of beats. It is changed
        // only after the save succeeded, so it does not point to a record that was not written.
        if (id != 0 && composite.SaveUpper(id))
            copy.beats = static_cast<int16_t>(id);
    }
    if (ts.flags & TimeSig::kCompositeBeat) {
        uint16_t id = NewCompositeLowerId();
        if (id != 0 && composite.SaveLower(id))
            copy.beatDuration = static_cast<int16_t>(id);
    }
    return copy;
}

} // namespace

void SyncIndependentSignatures(int16_t staff, int16_t first, int16_t last) {
    // Measures past the end of the document are left out, and a first measure below 1 ends the
    // loop at once.
    int16_t end = static_cast<int16_t>(std::min<int>(last, MSPEC::CountMeasures()));
    for (int16_t m = first; m >= 1 && m <= end; ++m) {
        MSPEC measure;
        if (!measure.Load(m))
            break;
        StaffSpec spec(staff, MeasPoint{m, 0});
        bool keys = (spec.instflag & IndependentFlag::Key) != 0, times = (spec.instflag & IndependentFlag::Time) != 0;
        if (!keys && !times) {
            FLOATS::Delete(staff, m);
            continue;
        }
        FLOATS floats;
        floats.Load(staff, m);
        // The flag marks a key the staff already owns, so running this again does not overwrite it
        // with the measure's.
        if (keys && !(floats.flag & FloatsFlag::OwnKey)) {
            floats.flag |= FloatsFlag::OwnKey;
            floats.key = measure.key;
        }
        if (times && !(floats.flag & FloatsFlag::OwnTime)) {
            floats.SetTimeSig(WithOwnComposites(measure.GetTimeSig()));
            floats.flag |= FloatsFlag::OwnTime;
            // The display time signature is copied only together with the time signature, so a
            // staff that already has its own time keeps its display setting as well.
            if (measure.newflag & MeasureNewFlag::ShowsDisplayTimeSig) {
                floats.SetDisplayTimeSig(WithOwnComposites(measure.GetDisplayTimeSig()));
                floats.flag |= FloatsFlag::OwnDisplayTime;
            }
        }
        floats.Save(staff, m);
    }
}

uint16_t GetKeySigAt(int16_t staff, int16_t measure, bool flag, int16_t* out) {
    if (out)
        *out = 0;
    if (!MSPEC::MeasureExists(measure))
        return 0;
    if (staff <= 0)
        return MSPEC(measure).key;
    int interval = 0;
    const uint16_t key = GetKeyInEffect(staff, measure, flag, &interval);
    if (out)
        *out = static_cast<int16_t>(interval);
    return key;
}
