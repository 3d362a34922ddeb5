/*
 * Spreads the chords of one staff's layer over several destination staves, measure by measure. For
 * each destination DistributeMeasureToStaves copies the source frame, asks ComputeStaffShare which
 * notes of each chord belong there, and saves the thinned copy. It then brings over the entry
 * details and the expressions that belong to the layer. The staff count, fill direction,
 * extra-note rule and clefs come from one shared settings object. The source's old entries go
 * last, because each destination copies details from them.
 */
#include "Scv/StaffDistribution.h"

#include "Mensor/Edit/Entr/FrameDelete.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/DocumentOptions.h"
#include "Mensor/Graf/Drvr/Layout/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/NoteDetailCopy.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/RegionEdits.h"
#include "Scv/RegionNoteChanges.h"
#include "Scv/ScvRegion.h"

#include <algorithm>

namespace {

StaffDistributionSettings settings;
const GlobalReset settingsReset([] { settings = StaffDistributionSettings{}; });

// Extra notes are what is left after an even division: 10 notes on 4 staves give 2 each and 2
// extra. The mode decides which staff takes them, or that they are dropped.
enum ExtraNoteMode : int32_t { kExtraToTop = 0, kExtraToBottom = 1, kExtraByTable = 2, kExtraNowhere = 3 };

// Holder flags a distributed staff's clef replaces: a clef change, a mirror and a clef list.
constexpr uint16_t kClefHolderFlags = HolderFlag::ClefChange | HolderFlag::Mirror | HolderFlag::ClefList;
constexpr uint16_t kExpressionLayerBits = 0x0007;
constexpr int kDistributionSaveMode = 3;

// The destination that receives each extra note, by fill order; -1 for a note left out.
int ExtraNoteStaff(int extra, int16_t staffCount, int32_t mode, int32_t direction, const int16_t* table) {
    // Staff indexes here are in fill order. With direction 0 index 0 is the top staff, otherwise
    // it is the bottom one.
    const int top = direction == 0 ? 0 : staffCount - 1;
    const int bottom = direction == 0 ? staffCount - 1 : 0;
    switch (mode) {
    case kExtraToTop:
        return top;
    case kExtraToBottom:
        return bottom;
    case kExtraByTable: {
        const int number = extra < kMostDistributionStaves ? table[extra] : 0;
        // Table numbers count from 1 at the top. With 4 staves, number 1 becomes index 0 for
        // direction 0 and index 3 for the other; a number out of range drops the note.
        if (number < 1 || number > staffCount)
            return -1;
        return direction == 0 ? number - 1 : staffCount - number;
    }
    default:
        return -1;
    }
}

} // namespace

StaffDistributionSettings& GetStaffDistributionSettings() {
    return settings;
}

// Returns the position, in fill order, of the first note for staff k and puts the number of its
// notes in count. Seven notes on three staves with extras to the top and direction 0 give shares
// 3, 2, 2, so k = 1 starts at 3 and takes 2.
int16_t ComputeStaffShare(int16_t staffCount, int16_t noteCount, int16_t k, bool oneNotePerStaff, int32_t mode,
                          int32_t direction, const int16_t* extraNoteStaves, int16_t* count) {
    if (staffCount <= 0 || k < 0 || k >= staffCount) {
        if (count)
            *count = 0;
        return 0;
    }
    int16_t e = static_cast<int16_t>(noteCount / staffCount);
    // The cap turns the surplus into extra notes: 7 notes on 3 staves become 1 each and 4 extra,
    // which the mode then places.
    if (oneNotePerStaff && e > 1)
        e = 1;
    int16_t r = static_cast<int16_t>(noteCount - staffCount * e);
    auto share = [&](int16_t staff) -> int16_t {
        // With fewer notes than staves the first staves in fill order get one each and the
        // extra-note mode plays no part: 2 notes on 4 staves give 1, 1, 0, 0.
        if (e == 0)
            return staff < noteCount ? 1 : 0;
        int16_t t = e;
        for (int extra = 0; extra < r; ++extra)
            if (ExtraNoteStaff(extra, staffCount, mode, direction, extraNoteStaves) == staff)
                ++t;
        return t;
    };
    if (e == 0)
        r = 0;
    int16_t first = 0;
    if (mode >= kExtraToTop && mode <= kExtraNowhere)
        for (int16_t before = 0; before < k; ++before)
            first = static_cast<int16_t>(first + share(before));
    if (count)
        *count = share(k);
    return first;
}

int16_t GetDistributionClef(int k) {
    if (settings.setClefs && k >= 0 && k < kMostDistributionStaves)
        return settings.clefs[k];
    return GetDocOptions().defaultClef;
}

