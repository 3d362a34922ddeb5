#include "MidiStaffSetup.h"

#include "MidiNoteNames.h"

#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/Stores/InstrumentServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Play/SplitStaves.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

MidiImportOptions importOptions;
bool lyricImport = false;

[[maybe_unused]] const bool importOptionsResetRegistered = [] {
    RegisterGlobalReset(
        [] {
            importOptions = MidiImportOptions{};
            lyricImport = false;
        },
        ResetRound::Clear);
    return true;
}();

constexpr int kOctaveKeys = 12;
// Octaves 0-3 hold the low notes, 6-10 the high ones; a track with both becomes two staves.
constexpr int kLowOctaveEnd = 4;
constexpr int kHighOctaveStart = 6;
constexpr int kMiddleOctave = 5;
constexpr int kLowestTrebleAverage = 55;
constexpr int kMiddleC = 60;

uint8_t Kind(uint8_t status) {
    return static_cast<uint8_t>(status & 0xF0);
}

bool IsNoteEvent(uint8_t status) {
    return Kind(status) == MidiStatus::kNoteOff || Kind(status) == MidiStatus::kNoteOn;
}

bool IsChannelMessage(uint8_t status) {
    return status >= MidiStatus::kNoteOff && status < MidiStatus::kSysex;
}

} // namespace

MidiImportOptions& GetMidiImportOptions() {
    return importOptions;
}

void CorrectMidiImportOptions(MidiImportOptions& options) {
    const MidiImportOptions defaults;
    auto keep = [](auto& value, auto builtIn, bool valid) {
        if (!valid)
            value = builtIn;
    };
    auto listed = [](const auto& list, int16_t value) {
        return std::find(std::begin(list), std::end(list), value) != std::end(list);
    };
    keep(options.keyMode, defaults.keyMode, listed(MidiKeyMode::kAll, options.keyMode));
    const int sharps = static_cast<int8_t>(options.fixedKey & 0xFF);
    keep(options.fixedKey, defaults.fixedKey,
         options.fixedKey <= 0xFF && sharps >= kMidiFlattestFixedKey && sharps <= kMidiSharpestFixedKey);
    keep(options.timeMode, defaults.timeMode,
         options.timeMode == MidiTimeMode::kFromFile || options.timeMode == MidiTimeMode::kFixed);
    keep(options.fixedTimeSignature.beats, defaults.fixedTimeSignature.beats,
         options.fixedTimeSignature.beats >= 0 && options.fixedTimeSignature.beats <= kMidiMostFixedBeats);
    keep(options.fixedTimeSignature.beatDuration, defaults.fixedTimeSignature.beatDuration,
         options.fixedTimeSignature.beatDuration == 0 ||
             listed(kMidiFixedBeatUnits, options.fixedTimeSignature.beatDuration));
    keep(options.percussionChannel, defaults.percussionChannel, options.percussionChannel < kMidiChannels);
    keep(options.percussionClef, defaults.percussionClef,
         options.percussionClef >= 0 && options.percussionClef < kClefCount);
}

bool& MidiLyricImport() {
    return lyricImport;
}

void MidiStaffSetup::Reset() {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    std::fill(std::begin(tracks), std::end(tracks), kMidiNoTrack);
    std::fill(std::begin(channels), std::end(channels), kMidiAllChannels);
    splitMode = MidiSplitMode::kOneStaff;
    staffCount = 1;
    std::fill(std::begin(firstChannels), std::end(firstChannels), int16_t(-1));
}

int16_t MidiStaffSetup::HandValue(int index) const {
    int16_t value = 0;
    if (index >= 0 && index < 3)
        std::memcpy(&value, ranges + 2 * index, sizeof value);
    return value;
}

void MidiStaffSetup::SetHandValue(int index, int16_t value) {
    if (index >= 0 && index < 3)
        std::memcpy(ranges + 2 * index, &value, sizeof value);
}

MidiTrackAutoSetupSweeper::MidiTrackAutoSetupSweeper(bool byChannel) : byChannel(byChannel) {
    std::fill(std::begin(lowestKeys), std::end(lowestKeys), int16_t(kMidiKeys));
    std::fill(std::begin(highestKeys), std::end(highestKeys), int16_t(-1));
    std::fill(std::begin(channelPrograms), std::end(channelPrograms), int16_t(-1));
    stopOnNotes = true;
    stopOnChannel = true;
    metaList = MidiMeta::kTrackNameList;
}

