#include "Scv/Midi/PercussionLayoutUpgrade.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapUpkeep.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionTranspose.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/PercussionMapOlder.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

namespace {

constexpr char16_t kConversionTableName[] = u"PercMapConversionTable.txt";
// A larger table is taken as damaged and left unread.
constexpr int32_t kMostConversionTableBytes = 1 << 20;
// From this data version layout names are UTF-16.
constexpr uint32_t kUnicodeLayoutNameVersion = 0x11000257;
constexpr uint8_t kKeepKey = 255;
constexpr int16_t kAnyNoteType = 0;
// Note types the layout gives an old note whose key has none, counting down.
constexpr uint16_t kUnplacedNoteType = 0xFFF;
constexpr uint16_t kFirstFallbackNoteType = 0xFFE;
// A route record: the percussion map reference at byte 6, the sound from byte 8.
constexpr int kRouteBytes = 24;
constexpr int kRouteMapOffset = 6;

#pragma pack(push, 1)
// The percussion record of a staff or staff style in the per-staff key tables: the layout, the keys the staff
// used (bit k % 16 of word k / 16), then words the newer record keeps zero.
struct OldDrumStaffRec {
    int16_t layout = 0;
    uint16_t keys[kMidiKeyCount / 16] = {};
    int16_t rest[3] = {};
};
// The old key record of a layout (Details OldPercussionLayoutKeys, cmper1 the layout, cmper2 the key).
struct OldLayoutKeyRec {
    int16_t key = 0;
    int16_t staffPosition = 0;
    int16_t shortNotehead = 0;
    int16_t otherNotehead = 0;
    int16_t spare = 0;
};
#pragma pack(pop)
static_assert(sizeof(OldDrumStaffRec) == 24);
static_assert(sizeof(OldLayoutKeyRec) == kDetailInciSize);

// The old maps' Others records as the conversion reads and writes them: up to 24 bytes from incident 0 (the bytes
// read), the first incident's 12 bytes written back, and every incident of a cmper deleted.
constexpr int kOldRecordBytes = 24;
int LoadOtherRecord24(int16_t tag, int16_t cmper, void* buffer) {
    return LoadOtherMultiInci(tag, uint16_t(cmper), 0, buffer, kOldRecordBytes);
}
bool SaveOtherRecord12(int16_t tag, int16_t cmper, const void* buffer) {
    return SaveOtherInci(tag, uint16_t(cmper), 0, buffer);
}
void DeleteOtherRecord(int16_t tag, int16_t cmper) {
    DeleteOtherRecords(tag, uint16_t(cmper));
}

struct UpgradeLists {
    std::vector<OldToNewCmper> oldToNew;
    std::vector<NewLibInputMIDIMap> inputMaps;
};

UpgradeLists& Lists() {
    static UpgradeLists lists;
    return lists;
}

const GlobalReset listsReset([] { Lists() = {}; });

bool OlderNoteForm() {
    return GetDataVersion() <= kLastOldPercussionEntryVersion;
}

// The name of a layout as 8-bit text.
std::string LoadLayoutName(int16_t id) {
    if (GetDataVersion() < kUnicodeLayoutNameVersion) {
        ScvString name;
        LoadOtherScvString(OtherTag::PercussionMapName, uint16_t(id), 0, name);
        return name.GetText() ? name.GetText() : "";
    }
    ScvUString name;
    LoadPercussionMapName(id, name);
    return Utf16ToUtf8(name.GetText() ? std::u16string_view(name.GetText()) : std::u16string_view());
}

void SaveLayoutName(int16_t id, const std::string& name) {
    DeleteOtherRecords(OtherTag::PercussionMapName, uint16_t(id));
    if (GetDataVersion() < kUnicodeLayoutNameVersion)
        SaveOtherScvString(OtherTag::PercussionMapName, uint16_t(id), 0, ScvString(name.c_str()));
    else
        SavePercussionMapName(id, ScvUString(Utf8ToUtf16(name).c_str()));
}

std::string DefaultLayoutName(int16_t id) {
    return WideToAnsi(CachedStringResource(LibraryString::DefaultPercLayoutName)) + " " + std::to_string(id);
}

// The notes of a layout in the form the document holds: one 12-byte incident each up to the older layout's last
// data version, their notehead codes carried as they stand (the upgrade of that layout converts them later).
std::vector<PercussionNoteInfo> LoadLayoutNotes(int16_t id) {
    std::vector<PercussionNoteInfo> notes;
    if (OlderNoteForm()) {
        const int count = CountOtherIncis(OtherTag::PercussionNote, uint16_t(id));
        for (int k = 0; k < count; ++k) {
            OldPercussionEntry old;
            if (!LoadOtherInci(OtherTag::PercussionNote, uint16_t(id), int16_t(k), &old))
                break;
            PercussionNoteInfo& note = notes.emplace_back();
            note.noteType = old.noteType;
            note.staffPosition = old.staffPosition;
            for (int i = 0; i < 4; ++i)
                note.noteheads[i] = old.noteheads[i];
        }
        return notes;
    }
    PercussionNoteInfo note;
    for (int k = 0; LoadPercussionEntry(id, k, note); ++k)
        notes.push_back(note);
    return notes;
}

void SaveLayoutNotes(int16_t id, const std::vector<PercussionNoteInfo>& notes) {
    DeletePercussionEntries(id);
    for (size_t k = 0; k < notes.size(); ++k) {
        if (!OlderNoteForm()) {
            SavePercussionEntry(id, int(k), notes[k]);
            continue;
        }
        OldPercussionEntry old;
        old.noteType = notes[k].noteType;
        old.staffPosition = notes[k].staffPosition;
        for (int i = 0; i < 4; ++i)
            old.noteheads[i] = uint16_t(notes[k].noteheads[i]);
        AppendOtherInci(OtherTag::PercussionNote, uint16_t(id), &old);
    }
}

void SaveLayoutMapRef(int16_t id, int16_t reference) {
    const int16_t link[kOtherInciWords] = {reference};
    SaveOtherInci(OtherTag::PercussionMapMidiLink, uint16_t(id), 0, link);
}

// The note type an old key record becomes in the layout: the default MIDI map's type of its key, else a type of
// its own; the next variant (or a free type) while the layout has a different note of that type. A note equal to
// one the layout has is not added again.
uint16_t AddOldNote(std::vector<PercussionNoteInfo>& notes, uint8_t key, const OldLayoutKeyRec& old) {
    uint16_t type = key < kMidiKeyCount ? uint16_t(GetPercMidiMapNoteType(0, key)) : 0;
    // A key the default map has no type for is placed as a type of its own (0 names no type).
    if (type == 0)
        type = kUnplacedNoteType;
    uint16_t fallback = kFirstFallbackNoteType;
    PercussionNoteInfo note;
    note.staffPosition = old.staffPosition;
    note.noteheads[0] = uint16_t(old.shortNotehead);
    for (int i = 1; i < 4; ++i)
        note.noteheads[i] = uint16_t(old.otherNotehead);
    for (;;) {
        note.noteType = type;
        const auto same =
            std::find_if(notes.begin(), notes.end(), [&](const PercussionNoteInfo& n) { return n.noteType == type; });
        if (same == notes.end())
            break;
        if (*same == note)
            return type;
        if (!NextPercNoteTypeVariant(type))
            type = fallback--;
    }
    notes.push_back(note);
    return type;
}

std::vector<uint8_t> KeysOf(const OldDrumStaffRec& record) {
    // The record is packed: its words are read by value.
    uint16_t words[8] = {};
    std::memcpy(words, record.keys, sizeof words);
    std::vector<uint8_t> keys;
    ListKeysInKeySet(words, keys);
    return keys;
}

// A layout of its own for a staff (tag DrumStaff) or staff style (DrumStaffStyle) of the per-staff key tables,
// made of the old layout's key records for the keys it used; whether one was made.
bool SplitStaffPercussionLayout(int16_t owner, int16_t tag) {
    OldDrumStaffRec record;
    if (LoadOtherRecord24(tag, owner, &record) < int(sizeof record) || record.layout == 0)
        return false;
    const std::vector<uint8_t> keys = KeysOf(record);
    if (keys.empty())
        return false;
    const int16_t oldLayout = record.layout;
    const int16_t layout = GetFreePercussionMapNumber();
    record.layout = layout;
    // The layout lies in the first incident; the keys after it stay as they were.
    SaveOtherRecord12(tag, owner, &record);

    std::vector<OldToNewCmper>& oldToNew = Lists().oldToNew;
    auto made = std::find_if(oldToNew.begin(), oldToNew.end(),
                             [&](const OldToNewCmper& e) { return e.oldLayout == oldLayout; });
    if (made == oldToNew.end())
        made = oldToNew.insert(oldToNew.end(), OldToNewCmper{oldLayout, {}});
    made->newLayouts.push_back(uint16_t(layout));
    const size_t count = made->newLayouts.size();

    std::string name = LoadLayoutName(oldLayout);
    if (name.empty())
        name = DefaultLayoutName(layout);
    else if (count > 1)
        name += "-" + std::to_string(count);

    std::vector<PercussionNoteInfo> notes;
    NewLibInputMIDIMap& input = Lists().inputMaps.emplace_back();
    input.layout = layout;
    for (const uint8_t key : keys) {
        OldLayoutKeyRec old;
        if (!LoadLegacyPercDetail(uint16_t(oldLayout), key, &old))
            continue;
        input.items.push_back({int16_t(AddOldNote(notes, key, old)), key, {}});
    }
    SaveLayoutNotes(layout, notes);
    SaveLayoutName(layout, name);
    SaveLayoutMapRef(layout, 0);
    return true;
}

// The plain staves of the current part's list 0, each once.
std::vector<int16_t> ListedStaves() {
    const IULIST list(kScoreIUList);
    std::vector<int16_t> staves;
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i].inst > 0 && std::find(staves.begin(), staves.end(), list[i].inst) == staves.end())
            staves.push_back(list[i].inst);
    return staves;
}

