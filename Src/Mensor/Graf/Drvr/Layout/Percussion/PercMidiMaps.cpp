/*
 * Holds the program's table of percussion MIDI maps and answers which key plays a note type and
 * which type a key stands for. A document's reference number goes through an index to a table
 * position, and the map there does the lookup; a miss on the way comes out as -1, type 0 or the
 * no-key value. The index and the port values both hold table positions, so they lose their
 * meaning when the table is rebuilt in another order. The note types must be loaded before the
 * default map is built, since it copies their keys.
 */
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <set>

namespace {

// Position 0 is present from the start, so reference 0 reaches the default map once that has been
// built.
std::map<uint16_t, int32_t>& PercMidiMapIndex() {
    static std::map<uint16_t, int32_t> index{{0, 0}};
    return index;
}

std::array<int32_t, kPercInputPorts>& PercPortValues() {
    static std::array<int32_t, kPercInputPorts> values = [] {
        std::array<int32_t, kPercInputPorts> v{};
        // A value-initialised array holds zeros, and 0 is the default map's position. Without the
        // fill each port would seem to name that map.
        v.fill(kPercInputMapNone);
        return v;
    }();
    return values;
}

// The index and ports hold positions of the table, so all three return to their starting state
// together.
const GlobalReset mapsReset([] {
    PercMidiMapTable().clear();
    PercMidiMapIndex() = {{0, 0}};
    PercPortValues().fill(kPercInputMapNone);
});

const PercMidiMap* PercMidiMapAt(int index) {
    std::vector<PercMidiMap>& table = PercMidiMapTable();
    return index >= 0 && index < int(table.size()) ? &table[index] : nullptr;
}

} // namespace

// Keyless notes stay in the list, so their names can still be found. Adding type 5 and then type 9
// at key 38 keeps both notes: either type finds key 38, while key 38 stands for type 5. A slot of
// 0 counts as free, so a note of type 0 does not claim its key.
void PercMidiMap::AddNote(const PercMidiNote& note) {
    if (note.key >= kMidiKeyCount && note.key != PercNoteType::NoKey)
        return;
    notes.push_back(note);
    if (note.key < kMidiKeyCount && noteTypeByKey[note.key] == 0)
        noteTypeByKey[note.key] = note.noteType;
}

// The notes are compared in order, so the same notes added in another sequence make the maps
// differ. The sizes are checked first because the loop indexes both lists.
bool PercMidiMap::operator==(const PercMidiMap& other) const {
    if (!ScvStringsEqual(path, other.path) || name != other.name || displayName != other.displayName ||
        notes.size() != other.notes.size() || noteTypeByKey != other.noteTypeByKey || keyNames != other.keyNames)
        return false;
    for (size_t i = 0; i < notes.size(); ++i)
        if (notes[i].noteType != other.notes[i].noteType || notes[i].key != other.notes[i].key ||
            notes[i].name != other.notes[i].name)
            return false;
    return true;
}

// Both stores have to be emptied together, or keys would still stand for removed notes. Path,
// names and key names stay.
void PercMidiMap::ClearNotes() {
    notes.clear();
    noteTypeByKey.fill(0);
}

// The first note of the type decides, in the order of adding. If that note has no key, the result
// is the same as for a missing type.
uint8_t PercMidiMap::FindKeyOfType(uint16_t type) const {
    for (const PercMidiNote& note : notes)
        if (uint16_t(note.noteType) == type)
            return note.key;
    return PercNoteType::NoKey;
}

bool PercMidiMap::FindNoteName(uint16_t type, std::u16string& out) const {
    for (const PercMidiNote& note : notes)
        if (uint16_t(note.noteType) == type) {
            out = note.name;
            return true;
        }
    return false;
}

// Tries the exact type, then its base type, then the base types reached through fallbackType, and
// stops at the first that has a key in this map. Without fallback only the exact type counts.
uint8_t PercMidiMap::GetKeyForType(uint16_t type, bool fallback) const {
    const uint8_t key = FindKeyOfType(type);
    if (key != PercNoteType::NoKey || !fallback)
        return key;
    const uint16_t base = type & PercNoteType::BaseMask;
    if (base != type) {
        const uint8_t baseKey = FindKeyOfType(base);
        if (baseKey != PercNoteType::NoKey)
            return baseKey;
    }
    // The chain ends at a type that names itself, at a type outside the table, or where it comes round again.
    std::set<uint16_t> seen{base};
    uint16_t at = base;
    for (;;) {
        // The value is copied at once, as the returned reference may lead to a record shared
        // between calls.
        const int16_t next = GetPercNoteTypeData(at).fallbackType;
        if (next < 0 || next >= PercNoteTypeTable().GetSize() || !seen.insert(uint16_t(next)).second)
            return PercNoteType::NoKey;
        at = uint16_t(next);
        const uint8_t found = FindKeyOfType(at);
        if (found != PercNoteType::NoKey)
            return found;
    }
}

