// The catalogue instrument a staff without an instrument identifier stands for, guessed from its clef, notation,
// transposition and name.
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Scv/Instruments/InstrumentDatabase.h"

#include <string>
#include <string_view>

namespace {

// Passes compares the low fourteen bits of the two transposition words, so a difference in the top
// two bits alone does not fail that comparison.
constexpr uint16_t kTranspositionBits = 0x3FFF;

// Plain lower-case text of a catalogue name.
ScvUString PlainLower(const ScvStringUTF8& text) {
    // The text goes through the stream and comes back as a single line. Lower-casing comes last
    // because the names are later compared character by character with keys that have been
    // lower-cased too.
    STRIPPED_TEXT_STREAM stream;
    const ScvUString styled(text);
    stream.SetTextW(styled.GetText());
    ScvUString plain;
    stream.CopyRangeAsLine(plain, 0, stream.GetSize());
    plain.MakeLower();
    return plain;
}

// The length check comes first so that the loop cannot read past the end of the text. An empty
// start fits every text, which is why GuessInstrumentUuid checks both lengths before it calls
// this.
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

// Tells whether an instrument can stand for the staff, whatever the names say. It must have a
// second clef exactly when severalClefs is set, and a clef for this staff: staffIndex counts from
// 0, so index 1 needs a clef count of at least 2.
bool Passes(SVInstrumentData& instrument, const StaffInstrumentTraits& staff, bool severalClefs, int staffIndex) {
    const bool hasSecondClef = instrument.clef2.GetText() && *instrument.clef2.GetText();
    if (hasSecondClef != severalClefs || staffIndex + 1 > instrument.GetClefCount())
        return false;
    if (staff.clef != instrument.GetClefIndex(staffIndex))
        return false;
    if (instrument.GetNotationKind() != static_cast<int>(staff.notation))
        return false;
    // A tablature staff passes only with a transposition word of 0; the instrument's own
    // transposition is not looked at.
    const uint16_t staffWord = staff.transposition;
    if (staff.notation == InstrumentNotation::Tablature)
        return staffWord == 0;
    const uint16_t word = instrument.GetStaffTransposition();
    // Each side gives the clef it displays: the transposed clef when its display bit is set, else
    // the ordinary one. With neither bit set the clefs are already known to be equal and only the
    // transposition decides; with one bit set, that side's transposed clef must equal the other's
    // ordinary clef.
    const int staffClef = (staffWord & StaffTransposition::DisplayBit) ? staff.transposedClef : staff.clef;
    const int clef = (word & StaffTransposition::DisplayBit) ? instrument.GetTransposedClefIndex()
                                                             : instrument.GetClefIndex(staffIndex);
    return staffClef == clef && (staffWord & kTranspositionBits) == (word & kTranspositionBits);
}

} // namespace

namespace {

// The names that players give the instruments whose catalogue names say more.
struct NameAlias {
    // Both texts must be written in lower case, since they are compared with a lower-cased key and
    // with the output of PlainLower.
    const char16_t* name;
    const char16_t* catalogue;
};
// An alias replaces the whole key only: "horn" becomes "horn in f", while "horn solo" stays as it
// is. The loop that applies the table does not stop at a hit, so an entry whose catalogue name is
// the alias of a later entry would be replaced twice.
constexpr NameAlias kNameAliases[] = {
    {u"cello", u"violoncello"},         {u"double bass", u"contrabass"},
    {u"string bass", u"contrabass"},    {u"horn", u"horn in f"},
    {u"french horn", u"horn in f"},     {u"clarinet", u"clarinet in b-flat"},
    {u"trumpet", u"trumpet in b-flat"},
};

} // namespace

const std::vector<InstrumentDatabase::MatchNames>& InstrumentDatabase::CatalogueMatchNames() {
    if (matchNamesRead_)
        return matchNames_;
    // A flag marks the list as read, not its size, so an empty catalogue is not queried again on
    // each call.
    matchNamesRead_ = 1;
    for (const int32_t id : GetAllInstrumentIds()) {
        SVInstrumentData* instrument = GetInstrument(id);
        if (!instrument)
            continue;
        // The generic and new-staff instruments stay in the list with named false:
        // FindInstrumentByStaffName skips them, but GuessInstrumentUuid goes through the full
        // list.
        const bool named = !IsGenericInstrument(instrument->instrumentUuid) &&
                           !UuidEquals(instrument->instrumentUuid, GetNewStaffInstrumentUuid());
        matchNames_.push_back(
            {instrument, PlainLower(instrument->GetFullName()), PlainLower(instrument->instrumentName), named});
    }
    return matchNames_;
}

