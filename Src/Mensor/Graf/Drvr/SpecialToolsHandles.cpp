/*
 * Keeps a single installed collector and passes each drawn handle to its matching virtual method.
 * Every Record function goes through Offer, which drops the handle unless the collecting test
 * holds, so drawing code can call them at any time.
 */
#include "Mensor/Graf/Drvr/SpecialToolsHandles.h"

#include "Mensor/File/LayerVisibility.h"
#include "Mensor/Graf/Output/DrawColors.h"

namespace {

// Not owned: whoever installs a collector must replace it before destroying it.
SpecialToolsCollector* installed = nullptr;

// The member pointer names the method to call, and the call still reaches the collector's
// override.
template <class Handle> void Offer(void (SpecialToolsCollector::*take)(const Handle&), const Handle& handle) {
    if (IsSpecialToolsCollecting())
        (installed->*take)(handle);
}

} // namespace

// The previous collector is returned so that a caller can reinstall it afterwards.
SpecialToolsCollector* SetSpecialToolsCollector(SpecialToolsCollector* collector) {
    SpecialToolsCollector* previous = installed;
    installed = collector;
    return previous;
}

bool IsSpecialToolsCollecting() {
    // The null test has to come first, as both layer comparisons ask the collector.
    return installed && installed->ToolsLayer() == GetCurrentLayer() &&
           GetCurrentDrawingLayer() == installed->ToolsLayer();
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
