#include "Mensor/Graf/Drvr/Notation/ReportObjects/SpecialToolsHandles.h"

#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionAuxData.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Output/DrawColors.h"
#include "Platform/Win32/GlobalResets.h"

namespace {

SpecialToolsCollector* installed = nullptr;
BrokenBeamObserverHook brokenBeamObserver = nullptr;
SpecialHandleKinds handleKinds;
const GlobalReset specialHandleKindsReset([] { handleKinds = SpecialHandleKinds{}; });

bool KindOn(int kind) {
    return handleKinds.on[SpecialHandleKind::Master] && handleKinds.on[kind];
}

template <class Handle> void Offer(int kind, void (SpecialToolsCollector::*take)(const Handle&), const Handle& handle) {
    if (KindOn(kind) && IsSpecialToolsCollecting())
        (installed->*take)(handle);
}

bool ValidSpecialKind(int kind) {
    return kind >= 0 && kind < SpecialHandleKind::Count;
}

} // namespace

bool GetSpecialHandleKind(int kind) {
    return ValidSpecialKind(kind) && handleKinds.on[kind];
}

bool SetSpecialHandleKind(int kind, bool on) {
    if (!ValidSpecialKind(kind))
        return false;
    const bool previous = handleKinds.on[kind];
    handleKinds.on[kind] = on;
    if (on && kind != SpecialHandleKind::Master && kind != SpecialHandleKind::Measure)
        SetSpecialHandleLayerFilter(GetCurrentLayer());
    return previous;
}

void ClearSpecialHandleKinds() {
    for (bool& on : handleKinds.on)
        on = false;
}

int16_t GetSpecialHandleLayerFilter() {
    return handleKinds.layerFilter;
}

int16_t SetSpecialHandleLayerFilter(int16_t layer) {
    const int16_t previous = handleKinds.layerFilter;
    if (layer >= -1 && layer <= 3)
        handleKinds.layerFilter = layer;
    return previous;
}

int16_t SetSpecialHandleStaffFilter(int16_t staff, int16_t measure) {
    const int16_t previous = handleKinds.staffFilter;
    handleKinds.staffFilter = staff;
    handleKinds.measureFilter = measure;
    return previous;
}

void GetSpecialHandleStaffFilter(int16_t& staff, int16_t& measure) {
    staff = handleKinds.staffFilter;
    measure = handleKinds.measureFilter;
}

SpecialToolsCollector* SetSpecialToolsCollector(SpecialToolsCollector* collector) {
    SpecialToolsCollector* previous = installed;
    installed = collector;
    return previous;
}

bool IsSpecialToolsCollecting() {
    return installed && installed->ToolsLayer() == GetCurrentLayer() &&
           GetCurrentDrawingLayer() == installed->ToolsLayer();
}

void OnDrawNoteForHandles(const NoteheadHandle& handle) {
    if (!KindOn(SpecialHandleKind::Notes) || !IsSpecialToolsCollecting())
        return;
    // The first notehead drawn under the "next staff-measure" filter names the staff-measure that takes handles.
    if (handleKinds.staffFilter == -1)
        handleKinds.staffFilter = handle.staff, handleKinds.measureFilter = handle.measure;
    if (handleKinds.staffFilter != 0 &&
        (handleKinds.staffFilter != handle.staff || handleKinds.measureFilter != handle.measure))
        return;
    installed->Notehead(handle);
}

void OnDrawStemForHandles(const StemHandle& handle) {
    if (handle.kind == DetailTag::Tagsl || handle.kind == DetailTag::TagSU) {
        OnDrawCustomStemForHandles(handle);
        return;
    }
    Offer(handle.beamed ? SpecialHandleKind::BeamStems : SpecialHandleKind::Stems, &SpecialToolsCollector::Stem,
          handle);
}

void OnDrawCustomStemForHandles(const StemHandle& handle) {
    Offer(SpecialHandleKind::CustomStems, &SpecialToolsCollector::Stem, handle);
}

void OnDrawBeamForHandles(const BeamHandle& handle) {
    Offer(SpecialHandleKind::Beams, &SpecialToolsCollector::Beam, handle);
}

void OnDrawSecondaryBeamForHandles(const SecondaryBeamHandle& handle) {
    Offer(SpecialHandleKind::SecondaryBeams, &SpecialToolsCollector::SecondaryBeam, handle);
}

void OnDrawBeamExtensionForHandles(const BeamExtensionHandle& handle) {
    Offer(SpecialHandleKind::BeamExtensions, &SpecialToolsCollector::BeamExtension, handle);
}

void OnDrawDotsForHandles(const DotHandle& handle) {
    Offer(SpecialHandleKind::Dots, &SpecialToolsCollector::Dot, handle);
}

void OnDrawAccidentalForHandles(const AccidentalHandle& handle) {
    Offer(SpecialHandleKind::Accidentals, &SpecialToolsCollector::Accidental, handle);
}

bool WantsTieHandles(int16_t layer) {
    return KindOn(SpecialHandleKind::Ties) && installed && installed->ToolsLayer() == GetCurrentLayer() &&
           layer == installed->ToolsLayer();
}

void OnDrawTieForHandles(const TieHandle& handle) {
    if (WantsTieHandles(handle.layer))
        installed->Tie(handle);
}

BrokenBeamObserverHook SetBrokenBeamObserverHook(BrokenBeamObserverHook hook) {
    BrokenBeamObserverHook previous = brokenBeamObserver;
    brokenBeamObserver = hook;
    return previous;
}

void NotifyBrokenBeamObserver(int32_t entry, int32_t level, bool chosen, int32_t stemX, int direction) {
    if (brokenBeamObserver)
        brokenBeamObserver(entry, level, chosen, stemX, direction);
}

int AddMeasureHandle(SelectionHandleList& list, int16_t firstId, int16_t secondId, int32_t firstX, int32_t secondX,
                     int16_t value) {
    int index = list.FindHandle(-1, secondId, firstId, kMeasureHandleKind, kAnyKey, 0, nullptr, 2, kAnyKey);
    if (index < 0) {
        index = list.AddHandles(1);
        if (index < 0)
            return -1;
    }
    SELECTIONS& h = list[index];
    h.kind = kMeasureHandleKind;
    h.keyHigh = secondId, h.keyLow = firstId;
    h.style = HandleStyle::Invisible;
    h.locked = true;
    h.visible = true;
    MEASURESELECTION data;
    data.value = value;
    data.firstX = firstX, data.secondX = secondX;
    h.SetAuxData(data);
    return index;
}

int OnDrawMeasureForHandles(SelectionHandleList& list, int16_t firstId, int16_t secondId, int32_t firstX,
                            int32_t secondX, int16_t value) {
    if (!KindOn(SpecialHandleKind::Measure))
        return -1;
    return AddMeasureHandle(list, firstId, secondId, firstX, secondX, value);
}
