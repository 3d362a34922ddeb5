/*
 * Keeps a document's numbered references to percussion MIDI maps and turns them into positions in
 * the program's map table. A reference record holds a map name and, when the map has a document,
 * the number of an external-file descriptor. Save writes the record and rebuilds the
 * number-to-position index, first by name and then by file path. The index stores bare positions,
 * so it has to be rebuilt when records change. The port functions share the same table and
 * translate a port's position to and from a relative path and name.
 */
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMapRefs.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Output/FileReference.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

constexpr uint16_t kFirstRef = 1;
// Numbers pass through signed 16-bit values in the record walk and lists below, so 0x7FFF is the
// largest that stays positive.
constexpr uint16_t kLastRef = 0x7FFF;
constexpr int16_t kNameInci = 1;
constexpr int kKeys = 128;
constexpr int kChannelsPerPort = 16;
constexpr char kSeparator = '/';

// The special values -1 and -2 fall outside the table and give null like other bad indexes. The
// pointer leads into the table's vector, so it must not be kept across a change to the table.
const PercMidiMap* MapAt(int index) {
    const std::vector<PercMidiMap>& table = PercMidiMapTable();
    return index >= 0 && index < int(table.size()) ? &table[size_t(index)] : nullptr;
}

// Building a std::string from a null pointer is undefined, so a text without a buffer becomes an
// empty string here.
std::string Text(const ScvString& text) {
    return text.GetText() ? std::string(text.GetText()) : std::string();
}

// Works byte by byte and keeps the length, which MakeRelativePercMidiMapPath relies on. The
// unsigned char parameter matters because tolower is undefined for negative values, which UTF-8
// bytes above 127 can be.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The percussion map folder as UTF-8; empty when it is not set or does not exist.
std::string MapFolder() {
    const MENSORFILE folder = MENSORFILE::ForFolder(kFolderPercussionMaps);
    if (folder.PathLength() <= 0 || !folder.Exists())
        return std::string();
    return Utf16ToUtf8(std::u16string_view(folder.GetPathPointer()));
}

// The port slot's table index for the route; the sound's map for a port that names none. -1 when there is none.
int32_t RouteMapIndex(int route, int16_t staff) {
    // The sign is tested separately because division truncates toward zero: route -5 would
    // otherwise count as port 0. Route 35 belongs to port 2.
    if (route < 0 || route / kChannelsPerPort >= kPercInputPorts)
        return -1;
    int32_t index = GetPercInputMapIndex(route / kChannelsPerPort);
    // Only kPercInputMapNone asks for the sound's map. kPercInputMapUnstored passes through as -1
    // and so resolves to no map.
    if (index == kPercInputMapNone) {
        int32_t reference = 0;
        constexpr int16_t kFirstMeasure = 1;
        constexpr int kFirstLayer = 0;
        index = Subsystem<PlaybackServices>().GetStaffLayerPercMap(staff, kFirstMeasure, kFirstLayer, reference)
                    ? GetPercMidiMapIndex(reference)
                    : -1;
    }
    return index;
}

} // namespace

bool GetPercMidiMapDisplayName(int index, std::u16string& out) {
    const PercMidiMap* map = MapAt(index);
    if (map)
        out = map->displayName;
    return map != nullptr;
}

bool GetPercMidiMapPath(int index, ScvString& out) {
    const PercMidiMap* map = MapAt(index);
    if (map)
        out = map->path;
    return map != nullptr;
}

// An unnamed key of a valid map also gives false, and out is then emptied; for a bad index or key
// out stays as it was.
bool GetPercMidiMapKeyName(std::u16string& out, int index, int key) {
    const PercMidiMap* map = MapAt(index);
    if (!map || key < 0 || key >= kKeys)
        return false;
    out = map->keyNames[size_t(key)];
    return !out.empty();
}

bool GetPercMidiMapNoteName(int index, uint16_t type, std::u16string& out) {
    const PercMidiMap* map = MapAt(index);
    return map && map->FindNoteName(type, out);
}