void MidiTrackAutoSetupSweeper::OnEvent(const uint8_t* event, int32_t) {
    const uint8_t status = event[0];
    if (status == MidiStatus::kMeta) {
        const int length = std::min<int>(event[2], kMidiStaffNameSize);
        std::memcpy(name, event + 3, static_cast<size_t>(length));
        name[length] = 0;
        hasName = true;
        return;
    }
    if (!IsChannelMessage(status))
        return;
    const int channel = status & 0x0F;
    if (Kind(status) == MidiStatus::kProgram && program < 0) {
        program = event[1];
        programChannel = channel;
    }
    if (Kind(status) == MidiStatus::kProgram && channelPrograms[channel] < 0)
        channelPrograms[channel] = event[1];
    if (IsNoteEvent(status))
        octaves[byChannel ? channel : 0][std::min(event[1] / kOctaveKeys, kMidiOctaves - 1)] = true;
    if (Kind(status) == MidiStatus::kNoteOn && event[2] != 0) {
        noteChannels[channel] = true;
        keySums[channel] += event[1];
        ++noteCounts[channel];
        ++noteCount;
        lowestKeys[channel] = std::min<int16_t>(lowestKeys[channel], event[1]);
        highestKeys[channel] = std::max<int16_t>(highestKeys[channel], event[1]);
    }
}

bool MidiTrackAutoSetupSweeper::KeyRange(uint8_t channel, int& lowest, int& highest) const {
    lowest = kMidiKeys;
    highest = -1;
    for (int c = 0; c < kMidiChannels; ++c)
        if (channel == kMidiAllChannels || c == channel) {
            lowest = std::min<int>(lowest, lowestKeys[c]);
            highest = std::max<int>(highest, highestKeys[c]);
        }
    return highest >= 0;
}

int MidiTrackAutoSetupSweeper::AverageKey(uint8_t channel) const {
    int64_t sum = 0;
    int64_t count = 0;
    for (int c = 0; c < kMidiChannels; ++c)
        if (channel == kMidiAllChannels || c == channel) {
            sum += keySums[c];
            count += noteCounts[c];
        }
    return count ? static_cast<int>(sum / count) : 0;
}

MidiTrackChannelSweeper::MidiTrackChannelSweeper() {
    stopOnNotes = true;
    stopOnChannel = true;
}

void MidiTrackChannelSweeper::OnEvent(const uint8_t* event, int32_t) {
    if (!IsChannelMessage(event[0]))
        return;
    counts[event[0] & 0x0F][(Kind(event[0]) - MidiStatus::kNoteOff) >> 4]++;
}

MidiTrackKeyStrikesSweeper::MidiTrackKeyStrikesSweeper(int32_t* counts, int32_t end) : counts(counts) {
    stopOnNotes = true;
    endTick = end;
}

void MidiTrackKeyStrikesSweeper::OnEvent(const uint8_t* event, int32_t) {
    if (Kind(event[0]) == MidiStatus::kNoteOn && event[2] != 0)
        counts[event[1] % kOctaveKeys]++;
}

namespace {

// Major keys by tonic pitch class, sharps positive.
constexpr int8_t kKeyOfTonic[kOctaveKeys] = {0, -5, 2, -3, 4, -1, 6, 1, -4, 3, -2, 5};
constexpr int kKeyWeights[kOctaveKeys] = {10, 0, 2, 2, 3, 7, 0, 8, 2, 2, 0, 4};
constexpr int kMajorSteps[] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kFifth = 7;

int OutOfScale(const int32_t* counts, int sharps) {
    const int tonic = ((sharps * kFifth) % kOctaveKeys + kOctaveKeys) % kOctaveKeys;
    bool inScale[kOctaveKeys] = {};
    for (int step : kMajorSteps)
        inScale[(tonic + step) % kOctaveKeys] = true;
    int outside = 0;
    for (int pc = 0; pc < kOctaveKeys; ++pc)
        outside += counts[pc] > 0 && !inScale[pc];
    return outside;
}

} // namespace

