/*
 * Judges a document solely by the data version in its header's saved block; a null header is
 * refused like a differing layout.
 */
#include "Mensor/File/UpgradeDriver.h"

#include "Mensor/File/ScoreFileHeader.h"
#include "Mensor/Util/MensorErrors.h"

int16_t UpgradeDocument(HWND, MENSORFILE&, const SCOREFILEHEADER* header, int16_t, int, const char*, bool, bool, bool) {
    if (!header || header->fields.blocks[kSavedBlock].dataVersion != kCurrentLayoutVersion)
        return MensorError::NewerVersion;
    return 0;
}
