#include "Scv/PlugIns/AutoHarmonizer/Engine/GuitarVoicings.h"

#include <algorithm>
#include <memory>

namespace harm {
namespace {

std::unique_ptr<GuitarTableState>& Table() {
    static std::unique_ptr<GuitarTableState> table;
    return table;
}

// Rule numbers an addition breaks.
enum GuitarRule : int16_t {
    kTableFull = 3,
    kClassRange = 5,
    kIntervalRange = 6,
    kStringAbove = 7,
    kStringBelow = 8,
    kPopularityAbove = 9,
    kPopularityBelow = 10,
    kMelodyNotHighest = 11,
    kFretRange = 12,
    kKindAbove = 14,
    kKindBelow = 15,
    kOutOfOrder = 16,
    kMelodyNotPlayed = 17,
    kMelodyPitch = 18,
    kStringRange = 19,
};

constexpr int kNoPair = 100;

const char* const kClassLabels[10] = {"Major", "Major Sev",  "Minor",    "Min 7",     "Sus7",
                                      "m7b5",  "DIMINISHED", "Lydian 7", "Altered 7", "None"};
const char* const kNoteNames[12] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};

String6 N(const char* text) {
    return MakeString6(text);
}

// Chord classes 0 and 1.
void AssignGuitarChordsForChordMelodies1() {
    GuitarTable().GChordIndex = 0;
    GuitarTable().previousKey = 0;
    GChord(0, 0, '2', 40, 8, 8, 9, 10, 99, 99, kExact, false, N("Maj"));
    GChord(0, 0, '2', 40, 8, 5, 5, 5, 99, 8, kExact, true, N("Maj"));
    MarkNextVoicingStyleA();
    GChord(0, 0, '2', 41, 8, 99, 99, 5, 7, 99, kExact, false, N("Maj"));
    MarkNextVoicingStyleB();
    GChord(0, 0, '2', 40, 8, 8, 9, 12, 99, 99, kEmbellished, false, N("2"));
    GChord(0, 0, '3', 40, 99, 13, 12, 14, 15, 99, kExact, false, N("Maj"));
    GChord(0, 4, '2', 40, 12, 13, 12, 14, 99, 99, kExact, false, N("Maj"));
    GChord(0, 4, '2', 43, 12, 13, 12, 10, 99, 99, kEmbellished, false, N("Maj"));
    GChord(0, 7, '2', 40, 3, 5, 5, 5, 99, 99, kExact, false, N("Maj"));
    GChord(0, 7, '3', 40, 99, 8, 9, 10, 99, 99, kExact, false, N("Maj"));
    GChord(1, 0, '2', 40, 8, 8, 9, 9, 99, 99, kExact, false, N("Maj7"));
    GChord(1, 4, '2', 40, 12, 12, 12, 14, 99, 99, kExact, false, N("Maj7"));
    GChord(1, 11, '2', 40, 7, 8, 9, 9, 99, 99, kExact, false, N("Maj7"));
}

// Chord class 2.
void AssignGuitarChordsForChordMelodies2() {
    GChord(2, 0, '2', 40, 8, 8, 8, 10, 99, 99, kExact, false, N("m"));
    GChord(2, 3, '2', 40, 11, 13, 12, 13, 99, 99, kExact, false, N("m"));
    GChord(2, 7, '2', 40, 3, 4, 5, 5, 99, 99, kExact, false, N("m"));
}

// Chord classes 3, 4 and 5.
void AssignGuitarChordsForChordMelodies3() {
    GChord(3, 0, '2', 40, 8, 8, 8, 8, 99, 99, kExact, false, N("m7"));
    GChord(3, 3, '2', 40, 11, 11, 12, 10, 99, 99, kExact, false, N("m7"));
    GChord(3, 10, '2', 40, 6, 8, 8, 8, 99, 99, kExact, false, N("m7"));
    GChord(4, 0, '2', 40, 8, 8, 10, 8, 99, 99, kExact, false, N("sus7"));
    GChord(4, 5, '2', 40, 1, 1, 3, 5, 99, 99, kExact, false, N("sus7"));
    GChord(5, 0, '2', 40, 8, 7, 8, 8, 99, 99, kExact, false, N("m7b5"));
    GChord(5, 6, '2', 40, 2, 4, 3, 4, 99, 99, kExact, false, N("m7b5"));
}

// Chord classes 6 and 7.
void AssignGuitarChordsForChordMelodies4() {
    for (const char string : {'2', '3', '4'}) {
        const uint8_t f[3][6] = {{8, 7, 8, 7, 99, 99}, {99, 13, 11, 13, 12, 99}, {99, 99, 5, 4, 99, 5}};
        const uint8_t* frets = f[string - '2'];
        GChord(6, 0, string, 40, frets[0], frets[1], frets[2], frets[3], frets[4], frets[5], kExact, false, N("dim"));
        MarkNextVoicingStyleB();
        GChord(6, 0, string, 40, frets[0], frets[1], frets[2], frets[3], frets[4], frets[5], kExact, false, N("dim"));
        MarkNextVoicingStyleA();
        GChord(6, 0, string, 40, frets[0], frets[1], frets[2], frets[3], frets[4], frets[5], kExact, false, N("dim"));
    }
    GChord(7, 0, '2', 40, 8, 8, 9, 8, 99, 99, kExact, false, N("7"));
    GChord(7, 4, '2', 40, 12, 11, 12, 10, 99, 99, kExact, false, N("7"));
    GChord(7, 4, '6', 40, 99, 99, 99, 99, 7, 6, kExact, false, N("7"));
    GChord(7, 10, '2', 40, 6, 5, 5, 5, 99, 99, kExact, false, N("7"));
}

} // namespace

