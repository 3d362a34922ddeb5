#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapePieceScope.h"

#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Util/Rounding.h"

namespace {

// The linked-part state of a shape that shows the score's values throughout.
constexpr int kSmartShapeSharedPartState = 2;

} // namespace

SmartShapePieceScope::SmartShapePieceScope(float x, float y, bool applyScale)
    : scaleX(x), scaleY(y), zoom(GStateSaver::SaveZoom()), color(GetDrawColor()) {
    pen.InitFromContext();
    if (applyScale)
        ApplyScale();
}

SmartShapePieceScope::~SmartShapePieceScope() {
    RestorePen(pen);
    SetDrawColor(color);
    GStateSaver::RestoreZoom(zoom);
}

void SmartShapePieceScope::ApplyScale() {
    // A piece without scales is drawn at the zoom in force: a zero scale would leave no device resolution.
    if (scaleX <= 0 || scaleY <= 0)
        return;
    GState& g = GetGState();
    if (!FloatsEqual(scaleY, g.uniformZoom))
        g.SetUniformScale(scaleY, false, false);
    g.SetFontScale(scaleY, false);
    g.SetScale(scaleX, scaleY, true, false);
}

bool SmartShapePieceScope::IsHidden(const SmartShape& shape) {
    return (shape.flags2 & SmartShapeFlag2::Display) != 0;
}

void SmartShapePieceScope::SetShapeColor(const SmartShape& shape) {
    const bool measureAttached = !shape.IsEntryBased() && !shape.IsLyricType();
    const bool ownValues = SmartShape::GetPartOverrideState(shape.id, measureAttached) != kSmartShapeSharedPartState;
    SetDisplayColor(kSmartShapeColorCategory, IsHidden(shape), ownValues, -1);
}
