/*
 * Turns one selected measure into a tempo mark: the host's call for item 0 reaches MakeTempoMark,
 * which presets a dialog record, shows the dialog and builds a text-expression definition from the
 * answers. The saved definition is then attached either to the measure by one record, or to the
 * first entry found in each selected staff. The order matters, since both kinds of attachment
 * store the definition's id, which comes from loading the existing definitions and adding one
 * behind them. Frames loaded from the host are freed here after use.
 */
#include "Scv/PlugIns/Notation/TempoMarker/TempoMarker.h"

#include "Scv/PlugIns/Notation/TempoMarker/TextExprDefList.h"
#include "Scv/PlugIns/RecordCodeTable.h"
#include "Scv/PlugIns/Support/PdkTyped.h"
#include "Scv/PlugIns/Support/PlugInEntry.h"

#include "Platform/Win32/GlobalMemory.h"

#include <cstring>

namespace tempo {
namespace {

constexpr uint32_t kPluginVersion = 0x0B000000;
constexpr uint32_t kExpressionTag = pdk::FourCC('o', 't', 'D', 'Y');
constexpr uint32_t kEntryExpressionTag = RecordCode::edED;
// Measure record: beat duration (byte 6), its flag word (byte 8: 0x0040 the beat is a composite meter), the
// flag word of byte 10 (0x4000: the measure holds expressions).
constexpr uint16_t kCompositeBeat = 0x0040;
constexpr uint16_t kHasExpressions = 0x4000;
// Set when the low ten bits of the staff word hold a staff number; clear when they hold a staff
// list's id.
constexpr uint16_t kStaffAssigned = 0x1000;
constexpr uint16_t kStaffWordMask = 0x03FF;
constexpr uint16_t kPlaybackKind = 0x1001;
constexpr uint16_t kEntryHasExpression = 0x0001;
constexpr int16_t kEntryExpressionFlag = static_cast<int16_t>(0x8000);

TextExprDefList definitions;

void Alert(HWND owner, unsigned id) {
    pdk::SX_AlertMessage(owner, kMessageBox, static_cast<int32_t>(id), nullptr, kVersion);
}

// The first entries of the staff-measure's first layer that has any; null when none has.
EXTGF2005a* FirstFilledFrame(int16_t list, int16_t slot, int16_t measure, int32_t layers) {
    for (int32_t layer = 0; layer < layers; ++layer) {
        EXTGF2005a* frame = pdk::SX_LoadTGF(list, slot, measure, static_cast<int16_t>(layer), 1, kVersion);
        if (!frame)
            continue;
        // A filled frame passes to the caller, who must release it with SX_FreeTGF; an empty one
        // is freed below before the next layer is tried.
        if (frame->entryCount > 0)
            return frame;
        pdk::SX_FreeTGF(frame, kVersion);
    }
    return nullptr;
}

void AddNoteExpression(EXTGF2005a* frame, int16_t definition) {
    auto block = reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(frame->entries));
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    if (!bytes)
        return;
    // The first entry starts behind the four bytes at the head of the block.
    auto* entry = reinterpret_cast<EXENTRY*>(bytes + sizeof(int32_t));
    int32_t number = entry->entryNumber;
    // The copy below puts the 32-bit entry number over the first two words, low word first: entry
    // 70000 (0x11170) gives the key {0x1170, 1, 0, 0}.
    int16_t key[4] = {0, -1, 0, 0};
    std::memcpy(key, &number, sizeof number);
    const int16_t record[5] = {definition, 0, 0, 0, kEntryExpressionFlag};
    pdk::SX_CreateEData(kEntryExpressionTag, key, record, sizeof record, kVersion);
    entry->flags2 |= kEntryHasExpression;
    // The entry pointer must not be used past this point, so the flag is set before it; SX_SaveTGF
    // then stores the changed frame.
    GlobalUnlock(block);
    pdk::SX_SaveTGF(frame, kVersion);
}

} // namespace