uint16_t AnalyseKeyStrikes(const int32_t* counts, uint16_t currentKey, bool firstMeasure) {
    const auto currentSharps = static_cast<int8_t>(currentKey & 0xFF);
    if (!firstMeasure && OutOfScale(counts, currentSharps) == 0)
        return currentKey;
    int best = 0;
    int64_t bestScore = -1;
    for (int t = 0; t < kOctaveKeys; ++t) {
        int64_t score = 0;
        for (int k = 0; k < kOctaveKeys; ++k)
            score += int64_t(counts[(t + k) % kOctaveKeys]) * kKeyWeights[k];
        if (score > bestScore) {
            bestScore = score;
            best = t;
        }
    }
    int sharps = kKeyOfTonic[best];
    int fewest = OutOfScale(counts, sharps);
    for (int t = 0; t < kOctaveKeys && fewest > 0; ++t) {
        const int outside = OutOfScale(counts, kKeyOfTonic[t]);
        if (outside < fewest) {
            fewest = outside;
            sharps = kKeyOfTonic[t];
        }
    }
    return static_cast<uint16_t>(static_cast<uint8_t>(static_cast<int8_t>(sharps)));
}

MidiStaffSetup* MidiFile::GetStaffSetup(int n) const {
    return n >= 0 && n < kMidiStaffSetupCount ? staffSetups[n].get() : nullptr;
}

MidiStaffSetup* MidiFile::GetOrCreateStaffSetup(int n) {
    if (n < 0 || n >= kMidiStaffSetupCount)
        return nullptr;
    if (!staffSetups[n])
        staffSetups[n] = std::make_unique<MidiStaffSetup>();
    return staffSetups[n].get();
}

void MidiFile::DeleteStaffSetup(int n) {
    if (n >= 0 && n < kMidiStaffSetupCount)
        staffSetups[n].reset();
}

void MidiFile::ResetStaffSetups() {
    for (auto& setup : staffSetups)
        if (setup)
            setup->Reset();
}

void MidiFile::ResetStaffSpacing() {
    SpaceStavesFrom(0);
}

void MidiFile::SpaceStavesFrom(int16_t first) {
    int16_t distance = first;
    for (int n = 0; n < kMidiStaffSetupCount; ++n) {
        MidiStaffSetup* setup = GetStaffSetup(n);
        if (!setup || setup->tracks[0] == kMidiNoTrack)
            break;
        for (int s = 0; s < setup->staffCount && s < kMidiSetupStaves; ++s) {
            setup->staves[s].distance = distance;
            distance = static_cast<int16_t>(distance - kMidiStaffDistance);
        }
    }
}

