/*
 * Turns the text columns of instrument records into the numbers that staves use, and finds an
 * instrument's place in a score order. Clef, number style, notation and staff style texts are
 * matched by exact spelling against fixed names. A semitone count passes through
 * SemitonesToDiatonic, which gives steps and an alteration, and TranspositionToStaffCode then
 * packs these into one 16-bit word. Staff names are fetched through the owning database on first
 * use, so the two name getters can change the record.
 */
#include "Scv/Instruments/InstrumentData.h"

#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Scv/Instruments/InstrumentDatabase.h"

#include <cstring>
#include <iterator>

namespace {

// A name's index is its clef number, so the order must stay as it is.
const char* const kClefNames[] = {"treble",       "alto",    "tenor",         "bass",         "percussion",
                                  "treble8vb",    "bass8vb", "baritone",      "frenchviolin", "cbaritone",
                                  "mezzosoprano", "soprano", "altpercussion", "treble8va",    "bass8va",
                                  "blank",        "tab1",    "tab2"};
// The index is the style number that GetNumberStyle reports.
const char* const kNumberStyles[] = {"arabic", "roman", "ordinal", "letter", "arabicprefix"};

// The diatonic steps and the chromatic alteration of each pitch class above the written note.
constexpr Transposition kPitchClasses[12] = {{0, 0}, {0, 1}, {1, 0}, {2, -1}, {2, 0},  {3, 0},
                                             {3, 1}, {4, 0}, {4, 1}, {5, 0},  {6, -1}, {6, 0}};
// Where each scale step stands on the circle of fifths from the tonic.
constexpr int kStepFifths[7] = {0, 2, 4, -1, 1, 3, 5};
constexpr int kStepsPerOctave = kBuiltInSteps;
constexpr int kSixBits = 0x3F;
constexpr int kFourBits = 0x0F;
constexpr int kEightBits = 0xFF;
constexpr uint16_t kChromaticTransposition = 0x2000;
constexpr int kChromaticAlterationShift = 8;
constexpr int kIntervalShift = 6;
int16_t wizardPreviousDocument = 0;

bool IsEmpty(const ScvString& text) {
    return !text.GetText() || !*text.GetText();
}

} // namespace

// An unknown text and "treble" both give 0, so a caller cannot tell them apart from the result.
int16_t ClefNumberFromText(const char* text) {
    if (!text)
        return 0;
    for (size_t i = 0; i < std::size(kClefNames); ++i)
        if (std::strcmp(text, kClefNames[i]) == 0)
            return static_cast<int16_t>(i);
    return 0;
}

int16_t ClefNumberFromName(const ScvString& name) {
    return ClefNumberFromText(name.GetText());
}

// The flag keeps its earlier value when the text is null or lacks the letter, which lets the
// caller's default stand. The letter must be an upper-case A to Z, since its lower case is worked
// out by offset.
void ApplyAttributeLetter(const char* text, char letter, uint8_t& flag) {
    if (!text)
        return;
    const char lower = static_cast<char>(letter - 'A' + 'a');
    for (const char* p = text; *p; ++p) {
        if (*p == letter)
            flag = 1;
        else if (*p == lower)
            flag = 0;
    }
}

void DivideFloor(int16_t value, int16_t divisor, int16_t& quotient, int16_t& remainder) {
    quotient = static_cast<int16_t>(FloorDiv(value, divisor));
    remainder = static_cast<int16_t>(value - quotient * divisor);
}

// For -2 semitones the floor division gives octave -1 and pitch class 10, which is {6, -1}; adding
// -7 steps makes {-1, -1}.
Transposition SemitonesToDiatonic(int16_t semitones) {
    int16_t octaves = 0, pitchClass = 0;
    DivideFloor(semitones, kBuiltInDivisions, octaves, pitchClass);
    Transposition t = kPitchClasses[pitchClass];
    t.steps = static_cast<int16_t>(t.steps + kStepsPerOctave * octaves);
    return t;
}

void TranspositionToStaffCode(uint16_t& code, const Transposition& t, bool keySignatureForm) {
    code = 0;
    if (t.steps == 0 && t.alteration == 0)
        return;
    const int written = -t.steps;
    if (keySignatureForm) {
        const int step = t.steps - kStepsPerOctave * FloorDiv(t.steps, kStepsPerOctave);
        // One alteration is worth seven fifths. For {-1, -1} the step is 6, so the fifths are -5 +
        // 7 = 2; with a written interval of 1 the code is 0x42.
        const int fifths = -kStepFifths[step] - kStepsPerOctave * t.alteration;
        code = static_cast<uint16_t>(((written & kSixBits) << kIntervalShift) | (fifths & kSixBits));
        return;
    }
    // The alteration counts from the major or perfect interval: the steps that span a minor one take one less.
    const int step = t.steps % kStepsPerOctave;
    // The remainder here keeps the sign of the steps, so the test below matches only intervals
    // that sound downwards. {-2, 0} gives alteration -1, stored in four bits as 0xF, and the code
    // 0x2F02; {-1, -1} gives 0x2001.
    int alteration = -t.alteration;
    if (step == -6 || step == -5 || step == -2 || step == -1)
        --alteration;
    code = static_cast<uint16_t>(kChromaticTransposition | ((alteration & kFourBits) << kChromaticAlterationShift) |
                                 (written & kEightBits));
}

