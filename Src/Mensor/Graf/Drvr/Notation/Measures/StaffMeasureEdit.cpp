/*
 * Lays out the current layer of one staff-measure and hands it to a registered engine that may
 * change it. EditStaffMeasure first turns down what it cannot edit, then prepares a frame, places
 * its entries at the staff's size and calls the engine; only in Edit mode is a changed frame
 * turned back to sounding pitches and saved. The engine, the hooks and the published drawing
 * options are file-level state, and measure drawings pick up the options through
 * CurrentMeasureDrawOptions.
 */
#include "Mensor/Graf/Drvr/Notation/Measures/StaffMeasureEdit.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryPositions.h"
#include "Mensor/Graf/Drvr/Layout/Entries/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Layout/Measures/StaffTimeSig.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotationLayout.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpecRanges.h"
#include "Mensor/Graf/Drvr/Notation/EntryResize.h"
#include "Mensor/Graf/Drvr/Notation/LayerGrafs.h"
#include "Mensor/Graf/Drvr/Notation/Measures/SystemMeasure.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <climits>

namespace {

// Held but not owned: nothing here deletes the engine, so whoever registers it must keep it alive
// until it is replaced or cleared. While it is null, EditStaffMeasure returns false.
EntryEditEngine* engine = nullptr;
TranscriptionMeasureHookFunction measureHook = nullptr;
PageProgressCallbackFunction pageProgress = nullptr;
bool published = false;
MeasureDrawOptions publishedOptions;
// The published options themselves need no reset, because CurrentMeasureDrawOptions reads them
// only while `published` is true.
const GlobalReset resetHooks([] {
    engine = nullptr;
    measureHook = nullptr;
    pageProgress = nullptr;
    published = false;
});

// The mark of a plain measure drawing in the last word of its redraw request.
constexpr int32_t kPlainDrawingRequest = 0x10000;

} // namespace

void SetEntryEditEngine(EntryEditEngine* e) {
    engine = e;
}

EntryEditEngine* GetEntryEditEngine() {
    return engine;
}

void SetTranscriptionMeasureHook(TranscriptionMeasureHookFunction hook) {
    measureHook = hook;
}

TranscriptionMeasureHookFunction GetTranscriptionMeasureHook() {
    return measureHook;
}

MeasureDrawOptions PlainMeasureDrawOptions() {
    MeasureDrawOptions options;
    options.request[1] = kPlainDrawingRequest;
    return options;
}

MeasureDrawOptions CurrentMeasureDrawOptions() {
    return published ? publishedOptions : PlainMeasureDrawOptions();
}

// The flag and the options are both saved before the body overwrites them, so scopes can nest:
// when an inner one ends, the outer one's options apply again. Scopes must therefore end in the
// reverse order of their start.
PublishedDrawOptionsScope::PublishedDrawOptionsScope(const MeasureDrawOptions& options)
    : hadPrevious(published), previous(publishedOptions) {
    published = true;
    publishedOptions = options;
}

PublishedDrawOptionsScope::~PublishedDrawOptionsScope() {
    published = hadPrevious;
    publishedOptions = previous;
}

void SetPageProgressCallback(PageProgressCallbackFunction callback) {
    pageProgress = callback;
}

PageProgressCallbackFunction GetPageProgressCallback() {
    return pageProgress;
}

