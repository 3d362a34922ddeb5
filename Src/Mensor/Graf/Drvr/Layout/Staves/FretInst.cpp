/*
 * Holds a fretted instrument in memory, moves it to and from its incident record, converts between
 * frets and semitones, and chooses strings for the notes of a tablature entry. The step pattern in
 * the header is the source for the fret arithmetic; a table derived from it is built on first use
 * and marked stale by the setters that change the pattern. String assignment rests on that
 * arithmetic together with the open keys and the string assignments stored per note. Strings and
 * frets are numbered from 1, with fret 0 the open string, while the arrays behind them start at 0.
 */
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StringAssignments.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int16_t kFretInstTag = OtherTag::FretInstrument;
constexpr int kFretInstBytesPerString = 2;
constexpr uint8_t kFretInstDefaultTuning[] = {64, 59, 55, 50, 45, 40};
constexpr int kFretPatternBits = 32;
constexpr int kFretLowPatternBits = 16;
constexpr int kMaxFretStepText = 255;
// No fret yet; the widest spread of used frets a note joins without looking further.
constexpr int kNoFret = 0x7FFF;
constexpr int kCloseSpread = 3;

} // namespace

FretInst::FretInst() {
    SetDefaults();
}

// Neither the id nor the fret table is taken over: the copy starts with id 0 and builds its own
// table when needed.
FretInst::FretInst(const FretInst& other) : FretInstHeader(other) {
    std::memcpy(openKeys, other.openKeys, sizeof openKeys);
    reserved = 0;
}

FretInst& FretInst::operator=(const FretInst& other) {
    if (this != &other) {
        static_cast<FretInstHeader&>(*this) = other;
        std::memcpy(openKeys, other.openKeys, sizeof openKeys);
        reserved = 0;
        // The target loses its own id too, so saving it afterwards needs either allocation or
        // SaveAs. Assigning an object to itself leaves the id alone.
        id = 0;
        fretTableBuilt = false;
    }
    return *this;
}

// Leaves id untouched, which Load relies on when it falls back to the defaults after setting the
// id.
void FretInst::SetDefaults() {
    static_cast<FretInstHeader&>(*this) = FretInstHeader();
    LoadStringResourceA(LibraryString::DefaultFretInstName, name, kNameBytes);
    std::memset(openKeys, 0, sizeof openKeys);
    std::memcpy(openKeys, kFretInstDefaultTuning, sizeof kFretInstDefaultTuning);
    fretTableBuilt = false;
}

bool FretInst::Load(int16_t instrument) {
    SetDefaults();
    id = instrument;
    unsigned char header[kHeaderIncis * kOtherInciSize] = {};
    const int total = CountOtherIncis(kFretInstTag, static_cast<uint16_t>(instrument));
    if (instrument <= 0 || total <= 0)
        return false;
    // A record shorter than the header is accepted; the buffer was zeroed, so the fields it lacks
    // read as 0.
    const int headerIncis = std::min(kHeaderIncis, total);
    if (LoadOtherIncis(kFretInstTag, static_cast<uint16_t>(instrument), 0, static_cast<int16_t>(headerIncis), header) <
        headerIncis) {
        SetDefaults();
        return false;
    }
    FretInstHeader read;
    std::memcpy(static_cast<void*>(&read), header, sizeof read);
    // Forces a terminator, since the stored name may fill all 48 bytes and later code treats it as
    // a C string.
    read.name[kNameBytes - 1] = 0;
    // The count is checked before the header is adopted because it sizes the tuning read and
    // bounds the loop over openKeys.
    if (read.noOfStrings < 0 || read.noOfStrings > kMaxFretStrings) {
        SetDefaults();
        return false;
    }
    static_cast<FretInstHeader&>(*this) = read;
    std::memset(openKeys, 0, sizeof openKeys);
    // StringIncidentCount uses the string count just adopted: 6 strings need one incident, 7 need
    // two. A record with fewer incidents leaves the remaining open keys at 0.
    const int stringIncis = std::min(StringIncidentCount(), std::max(total - kHeaderIncis, 0));
    unsigned char tuning[kFretInstBytesPerString * kMaxFretStrings + kOtherInciSize] = {};
    if (stringIncis > 0)
        LoadOtherIncis(kFretInstTag, static_cast<uint16_t>(instrument), kHeaderIncis, static_cast<int16_t>(stringIncis),
                       tuning);
    for (int i = 0; i < noOfStrings; ++i)
        openKeys[i] = tuning[kFretInstBytesPerString * i];
    return true;
}