String6 MakeString6(const std::string& text) {
    String6 s;
    s.length = static_cast<uint8_t>(std::min<size_t>(text.size(), 6));
    std::copy_n(text.begin(), s.length, s.text);
    return s;
}

GuitarTableState& GuitarTable() {
    if (!Table())
        Table() = std::make_unique<GuitarTableState>();
    return *Table();
}

bool GuitarTableBuilt() {
    return Table() && Table()->GChordIndex > 0;
}

void FreeGuitarVoicings() {
    Table().reset();
}

void MarkNextVoicingStyleA() {
    GuitarTable().SpecialChordType = kStyleAFlag;
}

void MarkNextVoicingStyleB() {
    GuitarTable().SpecialChordType = kStyleBFlag;
}

void GChord(uint8_t chordClass, uint8_t interval, char stringCode, uint8_t popularity, uint8_t f1, uint8_t f2,
            uint8_t f3, uint8_t f4, uint8_t f5, uint8_t f6, uint8_t kind, bool barre, const String6& name) {
    GuitarTableState& t = GuitarTable();
    uint8_t frets[kGuitarStrings] = {f1, f2, f3, f4, f5, f6};
    const int string = stringCode - kFirstStringCode;
    const bool validString = string >= 0 && string < kGuitarStrings;
    const int melodyFret = validString ? frets[string] : kNotPlayed;
    if (!validString)
        t.gErrorDuringInit = kStringRange;
    if (melodyFret == kNotPlayed)
        t.gErrorDuringInit = kMelodyNotPlayed;
    if (validString && (Open[string] + melodyFret) % 12 != interval)
        t.gErrorDuringInit = kMelodyPitch;
    const int32_t key = chordClass * 2000 + interval * 100 + static_cast<uint8_t>(stringCode);
    if (key < t.previousKey)
        t.gErrorDuringInit = kOutOfOrder;
    t.previousKey = key;
    if (chordClass >= 10)
        t.gErrorDuringInit = kClassRange;
    if (interval > 11)
        t.gErrorDuringInit = kIntervalRange;
    if (stringCode > kLastStringCode)
        t.gErrorDuringInit = kStringAbove;
    if (stringCode < kFirstStringCode)
        t.gErrorDuringInit = kStringBelow;
    if (validString) {
        bool highest = frets[string] != kNotPlayed;
        for (int s = 0; s < string; ++s)
            highest = highest && frets[s] == kNotPlayed;
        if (!highest)
            t.gErrorDuringInit = kMelodyNotHighest;
    }
    if (popularity > kLeastUsual)
        t.gErrorDuringInit = kPopularityAbove;
    if (popularity < kMostUsual)
        t.gErrorDuringInit = kPopularityBelow;
    for (const uint8_t fret : frets)
        if (fret != kNotPlayed && fret > kHighestFret)
            t.gErrorDuringInit = kFretRange;
    // A voicing written in the neck's upper octave is kept an octave lower; the chooser moves it where it is needed.
    if (std::all_of(std::begin(frets), std::end(frets), [](uint8_t fret) { return fret >= 12; }))
        for (uint8_t& fret : frets)
            if (fret != kNotPlayed)
                fret = static_cast<uint8_t>(fret - 12);
    GuitarVoicing& v = t.GC[t.GChordIndex];
    v.chordClass = chordClass;
    v.melodyInterval = interval;
    v.stringCode = static_cast<uint8_t>(stringCode);
    v.popularity = popularity;
    std::copy(std::begin(frets), std::end(frets), v.frets);
    v.flags = static_cast<uint8_t>((barre ? kBarreFlag : 0) + t.SpecialChordType);
    v.kind = kind;
    v.name = name;
    t.SpecialChordType = 0;
    if (kind > kLastKind)
        t.gErrorDuringInit = kKindAbove;
    if (kind < kExact)
        t.gErrorDuringInit = kKindBelow;
    if (t.GChordIndex < kGuitarTableLast)
        ++t.GChordIndex;
    else
        t.gErrorDuringInit = kTableFull;
    t.TotalGuitarChordsDefined = t.GChordIndex;
}

