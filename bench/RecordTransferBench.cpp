// Records through file form: the 1,000,000 Others incidents and 500,000 Details incidents of a document are
// walked out to 16-byte file records (the walks the score-file writers use) and stored back into an empty
// document (the stores the readers use, recording off), section by section through one buffer of 4096
// records, against a memcpy of the same record bytes out of a document-sized block into that buffer and back
// into another such block. After the runs: the ratio, and the bytes per incident of the file form and of the
// filled store.

#include "BenchTargets.h"
#include "RatioReporter.h"

#include "Mensor/File/Stores/DatabaseGlobals.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DetailTransfer.h"
#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherBlocks.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/UndoState.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Others: sixteen shared, two unshared and two partially shared tags; Details: eight shared and two partially
// shared tags. Every cmper (pair) holds ten incidents.
constexpr int16_t kOtherTags[20] = {OtherTag::OldSystemResize,
                                    OtherTag::TagGP,
                                    OtherTag::OldStaffGroup,
                                    OtherTag::OldHeaderFooter,
                                    OtherTag::OldHeaderFooterText,
                                    OtherTag::TagHe,
                                    OtherTag::OldStaffAttributes,
                                    OtherTag::OldStaffFullName,
                                    OtherTag::TagIP,
                                    OtherTag::TagKL,
                                    OtherTag::OldMeasNumbPosition,
                                    OtherTag::OldMeasNumbRegionRest,
                                    OtherTag::OldPageMargins,
                                    OtherTag::OldPagePercent,
                                    OtherTag::OldShapeData,
                                    OtherTag::OldShapeInstructions,
                                    OtherTag::BeatChart,
                                    OtherTag::FrozenMeasures,
                                    OtherTag::MeasureExpression,
                                    OtherTag::StaffAbbrvNamePos};
constexpr int16_t kDetailTags[10] = {DetailTag::BeamStartList,
                                     DetailTag::BeamExtensionDown,
                                     DetailTag::BeamExtensionUp,
                                     DetailTag::StemEndOffsets,
                                     DetailTag::Tagub,
                                     DetailTag::PrimaryBeamAlterDown,
                                     DetailTag::PrimaryBeamAlterUp,
                                     DetailTag::SecondaryBeamAlterDown,
                                     DetailTag::ArticAssign,
                                     DetailTag::ChordBaseline};
constexpr int kIncidents = 10;
constexpr int kOtherCmpers = 5000;
constexpr int kDetailPairs = 5000;
constexpr int kOtherCount = 20 * kOtherCmpers * kIncidents;
constexpr int kDetailCount = 10 * kDetailPairs * kIncidents;

constexpr int kSection = 4096;

int16_t source = 0;
int16_t target = 0;
size_t storeBytes = 0;

void Build() {
    ResetDatabaseGlobals();
    UndoRecordingState = kUndoRecordingOff;
    source = CreateDocumentSlot();
    int16_t others[6 * kIncidents];
    for (int16_t tag : kOtherTags)
        for (int c = 1; c <= kOtherCmpers; ++c) {
            for (int i = 0; i < 6 * kIncidents; ++i)
                others[i] = static_cast<int16_t>(tag + c * 7 + i);
            SaveOtherIncis(tag, static_cast<uint16_t>(c), 0, kIncidents, others);
        }
    int16_t details[5 * kIncidents];
    for (int16_t tag : kDetailTags)
        for (int p = 1; p <= kDetailPairs; ++p) {
            for (int i = 0; i < 5 * kIncidents; ++i)
                details[i] = static_cast<int16_t>(tag - p * 3 + i);
            SaveDetailIncis(tag, static_cast<uint16_t>(p / 100), static_cast<uint16_t>(p), 0, kIncidents, details);
        }
    target = CreateDocumentSlot();
    UndoRecordingState = kUndoRecordingBulk;
}