// The stretches of the staff between staff-style changes; the whole piece when it has none.
std::vector<MeasPointRange> StyleRanges(int16_t staff) {
    StaffStyleAssignList assignments;
    assignments.Load(staff);
    SCVLIST<MeasPointRange> segments;
    assignments.GetSegments(segments);
    std::vector<MeasPointRange> ranges;
    for (int i = 0; i < segments.GetSize(); ++i)
        ranges.push_back(segments[i]);
    if (ranges.empty())
        ranges.push_back(MeasPointRange::WholePiece());
    return ranges;
}

// The layout that the staff record in effect at the point shows; 0 when it is no percussion staff or has none.
int16_t PercussionLayoutAt(int16_t staff, const MeasPoint& point) {
    StaffSpec spec;
    if (!spec.Load(staff, point.meas, point.pos, kStaffSpecRecordVersion) || !spec.IsPercussion())
        return 0;
    return LoadDrumStaffRecOf(spec.drumStaff).mapId;
}

// Whether a range already rewritten in another part covers the range.
bool CoveredByDone(const std::vector<std::pair<int16_t, MeasPointRange>>& done, int16_t staff,
                   const MeasPointRange& range) {
    const int16_t measure = range.start.meas;
    return std::any_of(done.begin(), done.end(), [&](const auto& entry) {
        const MeasPointRange& d = entry.second;
        return entry.first == staff && (d.start.meas < measure || (d.start.meas == measure && d.start.pos == 0)) &&
               (d.end.meas > measure || (d.end.meas == measure && d.end.pos >= 0));
    });
}

