#include "Scv/Instruments/InstrumentData.h"

#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Scv/Instruments/InstrumentDatabase.h"

#include <cstring>
#include <iterator>

namespace {

const char* const kClefNames[] = {"treble",       "alto",    "tenor",         "bass",         "percussion",
                                  "treble8vb",    "bass8vb", "baritone",      "frenchviolin", "cbaritone",
                                  "mezzosoprano", "soprano", "altpercussion", "treble8va",    "bass8va",
                                  "blank",        "tab1",    "tab2"};
const char* const kNumberStyles[] = {"arabic", "roman", "ordinal", "letter", "arabicprefix"};

// The diatonic steps and the key's accidentals of each semitone class of a transposition.
constexpr StaffInterval kSemitoneClasses[12] = {{0, 0}, {1, -5}, {1, 2},  {2, -3}, {2, 4},  {3, -1},
                                                {3, 6}, {4, 1},  {5, -4}, {5, 3},  {6, -2}, {6, 5}};
constexpr int kStepsPerOctave = 7;
constexpr int kSixBits = 0x3F;
constexpr uint16_t kChromaticTransposition = 0x2000;
constexpr int kChromaticStepsShift = 8;
constexpr int kChromaticStepsMask = 0x0F;
constexpr int kChromaticAlterationMask = 0xFF;
constexpr int kIntervalShift = 6;

bool IsEmpty(const ScvString& text) {
    return !text.GetText() || !*text.GetText();
}

} // namespace

int16_t ClefNumberFromText(const char* text) {
    if (!text)
        return 0;
    for (size_t i = 0; i < std::size(kClefNames); ++i)
        if (std::strcmp(text, kClefNames[i]) == 0)
            return static_cast<int16_t>(i);
    return 0;
}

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

StaffInterval SemitonesToInterval(int semitones) {
    int octaves = semitones / 12;
    int rest = semitones % 12;
    if (rest < 0) {
        rest += 12;
        --octaves;
    }
    StaffInterval interval = kSemitoneClasses[rest];
    interval.steps += octaves * kStepsPerOctave;
    return interval;
}

uint16_t EncodeStaffTransposition(const StaffInterval& interval, bool keySignature) {
    if (interval.steps == 0 && interval.alteration == 0)
        return 0;
    if (keySignature)
        return static_cast<uint16_t>((interval.alteration & kSixBits) |
                                     ((interval.steps & kSixBits) << kIntervalShift));
    return static_cast<uint16_t>(kChromaticTransposition |
                                 ((interval.steps & kChromaticStepsMask) << kChromaticStepsShift) |
                                 (interval.alteration & kChromaticAlterationMask));
}

const ScvStringUTF8& SVInstrumentData::GetFullName() {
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
    uint16_t word = EncodeStaffTransposition(SemitonesToInterval(transposition), useKeySignatures != 0);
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
    return static_cast<int>(instrumentIds.size()) + 1;
}
