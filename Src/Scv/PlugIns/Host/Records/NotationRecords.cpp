// The record exchange of measure-number regions (SOMN: key the region's cmper, index + 1) and note-shape tables
// (D 0x15 HI for the document's and staves' tables, D 0x15 HY for staff styles': key owner, class 0-3 and
// incident; class 4 the table's flag). Plug-ins of the host's layout exchange the stored forms: the 350-byte region
// and 101 code points a class; older plug-ins write the 94- and 196-byte regions, which are converted as the upgrade
// converts them (the oldest generation's incidents are refused), and 8-bit characters of the notehead font.
// Percussion-map entries (Others 313: key map id and entry index) go as the 20-byte entry, or as the older 12-byte
// entry of 8-bit characters for plug-ins before layout 17.

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Graf/Drvr/Layout/Entries/NoteShapes.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbRegion.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/MeasNumbRegionOlder.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/PercussionMapOlder.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Scv/PlugIns/Host/Records/RecordCodes.h"
#include "Scv/PlugIns/Host/Records/RecordHandlers.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// The layouts of the plug-in's version.
constexpr uint32_t kRegion350Layout = 0x11000000;
// Versions from here up to 0x10FFFFFF use the 196-byte region, and lower ones the 94-byte region.
constexpr uint32_t kRegion196Layout = 0x0F000000;
// The sizes are taken from the structures because the regions are copied as raw bytes. A change to
// a structure's members or packing changes what plug-ins exchange.
constexpr int32_t kRegion350Size = sizeof(MeasNumbRegion);
constexpr int32_t kRegion196Size = sizeof(MeasNumbRegion_Scv2010b23);
constexpr int32_t kRegion94Size = sizeof(MeasNumbRegion_PreScv2010b23);
constexpr int kShapeRows = NoteShapesList::kRows;

// ---- Measure-number regions.

bool LoadRegion(RecordCall& call) {
    // Reported ahead of the load, so the caller learns the size even when the region does not
    // exist.
    call.ReportSize(kRegion350Size);
    // Keys count from 1 and the region list from 0: key 3 is list index 2.
    const int index = call.K(0) - 1;
    MeasNumbRegion region;
    // Loaded before the buffer is tested, so a call without a buffer also answers whether the
    // region exists.
    if (!region.Load(index))
        return false;
    if (!call.buffer)
        return true;
    // Only the host's layout is read; older plug-ins get no region.
    if (call.version < kRegion350Layout || call.count != kRegion350Size)
        return false;
    std::memcpy(call.buffer, &region, sizeof region);
    return true;
}

// Takes the bytes apart from the call so that CreateRegion can pass its own patched copy. They
// must hold RegionSizeOf(call.version) bytes; both callers check the count first.
bool SaveRegionFrom(const RecordCall& call, const void* bytes) {
    const int index = call.K(0) - 1;
    // A key of 0 or less names no region: nothing is stored, yet the call reports success.
    if (index < 0)
        return true;
    MeasNumbRegion region;
    if (call.version >= kRegion350Layout) {
        std::memcpy(&region, bytes, sizeof region);
        // Forces a terminator into the last element of both texts, since a plug-in may fill the
        // arrays to the end. The converted older forms do not pass through this line.
        region.prefix[MeasNumbRegion::kTextLength - 1] = region.suffix[MeasNumbRegion::kTextLength - 1] = 0;
    } else if (call.version >= kRegion196Layout) {
        MeasNumbRegion_Scv2010b23 older;
        std::memcpy(&older, bytes, sizeof older);
        // The overload is chosen by the argument's type: the 196-byte form needs one conversion to
        // become the current region.
        region = ConvertMeasNumbRegion(older);
    } else {
        MeasNumbRegion_PreScv2010b23 oldest;
        std::memcpy(&oldest, bytes, sizeof oldest);
        // Two conversions in a row, 94 to 196 bytes and 196 to 350. The older form has no direct
        // path here, so a change to the middle step affects it too.
        region = ConvertMeasNumbRegion(ConvertMeasNumbRegion(oldest));
    }
    return region.Save(index);
}

