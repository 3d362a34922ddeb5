#include "Mensor/Graf/Drvr/Notation/Chords/ChordRecognition.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSpelling.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSuffixes.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Notation/Chords/DefaultChordLibrary.h"
#include "Mensor/Util/LibraryStringIds.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int kChordDegreeCount = 6;
constexpr uint16_t kNaturalVariant = 2048, kFlatVariant = 1024, kSharpVariant = 512;
constexpr uint16_t kVariantBits = kNaturalVariant | kFlatVariant | kSharpVariant;
// The degrees in their order of importance: the natural interval in the low byte and the variants tried.
constexpr uint16_t kChordDegreeTable[kChordDegreeCount] = {0x0E04, 0x0E07, 0x0C0B, 0x0E02, 0x0A05, 0x0C09};
enum ChordDegreeIndex { kThird, kFifth, kSeventh, kNinth, kEleventh, kThirteenth };
constexpr int kMostPitchClasses = 256;
constexpr int kMostSuffixes = 1023;
constexpr int kMostNewElements = 16;
constexpr int16_t kChordPitchesPerOctave = 12;
constexpr uint16_t kBassKeepBits = 0x3000;
constexpr uint16_t kBassPlayShow = ChordAssign::kPlayBass | ChordAssign::kShowBass;

NewSuffixQuestion newSuffixQuestion = nullptr;

int PositiveMod(int value, int n) {
    return n > 0 ? ((value % n) + n) % n : value;
}

int TonicPitch(const KeySigInfo& key) {
    return key.KeyNumberOf(0, 0);
}

int Divisions(const KeySigInfo& key) {
    return key.GetChromaticDivisions() > 0 ? key.GetChromaticDivisions() : kChordPitchesPerOctave;
}

// A pitch brought into the octave of the tonic.
int ReducePitch(int pitch, int tonic, int n) {
    return tonic + PositiveMod(pitch - tonic, n);
}

std::vector<int> PitchList(const int16_t* pitches, int size) {
    std::vector<int> list;
    for (int i = 0; i < size && pitches[i] != 0; ++i)
        list.push_back(pitches[i]);
    return list;
}

ChordDegrees DegreesOfRoot(int root, const std::vector<int>& pitches, const KeySigInfo& key) {
    const int tonic = TonicPitch(key), n = Divisions(key);
    std::vector<int> classes;
    for (int p : pitches) {
        const int c = ReducePitch(p, tonic, n);
        if (std::find(classes.begin(), classes.end(), c) == classes.end() &&
            static_cast<int>(classes.size()) < kMostPitchClasses)
            classes.push_back(c);
    }
    ChordDegrees degrees;
    for (int d = 0; d < kChordDegreeCount; ++d) {
        const uint16_t word = kChordDegreeTable[d];
        const int interval = word & 0xFF;
        for (const uint16_t variant : {kNaturalVariant, kFlatVariant, kSharpVariant}) {
            if (!(word & variant))
                continue;
            const int shift = variant == kFlatVariant ? -1 : variant == kSharpVariant ? 1 : 0;
            const int candidate = ReducePitch(root + interval + shift, tonic, n);
            const auto found = std::find(classes.begin(), classes.end(), candidate);
            if (found != classes.end()) {
                classes.erase(found);
                degrees.values[d] = variant;
                break;
            }
        }
    }
    return degrees;
}

// Whether the candidate's degrees beat the best ones.
bool BetterDegrees(const ChordDegrees& candidate, const ChordDegrees& best) {
    for (int d = 0; d < kChordDegreeCount; ++d) {
        const bool has = candidate.values[d] != 0, had = best.values[d] != 0;
        if (has != had)
            return has;
    }
    int score = 0;
    for (int d = 0; d < kChordDegreeCount; ++d) {
        if (candidate.values[d] == 0)
            continue;
        score += candidate.values[d] > best.values[d] ? 1 : candidate.values[d] < best.values[d] ? -1 : 0;
    }
    if (score != 0)
        return score > 0;
    for (int d = 0; d < kChordDegreeCount; ++d)
        if (candidate.values[d] != best.values[d])
            return candidate.values[d] > best.values[d];
    return false;
}

