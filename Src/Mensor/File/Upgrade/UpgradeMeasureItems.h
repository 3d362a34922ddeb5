#pragma once
// Upgrades of records kept per measure or per entry: multimeasure rests, tuplet definitions, the playback settings
// record and the measure-number regions.

#include <cstdint>

constexpr int kUpgradeMeasureSpecWords = 13;

// One measure record through the measure-record manager; false when the document has none or no such measure.
bool LoadMeasureSpecForUpgrade(int measure, int16_t* words);
bool SaveMeasureSpecForUpgrade(int measure, const int16_t* words);
// Every measure record; the change answers whether to save it.
template <typename Change> void ForEachMeasureSpecForUpgrade(Change&& change) {
    int16_t words[kUpgradeMeasureSpecWords];
    for (int measure = 1; LoadMeasureSpecForUpgrade(measure, words); ++measure)
        if (change(measure, words))
            SaveMeasureSpecForUpgrade(measure, words);
}
// The older smart-shape links of an entry become the newer ones, in their order; the entry is marked.
void ConvertEntrySmartShapeLinks(int32_t entry);

// The chord flag of every measure record (bytes 16-17) follows the chord assignments of the measure's staves.
void SyncMeasureChordFlags();

void ResaveMultimeasureRests();
void UpgradeTuplets2005();
void ResetRecord190Word2();
void UnhideMeasNumbRegions();