// The version ranges must match the branches of SaveRegionFrom, which copies as many bytes as are
// checked here. Version 0x10000000, for example, gives the 196-byte size in both.
int32_t RegionSizeOf(uint32_t version) {
    return version >= kRegion350Layout ? kRegion350Size : version >= kRegion196Layout ? kRegion196Size : kRegion94Size;
}

// A larger count is accepted and its tail ignored, while the load asks for the exact size.
bool SaveRegion(RecordCall& call) {
    if (!call.buffer || call.count < RegionSizeOf(call.version))
        return false;
    return SaveRegionFrom(call, call.buffer);
}

// Works in two steps: a region is appended to the list and saved to obtain its index and number,
// then the plug-in's values are stored over it under that number.
bool CreateRegion(RecordCall& call) {
    if (!call.buffer || call.count < RegionSizeOf(call.version))
        return false;
    // The new region starts as a copy of the first one in the list. With an empty list it starts
    // from the defaults and covers measure 1 alone.
    MeasNumbRegionListEditor editor(0, true);
    MeasNumbRegion added;
    if (!editor.GetRegion(0, added)) {
        added = MeasNumbRegion();
        added.startMeas = added.endMeas = 1;
    }
    // Clears the number copied from the first region, so the new one does not enter the list
    // carrying the other's number.
    added.region = 0;
    const int16_t index = editor.AppendRegion(added);
    if (index < 0)
        return false;
    // Has to come before the load below, which fetches the new region by its index to learn the
    // number it was given.
    editor.Save();
    MeasNumbRegion saved;
    saved.Load(index);
    // Index 4 becomes key 5. The key must be set before SaveRegionFrom runs, because that function
    // takes its index from it.
    call.SetK(0, static_cast<int16_t>(index + 1));
    // The plug-in's values, numbered as the list numbered the new region.
    const int32_t size = RegionSizeOf(call.version);
    // The number is patched into a copy, so the caller's buffer stays as it was. Each form keeps
    // the number at its own offset, hence the three cases below.
    std::vector<uint8_t> copy(static_cast<size_t>(size));
    std::memcpy(copy.data(), call.buffer, static_cast<size_t>(size));
    if (call.version >= kRegion350Layout)
        std::memcpy(copy.data() + offsetof(MeasNumbRegion, region), &saved.region, sizeof saved.region);
    else if (call.version >= kRegion196Layout)
        std::memcpy(copy.data() + offsetof(MeasNumbRegion_Scv2010b23, region), &saved.region, sizeof saved.region);
    else
        std::memcpy(copy.data() + offsetof(MeasNumbRegion_PreScv2010b23, region), &saved.region, sizeof saved.region);
    return SaveRegionFrom(call, copy.data());
}

// Rebuilds the list without the region instead of removing it in place. The regions behind it are
// appended one place earlier, so after key 2 of three is deleted, the former key 3 is reached as
// key 2. Callers must not hold on to higher keys.
bool DeleteRegion(RecordCall& call) {
    MeasNumbRegionListEditor editor(0, true);
    const int index = call.K(0) - 1;
    if (index < 0 || index >= editor.Count())
        return false;
    MeasNumbRegionListEditor kept;
    // A region that cannot be fetched is left out of the new list as well.
    for (int i = 0; i < editor.Count(); ++i) {
        MeasNumbRegion region;
        if (i != index && editor.GetRegion(i, region))
            kept.AppendRegion(region);
    }
    // Nothing is stored before this point; a key out of range has already returned with the list
    // unchanged.
    kept.Save();
    return true;
}

// Steps through the stored incidents by cmper, starting from the key in the call, and puts the
// cmper found back as the new key.
bool StepRegion(RecordCall& call, bool forward) {
    eOtherKey key(OtherTag::MeasNumbRegion, static_cast<uint16_t>(call.K(0)), GetCurrentPartId(), 0x7FFF);
    const bool found =
        forward ? NextOtherInci(key, OtherTag::MeasNumbRegion) : PreviousOtherInci(key, OtherTag::MeasNumbRegion);
    // The key found must still belong to the regions' tag, or the cmper of a foreign record would
    // be returned as a region key.
    if (!found || key.tag != OtherTag::MeasNumbRegion)
        return false;
    call.SetK(0, key.cmper);
    // LoadRegion runs in either case and reports the size. Its result counts only when there is a
    // buffer; without one, finding the key is enough.
    return LoadRegion(call) || !call.buffer;
}