int16_t MakeTempoMark(HWND owner, const PlugInRegion* region) {
    if (!region) {
        Alert(owner, kSelectOneMeasure);
        return 0;
    }
    // Only the measures are compared, so a selection may still span several staves.
    if (region->start.meas != region->end.meas) {
        Alert(owner, kOnlyOneMeasure);
        return 0;
    }
    const PlugInRegion selection = *region;
    const int16_t measure = selection.start.meas;
    TempoDialogRecord record;
    const int32_t layers = pdk::SX_GetMaxLayers(kVersion);
    // Entries in the first selected staff switch the preset to note expressions; without any, the
    // measure expression stays preset. Only their presence counts, so the frame is freed at once.
    if (EXTGF2005a* frame = FirstFilledFrame(selection.start.iuList, selection.start.iuSlot, measure, layers)) {
        record.asMeasureExpression = 0;
        pdk::SX_FreeTGF(frame, kVersion);
    }
    uint8_t spec[pdk::kMeasureSpecBytes] = {};
    pdk::LoadMeasureSpec(measure, spec);
    int16_t beat;
    uint16_t beatFlags;
    std::memcpy(&beat, spec + 6, 2);
    std::memcpy(&beatFlags, spec + 8, 2);
    record.flags = BeatFlags(beat, (beatFlags & kCompositeBeat) != 0);
    std::strcpy(record.metronome, "100");
    // Mode 1 is modal, so the answers in the record are complete when the call returns. A
    // cancelled run leaves before any definition or assignment is written.
    pdk::SX_Dialog(kDialogId, TempoDialogProc, owner, 1, &record, 0, kVersion);
    if (record.cancelled)
        return 0;

    const MetronomeMark mark = BuildMark(record);
    const std::string text = ExpressionText(record, mark);
    // The two conditions cover exactly the cases in which ExpressionText returns a single space.
    // The user is only told; the definition is still created and assigned.
    if (!record.displayText && !record.displayMark)
        Alert(owner, kInvisibleCreated);
    else if (record.displayText && !record.tempoText[0] && !record.displayMark)
        Alert(owner, kInvisibleCreated);

    definitions.LoadAll();
    TextExprDefItem& item = definitions.AddNew();
    item.text = text;
    for (int offset : {4, 6, 8, 10})
        item.SetWord(offset, 0);
    if (record.flags & kPlayback) {
        item.SetWord(4, MetronomeValue(record.metronome));
        // The longest duration BuildMark yields is a dotted half, 2048 + 1024 = 3072, so the
        // narrowing to 16 bits loses nothing.
        item.SetWord(6, static_cast<int16_t>(mark.duration));
        item.SetWord(10, static_cast<int16_t>(static_cast<uint16_t>(item.Word(10)) | kPlaybackKind));
    }
    InitTempoExprDef(item);
    item.Save();
    const int16_t definition = item.id;

    if (record.asMeasureExpression) {
        uint16_t staffWord = 0;
        // The chosen list wins over this staff, and that over the top-staff list; with none set
        // the word stays 0. Staff 3 gives 0x1003, while list 3 gives 0x0003.
        if (record.onStaffList)
            staffWord = static_cast<uint16_t>(record.chosenList) & kStaffWordMask;
        else if (record.thisStaffOnly)
            staffWord =
                kStaffAssigned |
                (static_cast<uint16_t>(pdk::SX_SlotToInst(selection.start.iuSlot, selection.start.iuList, kVersion)) &
                 kStaffWordMask);
        else if (record.topStaff)
            staffWord =
                static_cast<uint16_t>(pdk::FindOrCreateStaffList(pdk::LoadPlugInStringStatic(kTopStaffListName))) &
                kStaffWordMask;
        const int16_t assignment[6] = {definition, 0, 0, 0, 0, static_cast<int16_t>(staffWord)};
        int16_t cmper = measure, inci = -1;
        pdk::CreateOthers(kExpressionTag, cmper, inci, assignment, sizeof assignment, kVersion);
        pdk::SetMeasureFlag(measure, kHasExpressions);
    } else {
        // Each selected staff gets its own note expression, all sharing the one definition; a
        // staff without entries in this measure is skipped.
        for (int16_t slot = selection.start.iuSlot; slot <= selection.end.iuSlot; ++slot)
            if (EXTGF2005a* frame = FirstFilledFrame(selection.start.iuList, slot, measure, layers)) {
                AddNoteExpression(frame, definition);
                pdk::SX_FreeTGF(frame, kVersion);
            }
    }
    return 1;
}

} // namespace tempo

PDK_ONE_ITEM_ENTRY_POINTS(tempo::kPluginVersion, tempo::kMenuText, tempo::kStatusText, tempo::kItemName)

PDK_ENTRY int16_t ScorvoExtensionInvoke(HWND owner, uint32_t item, const PlugInRegion* selection, const PlugInRegion*) {
    if ((item & 0xFFFF) > 0)
        return 0;
    return tempo::MakeTempoMark(owner, selection);
}
