/*
 * Turns chord symbols into text and typed text into chord symbols. A root or bass is held as a
 * scale degree with an alteration against the key signature, so conversions pass through a letter
 * index (0 = C) and the signature's own alteration of that letter. For output the note may be
 * lowered by the capo and then respelled more simply. For input ParseText reads root, suffix and
 * bass from left to right. Typing substitution and the suffix picker are shared state that affects
 * later parsing. GetKeySigForChord loads the key in which a staff's chords are spelled.
 */
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSpelling.h"

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSuffixes.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/TranspositionPresets.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/Checks.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UserInterface.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kChordLetters = 7;
constexpr int kChordPitchClasses = 12;
// Half steps above C of the letters C D E F G A B, in letter index order.
constexpr int kNaturalPitchOfLetter[kChordLetters] = {0, 2, 4, 5, 7, 9, 11};
// One letter, up to ten accidentals and the closing zero: 1 + 10 + 1 = 12.
constexpr int kMinNoteNameBuffer = 12;
constexpr int kMaxNoteNameAccidentals = 10;
constexpr int kNoChordBuffer = 64;
constexpr int kRootBuffer = 32;
constexpr int kSuffixBuffer = 64;
constexpr unsigned char kPercentSubstitute = 0xBF, kStarSubstitute = 0xF7;

bool typingSubstitution = true;
// Null until SetChordSuffixPicker is called, and not touched by the reset below.
ChordSuffixPicker suffixPicker = nullptr;
const GlobalReset chordSpellingReset([] { typingSubstitution = true; });

// Keeps negative values in 0 to base - 1 as well: Mod(-2, 7) is 5, where -2 % 7 alone is -2. The
// base must be above 0.
int Mod(int value, int base) {
    return ((value % base) + base) % base;
}

// A key without scale steps counts as seven, so the result can serve as the base in Mod.
int Steps(const KeySigInfo& key) {
    return key.GetScaleSteps() > 0 ? key.GetScaleSteps() : kChordLetters;
}

bool IsOrdinaryKey(const KeySigInfo& key) {
    return key.GetScaleSteps() == kChordLetters && key.GetChromaticDivisions() == kChordPitchClasses;
}

// Takes a letter index, not a degree: in D major letter 3 (F) gives 1.
int LetterKeyAlteration(const KeySigInfo& key, int letter) {
    return key.GetKeyAlterationOnStep(letter);
}

// The count of sharps (positive) or flats of an ordinary key.
int KeyValue(const KeySigInfo& key) {
    int count = 0;
    SplitKeyWord(key.GetKeyWord(), &count);
    return count;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

const char* SkipSpaces(const char* p) {
    while (*p && IsSpace(*p))
        ++p;
    return p;
}

// The cast is needed because isalpha is undefined for negative values, which a plain char can
// have.
bool IsLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// The accidentals after a letter, as the alteration against the key signature.
const char* ReadAccidentals(const char* p, int& alteration) {
    // Only one kind of sign is read. In C#b5 the root takes the sharp and b5 is left for the
    // suffix, while in Cb5 the root takes the flat.
    if (*p == '#') {
        while (*p == '#')
            ++alteration, ++p;
    } else if (*p == 'b') {
        while (*p == 'b')
            --alteration, ++p;
    }
    return p;
}

// A typed root or bass: its word bits (degree, alteration, lowercase) from p on.
const char* ReadChordNoteText(const char* p, const KeySigInfo& key, uint16_t& word, bool& letter) {
    letter = IsLetter(*p);
    int degree = 0, letterIndex = 0;
    if (letter) {
        letterIndex = LetterIndexFromChar(*p);
        degree = ChordLetterDegree(key, letterIndex);
        if (std::islower(static_cast<unsigned char>(*p)))
            word |= ChordAssign::kLowercase;
        ++p;
    }
    // Typed accidentals count from the plain letter, but the word stores them against the
    // signature. In D major, F starts at -1, so F# ends at 0 and a plain F stays at -1.
    int alteration = -LetterKeyAlteration(key, letter ? letterIndex : 0);
    p = ReadAccidentals(p, alteration);
    word = WriteChordNote(word, degree, alteration);
    return p;
}

void LoadNoChordText(char* buffer, int size) {
    LoadStringResourceA(LibraryString::NoChordText, buffer, size);
}

// Appends the piece within the buffer's size; false (a buffer overrun reported) when it does not fit.
bool AppendPiece(char* buffer, int size, const char* piece) {
    const size_t have = std::strlen(buffer), add = std::strlen(piece);
    // The equal case fails too, to leave room for the closing zero: a buffer of 12 takes 11
    // characters. A piece that does not fit leaves the buffer as it was.
    if (static_cast<int>(have + add) >= size) {
        ReportBufferOverrun(size);
        return false;
    }
    std::memcpy(buffer + have, piece, add + 1);
    return true;
}

} // namespace

