// Values of the entries of a range from the display options, the staff and the layer's attribute record.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/Graf/Drvr/Layout/Entries/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotationLayout.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

#include <gtest/gtest.h>

namespace {

// Runs three GrafLayout passes that write display, font and stem values into the entries of a time
// range. Each test builds a short graph of quarter notes in memory, runs one pass over part of it,
// then compares entries inside the range with entries outside. Ranges are given as elapsed
// durations, so in these graphs entry i starts at i * QUARTER.
class EntryRangeSettingsTest : public ScoreTest {};

TEST_F(EntryRangeSettingsTest, HiddenEntriesOfTheRangeAreLeftOutOrDimmed) {
    for (bool dim : {false, true}) {
        SCOPED_TRACE(dim);
        SetDimEntriesOption(dim);
        TGRAF graph = MakeGraph({Note(QUARTER), Note(QUARTER), Note(QUARTER), Note(QUARTER)});
        graph.GetEntry(1)->ef |= EntryFlag::Hidden;
        // This entry starts at 3 * QUARTER, past the range's end at 2 * QUARTER, so its display
        // must stay New although it is hidden like entry 1.
        graph.GetEntry(3)->ef |= EntryFlag::Hidden;
        GrafLayout::ApplyHiddenDisplayInRange(graph, 0, 2 * QUARTER);
        // A hidden entry loses bits 0x01, 0x08 and 0x10 of the New value and gains Dimmed only
        // with the option on. The cast is needed because the integer operators yield int.
        const uint16_t hidden = static_cast<uint16_t>((EntryDisplay::New & ~0x0019) | (dim ? EntryDisplay::Dimmed : 0));
        const uint16_t expected[] = {EntryDisplay::New, hidden, EntryDisplay::New, EntryDisplay::New};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(graph.GetEntry(i)->display, expected[i]) << i;
    }
}

TEST_F(EntryRangeSettingsTest, EntriesTakeTheStaffsMusicFont) {
    TGRAF graph = MakeGraph({Note(QUARTER), Note(QUARTER)});
    StaffSpec spec;
    spec.flag |= StaffFlag::OwnFont;
    spec.SetStoredFont({7, 20, 0});
    // Start and end are both QUARTER: the end is inclusive, so the entry starting exactly there
    // takes the font, while entry 0 keeps its own.
    GrafLayout::SetFontFromSpec(graph, spec, QUARTER, QUARTER);
    EXPECT_NE(graph.GetEntry(0)->layout.musicFont.font, 7);
    EXPECT_EQ(graph.GetEntry(1)->layout.musicFont.font, 7);
    EXPECT_EQ(graph.GetEntry(1)->layout.musicFont.size, 20);
}

TEST_F(EntryRangeSettingsTest, TheLayersAttributesFixItsStems) {
    // Bits of the attribute record's byte11. The repeat condition 0x01 and the caller's choice
    // 0x40 matter only beside 0x08, which asks for fixed stems.
    constexpr uint8_t kFixStems = 0x08, kStemUp = 0x04, kOnlyWithSeveral = 0x01, kCallerDecides = 0x40;
    // This bit belongs to the visibility byte, not byte11, hence the separate low column.
    constexpr uint8_t kAlsoLayerStem = 0x80;
    struct Case {
        const char* what;
        uint8_t high, low;
        int otherLayers; // layers with frames besides layer 1
        bool otherHidden;
        bool callerFlag;
        bool fixed, up, layerStem;
    };
    // Both caller rows use 0x08 | 0x01 | 0x40 = 0x49 and have a second visible layer. Counting
    // layers would fix the stems in both, so the differing results show that callerFlag overrides
    // the count.
    const Case cases[] = {
        {"no stem setting", 0, 0, 1, false, false, false, false, false},
        {"stems down", kFixStems, 0, 0, false, false, true, false, false},
        {"stems up with the layer-stem flag", kFixStems | kStemUp, kAlsoLayerStem, 0, false, false, true, true, true},
        {"only with several layers: one layer", kFixStems | kStemUp | kOnlyWithSeveral, 0, 0, false, false, false,
         false, false},
        {"only with several layers: two", kFixStems | kStemUp | kOnlyWithSeveral, 0, 1, false, false, true, true,
         false},
        {"a hidden second layer does not count", kFixStems | kOnlyWithSeveral, 0, 1, true, false, false, false, false},
        {"the caller decides: flag clear", kFixStems | kOnlyWithSeveral | kCallerDecides, 0, 1, false, false, false,
         false, false},
        {"the caller decides: flag set", kFixStems | kOnlyWithSeveral | kCallerDecides, 0, 1, false, true, true, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TGRAF graph = MakeGraph({Note(QUARTER), Note(QUARTER), Note(QUARTER)});
        // The last entry has a stem direction of its own, which the layer leaves alone.
        graph.GetEntry(2)->ef |= EntryFlag::StemFixed | EntryFlag::StemUp;
        GFHOLD holder;
        holder.SetFrame(0, 1);
        // The count serves as a yes or no: a nonzero value adds one frame, in layer index 1.
        if (c.otherLayers)
            holder.SetFrame(1, 2);
        LayerAttributes attributes[kLayerCount] = {};
        attributes[0].byte11 = c.high;
        attributes[0].visibility = c.low;
        if (c.otherHidden)
            attributes[1].visibility = kLayerHiddenBit;
        GrafLayout::ApplyLayerAttributes(graph, 0, QUARTER, WHOLE, holder, attributes, c.callerFlag);
        EXPECT_FALSE(graph.GetEntry(0)->ef & EntryFlag::StemFixed) << "outside the range";
        const TENTRY& entry = *graph.GetEntry(1);
        EXPECT_EQ((entry.ef & EntryFlag::StemFixed) != 0, c.fixed);
        EXPECT_EQ((entry.ef & EntryFlag::StemUp) != 0, c.up);
        EXPECT_EQ((entry.ef & EntryFlag::LayerStem) != 0, c.layerStem);
        // In the stems-down row this would fail if the pass overwrote an entry that already has
        // StemFixed.
        EXPECT_TRUE(graph.GetEntry(2)->ef & EntryFlag::StemUp);
    }
}

} // namespace
