#include "Mensor/File/Upgrade/UpgradeOptionGroups.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/TieOptions.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Where each gathered word comes from: option record, its word, the word of the gathered fields.
struct GatheredWord {
    int record;
    int word;
    int into;
};
constexpr GatheredWord kGatheredSingleWords[] = {{36, 4, 0}, {36, 5, 1}, {31, 4, 2}, {29, 5, 3}, {49, 5, 16}};
// Records whose six words are gathered whole, and where they go.
constexpr GatheredWord kGatheredWholeRecords[] = {{64, 0, 4}, {65, 0, 10}};

constexpr int kLyricAlignmentBytes = sizeof(DOCOPTIONBLOCK::caretCommands);
static_assert(kLyricAlignmentBytes == kLyricAlignmentSets * kLyricAlignmentSetWords * 2);

} // namespace

bool TakesAnyGatheredRecord(const std::function<bool(int16_t)>& taken) {
    const auto takes = [&](const GatheredWord& g) { return taken(OptionRecord(g.record)); };
    return std::any_of(std::begin(kGatheredSingleWords), std::end(kGatheredSingleWords), takes) ||
           std::any_of(std::begin(kGatheredWholeRecords), std::end(kGatheredWholeRecords), takes);
}

GatheredOptionFields GatherOldOptionFields(const std::function<bool(int16_t)>& taken) {
    AdvanceUpgradeProgress();
    GatheredOptionFields fields;
    // A record the file lacks gives zeros and stays missing: a record of zeros would replace the reset values of
    // the options it holds.
    for (const GatheredWord& g : kGatheredSingleWords)
        if (!taken || taken(OptionRecord(g.record)))
            EditOptionRecord(OptionRecord(g.record), [&](int16_t* w) {
                fields.w[g.into] = w[g.word];
                w[g.word] = 0;
            });
    for (const GatheredWord& g : kGatheredWholeRecords) {
        if (taken && !taken(OptionRecord(g.record)))
            continue;
        IncidentWords words;
        LoadOptionRecord(OptionRecord(g.record), words);
        std::copy(std::begin(words.w), std::end(words.w), fields.w + g.into);
        DeleteOptionRecord(OptionRecord(g.record));
    }
    return fields;
}

void ApplyGatheredOptionFields(const GatheredOptionFields& fields) {
    // The settings the conversion does not set keep the document's values: its records, or the defaults.
    TieOptions::CopyToState();
    OldTieSettings old;
    std::copy(fields.w, fields.w + GatheredOptionFields::kSettingsWords, old.words);
    TieOptions::UpgradeFromOld(old, fields.w[GatheredOptionFields::kInsetModeWord]);
}

void SaveOptionGroupBlock() {
    TieOptions::CopyFromState();
}

void SetFontCategoryFlag(int category, bool on) {
    if (category < 1 || category >= kLyricAlignmentSets)
        return;
    uint8_t* at = GetDocOptions().caretCommands + (category * kLyricAlignmentSetWords + kLyricAlignmentSwitchWord) * 2;
    uint16_t word = 0;
    std::memcpy(&word, at, sizeof word);
    word =
        on ? static_cast<uint16_t>(word | kLyricAlignmentSetOn) : static_cast<uint16_t>(word & ~kLyricAlignmentSetOn);
    std::memcpy(at, &word, sizeof word);
}

void RewriteLyricAlignmentRecord() {
    AdvanceUpgradeProgress();
    DeleteOptionRecord(OldOption::CaretCommands);
    const DOCOPTIONBLOCK reset;
    std::memcpy(GetDocOptions().caretCommands, reset.caretCommands, kLyricAlignmentBytes);
    for (int set = 1; set < kLyricAlignmentSets; ++set)
        SetFontCategoryFlag(set, false);
    SaveOtherMultiInci(OldOption::CaretCommands, kOptionBlockCmper, 0, GetDocOptions().caretCommands,
                       kLyricAlignmentBytes);
}