bool FretInst::Save(bool allocate) {
    if (id <= 0) {
        if (!allocate)
            return false;
        // The new id stays in the object even if the write below fails.
        id = GetFreeFretInstID();
        if (id <= 0)
            return false;
    }
    unsigned char bytes[kHeaderIncis * kOtherInciSize + kFretInstBytesPerString * kMaxFretStrings + kOtherInciSize] =
        {};
    std::memcpy(bytes, static_cast<const FretInstHeader*>(this), sizeof(FretInstHeader));
    // Only the first byte of each pair carries the key; the second stays 0 from the initializer,
    // matching the stride Load reads with.
    for (int i = 0; i < noOfStrings; ++i)
        bytes[sizeof(FretInstHeader) + kFretInstBytesPerString * i] = openKeys[i];
    const auto incis = static_cast<int16_t>(kHeaderIncis + StringIncidentCount());
    const auto cmper = static_cast<uint16_t>(id);
    if (!SaveOtherIncis(kFretInstTag, cmper, 0, incis, bytes))
        return false;
    // When the string count has shrunk, the old record may be longer than the new one; its tail is
    // cut so that the record's length matches its string count.
    if (CountOtherIncis(kFretInstTag, cmper) > incis)
        DeleteOtherIncis(kFretInstTag, cmper, incis,
                         static_cast<int16_t>(CountOtherIncis(kFretInstTag, cmper) - incis));
    return true;
}

bool FretInst::SaveAs(int16_t instrument, bool allocate) {
    id = instrument;
    return Save(allocate);
}

// The id and the reserved word do not take part, so the same instrument stored under two ids
// compares equal. The string counts are already known to match when the tunings are compared, so
// one count bounds both.
bool FretInst::operator==(const FretInst& other) const {
    return diatonicStepsLo == other.diatonicStepsLo && diatonicStepsHi == other.diatonicStepsHi &&
           noOfFrets == other.noOfFrets && noOfStrings == other.noOfStrings && speedyClef == other.speedyClef &&
           std::strncmp(name, other.name, kNameBytes) == 0 &&
           std::memcmp(openKeys, other.openKeys, static_cast<size_t>(std::clamp<int>(noOfStrings, 0, 24))) == 0;
}

int FretInst::GetOpenKey(int string) const {
    return string >= 1 && string <= noOfStrings ? openKeys[string - 1] : -1;
}

int FretInst::StringPitch(int string) const {
    return string >= 1 && string <= noOfStrings ? openKeys[string - 1] : 0;
}

void FretInst::SetStringPitch(int string, int midiKey) {
    if (string >= 1 && string <= noOfStrings)
        openKeys[string - 1] = static_cast<uint8_t>(std::clamp(midiKey, 0, 127));
}

void FretInst::SetStringCount(int count) {
    count = std::clamp(count, 0, kMaxFretStrings);
    // Dropped strings lose their tuning at once: going from 6 strings to 4 and back to 6 brings
    // strings 5 and 6 back at 0.
    for (int i = count; i < kMaxFretStrings; ++i)
        openKeys[i] = 0;
    noOfStrings = static_cast<int16_t>(count);
}

void FretInst::SetFretCount(int count) {
    noOfFrets = static_cast<int16_t>(std::clamp(count, 0, kMaxFrets));
    fretTableBuilt = false;
}

