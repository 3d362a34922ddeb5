// Chord services for plug-ins: the notes of a region analysed as a chord, and the chord symbols of a region read as
// a chart of half measures for the accompaniment generator.

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/Chords/ChordRecognition.h"
#include "Mensor/Util/Durations.h"
#include "Platform/Win32/ExportGuard.h"
#include "Scv/PlugIns/Host/PlugInCallFrames.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

namespace {

// The first layout whose plug-ins may analyse chords.
constexpr uint32_t kAnalyzeChordVersion = 0x0B000000;
constexpr int kLayers = 4;
// The analysis keeps the low seven bits of the bass word: its degree and whether it plays and shows.
constexpr uint16_t kBassBits = 0x007F;

// The staff of every ordinary slot of the region's list, from its first slot to its last.
template <class Fn> void ForEachRegionStaff(const SCVREGION& region, Fn fn) {
    int16_t first = 0, last = 0;
    if (!ScvRegion(region).GetSlotRange(first, last))
        return;
    const auto list = static_cast<uint16_t>(region.start.iuList);
    for (int slot = first; slot <= last; ++slot) {
        INSTUSED entry;
        const int16_t staff = SlotToInst(list, slot, -1, &entry);
        if (staff <= 0)
            return;
        if (staff != kPlaceholderStaff && !entry.IsSpecialStaff())
            fn(staff);
    }
}

bool IsPercussionStaffAt(int16_t staff, int16_t measure) {
    StaffSpec spec;
    return spec.Load(staff, measure, 0, kStaffSpecRecordVersion) && spec.IsPercussion();
}

// The chord of the notes sounding at the region's start: the note entries of the region's staves in the layers
// shown (grace notes are left out of chord collection) in its start measure whose span holds its start position,
// ordered by step and alteration with exact duplicates dropped, read in the key of the region's first staff and
// analysed from the lowest pitch without making a new suffix. False when nothing sounds there or no chord is found.
bool AnalyzeRegionChord(const SCVREGION& region, ChordAssign& chord, bool* changed) {
    int16_t firstSlot = 0, lastSlot = 0;
    if (!ScvRegion(region).GetSlotRange(firstSlot, lastSlot))
        return false;
    const int16_t measure = region.start.meas;
    // The region is packed: its position is copied out.
    const int32_t start = region.start.duraPos;
    const int32_t at = std::max(start, 0);
    struct Sounding {
        int step;
        int alteration;
        int16_t pitch;
    };
    std::vector<Sounding> notes;
    const bool currentOnly = GetShowCurrentLayerOnly();
    ForEachRegionStaff(region, [&](int16_t staff) {
        if (IsPercussionStaffAt(staff, measure))
            return;
        KeySigInfo key;
        key.LoadForMeasure(staff, measure);
        for (int layer = 0; layer < kLayers; ++layer) {
            if (currentOnly && layer != GetCurrentLayer())
                continue;
            GFHOLD holder;
            TGRAF graph;
            if (graph.LoadFrame(staff, measure, layer, {.holder = &holder, .reapplyKey = true, .key = &key}) == 0)
                continue;
            for (int i = 0; i < graph.GetEntryCount() && graph.GetEntry(i)->IsValid(); ++i) {
                const TENTRY& e = *graph.GetEntry(i);
                if (!e.IsNote() || (e.ef & EntryFlag::Grace) || at < e.elldur || at >= e.elldur + e.actdur)
                    continue;
                for (int n = 0; n < std::min<int>(e.numNotes, kMaxEntryNotes); ++n) {
                    int alteration = 0;
                    const int step = e.notes[n].DecodeToneCode(0, &alteration);
                    notes.push_back(
                        Sounding{step, alteration, static_cast<int16_t>(key.KeyNumberOf(step, alteration))});
                }
            }
        }
    });
    const auto order = [](const Sounding& x) { return std::tuple(x.step, x.alteration); };
    std::stable_sort(notes.begin(), notes.end(), [&](const auto& x, const auto& y) { return order(x) < order(y); });
    notes.erase(
        std::unique(notes.begin(), notes.end(), [&](const auto& x, const auto& y) { return order(x) == order(y); }),
        notes.end());
    if (notes.empty())
        return false;
    std::vector<int16_t> pitches(kChordPitchListSize, 0);
    int16_t lowest = notes[0].pitch;
    // The list ends at its first zero.
    for (size_t i = 0; i < notes.size() && i + 1 < pitches.size(); ++i) {
        pitches[i] = notes[i].pitch;
        lowest = std::min(lowest, notes[i].pitch);
    }
    KeySigInfo key;
    key.LoadForMeasure(SlotToInst(static_cast<uint16_t>(region.start.iuList), firstSlot, -1), measure);
    return AnalyzeChordNotes(lowest, pitches.data(), kChordPitchListSize, &chord, nullptr, key, false, changed);
}

// ---- The chord chart of the accompaniment generator.

constexpr int kChartMeasures = 96;
constexpr int kChartSlots = 2;
constexpr int kChartTextBytes = 32;
constexpr int kChordTextBytes = 64;
constexpr int32_t kChartMeasureLength = 4096;
constexpr int32_t kHalfMeasure = 2048;
constexpr int16_t kChartDone = 0, kChartTooLong = 1, kChartNotFourFour = 2, kChartEmpty = 3;

struct RytmexChord {
    int16_t measureIndex = 0;
    int32_t position = 0;
    int32_t sequence = 0;
    char text[kChordTextBytes] = {};
};

char* ChartSlot(uint8_t* chart, int measure, int slot) {
    return reinterpret_cast<char*>(chart + sizeof(int16_t) + (measure * kChartSlots + slot) * kChartTextBytes);
}

// The chords at the entries' positions inside the window of one staff measure, in the order met.
void GatherChords(int16_t staff, int16_t measure, int16_t index, int32_t from, int32_t to,
                  std::vector<RytmexChord>& chords) {
    const std::vector<ChordAssign> stored = LoadStaffMeasureChords(staff, measure);
    if (stored.empty())
        return;
    KeySigInfo key;
    key.LoadForMeasure(staff, measure);
    const bool currentOnly = GetShowCurrentLayerOnly();
    for (int layer = 0; layer < kLayers; ++layer) {
        if (currentOnly && layer != GetCurrentLayer())
            continue;
        GFHOLD holder;
        TGRAF graph;
        if (graph.LoadFrame(staff, measure, layer, {.holder = &holder, .key = &key}) == 0)
            continue;
        graph.ForEachEntryIn(from, to, [&](TENTRY& e) {
            for (const ChordAssign& chord : stored) {
                RytmexChord found;
                if (chord.horzEdu != e.elldur || !chord.ToText(found.text, kChordTextBytes, true, key))
                    continue;
                found.measureIndex = index;
                found.position = chord.horzEdu;
                found.sequence = static_cast<int32_t>(chords.size());
                chords.push_back(found);
                break;
            }
        });
    }
}

} // namespace