int LetterIndexFromChar(char c) {
    // C to G give 0 to 4. A and B come before C in the alphabet and are moved up by seven, so A
    // gives 5 and B gives 6.
    const int code = std::toupper(static_cast<unsigned char>(c));
    return code > 'B' ? code - 'C' : code + kChordLetters - 'C';
}

char LetterChar(int letter) {
    if (letter >= kChordLetters - 2)
        letter -= kChordLetters;
    return static_cast<char>('C' + letter);
}

int ChordDegreeLetter(const KeySigInfo& key, int degree) {
    return key.DegreeOf(key.GetAttributes().harmRefer + key.GetTonalCentre() + degree);
}

int ChordLetterDegree(const KeySigInfo& key, int letter) {
    // The reverse of ChordDegreeLetter. In D major degree 0 is letter 1, so F (3) is degree 2, and
    // C (0) gives -1, which Mod turns into 6.
    return Mod(letter - ChordDegreeLetter(key, 0), Steps(key));
}

// The pitch class counted from C, or -1 when the key has no divisions or no place for the degree.
// Callers must test for the negative value before they calculate with it.
int ChordDegreePitch(const KeySigInfo& key, int degree) {
    if (key.GetChromaticDivisions() <= 0 || key.GetDivisionOfDisplacement(degree) < 0)
        return -1;
    return Mod(key.KeyNumberOf(degree, 0) - key.GetAttributes().middleCKey, key.GetChromaticDivisions());
}

ChordNote ReadChordNote(uint16_t word) {
    ChordNote note;
    note.degree = word & ChordAssign::kStepMask;
    int a = (word & ChordAssign::kAlterationMask) >> ChordAssign::kAlterationShift;
    // The field is a signed four-bit number from -8 to 7: a stored 15 is 15 - 16 = -1, one flat.
    note.alteration = a >= 8 ? a - 16 : a;
    note.lowercase = (word & ChordAssign::kLowercase) != 0;
    return note;
}

// Replaces degree and alteration and keeps the other bits of the word. Masking stores -1 as 15,
// which ReadChordNote turns back; only alterations from -8 to 7 survive the round trip.
uint16_t WriteChordNote(uint16_t word, int degree, int alteration) {
    return static_cast<uint16_t>((word & ~(ChordAssign::kStepMask | ChordAssign::kAlterationMask)) |
                                 (degree & ChordAssign::kStepMask) |
                                 ((alteration << ChordAssign::kAlterationShift) & ChordAssign::kAlterationMask));
}

// Lowers the note by capo half steps, walking down the scale. In C major, C with capo 3 meets A
// exactly. With capo 2, B lies 1 below and A lies 3 below, so the search steps back to B and
// alters it by 1 - 2 = -1, giving Bb.
ChordNote ApplyCapo(const KeySigInfo& key, ChordNote note, int capo) {
    if (capo <= 0)
        return note;
    const int steps = Steps(key);
    const int p = ChordDegreePitch(key, note.degree);
    if (p < 0)
        return note;
    int previous = 0;
    for (int k = 1; k <= steps; ++k) {
        const int q = ChordDegreePitch(key, Mod(note.degree - k, steps));
        if (q < 0)
            return note;
        const int s = Mod(p - q, kChordPitchClasses);
        if (s == capo) {
            note.degree = Mod(note.degree - k, steps);
            return note;
        }
        if (s > capo) {
            note.degree = Mod(note.degree - k + 1, steps);
            note.alteration += previous - capo;
            return note;
        }
        previous = s;
    }
    return note;
}