std::vector<PercMidiMap>& PercMidiMapTable() {
    static std::vector<PercMidiMap> table;
    return table;
}

void BuildDefaultPercMidiMap() {
    std::vector<PercMidiMap>& table = PercMidiMapTable();
    table.clear();
    PercMidiMap& map = table.emplace_back();
    map.name = map.displayName = CachedStringResource(LibraryString::DefaultPercMidiMapName);
    const SCVLIST<PercNoteTypeData>& types = PercNoteTypeTable();
    // Types are added in ascending order, so the lowest number above 0 claims a shared key: if
    // types 12 and 30 both use key 38, that key stands for 12. Types without a key of their own
    // are left out.
    for (int i = 0; i < types.GetSize(); ++i)
        if (types[i].midiKey != PercNoteType::NoKey)
            map.AddNote({int16_t(i), types[i].midiKey, {}});
}

int InitPercMidiMaps() {
    BuildDefaultPercMidiMap();
    PercMidiMapIndex() = {{0, 0}};
    // The map documents of the MIDI subsystem join the table when it reads them.
    return 0;
}

bool GetPercMidiMapName(int index, std::u16string& out) {
    const PercMidiMap* map = PercMidiMapAt(index);
    if (!map)
        return false;
    out = map->name;
    return true;
}

// Type 0 is returned both for an index outside the table and for a key that no note claims.
int16_t GetPercMidiMapNoteType(int index, int key) {
    const PercMidiMap* map = PercMidiMapAt(index);
    return map ? map->NoteTypeOfKey(key) : 0;
}

uint8_t GetPercMidiMapKeyForType(int index, uint16_t type) {
    const PercMidiMap* map = PercMidiMapAt(index);
    return map ? map->GetKeyForType(type, true) : PercNoteType::NoKey;
}

// Names need not be unique; the first map of the name wins.
int FindPercMidiMapByName(const std::u16string& name) {
    const std::vector<PercMidiMap>& table = PercMidiMapTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].name == name)
            return int(i);
    return -1;
}

int GetPercMidiMapIndex(int reference) {
    // Checked before the narrowing below, where 65536 would wrap to 0 and wrongly reach the
    // default map.
    if (reference < 0 || reference > 0xFFFF)
        return -1;
    const auto found = PercMidiMapIndex().find(uint16_t(reference));
    // An entry can itself hold -1, for a reference whose map is not in the table, so callers see
    // it just like a missing one.
    return found == PercMidiMapIndex().end() ? -1 : found->second;
}

bool IsPercMidiMapRefKnown(int reference) {
    return GetPercMidiMapIndex(reference) != -1;
}

void IndexPercMidiMapRef(uint16_t reference, int index) {
    PercMidiMapIndex()[reference] = index;
}

namespace {

constexpr uint16_t kFirstPercMapRef = 1;
constexpr uint16_t kLastPercMapRef = 0x7FFF;
constexpr int16_t kPercMapRefNameInci = 1;

// A missing name gives an empty string; the null text is replaced before conversion.
std::u16string StoredPercMapRefName(uint16_t reference) {
    ScvString name;
    LoadOtherScvString(OtherTag::PercussionMidiMap, reference, kPercMapRefNameInci, name);
    return Utf8ToUtf16(name.GetText() ? name.GetText() : "");
}

SCVLIST<short> StoredPercMapRefs() {
    SCVLIST<short> references;
    ListOtherCmpers(OtherTag::PercussionMidiMap, kFirstPercMapRef, kLastPercMapRef, references);
    return references;
}

} // namespace