bool DistributeMeasureToStaves(const SCVREGION& region, const SCVMUSICPOINT& destination, int layer, bool firstLayer) {
    // The whole run of measures must fit in the document: source measures 3 to 5 copied to measure
    // 10 need measure 12 to exist.
    if (layer < 0 || layer >= kLayerCount || !IsValidEditRegion(region) || region.start.iuSlot != region.end.iuSlot ||
        destination.meas <= 0 || destination.meas + (region.end.meas - region.start.meas) > MSPEC::CountMeasures())
        return false;
    const int16_t staff = SlotToInst(static_cast<uint16_t>(region.start.iuList), region.start.iuSlot, kIUPlainStaff);
    if (staff <= 0)
        return false;
    const auto list = static_cast<uint16_t>(destination.iuList);
    const int16_t n = std::clamp<int16_t>(settings.staffCount, 0, kMostDistributionStaves);
    for (int16_t w = region.start.meas; w <= region.end.meas; ++w) {
        const auto v = static_cast<int16_t>(destination.meas + (w - region.start.meas));
        KeySigInfo sourceKey;
        sourceKey.LoadForMeasure(staff, w);
        TGRAF source;
        if (!source.LoadLayer(staff, w, layer) || source.GetEntryCount() == 0)
            continue;
        bool sourceReplaced = false;
        for (int16_t k = 0; k < n; ++k) {
            // k counts in fill order, slots in score order. With three staves and a nonzero
            // direction, k = 0 goes to the third slot.
            const int slot = destination.iuSlot + (settings.direction == 0 ? k : n - 1 - k);
            const int16_t target = SlotToInst(list, slot, kIUPlainStaff);
            if (target <= 0 || target == kPlaceholderStaff)
                continue;
            TGRAF share = source;
            // The copy must not carry the source's entry numbers, since those entries are still
            // read for their details and may be deleted at the end.
            share.ClearEntryNumbers();
            for (int i = 0; i < share.GetEntryCount() && share.entries[i].IsValid(); ++i) {
                TENTRY& e = share.entries[i];
                if (!e.IsNote())
                    continue;
                // Notes are overwritten in place below, so they are read from this untouched copy.
                const TENTRY original = e;
                int16_t t = 0;
                const int16_t s =
                    ComputeStaffShare(n, original.numNotes, k, settings.oneNotePerStaff != 0, settings.extraNoteMode,
                                      settings.direction, settings.extraNoteStaves, &t);
                if (t == 0) {
                    e.MakeRest();
                    e.ef |= EntryFlag::FloatingRest;
                    continue;
                }
                e.ReserveNotes(t);
                // The notes are in pitch order from the lowest: the top fill takes them from the highest down.
                for (int16_t j = 0; j < t; ++j) {
                    // Five notes on two staves, direction 0, extras to the top: the second staff
                    // has s = 3 and t = 2 and takes indexes 1 and 0, the two lowest.
                    const int from = settings.direction == 0 ? original.numNotes - 1 - (s + j) : s + j;
                    e.CopyNoteFrom(j, original, from);
                }
                // The downward fill copied the highest note first; sorting restores the order from
                // the lowest.
                e.SortNotes();
            }
            KeySigInfo targetKey;
            targetKey.LoadForMeasure(target, v);
            if (!targetKey.Equals(sourceKey))
                RespellNotesInKey(share, sourceKey, targetKey);
            // The source's own frame goes once its details were copied; another destination's goes now.
            if (target != staff || v != w)
                DeleteLayerFrame(target, v, layer);
            GFHOLD holder(target, v);
            if (settings.setClefs) {
                holder.DeleteClefList();
                holder.data.flag &= ~kClefHolderFlags;
                holder.data.clef = GetDistributionClef(k);
            }
            GrafLayout::UpdateAccidentalFlags(share, target, v, false, &targetKey, true);
            share.SaveFrame(target, v, layer, &holder, kDistributionSaveMode, false, false, 1);
            // The share is saved before its details are copied, because its entry numbers were
            // cleared above. A true result saves the frame once more, this time without the
            // holder.
            if (CopyEntryDetails(staff, w, source.entries.GetPointer(0), source.GetEntryCount(), 0, kEndOfMeasure,
                                 target, v, share, EntryDetailKinds, true, false, true, nullptr))
                share.SaveFrame(target, v, layer, nullptr, kDistributionSaveMode, false, false, 1);
            if (target == staff) {
                sourceReplaced = sourceReplaced || v == w;
                continue;
            }
            // Expressions of the source staff alone in this layer follow the first other destination staff.
            for (int index = 0; index < CountMeasureExpressions(v); ++index) {
                ScoreExpressionRecord record;
                if (!LoadMeasureExpression(v, index, record) || record.staffAssign != staff || record.staffGroup != 0)
                    continue;
                // The low bits hold the layer plus 1, or 0 for no particular layer. Zero is taken
                // only on the first layer's pass. Once reassigned, the record no longer names the
                // source staff, so later destinations skip it.
                const int bits = record.flag & kExpressionLayerBits;
                if (bits == layer + 1 || (bits == 0 && firstLayer)) {
                    record.staffAssign = target;
                    SaveMeasureExpression(v, index, record);
                }
            }
        }
        // Only a destination equal to the source staff and measure has replaced the source frame;
        // otherwise the source keeps its entries.
        if (sourceReplaced)
            for (int i = 0; i < source.GetEntryCount(); ++i)
                if (const int32_t number = source.entries[i].entnum; number != 0) {
                    DeleteEntryDetails(number);
                    DeleteEntry(number);
                }
    }
    return true;
}
