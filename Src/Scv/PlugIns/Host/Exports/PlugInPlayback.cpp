// Playback, MIDI data and the playback system for plug-ins: the playback system asked and chosen, the sampler
// slots (none here), percussion-map references, the MIDI key of a note in a key, and the tempo changes and MIDI
// expressions removed.

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/ExportGuard.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/Edits/MidiToolFunctions.h"
#include "Scv/Midi/MidiNameDocuments.h"
#include "Scv/Midi/PlaybackSystemServices.h"
#include "Scv/MidiSetup/MidiListenDialogs.h"
#include "Scv/PlugIns/Host/Exports/ScorePlayServices.h"
#include "Scv/PlugIns/Host/PlugInCallFrames.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "Scv/PlugIns/PlugInProtocol.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The key evaluated for the previous call, kept while the key word stays the same.
std::unique_ptr<KeySigInfo> evaluatedKey;
// Has a meaning only while evaluatedKey is set. Its starting 0 can equal a key word that a caller
// passes, so SX_NoteToMidi tests the pointer as well.
uint16_t evaluatedKeyWord = 0;

// Paths cross in UTF-16 from this layout on, 8-bit before it.
constexpr uint32_t kWidePathVersion = 0x11000000;
// The path buffer of a reference: 260 characters of either width.
constexpr int kPercMapPathUnits = 260;

// A caller's path as the program's UTF-8 path.
ScvString CallerPath(const void* path, uint32_t version) {
    // The version alone decides how the untyped pointer is read, so it must match the width of the
    // text the caller really passes.
    if (version >= kWidePathVersion)
        return ScvString(Utf16ToUtf8(static_cast<const char16_t*>(path)).c_str());
    // The 8-bit path is widened by the code page first, then turned into UTF-8, so both branches
    // end in the same form.
    return ScvString(Utf16ToUtf8(AnsiToWide(static_cast<const char*>(path))).c_str());
}

// The map of the name in the map file joined to the program's maps unless one of that name is there already; the
// current document's reference to it, 0 when the file holds no such map.
int16_t CreatePercMapRef(const ScvString& path, const std::u16string& name) {
    // The file is read first, so the name must be in it even when the program already has a map of
    // that name. The result is the reference number, or 0 for an empty name, a name the file lacks
    // or a reference that can't be stored.
    std::vector<PercMidiMap> maps;
    LoadPercMIDIMapsFromNameDocument(path, maps);
    // The comparison is exact, and the first of several maps with the same name is taken.
    const auto found = std::find_if(maps.begin(), maps.end(), [&](const PercMidiMap& map) { return map.name == name; });
    if (name.empty() || found == maps.end())
        return 0;
    // Entry 0 of the program's maps is the default map, also before the start-up has read any.
    if (PercMidiMapTable().empty())
        BuildDefaultPercMidiMap();
    // A map already in the table wins: its index is used and the one read from the file is
    // dropped.
    int index = FindPercMidiMapByName(name);
    if (index < 0) {
        // The path is set before the map is moved into the table, as the moved-from element must
        // not be relied on afterwards. The new map is last: a table holding only the default map
        // gives it index 1.
        found->path = path;
        PercMidiMapTable().push_back(std::move(*found));
        index = static_cast<int>(PercMidiMapTable().size()) - 1;
    }
    // A negative result becomes 0, so callers have a single value to test for failure.
    return std::max<int16_t>(StorePercMapRef(index), 0);
}

// Units cut to the capacity, terminated; nothing for a capacity below 1.
template <class Unit> void PutCut(Unit* out, int capacity, const std::basic_string<Unit>& text) {
    // The capacity counts units and includes the terminator: capacity 4 turns "Snare" into "Sna"
    // and a zero. Capacity 1 writes the terminator alone.
    if (!out || capacity < 1)
        return;
    const size_t count = std::min(text.size(), static_cast<size_t>(capacity - 1));
    std::copy_n(text.begin(), count, out);
    out[count] = 0;
}