void FretInst::SetName(const char* text) {
    // Zeroing the whole field first guarantees a terminator and leaves no remains of a longer name
    // in the saved bytes. A null text gives an empty name.
    std::memset(name, 0, sizeof name);
    std::strncpy(name, text ? text : "", kNameBytes - 1);
}

void FretInst::ClearDiatonic() {
    diatonicStepsLo = diatonicStepsHi = 0;
    speedyClef = 0;
    fretTableBuilt = false;
}

// Entry i of the table is the distance in semitones from the nut to fret i + 1. Each set bit
// places a fret and each clear bit widens the step to the next one. Steps 2,2,1 set bits 1, 3 and
// 4, which gives 2, 4, 5. A chromatic instrument leaves the table unfilled, since both conversions
// return before reading it.
void FretInst::BuildFretTable() {
    fretTableBuilt = true;
    if (!IsDiatonic())
        return;
    const uint32_t pattern = static_cast<uint32_t>(diatonicStepsLo) | (static_cast<uint32_t>(diatonicStepsHi) << 16);
    int run = 1, sum = 0, j = 0;
    for (int k = 0; k < kFretPatternBits && j < kMaxFrets; ++k) {
        if (pattern & (1u << k)) {
            sum += run;
            fretTable[j++] = static_cast<int16_t>(sum);
            run = 1;
        } else {
            ++run;
        }
    }
    // Past the last set bit the frets go on in semitones, so 2, 4, 5 continues 6, 7, 8 until the
    // table is full.
    for (int step = 1; j < kMaxFrets; ++j, ++step)
        fretTable[j] = static_cast<int16_t>(sum + step);
}

// Chromatic instruments, the open string and negative frets pass through unchanged. With steps
// 2,2,1, fret 3 gives 5 semitones.
int FretInst::FretToSemitones(int fret) {
    if (!IsDiatonic() || fret < 1)
        return fret;
    if (fret > kMaxFrets)
        return 0;
    if (!fretTableBuilt)
        BuildFretTable();
    return fretTable[fret - 1];
}

// The inverse of FretToSemitones. Zero and negative distances come back unchanged and count as
// exact, so a pitch below the open string shows up as a negative fret.
int FretInst::SemitonesToFret(int semitones, bool& exact) {
    exact = true;
    if (!IsDiatonic() || semitones <= 0)
        return semitones;
    if (!fretTableBuilt)
        BuildFretTable();
    for (int j = 0; j < kMaxFrets; ++j) {
        if (fretTable[j] == semitones)
            return j + 1;
        // The distance falls between two frets, and the lower one is returned. With frets at 2, 4,
        // 5, a distance of 3 stops at j = 1 and gives fret 1; a distance of 1 gives fret 0.
        if (fretTable[j] > semitones) {
            exact = false;
            return j;
        }
    }
    return 0;
}