// Finds the same pitch on a neighbouring letter: sharps look to the letter above, flats to the one
// below. In C major, Db looks to C and gets 2 - 1 - 0 = 1, which is C#.
void EnharmonicRespell(const KeySigInfo& key, int& degree, int& alteration) {
    const int steps = Steps(key);
    const int letter = ChordDegreeLetter(key, degree);
    const int a = LetterKeyAlteration(key, letter) + alteration;
    int direction = a < 0 ? -1 : 1;
    // Other naturals look upward. C and F look down, because B and E lie only a half step below
    // them.
    if (a == 0 && IsOrdinaryKey(key) && (letter == 0 || letter == 3))
        direction = -1;
    const int targetDegree = Mod(degree + direction, steps);
    if (key.GetDivisionOfDisplacement(degree) < 0 || key.GetDivisionOfDisplacement(targetDegree) < 0)
        return;
    const int target = ChordDegreeLetter(key, targetDegree);
    int oldPitch = kNaturalPitchOfLetter[letter % kChordLetters];
    int targetPitch = kNaturalPitchOfLetter[target % kChordLetters];
    // One pitch moves up an octave when the step crosses between B and C. For B# the target C
    // becomes 12, and 11 + 1 - 12 = 0 gives a plain C.
    if (direction < 0) {
        while (oldPitch < targetPitch)
            oldPitch += kChordPitchClasses;
    } else {
        while (targetPitch < oldPitch)
            targetPitch += kChordPitchClasses;
    }
    // The signature's alteration of the new letter is taken off, so the result is again stored
    // against the key.
    alteration = oldPitch + a - targetPitch - LetterKeyAlteration(key, target);
    degree = targetDegree;
}

// Compares written accidentals, the signature's included, and takes the neighbour's spelling if it
// needs fewer, as when Cb becomes B.
void RespellChordNote(const KeySigInfo& key, int& degree, int& alteration) {
    int newDegree = degree, newAlteration = alteration;
    EnharmonicRespell(key, newDegree, newAlteration);
    const int oldLetter = ChordDegreeLetter(key, degree), newLetter = ChordDegreeLetter(key, newDegree);
    const int oldCount = LetterKeyAlteration(key, oldLetter) + alteration;
    const int newCount = LetterKeyAlteration(key, newLetter) + newAlteration;
    bool take = std::abs(newCount) < std::abs(oldCount);
    // On a tie the new spelling wins only if the signature alters its letter but not the old one,
    // in the signature's own direction. In G major Gb and F# have one accidental each, and F# is
    // taken because the key has it.
    if (!take && std::abs(newCount) == std::abs(oldCount) && LetterKeyAlteration(key, oldLetter) == 0 &&
        LetterKeyAlteration(key, newLetter) != 0) {
        const int keyValue = KeyValue(key);
        take = (newCount < 0 && keyValue < 0) || (newCount > 0 && keyValue > 0);
    }
    if (take)
        degree = newDegree, alteration = newAlteration;
}

ChordNote SpelledChordNote(const ChordAssign& chord, bool bass, bool applyCapo, const KeySigInfo& key) {
    ChordNote note = ReadChordNote(bass ? chord.altBass : chord.showPlay);
    // The capo comes first, because lowering the note can bring in accidentals that the respelling
    // then removes.
    if (applyCapo && chord.IsCapoOn() && chord.CapoFret() > 0)
        note = ApplyCapo(key, note, chord.CapoFret());
    if (GetDocOptions().useSimpleChordSpelling && IsOrdinaryKey(key))
        RespellChordNote(key, note.degree, note.alteration);
    return note;
}

bool WriteNoteName(char letter, int count, char* buffer, int size, bool lowercase) {
    if (size < kMinNoteNameBuffer)
        return false;
    int at = 0;
    buffer[at++] = lowercase ? static_cast<char>(std::tolower(static_cast<unsigned char>(letter))) : letter;
    // With more than ten accidentals only the letter is written, and the result is false.
    const bool fits = count >= -kMaxNoteNameAccidentals && count <= kMaxNoteNameAccidentals;
    if (fits)
        for (int i = 0; i < std::abs(count); ++i)
            buffer[at++] = count > 0 ? '#' : 'b';
    buffer[at] = 0;
    return fits;
}