// The reference's map name and file; the path written in the caller's width.
bool GetPercMapRef(int16_t reference, void* path, std::u16string& name, uint32_t version) {
    // When the reference can't be loaded this returns before the path buffer is touched.
    ScvString file;
    if (!LoadPercMapRef(reference, name, file))
        return false;
    const std::u16string wide = Utf8ToUtf16(file.GetText() ? file.GetText() : "");
    // The caller gives no size for the path, so its buffer must hold 260 units: 520 bytes from the
    // wide-path version on, 260 bytes before it. A null path is skipped, which lets a caller ask
    // for the name alone.
    if (path && version >= kWidePathVersion)
        PutCut(static_cast<char16_t*>(path), kPercMapPathUnits, wide);
    else if (path)
        PutCut(static_cast<char*>(path), kPercMapPathUnits, WideToAnsi(wide));
    return true;
}

} // namespace

// The name is 8-bit text in the code page whatever the version; only the path changes width with
// it.
SX_EXPORT int16_t SX_CreatePercMapRefData(const void* path, const char* name, uint32_t version) {
    return GuardExport("SX_CreatePercMapRefData", int16_t{0}, [&]() -> int16_t {
        if (!path || !name)
            return 0;
        PlugInExportFrame frame(true);
        return CreatePercMapRef(CallerPath(path, version), AnsiToWide(name));
    });
}

// Only the name is sure to be UTF-16 here. The path still follows the version, so a caller below
// kWidePathVersion passes it as 8-bit text.
SX_EXPORT int16_t SX_CreatePercMapRefData_UTF16(const void* path, const char16_t* name, uint32_t version) {
    return GuardExport("SX_CreatePercMapRefData_UTF16", int16_t{0}, [&]() -> int16_t {
        if (!path || !name)
            return 0;
        PlugInExportFrame frame(true);
        return CreatePercMapRef(CallerPath(path, version), std::u16string(name));
    });
}

SX_EXPORT int16_t SX_GetPercMapRefData(int16_t reference, void* path, char* name, int16_t capacity, uint32_t version) {
    return GuardExport("SX_GetPercMapRefData", int16_t{0}, [&]() -> int16_t {
        PlugInExportFrame frame(false);
        std::u16string text;
        if (!GetPercMapRef(reference, path, text, version))
            return 0;
        PutCut(name, capacity, Utf16ToUtf8(text));
        return 1;
    });
}

// The capacity counts 16-bit units, not bytes, and covers the name only. The path buffer follows
// the same version rule as in the 8-bit call.
SX_EXPORT int16_t SX_GetPercMapRefData_UTF16(int16_t reference, void* path, char16_t* name, int16_t capacity,
                                             uint32_t version) {
    return GuardExport("SX_GetPercMapRefData_UTF16", int16_t{0}, [&]() -> int16_t {
        PlugInExportFrame frame(false);
        std::u16string text;
        if (!GetPercMapRef(reference, path, text, version))
            return 0;
        PutCut(name, capacity, text);
        return 1;
    });
}

SX_EXPORT int32_t SX_GetPlaybackSystem(uint32_t) {
    // The guard's fallback is the MIDI port system, not 0, so the answer still names a playback
    // system.
    return GuardExport("SX_GetPlaybackSystem", int32_t{kMidiPortPlaybackSystem},
                       [] { return int32_t{Notify<PlaybackSystemServices>().PlaybackSystemId()}; });
}

SX_EXPORT void SX_SetPlaybackSystem(int16_t system, int16_t flag, uint32_t) {
    GuardExport("SX_SetPlaybackSystem", 0, [&] {
        // Only the virtual instrument value selects that system; every other number counts as the
        // other choice and is not refused.
        Notify<PlaybackSystemServices>().SetPlaybackSystem(system == kVirtualInstrumentPlaybackSystem, flag != 0);
        return 0;
    });
}

// Answers 0 for any bank and slot, but first clears each output the caller supplied, so that no
// uninitialised value is read as a result. Null pointers and sizes below 1 are skipped.
SX_EXPORT int16_t SX_QueryK2Slot(int32_t, int32_t, int32_t* library, int32_t* channel, char* name, int32_t size,
                                 uint32_t) {
    if (library)
        *library = 0;
    if (channel)
        *channel = 0;
    if (name && size > 0)
        name[0] = 0;
    return 0;
}

