// Score, view and notation services for plug-ins: measures inserted, staves and slots mapped, the regions, the
// layout update and redraw, fonts by number and name, MIDI note names, key signatures, measure durations and layers.

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeyInEffect.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Util/Alerts.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/ExportGuard.h"
#include "Scv/MeasureEdits/InsertDeleteMeasures.h"
#include "Scv/Midi/MidiNoteNames.h"
#include "Scv/PlugIns/Host/PlugInCallFrames.h"
#include "Scv/PlugIns/Host/PlugInShellServices.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "Scv/Views/ScvRegion.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Callers older than this are refused by the newer editing services.
constexpr uint32_t kEditingServicesVersion = 0x0B000000;
constexpr int16_t kMaxLayers = 4;
// The count includes the end mark: SX_FontNameToNum reads at most 255 characters of a name, and
// SX_FontNumToName passes the full 256 as the room in the caller's buffer.
constexpr int kFontNameBytes = 256;
// The staff number of an instrument-use entry that names no staff.
constexpr int16_t kNoStaff = 0x7FFF;

// The note name of a MIDI key with the program's octave numbering: "C#4" for 61.
std::string MidiNoteName(int32_t key, int16_t size, int16_t nameFlag) {
    // A zero flag asks for the bare number, so key 61 gives "61" rather than a name, and the
    // octave offset plays no part.
    if (nameFlag == 0)
        return std::to_string(key);
    if (size < 1)
        return {};
    static const char* const kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "Bb", "B"};
    // The extra 12 is one whole octave, so it leaves the note name alone; the octave number below
    // takes it back. With an offset of 0, key 61 becomes 73: index 1 is "C#" and 73 / 12 - 2 is 4.
    // Key 0 becomes 12 and gives "C-1".
    const int shifted = key + MidiOctaveOffset() + 12;
    // The second modulo brings a negative remainder back into 0 to 11, so the table is never read
    // before its start.
    const int index = ((shifted % 12) + 12) % 12;
    char text[32];
    std::snprintf(text, sizeof text, "%s%d", kNames[index], shifted / 12 - 2);
    return text;
}

// The reverse of MidiNoteName: reads a letter of either case, one optional sharp or flat and an
// octave, or else a plain decimal number. Null, empty or unreadable text gives 0.
int16_t ParseMidiNoteName(const char* name) {
    if (!name)
        return 0;
    while (*name == ' ')
        ++name;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(*name)));
    static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    // Text that does not begin with A to G is taken as a key number, so "61" gives 61. The test
    // must come before the table is indexed, since the letter's distance from 'A' is the index.
    if (letter < 'A' || letter > 'G')
        return static_cast<int16_t>(std::atoi(name));
    int semitone = kSemitones[letter - 'A'];
    ++name;
    if (*name == '#') {
        ++semitone;
        ++name;
    } else if (*name == 'b') {
        // Only a lower-case b after the letter is a flat, while the letter itself may be lower
        // case: "bb3" is B flat. The semitone may drop to -1 here, and the sum below then lands in
        // the octave beneath: "Cb4" is 59 at offset 0, the same key as "B3".
        --semitone;
        ++name;
    }
    // A missing octave reads as 0, and a minus sign is accepted, which the names of the lowest
    // keys need.
    const int octave = std::atoi(name);
    // Undoes the shift of MidiNoteName, so both must change together. With an offset of 0, "C#4"
    // gives 1 + 48 + 12 = 61 and "C-1" gives 0 - 12 + 12 = 0.
    return static_cast<int16_t>(semitone + 12 * octave - MidiOctaveOffset() + 12);
}

} // namespace

SX_EXPORT int16_t SX_InsertMeasures(int16_t position, int16_t count, int16_t flag, uint32_t version) {
    // The version is tested ahead of the guard and the call frame, so a refused caller gets 0
    // before anything of the document is touched.
    if (version < kEditingServicesVersion)
        return 0;
    return GuardExport("SX_InsertMeasures", int16_t{0}, [&]() -> int16_t {
        PlugInExportFrame frame(true);
        // A count of zero or less inserts nothing and answers 0. Note that the export takes the
        // position first, while InsertMeasures takes the count first.
        if (count < 1)
            return 0;
        // The music from the position on moves along with its measures; position 0 appends.
        return InsertMeasures(count, position, flag != 0) ? int16_t{1} : int16_t{0};
    });
}

// Works through InsertMeasuresAt instead of InsertMeasures and has no flag to pass on.
SX_EXPORT int16_t SX_InsertMeasureRecords(int16_t position, int16_t count, uint32_t version) {
    if (version < kEditingServicesVersion)
        return 0;
    return GuardExport("SX_InsertMeasureRecords", int16_t{0}, [&]() -> int16_t {
        PlugInExportFrame frame(true);
        // Success is judged by the measure count growing, so the count must be taken before the
        // insertion. A call that adds no measure answers 0.
        const int before = MSPEC::CountMeasures();
        InsertMeasuresAt(count, position);
        return static_cast<int16_t>(MSPEC::CountMeasures() > before ? 1 : 0);
    });
}