bool IsMajorTriad(const ChordDegrees& d) {
    return d.values[kThird] == kNaturalVariant && d.values[kFifth] == kNaturalVariant && d.values[kSeventh] == 0 &&
           d.values[kNinth] == 0 && d.values[kEleventh] == 0 && d.values[kThirteenth] == 0;
}

// The intervals above the root of every pitch, the root itself left out, each reduced to an octave.
std::vector<int> ReducedIntervals(const std::vector<int>& pitches, int root) {
    std::vector<int> out;
    for (int p : pitches) {
        const int i = PositiveMod(p - root, kChordPitchesPerOctave);
        if (p != root)
            out.push_back(i);
    }
    return out;
}

// Whether the two sets, both reduced to an octave, cross each other out pairwise.
bool CrossOut(std::vector<int> a, const std::vector<int>& b) {
    for (int value : b) {
        const int reduced = PositiveMod(value, kChordPitchesPerOctave);
        const auto found = std::find(a.begin(), a.end(), reduced);
        if (found == a.end())
            return false;
        a.erase(found);
    }
    return a.empty();
}

int16_t FindSuffixByNotes(const std::vector<int>& intervals) {
    for (int16_t id = 1; id <= kMostSuffixes && SuffixExists(id); ++id) {
        int16_t notes[kChordPitchListSize] = {};
        const int count = LoadSuffixPlaybackNotes(id, notes, kChordPitchListSize);
        if (count <= 0)
            continue;
        if (CrossOut(intervals, std::vector<int>(notes, notes + count)))
            return id;
    }
    return 0;
}

uint16_t IntervalMask(const std::vector<int>& pitches, int root, bool wrapAbove) {
    uint16_t mask = 0;
    for (int p : pitches) {
        int i = p - root;
        while (i < 0)
            i += kChordPitchesPerOctave;
        if (wrapAbove)
            i %= kChordPitchesPerOctave;
        if (i >= 1 && i <= 11)
            mask = static_cast<uint16_t>(mask | (1u << (i - 1)));
    }
    return mask;
}

void WriteRootAndBass(uint16_t& rootWord, uint16_t& bassWord, int root, int lowest, const KeySigInfo& key) {
    int alteration = 0;
    const int step = SpellPitchInKey(root, key, alteration);
    rootWord = WriteChordNote(rootWord, step, alteration);
    if (PositiveMod(lowest - root, kChordPitchesPerOctave) == 0) {
        bassWord = static_cast<uint16_t>(bassWord & kBassKeepBits);
        return;
    }
    int bassAlteration = 0;
    const int bassStep = SpellPitchInKey(lowest, key, bassAlteration);
    bassWord = static_cast<uint16_t>(WriteChordNote(bassWord, bassStep, bassAlteration) | kBassPlayShow);
}

// The elements of a new suffix, built as the degrees ask.
struct SuffixComposer {
    std::vector<ChordSuffix> elements;
    void Char(char c) { Add(static_cast<unsigned char>(c), 0); }
    void Number(int value, uint16_t prefix) { Add(value, static_cast<uint16_t>(ChordSuffix::kNumber | prefix)); }
    void Add(int32_t symbol, uint16_t flags) {
        if (static_cast<int>(elements.size()) >= kMostNewElements)
            return;
        ChordSuffix e;
        e.SetCharacter(symbol);
        e.flags = flags;
        elements.push_back(e);
    }
};

uint16_t PrefixOf(uint16_t variant) {
    return variant == kFlatVariant    ? ChordSuffix::kFlatPrefix
           : variant == kSharpVariant ? ChordSuffix::kSharpPrefix
                                      : uint16_t{0};
}