bool SpellChordNote(const ChordAssign& chord, bool bass, char* buffer, int size, bool applyCapo,
                    const KeySigInfo& key) {
    if (size < kMinNoteNameBuffer)
        return false;
    const ChordNote note = SpelledChordNote(chord, bass, applyCapo, key);
    const int letter = Mod(ChordDegreeLetter(key, note.degree), kChordLetters);
    // The signature's accidentals are added to the note's own: in D major, degree 2 with
    // alteration 0 is letter 3 with 1 + 0, written F#.
    const int accidentals = LetterKeyAlteration(key, letter) + note.alteration;
    return WriteNoteName(LetterChar(letter), accidentals, buffer, size, note.lowercase);
}

std::string RomanNumeral(int n, bool lowercase) {
    static constexpr const char* kNumerals[] = {"I",    "II", "III", "IV", "V",   "VI",  "VII",
                                                "VIII", "IX", "X",   "XI", "XII", "XIII"};
    if (n < 1 || n > 13)
        return std::string();
    std::string text = kNumerals[n - 1];
    if (lowercase)
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

const char* MovableDoSyllable(int degree, int sign) {
    static constexpr const char* kSyllables[7][3] = {{"Do", "Ti", "Di"}, {"Re", "Ra", "Ri"}, {"Mi", "Me", "Fa"},
                                                     {"Fa", "Mi", "Fi"}, {"So", "Se", "Si"}, {"La", "Le", "Li"},
                                                     {"Ti", "Te", "Do"}};
    if (degree < 0 || degree > 6)
        return "???";
    // Only the direction of sign counts, so 2 gives the same raised syllable as 1.
    return kSyllables[degree][sign < 0 ? 1 : sign > 0 ? 2 : 0];
}

bool GetChordTypingSubstitution() {
    return typingSubstitution;
}

void SetChordTypingSubstitution(bool on) {
    typingSubstitution = on;
}

// Returns the picker set before, so that a caller can put it back.
ChordSuffixPicker SetChordSuffixPicker(ChordSuffixPicker picker) {
    const ChordSuffixPicker before = suffixPicker;
    suffixPicker = picker;
    return before;
}

// Tries a fretboard ending, then a suffix number, then the suffix text. The caller's text is
// changed on the way: m7:f3 is cut to m7 with fretboard 2, counted from 0, and substituted
// characters are written in place.
int LookupSuffixByText(char* text, int* fretboard) {
    if (fretboard)
        *fretboard = -1;
    if (char* colon = std::strrchr(text, ':'); colon && (colon[1] == 'f' || colon[1] == 'F')) {
        if (fretboard)
            *fretboard = std::atoi(colon + 2) - 1;
        *colon = 0;
        // The fretboard number has already been passed back, so ParseText can still use it for a
        // chord without a suffix.
        if (text[0] == 0)
            return kBadSuffixNumber;
    }
    if (text[0] == ':') {
        if (text[1] == '0')
            return kSuffixPickerAsked;
        const int n = std::atoi(text + 1);
        return n < 1 || n > LastSuffixID() ? kBadSuffixNumber : n;
    }
    // Must come before the comparison, so that typed characters match suffixes whose plain text
    // holds the substitutes.
    if (typingSubstitution)
        for (char* p = text; *p; ++p) {
            if (*p == '%')
                *p = static_cast<char>(kPercentSubstitute);
            else if (*p == '*')
                *p = static_cast<char>(kStarSubstitute);
        }
    const int16_t last = LastSuffixID();
    char plain[kSuffixBuffer];
    for (int16_t id = 1; id <= last; ++id) {
        if (!SuffixExists(id))
            continue;
        SuffixPlainText(id, plain, sizeof plain);
        if (std::strcmp(plain, text) == 0)
            return id;
    }
    return kNoSuffixFound;
}

bool ChordAssign::ToText(char* buffer, int size, bool applyCapo, const KeySigInfo& key) const {
    if (size <= 0)
        return false;
    // The text grows from an empty string. If a piece does not fit, the result is false and the
    // pieces before it stay in the buffer.
    buffer[0] = 0;
    if (IsNoChord()) {
        char noChord[kNoChordBuffer];
        LoadNoChordText(noChord, sizeof noChord);
        if (showPlay & kLowercase)
            for (char* p = noChord; *p; ++p)
                *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        return AppendPiece(buffer, size, noChord);
    }
    if (showPlay & kShowRoot) {
        char root[kRootBuffer];
        if (!SpellChordNote(*this, false, root, sizeof root, applyCapo, key) || !AppendPiece(buffer, size, root))
            return false;
    }
    if ((showPlay & kShowSuffix) && suffix != 0) {
        char text[kSuffixBuffer];
        SuffixPlainText(suffix, text, sizeof text);
        if (!AppendPiece(buffer, size, text))
            return false;
    }
    if (altBass & kShowBass) {
        const int placement = GetAltBassPlacement();
        // ParseText reads the same three signs back, as in C/E, C_E and C|E.
        const char* separator = placement == kBassPlacedUnder ? "_" : placement == kBassPlacedBeside ? "|" : "/";
        char bass[kRootBuffer];
        if (!AppendPiece(buffer, size, separator) || !SpellChordNote(*this, true, bass, sizeof bass, applyCapo, key) ||
            !AppendPiece(buffer, size, bass))
            return false;
    }
    return true;
}

// Returns 0 for blank text, 1 when it was read and 2 when its suffix stays unknown, in which case
// root and bass are still set. The suffix range counts from the start of text and ends one past
// the suffix: C m7 gives 2 and 4.
int ChordAssign::ParseText(HWND owner, const char* text, const KeySigInfo& key, int* suffixStart, int* suffixEnd,
                           bool prompt) {
    if (suffixStart)
        *suffixStart = -1;
    if (suffixEnd)
        *suffixEnd = -1;
    // These flags are saved from the old symbol and put back once the no-chord case is ruled out.
    const uint16_t keptShow = showPlay & (kPlayRoot | kPlayChord | kShowFretboard);
    const uint16_t keptBass = altBass & kPlayBass;
    showPlay = altBass = 0;
    suffix = 0;
    // The no-chord text, typed in any case, white space aside.
    std::string squeezed;
    for (const char* p = text; *p; ++p)
        if (static_cast<unsigned char>(*p) > ' ')
            squeezed += *p;
    char noChord[kNoChordBuffer];
    LoadNoChordText(noChord, sizeof noChord);
    std::string upper = squeezed;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!squeezed.empty() && upper == noChord) {
        capoData |= kNoChord;
        showPlay = kShowRoot;
        // The texts differ at most in case here, so another first character means that it was
        // typed in lowercase.
        if (squeezed[0] != noChord[0])
            showPlay |= kLowercase;
        return 1;
    }
    capoData = static_cast<uint16_t>(capoData & ~kNoChord);
    showPlay = keptShow;
    altBass = keptBass;
    const char* p = SkipSpaces(text);
    if (*p == 0)
        return 0;
    bool letter = false;
    p = ReadChordNoteText(p, key, showPlay, letter);
    // Without a letter the root is hidden, so /E shows only a bass.
    showPlay = static_cast<uint16_t>(letter ? showPlay | kShowRoot : showPlay & ~kShowRoot);
    while (IsSpace(*p) || *p == ',')
        ++p;
    int result = 1;
    const char* start = p;
    while (*p && *p != '/' && *p != '_' && *p != '|' && !IsSpace(*p))
        ++p;
    if (p > start) {
        if (suffixStart)
            *suffixStart = static_cast<int>(start - text);
        if (suffixEnd)
            *suffixEnd = static_cast<int>(p - text);
        // A copy, because LookupSuffixByText writes into its argument.
        std::string suffixText(start, p);
        int fretboard = -1;
        const int id = LookupSuffixByText(suffixText.data(), &fretboard);
        const auto choose = [&]() {
            int16_t chosen = 0;
            if (SCV_CHECK(suffixPicker != nullptr) && suffixPicker(owner, chosen) && chosen > 0) {
                showPlay |= kShowSuffix;
                suffix = chosen;
                return true;
            }
            showPlay = static_cast<uint16_t>(showPlay & ~kShowSuffix);
            suffix = 0;
            return false;
        };
        if (id >= 0) {
            showPlay |= kShowSuffix;
            suffix = static_cast<int16_t>(id);
        } else if (id == kSuffixPickerAsked) {
            choose();
        } else if (id == kNoSuffixFound) {
            // Stays 2 unless the user agrees to choose and then picks a suffix.
            result = 2;
            if (prompt &&
                AlertBoxA(owner, MB_YESNO | MB_ICONQUESTION, LibraryString::UnknownSuffixQuestion,
                          suffixText.c_str()) == IDYES &&
                choose())
                result = 1;
        }
        if (fretboard >= 0) {
            // Counted after the suffix is settled, since the suffix decides the group. A number
            // past the end takes the last item: fretboard 9 of 4 gives index 3.
            const int m = CountChordFretItems(*this);
            if (m > 0) {
                SetFretboardIndex(std::min(fretboard, m - 1));
                showPlay |= kShowFretboard;
            } else {
                showPlay = static_cast<uint16_t>(showPlay & ~kShowFretboard);
            }
        }
    }
    p = SkipSpaces(p);
    if (*p == '/') {
        altBass = static_cast<uint16_t>(altBass & ~(kBassUnder | kBassBeside));
        ++p;
    } else if (*p == '_') {
        altBass = static_cast<uint16_t>((altBass | kBassUnder) & ~kBassBeside);
        ++p;
    } else if (*p == '|') {
        altBass = static_cast<uint16_t>((altBass | kBassBeside) & ~kBassUnder);
        ++p;
    }
    p = SkipSpaces(p);
    // Remaining text is read as the bass even without a separator, as in Cm7 E.
    if (*p) {
        altBass |= kShowBass;
        bool bassLetter = false;
        ReadChordNoteText(p, key, altBass, bassLetter);
    } else {
        altBass = static_cast<uint16_t>(altBass & ~kShowBass);
    }
    return result;
}