// Maps a staff to its slot in the given list. The caller's order is staff then list; the program's
// function wants the list first, as an unsigned number.
SX_EXPORT int16_t SX_InstToSlot(int16_t staff, int16_t list, uint32_t) {
    return GuardExport("SX_InstToSlot", int16_t{0}, [&] {
        PlugInExportFrame frame(false);
        return static_cast<int16_t>(InstToSlot(static_cast<uint16_t>(list), staff, -1));
    });
}

SX_EXPORT int16_t SX_SlotToInst(int16_t slot, int16_t list, uint32_t) {
    return GuardExport("SX_SlotToInst", int16_t{0}, [&]() -> int16_t {
        PlugInExportFrame frame(false);
        // Slots count from 1, so zero and negative slots answer 0 without a lookup.
        if (slot < 1)
            return 0;
        INSTUSED entry;
        const int16_t staff = SlotToInst(static_cast<uint16_t>(list), slot, -1, &entry);
        // Plug-ins see one "no staff" answer: both the program's kNoStaff mark and a special staff
        // entry come back as 0.
        return staff == kNoStaff || entry.IsSpecialStaff() ? int16_t{0} : staff;
    });
}

SX_EXPORT int32_t SX_GetCurERegions(int32_t* owner, PlugInRegion* selection, PlugInRegion* whole, uint32_t) {
    return GuardExport("SX_GetCurERegions", int32_t{0}, [&]() -> int32_t {
        PlugInExportFrame frame(false);
        // Without a current document there are no regions; the caller's records are then left as
        // they were.
        if (GetCurrentDocumentNumber() < 1)
            return 0;
        HWND window = nullptr;
        GetPlugInRegions(&window, selection, whole);
        // The window handle is narrowed to the 32 bits the API carries. Windows keeps only 32
        // significant bits in a window handle, even in 64-bit processes, so the value still
        // identifies the window.
        if (owner)
            *owner = static_cast<int32_t>(reinterpret_cast<intptr_t>(window));
        return 1;
    });
}

SX_EXPORT int32_t SX_SetCurERegion(const PlugInRegion* region, uint32_t) {
    return GuardExport("SX_SetCurERegion", int32_t{0}, [&]() -> int32_t {
        if (!region)
            return 0;
        SetCurrentRegionFromPlugin(ToFullRegion(*region));
        return 1;
    });
}

SX_EXPORT void SX_RedrawMusic(uint32_t) {
    GuardExport("SX_RedrawMusic", false, [] {
        PlugInExportFrame frame(false);
        // The document options are loaded before the refresh, so that the redraw follows them. The
        // bool returned at the end serves the guard alone, as in the other void exports.
        LoadDocumentOptions();
        RefreshAfterPlugInChange();
        return true;
    });
}

SX_EXPORT void SX_UpdateLayout(int16_t mode, int16_t flag, uint32_t) {
    GuardExport("SX_UpdateLayout", false, [&] {
        PlugInExportFrame frame(true);
        // This call has two arguments and so picks the program's own overload, not this
        // three-argument export; adding a default version argument to the export would make the
        // call ambiguous. A mode below 1 is raised to 1.
        SX_UpdateLayout(mode < 1 ? int16_t{1} : mode, flag);
        return true;
    });
}

SX_EXPORT int32_t SX_CopyMidi(int32_t, int32_t, int32_t, int32_t, uint32_t) {
    return 0;
}

SX_EXPORT int32_t SX_PasteMidi(int32_t, int32_t, int32_t, int32_t, uint32_t) {
    return 0;
}

// The caller passes no size, so the buffer must have room for kFontNameBytes, 256 bytes.
SX_EXPORT int32_t SX_FontNumToName(int16_t font, char* buffer, uint32_t) {
    return GuardExport("SX_FontNumToName", int32_t{0}, [&]() -> int32_t {
        PlugInExportFrame frame(false);
        return FontNumToName(font, buffer, kFontNameBytes) ? 1 : 0;
    });
}

SX_EXPORT int16_t SX_FontNameToNum(const unsigned char* name, uint32_t) {
    return GuardExport("SX_FontNameToNum", int16_t{0}, [&]() -> int16_t {
        PlugInExportFrame frame(false);
        if (!name)
            return 0;
        // A zero-terminated name, read no further than a font name's field.
        const std::string text(reinterpret_cast<const char*>(name),
                               strnlen(reinterpret_cast<const char*>(name), kFontNameBytes - 1));
        return FontNameToNum(text.c_str(), 0);
    });
}