int16_t GetWizardPreviousDocument() {
    return wizardPreviousDocument;
}

void SetWizardPreviousDocument(int16_t document) {
    wizardPreviousDocument = document;
}

const ScvStringUTF8& SVInstrumentData::GetFullName() {
    // LoadStaffNames sets namesLoaded even when it finds no row, so an instrument without names is
    // queried once. Without a database the name stays empty.
    if (!namesLoaded && database)
        database->LoadStaffNames(*this);
    return fullName;
}

const ScvStringUTF8& SVInstrumentData::GetAbbreviatedName() {
    if (!namesLoaded && database)
        database->LoadStaffNames(*this);
    return abbreviatedName;
}

int SVInstrumentData::GetClefCount() const {
    // The third clef decides alone: a record with clef3 but no clef2 counts as three, and
    // GetClefIndex(1) then falls back to clef1.
    if (!IsEmpty(clef3))
        return 3;
    return IsEmpty(clef2) ? 1 : 2;
}

int16_t SVInstrumentData::GetClefIndex(int staffIndex) const {
    if (staffIndex == 1 && !IsEmpty(clef2))
        return ClefNumberFromText(clef2.GetText());
    if (staffIndex == 2 && !IsEmpty(clef3))
        return ClefNumberFromText(clef3.GetText());
    return ClefNumberFromText(clef1.GetText());
}

int16_t SVInstrumentData::GetTransposedClefIndex() const {
    return ClefNumberFromText(IsEmpty(transposedClef) ? clef1.GetText() : transposedClef.GetText());
}

// The style is written only on a match, so a caller's preset value survives a false result.
bool SVInstrumentData::GetNumberStyle(int& style) const {
    for (size_t i = 0; i < std::size(kNumberStyles); ++i)
        if (numberStyle.GetText() && std::strcmp(numberStyle.GetText(), kNumberStyles[i]) == 0) {
            style = static_cast<int>(i);
            return true;
        }
    return false;
}

int SVInstrumentData::GetNotationKind() const {
    const char* style = notationStyle.GetText() ? notationStyle.GetText() : "";
    if (std::strcmp(style, "tab") == 0)
        return 3;
    return std::strcmp(style, "percussion") == 0 ? 2 : 1;
}

bool SVInstrumentData::IsColorNotesStyle() const {
    return staffStyle.GetText() && std::strcmp(staffStyle.GetText(), "colornotes") == 0;
}

bool SVInstrumentData::IsSingleStaffStyle() const {
    return staffStyle.GetText() && std::strcmp(staffStyle.GetText(), "single") == 0;
}

uint16_t SVInstrumentData::GetStaffTransposition() const {
    // The catalogue gives the written pitch above the sounding one; a transposition counts the sounding pitch up.
    uint16_t word = 0;
    // A catalogue value of 2 becomes -2 semitones, then {-1, -1}, then 0x42 with key signatures or
    // 0x2001 without.
    TranspositionToStaffCode(word, SemitonesToDiatonic(static_cast<int16_t>(-transposition)), useKeySignatures != 0);
    // Leaving here keeps the display bit out of the word of an instrument that does not transpose,
    // even if it names a transposed clef.
    if (word == 0)
        return 0;
    if (IsEmpty(transposedClef))
        word &= static_cast<uint16_t>(~StaffTransposition::DisplayBit);
    else
        word |= StaffTransposition::DisplayBit;
    return StaffSpec::ClassifyTransposition(word);
}

std::vector<InstrumentFamily*> SVInstrumentData::GetFamilies() {
    return database ? database->GetInstrumentFamilies(*this) : std::vector<InstrumentFamily*>();
}

int ScoreOrder::GetInstrumentPosition(int32_t instrumentId) const {
    for (size_t i = 0; i < instrumentIds.size(); ++i)
        if (instrumentIds[i] == instrumentId)
            return static_cast<int>(i);
    // With three listed ids the positions are 0 to 2 and every unlisted instrument gets 4, so
    // unlisted ones tie with each other.
    return static_cast<int>(instrumentIds.size()) + 1;
}