void GetKeySigForChord(KeySigInfo& key, int16_t staff, int16_t measure, int32_t position) {
    // A local copy: the transposition changed below goes to LoadForMeasure and is not saved.
    StaffSpec spec(staff, MeasPoint{measure, position});
    // A transposition by key signature that is one of the presets spells chords as the preset's chromatic form
    // does, so that both forms of one instrument's transposition give its chords the same key.
    const uint16_t word = spec.GetTransposition();
    if (word != 0 && !(word & TranspositionWord::kChromatic)) {
        uint16_t chromatic = 0;
        int16_t clef = 0;
        // When no chromatic form can be made, the staff's own transposition stays. Otherwise the
        // clef bit is dropped and the display bit of the staff's word is kept.
        if (MakeChromaticTransposition(GetTranspositionPresetNumber(word), chromatic, clef))
            spec.transposition = static_cast<uint16_t>((chromatic & ~TranspositionWord::kSetsClef) |
                                                       (word & StaffTransposition::DisplayBit));
    }
    key.LoadForMeasure(staff, measure, true, nullptr, nullptr, &spec);
}

// A staff transposed by a preset spells chords in one key whether the preset is in its chromatic or its
// key-signature form.
SCV_TEST(GetKeySigForChord, Scorvo) {
    constexpr int16_t kStaff = 1, kMeasure = 1, kKeyValue = 5, kPreset = 2;
    // Without a measure to write to, the test ends without checking anything.
    if (MSPEC::CountMeasures() == 0)
        return;
    MSPEC measure(kMeasure);
    measure.key = kKeyValue;
    CHECK(measure.Save());
    StaffSpec staff(kStaff);
    int16_t clef = staff.clefs[0];
    uint16_t word = 0;
    CHECK(MakeChromaticTransposition(kPreset, word, clef));
    staff.transposition = word;
    CHECK(staff.Save(kStaff));
    KeySigInfo chromatic;
    GetKeySigForChord(chromatic, kStaff, kMeasure, 0);
    // Only the form of the transposition changes between the two loads; preset, measure and key
    // stay the same.
    CHECK(MakeDiatonicTransposition(kPreset, word, clef));
    staff.transposition = word;
    CHECK(staff.Save(kStaff));
    KeySigInfo diatonic;
    GetKeySigForChord(diatonic, kStaff, kMeasure, 0);
    LONGS_EQUAL(chromatic.GetKeyWord(), diatonic.GetKeyWord());
}
