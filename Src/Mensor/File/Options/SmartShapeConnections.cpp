/*
 * Serves the attachment rows of smart shapes and the slur contour from the current document's
 * options. A kind number is turned into a slot with the live bytes, the default rows and the row
 * count, and the row reader, the row writer and the default fill work through that slot. Hyphens
 * have no live bytes, so they are read from the constant table and can't be written. The contour
 * lies apart as plain 16-bit words. Setters change the options in memory; nothing here stores a
 * record.
 */
#include "Mensor/File/Options/SmartShapeConnections.h"

#include "Mensor/File/Options/DocumentOptions.h"

#include <cstring>

const SSCONNECTION kDefaultSlurConnections[kSlurConnectionRows] = {
    {1, 0, 12},   {1, 0, 12},    {5, 12, -24}, {4, -12, -24}, {3, 0, -12}, {3, 0, -12}, {6, 12, 24},  {7, -12, 24},
    {5, 12, -24}, {4, -12, -24}, {5, 6, 4},    {4, -12, -48}, {6, 8, 0},   {7, -6, 48}, {3, 0, -3},   {2, -24, -3},
    {1, 0, 3},    {0, 0, 9},     {5, 0, 12},   {4, 0, 12},    {6, 0, -12}, {7, 0, -12}, {5, 24, -24}, {5, 24, -24},
    {6, 24, 24},  {1, 0, 8},     {1, 0, 8},    {3, 0, -8},    {3, 0, -8}};

const SSCONNECTION kDefaultTabSlideConnections[kTabSlideConnectionRows] = {
    {13, 6, 0}, {12, -6, 0}, {13, 6, 0}, {12, -6, 0}, {13, 6, 0},  {12, -6, 0}, {13, 6, 0},  {12, -6, 0}, {10, 6, 0},
    {8, -6, 0}, {10, 6, 0},  {8, -6, 0}, {9, 6, 0},   {11, -6, 0}, {9, 6, 0},   {11, -6, 0}, {13, 6, 0},  {12, -6, 0}};

const SSCONNECTION kDefaultGlissandoConnections[kGlissandoConnectionRows] = {{13, 8, 0}, {12, -8, 0}};

const SSCONNECTION kDefaultBendCurveConnections[kBendCurveConnectionRows] = {
    {9, 8, 0}, {0, 0, 23}, {0, 0, 23}, {0, 0, 4}, {0, 0, 40}, {0, 0, 40}, {9, 36, 23}, {9, 36, 40}};

const SSCONNECTION kDefaultWordExtConnections[kWordExtConnectionRows] = {
    {16, 0, 0}, {17, 0, 0}, {20, 12, 0}, {21, -12, 0}, {18, 0, 0}, {19, -8, 0}, {16, 0, 0}, {16, 0, 0}, {17, 0, 0}};

const SSCONNECTION kHyphenConnections[kHyphenConnectionRows] = {{14, 0, 0}, {15, 0, 0}, {14, 0, 0}, {15, 0, 0}};

// With the inset in 1/2048 of the span, the second row gives 288 * 512 / 2048 = 72 MVPU and the
// first about 10.8.
const SlurContourRow kDefaultSlurContour[kSlurContourRows] = {
    {36, 614, 16}, {288, 512, 60}, {864, 410, 72}, {1152, 369, 80}};

