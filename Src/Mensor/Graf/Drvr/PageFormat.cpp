#include "Mensor/Graf/Drvr/PageFormat.h"

#include "Mensor/File/CurrentDocument.h"

namespace {
ScorePageFormat scoreFormat, partsFormat;
} // namespace

ScorePageFormat& GetPageFormat(bool forParts) {
    return forParts ? partsFormat : scoreFormat;
}

const ScorePageFormat& GetCurrentPageFormat() {
    return GetPageFormat(GetCurrentPartId() != 0);
}

void ResetPageFormats() {
    scoreFormat = ScorePageFormat();
    partsFormat = ScorePageFormat();
}
