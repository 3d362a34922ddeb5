/*
 * Keeps a document's percussion maps, their MIDI links and the staves' drum-staff records in step
 * while maps are looked up, copied, swapped, merged or renumbered. The functions read records by
 * id, change them and write them back, using PercussionMap for the contents and
 * ReplaceDrumStaffMapRefs for the references. A merge redirects the staves before it deletes a
 * map, then closes the gaps in the numbering. Instrument set-up enters through
 * AssignPercussionLayout, which ends in a saved drum-staff record or in a name for the message
 * list. The only state kept in memory between calls is the chain of living UnsetPercussionLayouts
 * objects.
 */
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapUpkeep.h"

#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordKeys.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMapRefs.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/StringResources.h"

#include <string>
#include <vector>

namespace {

constexpr int16_t kNameTag = OtherTag::PercussionMapName;
constexpr int16_t kEntryTag = OtherTag::PercussionNote;
constexpr int16_t kLinkTag = OtherTag::PercussionMapMidiLink;
// Entry n fills incidents 2n and 2n + 1, so entry 3 lies in incidents 6 and 7.
constexpr int kIncisPerEntry = 2;
// A new one-note map from the instrument set-up draws its note on the middle line.
constexpr int16_t kAssignedStaffPosition = 6;
// The message list holds five names at most, then this mark.
constexpr int kListedNameCount = 5;
constexpr char16_t kMoreNames[] = u"...";
constexpr char16_t kNameSeparator[] = u", ";

// Read and written as raw bytes, so the order and size of the fields are the stored format.
struct MapMidiLinkRecord {
    int16_t reference = 0;
    int16_t words[5] = {};
};
static_assert(sizeof(MapMidiLinkRecord) == 12);

int16_t DrumStaffTagOf(bool style) {
    return style ? OtherTag::DrumStaffStyle : OtherTag::DrumStaff;
}

// A null text counts as empty, since a u16string must not be built from a null pointer.
std::u16string UpkeepText(const ScvUString& text) {
    return text.GetText() ? std::u16string(text.GetText()) : std::u16string();
}

// The ids are gathered before anyone acts on them, so callers may delete or move maps inside their
// loops without upsetting the walk. They come in rising order, because each step asks for an id
// above the last; the lowest match is therefore found first.
std::vector<int16_t> ExistingMapIds() {
    std::vector<int16_t> ids;
    for (int16_t id = 0; GetNextPercussionMapId(id);)
        ids.push_back(id);
    return ids;
}

// Every drum-staff record of staves, then of staff styles: the visit changes the map id when it answers true.
bool VisitDrumStaffRecs(bool (*visit)(int16_t&, int16_t, int16_t), int16_t a, int16_t b) {
    bool changed = false;
    for (const bool style : {false, true})
        for (int16_t cmper = 0; GetNextDrumStaffRec(style, cmper);) {
            DrumStaffRec record = LoadDrumStaffRec(style, cmper);
            if (visit(record.mapId, a, b)) {
                SaveDrumStaffRec(style, cmper, record);
                changed = true;
            }
        }
    return changed;
}

} // namespace

// The digits are plain ASCII, so widening them one by one gives valid UTF-16.
void GetDefaultPercussionMapName(int16_t id, ScvUString& out) {
    const std::string number = std::to_string(id);
    out = ScvUString((LoadStringResourceText(LibraryString::DefaultPercLayoutName) + u" " +
                      std::u16string(number.begin(), number.end()))
                         .c_str());
}

// An empty name would match a map whose stored name is empty, so a caller for whom empty means no
// name has to test that first, as AssignPercussionLayout does. The id is left untouched when
// nothing matches.
bool FindPercussionMapByName(const ScvUString& name, int16_t& id) {
    const std::u16string wanted = UpkeepText(name);
    for (const int16_t candidate : ExistingMapIds()) {
        ScvUString stored;
        LoadPercussionMapName(candidate, stored);
        if (UpkeepText(stored) == wanted) {
            id = candidate;
            return true;
        }
    }
    return false;
}

