#pragma once
// The documents' references to percussion MIDI maps (Others PercussionMidiMap, numbered from 1: incident 0 holds
// the external-file record of the map's document, the map's name follows as UTF-8 from incident 1), the lookups of
// the program's map table by index, name and path, and the port slots read as table indexes. Reference 0 is
// always the default map.

#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Util/ScvString.h"

#include <cstdint>
#include <string>

struct MENSORFILE;

bool GetPercMidiMapDisplayName(int index, std::u16string& out);
bool GetPercMidiMapPath(int index, ScvString& out);
// Whether the map names the key (false for a key above 127 or an index outside the table).
bool GetPercMidiMapKeyName(std::u16string& out, int index, int key);
bool GetPercMidiMapNoteName(int index, uint16_t type, std::u16string& out);
// The first map of the name whose document is the relative path's in the percussion map folder; -1 when none.
int FindPercMidiMapByPathAndName(const ScvString& relativePath, const std::u16string& name);
// The relative path inside the percussion map folder as a full path; nothing for an empty path or a missing
// folder (the out text is then left as it was).
void MakePercMidiMapPath(const ScvString& relativePath, ScvString& fullPath);
// The full path inside the percussion map folder as a relative one (letter case aside); false without the folder,
// and for a path outside it that is not empty (the out text then unchanged).
bool MakeRelativePercMidiMapPath(const ScvString& fullPath, ScvString& relativePath);

// The port slots as table indexes: kPercInputMapNone for a slot above 7 (which is never set).
void SetPercInputMap(int slot, int32_t index);
int32_t GetPercInputMapIndex(int slot);
// The slot from a stored path and name: an empty path with a name that begins with a NUL makes it
// kPercInputMapNone; otherwise the map found by path and name (nothing when none is).
void SetPercInputMapFrom(int slot, const ScvString& relativePath, const std::u16string& name);
// The slot's map as a stored path and name: both empty for kPercInputMapNone and a slot above 7; false for the
// value never stored.
bool GetPercInputMapFrom(int slot, ScvString& relativePath, std::u16string& name);

// The note type a key played on the route stands for through its port's map, only when the staff's current
// percussion map has that type; 0 otherwise.
uint16_t GetNoteTypeForInputKey(int route, int16_t staff, int key);

class PercMidiMapRef {
public:
    // False when the document has no such reference.
    bool Load(uint16_t number);
    // Incident 0, the name from incident 1 (what followed an older, longer name removed), then the document's index
    // rebuilt.
    bool Save(uint16_t number) const;
    // The reference made the map's: its name and a new external-file record for its document.
    bool SetFromMap(uint16_t number, int index);
    // A new reference to the map; its number (0 when none could be made).
    static uint16_t CreateForMap(int index);
    // A new external-file record of the file.
    void AttachFile(const MENSORFILE& file);
    // The path of the external-file record; false without one or when it cannot be opened.
    bool FilePath(ScvString& out) const;

    int16_t externalFile = 0;
    std::u16string name;
};

uint16_t GetNewPercMidiMapRefNumber();
bool GetNextPercMidiMapRef(uint16_t& number);
void DeletePercMidiMapRef(uint16_t number);
void DeleteAllPercMidiMapRefs();
// A copy of the reference under the target number (a new one for 0), with its own external-file record; the
// target number unchanged when the source does not exist.
uint16_t CopyPercMidiMapRef(uint16_t from, uint16_t to);
bool PercMidiMapRefsDiffer(const PercMidiMapRef& a, const PercMidiMapRef& b);
// The index {0 -> 0} and every reference of the document that names a map of the table.
void RebuildPercMidiMapIndex();
// The reference entered in the index: the first map of its name whose document is its file's (a reference whose
// file cannot be opened, and one stored without a file, match on the name alone).
void IndexPercMidiMapRef(const PercMidiMapRef& reference, uint16_t number);
// The reference an owner stores for a table index: the given one made the map's (a new one for 0), 0 for the
// default map (the given reference deleted) and for an index outside the table.
uint16_t SetPercMidiMapRef(uint16_t number, int index);
uint16_t GetPercMidiMapRefFor(const std::u16string& name, const ScvString& relativePath);
