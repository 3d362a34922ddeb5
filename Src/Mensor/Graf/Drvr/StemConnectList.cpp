/*
 * Reads, writes and searches the stem-connection table kept as packed bytes in the document
 * options. Fields are copied one by one at fixed offsets, because a StemConnection in memory may
 * have padding that the 14-byte entry (2 + 4 + 8) lacks. Find reads through GetItem, whose range
 * check also ends its loop on a full table.
 */
#include "Mensor/Graf/Drvr/StemConnectList.h"

#include "Mensor/File/DocumentOptions.h"
#include "Mensor/Util/MensorFont.h"

#include <cstring>

static_assert(sizeof(DOCOPTIONBLOCK::stemConnections) == StemConnectList::kEntries * StemConnectList::kEntryBytes,
              "the stem-connection block holds 128 entries");

namespace {

// Byte offsets of an entry's fields.
constexpr int kFontAt = 0, kGlyphAt = 2, kOffsetsAt = 6;

bool SameFont(int16_t a, int16_t b) {
    const int16_t music = MENSORFONT::OfKind(0).font;
    auto norm = [music](int16_t f) { return f == 0 ? music : f; };
    return a == b || norm(a) == norm(b);
}

} // namespace

bool StemConnectList::GetItem(int i, StemConnection& out) {
    if (i < 0 || i >= kEntries)
        return false;
    // Entry 3 starts at byte 42.
    const uint8_t* p = GetDocOptions().stemConnections + i * kEntryBytes;
    std::memcpy(&out.font, p + kFontAt, sizeof out.font);
    std::memcpy(&out.glyph, p + kGlyphAt, sizeof out.glyph);
    std::memcpy(out.offsets, p + kOffsetsAt, sizeof out.offsets);
    return true;
}

// Storing glyph 0 ends the table for Find, which then no longer reaches the entries behind it.
bool StemConnectList::SetItem(int i, const StemConnection& in) {
    if (i < 0 || i >= kEntries)
        return false;
    uint8_t* p = GetDocOptions().stemConnections + i * kEntryBytes;
    std::memcpy(p + kFontAt, &in.font, sizeof in.font);
    std::memcpy(p + kGlyphAt, &in.glyph, sizeof in.glyph);
    std::memcpy(p + kOffsetsAt, in.offsets, sizeof in.offsets);
    return true;
}

bool StemConnectList::Find(int32_t glyph, int16_t font, int16_t out[4]) {
    // Cleared first, so a failed search leaves four zeros.
    std::memset(out, 0, 4 * sizeof(int16_t));
    StemConnection item;
    for (int i = 0; GetItem(i, item) && item.glyph != 0; ++i)
        if (item.glyph == glyph && SameFont(item.font, font)) {
            std::memcpy(out, item.offsets, sizeof item.offsets);
            return true;
        }
    return false;
}