void ComposeSuffix(const ChordDegrees& degrees, SuffixComposer& out) {
    const uint16_t* v = degrees.values;
    if (v[kThird] == kFlatVariant && v[kFifth] == kFlatVariant && v[kThirteenth] == kNaturalVariant &&
        v[kSeventh] == 0 && v[kNinth] == 0 && v[kEleventh] == 0) {
        out.Char('d'), out.Char('i'), out.Char('m'), out.Number(7, 0);
        return;
    }
    if (v[kThird] == kNaturalVariant && v[kFifth] == kSharpVariant && v[kSeventh] == 0 && v[kNinth] == 0 &&
        v[kEleventh] == 0 && v[kThirteenth] == 0) {
        out.Char('a'), out.Char('u'), out.Char('g');
        return;
    }
    if (v[kThird] == kFlatVariant)
        out.Char('m');
    else if (v[kThird] == kSharpVariant)
        out.Char('s'), out.Char('u'), out.Char('s');
    if ((v[kSeventh] != 0 || v[kNinth] != 0) && v[kEleventh] == 0 && v[kThirteenth] == 0) {
        if (v[kSeventh] == kFlatVariant && v[kNinth] == kNaturalVariant) {
            out.Number(9, 0);
        } else if (v[kSeventh] == kNaturalVariant && v[kNinth] == kNaturalVariant) {
            out.Char('M'), out.Number(9, 0);
        } else {
            if (v[kSeventh] == kNaturalVariant)
                out.Char('M');
            if (v[kSeventh] != 0)
                out.Number(7, 0);
            if (v[kNinth] != 0)
                out.Number(9, PrefixOf(v[kNinth]));
        }
    } else if (v[kEleventh] != 0 || v[kThirteenth] != 0) {
        constexpr int kExtensions[] = {kThirteenth, kEleventh, kNinth};
        constexpr int kNumbers[] = {13, 11, 9};
        bool highestWritten = false;
        for (int k = 0; k < 3; ++k) {
            const uint16_t value = v[kExtensions[k]];
            if (value == 0)
                continue;
            if (!highestWritten || value != kNaturalVariant)
                out.Number(kNumbers[k], PrefixOf(value));
            highestWritten = true;
        }
        if (v[kSeventh] == kNaturalVariant)
            out.Char('M'), out.Number(7, 0);
    }
    if (v[kFifth] == kSharpVariant)
        out.Number(5, ChordSuffix::kSharpPrefix);
    else if (v[kFifth] == kFlatVariant)
        out.Number(5, ChordSuffix::kFlatPrefix);
}

} // namespace

NewSuffixQuestion SetNewSuffixQuestion(NewSuffixQuestion question) {
    const NewSuffixQuestion before = newSuffixQuestion;
    newSuffixQuestion = question;
    return before;
}

int SpellPitchInKey(int pitch, const KeySigInfo& key, int& alteration) {
    alteration = 0;
    const int n = Divisions(key);
    const int steps = key.GetScaleSteps() > 0 ? key.GetScaleSteps() : 7;
    const int pc = PositiveMod(pitch - key.GetAttributes().middleCKey, n);
    auto degreeAt = [&](int pitchClass) {
        for (int d = 0; d < steps; ++d)
            if (ChordDegreePitch(key, d) == pitchClass)
                return d;
        return -1;
    };
    if (const int d = degreeAt(pc); d >= 0)
        return d;
    // Between two steps: a division a raised step left is spelled from that step lowered, one a lowered step left
    // from that step raised, any other from the next step above, lowered.
    const int32_t* map = key.GetStepMap();
    const int division = PositiveMod(pitch - TonicPitch(key), n);
    const uint32_t word = map ? static_cast<uint32_t>(map[division]) : 0;
    const int direction = (word & KeyMapWord::VacatedByLowered) ? -1 : 1;
    for (int walk = 1; walk < n; ++walk)
        if (const int d = degreeAt(PositiveMod(pc + direction * walk, n)); d >= 0) {
            alteration = -direction * walk;
            return d;
        }
    return 0;
}