void MakePercMidiMapPath(const ScvString& relativePath, ScvString& fullPath) {
    std::string relative = Text(relativePath);
    const std::string folder = MapFolder();
    if (relative.empty() || folder.empty())
        return;
    // Stored paths may use backslashes, while the joined path uses one kind of separator:
    // "Kits\Jazz.txt" is appended to the folder as "/Kits/Jazz.txt".
    std::replace(relative.begin(), relative.end(), '\\', kSeparator);
    fullPath = ScvString((folder + kSeparator + relative).c_str());
}

bool MakeRelativePercMidiMapPath(const ScvString& fullPath, ScvString& relativePath) {
    const std::string folder = MapFolder();
    if (folder.empty())
        return false;
    const std::string full = Text(fullPath);
    // Only an empty path counts as success here, and relativePath is then left untouched, so a
    // caller has to clear it beforehand.
    if (Lower(full).rfind(Lower(folder), 0) != 0)
        return full.empty();
    // The prefix was compared in lower case, but the cut is made in the original text, so the rest
    // keeps its letter case. With the folder "C:/Maps", "c:/maps/Jazz.txt" gives "Jazz.txt".
    std::string rest = full.substr(folder.size());
    if (!rest.empty() && rest.front() == kSeparator)
        rest.erase(0, 1);
    relativePath = ScvString(rest.c_str());
    return true;
}

int FindPercMidiMapByPathAndName(const ScvString& relativePath, const std::u16string& name) {
    // Starts empty because MakePercMidiMapPath leaves it alone for an empty relative path; the
    // search then matches a map of that name that has no path, such as the default map.
    ScvString full("");
    MakePercMidiMapPath(relativePath, full);
    const std::vector<PercMidiMap>& table = PercMidiMapTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].name == name && ScvStringsEqual(table[i].path, full))
            return int(i);
    return -1;
}

void SetPercInputMap(int slot, int32_t index) {
    SetInputPercMap(slot, index);
}

int32_t GetPercInputMapIndex(int slot) {
    return GetInputPercMap(slot);
}

void SetPercInputMapFrom(int slot, const ScvString& relativePath, const std::u16string& name) {
    // A u16string can hold a leading NUL, so this marker differs from an empty name. With a path
    // that is not empty it changes nothing in the slot.
    const bool nulName = !name.empty() && name.front() == u'\0';
    if (nulName) {
        if (Text(relativePath).empty())
            SetPercInputMap(slot, kPercInputMapNone);
        return;
    }
    if (const int index = FindPercMidiMapByPathAndName(relativePath, name); index >= 0)
        SetPercInputMap(slot, index);
}

bool GetPercInputMapFrom(int slot, ScvString& relativePath, std::u16string& name) {
    const int32_t value = GetPercInputMapIndex(slot);
    if (value == kPercInputMapUnstored)
        return false;
    relativePath = ScvString("");
    name.clear();
    // kPercInputMapNone is no table position, so it ends here as success with both texts empty.
    const PercMidiMap* map = MapAt(value);
    if (!map)
        return true;
    name = map->name;
    // A map stored outside the map folder gives false although name is already filled in, so the
    // result has to be checked before either text is used.
    return MakeRelativePercMidiMapPath(map->path, relativePath);
}

uint16_t GetNoteTypeForInputKey(int route, int16_t staff, int key) {
    // An unresolved route arrives as index -1 and yields type 0. The cast restores types whose top
    // bit is set, which the map keeps as negative 16-bit values.
    const uint16_t type = uint16_t(GetPercMidiMapNoteType(RouteMapIndex(route, staff), key));
    int entry = 0;
    // Type 0 doubles as "no type", so it is never looked up in the staff's current map.
    return type != 0 && FindCurrentPercEntryIndex(type, entry) ? type : 0;
}