void AssignGuitarChordsForChordMelodies() {
    AssignGuitarChordsForChordMelodies1();
    AssignGuitarChordsForChordMelodies2();
    AssignGuitarChordsForChordMelodies3();
    AssignGuitarChordsForChordMelodies4();
}

void AssignTheStartAndEndIndexes() {
    GuitarTableState& t = GuitarTable();
    int chordClass = kNoPair, interval = kNoPair;
    for (int i = 0; i < t.GChordIndex; ++i) {
        const GuitarVoicing& v = t.GC[i];
        if (v.chordClass == chordClass && v.melodyInterval == interval)
            continue;
        if (chordClass != kNoPair && chordClass < 10 && interval < 12)
            t.End[chordClass][interval] = static_cast<int16_t>(i);
        chordClass = v.chordClass;
        interval = v.melodyInterval;
        if (chordClass < 10 && interval < 12)
            t.Start[chordClass][interval] = static_cast<int16_t>(i);
    }
    if (chordClass != kNoPair && chordClass < 10 && interval < 12)
        t.End[chordClass][interval] = t.GChordIndex;
}

std::string GetGuitarChordString(int index) {
    GuitarTableState& t = GuitarTable();
    if (index < 0 || index >= t.GChordIndex)
        return {};
    const GuitarVoicing& v = t.GC[index];
    const char* const strings[] = {"E string", "B string", "G string", "D string", "A string", "low E string"};
    const char* const popular[] = {"N", "nn", "nnn", "nnnn"};
    const char* const kinds[] = {"Exact", "Embellished", "passing diatonic", "passing chromatic up",
                                 "passing chromatic down"};
    std::string text = " Chord Type= ";
    text += v.chordClass < 10 ? kClassLabels[v.chordClass] : "??";
    text += "  String=";
    text += v.stringCode >= '2' && v.stringCode <= '7' ? strings[v.stringCode - '2'] : "??";
    text += "  Melody=";
    text += v.melodyInterval < 12 ? kNoteNames[v.melodyInterval] : "??";
    text += "  popular=";
    text += v.popularity >= kMostUsual && v.popularity <= kLeastUsual ? popular[v.popularity - kMostUsual] : "??";
    text += " embel=";
    text += v.kind >= kExact && v.kind <= kLastKind ? kinds[v.kind - kExact] : "??";
    text += "  Name=" + v.name.Str() + " ";
    if (v.flags & kBarreFlag)
        text += "BARRE";
    if (v.flags & kStyleAFlag)
        text += "STYLEA";
    if (v.flags & kStyleBFlag)
        text += "STYLEB";
    return text;
}

} // namespace harm
