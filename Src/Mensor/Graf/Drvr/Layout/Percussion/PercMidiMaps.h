#pragma once
// Percussion MIDI maps: which MIDI key plays each percussion note type, and which note type a MIDI key stands
// for. One program-wide table: entry 0 is the default map built from the note types' own General-MIDI keys.
// Documents refer to maps through reference numbers, resolved by the current document's index (0 is always the
// default map).

#include "Mensor/Util/ScvString.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct PercMidiNote {
    int16_t noteType = 0;
    uint8_t key = 255;
    std::u16string name;
};

class PercMidiMap {
public:
    PercMidiMap() { noteTypeByKey.fill(0); }
    // Keys above 127 other than 255 are ignored; a key keeps the note type that was added for it first.
    void AddNote(const PercMidiNote& note);
    void ClearNotes();
    uint8_t FindKeyOfType(uint16_t type) const;
    bool FindNoteName(uint16_t type, std::u16string& out) const;
    // With fallback: the base type of a variant, then the base type's fallback chain.
    uint8_t GetKeyForType(uint16_t type, bool fallback) const;
    int16_t NoteTypeOfKey(int key) const { return key >= 0 && key < 128 ? noteTypeByKey[key] : 0; }
    const std::vector<PercMidiNote>& Notes() const { return notes; }
    // Paths, names, display names, notes (type, key and name) and both per-key tables equal.
    bool operator==(const PercMidiMap& other) const;

    ScvString path;
    std::u16string name, displayName;
    std::array<std::u16string, 128> keyNames;

private:
    std::vector<PercMidiNote> notes;
    std::array<int16_t, 128> noteTypeByKey;
};

std::vector<PercMidiMap>& PercMidiMapTable();

// The default map as the table's only entry, the document index {0 -> 0}, then the map documents of the MIDI
// subsystem. 0 on success.
int InitPercMidiMaps();
void BuildDefaultPercMidiMap();

bool GetPercMidiMapName(int index, std::u16string& out);
int16_t GetPercMidiMapNoteType(int index, int key);
uint8_t GetPercMidiMapKeyForType(int index, uint16_t type);
int FindPercMidiMapByName(const std::u16string& name);

// The current document's index of references; -1 for a reference it does not hold.
int GetPercMidiMapIndex(int reference);
bool IsPercMidiMapRefKnown(int reference);
void IndexPercMidiMapRef(uint16_t reference, int index);
// The document's stored reference (Others PercussionMidiMap, the map's name from incident 1) for a loaded map,
// made when the document has none: 0 for the default map, -1 for an index outside the table.
int16_t StorePercMapRef(int index);
// The stored reference's map name and the file of the loaded map it resolves to (empty when it resolves to none);
// false when the document holds no such reference.
bool LoadPercMapRef(int16_t reference, std::u16string& name, ScvString& path);
// Ties every stored reference of the document to the loaded map of its name; references naming no loaded map
// stay unresolved.
void RebuildPercMapRefTable();

// The note type a key plays in the map of a reference; 0 when the reference or key resolves to nothing.
uint16_t GetNoteTypeOfKeyForRef(int reference, int key);
// The key that plays a note type in the map of a reference (the default map for an unknown reference), with
// fallback; 255 when none, also for a negative reference.
uint8_t GetKeyOfTypeForRef(int reference, uint16_t type);

// MIDI keys 0-127.
inline constexpr int kMidiKeyCount = 128;

// The percussion MIDI map of each MIDI port (a route's channel value / 16): a map index of the table, the form never
// written (the settings keep their keys), or none. For notes entered from MIDI input none means no map; for notes
// that a layer plays through the port, the map of the sound that plays the layer.
inline constexpr int kPercInputPorts = 8;
inline constexpr int32_t kPercInputMapUnstored = -1;
inline constexpr int32_t kPercInputMapNone = -2;
// Other ports read as kPercInputMapNone and are not set.
int32_t GetInputPercMap(int port);
void SetInputPercMap(int port, int32_t value);
// The key that plays a note type on the route (a channel value 0-127) of a layer of the staff, through its port's
// map, with fallback; 255 when there is none.
uint8_t GetKeyForInputType(int route, int16_t staff, int layer, uint16_t type);