// On false both members keep their former values, because the head is read into a local array
// first. SetFromMap depends on this when the number has no record yet.
bool PercMidiMapRef::Load(uint16_t number) {
    int16_t head[6] = {};
    if (number < kFirstRef || !LoadOtherInci(OtherTag::PercussionMidiMap, number, 0, head))
        return false;
    externalFile = head[0];
    ScvString text;
    LoadOtherScvString(OtherTag::PercussionMidiMap, number, kNameInci, text);
    name = Utf8ToUtf16(Text(text));
    return true;
}

bool PercMidiMapRef::Save(uint16_t number) const {
    // The remaining five words are written as zeros.
    const int16_t head[6] = {externalFile};
    if (number < kFirstRef || !SaveOtherInci(OtherTag::PercussionMidiMap, number, 0, head))
        return false;
    // The string's save removes what followed an older, longer name.
    if (SaveOtherScvString(OtherTag::PercussionMidiMap, number, kNameInci, ScvString(Utf16ToUtf8(name).c_str())) < 0)
        return false;
    // The rebuild can tie this number to the first map of its name. A caller that wants a
    // particular table position must index it after saving, as SetPercMidiMapRef does.
    RebuildPercMidiMapIndex();
    return true;
}

void PercMidiMapRef::AttachFile(const MENSORFILE& file) {
    // Cleared first so that a failure below leaves the reference without a file. The former
    // descriptor is not deleted here; SetFromMap does that before it calls.
    externalFile = 0;
    std::unique_ptr<XFile> reference = XFile::ForPercussionMap(kNoDescriptor, &file);
    if (reference && reference->SaveDescriptorAndPath())
        externalFile = int16_t(reference->DescriptorCmper());
}

bool PercMidiMapRef::FilePath(ScvString& out) const {
    if (externalFile <= 0)
        return false;
    // Resolved against the percussion map folder; a record that names no path cannot be opened.
    std::unique_ptr<XFile> reference = XFile::ForPercussionMap(uint16_t(externalFile), nullptr);
    const std::u16string path = reference ? reference->GetPath() : std::u16string();
    if (path.empty())
        return false;
    out = ScvString(Utf16ToUtf8(path).c_str());
    return true;
}

bool PercMidiMapRef::SetFromMap(uint16_t number, int index) {
    const PercMidiMap* map = MapAt(index);
    if (!map)
        return false;
    // The result is ignored on purpose: a new number has no record, and externalFile then stays 0.
    // For an existing record the load supplies the old descriptor number, which must be known
    // before it can be deleted.
    Load(number);
    name = map->name;
    if (externalFile > 0)
        XFile::DeleteDescriptor(XFileKind::PercussionMap, uint16_t(externalFile));
    externalFile = 0;
    // A map without a document, like the default one, gets no descriptor and is later found by
    // name alone.
    if (!Text(map->path).empty())
        AttachFile(MENSORFILE(Utf8ToUtf16(Text(map->path)).c_str()));
    return Save(number);
}

uint16_t PercMidiMapRef::CreateForMap(int index) {
    const uint16_t number = GetNewPercMidiMapRefNumber();
    PercMidiMapRef reference;
    return number >= kFirstRef && reference.SetFromMap(number, index) ? number : 0;
}

uint16_t GetNewPercMidiMapRefNumber() {
    return GetFreeOtherCmper(OtherTag::PercussionMidiMap, kFirstRef, kLastRef, true);
}

bool GetNextPercMidiMapRef(uint16_t& number) {
    int16_t cmper = int16_t(number);
    // Start with 0 to reach the first reference. At the end, or when the next number is negative
    // as a signed value, number keeps its last value.
    if (!NextOtherCmper(OtherTag::PercussionMidiMap, cmper) || cmper < int16_t(kFirstRef))
        return false;
    number = uint16_t(cmper);
    return true;
}

void DeletePercMidiMapRef(uint16_t number) {
    PercMidiMapRef reference;
    // The descriptor's number is held in the record, so it has to be read and used before the
    // record is deleted. The index is not rebuilt here.
    if (reference.Load(number) && reference.externalFile > 0)
        XFile::DeleteDescriptor(XFileKind::PercussionMap, uint16_t(reference.externalFile));
    DeleteOtherRecords(OtherTag::PercussionMidiMap, number);
}

