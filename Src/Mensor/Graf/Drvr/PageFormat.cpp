/*
 * Holds two file-local formats and hands out references to them, so a write through GetPageFormat
 * shows in later reads until a reset.
 */
#include "Mensor/Graf/Drvr/PageFormat.h"

#include "Mensor/File/CurrentDocument.h"

namespace {
LayoutPageFormat scoreFormat, partsFormat;
} // namespace

LayoutPageFormat& GetPageFormat(bool forParts) {
    return forParts ? partsFormat : scoreFormat;
}

const LayoutPageFormat& GetCurrentPageFormat() {
    return GetPageFormat(GetCurrentPartId() != 0);
}

void ResetPageFormats() {
    scoreFormat = LayoutPageFormat();
    partsFormat = LayoutPageFormat();
}