namespace {

// The clef of the record's first staff from the octaves its notes use; a wide range with the split allowed
// makes two staves. A keyboard's hands make two staves as soon as the notes reach from the bass to middle C's
// octave: its right hand need not go higher.
void ChooseClef(MidiStaffSetup& setup, const bool* octaves, int averageKey, bool allowTwoStaffSplit,
                bool keyboard = false) {
    setup.splitMode = MidiSplitMode::kOneStaff;
    bool low = false, high = false;
    int lowCount = 0, highCount = 0;
    for (int o = 0; o < kMidiOctaves; ++o) {
        low = low || (octaves[o] && o < kLowOctaveEnd);
        high = high || (octaves[o] && (o >= kHighOctaveStart || (keyboard && o >= kMiddleOctave)));
        (o < kMiddleOctave ? lowCount : highCount) += octaves[o];
    }
    if (!low) {
        // Notes that keep to the octaves just below middle C (a cello's) read best in the bass clef.
        setup.staves[0].clef = averageKey > 0 && averageKey < kLowestTrebleAverage ? kMidiBassClef : kMidiTrebleClef;
    } else if (!high) {
        setup.staves[0].clef = kMidiBassClef;
    } else if (allowTwoStaffSplit) {
        // Both hands in one track: the hand model follows each hand through the music.
        setup.splitMode = MidiSplitMode::kTwoHands;
        setup.staffCount = 2;
        setup.staves[0].clef = kMidiTrebleClef;
        setup.staves[1].clef = kMidiBassClef;
        // The two staves of one instrument show its name once.
        setup.staves[1].name[0] = 0;
        const SplitOptions hands;
        setup.SetHandValue(0, hands.upperHandPosition);
        setup.SetHandValue(1, hands.lowerHandPosition);
        setup.SetHandValue(2, hands.maxHandSpan);
    } else if (averageKey > 0) {
        // A wide line reads in the clef of most of its notes.
        setup.staves[0].clef = averageKey < kMiddleC ? kMidiBassClef : kMidiTrebleClef;
    } else {
        setup.staves[0].clef = lowCount > highCount ? kMidiBassClef : kMidiTrebleClef;
    }
}

int FirstNoteChannel(const MidiTrackAutoSetupSweeper& sweep) {
    for (int c = 0; c < kMidiChannels; ++c)
        if (sweep.noteChannels[c])
            return c;
    return -1;
}

void CopyName(char* to, const char* from) {
    std::snprintf(to, kMidiStaffNameSize, "%s", from);
}

// What the set-up knows of a record made from one track, to join the two hands of a keyboard part.
struct SetupTrait {
    bool keyboard = false;
    // Neither a program nor a name of its own says what plays it: the channel's default sound, a piano.
    bool unknown = false;
    int averageKey = 0;
    bool octaves[kMidiOctaves] = {};
    // The catalogue's number style of the record's instrument (-1: none, or no catalogue instrument).
    int16_t numberStyle = -1;
    // The instrument reads its high passages in the tenor clef.
    bool tenorReader = false;
};

// General MIDI programs whose usual instrument is not the first the catalogue plays on the program, by their
// catalogue staff names: the B-flat clarinet, not the E-flat; the tuba, not the euphonium; basses and guitars.
struct UsualInstrument {
    int program;
    const char16_t* name;
};
constexpr UsualInstrument kUsualInstruments[] = {
    {25, u"Guitar"},          {26, u"Electric Guitar"},
    {27, u"Electric Guitar"}, {28, u"Electric Guitar"},
    {29, u"Electric Guitar"}, {30, u"Electric Guitar"},
    {31, u"Electric Guitar"}, {32, u"Bass Guitar"},
    {33, u"Bass Guitar"},     {34, u"Bass Guitar"},
    {35, u"Bass Guitar"},     {36, u"Bass Guitar"},
    {37, u"Bass Guitar"},     {58, u"Tuba"},
    {71, u"Clarinet in Bb"},
};

// Ensemble sounds (tremolo and pizzicato strings, string ensembles, synthesizer strings) stand for the string
// instrument of their range.
bool IsStringEnsembleProgram(int program) {
    constexpr int kTremoloStrings = 44, kSynthStrings2 = 51, kOrchestralHarp = 46;
    return program >= kTremoloStrings && program <= kSynthStrings2 && program != kOrchestralHarp;
}

int StringOfRange(int lowest, int average) {
    constexpr int kViolin = 40, kViola = 41, kCello = 42, kContrabass = 43;
    constexpr int kCelloLowest = 36, kViolaLowest = 48, kViolinLowest = 55, kViolinAverage = 64;
    if (lowest < kCelloLowest)
        return kContrabass;
    if (lowest < kViolaLowest)
        return kCello;
    return lowest < kViolinLowest || average < kViolinAverage ? kViola : kViolin;
}

// Choir sounds stand for every voice: the track's range, not the program, says which.
bool IsChoirProgram(int program) {
    constexpr int kChoirAahs = 52, kSynthVoice = 54;
    return program >= kChoirAahs && program <= kSynthVoice;
}

// The catalogue's instrument that a track of this program plays in this range; false when the catalogue has none.
bool CatalogueInstrumentOfProgram(InstrumentServices& catalogue, int program, int lowest, int average,
                                  InstrumentRecord& instrument) {
    if (program < 0 || IsChoirProgram(program))
        return false;
    if (IsStringEnsembleProgram(program))
        program = StringOfRange(lowest, average);
    for (const UsualInstrument& usual : kUsualInstruments)
        if (usual.program == program) {
            const int32_t id = catalogue.FindInstrumentIdByName(ScvUString(usual.name));
            // A name that a tablature instrument shares stands for the instrument written on a staff.
            if (id >= 0 && catalogue.GetInstrumentById(id, instrument) &&
                instrument.notation == InstrumentNotation::Standard)
                return true;
        }
    return catalogue.FindInstrumentByProgram(program, false, instrument) &&
           instrument.notation == InstrumentNotation::Standard;
}

std::u16string Lower(std::u16string text) {
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return text;
}

// The catalogue's instrument of a track: the one its name names, unless the program's instrument carries the name
// in its own ("Bass" played by a bass guitar, not sung); false when the catalogue has none (or there is none).
bool CatalogueInstrumentOfTrack(const char* name, int program, int lowest, int average, InstrumentRecord& instrument) {
    if (!IsSubsystemRegistered<InstrumentServices>())
        return false;
    InstrumentServices& catalogue = Subsystem<InstrumentServices>();
    const bool byProgram = CatalogueInstrumentOfProgram(catalogue, program, lowest, average, instrument);
    if (!name || !*name)
        return byProgram;
    const std::u16string wide = AnsiToWide(std::string_view(name));
    if (byProgram && Lower(instrument.fullName).find(Lower(wide)) != std::u16string::npos)
        return true;
    InstrumentRecord named;
    const int32_t id = catalogue.FindInstrumentIdByName(ScvUString(wide.c_str()));
    if (id >= 0 && catalogue.GetInstrumentById(id, named) && named.notation == InstrumentNotation::Standard) {
        instrument = named;
        return true;
    }
    return byProgram;
}

// The cello, the bassoon and the trombone read their high passages in the tenor clef.
bool ReadsTenorClef(int program, int lowest, int average) {
    constexpr int kCello = 42, kTrombone = 57, kBassoon = 70;
    if (IsStringEnsembleProgram(program))
        program = StringOfRange(lowest, average);
    return program == kCello || program == kTrombone || program == kBassoon;
}

std::string RomanNumeral(int n) {
    static constexpr const char* kNumerals[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X"};
    return n >= 1 && n <= int(std::size(kNumerals)) ? kNumerals[n - 1] : std::to_string(n);
}

// Staves that share one name (two violins) are told apart by a number after it, in the instrument's style:
// Violin I and Violin II, Horn 1 and Horn 2.
void NumberSharedNames(MidiFile& file, int count, const std::vector<SetupTrait>& traits) {
    constexpr int16_t kRomanStyle = 1;
    for (int n = 0; n < count; ++n) {
        const std::string name = file.GetStaffSetup(n)->staves[0].name;
        std::vector<int> sharing;
        for (int k = n; k < count && !name.empty() && !file.GetStaffSetup(n)->percussion[0]; ++k)
            if (name == file.GetStaffSetup(k)->staves[0].name)
                sharing.push_back(k);
        if (sharing.size() < 2)
            continue;
        for (size_t i = 0; i < sharing.size(); ++i) {
            const int k = sharing[i];
            const int number = int(i) + 1;
            const std::string numeral =
                traits[size_t(k)].numberStyle == kRomanStyle ? RomanNumeral(number) : std::to_string(number);
            std::snprintf(file.GetStaffSetup(k)->staves[0].name, kMidiStaffNameSize, "%s %s", name.c_str(),
                          numeral.c_str());
        }
    }
}

// General MIDI pianos (programs 0-7) and organs (16-23), or a name that says keyboard.
bool IsKeyboard(int program, const char* name) {
    constexpr int kPianos = 0, kOrgans = 16, kFamily = 8;
    if (program >= 0)
        return (program >= kPianos && program < kPianos + kFamily) ||
               (program >= kOrgans && program < kOrgans + kFamily);
    static constexpr const char* kWords[] = {"piano",       "pno",     "klavier", "keyboard",
                                             "harpsichord", "cembalo", "organ",   "celesta"};
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(std::begin(kWords), std::end(kWords),
                       [&](const char* word) { return lower.find(word) != std::string::npos; });
}

// The hand a track's name says it plays: 1 the right, -1 the left, 0 when it does not say.
int HandOfName(const char* name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto says = [&](std::initializer_list<const char*> words) {
        return std::any_of(words.begin(), words.end(), [&](const char* word) {
            const size_t at = lower.find(word);
            // Short words stand alone: "rh" in "rhythm" is no hand.
            const size_t length = std::strlen(word);
            return at != std::string::npos &&
                   (length > 2 ||
                    ((at == 0 || !std::isalpha(static_cast<unsigned char>(lower[at - 1]))) &&
                     (at + length == lower.size() || !std::isalpha(static_cast<unsigned char>(lower[at + length])))));
        });
    };
    if (says({"right", "rh", "rechts", "droite"}))
        return 1;
    if (says({"left", "lh", "links", "gauche"}))
        return -1;
    return 0;
}

int16_t SingleStaffClef(const bool* octaves, int averageKey) {
    MidiStaffSetup probe;
    ChooseClef(probe, octaves, averageKey, false);
    return probe.staves[0].clef;
}

// A keyboard part written as two tracks becomes one record of two staves, one per track, the higher hand above;
// the records after it move up. The new record count.
int JoinKeyboardHands(MidiFile& file, int count, std::vector<SetupTrait>& traits) {
    const int percussionChannel = GetMidiImportOptions().percussionChannel;
    // A hand's track that reaches far into the other hand's range was split into two staves; joined to the other
    // hand it takes one staff.
    auto single = [&](int n) {
        const MidiStaffSetup& s = *file.GetStaffSetup(n);
        return s.tracks[1] == kMidiNoTrack && s.firstChannels[0] != percussionChannel && traits[size_t(n)].keyboard &&
               (s.splitMode == MidiSplitMode::kOneStaff || s.splitMode == MidiSplitMode::kTwoHands);
    };
    // A hand that nothing names joins a keyboard beside it: a player's second track often carries no program.
    auto hand = [&](int n) {
        const MidiStaffSetup& s = *file.GetStaffSetup(n);
        const SetupTrait& trait = traits[size_t(n)];
        return s.tracks[1] == kMidiNoTrack && s.firstChannels[0] != percussionChannel &&
               (trait.keyboard || trait.unknown) &&
               (s.splitMode == MidiSplitMode::kOneStaff || s.splitMode == MidiSplitMode::kTwoHands);
    };
    for (int n = 0; n + 1 < count; ++n) {
        const bool pair = (single(n) && hand(n + 1)) || (hand(n) && single(n + 1));
        // Hands that play in the same place (a beginner's piece at middle C) are told apart by their names.
        const int first = HandOfName(file.GetStaffSetup(n)->staves[0].name);
        const int second = HandOfName(file.GetStaffSetup(n + 1)->staves[0].name);
        const bool named = first != 0 && second == -first;
        if (!pair || (traits[size_t(n)].averageKey == traits[size_t(n + 1)].averageKey && !named))
            continue;
        // The higher hand takes the upper staff, whichever track comes first.
        if (named ? first < second : traits[size_t(n)].averageKey < traits[size_t(n + 1)].averageKey) {
            std::swap(*file.GetStaffSetup(n), *file.GetStaffSetup(n + 1));
            std::swap(traits[size_t(n)], traits[size_t(n + 1)]);
        }
        MidiStaffSetup& upper = *file.GetStaffSetup(n);
        const MidiStaffSetup& lower = *file.GetStaffSetup(n + 1);
        upper.tracks[1] = lower.tracks[0];
        upper.channels[1] = lower.channels[0];
        upper.firstChannels[1] = lower.firstChannels[0];
        upper.splitMode = MidiSplitMode::kStaffPerTrack;
        upper.staffCount = 2;
        upper.staves[1] = lower.staves[0];
        // The two staves of one instrument show its name once; an unnamed hand takes the other's name.
        if (traits[size_t(n)].unknown && !traits[size_t(n + 1)].unknown)
            CopyName(upper.staves[0].name, upper.staves[1].name);
        if (traits[size_t(n)].unknown || traits[size_t(n + 1)].unknown ||
            std::strcmp(upper.staves[0].name, upper.staves[1].name) == 0)
            upper.staves[1].name[0] = 0;
        upper.staves[0].clef = SingleStaffClef(traits[size_t(n)].octaves, traits[size_t(n)].averageKey);
        upper.staves[1].clef = SingleStaffClef(traits[size_t(n + 1)].octaves, traits[size_t(n + 1)].averageKey);
        for (int k = n + 1; k + 1 < count; ++k) {
            *file.GetStaffSetup(k) = *file.GetStaffSetup(k + 1);
            traits[size_t(k)] = traits[size_t(k + 1)];
        }
        file.DeleteStaffSetup(--count);
    }
    return count;
}

} // namespace

bool MidiFile::AutoSetup(int count, bool byChannel, bool allowTwoStaffSplit) {
    ResetStaffSetups();
    const MidiImportOptions& options = GetMidiImportOptions();
    std::vector<SetupTrait> traits(kMidiStaffSetupCount);
    int next = 0;
    bool ok = true;
    const int tracks = std::clamp(count, 0, int(kMidiMaxTracks));
    std::vector<std::unique_ptr<MidiTrackAutoSetupSweeper>> sweeps;
    // A program change sets its channel for every track of the file: the first one per channel.
    int channelPrograms[kMidiChannels];
    std::fill(std::begin(channelPrograms), std::end(channelPrograms), -1);
    for (int track = 0; track < tracks; ++track) {
        sweeps.push_back(std::make_unique<MidiTrackAutoSetupSweeper>(byChannel));
        // What was read of a damaged track before its damage still makes its staff, and the tracks after it theirs:
        // a damaged conductor track would otherwise leave a score without staves.
        const bool swept = sweeps.back()->Sweep(*this, track);
        ok = ok && swept;
        const MidiTrackAutoSetupSweeper& sweep = *sweeps.back();
        noteChannels[track] = 0;
        for (int c = 0; c < kMidiChannels; ++c)
            noteChannels[track] = static_cast<uint16_t>(noteChannels[track] | (sweep.noteChannels[c] ? 1u << c : 0u));
        if (sweep.program >= 0 && sweep.programChannel >= 0 && sweep.programChannel < kMidiChannels &&
            channelPrograms[sweep.programChannel] < 0)
            channelPrograms[sweep.programChannel] = sweep.program;
    }
    for (int track = 0; track < tracks && next < kMidiStaffSetupCount; ++track) {
        MidiTrackAutoSetupSweeper& sweep = *sweeps[size_t(track)];
        const bool ownProgram = sweep.program >= 0;
        if (!ownProgram)
            for (int c = 0; c < kMidiChannels && sweep.program < 0; ++c)
                if (sweep.noteChannels[c] && channelPrograms[c] >= 0) {
                    sweep.program = int16_t(channelPrograms[c]);
                    sweep.programChannel = c;
                }
        char name[kMidiStaffNameSize];
        if (sweep.hasName) {
            CopyName(name, sweep.name);
        } else if (sweep.program >= 0) {
            // An unnamed track is named after the instrument that plays it.
            WCHAR wide[kMidiStaffNameSize] = {};
            GetProgramInstrumentName(sweep.program, sweep.programChannel == options.percussionChannel, wide,
                                     kMidiStaffNameSize);
            CopyName(name, WideToAnsi(std::u16string_view(wide)).c_str());
        } else if (WCHAR wide[kMidiStaffNameSize] = {};
                   sweep.noteCount > 0 &&
                   CatalogueInstrumentName(0, FirstNoteChannel(sweep) == options.percussionChannel, wide,
                                           kMidiStaffNameSize)) {
            // A channel without a program plays its first sound: the piano, on the percussion channel the drum set.
            CopyName(name, WideToAnsi(std::u16string_view(wide)).c_str());
        } else {
            // Room for the separator and any track number after the word.
            char word[kMidiStaffNameSize - 12] = {};
            LoadStringResourceA(LibraryString::UnnamedTrackStaffName, word, sizeof word);
            std::snprintf(name, sizeof name, "%s %d", word, track);
        }
        // The channel of the first notes stands for the track; a track without notes (a conductor track, or
        // controllers alone) makes no staff.
        int firstChannel = -1;
        int usedChannels = 0;
        for (int c = 0; c < kMidiChannels; ++c) {
            if (sweep.noteChannels[c] && firstChannel < 0)
                firstChannel = c;
            usedChannels += sweep.noteChannels[c];
        }
        auto take = [&](uint8_t channel, const bool* octaves) {
            SetupTrait& trait = traits[static_cast<size_t>(next)];
            MidiStaffSetup& setup = *GetOrCreateStaffSetup(next++);
            setup.Reset();
            setup.tracks[0] = static_cast<uint8_t>(track);
            setup.channels[0] = channel;
            setup.firstChannels[0] = static_cast<int16_t>(channel == kMidiAllChannels ? firstChannel : channel);
            // The program of the channel the notes play on; a track with notes on several channels that sets no
            // program there takes its first one.
            const int noteChannel = setup.firstChannels[0];
            int program = noteChannel >= 0 ? sweep.channelPrograms[noteChannel] : -1;
            if (program < 0 && noteChannel >= 0)
                program = channelPrograms[noteChannel];
            if (program < 0)
                program = sweep.program;
            trait.averageKey = sweep.AverageKey(channel);
            // Drums take one staff however far their keys lie apart.
            const bool drums = options.percussionDetection && setup.firstChannels[0] == options.percussionChannel;
            // The catalogue's instrument of the program, in the track's range, names an unnamed track and gives
            // the staff its clef and transposition.
            InstrumentRecord instrument;
            int lowest = 0, highest = 0;
            const bool catalogued = !drums && sweep.KeyRange(channel, lowest, highest) &&
                                    CatalogueInstrumentOfTrack(sweep.hasName ? name : nullptr, program, lowest,
                                                               trait.averageKey, instrument);
            CopyName(setup.staves[0].name, name);
            if (catalogued && !sweep.hasName)
                CopyName(setup.staves[0].name, WideToAnsi(std::u16string_view(instrument.fullName)).c_str());
            if (byChannel && usedChannels > 1) {
                // The suffix overwrites the end of a name too long to hold it.
                char suffix[8];
                const int length = std::snprintf(suffix, sizeof suffix, "-%d", channel + 1);
                const size_t at = std::min(std::strlen(setup.staves[0].name), size_t(kMidiStaffNameSize - 1 - length));
                std::memcpy(setup.staves[0].name + at, suffix, size_t(length) + 1);
            }
            // A name the set-up gave says nothing of the instrument.
            trait.keyboard = IsKeyboard(program, sweep.hasName ? name : "");
            trait.unknown = program < 0 && !sweep.hasName;
            ChooseClef(setup, octaves, trait.averageKey, allowTwoStaffSplit && !drums, trait.keyboard);
            // Without a catalogue a viola still reads the alto clef.
            constexpr int kGMViola = 41;
            if (!catalogued && program == kGMViola && setup.splitMode == MidiSplitMode::kOneStaff)
                setup.staves[0].clef = kMidiAltoClef;
            trait.tenorReader = ReadsTenorClef(program, lowest, trait.averageKey) &&
                                setup.splitMode == MidiSplitMode::kOneStaff && setup.staves[0].clef == kMidiBassClef;
            if (catalogued) {
                trait.numberStyle = instrument.numberStyle;
                if (!instrument.HasSecondClef() && setup.splitMode == MidiSplitMode::kOneStaff) {
                    setup.staves[0].clef = instrument.clefs[0];
                    setup.staves[0].transposition = static_cast<int16_t>(instrument.transposition);
                }
            }
            std::copy(octaves, octaves + kMidiOctaves, trait.octaves);
        };
        if (!byChannel) {
            if (sweep.noteCount > 0)
                take(kMidiAllChannels, sweep.octaves[0]);
        } else {
            for (int c = 0; c < kMidiChannels && next < kMidiStaffSetupCount; ++c)
                if (sweep.noteChannels[c])
                    take(static_cast<uint8_t>(c), sweep.octaves[c]);
        }
    }
    DeleteStaffSetup(next);
    if (allowTwoStaffSplit)
        next = JoinKeyboardHands(*this, next, traits);
    NumberSharedNames(*this, next, traits);
    tenorReaders.assign(size_t(std::max(next, 0)), false);
    for (int n = 0; n < next; ++n)
        tenorReaders[size_t(n)] = traits[size_t(n)].tenorReader;
    inTenor.assign(tenorReaders.size(), false);
    ResetStaffSpacing();
    if (options.percussionDetection) {
        for (int n = 0; n < next; ++n) {
            MidiStaffSetup& setup = *GetStaffSetup(n);
            bool percussion = true;
            for (int t = 0; t < kMidiSetupTracks && setup.tracks[t] != kMidiNoTrack; ++t) {
                const int channel =
                    setup.channels[t] == kMidiAllChannels ? setup.firstChannels[t] : int(setup.channels[t]);
                percussion = percussion && channel == options.percussionChannel;
            }
            for (int s = 0; s < setup.staffCount && s < kMidiSetupStaves; ++s) {
                setup.percussion[s] = percussion;
                if (percussion) {
                    setup.staves[s].clef = options.percussionClef;
                    setup.percussionMaps[s] = options.percussionMap;
                }
            }
        }
    }
    return ok;
}
