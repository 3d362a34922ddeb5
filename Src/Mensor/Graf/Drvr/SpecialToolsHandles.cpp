#include "Mensor/Graf/Drvr/SpecialToolsHandles.h"

#include "Mensor/File/LayerVisibility.h"
#include "Mensor/Graf/Output/DrawColors.h"

namespace {

SpecialToolsCollector* installed = nullptr;

} // namespace

SpecialToolsCollector* SetSpecialToolsCollector(SpecialToolsCollector* collector) {
    SpecialToolsCollector* previous = installed;
    installed = collector;
    return previous;
}

bool IsSpecialToolsCollecting() {
    return installed && installed->ToolsLayer() == GetCurrentLayer() &&
           GetCurrentDrawingLayer() == installed->ToolsLayer();
}

void RecordStemHandle(const StemHandle& handle) {
    if (IsSpecialToolsCollecting())
        installed->Stem(handle);
}

void RecordBeamHandle(const BeamHandle& handle) {
    if (IsSpecialToolsCollecting())
        installed->Beam(handle);
}

void RecordDotHandle(const DotHandle& handle) {
    if (IsSpecialToolsCollecting())
        installed->Dot(handle);
}

void RecordAccidentalHandle(const AccidentalHandle& handle) {
    if (IsSpecialToolsCollecting())
        installed->Accidental(handle);
}