int16_t FindEqualPercussionMap(const PercussionMap& map) {
    for (const int16_t id : ExistingMapIds()) {
        PercussionMap stored;
        stored.Load(id);
        if (stored == map)
            return id;
    }
    return 0;
}

// The result tells a map without a link from one linked to the default map; the reference is 0 in
// both cases.
bool LoadPercussionMapMidiLink(int16_t id, int16_t& reference) {
    MapMidiLinkRecord link;
    const bool found = LoadOtherInci(kLinkTag, uint16_t(id), 0, &link);
    reference = found ? link.reference : 0;
    return found;
}

bool SavePercussionMapMidiLink(int16_t id, int16_t reference) {
    const MapMidiLinkRecord link{reference, {}};
    return SaveOtherInci(kLinkTag, uint16_t(id), 0, &link);
}

bool PercussionMapMidiLinkExists(int16_t id) {
    return OtherInciExists(kLinkTag, uint16_t(id), 0);
}

// The reference number is read before the link goes, since the link is what holds it.
void DeletePercussionMapMidiLink(int16_t id) {
    int16_t reference = 0;
    if (LoadPercussionMapMidiLink(id, reference) && reference != 0)
        DeletePercMidiMapRef(uint16_t(reference));
    DeleteOtherRecords(kLinkTag, uint16_t(id));
}

// The copied name record is what makes the new number count as taken. The link is not copied as it
// stands: deleting a map also deletes the reference record its link names, so a shared reference
// would vanish from under the other map. A map without a link gives a copy without one.
int16_t DuplicatePercussionMap(int16_t id) {
    const int16_t copy = GetFreePercussionMapNumber();
    CopyOtherCmper(kNameTag, uint16_t(id), uint16_t(copy));
    CopyOtherCmper(kEntryTag, uint16_t(id), uint16_t(copy));
    int16_t reference = 0;
    if (LoadPercussionMapMidiLink(id, reference)) {
        // The copy's link names a reference of its own to the same MIDI map.
        const int index = GetPercMidiMapIndex(reference);
        const uint16_t own = index > 0 ? PercMidiMapRef::CreateForMap(index) : 0;
        SavePercussionMapMidiLink(copy, int16_t(own));
    }
    return copy;
}

// Both maps are held in memory before either is written, as each save overwrites the other's
// source.
void SwapPercussionMaps(int16_t a, int16_t b) {
    PercussionMap first, second;
    first.Load(a);
    second.Load(b);
    first.Save(b);
    second.Save(a);
    int16_t linkA = 0, linkB = 0;
    const bool hasA = LoadPercussionMapMidiLink(a, linkA), hasB = LoadPercussionMapMidiLink(b, linkB);
    // Only the link records are deleted here. The reference records they name must survive,
    // because each is about to belong to the other map.
    DeleteOtherRecords(kLinkTag, uint16_t(a));
    DeleteOtherRecords(kLinkTag, uint16_t(b));
    if (hasA)
        SavePercussionMapMidiLink(b, linkA);
    if (hasB)
        SavePercussionMapMidiLink(a, linkB);
    // An unused number keeps the two groups of staves apart. With a = 1, b = 2 and spare 5, staves
    // on 2 go to 5, those on 1 go to 2, and those on 5 go to 1; without the detour both groups
    // would end up on one map.
    const int16_t spare = GetFreePercussionMapNumber();
    ReplaceDrumStaffMapRefs(b, spare);
    ReplaceDrumStaffMapRefs(a, b);
    ReplaceDrumStaffMapRefs(spare, a);
}

// As the ids rise from 1 or more, next never exceeds the id at hand and its number is already
// vacant: 2, 5, 6 become 1, 2, 3. An id already in place must be skipped, because
// MovePercussionMap ends by deleting its source.
void CompactPercussionMapIds() {
    int16_t next = 1;
    for (const int16_t id : ExistingMapIds()) {
        if (id != next)
            MovePercussionMap(id, next);
        ++next;
    }
}

