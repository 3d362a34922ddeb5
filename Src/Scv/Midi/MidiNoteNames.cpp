/*
 * Turns MIDI keys into text and back, and finds display names for programs and drum kits. Two
 * settings live here for the whole process: the octave offset, which both conversion directions
 * apply so that a name reads back to the key it came from, and the flag for showing names. Name
 * lookup tries the instrument catalogue first and falls back to General MIDI string resources,
 * whose ids are computed from the program number.
 */
#include "MidiNoteNames.h"

#include "Mensor/File/Stores/InstrumentServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* kPitchNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "Bb", "B"};
constexpr int kLetterClass[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
constexpr int kOctaveOffsetChoice = 12;

int16_t octaveOffset = 0;
int16_t namesShown = 0;

// Runs during static initialisation, so the callback that puts both settings back to 0 is handed
// over without an explicit call. The returned true merely gives the constant a value.
[[maybe_unused]] const bool noteNamesResetRegistered = [] {
    RegisterGlobalReset(
        [] {
            octaveOffset = 0;
            namesShown = 0;
        },
        ResetRound::Clear);
    return true;
}();

bool IsBlank(WCHAR c) {
    return c == u' ' || c == u'\t';
}

// An optional sign and digits; 0 when none.
int ReadNumber(const WCHAR*& p) {
    // Advances the caller's pointer past what it reads, so parsing can go on from there. A sign
    // without digits is consumed too and gives 0.
    int sign = 1;
    if (*p == u'-' || *p == u'+')
        sign = *p++ == u'-' ? -1 : 1;
    int value = 0;
    while (*p >= u'0' && *p <= u'9')
        value = value * 10 + (*p++ - u'0');
    return sign * value;
}

void CopyText(const std::string& text, WCHAR* buffer, int size) {
    if (!buffer || size <= 0)
        return;
    // Keeps one place for the terminator: a longer text is cut, and size 1 yields an empty string.
    // Widening char by char is enough because the texts passed in are plain ASCII.
    const int n = std::min<int>(int(text.size()), size - 1);
    for (int i = 0; i < n; ++i)
        buffer[i] = static_cast<WCHAR>(text[static_cast<size_t>(i)]);
    buffer[n] = 0;
}

} // namespace

int MidiNoteToText(int16_t key, WCHAR* buffer, int size, int16_t asName) {
    std::string text;
    if (!asName) {
        text = std::to_string(key);
    } else {
        if (size < 1)
            return 0;
        // Keys below 0 keep a pitch class of 0-11 and count their octaves downwards.
        const int f = key + octaveOffset + 12;
        // The remainder of a negative number is negative in C++, hence the second step: key -13
        // with offset 0 gives f = -1, pitch 11 and octave -3, so "B-3". Key 60 gives f = 72, pitch
        // 0 and octave 4.
        const int pitch = ((f % 12) + 12) % 12;
        const int octave = (f - pitch) / 12 - 2;
        text = std::string(kPitchNames[pitch]) + std::to_string(octave);
    }
    CopyText(text, buffer, size);
    return std::min<int>(int(text.size()), size > 0 ? size - 1 : 0);
}

// Inverse of MidiNoteToText: "Bb3" with offset 0 gives 10 + 36 + 12 = 58. Text that does not start
// with a letter A to G, in either case, is read as a plain number, 0 without digits. A negative
// key comes back wrapped to 16 bits, so -1 is 65535.
uint16_t TextToMidiNote(const WCHAR* text) {
    const WCHAR* p = text;
    while (IsBlank(*p))
        ++p;
    const WCHAR upper = (*p >= u'a' && *p <= u'z') ? WCHAR(*p - 32) : *p;
    if (upper < u'A' || upper > u'G')
        return static_cast<uint16_t>(ReadNumber(p));
    int pitch = kLetterClass[upper - u'A'];
    ++p;
    if (*p == u'#') {
        ++pitch;
        ++p;
    } else if (*p == u'b') {
        --pitch;
        ++p;
    }
    const int octave = ReadNumber(p);
    return static_cast<uint16_t>(pitch + octave * 12 - octaveOffset + 12);
}

void SetMiddleCOctaveOffset(int16_t offset) {
    octaveOffset = (offset == kOctaveOffsetChoice || offset == -kOctaveOffsetChoice) ? offset : 0;
}

int16_t GetMiddleCOctaveOffset() {
    return octaveOffset;
}

int16_t MidiOctaveOffset() {
    return octaveOffset;
}

void SetMidiNoteNamesShown(int16_t shown) {
    namesShown = shown == 1 ? 1 : 0;
}

int16_t GetMidiNoteNamesShown() {
    return namesShown;
}

UINT GMProgramNameId(int program) {
    return program >= 0 && program < 128 ? kGMProgramNameBase + UINT(program) : 0;
}

UINT GMDrumKitNameId(int program) {
    struct Range {
        int last;
        UINT id;
    };
    // The first range whose last program is not below the number wins, so the entries must stay in
    // ascending order. Program 20 passes 8 and 16 and stops at 24, giving 8202; programs above 63
    // have no kit.
    static constexpr Range kRanges[] = {{8, 8200},  {16, 8201}, {24, 8202}, {25, 8203}, {32, 8204},
                                        {40, 8205}, {48, 8206}, {56, 8207}, {63, 8208}};
    if (program < 0)
        return 0;
    for (const Range& r : kRanges)
        if (program <= r.last)
            return r.id;
    return 0;
}

void GetGMProgramName(int program, WCHAR* text, int size) {
    if (UINT id = GMProgramNameId(program))
        LoadStringResource(id, text, size);
}

void GetGMDrumKitName(int program, WCHAR* text, int size) {
    UINT id = GMDrumKitNameId(program);
    // Without a kit the text is emptied here, whereas GetGMProgramName leaves it as it was.
    if (id)
        LoadStringResource(id, text, size);
    else if (text && size > 0)
        text[0] = 0;
}

bool CatalogueInstrumentName(int program, bool percussion, WCHAR* text, int size) {
    // The order of the tests matters: the service is asked for only once it is known to be
    // registered, and size - 1 below relies on size being positive.
    InstrumentRecord instrument;
    // A MIDI file read where no catalogue is set up (a plug-in's accompaniment) keeps the General MIDI names.
    if (!text || size <= 0 || !IsSubsystemRegistered<InstrumentServices>() ||
        !Subsystem<InstrumentServices>().FindInstrumentByProgram(program, percussion, instrument) ||
        instrument.fullName.empty())
        return false;
    const size_t count = std::min(instrument.fullName.size(), size_t(size - 1));
    std::copy_n(instrument.fullName.begin(), count, text);
    text[count] = 0;
    return true;
}

void GetProgramInstrumentName(int program, bool percussion, WCHAR* text, int size) {
    // A failed catalogue lookup has not touched the text, so the General MIDI name can be written
    // straight into it.
    if (CatalogueInstrumentName(program, percussion, text, size))
        return;
    if (percussion)
        GetGMDrumKitName(program, text, size);
    else
        GetGMProgramName(program, text, size);
}