void ApplyConverterToStaves(int16_t layout, const PercussionTransposeInfo& info) {
    std::vector<std::pair<int16_t, MeasPointRange>> done;
    ForEachPart([&](uint16_t part) {
        for (const int16_t staff : ListedStaves())
            for (const MeasPointRange& range : StyleRanges(staff)) {
                if (PercussionLayoutAt(staff, range.start) != layout)
                    continue;
                if (part != SCORE_PART_ID && CoveredByDone(done, staff, range))
                    continue;
                InvalidateCurrentPercussionMap();
                RewritePercussionNotes(staff, range, info);
                done.emplace_back(staff, range);
            }
        return true;
    });
}

// The routes of the staves showing the layout that play through the source map play through the target.
void UpdateStaffMapEntries(int16_t layout, int32_t source, int32_t target) {
    std::set<int16_t> routes;
    for (const int16_t staff : ListedStaves()) {
        if (GetDrumStaffMapId(false, staff) != layout)
            continue;
        for (int i = 0; i < PlaySpecEntry::kCount; ++i)
            if (const int16_t route = GetPlaySpecRoute(uint16_t(staff), false, i); route >= 0)
                routes.insert(route);
    }
    for (const int16_t route : routes) {
        PlaybackRoute record = LoadRoute(route);
        if (GetPercMidiMapIndex(record.percussionMap) != source)
            continue;
        const int16_t reference = StorePercMapRef(target);
        if (reference < 0)
            return;
        record.percussionMap = reference;
        SaveRoute(route, record);
    }
}