// Walks out one section of file records from the source document; `single` takes one record per call.
template <typename Record, typename Walk, typename Step>
int Section(std::vector<Record>& buffer, Record& cursor, int& inci, bool single, Walk walk, Step step) {
    SetCurrentDocument(source);
    if (!single)
        return walk(buffer.data(), kSection, cursor, inci);
    int n = 0;
    for (int next; n < kSection && (next = step(cursor, inci)) >= 0; inci = next)
        buffer[static_cast<size_t>(n++)] = cursor;
    return n;
}

// Out to file records and back into the empty target document, as the score-file writers and readers move
// whole sections; `single` moves one record per call instead.
bool Transfer(bool single) {
    static std::vector<OtherRecPre2007> others(kSection);
    static std::vector<DetailRecPre2007> details(kSection);
    int total = 0;
    OtherRecPre2007 o{};
    int inci = -1;
    for (int n; (n = Section(others, o, inci, single, NextOtherFileRecordsAllTags, NextOtherFileRecordAllTags)) > 0;
         total += n) {
        SetCurrentDocument(target);
        if (single)
            for (int i = 0; i < n; ++i)
                AppendOtherInciRecord(others[static_cast<size_t>(i)], kCurrentDataVersion);
        else
            StoreOtherFileRecs(others.data(), n, kCurrentDataVersion);
    }
    DetailRecPre2007 d{};
    int index = -1;
    for (int n;
         (n = Section(details, d, index, single, NextDetailFileRecordsAllTags, eDocList::NextDetailFileRecord)) > 0;
         total += n) {
        SetCurrentDocument(target);
        if (single)
            for (int i = 0; i < n; ++i)
                AppendDetailInciRecord(details[static_cast<size_t>(i)], kCurrentDataVersion);
        else
            StoreDetailFileRecords(details.data(), n, kCurrentDataVersion);
    }
    SetCurrentDocument(target);
    return total == kOtherCount + kDetailCount;
}

void Ours(benchmark::State& state, bool single) {
    for (auto _ : state) {
        if (!Transfer(single))
            state.SkipWithError("the walks did not produce every incident");
        state.PauseTiming();
        storeBytes = static_cast<size_t>(eDocList::GetDocRec(target)->GetBytesInUse());
        if (CountOtherIncis(kOtherTags[0], 1) != kIncidents ||
            CountDetailIncis(DetailTag::ArticAssign, 0, 1) != kIncidents)
            state.SkipWithError("the stored records differ from the source");
        ClearDocument(target);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (kOtherCount + kDetailCount));
}

void Baseline(benchmark::State& state) {
    size_t bytes = sizeof(OtherRecPre2007) * kOtherCount + sizeof(DetailRecPre2007) * kDetailCount;
    size_t section = sizeof(OtherRecPre2007) * kSection;
    std::vector<unsigned char> stored(bytes, 1), buffer(section), back(bytes);
    for (auto _ : state) {
        for (size_t at = 0; at < bytes; at += section) {
            size_t n = std::min(section, bytes - at);
            std::memcpy(buffer.data(), stored.data() + at, n);
            benchmark::ClobberMemory();
            std::memcpy(back.data() + at, buffer.data(), n);
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * (kOtherCount + kDetailCount));
}

} // namespace

int main(int argc, char** argv) {
    Build();
    benchmark::RegisterBenchmark("transfer/ours", Ours, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("transfer/baseline", Baseline)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("transfer by single records/ours", Ours, true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("transfer by single records/baseline", Baseline)->Unit(benchmark::kMillisecond);
    int status = RunWithRatios(argc, argv, [](const RatioReporter& reporter) {
        for (const char* name : {"transfer", "transfer by single records"})
            if (const double ratio = reporter.Ratio(name); ratio > 0)
                Target(std::string("record transfer: ") + name + " / copying the bytes", ratio, 4);
    });
    std::printf("bytes per incident: file records %zu (Others), %zu (Details); filled store %.1f\n",
                sizeof(OtherRecPre2007), sizeof(DetailRecPre2007),
                static_cast<double>(storeBytes) / (kOtherCount + kDetailCount));
    return status;
}