bool FretInst::DiatonicToText(char* buffer, int size) const {
    if (size <= 0)
        return false;
    std::string text;
    if (IsDiatonic()) {
        const uint32_t pattern =
            static_cast<uint32_t>(diatonicStepsLo) | (static_cast<uint32_t>(diatonicStepsHi) << 16);
        // Mirrors the walk in BuildFretTable, writing each step's width where the table would take
        // the running sum. Clear bits after the last fret produce no text.
        int run = 1;
        for (int k = 0; k < kFretPatternBits; ++k) {
            if (pattern & (1u << k)) {
                if (!text.empty())
                    text += ',';
                text += std::to_string(run);
                run = 1;
            } else {
                ++run;
            }
        }
    }
    // The comparison includes equality because the terminator needs a byte as well: "2,2,1" needs
    // a size of at least 6.
    if (static_cast<int>(text.size()) >= size) {
        ReportBufferOverrun(size);
        buffer[0] = 0;
        return false;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

// The members are written only after the whole text has parsed, so a refused text leaves the
// instrument as it was. Text beyond 255 characters is ignored.
bool FretInst::DiatonicFromText(const char* text) {
    const std::string all(text ? text : "", text ? std::min<size_t>(std::strlen(text), kMaxFretStepText) : 0);
    uint32_t pattern = 0;
    int sum = 0;
    bool chromatic = true;
    size_t at = 0;
    while (at < all.size()) {
        size_t comma = all.find(',', at);
        if (comma == std::string::npos)
            comma = all.size();
        // An empty or non-numeric step reads as 0 and is refused below, so "2,,1" fails, while a
        // single trailing comma ends the loop and is accepted.
        const int v = std::atoi(all.substr(at, comma - at).c_str());
        if (v != 1)
            chromatic = false;
        sum += v;
        // Must come before the shift: it keeps sum - 1 within 0 to 31, the bits the pattern has.
        if (v < 1 || sum > kFretPatternBits)
            return false;
        pattern |= 1u << (sum - 1);
        at = comma + 1;
    }
    // Steps of 1 throughout mean the same as no pattern, and a zero pattern is what IsDiatonic
    // tests for.
    if (chromatic)
        pattern = 0;
    diatonicStepsLo = static_cast<uint16_t>(pattern & 0xFFFF);
    diatonicStepsHi = static_cast<uint16_t>(pattern >> kFretLowPatternBits);
    fretTableBuilt = false;
    return true;
}

// Tests only the first incident, so a record that Load refuses as damaged still exists here.
bool FretInstExists(int16_t instrument) {
    return instrument > 0 && OtherInciExists(kFretInstTag, static_cast<uint16_t>(instrument), 0);
}

bool NextFretInst(int16_t& instrument) {
    return NextOtherCmper(kFretInstTag, instrument);
}

int16_t GetFreeFretInstID() {
    return static_cast<int16_t>(GetFreeOtherCmper(kFretInstTag, 1, 0x7FFF, true));
}

int16_t GetDefaultFretInst() {
    return GetDocOptions().defaultFretInst;
}

// With withEdit false no transaction is opened here, which lets a caller group the change with
// others in its own edit.
void SetDefaultFretInst(int16_t instrument, bool withEdit) {
    if (withEdit)
        StartEditTransaction(LibraryString::DefaultFretInstCaption);
    GetDocOptions().defaultFretInst = instrument;
    SaveDocumentOptions();
    if (withEdit)
        EndEditTransaction(false, true);
}

int16_t ConvertOldFretInstNumber(int16_t) {
    return GetDefaultFretInst();
}

// Works in passes: stored strings are honoured first, then the remaining notes are fitted around
// the frets already in use, and finally the results are stored and copied to the entry. A string
// of 0 in the result means no string was found, as on an instrument without strings.
std::vector<TabStringChoice> FretInst::AssignTabStrings(TENTRY& entry, const KeySigInfo& key, int lowestFret,
                                                        bool reassign, int capoFret) {
    std::vector<TabStringChoice> choice(static_cast<size_t>(std::max(entry.NoteCount(), 0)));
    std::vector<bool> placed(choice.size(), false);
    bool used[kMaxFretStrings + 1] = {};
    const int strings = std::clamp<int>(noOfStrings, 0, kMaxFretStrings);
    // The capo counts as a rise in semitones of every open string, so the frets found below are
    // counted from the capo.
    const int capo = FretToSemitones(capoFret);
    int lowUsed = kNoFret, highUsed = 0;
    // Records a note's place and widens the span of used frets that later notes are measured
    // against. Frets below 0 do not lower the span and frets above the last one do not raise it,
    // yet the string counts as used either way.
    auto take = [&](size_t n, int string, int fret, bool exact) {
        choice[n] = {static_cast<int16_t>(string), static_cast<int16_t>(fret),
                     fret < 0 || fret > noOfFrets || (IsDiatonic() && !exact)};
        placed[n] = true;
        used[string] = true;
        if (fret >= 0)
            lowUsed = std::min(lowUsed, fret);
        if (fret <= noOfFrets)
            highUsed = std::max(highUsed, fret);
    };
    NotePitchContext context;
    context.InitFromEntry(&key, entry);
    std::vector<int> pitch(choice.size());
    for (size_t n = 0; n < choice.size(); ++n)
        pitch[n] = key.NoteToMidi(entry.notes[n], context, 0, entry.entnum);
    auto noteId = [&](size_t n) { return static_cast<int16_t>(entry.notes[n].GetNoteID()); };

    if (reassign) {
        DeleteEntryStringAssignments(entry.entnum);
    } else if (HasStringAssignments(entry.entnum)) {
        // These notes go first whatever their order, because their strings and frets limit the
        // choice for the rest. A stored string the instrument does not have is skipped, and the
        // note is then placed like a new one.
        for (size_t n = 0; n < choice.size(); ++n) {
            const int string = GetNoteString(entry.entnum, noteId(n));
            if (string < 1 || string > strings)
                continue;
            bool exact = true;
            const int fret = SemitonesToFret(pitch[n] - capo - StringPitch(string), exact);
            take(n, string, fret, exact);
        }
    }
    for (size_t n = choice.size(); n-- > 0;) {
        if (placed[n])
            continue;
        // The string of the lowest open pitch, the free string of the smallest wide spread, the string of the
        // smallest fret between frets.
        struct Candidate {
            int string = 0, fret = kNoFret;
            bool exact = true;
        } lowest, wide, between;
        int lowestOpen = 0, wideSpread = kNoFret;
        for (int string = 1; string <= strings && !placed[n]; ++string) {
            const int open = StringPitch(string) + capo;
            bool exact = true;
            const int fret = SemitonesToFret(pitch[n] - open, exact);
            // Taken before the tests below, so a fallback exists whenever there is a string, even
            // one already used or with a fret under lowestFret.
            if (lowest.string == 0 || open < lowestOpen)
                lowest = {string, fret, exact}, lowestOpen = open;
            if (fret < lowestFret)
                continue;
            // Between frets the string is only a fallback, so it is remembered without asking
            // whether it is already used.
            if (!exact) {
                if (fret < between.fret)
                    between = {string, fret, false};
                continue;
            }
            if (used[string])
                continue;
            // The distance to the farther end of the used span. With frets 5 to 7 in use, fret 6
            // gives 1 and is taken at once, while fret 8 gives 3 and is only remembered. The first
            // note has no span, so its spread is 0 and it takes the first string with an exact
            // fret: in the default tuning with no capo and lowestFret 0, pitch 52 goes to string
            // 4, fret 2.
            const int spread = std::max(lowUsed != kNoFret ? std::abs(fret - lowUsed) : 0,
                                        highUsed != 0 ? std::abs(fret - highUsed) : 0);
            if (spread < kCloseSpread)
                take(n, string, fret, true);
            else if (spread < wideSpread)
                wide = {string, fret, true}, wideSpread = spread;
        }
        if (placed[n])
            continue;
        // A free string with an exact fret wins even when it is far away. A string between frets
        // comes next, only on a diatonic instrument whose lowest string does not fit exactly
        // either; otherwise the lowest string takes the note.
        if (wide.string != 0)
            take(n, wide.string, wide.fret, true);
        else if (IsDiatonic() && !lowest.exact)
            take(n, between.string != 0 ? between.string : lowest.string,
                 between.string != 0 ? between.fret : lowest.fret, false);
        else
            take(n, lowest.string, lowest.fret, lowest.exact);
    }
    // The positions are filled only when there is room for every note; a shorter array is left as
    // it is.
    TablaturePosition* positions =
        entry.tablaturePositions.Count() >= static_cast<int>(choice.size()) ? entry.tablaturePositions.Get() : nullptr;
    for (size_t n = 0; n < choice.size(); ++n) {
        if (choice[n].string == 0)
            continue;
        // Without reassign the automatic choices are not stored, so they are worked out anew at
        // the next call and follow changes of pitch or tuning.
        if (reassign)
            SaveNoteStringAssignment(entry.entnum, noteId(n), choice[n].string);
        if (positions) {
            positions[n].string = choice[n].string;
            positions[n].fret = choice[n].fret;
        }
    }
    return choice;
}