bool IsTableSpace(char c) {
    return static_cast<unsigned char>(c) < 0x80 && std::isspace(static_cast<unsigned char>(c));
}

std::string TableField(std::string_view raw) {
    while (!raw.empty() && IsTableSpace(raw.front()))
        raw.remove_prefix(1);
    while (!raw.empty() && IsTableSpace(raw.back()))
        raw.remove_suffix(1);
    std::string field;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == ',')
            continue;
        field += raw[i];
    }
    return field;
}

bool ReadConversionTable(std::string& table) {
    const WCHAR* folder = GetProgramFolderPath(kFolderConfigFiles);
    if (!folder || folder[0] == 0)
        return false;
    MENSORFILE file(folder);
    file.AppendToPath(kConversionTableName);
    if (!file.Exists() || file.Open(0) != 0)
        return false;
    int32_t length = 0;
    bool read = file.GetLength(length) == 0 && length >= 0 && length <= kMostConversionTableBytes;
    if (read) {
        table.resize(size_t(length));
        int32_t got = 0;
        read = file.Read(table.data(), length, &got) == 0 && got == length;
    }
    file.Close();
    return read;
}

} // namespace

const std::vector<OldToNewCmper>& GetOldToNewLayouts() {
    return Lists().oldToNew;
}

const std::vector<NewLibInputMIDIMap>& GetNewLayoutInputMaps() {
    return Lists().inputMaps;
}

bool SVNoteTypeConverter::Convert(int16_t layoutId, int32_t source, int32_t target) {
    layout = layoutId;
    sourceMap = source;
    targetMap = target;
    std::vector<PercussionNoteInfo> notes = LoadLayoutNotes(layout);
    if (notes.empty())
        return false;
    PercussionTransposeInfo info;
    for (PercussionNoteInfo& note : notes) {
        const uint8_t key = GetPercMidiMapKeyForType(source, note.noteType);
        const int16_t type = key < kMidiKeyCount ? GetPercMidiMapNoteType(target, key) : int16_t(0);
        if (type == 0)
            continue;
        info.AddRule(kKeepKey, int16_t(note.noteType), kKeepKey, type);
        note.noteType = uint16_t(type);
    }
    SaveLayoutNotes(layout, notes);
    ApplyConverterToStaves(layout, info);
    UpdateStaffMapEntries(layout, source, target);
    const int16_t reference = StorePercMapRef(target);
    if (reference >= 0)
        SaveLayoutMapRef(layout, reference);
    return true;
}

bool ParsePercMapConversionLine(std::string_view line, PercMapConversionRow& row) {
    size_t first = 0;
    while (first < line.size() && IsTableSpace(line[first]))
        ++first;
    if (first == line.size() || line.substr(first, 2) == "//")
        return false;
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t i = 0; i <= line.size(); ++i)
        if (i == line.size() || (line[i] == ',' && (i == 0 || line[i - 1] != '\\'))) {
            fields.push_back(TableField(line.substr(start, i - start)));
            start = i + 1;
        }
    fields.resize(std::max<size_t>(fields.size(), 3));
    row = {fields[0], fields[1], AnsiToWide(fields[2])};
    return true;
}