// The slots stand in the order load, save, create, delete, previous, next. The last two differ
// only in the flag they pass, so exchanging them would reverse the plug-in's walk.
constexpr RecordHandler kRegionHandler{
    LoadRegion,
    SaveRegion,
    CreateRegion,
    DeleteRegion,
    [](RecordCall& call) { return StepRegion(call, false); },
    [](RecordCall& call) { return StepRegion(call, true); },
};

// The oldest generation's region went as eight 12-byte incidents of "otMN" at the region's number, under the tag
// of the current region record; stored as they come they would overwrite the region with pieces no reader takes.
// The host takes no such incident: a plug-in of that generation gets and changes no region.
bool RefuseOldestRegion(RecordCall&) {
    return false;
}

// Every slot is filled with the refusal, so that no operation on the old code reaches the current
// region record.
constexpr RecordHandler kOldestRegionHandler{RefuseOldestRegion, RefuseOldestRegion, RefuseOldestRegion,
                                             RefuseOldestRegion, RefuseOldestRegion, RefuseOldestRegion};

// ---- Note-shape tables.

int16_t ShapeTagOf(uint32_t code) {
    // Only the two tag characters in the code decide; a code with anything but HY goes to the
    // document's and staves' tables.
    return RecordCodeOldTag(code) == MakeOldTag('H', 'Y') ? DetailTag::ShapeNotesStyle : DetailTag::ShapeNotes;
}

// Load and save both translate 8-bit characters through this font. Using different fonts in the
// two directions would change the shapes when a plug-in loads a table and saves it back.
int16_t NoteheadFont() {
    return MENSORFONT::OfKind(FontKind::Noteheads).font;
}

// Wide calls carry 4 bytes a row, the others 2.
bool Wide(const RecordCall& call) {
    return call.version >= kRegion350Layout;
}

// With 101 rows this is 410 bytes for wide calls and 210 for the others. The 6 or 8 bytes behind
// the rows are cleared by the load and not read by the save.
int32_t ShapeSizeOf(const RecordCall& call) {
    return Wide(call) ? kShapeRows * 4 + 6 : kShapeRows * 2 + 8;
}

// A class other than 0, 1 or 2 falls through to the quarter value, so callers must check the range
// first, as LoadShapes and SaveShapes do.
uint32_t ClassValue(const NoteShapes& row, int cls) {
    return cls == 0 ? row.breve : cls == 1 ? row.whole : cls == 2 ? row.half : row.quarter;
}

// Must keep the same mapping as ClassValue. The conditional chain yields the member itself, not a
// copy, which is why it can be assigned to.
void SetClassValue(NoteShapes& row, int cls, uint32_t value) {
    (cls == 0 ? row.breve : cls == 1 ? row.whole : cls == 2 ? row.half : row.quarter) = value;
}

bool LoadShapes(RecordCall& call) {
    call.ReportSize(ShapeSizeOf(call));
    const int16_t tag = ShapeTagOf(call.code);
    const auto owner = static_cast<uint16_t>(call.K(0));
    const int cls = call.K(1);
    NoteShapesList list;
    if (cls < 0 || cls >= NoteShapesList::kClasses || !list.Load(tag, owner, false))
        return false;
    if (!call.buffer)
        return true;
    // Cleared first, and never beyond the caller's count. Rows the list does not have then read as
    // 0, the value SaveShapes takes as the end of the table.
    std::memset(call.buffer, 0, static_cast<size_t>(std::min(call.count, ShapeSizeOf(call))));
    const int rows = std::min(list.GetSize(), kShapeRows);
    TextEngineServices& text = Notify<TextEngineServices>();
    for (int row = 0; row < rows; ++row) {
        const uint32_t value = ClassValue(list[row], cls);
        // Writes only rows that fit whole. A wide call with a count of 10 gets rows 0 and 1, and
        // its bytes 8 and 9 stay 0.
        if (Wide(call) && (row + 1) * 4 <= call.count) {
            std::memcpy(call.Bytes() + row * 4, &value, 4);
        } else if (!Wide(call) && (row + 1) * 2 <= call.count) {
            const int16_t narrow = text.UnicodeToFontChar(value, NoteheadFont());
            std::memcpy(call.Bytes() + row * 2, &narrow, 2);
        }
    }
    return true;
}

