/*
 * Brings records kept by measure, by entry or once per document up to newer layouts by editing
 * their words in place. The measure-record pair at the top sits on the measure-record manager and
 * feeds the header's walk, which ends at the first measure that cannot be loaded. The other
 * functions read a record through the incident store, change a few words and write it back,
 * sharing no state but the stored document itself. Smart-shape links are the exception: they move
 * from one Details tag to another.
 */
#include "Mensor/File/Upgrade/UpgradeMeasureItems.h"

#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/MeasSpecListMgr.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeEntryDetails.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"

#include <set>

// Callers hand over buffers of 13 words, so the record has to be exactly 26 bytes; a change of its
// size must stop the build here.
static_assert(kUpgradeMeasureSpecWords * 2 == kMeasureSpecSize);

// The false for a missing measure is what ends the walks that count upward from measure 1.
bool LoadMeasureSpecForUpgrade(int measure, int16_t* words) {
    const MeasSpecListMgr* manager = GetMeasSpecListMgr();
    return manager && manager->HasMeasure(measure) && manager->LoadMeasure(measure, words);
}

// A measure that does not exist is refused here, so an upgrade cannot add one by saving.
bool SaveMeasureSpecForUpgrade(int measure, const int16_t* words) {
    MeasSpecListMgr* manager = GetMeasSpecListMgr();
    return manager && manager->HasMeasure(measure) && manager->SaveMeasure(measure, words, false);
}

// The entry number is split over the two cmpers: 0x00012345 gives cmper1 1 and cmper2 0x2345. Each
// turn takes the link at incident 0 and appends its successor at the end, which keeps the links in
// order.
void ConvertEntrySmartShapeLinks(int32_t entry) {
    constexpr uint16_t kSmartShapeMarks = 0x0020;
    const auto c1 = static_cast<uint16_t>(static_cast<uint32_t>(entry) >> 16);
    const auto c2 = static_cast<uint16_t>(static_cast<uint32_t>(entry) & 0xFFFF);
    int16_t link[kDetailInciWords];
    while (LoadDetailInci(DetailTag::OldSmartShapeEntryMark, c1, c2, 0, link)) {
        ENTRYREC record;
        if (LoadEntry(entry, record)) {
            record.wordC = static_cast<int16_t>(record.wordC | kSmartShapeMarks);
            SaveEntry(record);
            const int16_t mark[kDetailInciWords] = {link[0], 0, 0, 0, 0};
            AppendDetailInci(DetailTag::SmartShapeEntryMark, c1, c2, mark);
        }
        // The old link goes even when its entry cannot be loaded. The loop rereads incident 0, so
        // without this deletion it would meet the same link again.
        DeleteDetailInci(DetailTag::OldSmartShapeEntryMark, c1, c2, 0);
    }
}

void SyncMeasureChordFlags() {
    AdvanceUpgradeProgress();
    constexpr int kChordFlagWord = 8;
    constexpr int16_t kHasChords = 0x0008;
    // Chord assignments are kept by staff and measure: a measure has chords when any of its staves has one.
    std::set<uint16_t> withChords;
    eDetailKey key;
    // A key without a tag starts the walk at the first incident.
    key.tag = kNoTag;
    while (NextDetailInci(key, DetailTag::ChordAssign))
        withChords.insert(static_cast<uint16_t>(key.cmper2));
    ForEachMeasureSpecForUpgrade([&](int measure, int16_t* w) {
        const bool chords = withChords.count(static_cast<uint16_t>(measure)) != 0;
        // A record whose flag already agrees is not saved again. The flag is corrected both ways:
        // it is also taken from a measure that has no chord assignment left.
        if (chords == ((w[kChordFlagWord] & kHasChords) != 0))
            return false;
        w[kChordFlagWord] =
            static_cast<int16_t>(chords ? (w[kChordFlagWord] | kHasChords) : (w[kChordFlagWord] & ~kHasChords));
        return true;
    });
}

void ResaveMultimeasureRests() {
    AdvanceUpgradeProgress();
    // The record's second half, which the older layouts lacked, takes its defaults.
    const int16_t second[kOtherInciWords] = {48, 0, 0, 0, 0, 0};
    // Only incident 1 is written; the first half, in incident 0, keeps what it holds.
    for (uint16_t measure : OtherCmpersOf(OtherTag::MultimeasureRest))
        SaveOtherInci(OtherTag::MultimeasureRest, measure, 1, second);
}

void UpgradeTuplets2005() {
    AdvanceUpgradeProgress();
    // The 32-bit value at bytes 8-11 and the flag word at bytes 18-19.
    constexpr int kValueWord = 4, kFlagWord = 9;
    constexpr uint16_t kClearedFlag = 0x4000;
    eDetailKey key;
    key.tag = kNoTag;
    while (NextDetailInci(key, DetailTag::TupletDef)) {
        // The walk stops at each incident, while a definition spans several. Handling it at
        // incident 0 alone converts it once.
        if (key.inci != 0)
            continue;
        const auto c1 = static_cast<uint16_t>(key.cmper1), c2 = static_cast<uint16_t>(key.cmper2);
        int16_t w[kTupletWords] = {};
        const int n = LoadDetailIncis(DetailTag::TupletDef, c1, c2, 0, kTupletWords / kDetailInciWords, w);
        if (n <= 0)
            continue;
        w[kValueWord] = w[kValueWord + 1] = 0;
        w[kFlagWord] = static_cast<int16_t>(w[kFlagWord] & ~kClearedFlag);
        // As many incidents are written as were read, so a shorter definition does not grow.
        SaveDetailIncis(DetailTag::TupletDef, c1, c2, 0, static_cast<int16_t>(n), w);
    }
}

void ResetRecord190Word2() {
    AdvanceUpgradeProgress();
    constexpr int16_t kMissingWord5 = 3251;
    IncidentWords incidents[2];
    IncidentWords& first = incidents[0];
    // Without a stored first incident the record starts from zeros and this one preset word. An
    // existing record keeps its own value there and loses only Word2.
    if (!LoadOtherInci(OtherTag::PlaybackSettings, 0, 0, first.w)) {
        first = IncidentWords{};
        first.w[OldWord::PlaybackSettings::Flags] = kMissingWord5;
    }
    LoadOtherInci(OtherTag::PlaybackSettings, 0, 1, incidents[1].w);
    first.w[OldWord::PlaybackSettings::Word2] = 0;
    SaveOtherIncis(OtherTag::PlaybackSettings, 0, 0, 2, incidents);
}

// An incident is 12 bytes, so incident 6 begins at byte 72 and its word 5 lies at byte 82. A
// region without that incident is left as it is.
void UnhideMeasNumbRegions() {
    AdvanceUpgradeProgress();
    // The flag word at byte 82 of the region record: incident 6, word 5.
    constexpr int16_t kFlagIncident = 6;
    constexpr int kFlagWord = 5;
    constexpr uint16_t kHidden = 0x0010;
    for (uint16_t region : OtherCmpersOf(OtherTag::MeasNumbRegion)) {
        IncidentWords w;
        if (LoadOtherInci(OtherTag::MeasNumbRegion, region, kFlagIncident, w.w) &&
            (static_cast<uint16_t>(w.w[kFlagWord]) & kHidden)) {
            w.w[kFlagWord] = static_cast<int16_t>(w.w[kFlagWord] & ~kHidden);
            SaveOtherInci(OtherTag::MeasNumbRegion, region, kFlagIncident, w.w);
        }
    }
}
