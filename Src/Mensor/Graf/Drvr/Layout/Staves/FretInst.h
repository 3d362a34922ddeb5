#pragma once
// Fretted instruments of fretboard diagrams and tablature staves (Others FretInstrument, cmper = id from 1): a
// 60-byte header in five incidents (the fret pattern of diatonic instruments, the fret and string counts, a name),
// then the open key of each string (two bytes each, string 1 first, six strings per incident); the fret arithmetic
// of instruments whose frets do not sit on every semitone.

#include <cstdint>
#include <vector>

class KeySigInfo;
class TENTRY;

constexpr int kMaxFretStrings = 24;
constexpr int kMaxFrets = 63;

#pragma pack(push, 1)
struct FretInstHeader {
    uint16_t diatonicStepsLo = 0;
    uint16_t diatonicStepsHi = 0;
    int16_t noOfFrets = 20;
    int16_t noOfStrings = 6;
    int16_t speedyClef = 0;
    int16_t reserved = 0;
    char name[48] = {};
};
#pragma pack(pop)
static_assert(sizeof(FretInstHeader) == 60, "five incidents");

// Where a tablature note is played: its string and fret, and whether the instrument cannot play it there (a fret
// below the nut, above the last fret, or between the frets of a diatonic instrument).
struct TabStringChoice {
    int16_t string = 0;
    int16_t fret = 0;
    bool unplayable = false;
};

class FretInst : public FretInstHeader {
public:
    static constexpr int kHeaderIncis = 5;
    static constexpr int kNameBytes = 48;

    // The default instrument: six strings tuned 64, 59, 55, 50, 45, 40 (string 1 first), 20 frets, the default name.
    FretInst();
    explicit FretInst(int16_t instrument) : FretInst() { Load(instrument); }
    FretInst(const FretInst& other);
    FretInst& operator=(const FretInst& other);

    void SetDefaults();
    // The stored instrument; false with the defaults when it is missing or damaged. The id stays set.
    bool Load(int16_t instrument);
    // Writes the header and the strings and deletes every later incident; an unset id is allocated when asked.
    bool Save(bool allocate);
    bool SaveAs(int16_t instrument, bool allocate);
    // Header words 0-4, the name and the tuning.
    bool operator==(const FretInst& other) const;

    int GetStringCount() const { return noOfStrings; }
    // The MIDI key of the open string (1 to the string count); -1 for another string.
    int GetOpenKey(int string) const;
    // The same, 0 for another string.
    int StringPitch(int string) const;
    void SetStringPitch(int string, int midiKey);
    // 24 at most; new strings are tuned 0.
    void SetStringCount(int count);
    void SetFretCount(int count);
    void SetName(const char* text);
    const char* GetName() const { return name; }
    int StringIncidentCount() const { return (2 * noOfStrings + 11) / 12; }

    // The fret pattern: bit k set, a fret k + 1 semitones up the walk; none set, a fret on every semitone.
    bool IsDiatonic() const { return diatonicStepsLo != 0 || diatonicStepsHi != 0; }
    void ClearDiatonic();
    void BuildFretTable();
    int FretToSemitones(int fret);
    int SemitonesToFret(int semitones, bool& exact);
    // The steps between the frets as "2,2,1"; empty for a chromatic instrument. False when it does not fit.
    bool DiatonicToText(char* buffer, int size) const;
    // Parses step text; a text of ones or an empty one makes the instrument chromatic. False when refused.
    bool DiatonicFromText(const char* text);
    // The string and fret of every note of the entry (note order) with a capo at capoFret: a note keeps the string
    // stored for it (reassign: every stored string is dropped); the others, last note first, take a free string whose
    // fret (at least lowestFret) lies within two frets of those used, else the closest such one, else the best fret
    // there is. With reassign every note's string is stored. The entry's tablature positions, when it has them,
    // take the strings and frets.
    std::vector<TabStringChoice> AssignTabStrings(TENTRY& entry, const KeySigInfo& key, int lowestFret, bool reassign,
                                                  int capoFret);

    int16_t id = 0;

private:
    uint8_t openKeys[kMaxFretStrings] = {};
    int16_t fretTable[kMaxFrets] = {};
    bool fretTableBuilt = false;
};

bool FretInstExists(int16_t instrument);
bool NextFretInst(int16_t& instrument);
// The first free id from 1.
int16_t GetFreeFretInstID();
// The document's default instrument, and its setter inside an edit of its own.
int16_t GetDefaultFretInst();
void SetDefaultFretInst(int16_t instrument, bool withEdit);
// The fretted instrument of a tablature staff of the oldest layout, which numbered a few built-in instruments.
// Every one becomes the default instrument.
int16_t ConvertOldFretInstNumber(int16_t number);