SX_EXPORT void SX_MidiNoteToString(int32_t key, char* buffer, int16_t size, int16_t nameFlag, uint32_t) {
    GuardExport("SX_MidiNoteToString", false, [&] {
        PlugInExportFrame frame(false);
        if (!buffer || size < 1)
            return false;
        const std::string text = MidiNoteName(key, size, nameFlag);
        // The end mark counts towards the size: "C#4" needs a size of 4. A text that does not fit
        // is reported and replaced by an empty string, never cut, since a shortened name could
        // read as another note.
        if (text.size() + 1 > static_cast<size_t>(size)) {
            ReportBufferOverrun(static_cast<intptr_t>(text.size()));
            buffer[0] = 0;
            return false;
        }
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        return true;
    });
}

SX_EXPORT void SX_MidiNoteToString_UTF16(int32_t key, char16_t* buffer, int16_t size, int32_t nameFlag, uint32_t) {
    GuardExport("SX_MidiNoteToString_UTF16", false, [&] {
        PlugInExportFrame frame(false);
        if (!buffer || size < 1)
            return false;
        const std::u16string text = AnsiToWide(MidiNoteName(key, size, static_cast<int16_t>(nameFlag)));
        // The size counts 16-bit units, not bytes, which is why the copy below multiplies by the
        // unit's size.
        if (text.size() + 1 > static_cast<size_t>(size)) {
            ReportBufferOverrun(static_cast<intptr_t>(text.size()));
            buffer[0] = 0;
            return false;
        }
        std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
        return true;
    });
}

SX_EXPORT int16_t SX_StringToMidiNote(const char* name, uint32_t) {
    return GuardExport("SX_StringToMidiNote", int16_t{0}, [&] {
        PlugInExportFrame frame(false);
        return ParseMidiNoteName(name);
    });
}

SX_EXPORT int16_t SX_StringToMidiNote_UTF16(const char16_t* name, uint32_t) {
    return GuardExport("SX_StringToMidiNote_UTF16", int16_t{0}, [&] {
        PlugInExportFrame frame(false);
        // Null must be caught before the string view is made, because its constructor reads the
        // text to find the length.
        return name ? ParseMidiNoteName(WideToAnsi(std::u16string_view(name)).c_str()) : int16_t{0};
    });
}

SX_EXPORT int16_t SX_GetKeySig(int16_t staff, int16_t measure, int16_t flag, int16_t* out, uint32_t) {
    return GuardExport("SX_GetKeySig", int16_t{0}, [&]() -> int16_t {
        PlugInExportFrame frame(false);
        return static_cast<int16_t>(GetKeySigAt(staff, measure, flag != 0, out));
    });
}

SX_EXPORT int32_t SX_GetMeasureDuration(uint16_t measure, uint16_t, uint32_t) {
    return GuardExport("SX_GetMeasureDuration", int32_t{0}, [&]() -> int32_t {
        PlugInExportFrame frame(false);
        // A measure that does not exist answers 0, and the test comes before a MSPEC is made for
        // it. The staff argument is not used.
        if (!MSPEC::MeasureExists(measure))
            return 0;
        return MSPEC(measure).GetMeasureDuration(false);
    });
}

SX_EXPORT int32_t SX_GetShowLayer(int16_t layer, uint32_t) {
    return GuardExport("SX_GetShowLayer", int32_t{0}, [&]() -> int32_t {
        PlugInExportFrame frame(false);
        return GetShowLayer(layer) ? 1 : 0;
    });
}

SX_EXPORT int32_t SX_GetMaxLayers(uint32_t) {
    return kMaxLayers;
}

SX_EXPORT void SX_ScrollTo(int16_t measure, int16_t staff, uint32_t) {
    GuardExport("SX_ScrollTo", false, [&] {
        PlugInExportFrame frame(false);
        // Measures count from 1 up to the document's measure count; others are ignored without
        // scrolling. The staff goes to the shell unchecked.
        if (measure < 1 || measure > MSPEC::CountMeasures())
            return false;
        Subsystem<PlugInShellServices>().ScrollToMeasure(measure, staff);
        return true;
    });
}

// Fixes the middle C offset at 0 for the check, since the octave in the name depends on it, and
// restores the kept value afterwards. Five units leave room for the three of "C#4" and its end
// mark.
SCV_TEST(SX_MidiNoteToString_UTF16, Scorvo) {
    const int16_t kept = GetMiddleCOctaveOffset();
    SetMiddleCOctaveOffset(0);
    char16_t utf16Buf[5] = {};
    SX_MidiNoteToString_UTF16(61, utf16Buf, 5, 1, kPlugInHostVersion);
    const std::u16string expectedStr = u"C#4";
    CHECK(std::u16string(utf16Buf) == expectedStr);
    SetMiddleCOctaveOffset(kept);
}