// Maps below first are never removed but still serve as targets. With first = 3, maps 1 and 2
// equal, 3 equal to 1 and 4 different, both 1 and 2 stay, the staves on 3 go to 1, and 4 is
// renumbered 3.
void MergeIdenticalPercussionMaps(int16_t first) {
    std::vector<int16_t> kept;
    for (const int16_t id : ExistingMapIds()) {
        PercussionMap map;
        map.Load(id);
        int16_t same = 0;
        if (id >= first)
            for (const int16_t lower : kept) {
                PercussionMap other;
                other.Load(lower);
                if (other == map) {
                    same = lower;
                    break;
                }
            }
        if (same == 0) {
            kept.push_back(id);
            continue;
        }
        ReplaceDrumStaffMapRefs(id, same);
        DeletePercussionMap(id);
    }
    CompactPercussionMapIds();
}

// The numbers of the remaining maps do not change here.
void PurgeEmptyPercussionMaps() {
    for (const int16_t id : ExistingMapIds())
        if (!PercussionMapHasEntries(id))
            DeletePercussionMap(id);
}

bool PercussionEntryExists(int16_t id, int index) {
    return index >= 0 && OtherInciExists(kEntryTag, uint16_t(id), int16_t(index * kIncisPerEntry));
}

bool DeletePercussionEntry(int16_t id, int index) {
    return index >= 0 && DeleteOtherIncis(kEntryTag, uint16_t(id), int16_t(index * kIncisPerEntry), kIncisPerEntry);
}

bool DrumStaffRecExists(bool style, int16_t cmper) {
    return OtherInciExists(DrumStaffTagOf(style), uint16_t(cmper), 0);
}

// Success means that no record is left, so deleting one that never existed also answers true.
bool DeleteDrumStaffRec(bool style, int16_t cmper) {
    DeleteOtherRecords(DrumStaffTagOf(style), uint16_t(cmper));
    return !DrumStaffRecExists(style, cmper);
}

// The edit object lives until the function returns, so the save falls within it. Loading first
// keeps the record's other fields; a missing record starts from the defaults and is created by the
// save.
bool SetDrumStaffMapId(bool style, int16_t cmper, int16_t id) {
    KeptEdit edit(LibraryString::ChoosePercLayoutCaption);
    DrumStaffRec record = LoadDrumStaffRec(style, cmper);
    record.mapId = id;
    return SaveDrumStaffRec(style, cmper, record);
}

bool GetNextDrumStaffRec(bool style, int16_t& cmper) {
    return NextOtherCmper(DrumStaffTagOf(style), cmper);
}

// With from = 3 and delta = -1, a reference to 3 becomes 2 and 7 becomes 6, while 2 stays. A from
// of 1 or more leaves the references of 0 alone.
bool ShiftDrumStaffMapRefs(int16_t from, int16_t delta) {
    return VisitDrumStaffRecs(
        [](int16_t& mapId, int16_t start, int16_t by) {
            if (uint16_t(mapId) < uint16_t(start))
                return false;
            mapId = int16_t(mapId + by);
            return true;
        },
        from, delta);
}

void NormalizeDrumStaffRecs() {
    for (const bool style : {false, true})
        for (int16_t cmper = 0; GetNextDrumStaffRec(style, cmper);) {
            // The map id has to be read before the delete, which removes all incidents of the
            // record.
            const DrumStaffRec record{LoadDrumStaffRec(style, cmper).mapId, {}};
            DeleteOtherRecords(DrumStaffTagOf(style), uint16_t(cmper));
            SaveDrumStaffRec(style, cmper, record);
        }
}

// A name that cannot be read as 8-bit text is left as it is. The loop does not test whether a name
// is already UTF-16.
void ConvertPercussionMapNamesToUnicode() {
    for (const int16_t id : ExistingMapIds()) {
        ScvString eightBit;
        if (!LoadPercussionMapName8(id, eightBit))
            continue;
        // The system code page's text as UTF-16.
        SavePercussionMapName(id, ScvUString(eightBit.GetText() ? eightBit.GetText() : ""));
    }
}