int16_t StorePercMapRef(int index) {
    const PercMidiMap* map = PercMidiMapAt(index);
    if (!map)
        return -1;
    // The default map needs no record, since reference 0 is reserved for it.
    if (index == 0)
        return 0;
    const SCVLIST<short> references = StoredPercMapRefs();
    // An existing reference is reused when its name matches, whatever its file, and is tied to
    // this position. That keeps repeated calls from adding records for the same map.
    for (int i = 0; i < references.GetSize(); ++i)
        if (StoredPercMapRefName(uint16_t(references[i])) == map->name) {
            IndexPercMidiMapRef(uint16_t(references[i]), index);
            return references[i];
        }
    const uint16_t reference = GetFreeOtherCmper(OtherTag::PercussionMidiMap, kFirstPercMapRef, kLastPercMapRef, true);
    // Incident 0: no external file, five zero words.
    const int16_t head[6] = {};
    // The index entry is made only after both parts are written, so a failed save leaves no number
    // that resolves to a map.
    if (reference < kFirstPercMapRef || !SaveOtherInci(OtherTag::PercussionMidiMap, reference, 0, head) ||
        SaveOtherScvString(OtherTag::PercussionMidiMap, reference, kPercMapRefNameInci,
                           ScvString(Utf16ToUtf8(map->name).c_str())) < 0)
        return -1;
    IndexPercMidiMapRef(reference, index);
    return int16_t(reference);
}

bool LoadPercMapRef(int16_t reference, std::u16string& name, ScvString& path) {
    name.clear();
    path = ScvString("");
    // Incident 0 decides whether the reference exists; its name may still be empty.
    if (reference < int16_t(kFirstPercMapRef) || !OtherInciExists(OtherTag::PercussionMidiMap, uint16_t(reference), 0))
        return false;
    name = StoredPercMapRefName(uint16_t(reference));
    // The path comes from the loaded map, not from the record's external file, so it stays empty
    // while the reference is unresolved.
    if (const PercMidiMap* map = PercMidiMapAt(GetPercMidiMapIndex(reference)))
        path = map->path;
    return true;
}

void RebuildPercMapRefTable() {
    // Starting afresh removes entries of deleted references. Those whose name matches no map get
    // no entry and read as -1.
    PercMidiMapIndex() = {{0, 0}};
    const SCVLIST<short> references = StoredPercMapRefs();
    for (int i = 0; i < references.GetSize(); ++i)
        if (const int index = FindPercMidiMapByName(StoredPercMapRefName(uint16_t(references[i]))); index >= 0)
            IndexPercMidiMapRef(uint16_t(references[i]), index);
}

uint16_t GetNoteTypeOfKeyForRef(int reference, int key) {
    if (reference < 0)
        return 0;
    // An unknown reference gives 0 here, whereas GetKeyOfTypeForRef turns to the default map.
    return uint16_t(GetPercMidiMapNoteType(GetPercMidiMapIndex(reference), key));
}

uint8_t GetKeyOfTypeForRef(int reference, uint16_t type) {
    if (reference < 0)
        return PercNoteType::NoKey;
    // A reference indexed as -1 counts as unknown too, so its notes still get keys from the
    // default map.
    const int index = IsPercMidiMapRefKnown(reference) ? GetPercMidiMapIndex(reference) : 0;
    return GetPercMidiMapKeyForType(index, type);
}

int32_t GetInputPercMap(int port) {
    return port >= 0 && port < kPercInputPorts ? PercPortValues()[size_t(port)] : kPercInputMapNone;
}

void SetInputPercMap(int port, int32_t value) {
    if (port >= 0 && port < kPercInputPorts)
        PercPortValues()[size_t(port)] = value;
}

// A port's own map takes precedence over the map of the sound playing the layer. The route's
// remainder within its port plays no part: routes 32 to 47 share port 2.
uint8_t GetKeyForInputType(int route, int16_t staff, int layer, uint16_t type) {
    constexpr int kChannelsPerPort = 16;
    if (route < 0 || route / kChannelsPerPort >= kPercInputPorts)
        return PercNoteType::NoKey;
    int32_t index = GetInputPercMap(route / kChannelsPerPort);
    if (index == kPercInputMapNone) {
        // The port names no map: the map of the sound that plays the layer.
        int32_t reference = 0;
        constexpr int16_t kFirstMeasure = 1;
        index = Subsystem<PlaybackServices>().GetStaffLayerPercMap(staff, kFirstMeasure, layer, reference)
                    ? GetPercMidiMapIndex(reference)
                    : -1;
    }
    return GetPercMidiMapKeyForType(index, type);
}