bool AnalyzeChordNotes(int lowest, const int16_t* pitches, int size, ChordAssign* chord, LearnedChord* learned,
                       const KeySigInfo& key, bool mayCreateSuffix, bool* changed, HWND owner) {
    if (!chord && !learned)
        return false;
    const std::vector<int> list = PitchList(pitches, std::min(size, kChordPitchListSize));
    if (list.empty())
        return false;
    int bestRoot = list.front();
    ChordDegrees best;
    for (int root : list) {
        const ChordDegrees degrees = DegreesOfRoot(root, list, key);
        if (BetterDegrees(degrees, best)) {
            best = degrees;
            bestRoot = root;
        }
    }
    if (learned) {
        WriteRootAndBass(learned->showPlay, learned->altBass, bestRoot, lowest, key);
        learned->cmp1 = static_cast<uint16_t>(learned->showPlay & LearnedChordRecord::kRootKeyMask);
        learned->cmp2 = static_cast<uint16_t>(learned->altBass & LearnedChordRecord::kBassKeyMask);
        learned->intervals = IntervalMask(list, bestRoot, true);
        return true;
    }
    WriteRootAndBass(chord->showPlay, chord->altBass, bestRoot, lowest, key);
    if (changed)
        *changed = true;
    if (IsMajorTriad(best)) {
        chord->suffix = 0;
        return true;
    }
    // A learned chord of this root and bass with the same intervals.
    const auto rootKey = static_cast<uint16_t>(chord->showPlay & LearnedChordRecord::kRootKeyMask);
    const auto bassKey = static_cast<uint16_t>(chord->altBass & LearnedChordRecord::kBassKeyMask);
    const uint16_t mask = IntervalMask(list, bestRoot, false);
    LearnedChord stored;
    for (int n = 0; stored.Load(rootKey, bassKey, n); ++n)
        if (stored.intervals == mask) {
            const ChordAssign kept = *chord;
            stored.ToChordAssign(*chord);
            chord->posadd = kept.posadd, chord->lineadd = kept.lineadd;
            chord->fbPosadd = kept.fbPosadd, chord->fbLineadd = kept.fbLineadd;
            chord->horzEdu = kept.horzEdu, chord->chPercent = kept.chPercent, chord->fbPercent = kept.fbPercent;
            return true;
        }
    const std::vector<int> intervals = ReducedIntervals(list, bestRoot);
    if (const int16_t suffix = FindSuffixByNotes(intervals); suffix != 0) {
        chord->suffix = suffix;
        chord->showPlay |= ChordAssign::kShowSuffix;
        return true;
    }
    if (!mayCreateSuffix) {
        if (changed)
            *changed = false;
        return true;
    }
    if (!newSuffixQuestion || newSuffixQuestion(owner) != kCreateSuffixAnswer) {
        chord->suffix = 0;
        return false;
    }
    std::vector<int16_t> offsets;
    for (int p : list)
        if (p != bestRoot)
            offsets.push_back(static_cast<int16_t>(p - bestRoot));
    const int16_t id = CreateSuffixFromDegrees(best, offsets.data(), static_cast<int>(offsets.size()));
    if (id == 0)
        return false;
    chord->suffix = id;
    chord->showPlay |= ChordAssign::kShowSuffix;
    return true;
}

int16_t CreateSuffixFromDegrees(const ChordDegrees& degrees, const int16_t* offsets, int count) {
    SuffixComposer composer;
    ComposeSuffix(degrees, composer);
    if (composer.elements.empty())
        return 0;
    const int16_t id = NewSuffixID();
    if (id <= 0)
        return 0;
    KeptEdit edit(LibraryString::SuffixCaption);
    const MENSORFONT font = DefaultSuffixFont();
    int32_t x = 0;
    for (ChordSuffix& e : composer.elements) {
        e.SetFont(font);
        e.xOffset = static_cast<int16_t>(x);
        AppendSuffixElement(e, id);
        x += MeasureSuffixElementWidth(e);
    }
    SaveSuffixPlaybackNotes(id, offsets, count);
    return id;
}