SVInstrumentData* InstrumentDatabase::FindInstrumentByStaffName(const ScvUString& staffName) {
    ScvUString key = staffName;
    key.TrimLeft();
    // Trimming must come before lower-casing, as the Roman numerals in the set are capitals:
    // "Violin II" gives "Violin", then "violin". A name of numerals alone ends up empty and finds
    // nothing.
    key.TrimRightChars(u"1234567890IVX .");
    key.MakeLower();
    // "B♭ Trumpet", "F Horn": a key before the instrument is the one the catalogue names after it ("trumpet in
    // b-flat"); failing that, the instrument without its key.
    const std::u16string_view text(key.GetText(), static_cast<size_t>(key.GetStrLength()));
    // The size check keeps text[1] and text[blank] inside the text. The view points into key, so
    // it must not be used after the alias loop below, which may assign key anew.
    if (text.size() > 4 && text[0] >= u'a' && text[0] <= u'g') {
        const bool flat = text[1] == u'♭' || text[1] == u'b', sharp = text[1] == u'♯' || text[1] == u'#';
        const size_t blank = flat || sharp ? 2 : 1;
        if (text[blank] == u' ') {
            const std::u16string rest(text.substr(blank + 1));
            // "b♭ trumpet" has its blank at 2, so rest is "trumpet" and written is "trumpet in
            // b-flat"; "f horn" has it at 1 and gives "horn in f". Both calls run the full lookup
            // again, aliases included.
            const std::u16string written = rest + u" in " + text[0] + (flat ? u"-flat" : sharp ? u"-sharp" : u"");
            if (SVInstrumentData* found = FindInstrumentByStaffName(ScvUString(written.c_str())))
                return found;
            return FindInstrumentByStaffName(ScvUString(rest.c_str()));
        }
    }
    for (const NameAlias& alias : kNameAliases)
        if (key == ScvUString(alias.name))
            key = ScvUString(alias.catalogue);
    // A key of one character or none would say too little, and an empty one could equal an empty
    // catalogue name.
    if (key.GetStrLength() < 2)
        return nullptr;
    SVInstrumentData* best = nullptr;
    int bestLength = 0;
    for (const MatchNames& names : CatalogueMatchNames()) {
        if (!names.named)
            continue;
        SVInstrumentData* instrument = names.instrument;
        const ScvUString& full = names.full;
        const ScvUString& name = names.name;
        // An exact match wins at once, even over a longer partial match found earlier.
        if (key == full || key == name)
            return instrument;
        // "Trombone solo", "Acoustic Grand Piano": the longest catalogue name that starts or ends the staff's name
        // as a word of its own.
        const int k = key.GetStrLength();
        for (const ScvUString* candidate : {&full, &name}) {
            const int n = candidate->GetStrLength();
            // Only a strictly longer name replaces the best, so the first of equal length stays.
            // Requiring k > n also guarantees that the characters at n and k - n - 1 exist.
            if (n < 3 || n <= bestLength || k <= n)
                continue;
            // In "trombone solo" the name "trombone" has n = 8 and key[8] is a blank. In "acoustic
            // grand piano" k is 20 and "piano" has n = 5, so the blank before it is at 14.
            const bool starts = BeginsWith(key, *candidate) && key.GetText()[n] == u' ';
            const bool ends = key.GetText()[k - n - 1] == u' ' &&
                              std::u16string_view(key.GetText() + (k - n), static_cast<size_t>(n)) ==
                                  std::u16string_view(candidate->GetText(), static_cast<size_t>(n));
            if (starts || ends) {
                best = instrument;
                bestLength = n;
            }
        }
    }
    return best;
}

UuidBytes InstrumentDatabase::GuessInstrumentUuid(const StaffSpec& spec, const ScvUString& staffName, bool severalClefs,
                                                  int staffIndex) {
    return GuessInstrumentUuid(spec.GetInstrumentTraits(), staffName, severalClefs, staffIndex);
}

UuidBytes InstrumentDatabase::GuessInstrumentUuid(const StaffInstrumentTraits& traits, const ScvUString& staffName,
                                                  bool severalClefs, int staffIndex) {
    // Unlike FindInstrumentByStaffName, this lookup tries no aliases and no leading key, because
    // clef and transposition already narrow the choice.
    ScvUString key = staffName;
    key.TrimLeft();
    key.TrimRightChars(u"1234567890IVX ");
    key.MakeLower();
    UuidBytes result = GetGenericInstrumentUuid();
    int bestLength = 0;
    for (const MatchNames& names : CatalogueMatchNames()) {
        SVInstrumentData* instrument = names.instrument;
        // The fit is tested before the names, so even an exact name is passed over when the clef,
        // notation or transposition differs.
        if (!Passes(*instrument, traits, severalClefs, staffIndex))
            continue;
        const ScvUString& full = names.full;
        const ScvUString& name = names.name;
        // An instrument with an empty full name is considered only for several clefs, where a
        // staff without a name can then match it exactly.
        if (full.IsEmpty() && !severalClefs)
            continue;
        if (key == full || key == name)
            return instrument->instrumentUuid;
        if (key.GetStrLength() < 2 || full.GetStrLength() < 3)
            continue;
        // The longest full name that begins with the key wins: for "clarinet", "clarinet in
        // b-flat" (18) beats "clarinet in a" (13). The reverse case, a key that begins with the
        // full name, as "violin solo" does with "violin", counts only until such a name is found.
        // It leaves bestLength at 0, so a later one of its kind or a better match replaces it.
        if (BeginsWith(full, key) && full.GetStrLength() > bestLength) {
            result = instrument->instrumentUuid;
            bestLength = full.GetStrLength();
        } else if (BeginsWith(key, full) && bestLength == 0)
            result = instrument->instrumentUuid;
    }
    return result;
}
