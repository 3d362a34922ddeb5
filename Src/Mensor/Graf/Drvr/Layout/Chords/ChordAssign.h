#pragma once
// Chord symbols (Details ChordAssign keyed by staff and measure, three 10-byte incidents a chord): the record, the
// chords of a staff measure, and the document's switch that lets chord symbols play.

#include <cstdint>
#include <vector>

class KeySigInfo;

#pragma pack(push, 1)
struct ChordAssign {
    static constexpr int kIncis = 3;
    static constexpr int kWords = 15;
    // showPlay and altBass: bits 0-4 a degree of the key, bits 8-11 a signed alteration.
    static constexpr uint16_t kStepMask = 0x001F;
    static constexpr uint16_t kAlterationMask = 0x0F00;
    static constexpr int kAlterationShift = 8;
    // showPlay: what the chord plays.
    static constexpr uint16_t kPlayRoot = 0x0020;
    static constexpr uint16_t kPlayChord = 0x0080;
    static constexpr uint16_t kPlayFretboard = 0x1000;
    static constexpr uint16_t kMinor = 0x8000;
    // altBass: the alternate bass is played, and shown.
    static constexpr uint16_t kPlayBass = 0x0020;
    static constexpr uint16_t kShowBass = 0x0040;

    uint16_t showPlay = 0x60E0;
    uint16_t altBass = 0;
    int16_t suffix = 0;
    int16_t posadd = 12;
    int16_t lineadd = 144;
    uint16_t capoData = 0;
    int16_t fbPosadd = 0;
    int16_t fbLineadd = 0;
    int16_t fbStyleID = 0;
    uint16_t fbData = 0;
    int32_t horzEdu = 0;
    int16_t chPercent = 100;
    int16_t fbPercent = 100;
    int16_t reserved = 0;

    // Whether the chord plays anything: its root, its chord, its fretboard or its alternate bass.
    bool Plays() const {
        return (showPlay & (kPlayRoot | kPlayChord | kPlayFretboard)) != 0 || (altBass & kPlayBass) != 0;
    }
    bool PlaysBass() const { return (altBass & (kPlayBass | kShowBass)) == (kPlayBass | kShowBass); }

    // Takes the source's bits where the mask's are set, transposes root and bass (chromatic interval packed as the
    // transposition dialog gives it, then diatonic steps) and adds the source's offsets to its own (reset first
    // unless keepOffsets) (ChordAssignMerge.cpp).
    void MergeFrom(const ChordAssign& source, const ChordAssign& mask, bool keepOffsets, int16_t interval,
                   int16_t diatonicSteps, const KeySigInfo& key);
};
#pragma pack(pop)
static_assert(sizeof(ChordAssign) == ChordAssign::kWords * 2, "a chord symbol is fifteen words");

// The chords of the staff measure in their stored order.
std::vector<ChordAssign> LoadStaffMeasureChords(int16_t staff, int16_t measure);

// The document's chord playback switch: chord symbols sound when it is set.
bool GetChordPlaybackOption();