void AppendToNameList(ScvUString* list, const ScvUString& name) {
    if (!list || UpkeepText(name).empty()) {
        AlertBox(nullptr, MB_ICONERROR, LibraryString::WizardInstrumentsNotAddedAlert, name.GetText());
        return;
    }
    std::u16string text = UpkeepText(*list);
    // The mark closes the list, and later names are dropped.
    if (text.find(kMoreNames) != std::u16string::npos)
        return;
    int separators = 0;
    for (size_t at = text.find(kNameSeparator); at != std::u16string::npos; at = text.find(kNameSeparator, at + 1))
        ++separators;
    // Four separators mean five names, so a sixth call turns A, B, C, D, E into A, B, C, D, E...
    // and adds no name.
    if (separators >= kListedNameCount - 1) {
        text += kMoreNames;
    } else {
        if (!text.empty())
            text += kNameSeparator;
        text += UpkeepText(name);
    }
    *list = ScvUString(text.c_str());
}

namespace {
UnsetPercussionLayouts* innermostUnsetLayouts = nullptr;
} // namespace

// The objects form a stack linked through outer_, so they must be destroyed in the reverse order
// of their making, as local variables are.
UnsetPercussionLayouts::UnsetPercussionLayouts() : outer_(innermostUnsetLayouts) {
    innermostUnsetLayouts = this;
}

UnsetPercussionLayouts::~UnsetPercussionLayouts() {
    innermostUnsetLayouts = outer_;
}

// The pointer is good only as long as the object that owns the list.
ScvUString* UnsetPercussionLayouts::Current() {
    return innermostUnsetLayouts ? &innermostUnsetLayouts->names_ : nullptr;
}

// A closing quote is dropped only after an opening one, so a name that merely ends in a quote
// keeps it. A lone quote gives an empty name.
ScvUString UnquotedPercussionLayoutName(const ScvUString& name) {
    std::u16string text = UpkeepText(name);
    if (!text.empty() && text.front() == u'"') {
        text.erase(0, 1);
        if (!text.empty() && text.back() == u'"')
            text.pop_back();
    }
    return ScvUString(text.c_str());
}

// The three outcomes are tried in order, and the first that works ends the call. Both saves write
// a fresh record, so whatever else the staff's record held is reset.
void AssignPercussionLayout(int16_t cmper, bool style, const ScvUString& layoutName, const ScvUString& noteName,
                            const ScvUString& instrumentName, ScvUString* messageList) {
    const ScvUString layout = UnquotedPercussionLayoutName(layoutName);
    int16_t id = 0;
    if (!UpkeepText(layout).empty() && FindPercussionMapByName(layout, id)) {
        SaveDrumStaffRec(style, cmper, DrumStaffRec{id, {}});
        return;
    }
    // Type 0 stands for no type, whether the note name is empty or unknown.
    const uint16_t type = UpkeepText(noteName).empty() ? 0 : FindPercNoteTypeByName(ScvString(noteName).GetText());
    if (type == 0) {
        AppendToNameList(messageList, instrumentName);
        return;
    }
    PercussionNoteInfo entry;
    entry.noteType = type;
    entry.staffPosition = kAssignedStaffPosition;
    // Same order as the entry's four noteheads: quarter, half, whole, double whole.
    constexpr MusicCharacterIndex kHeads[] = {symQuartHead, symHalfHead, symWholeHead, symDwholeHead};
    for (int k = 0; k < 4; ++k)
        entry.noteheads[k] = static_cast<uint32_t>(GetMusicCharacters()[kHeads[k]]);
    // A temporary map lets the entry be compared with the stored ones, so a second instrument with
    // the same note shares the first one's map instead of adding another.
    PercussionMap map;
    map.AddEntry(entry);
    id = FindEqualPercussionMap(map);
    if (id == 0) {
        const std::u16string base = UpkeepText(instrumentName);
        std::u16string name = base;
        int16_t taken = 0;
        // If Snare is taken, Snare 2 is tried, then Snare 3, until a name is free.
        for (int n = 2; FindPercussionMapByName(ScvUString(name.c_str()), taken); ++n) {
            const std::string suffix = " " + std::to_string(n);
            name = base + std::u16string(suffix.begin(), suffix.end());
        }
        id = GetFreePercussionMapNumber();
        SavePercussionMapName(id, ScvUString(name.c_str()));
        AppendPercussionEntry(id, entry);
    }
    SaveDrumStaffRec(style, cmper, DrumStaffRec{id, {}});
}
