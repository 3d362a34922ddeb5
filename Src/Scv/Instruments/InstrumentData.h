#pragma once
// The records the instrument database builds from its rows: instruments, families, filters and score orders, with
// the decoding of their text columns into the clef numbers, number styles, notation kinds and transposition words
// that staves use. They belong to the database and stay valid until exit.

#include "Mensor/Util/ScvStringUTF8.h"
#include "Mensor/Util/Uuid.h"

#include <cstdint>
#include <vector>

class InstrumentDatabase;
class InstrumentFamily;

// A clef text as the clef number of staff records; any text outside the table (empty included) is 0.
int16_t ClefNumberFromText(const char* text);
// An other_attributes text applied to flags: the letter sets, its lower case clears; later letters win.
void ApplyAttributeLetter(const char* text, char letter, uint8_t& flag);

// A clef name of an instrument description as a clef number; case-sensitive, anything else is 0.
int16_t ClefNumberFromName(const ScvString& name);

// How far an instrument sounds above its written notes: diatonic steps and the chromatic alteration of the
// interval (a B-flat instrument is {-1, -1}).
struct Transposition {
    int16_t steps = 0;
    int16_t alteration = 0;
};
// Division whose remainder is never negative (the quotient is one less for a negative value).
void DivideFloor(int16_t value, int16_t divisor, int16_t& quotient, int16_t& remainder);
Transposition SemitonesToDiatonic(int16_t semitones);
// The staff's transposition code: with key signatures, the written interval in bits 6-11 and the key's change in
// fifths in bits 0-5; without, 0x2000 with the alteration in bits 8-11 and the written interval in bits 0-7.
// No transposition is 0.
void TranspositionToStaffCode(uint16_t& code, const Transposition& transposition, bool keySignatureForm);

// The document a wizard makes current again when loading a file into a new document fails; 0 until set.
int16_t GetWizardPreviousDocument();
void SetWizardPreviousDocument(int16_t document);

class SVInstrumentData {
public:
    explicit SVInstrumentData(InstrumentDatabase* owner) : database(owner) {}
    virtual ~SVInstrumentData() = default;

    const ScvStringUTF8& GetFullName();
    const ScvStringUTF8& GetAbbreviatedName();
    int GetClefCount() const;
    int16_t GetClefIndex(int staffIndex) const;
    int16_t GetTransposedClefIndex() const;
    // The number style 0-4, or false.
    bool GetNumberStyle(int& style) const;
    // 1 standard, 2 percussion, 3 tablature.
    int GetNotationKind() const;
    bool IsColorNotesStyle() const;
    bool IsSingleStaffStyle() const;
    bool IsSingleStaffOrPercussion() const { return IsSingleStaffStyle() || GetNotationKind() == 2; }
    uint16_t GetStaffTransposition() const;
    std::vector<InstrumentFamily*> GetFamilies();

    InstrumentDatabase* database;
    int32_t instrumentId = 0;
    UuidBytes instrumentUuid{};
    ScvStringUTF8 instrumentName, staffStyle, numberStyle, bracket, notationStyle;
    UuidBytes defaultInstrumentUuid{};
    ScvStringUTF8 clef1, clef2, clef3, transposedClef;
    uint8_t flagW = 0;
    uint8_t useKeySignatures = 1;
    int32_t transposition = 0;
    ScvStringUTF8 fretInstrument, percussionNote, percussionLayout;
    uint8_t flagS = 1;
    uint8_t flagT = 0;
    uint8_t namesLoaded = 0;
    ScvStringUTF8 fullName, abbreviatedName;
};

class InstrumentFamily {
public:
    explicit InstrumentFamily(InstrumentDatabase* owner) : database(owner) {}

    InstrumentDatabase* database;
    int32_t familyId = -1;
    UuidBytes familyUuid{};
    ScvStringUTF8 familyName;
    std::vector<InstrumentFamily*> children;
    std::vector<SVInstrumentData*> instruments;
    // The family's staves take barlines through their group.
    uint8_t flagB = 1;
};

class FamilyFilterIDPair {
public:
    FamilyFilterIDPair(int32_t family, int32_t filter) : familyId(family), filterId(filter) {}
    virtual ~FamilyFilterIDPair() = default;
    bool operator<(const FamilyFilterIDPair& other) const {
        return familyId != other.familyId ? familyId < other.familyId : filterId < other.filterId;
    }

    int32_t familyId;
    int32_t filterId;
};

class InstrumentFilter {
public:
    explicit InstrumentFilter(InstrumentDatabase* owner) : database(owner) {}

    InstrumentDatabase* database;
    int32_t filterId = -1;
    ScvStringUTF8 filterName;
    std::vector<InstrumentFamily*> families;
};

class ScoreOrder {
public:
    explicit ScoreOrder(InstrumentDatabase* owner) : database(owner) {}
    // The first index of the instrument in the order; instruments the order does not list come after all others.
    int GetInstrumentPosition(int32_t instrumentId) const;

    int32_t scoreOrderId = 0;
    UuidBytes uuid{};
    ScvStringUTF8 name;
    std::vector<int32_t> instrumentIds;
    InstrumentDatabase* database;
};
