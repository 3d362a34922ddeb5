/*
 * Passes the handles that drawing code reports to one installed collector, and beam-break reports
 * to one observer hook. Both are global pointers, null until set, and each setter returns the
 * pointer it replaced so that the caller can put it back. A handle either reaches the collector
 * during the call or is dropped; nothing is queued here.
 */
#include "Mensor/Graf/Drvr/Notation/SpecialToolsHandles.h"

#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/Output/DrawColors.h"

namespace {

SpecialToolsCollector* installed = nullptr;
BrokenBeamObserverHook brokenBeamObserver = nullptr;

template <class Handle> void Offer(void (SpecialToolsCollector::*take)(const Handle&), const Handle& handle) {
    // This test also rules out a null collector, so it must stay ahead of the call through
    // installed.
    if (IsSpecialToolsCollecting())
        (installed->*take)(handle);
}

} // namespace

SpecialToolsCollector* SetSpecialToolsCollector(SpecialToolsCollector* collector) {
    SpecialToolsCollector* previous = installed;
    installed = collector;
    return previous;
}

bool IsSpecialToolsCollecting() {
    // Both layers must match: with tools layer 2, current layer 2 and drawing layer 1, nothing is
    // collected.
    return installed && installed->ToolsLayer() == GetCurrentLayer() &&
           GetCurrentDrawingLayer() == installed->ToolsLayer();
}

void RecordNoteheadHandle(const NoteheadHandle& handle) {
    Offer(&SpecialToolsCollector::Notehead, handle);
}

void RecordStemHandle(const StemHandle& handle) {
    Offer(&SpecialToolsCollector::Stem, handle);
}

void RecordBeamHandle(const BeamHandle& handle) {
    Offer(&SpecialToolsCollector::Beam, handle);
}

void RecordSecondaryBeamHandle(const SecondaryBeamHandle& handle) {
    Offer(&SpecialToolsCollector::SecondaryBeam, handle);
}

void RecordBeamExtensionHandle(const BeamExtensionHandle& handle) {
    Offer(&SpecialToolsCollector::BeamExtension, handle);
}

void RecordDotHandle(const DotHandle& handle) {
    Offer(&SpecialToolsCollector::Dot, handle);
}

void RecordAccidentalHandle(const AccidentalHandle& handle) {
    Offer(&SpecialToolsCollector::Accidental, handle);
}

void RecordTieHandle(const TieHandle& handle) {
    // A tie is matched by the layer in its handle instead of the current drawing layer, so it
    // bypasses Offer.
    if (installed && installed->ToolsLayer() == GetCurrentLayer() && handle.layer == installed->ToolsLayer())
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
