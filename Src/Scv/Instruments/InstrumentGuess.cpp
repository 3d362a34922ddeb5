// The catalogue instrument a staff without an instrument identifier stands for, guessed from its clef, notation,
// transposition and name.
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Scv/Instruments/InstrumentDatabase.h"

namespace {

constexpr uint16_t kTranspositionBits = 0x3FFF;

// Plain lower-case text of a catalogue name.
ScvUString PlainLower(const ScvStringUTF8& text) {
    STRIPPED_TEXT_STREAM stream;
    const ScvUString styled(text);
    stream.SetTextW(styled.GetText());
    ScvUString plain;
    stream.CopyRangeAsLine(plain, 0, stream.GetSize());
    plain.MakeLower();
    return plain;
}

bool BeginsWith(const ScvUString& text, const ScvUString& start) {
    const int n = start.GetStrLength();
    if (text.GetStrLength() < n)
        return false;
    const WCHAR* a = text.GetText();
    const WCHAR* b = start.GetText();
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

bool Passes(SVInstrumentData& instrument, const StaffInstrumentTraits& staff, bool severalClefs, int staffIndex) {
    const bool hasSecondClef = instrument.clef2.GetText() && *instrument.clef2.GetText();
    if (hasSecondClef != severalClefs || staffIndex + 1 > instrument.GetClefCount())
        return false;
    if (staff.clef != instrument.GetClefIndex(staffIndex))
        return false;
    if (instrument.GetNotationKind() != static_cast<int>(staff.notation))
        return false;
    const uint16_t staffWord = staff.transposition;
    if (staff.notation == InstrumentNotation::Tablature)
        return staffWord == 0;
    const uint16_t word = instrument.GetStaffTransposition();
    const int staffClef = (staffWord & StaffTransposition::DisplayBit) ? staff.transposedClef : staff.clef;
    const int clef = (word & StaffTransposition::DisplayBit) ? instrument.GetTransposedClefIndex()
                                                             : instrument.GetClefIndex(staffIndex);
    return staffClef == clef && (staffWord & kTranspositionBits) == (word & kTranspositionBits);
}

} // namespace

UuidBytes InstrumentDatabase::GuessInstrumentUuid(const StaffSpec& spec, const ScvUString& staffName, bool severalClefs,
                                                  int staffIndex) {
    return GuessInstrumentUuid(spec.GetInstrumentTraits(), staffName, severalClefs, staffIndex);
}

UuidBytes InstrumentDatabase::GuessInstrumentUuid(const StaffInstrumentTraits& traits, const ScvUString& staffName,
                                                  bool severalClefs, int staffIndex) {
    ScvUString key = staffName;
    key.TrimLeft();
    key.TrimRightChars(u"1234567890IVX ");
    key.MakeLower();
    UuidBytes result = GetGenericInstrumentUuid();
    int bestLength = 0;
    for (const int32_t id : GetAllInstrumentIds()) {
        SVInstrumentData* instrument = GetInstrument(id);
        if (!instrument || !Passes(*instrument, traits, severalClefs, staffIndex))
            continue;
        const ScvUString full = PlainLower(instrument->GetFullName());
        const ScvUString name = PlainLower(instrument->instrumentName);
        if (full.IsEmpty() && !severalClefs)
            continue;
        if (key == full || key == name)
            return instrument->instrumentUuid;
        if (key.GetStrLength() < 2 || full.GetStrLength() < 3)
            continue;
        if (BeginsWith(full, key) && full.GetStrLength() > bestLength) {
            result = instrument->instrumentUuid;
            bestLength = full.GetStrLength();
        } else if (BeginsWith(key, full) && bestLength == 0)
            result = instrument->instrumentUuid;
    }
    return result;
}