// Like SX_QueryK2Slot, it reports nothing found and clears what it was given. Each output is
// optional on its own, so a caller may pass null for those it doesn't need.
SX_EXPORT int16_t SX_QueryVespoSlot_2010(int32_t, int32_t, int32_t* result, int32_t* channel, int32_t* bus,
                                         int32_t* bankId, int32_t* product, char* category, int32_t categorySize,
                                         char* name, int32_t nameSize, char* vendor, int32_t vendorSize, char* program,
                                         int32_t programSize, uint32_t) {
    for (int32_t* out : {result, channel, bus, bankId, product})
        if (out)
            *out = 0;
    // Each text is paired with its own size, so a buffer with no room is skipped without affecting
    // the others.
    const std::pair<char*, int32_t> texts[] = {
        {category, categorySize}, {name, nameSize}, {vendor, vendorSize}, {program, programSize}};
    for (const auto& [text, size] : texts)
        if (text && size > 0)
            text[0] = 0;
    return 0;
}

// Keeps its longer argument list for callers but ignores the unnamed integers. It has no bank id
// to return, so it passes null there, which the 2010 form skips.
SX_EXPORT int16_t SX_QueryVespoSlot(int32_t bank, int32_t slot, int32_t* result, int32_t* channel, int32_t* bus,
                                    int32_t, int32_t* product, int32_t, int32_t, int32_t, int32_t, char* category,
                                    int32_t categorySize, char* name, int32_t nameSize, char* vendor,
                                    int32_t vendorSize, char* program, int32_t programSize, uint32_t version) {
    return SX_QueryVespoSlot_2010(bank, slot, result, channel, bus, nullptr, product, category, categorySize, name,
                                  nameSize, vendor, vendorSize, program, programSize, version);
}

SX_EXPORT int16_t SX_QueryK2Slot_UTF16(int32_t bank, int32_t slot, int32_t* library, int32_t* channel, char16_t* name,
                                       int32_t size, uint32_t) {
    return GuardExport("SX_QueryK2Slot_UTF16", int16_t{0}, [&]() -> int16_t {
        // At least one byte is allocated, which leaves room for the terminator. It also keeps a
        // negative size from turning into a huge size_t.
        std::string bytes(static_cast<size_t>(std::max(size, 1)), '\0');
        const int16_t result =
            SX_QueryK2Slot(bank, slot, library, channel, bytes.data(), std::max(size, 1), kPlugInHostVersion);
        // The size is taken as bytes and halved into 16-bit units: 64 bytes hold 31 characters and
        // the terminator. Going through c_str() stops at the first zero, so the filler bytes
        // aren't copied.
        PutCut(name, size / 2, AnsiToWide(bytes.c_str()));
        return result;
    });
}

SX_EXPORT int16_t SX_QueryVespoSlot_2010_UTF16(int32_t bank, int32_t slot, int32_t* result, int32_t* channel,
                                               int32_t* bus, int32_t* bankId, int32_t* product, char16_t* category,
                                               int32_t categorySize, char16_t* name, int32_t nameSize, char16_t* vendor,
                                               int32_t vendorSize, char16_t* program, int32_t programSize, uint32_t) {
    return GuardExport("SX_QueryVespoSlot_2010_UTF16", int16_t{0}, [&]() -> int16_t {
        // The order here must match the order in which the byte buffers are passed below, because
        // results are copied back by index.
        const std::pair<char16_t*, int32_t> wide[] = {
            {category, categorySize}, {name, nameSize}, {vendor, vendorSize}, {program, programSize}};
        std::string bytes[4];
        for (int i = 0; i < 4; ++i)
            bytes[i].assign(static_cast<size_t>(std::max(wide[i].second, 1)), '\0');
        const int16_t answer = SX_QueryVespoSlot_2010(bank, slot, result, channel, bus, bankId, product,
                                                      bytes[0].data(), std::max(categorySize, 1), bytes[1].data(),
                                                      std::max(nameSize, 1), bytes[2].data(), std::max(vendorSize, 1),
                                                      bytes[3].data(), std::max(programSize, 1), kPlugInHostVersion);
        for (int i = 0; i < 4; ++i)
            PutCut(wide[i].first, wide[i].second, AnsiToWide(bytes[i].c_str()));
        return answer;
    });
}