int32_t FindPercMapForLayout(std::string_view table, std::string_view layoutName) {
    size_t at = 0;
    while (at < table.size()) {
        size_t end = table.find_first_of("\r\n", at);
        if (end == std::string_view::npos)
            end = table.size();
        PercMapConversionRow row;
        const bool parsed = ParsePercMapConversionLine(table.substr(at, end - at), row);
        at = end + (table.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        if (!parsed || row.layout != layoutName)
            continue;
        std::u16string path;
        if (!row.path.empty()) {
            path = GetProgramFolderPath(kFolderPercussionMaps);
            std::string relative = row.path;
            std::replace(relative.begin(), relative.end(), '\\', '/');
            path += u'/' + AnsiToWide(relative);
        }
        const std::vector<PercMidiMap>& maps = PercMidiMapTable();
        for (size_t i = 0; i < maps.size(); ++i)
            if (Utf8ToUtf16(maps[i].path.GetText() ? maps[i].path.GetText() : "") == path && maps[i].name == row.map)
                return int32_t(i);
        return -1;
    }
    return -1;
}

bool ConvertPercussionLayoutsWithTable() {
    std::string table;
    if (!ReadConversionTable(table))
        return false;
    std::vector<int16_t> layouts;
    for (int16_t id = 0; GetNextPercussionMapId(id);)
        layouts.push_back(id);
    bool refsRebuilt = false;
    for (const int16_t layout : layouts) {
        const int32_t map = FindPercMapForLayout(table, LoadLayoutName(layout));
        if (map < 0)
            continue;
        if (!refsRebuilt) {
            RebuildPercMapRefTable();
            refsRebuilt = true;
        }
        SVNoteTypeConverter().Convert(layout, 0, map);
    }
    return true;
}

void UpgradeOldPercussionLayouts() {
    Lists() = {};
    // Routes of the key tables kept a map and a sound that the newer routes read otherwise.
    SCVLIST<short> routes;
    ListOtherCmpers(OtherTag::Channel, 0, 0xFFFF, routes);
    for (int i = 0; i < routes.GetSize(); ++i) {
        unsigned char record[kRouteBytes] = {};
        const int bytes = LoadOtherMultiInci(OtherTag::Channel, uint16_t(routes[i]), 0, record, kRouteBytes);
        if (bytes <= kRouteMapOffset)
            continue;
        std::memset(record + kRouteMapOffset, 0, size_t(bytes - kRouteMapOffset));
        SaveOtherMultiInci(OtherTag::Channel, uint16_t(routes[i]), 0, record, bytes);
    }
    const int16_t firstNew = GetFreePercussionMapNumber();

    for (const int16_t staff : ListedStaves()) {
        StaffSpec spec;
        if (spec.LoadRecord(staff) && spec.IsPercussion() && !SplitStaffPercussionLayout(staff, OtherTag::DrumStaff))
            DeleteOtherRecord(OtherTag::DrumStaff, staff);
    }
    StaffStyle style;
    for (int16_t id = 0; style.LoadNext(id, 2);) {
        bool overridden = false;
        if (style.GetNotationStyleCode(overridden) == 2 && overridden &&
            !SplitStaffPercussionLayout(id, OtherTag::DrumStaffStyle))
            DeleteOtherRecord(OtherTag::DrumStaffStyle, id);
    }

    DeleteAllLegacyPercDetails1038();
    // The staves' and styles' records keep their layout alone, without the old key data.
    NormalizeDrumStaffRecs();

    ForEachPart([](uint16_t) {
        for (const int16_t staff : ListedStaves())
            for (const MeasPointRange& range : StyleRanges(staff)) {
                const int16_t layout = PercussionLayoutAt(staff, range.start);
                const auto& maps = Lists().inputMaps;
                const auto input = std::find_if(maps.begin(), maps.end(),
                                                [&](const NewLibInputMIDIMap& m) { return m.layout == layout; });
                if (layout == 0 || input == maps.end())
                    continue;
                PercussionTransposeInfo info;
                for (const PercussionMIDIMapItem& item : input->items)
                    info.AddRule(item.key, kAnyNoteType, kKeepKey, item.noteType);
                RewritePercussionNotes(staff, range, info);
            }
        return true;
    });

    for (int16_t id = 1; id < firstNew; ++id)
        if (PercussionMapExists(id))
            DeletePercussionMap(id);

    DeleteAllLegacyPercDetails1039();
    PurgeEmptyPercussionMaps();
    // Identical layouts: the staves and styles of a later one show the earliest.
    std::vector<std::pair<int16_t, std::vector<PercussionNoteInfo>>> kept;
    std::vector<int16_t> layouts;
    for (int16_t id = 0; GetNextPercussionMapId(id);)
        layouts.push_back(id);
    for (const int16_t id : layouts) {
        std::vector<PercussionNoteInfo> notes = LoadLayoutNotes(id);
        const auto same = std::find_if(kept.begin(), kept.end(), [&](const auto& k) { return k.second == notes; });
        if (same == kept.end()) {
            kept.emplace_back(id, std::move(notes));
            continue;
        }
        ReplaceDrumStaffMapRefs(id, same->first);
        DeletePercussionMap(id);
    }

    ConvertPercussionLayoutsWithTable();
    InvalidateCurrentPercussionMap();
}
