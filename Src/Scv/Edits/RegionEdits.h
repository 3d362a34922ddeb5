#pragma once
// Region edits of entries, layers and frames: every staff, measure and layer of a selection region loaded as a frame
// graph, changed and saved, inside the caller's edit transaction.

#include "Mensor/Edit/Entr/EntryDetailKinds.h"
#include "Mensor/Edit/Entr/FrameRebeam.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Platform/Win32/Heap.h"

#include <cstdint>
#include <type_traits>

struct TimeSig;
class MassEditState;

// Runs a mass edit as one edit transaction: when memory ran out on the way, or the edit answers false, the
// transaction is rolled back and the document is as it was before. False then, or when no transaction could be
// opened; otherwise whether the step was kept.
template <class Edit> bool RunMassEdit(int32_t caption, Edit edit) {
    const uint32_t failures = GetHeapFailureCount();
    if (StartEditTransaction(caption) == 0)
        return false;
    bool done = true;
    if constexpr (std::is_same_v<std::invoke_result_t<Edit>, bool>)
        done = edit();
    else
        edit();
    if (!done || GetHeapFailureCount() != failures) {
        CancelEditTransaction();
        return false;
    }
    return EndEditTransaction(true, true);
}

// The region's measures exist and its slots lie in its list: what a region edit checks before it walks a region
// from a caller or a plug-in.
bool IsValidEditRegion(const SCVREGION& region);

// Clears the details of the chosen kinds (rows up to the all-zero row) of the stored entries in the region.
void ClearEntryDetailsByKinds(const SCVREGION& region, const EntryDetailKind* kinds);
// The entries of the region (of the whole document) made rests, or deleted; every layer unless only the current
// layer is shown.
void ClearRegionEntries(const SCVREGION& region, bool wholeDocument, bool deleteEntries, bool save);
// The entries of the staff and measure from firstPosition to lastPosition (kEndOfMeasure: the end) made rests and
// the frame rebarred, or deleted; whole measures lose their frames.
void ClearEntriesInRange(int32_t lastPosition, int32_t firstPosition, int16_t measure, int16_t staff, bool allLayers,
                         bool deleteEntries, bool save);
// Every layer that loads, of every ordinary staff of the region's list in every measure of the region, saved again.
void ResaveRegionFrames(const SCVREGION& region);
// The tied-from-previous flags worked out again from the ties to the next entry, staff by staff in measure order;
// false when the user stopped it.
bool ReconcileRegionTies(const SCVREGION& region, MassEditState* progress);
// What a mass edit does to the region before its measures: the ties made consistent; false when the user stopped it.
bool MassEditRegionPreStep(const SCVREGION& region, MassEditState* progress);
// Every note's flags of the valid entries (at most count) and-ed with the mask.
void MaskNoteFlags(TENTRY* entries, int count, uint32_t mask);
// Moves (copies) layer k to layer destination[k] for each chosen layer; with checkOnly, only whether music of a
// layer would be overwritten.
bool MoveCopyLayers(const SCVREGION& region, const int16_t destination[kLayerCount], const uint8_t chosen[kLayerCount],
                    bool checkOnly, bool move);
// The music of the region's whole measures (every layer of every staff, with its entries' details) copied onto the
// measures and staves from the destination point, replacing theirs; false when the source or the destination lies
// outside the score.
bool CopyRegionMusic(const SCVREGION& source, const SCVMUSICPOINT& destination);
// The destination measures mirror the source's frames of the layer; the frame attributes (one incident) go with
// each new frame. Always false.
bool CreateMirrorFrames(const SCVREGION& source, const SCVMUSICPOINT& destination, const int16_t* frameAttributes,
                        int layer);
// Mirrored measures of the region become music of their own.
void UnmirrorRegion(const SCVREGION& region);

// What rebeaming keeps: breaks at syllables of a lyric kind (0: any kind), and breaks before every beat.
struct RebeamOptions {
    bool lyricBreaks = false;
    int16_t lyricKind = 0;
    bool beats = false;
};
inline constexpr int16_t kLyricVerse = 1;
inline constexpr int16_t kLyricChorus = 2;
inline constexpr int16_t kLyricSection = 3;

void RebeamRegion(const SCVREGION& region, const RebeamOptions& options, int layer);