// Returns false for each refusal and also when the engine changed nothing, so a caller cannot tell
// the two apart. In Track mode the result is the engine's answer, though no save follows.
bool StaffSystemInfo::EditStaffMeasure(int16_t staff, int16_t measure, int32_t x, int32_t y, const MSPEC& mspec,
                                       const MeasureReport& report, bool skipMultimeasureRests,
                                       const MeasureDrawOptions& options) {
    if (skipMultimeasureRests && MultimeasureRest::Exists(measure))
        return false;
    // Finds the staff's first slot that is not a special staff; reaching the list's size means
    // that this system has none.
    int slot = 0;
    while (slot < iuList.GetSize() && (iuList[slot].IsSpecialStaff() || iuList[slot].inst != staff))
        ++slot;
    if (slot == iuList.GetSize() || !engine)
        return false;
    // Only a frame that loads and is a mirror is refused. When Load fails the work goes on, so the
    // engine can still be given such a measure.
    GFHOLD holder;
    if (holder.Load(staff, measure) && holder.IsMirror())
        return false;
    StaffSpecRangeList ranges;
    if (ranges.BuildForStaff(staff, measure))
        return false;

    const int32_t fullMusicWidth = std::max(report.width - GetMeasureFrontSpace(mspec) - GetMeasureBackSpace(mspec), 0);
    // The staff is laid out at its own size, as it is drawn.
    const StaffSizeScope size(spec.GetStaffPercent(staff));
    const StaffMeasurePlaces at = size.PlaceMeasure(x, report.width, y + iuList[slot].separ, mspec);
    const int32_t musicWidth = at.musicWidth;
    const StaffMeasureContext ctx = StaffMeasureContextAt(this, staff, measure, at.left + at.front, at.top, musicWidth);
    const int16_t layer = GetCurrentLayer();
    const StaffSpec& first = ranges.front().spec;
    TGRAF frame;
    frame.LoadFrame(staff, measure, layer, {.percussion = first.IsPercussion()});
    frame.AssignEntryClefs(holder, ctx.clef, 0, kEndOfMeasure);
    KeySigInfo key;
    key.LoadShownForMeasure(staff, measure);
    const StaffTimeSig timeSig(staff, measure, first);
    for (const StaffSpecRange& r : ranges)
        PrepareRangeEntries(frame, r, staff, measure);
    // While the pointer is followed the frame shows the staff's notations; an edit is refused where a measure
    // repeat stands for the measure, whose entries are then not what is shown.
    bool editable = true;
    if (options.mode == MeasureDrawMode::Track) {
        editable = ApplyAltNotationForMeasure(frame, staff, measure, layer, key, timeSig);
    } else {
        // The notation is applied to a copy, because only the answer is wanted here: the frame
        // that may be saved must keep its own entries.
        TGRAF probe = frame;
        editable = ApplyAltNotationForMeasure(probe, staff, measure, layer, key, timeSig);
    }
    if (options.mode == MeasureDrawMode::Edit && !editable)
        return false;
    AssignEntryXPositions(frame, fullMusicWidth, musicWidth, timeSig, false,
                          mspec.auxflag & MeasureAuxFlag::PositioningMode, measure, 0, 0, true);
    if (size.IsResized())
        CentreEntriesForStaffSize(frame, size.FullFontScale(), GetGState().fontScaling);

    // The caller's options are const, so the layout's results go into a copy; the pointer
    // position, mode and request words pass through as they came.
    MeasureDrawOptions placed = options;
    placed.musicLeft = at.left + at.front;
    placed.staffTop = at.top;
    placed.clef = ctx.clef;
    const bool edited =
        engine->Track(staff, measure, spec.GetIUListId(), frame, musicWidth, placed, key, timeSig, holder);
    if (edited && options.mode == MeasureDrawMode::Edit) {
        // The order matters: the display transposition comes off first, then the accidentals are
        // worked out against the sounding key, and only then is the frame saved. Saving earlier
        // would store pitches or accidentals as the transposed staff shows them.
        UndoDisplayTransposition(frame, ranges, staff, measure);
        // The saved notes are sounding pitches: their accidentals are those of the sounding key.
        KeySigInfo sounding;
        sounding.LoadForMeasure(staff, measure);
        GrafLayout::UpdateAccidentalFlags(frame, staff, measure, false, &sounding, true);
        frame.SaveFrame(staff, measure, layer, {.tieCheck = TGRAF::kCheckTies});
    }
    SetPercussionMapMode(false);
    return edited;
}