// Serves create as well as save. It builds a fresh list with values for the one class and hands
// that class to the store.
bool SaveShapes(RecordCall& call) {
    const int16_t tag = ShapeTagOf(call.code);
    const auto owner = static_cast<uint16_t>(call.K(0));
    const int cls = call.K(1);
    if (cls < 0 || cls >= NoteShapesList::kClasses)
        return false;
    NoteShapesList list;
    // Starts from full-length default rows, so each row the plug-in does not supply is saved with
    // its default and not with its former value.
    list.SetSize(kShapeRows);
    for (int row = 0; row < kShapeRows; ++row)
        list[row] = NoteShapes();
    TextEngineServices& text = Notify<TextEngineServices>();
    // Without a buffer the loop does not run, and the class is saved with the default rows.
    for (int row = 0; call.buffer && row < kShapeRows; ++row) {
        uint32_t value = 0;
        if (Wide(call)) {
            if ((row + 1) * 4 > call.count)
                break;
            std::memcpy(&value, call.Bytes() + row * 4, 4);
        } else {
            if ((row + 1) * 2 > call.count)
                break;
            int16_t narrow = 0;
            std::memcpy(&narrow, call.Bytes() + row * 2, 2);
            // Only the low byte counts as the character: 0x0141 is read as 0x41. A low byte of 0
            // gives 0 without asking the text engine.
            value = narrow & 0xFF ? text.FontCharToUnicode(static_cast<uint8_t>(narrow & 0xFF), NoteheadFont()) : 0;
        }
        // The first 0 ends the table. If row 2 is 0, rows 3 and up keep their defaults whatever
        // the buffer holds there.
        if (value == 0)
            break;
        SetClassValue(list[row], cls, value);
    }
    list.SaveClass(tag, owner, cls);
    return true;
}

// Removes the incidents 0 to 0x7FFF of the owner and class; the incident in the third key is not
// looked at.
bool DeleteShapes(RecordCall& call) {
    return DeleteDetailIncis(ShapeTagOf(call.code), static_cast<uint16_t>(call.K(0)), static_cast<uint16_t>(call.K(1)),
                             0, 0x7FFF);
}

// The third key only places the step among the incidents. The load that follows reads the whole
// class of the owner found.
bool StepShapes(RecordCall& call, bool forward) {
    const int16_t tag = ShapeTagOf(call.code);
    eDetailKey key(tag, static_cast<uint16_t>(call.K(0)), static_cast<uint16_t>(call.K(1)), GetCurrentPartId(),
                   call.K(2));
    const bool found = forward ? NextDetailInci(key, tag) : PreviousDetailInci(key, tag);
    if (!found)
        return false;
    call.SetK(0, key.cmper1);
    call.SetK(1, key.cmper2);
    call.SetK(2, key.inci);
    // With no buffer LoadShapes is not called, so the step then reports no size, unlike the step
    // through the regions.
    return !call.buffer || LoadShapes(call);
}

constexpr RecordHandler kShapesHandler{
    LoadShapes,
    SaveShapes,
    SaveShapes,
    DeleteShapes,
    [](RecordCall& call) { return StepShapes(call, false); },
    [](RecordCall& call) { return StepShapes(call, true); },
};

// ---- Percussion-map entries.

constexpr int32_t kPercEntrySize = kPercussionNoteInfoStoredBytes;
// Both entry sizes are compared for equality below, so they also serve to recognise the caller's
// layout.
constexpr int32_t kOldPercEntrySize = sizeof(OldPercussionEntry);
// The last version that uses the older entry. The comparison is strict, so 0x11000000 is the first
// with the current one.
constexpr uint32_t kPercEntryLayout = 0x10FFFFFF;
// As a signed key this is -1. CreatePercEntry refuses it.
constexpr uint16_t kNoMap = 0xFFFF;
// The font kind of percussion noteheads.
constexpr int kPercussionFontKind = 28;

