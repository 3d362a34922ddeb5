#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/EntryTransposition.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"

#include <cstring>

std::vector<ChordAssign> LoadStaffMeasureChords(int16_t staff, int16_t measure) {
    const auto c1 = static_cast<uint16_t>(staff), c2 = static_cast<uint16_t>(measure);
    const int count = CountDetailIncis(DetailTag::ChordAssign, c1, c2) / ChordAssign::kIncis;
    std::vector<ChordAssign> chords;
    for (int n = 0; n < count; ++n) {
        ChordAssign chord;
        if (LoadDetailIncis(DetailTag::ChordAssign, c1, c2, static_cast<int16_t>(n * ChordAssign::kIncis),
                            ChordAssign::kIncis, &chord) != ChordAssign::kIncis)
            break;
        chords.push_back(chord);
    }
    return chords;
}

// The chord module's first flag of its option record, on by default.
bool GetChordPlaybackOption() {
    return GetDocOptions().chordT55I2W0;
}

namespace ChordMerge {

// The words as the merge reads them.
enum Word : int {
    kRoot = 0,
    kBass = 1,
    kChordX = 3,
    kChordY = 4,
    kCapo = 5,
    kFretboardX = 6,
    kFretboardY = 7,
    kBits = 8,
    kFretboardData = 9,
    kChordPercent = 12,
    kFretboardPercent = 13,
};
constexpr uint16_t kCapoFlag = 0x0040;
constexpr uint16_t kCapoValueMask = 0x003F;
constexpr uint16_t kFretboardFlag = 0x8000;
constexpr uint16_t kKeptFlags = 0xF0E0;
constexpr int16_t kDefaultChordX = 12;
constexpr int kDefaultStepsPerOctave = 7;
constexpr int kAlterationBits = 0x0F;
constexpr int kSignedAlterationRange = 16;
constexpr int kLowByte = 0xFF;

int StepsPerOctave(const KeySigInfo& key) {
    return key.GetScaleSteps() > 0 ? key.GetScaleSteps() : kDefaultStepsPerOctave;
}

int Modulo(int value, int base) {
    return ((value % base) + base) % base;
}

int AlterationOf(uint16_t word) {
    const int a = (word & ChordAssign::kAlterationMask) >> ChordAssign::kAlterationShift;
    return a >= kSignedAlterationRange / 2 ? a - kSignedAlterationRange : a;
}

uint16_t WithStep(uint16_t word, int step, int alteration) {
    return static_cast<uint16_t>((word & kKeptFlags) | (step & ChordAssign::kStepMask) |
                                 ((alteration & kAlterationBits) << ChordAssign::kAlterationShift));
}

// The root or bass word moved by the chromatic interval in the key.
uint16_t TransposeWord(uint16_t word, int steps, int alteration, const KeySigInfo& key) {
    TENTRY entry;
    entry.ef = EntryFlag::Valid | EntryFlag::Note;
    entry.ReserveNotes(1);
    entry.notes[0].SetToneCode(word & ChordAssign::kStepMask, AlterationOf(word), false, nullptr);
    EntryTransposition::TransposeChromatic(entry, steps, alteration, false, key, kTransposeWithoutRecord, false);
    int newAlteration = 0;
    const int step = entry.notes[0].DecodeToneCode(0, &newAlteration);
    return WithStep(word, Modulo(step, StepsPerOctave(key)), newAlteration);
}

} // namespace ChordMerge

void ChordAssign::MergeFrom(const ChordAssign& source, const ChordAssign& mask, bool keepOffsets, int16_t interval,
                            int16_t diatonicSteps, const KeySigInfo& key) {
    using namespace ChordMerge;
    uint16_t w[kWords], s[kWords], m[kWords];
    std::memcpy(w, this, sizeof w);
    std::memcpy(s, &source, sizeof s);
    std::memcpy(m, &mask, sizeof m);
    for (int i : {kRoot, kBass, kBits})
        w[i] = static_cast<uint16_t>((s[i] & m[i]) | (w[i] & ~m[i]));
    if (m[kCapo] & kCapoFlag) {
        if (s[kCapo] & kCapoFlag)
            w[kCapo] = static_cast<uint16_t>((w[kCapo] & ~kCapoValueMask) | kCapoFlag | (s[kCapo] & kCapoValueMask));
        else
            w[kCapo] = static_cast<uint16_t>(w[kCapo] & ~kCapoFlag);
    }
    if (m[kFretboardData] & kFretboardFlag)
        w[kFretboardData] =
            static_cast<uint16_t>((w[kFretboardData] & ~kFretboardFlag) | (s[kFretboardData] & kFretboardFlag));
    if (interval != 0) {
        const int steps = static_cast<int8_t>(interval & kLowByte);
        const int alteration = static_cast<int8_t>((interval >> 8) & kLowByte);
        w[kRoot] = TransposeWord(w[kRoot], steps, alteration, key);
        w[kBass] = TransposeWord(w[kBass], steps, alteration, key);
    }
    if (diatonicSteps != 0)
        for (int i : {kRoot, kBass})
            w[i] = static_cast<uint16_t>((w[i] & ~kStepMask) |
                                         Modulo((w[i] & kStepMask) + diatonicSteps, StepsPerOctave(key)));
    if (!keepOffsets) {
        w[kChordX] = static_cast<uint16_t>(kDefaultChordX);
        w[kChordY] = w[kFretboardX] = w[kFretboardY] = 0;
    }
    for (int i : {kChordX, kChordY, kFretboardX, kFretboardY})
        w[i] = static_cast<uint16_t>(w[i] + s[i]);
    for (int i : {kChordPercent, kFretboardPercent})
        if (m[i] != 0)
            w[i] = s[i];
    std::memcpy(this, w, sizeof w);
}