namespace {

struct ConnectionTableSlot {
    // Points into the option block the slot was built from, so a slot must not outlive that block.
    uint8_t* live;
    const SSCONNECTION* defaults;
    int rows;
};

// The live table of a kind in the options (null for the constant hyphen table).
ConnectionTableSlot SlotOfConnectionTable(DOCOPTIONBLOCK& o, int table) {
    switch (table) {
    case SSConnectionTable::Slur:
        return {o.slurConnections, kDefaultSlurConnections, kSlurConnectionRows};
    case SSConnectionTable::TabSlide:
        return {o.tabSlide, kDefaultTabSlideConnections, kTabSlideConnectionRows};
    case SSConnectionTable::Glissando:
        return {o.glissando, kDefaultGlissandoConnections, kGlissandoConnectionRows};
    case SSConnectionTable::BendCurve:
        return {o.bendCurve, kDefaultBendCurveConnections, kBendCurveConnectionRows};
    case SSConnectionTable::WordExtension:
        return {o.wordExtension, kDefaultWordExtConnections, kWordExtConnectionRows};
    case SSConnectionTable::Hyphen:
        return {nullptr, kHyphenConnections, kHyphenConnectionRows};
    default:
        // Zero rows make each row test fail, so the null defaults are never indexed. Kind 3, which
        // has no table, ends here.
        return {nullptr, nullptr, 0};
    }
}

// The defaults are copied over the live bytes by row count, so both must have the same size: 29
// slur rows of 6 bytes are 174.
static_assert(sizeof(DOCOPTIONBLOCK::slurConnections) == sizeof kDefaultSlurConnections);
static_assert(sizeof(DOCOPTIONBLOCK::tabSlide) == sizeof kDefaultTabSlideConnections);
static_assert(sizeof(DOCOPTIONBLOCK::glissando) == sizeof kDefaultGlissandoConnections);
static_assert(sizeof(DOCOPTIONBLOCK::bendCurve) == sizeof kDefaultBendCurveConnections);
static_assert(sizeof(DOCOPTIONBLOCK::wordExtension) == sizeof kDefaultWordExtConnections);
static_assert(sizeof(DOCOPTIONBLOCK::smartShapeBlock) == sizeof kDefaultSlurContour);

} // namespace

int GetConnectionRowCount(int table) {
    return SlotOfConnectionTable(GetDocOptions(), table).rows;
}

bool GetConnectionRow(int table, int row, SSCONNECTION& out) {
    const ConnectionTableSlot slot = SlotOfConnectionTable(GetDocOptions(), table);
    out = SSCONNECTION();
    if (row < 0 || row >= slot.rows)
        return false;
    // The live tables are raw bytes, so the row is copied out instead of read through a cast
    // pointer. Row 2 starts at byte 12.
    if (slot.live)
        std::memcpy(&out, slot.live + row * sizeof(SSCONNECTION), sizeof out);
    else
        out = slot.defaults[row];
    return true;
}

bool SetConnectionRow(int table, int row, const SSCONNECTION& value) {
    const ConnectionTableSlot slot = SlotOfConnectionTable(GetDocOptions(), table);
    // A null live pointer marks the constant hyphen table as well as an unknown kind.
    if (!slot.live || row < 0 || row >= slot.rows)
        return false;
    std::memcpy(slot.live + row * sizeof(SSCONNECTION), &value, sizeof value);
    return true;
}

void SetDefaultConnectionTables(DOCOPTIONBLOCK& options) {
    // Hyphen must stay out of this list: its live pointer is null and the copy would write through
    // it.
    for (int table : {SSConnectionTable::Slur, SSConnectionTable::TabSlide, SSConnectionTable::Glissando,
                      SSConnectionTable::BendCurve, SSConnectionTable::WordExtension}) {
        const ConnectionTableSlot slot = SlotOfConnectionTable(options, table);
        std::memcpy(slot.live, slot.defaults, static_cast<size_t>(slot.rows) * sizeof(SSCONNECTION));
    }
}

SlurContourRow GetSlurContourRow(int row) {
    SlurContourRow out;
    if (row < 0 || row >= kSlurContourRows)
        return out;
    // Three words to a row, so row 2 starts at word 6.
    const int16_t* words = GetDocOptions().smartShapeBlock + row * 3;
    out.span = words[0];
    out.inset = words[1];
    out.height = words[2];
    return out;
}

// A row out of range is dropped without a result the caller could test.
void SetSlurContourRow(int row, const SlurContourRow& value) {
    if (row < 0 || row >= kSlurContourRows)
        return;
    int16_t* words = GetDocOptions().smartShapeBlock + row * 3;
    words[0] = value.span;
    words[1] = value.inset;
    words[2] = value.height;
}

void SetDefaultSlurContour(DOCOPTIONBLOCK& options) {
    for (int row = 0; row < kSlurContourRows; ++row) {
        options.smartShapeBlock[row * 3] = kDefaultSlurContour[row].span;
        options.smartShapeBlock[row * 3 + 1] = kDefaultSlurContour[row].inset;
        options.smartShapeBlock[row * 3 + 2] = kDefaultSlurContour[row].height;
    }
}