void DeleteAllPercMidiMapRefs() {
    SCVLIST<short> numbers;
    // The numbers are collected before the first deletion, so removing records cannot disturb the
    // walk.
    ListOtherCmpers(OtherTag::PercussionMidiMap, kFirstRef, kLastRef, numbers);
    for (int i = 0; i < numbers.GetSize(); ++i)
        DeletePercMidiMapRef(uint16_t(numbers[i]));
}

uint16_t CopyPercMidiMapRef(uint16_t from, uint16_t to) {
    PercMidiMapRef reference;
    if (!reference.Load(from))
        return to;
    if (to == 0)
        to = GetNewPercMidiMapRefNumber();
    // The copy needs a descriptor of its own. DeletePercMidiMapRef and SetFromMap delete the
    // descriptor a reference names, and with a shared one that would take the file from the other
    // reference.
    if (reference.externalFile > 0)
        reference.externalFile =
            int16_t(XFile::CopyDescriptor(XFileKind::PercussionMap, uint16_t(reference.externalFile)));
    reference.Save(to);
    return to;
}

bool PercMidiMapRefsDiffer(const PercMidiMapRef& a, const PercMidiMapRef& b) {
    if (&a == &b)
        return false;
    if (a.name != b.name || (a.externalFile > 0) != (b.externalFile > 0))
        return true;
    if (a.externalFile <= 0)
        return false;
    // Descriptor numbers differ between a reference and its copy even for the same file, so the
    // paths are compared. Both start empty because FilePath leaves them alone on failure.
    ScvString pathA(""), pathB("");
    a.FilePath(pathA);
    b.FilePath(pathB);
    return !ScvStringsEqual(pathA, pathB);
}

void IndexPercMidiMapRef(const PercMidiMapRef& reference, uint16_t number) {
    ScvString path("");
    const bool hasPath = reference.FilePath(path);
    const std::vector<PercMidiMap>& table = PercMidiMapTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].name == reference.name && (!hasPath || ScvStringsEqual(table[i].path, path))) {
            IndexPercMidiMapRef(number, int(i));
            return;
        }
    // A document that left the table resolves to no map, whatever its name.
    IndexPercMidiMapRef(number, -1);
}

void RebuildPercMidiMapIndex() {
    // This first pass ties references by name only. The loop then corrects those with a file: with
    // two maps named "Kit" at positions 3 and 5, the name gives 3, and a path that belongs to the
    // second gives 5.
    RebuildPercMapRefTable();
    uint16_t number = 0;
    PercMidiMapRef reference;
    while (GetNextPercMidiMapRef(number))
        if (reference.Load(number) && reference.externalFile > 0)
            IndexPercMidiMapRef(reference, number);
}

uint16_t SetPercMidiMapRef(uint16_t number, int index) {
    if (index < 0 || index >= int(PercMidiMapTable().size()))
        return 0;
    // The default map is never stored as a record; reference 0 stands for it. Deleting a record
    // leaves its index entry behind, so the rebuild drops it.
    if (index == 0) {
        if (number != 0)
            DeletePercMidiMapRef(number);
        RebuildPercMidiMapIndex();
        return 0;
    }
    if (number != 0) {
        PercMidiMapRef reference;
        reference.SetFromMap(number, index);
    } else {
        number = PercMidiMapRef::CreateForMap(index);
    }
    // Has to follow the save, whose rebuild could have picked another map of the same name.
    if (number != 0)
        IndexPercMidiMapRef(number, index);
    return number;
}

uint16_t GetPercMidiMapRefFor(const std::u16string& name, const ScvString& relativePath) {
    if (name.empty())
        return 0;
    const int index = FindPercMidiMapByPathAndName(relativePath, name);
    // No match and the default map both come back as 0. For other maps each call makes a new
    // record, even when the document already refers to that map.
    return index < 0 ? 0 : SetPercMidiMapRef(0, index);
}
