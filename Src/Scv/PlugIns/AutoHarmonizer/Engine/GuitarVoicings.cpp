/*
 * Builds and holds the table of guitar fingerings for chord melodies.
 * AssignGuitarChordsForChordMelodies feeds the fixed rows through GChord, which checks each row,
 * notes the number of a broken rule and stores the row regardless. AssignTheStartAndEndIndexes
 * must run after that, as it scans the finished table for the range of each pair of chord class
 * and melody interval. The one table is shared by all functions here and comes into being on the
 * first call of GuitarTable.
 */
#include "Scv/PlugIns/AutoHarmonizer/Engine/GuitarVoicings.h"

#include "Scv/PlugIns/AutoHarmonizer/Engine/GuitarVoicingRows.h"

#include <algorithm>
#include <memory>

namespace harm {
namespace {

// Kept apart from GuitarTable so that GuitarTableBuilt can look for a table without creating one.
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

// Lies outside the classes 0 to 9 and the intervals 0 to 11, so the first row always starts a new
// pair.
constexpr int kNoPair = 100;

const char* const kClassLabels[10] = {"Major", "Major Sev",  "Minor",    "Min 7",     "Sus7",
                                      "m7b5",  "DIMINISHED", "Lydian 7", "Altered 7", "None"};
const char* const kNoteNames[12] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};

// One batch of fixed fingerings, each after the style mark it carries.
void AddVoicings(std::span<const GuitarVoicingRow> rows) {
    for (const GuitarVoicingRow& row : rows) {
        // The mark has to be set before GChord, which puts it on the row and clears it. Marks
        // replace each other, so B wins if a row carries both.
        if (row.flags & kStyleAFlag)
            MarkNextVoicingStyleA();
        if (row.flags & kStyleBFlag)
            MarkNextVoicingStyleB();
        const uint8_t* f = row.frets;
        GChord(row.chordClass, row.melodyInterval, row.stringCode, row.popularity, f[0], f[1], f[2], f[3], f[4], f[5],
               row.kind, (row.flags & kBarreFlag) != 0, MakeString6(row.name));
    }
}

// Chord classes 0 and 1; a new build.
void AssignGuitarChordsForChordMelodies1() {
    // Restarting the index and the order key makes this the batch that has to run first; the
    // others append behind it.
    GuitarTable().GChordIndex = 0;
    GuitarTable().previousKey = 0;
    AddVoicings(GuitarVoicingBatch1());
}

// Chord class 2.
void AssignGuitarChordsForChordMelodies2() {
    AddVoicings(GuitarVoicingBatch2());
}

// Chord classes 3, 4 and 5.
void AssignGuitarChordsForChordMelodies3() {
    AddVoicings(GuitarVoicingBatch3());
}

// Chord classes 6 and 7.
void AssignGuitarChordsForChordMelodies4() {
    AddVoicings(GuitarVoicingBatch4());
}

} // namespace

String6 MakeString6(const std::string& text) {
    String6 s;
    // Longer names are cut, so "Cmaj7#11" is kept as "Cmaj7#".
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

// References obtained from GuitarTable are invalid afterwards, and its next call starts an empty
// table.
void FreeGuitarVoicings() {
    Table().reset();
}

void MarkNextVoicingStyleA() {
    GuitarTable().SpecialChordType = kStyleAFlag;
}

void MarkNextVoicingStyleB() {
    GuitarTable().SpecialChordType = kStyleBFlag;
}

// Adds one voicing. Every check writes to the same gErrorDuringInit and none stops the addition,
// so the last rule broken is the one that remains to be read.
void GChord(uint8_t chordClass, uint8_t interval, char stringCode, uint8_t popularity, uint8_t f1, uint8_t f2,
            uint8_t f3, uint8_t f4, uint8_t f5, uint8_t f6, uint8_t kind, bool barre, const String6& name) {
    GuitarTableState& t = GuitarTable();
    uint8_t frets[kGuitarStrings] = {f1, f2, f3, f4, f5, f6};
    const int string = stringCode - kFirstStringCode;
    const bool validString = string >= 0 && string < kGuitarStrings;
    // An unusable string code counts as an unplayed melody, so rule 17 replaces rule 19 at once,
    // and the string checks further down replace it in turn.
    const int melodyFret = validString ? frets[string] : kNotPlayed;
    if (!validString)
        t.gErrorDuringInit = kStringRange;
    if (melodyFret == kNotPlayed)
        t.gErrorDuringInit = kMelodyNotPlayed;
    // The fingering must sound its melody interval counted from C: a melody tone of 64 gives 64 %
    // 12 = 4, the interval of E.
    if (validString && (Open[string] + melodyFret) % 12 != interval)
        t.gErrorDuringInit = kMelodyPitch;
    // Packs class, interval and string into one sortable number: class 1, interval 4, string '3'
    // (code 51) gives 2000 + 400 + 51 = 2451. Valid intervals and codes add less than 2000, so
    // classes never overlap. Equal keys are allowed; a falling key would split a pair's rows and
    // spoil its start and end index.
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
        // The melody must be the top sounding string, so all strings with a smaller number have to
        // be silent.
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
    // SpecialChordType holds zero or one style flag, so adding it to the barre bit works like
    // combining bits.
    v.flags = static_cast<uint8_t>((barre ? kBarreFlag : 0) + t.SpecialChordType);
    v.kind = kind;
    v.name = name;
    // A mark applies to one voicing and must not leak into the next.
    t.SpecialChordType = 0;
    if (kind > kLastKind)
        t.gErrorDuringInit = kKindAbove;
    if (kind < kExact)
        t.gErrorDuringInit = kKindBelow;
    // The index stops at the last place, so further rows overwrite that place and are left out of
    // the total.
    if (t.GChordIndex < kGuitarTableLast)
        ++t.GChordIndex;
    else
        t.gErrorDuringInit = kTableFull;
    t.TotalGuitarChordsDefined = t.GChordIndex;
}

void AssignGuitarChordsForChordMelodies() {
    // The order matters: the first batch resets the table's index, and the classes have to arrive
    // in rising order for the key check.
    AssignGuitarChordsForChordMelodies1();
    AssignGuitarChordsForChordMelodies2();
    AssignGuitarChordsForChordMelodies3();
    AssignGuitarChordsForChordMelodies4();
}

// Finds each pair's rows in one pass, with the end one past the last row. Rows of pairs (0,0),
// (0,0) and (0,4) give start 0 and end 2 for the first pair, and start 2 and end 3 for the second.
// Pairs without rows are not written.
void AssignTheStartAndEndIndexes() {
    GuitarTableState& t = GuitarTable();
    int chordClass = kNoPair, interval = kNoPair;
    for (int i = 0; i < t.GChordIndex; ++i) {
        const GuitarVoicing& v = t.GC[i];
        if (v.chordClass == chordClass && v.melodyInterval == interval)
            continue;
        // The limits are needed because GChord also stores rows whose class or interval is out of
        // range.
        if (chordClass != kNoPair && chordClass < 10 && interval < 12)
            t.End[chordClass][interval] = static_cast<int16_t>(i);
        chordClass = v.chordClass;
        interval = v.melodyInterval;
        if (chordClass < 10 && interval < 12)
            t.Start[chordClass][interval] = static_cast<int16_t>(i);
    }
    // No later row closes the last pair, so it ends at the row count. An empty table still has
    // kNoPair here and writes nothing.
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
    // String codes are characters: '2' is the high E string and '7' the low one.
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