bool CurrentPercLayout(const RecordCall& call) {
    return call.version > kPercEntryLayout;
}

// While a document of the older entry layout is converted, its entries are not the plug-ins'.
bool OlderEntriesInForce() {
    // Both conditions are needed: a document that is not being converted is never held back here,
    // whatever its data version.
    return IsConvertingDocument() && GetDataVersion() <= kLastOldPercussionEntryVersion;
}

int16_t PercussionFont() {
    return MENSORFONT::OfKind(kPercussionFontKind).font;
}

// The plug-in's record as an entry; false for a size of another layout.
bool EntryFromCaller(const RecordCall& call, PercussionNoteInfo& entry) {
    // Reset first, so a call without a buffer yields a default entry and succeeds. CreatePercEntry
    // relies on this to add an empty entry; SavePercEntry rejects a null buffer beforehand.
    entry = PercussionNoteInfo();
    if (!call.buffer)
        return true;
    if (CurrentPercLayout(call)) {
        // The size must match exactly, not merely suffice: a count from the other layout would be
        // read with the wrong field positions.
        if (call.count != kPercEntrySize)
            return false;
        std::memcpy(static_cast<void*>(&entry), call.buffer, kPercEntrySize);
        return true;
    }
    if (call.count != kOldPercEntrySize)
        return false;
    OldPercussionEntry old;
    std::memcpy(&old, call.buffer, sizeof old);
    entry = ConvertOldPercussionEntry(old);
    return true;
}

bool LoadPercEntry(RecordCall& call) {
    // The reported size follows the caller's version, so a size query already tells which of the
    // two forms will be exchanged.
    call.ReportSize(CurrentPercLayout(call) ? kPercEntrySize : kOldPercEntrySize);
    PercussionNoteInfo entry;
    // Without a buffer the call asks whether the entry exists. During the conversion of older
    // entries the answer is no.
    if (!call.buffer)
        return !OlderEntriesInForce() && LoadPercussionEntry(call.K(0), call.K(1), entry);
    if (!LoadPercussionEntry(call.K(0), call.K(1), entry))
        return false;
    if (CurrentPercLayout(call)) {
        if (call.count != kPercEntrySize)
            return false;
        std::memcpy(call.buffer, &entry, kPercEntrySize);
        return true;
    }
    if (call.count != kOldPercEntrySize)
        return false;
    OldPercussionEntry old;
    old.noteType = entry.noteType;
    old.staffPosition = entry.staffPosition;
    TextEngineServices& text = Notify<TextEngineServices>();
    // The font character is cut to 8 bits and sign-extended to 16: 0xE0 is written as 0xFFE0,
    // while 0x41 stays 0x0041. An empty notehead stays 0 and is not translated.
    for (int i = 0; i < 4; ++i)
        old.noteheads[i] = entry.noteheads[i] ? static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(
                                                    text.UnicodeToFontChar(entry.noteheads[i], PercussionFont()))))
                                              : 0;
    std::memcpy(call.buffer, &old, sizeof old);
    return true;
}

bool SavePercEntry(RecordCall& call) {
    PercussionNoteInfo entry;
    if (!call.buffer || !EntryFromCaller(call, entry))
        return false;
    // A negative index counts as done: nothing is stored and the call succeeds, but only after the
    // buffer has passed the size check.
    if (call.K(1) & 0x8000)
        return true;
    return SavePercussionEntry(call.K(0), call.K(1), entry);
}

bool CreatePercEntry(RecordCall& call) {
    if (static_cast<uint16_t>(call.K(0)) == kNoMap)
        return false;
    PercussionNoteInfo entry;
    if (!EntryFromCaller(call, entry))
        return false;
    // The index is -1 while older entries are being converted, so the append is not attempted
    // then.
    const int index = OlderEntriesInForce() ? -1 : AppendPercussionEntry(call.K(0), entry);
    // Set on failure too, so the second key is negative when the call returns false.
    call.SetK(1, static_cast<int16_t>(index));
    return index >= 0;
}

