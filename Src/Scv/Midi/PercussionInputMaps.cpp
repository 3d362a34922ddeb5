/*
 * Links each MIDI input port with a percussion map of the loaded table and carries that choice to
 * and from the settings file. In memory a port holds an index into the table, while the file holds
 * a relative path and a name, so the table must be loaded before the settings are read. The echo
 * gets its answers from an adapter that looks up ports, routes and maps when asked.
 */
#include "Scv/Midi/PercussionInputMaps.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/MidiDriver/DriverSlots.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Win32/IniProfile.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/Midi/MidiEcho.h"

#include <optional>
#include <string>

namespace {

constexpr char16_t kPercMapSection[] = u"MMEDRVR";
// In characters, the terminator included: a longer stored value arrives cut off and then matches
// no map.
constexpr DWORD kPercMapValueLength = 260;

// Port 0 with the stem "InPMMPath" gives "InPMMPath1". The number is a single character, so this
// holds for ports 0 to 8.
std::u16string PortKey(const char16_t* stem, int port) {
    return stem + std::u16string(1, char16_t(u'1' + port));
}

std::u16string PercMapSettingsPath() {
    WCHAR path[MAX_PATH] = {};
    ScvGetMIDIIniFilePath(path, MAX_PATH);
    return path;
}

// The percussion map folder with its separator at the end; empty when none is set.
std::u16string PercMapFolder() {
    std::u16string folder = GetProgramFolderPath(kFolderPercussionMaps);
    if (!folder.empty() && folder.back() != u'/')
        folder += u'/';
    return folder;
}

std::u16string PercMapPath(const PercMidiMap& map) {
    return Utf8ToUtf16(map.path.GetText() ? map.path.GetText() : "");
}

// The path and name a port's value is stored as; none for the value never stored and for a map whose document
// lies outside the folder.
std::optional<std::pair<std::u16string, std::u16string>> StoredPercMapForm(int32_t value) {
    // No map is stored as two empty strings, which overwrite an earlier choice. An empty optional
    // instead makes the writer leave the port's stored values alone.
    if (value == kPercInputMapNone)
        return std::pair<std::u16string, std::u16string>();
    const std::vector<PercMidiMap>& table = PercMidiMapTable();
    if (value < 0 || value >= int32_t(table.size()))
        return std::nullopt;
    // The folder ends in a separator, so a plain prefix test is enough: "C:/Maps/" and
    // "C:/Maps/Kits/a.xml" give "Kits/a.xml".
    const std::u16string folder = PercMapFolder(), path = PercMapPath(table[size_t(value)]);
    if (folder.empty() || path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0)
        return std::nullopt;
    return std::pair(path.substr(folder.size()), table[size_t(value)].name);
}

class ProgramPercussionSource : public EchoPercussionSource {
public:
    int32_t OutputMap(int virtChannel) override {
        if (GetCurrentDocumentNumber() <= 0)
            return kNoPercussionMap;
        // A route given a map of the library other than the default plays its percussion through it.
        for (int route = 0; route < kRouteCount; ++route) {
            if (!RouteExists(route))
                continue;
            // The first route on the channel with a map reference settles the answer, even when
            // its map turns out to be the default or unknown (index 0 or below); later routes are
            // not asked.
            const PlaybackRoute record = LoadRoute(route);
            if (record.channel == virtChannel && record.percussionMap != 0) {
                const int index = GetPercMidiMapIndex(record.percussionMap);
                return index > 0 ? index : kNoPercussionMap;
            }
        }
        return kNoPercussionMap;
    }
    int32_t InputMapOfPort(int port) override {
        const int32_t value = GetInputPercMap(port);
        return value >= 0 ? value : kPortHasNoInputMap;
    }
    int32_t NoteTypeOfKey(int32_t map, int key) override { return GetPercMidiMapNoteType(map, key); }
    uint8_t KeyOfNoteType(int32_t map, int32_t type) override { return GetPercMidiMapKeyForType(map, uint16_t(type)); }
};

} // namespace

void ReadInputPercMaps() {
    const std::u16string file = PercMapSettingsPath();
    if (file.empty())
        return;
    const std::u16string folder = PercMapFolder();
    const std::vector<PercMidiMap>& table = PercMidiMapTable();
    for (int port = 0; port < kPercInputPorts; ++port) {
        WCHAR path[kPercMapValueLength] = {}, name[kPercMapValueLength] = {};
        GetPrivateProfileStringW(kPercMapSection, PortKey(u"InPMMPath", port).c_str(), u"", path, kPercMapValueLength,
                                 file.c_str());
        GetPrivateProfileStringW(kPercMapSection, PortKey(u"InPMMName", port).c_str(), u"", name, kPercMapValueLength,
                                 file.c_str());
        // Nothing is stored for this port, or it was stored as having no map; its value in memory
        // stays.
        if (path[0] == 0)
            continue;
        const std::u16string full = folder + path;
        // Path and name must both agree, because one document can hold several lists. The first
        // match is taken.
        for (size_t i = 0; i < table.size(); ++i)
            if (PercMapPath(table[i]) == full && table[i].name == name) {
                SetInputPercMap(port, int32_t(i));
                break;
            }
    }
}

void WriteInputPercMaps() {
    const std::u16string file = PercMapSettingsPath();
    // Writing a profile string can create the file but not the folder it lies in.
    EnsureMidiSettingsFolder();
    if (file.empty())
        return;
    for (int port = 0; port < kPercInputPorts; ++port) {
        const auto stored = StoredPercMapForm(GetInputPercMap(port));
        if (!stored)
            continue;
        WritePrivateProfileStringW(kPercMapSection, PortKey(u"InPMMPath", port).c_str(), stored->first.c_str(),
                                   file.c_str());
        WritePrivateProfileStringW(kPercMapSection, PortKey(u"InPMMName", port).c_str(), stored->second.c_str(),
                                   file.c_str());
    }
}

// The source is a local object, so the pointer is good only during the call. Reading the port maps
// does not rebuild the tables; that takes a separate call here.
void RebuildEchoPercussionMaps() {
    ProgramPercussionSource source;
    BuildEchoPercussionMaps(&source);
}
