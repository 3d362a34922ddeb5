// The apply driver's pass order: a progress step that may stop the run ends it there when the user pressed Escape
// (after the glissandi and after the techniques as after the other passes); the steps that may not are passed by;
// with the tempo left without effect one step stands for the tempo passes.

#include "Scv/PlugIns/VivenzaPlayback/engine/ApplyDriver.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteLoaders.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/DeviceDetection.h"
#include "Scv/PlugIns/VivenzaPlayback/preferences/VzpSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace vzp;

std::vector<float> steps;
float escapeAt = 0;

bool Step(float weight) {
    steps.push_back(weight);
    return weight != escapeAt;
}

TEST(ApplyDriver, EscapeAtAStoppingStepEndsThePasses) {
    const struct {
        float escapeAt;
        std::vector<float> steps;
        const char* what;
    } cases[] = {
        {20, {15, 20}, "after the glissandi"},
        {50, {15, 20, 50}, "after the techniques"},
        {30, {15, 20, 50, 30, 30}, "not at the techniques' second step, at the note shaping's"},
    };
    for (const auto& c : cases) {
        PerformanceScore score;
        score.ResetScore(1);
        score.region = RunRegion{0, 1, 1, 1, 1};
        score.SetRange(1, 1, 1);
        MeasureCell cell;
        cell.slot = cell.measure = 1;
        cell.measureDuration = 4096;
        PlainBeatGroups(4, 1024, cell.beatGroups);
        score.StoreCell(cell);
        score.settings.interpretFlags = Interpret::kGlissandi;
        score.settings.optionFlags = 0;
        steps.clear();
        escapeAt = c.escapeAt;
        EXPECT_FALSE(RunPasses(score, nullptr, Step)) << c.what;
        EXPECT_EQ(steps, c.steps) << c.what;
    }
}

// With the tempo left without effect the fermata, tempo-word and final-bar passes give way to one step of their
// weight together, whatever the settings ask.
TEST(ApplyDriver, TempoWithoutEffectReplacesTheTempoPassesByOneStep) {
    const struct {
        int16_t tempoMode;
        std::vector<float> steps;
    } cases[] = {
        {DataMode::kIgnore, {5, 5, 5, 15, 50}},
        {DataMode::kNoEffect, {20, 15, 50}},
    };
    for (const auto& c : cases) {
        PerformanceScore score;
        score.ResetScore(1);
        score.region = RunRegion{0, 1, 1, 1, 1};
        score.SetRange(1, 1, 1);
        MeasureCell cell;
        cell.slot = cell.measure = 1;
        cell.measureDuration = 4096;
        PlainBeatGroups(4, 1024, cell.beatGroups);
        score.StoreCell(cell);
        score.prefSet.block.tempoMode = c.tempoMode;
        score.settings.interpretFlags = Interpret::kFermatas | Interpret::kTempoChanges | Interpret::kFinalBars;
        score.settings.optionFlags = 0;
        steps.clear();
        escapeAt = 50;
        EXPECT_FALSE(RunPasses(score, nullptr, Step)) << c.tempoMode;
        EXPECT_EQ(steps, c.steps) << c.tempoMode;
    }
}

// The play record's layer flags are mute (bit 0) and solo (bit 1): a staff is read when a layer with a route is not
// muted or is soloed.
TEST(ApplyDriver, AStaffIsReadWhenOneOfItsLayersSounds) {
    const struct {
        int16_t route, flags, otherFlags;
        bool silent;
        const char* what;
    } cases[] = {
        {0, 0, 0, false, "routed, neither muted nor soloed"},
        {0, 1, 1, true, "every layer muted"},
        {0, 3, 1, false, "one layer soloed though muted"},
        {-1, 0, 0, true, "no layer routed"},
    };
    for (const auto& c : cases) {
        uint8_t spec[kPlaySpecBytes] = {};
        for (size_t at = 16; at < 48; at += 8) {
            const int16_t flags = at == 24 ? c.flags : c.otherFlags;
            std::memcpy(spec + at, &c.route, 2);
            std::memcpy(spec + at + 6, &flags, 2);
        }
        EXPECT_EQ(PlaySpecRoutesNoLayer(spec), c.silent) << c.what;
    }
}

} // namespace