// Entries are numbered without gaps, so one is removed by storing the map's remaining entries
// again from the start. Deleting index 1 of four moves the former 2 and 3 to 1 and 2.
bool DeletePercEntry(RecordCall& call) {
    if (OlderEntriesInForce())
        return false;
    const int16_t id = call.K(0);
    PercussionMap map;
    map.Load(id);
    const int index = call.K(1);
    if (index < 0 || index >= map.GetEntryCount())
        return false;
    // Copied and then emptied, so that the entries to keep are gathered in a map of their own
    // while the loaded one is still being read.
    PercussionMap kept = map;
    kept.ClearEntries();
    for (int i = 0; i < map.GetEntryCount(); ++i) {
        PercussionNoteInfo entry;
        if (i != index && map.GetEntry(i, entry))
            kept.AddEntry(entry);
    }
    // The stored entries go only now, when the ones to keep are complete in memory. Deleting
    // earlier would leave nothing to restore from if the index proved out of range.
    DeletePercussionEntries(id);
    // Appended in ascending order, since the append gives out the new indexes and the sequence
    // must be kept.
    for (int i = 0; i < kept.GetEntryCount(); ++i) {
        PercussionNoteInfo entry;
        kept.GetEntry(i, entry);
        AppendPercussionEntry(id, entry);
    }
    return true;
}

// The entries in map-id order, each map's entries in index order.
int EntryCountOf(int16_t id) {
    // Loads the map anew on each call, so the stepping loops below see the entries as they are
    // stored now.
    PercussionMap map;
    map.Load(id);
    return map.GetEntryCount();
}

// Treats all maps as one sequence and moves by one entry, crossing into the next or previous map
// at the ends.
bool StepPercEntry(RecordCall& call, bool forward) {
    int16_t id = call.K(0);
    int index = call.K(1) + (forward ? 1 : -1);
    if (forward) {
        // Goes on until the position names an entry that exists. From map 5, index 2 of three
        // entries, index 3 fails and the walk goes to index 0 of the next map; a map without
        // entries fails 0 < 0 and is passed over. A start at id 0 leads to the first map.
        while (!(id > 0 && PercussionMapExists(id) && index < EntryCountOf(id))) {
            if (!GetNextPercussionMapId(id))
                return false;
            index = 0;
        }
    } else {
        // Index -1 means that the start of the map has been passed. An empty map gives 0 - 1 = -1
        // again, so the loop goes on to the map before it.
        while (index < 0) {
            int16_t previous = 0;
            // Walks the ids upward from 0 and keeps the last one below the current map. With maps
            // 2, 5 and 9 and id 9 it passes 2 and 5, stops at 9 and leaves 5. If no map lies
            // below, 0 remains and the step fails.
            for (int16_t walk = 0; GetNextPercussionMapId(walk) && walk < id;)
                previous = walk;
            if (previous == 0)
                return false;
            id = previous;
            index = EntryCountOf(id) - 1;
        }
    }
    // The keys change only when an entry was found, so a failed step leaves the caller's position
    // as it was.
    call.SetK(0, id);
    call.SetK(1, static_cast<int16_t>(index));
    return !call.buffer || LoadPercEntry(call);
}

constexpr RecordHandler kPercEntryHandler{
    LoadPercEntry,
    SavePercEntry,
    CreatePercEntry,
    DeletePercEntry,
    [](RecordCall& call) { return StepPercEntry(call, false); },
    [](RecordCall& call) { return StepPercEntry(call, true); },
};

} // namespace

// Takes no code, unlike FindNotationHandler: the caller must already know that it is dealing with
// a percussion-map entry.
const RecordHandler* FindPercussionEntryHandler() {
    return &kPercEntryHandler;
}

// Both note-shape codes share one handler, because ShapeTagOf works out the table from the code in
// the call.
const RecordHandler* FindNotationHandler(uint32_t code) {
    switch (code) {
    case RecordCode::SOMN:
        return &kRegionHandler;
    case RecordCode::otMN:
        return &kOldestRegionHandler;
    case RecordCode::D21HI:
    case RecordCode::D21HY:
        return &kShapesHandler;
    default:
        return nullptr;
    }
}