// The argument order changes on the way: the service takes the staff first. The stop measure is
// exclusive, so it is itself not played.
void PlayScore(int16_t startMeasure, int16_t stopBefore, int16_t staff, uint16_t list) {
    Subsystem<ScorePlayServices>().PlayScoreModal(staff, startMeasure, stopBefore, list, false);
}

// Start 3 and end 5 pass 6 as the stop, so measures 3, 4 and 5 are heard. An end of 0 or less is
// passed as 0 and not raised to 1.
SX_EXPORT void SX_Playback(int16_t startMeasure, int16_t endMeasure, int16_t staff, int16_t list, uint32_t) {
    GuardExport("SX_Playback", false, [&] {
        PlugInExportFrame frame(false);
        // The end measure is played whole: the music stops where the measure after it begins.
        const int16_t stopBefore = endMeasure > 0 ? static_cast<int16_t>(endMeasure + 1) : int16_t{0};
        PlayScore(startMeasure, stopBefore, staff, static_cast<uint16_t>(list));
        return true;
    });
}

SX_EXPORT int16_t SX_ListenToMidi(HWND owner, PlugInMidiEvent* event, uint32_t) {
    return GuardExport("SX_ListenToMidi", int16_t{0}, [&]() -> int16_t {
        PlugInExportFrame frame(false);
        MIDIPACKET packet{};
        // When the dialog gives no event the call answers 0 and leaves the caller's record as it
        // was.
        if (!RunMidiListenDialog(owner, packet))
            return 0;
        // The record is optional; without it the caller still learns from the 1 that an event came
        // in.
        if (event)
            *event = PlugInMidiEvent{packet.virtChannel, packet.status, packet.data[0], packet.data[1]};
        return 1;
    });
}

SX_EXPORT int16_t SX_NoteToMidi(const PlugInNote* note, uint16_t keyWord, uint32_t) {
    return GuardExport("SX_NoteToMidi", int16_t{0}, [&]() -> int16_t {
        if (!note)
            return 0;
        PlugInExportFrame frame(false);
        // One key is remembered, so a run of notes in the same key evaluates it once, while a
        // caller alternating between two keys has it rebuilt on each call.
        if (!evaluatedKey || keyWord != evaluatedKeyWord) {
            // The key is built before the word is stored. If building it throws, the old key and
            // the old word still belong together.
            evaluatedKey = std::make_unique<KeySigInfo>(keyWord);
            evaluatedKeyWord = keyWord;
        }
        return static_cast<int16_t>(evaluatedKey->KeyNumberOf(note->displacement, note->alteration));
    });
}

SX_EXPORT int16_t SX_DeleteMidiExpressions(int16_t cmper1, int16_t cmper2, uint32_t) {
    return GuardExport("SX_DeleteMidiExpressions", int16_t{0}, [&]() -> int16_t {
        // The range 0 to 0x7FFF takes in every non-negative 16-bit inci of this pair of cmpers.
        // The casts keep the bits, so a cmper above 32767 that arrives as a negative number, such
        // as -1 for 65535, is restored.
        DeleteDetailIncis(DetailTag::MidiExpression, static_cast<uint16_t>(cmper1), static_cast<uint16_t>(cmper2), 0,
                          0x7FFF);
        return 1;
    });
}

// Measure 0 stands for the whole document, and any other value goes to the single-measure removal.
// The answer is 1 whether or not there was a tempo change to remove.
SX_EXPORT int16_t SX_DeleteTempoRecords(int16_t measure, uint32_t) {
    return GuardExport("SX_DeleteTempoRecords", int16_t{0}, [&]() -> int16_t {
        if (measure != 0)
            DeleteTempoChangesOfMeasure(measure);
        else
            DeleteAllTempoChanges();
        return 1;
    });
}