SX_EXPORT int16_t SX_AnalyzeChord(const PlugInRegion* region, PlugInChordSymbol* symbol, int16_t* result,
                                  uint32_t version) {
    return GuardExport("SX_AnalyzeChord", int16_t{0}, [&]() -> int16_t {
        if (version < kAnalyzeChordVersion || !region || !symbol || !result)
            return 0;
        PlugInExportFrame frame(false);
        ChordAssign chord;
        bool changed = false;
        if (!AnalyzeRegionChord(ToFullRegion(*region), chord, &changed))
            return 0;
        int16_t words[ChordAssign::kWords];
        std::memcpy(words, &chord, sizeof words);
        std::memcpy(symbol->values, words + 2, sizeof symbol->values);
        symbol->flags = chord.showPlay;
        symbol->bass = static_cast<uint16_t>(chord.altBass & kBassBits);
        *result = changed ? 1 : 0;
        return 1;
    });
}

SX_EXPORT int16_t SXP_GetRytmexChordList(const SCVREGION* region, void* chart, uint32_t) {
    return GuardExport("SXP_GetRytmexChordList", kChartEmpty, [&]() -> int16_t {
        if (!chart)
            return kChartEmpty;
        auto* bytes = static_cast<uint8_t*>(chart);
        std::memset(bytes, 0, kRytmexChartBytes);
        if (!region || region->IsEmpty())
            return kChartEmpty;
        const int measures = region->end.meas - region->start.meas + 1;
        const auto count = static_cast<int16_t>(measures);
        std::memcpy(bytes, &count, sizeof count);
        if (measures > kChartMeasures)
            return kChartTooLong;
        std::vector<RytmexChord> chords;
        bool fourFour = true;
        for (int16_t measure = region->start.meas; measure <= region->end.meas && fourFour; ++measure) {
            const int32_t from = measure == region->start.meas ? region->start.duraPos : 0;
            const int32_t to = measure == region->end.meas ? region->end.duraPos : kEndOfMeasure;
            ForEachRegionStaff(*region, [&](int16_t staff) {
                if (!fourFour)
                    return;
                if (GetStaffTimeSig(staff, measure).GetMeasureDuration() != kChartMeasureLength) {
                    fourFour = false;
                    return;
                }
                GatherChords(staff, measure, static_cast<int16_t>(measure - region->start.meas), from, to, chords);
            });
        }
        if (!fourFour)
            return kChartNotFourFour;
        std::stable_sort(chords.begin(), chords.end(), [](const RytmexChord& a, const RytmexChord& b) {
            return std::tie(a.measureIndex, a.position, a.sequence) < std::tie(b.measureIndex, b.position, b.sequence);
        });
        for (const RytmexChord& chord : chords) {
            int measure = chord.measureIndex, slot = 0;
            if (chord.position > kHalfMeasure)
                ++measure;
            else if (chord.position > 0)
                slot = 1;
            if (measure >= kChartMeasures)
                continue;
            char* text = ChartSlot(bytes, measure, slot);
            std::memset(text, 0, kChartTextBytes);
            std::strncpy(text, chord.text, kChartTextBytes - 1);
        }
        const char* last = nullptr;
        for (int measure = 0; measure < kChartMeasures; ++measure)
            for (int slot = 0; slot < kChartSlots; ++slot) {
                char* text = ChartSlot(bytes, measure, slot);
                if (*text)
                    last = text;
                else if (last)
                    std::memcpy(text, last, kChartTextBytes);
            }
        return kChartDone;
    });
}
