/*
 * Brings the program table, chord codes, channel records and fretboard records of older layouts to
 * newer forms. Each step loads incidents, changes words and saves them back, so the record stores
 * are the only state the steps share. The patch table passes through two steps in a fixed order:
 * ConvertPatchTable widens one-word programs to two-word patches, then MoveChannelPatches copies
 * those into the channel records and deletes the table. The chord conversion uses two masking
 * helpers, one for the words of a record and one for the key of a learned chord.
 */
#include "Mensor/File/Upgrade/UpgradePatchTables.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

constexpr uint16_t kPatchTableCmper = 0;
constexpr int kPatches = 64;
constexpr int kPatchWords = 2;
// With six words to an incident this is 3, so the 64 patches fill incidents 0-21 and the last of
// them holds patch 63 alone.
constexpr int kPatchesPerIncident = kOtherInciWords / kPatchWords;
constexpr uint16_t kProgramBits = 0x00FF;

// The channel record's patch index in the table of these layouts (0x3FFF none); the patch follows it.
constexpr uint16_t kPatchIndexBits = 0x3FFF;
constexpr uint16_t kNoPatch = 0x3FFF;
constexpr int16_t kNoPatchWord = -1;
constexpr int kChannelSlots = 64;

// The channel-program records of the output channels 0-127 (the master record, 0xFFFF, is not one of them): their
// first route's flag word, whose bit 0 switches the route on.
constexpr uint16_t kChannelPrograms = 128;
constexpr int kChannelProgramFlagWord = 1;
constexpr uint16_t kChannelProgramOnBit = 0x0001;

// A chord code pair: the first word carries the kind 2 in bits 12-15.
constexpr uint16_t kChordCodeBits = 0x0FFF;
constexpr uint16_t kChordCodeKind = 0x2000;
constexpr uint16_t kLearnedKey1Bits = 0x0F1F, kLearnedKey2Bits = 0x0F5F;
constexpr uint16_t kChordMetatoolCmper = 4;
constexpr int16_t kMetatoolKeys = 9;

// Patch n of the table: the words of its incident at n / 3; false when that incident is missing.
bool LoadPatch(int n, int16_t (&patch)[kPatchWords]) {
    IncidentWords w;
    if (!LoadOtherInci(OtherTag::PatchTable, kPatchTableCmper, static_cast<int16_t>(n / kPatchesPerIncident), w.w))
        return false;
    // Patch 7, for example, is in incident 2 at words 2 and 3.
    const int at = (n % kPatchesPerIncident) * kPatchWords;
    patch[0] = w.w[at];
    patch[1] = w.w[at + 1];
    return true;
}

} // namespace

// The old table is read whole before anything is written, because the wider patches are saved over
// the incidents it came from. It must run once only: a second pass would take the bank words for
// programs. A missing table stays missing, and a short one gives program 0 for the entries it
// lacks.
void ConvertPatchTable() {
    AdvanceUpgradeProgress();
    uint16_t old[kPatches] = {};
    if (LoadOtherMultiInci(OtherTag::PatchTable, kPatchTableCmper, 0, old, sizeof old) <= 0)
        return;
    for (int i = 0; i < kPatches; ++i) {
        const auto inci = static_cast<int16_t>(i / kPatchesPerIncident);
        // Incidents below it are kept present: the table is read by position.
        for (int16_t below = 0; below < inci; ++below)
            if (!OtherInciExists(OtherTag::PatchTable, kPatchTableCmper, below))
                SaveOtherInci(OtherTag::PatchTable, kPatchTableCmper, below, IncidentWords{}.w);
        IncidentWords w;
        // Loaded again for each patch so that its neighbours survive the save: patch 7 goes to
        // words 2 and 3, beside patch 6 already in words 0 and 1.
        LoadOtherInci(OtherTag::PatchTable, kPatchTableCmper, inci, w.w);
        const int at = (i % kPatchesPerIncident) * kPatchWords;
        w.w[at] = static_cast<int16_t>(old[i] & kProgramBits); // patch type 0
        w.w[at + 1] = 0;                                       // banks 0
        SaveOtherInci(OtherTag::PatchTable, kPatchTableCmper, inci, w.w);
    }
}

void UpgradeClefWord(int16_t* w) {
    namespace C = OldWord::ChordCodePair;
    // 0x5123 becomes 0x2123 here, while the same value in the second word becomes 0x0123.
    // Converting a pair twice changes nothing more.
    w[C::First] = static_cast<int16_t>((static_cast<uint16_t>(w[C::First]) & kChordCodeBits) | kChordCodeKind);
    w[C::Second] = static_cast<int16_t>(static_cast<uint16_t>(w[C::Second]) & kChordCodeBits);
}

// Only the key is masked here, and the two masks differ in bit 6: 0x2345 becomes 0x0305 as the
// first half but 0x0345 as the second.
void UpgradeClefWords(uint16_t& first, uint16_t& second) {
    first = static_cast<uint16_t>(first & kLearnedKey1Bits);
    second = static_cast<uint16_t>(second & kLearnedKey2Bits);
}

void ConvertChordCodes() {
    AdvanceUpgradeProgress();
    ForEachDetailIncident(DetailTag::OldChord, [](const eDetailKey&, int16_t* w) {
        UpgradeClefWord(w);
        return true;
    });
    // The learned chords are keyed by chord codes too.
    struct Learned {
        uint16_t c1, c2;
        int16_t words[kDetailInciWords];
    };
    // Converting a learned chord changes its key, so it cannot be saved back in place. The walk
    // only collects the converted records and answers false, which leaves the store unchanged
    // until it ends.
    std::vector<Learned> learned;
    ForEachDetailIncident(DetailTag::LearnedChord, [&](const eDetailKey& key, int16_t* w) {
        Learned l{static_cast<uint16_t>(key.cmper1), static_cast<uint16_t>(key.cmper2), {}};
        UpgradeClefWords(l.c1, l.c2);
        std::copy(w, w + kDetailInciWords, l.words);
        UpgradeClefWord(l.words);
        learned.push_back(l);
        return false;
    });
    // The old keys go before the new ones are appended; deleting afterwards would take the
    // converted chords too.
    DeleteAllDetailsOfTag(DetailTag::LearnedChord);
    for (const Learned& l : learned)
        AppendDetailInci(DetailTag::LearnedChord, l.c1, l.c2, l.words);
    for (int16_t key = 0; key < kMetatoolKeys; ++key) {
        IncidentWords w;
        if (!LoadOtherInci(OtherTag::ToolSettings, kChordMetatoolCmper, key, w.w))
            continue;
        UpgradeClefWord(w.w);
        SaveOtherInci(OtherTag::ToolSettings, kChordMetatoolCmper, key, w.w);
    }
}

void MoveChannelPatches() {
    AdvanceUpgradeProgress();
    for (int slot = 0; slot < kChannelSlots; ++slot) {
        const auto cmper = static_cast<uint16_t>(slot + 1);
        IncidentWords w;
        if (!LoadOtherInci(OtherTag::Channel, cmper, 0, w.w))
            continue;
        namespace C = OldWord::OldChannel;
        // The top two bits are dropped: 0x4005 names patch 5, found in incident 1 at words 4 and
        // 5.
        const auto n = static_cast<uint16_t>(static_cast<uint16_t>(w.w[C::PatchIndex]) & kPatchIndexBits);
        int16_t patch[kPatchWords] = {};
        if (n == kNoPatch || !LoadPatch(n, patch))
            std::fill(std::begin(patch), std::end(patch), int16_t{0});
        // No patch is written as -1 with a zero patch. An index whose incident is missing keeps
        // its number but also gets a zero patch.
        w.w[C::PatchIndex] = n == kNoPatch ? kNoPatchWord : static_cast<int16_t>(n);
        std::copy(std::begin(patch), std::end(patch), w.w + C::Patch);
        SaveOtherInci(OtherTag::Channel, cmper, 0, w.w);
    }
    // Deleted only after the loop, since every channel looks up its patch in the table.
    DeleteAllOthersOfTag(OtherTag::PatchTable);
}

void ResetChannelRecords() {
    AdvanceUpgradeProgress();
    for (uint16_t channel = 0; channel < kChannelPrograms; ++channel) {
        IncidentWords w;
        if (!LoadOtherInci(OtherTag::ChannelProgram, channel, 0, w.w))
            continue;
        // The other flag bits and the remaining words of the record stay as they were.
        w.w[kChannelProgramFlagWord] =
            static_cast<int16_t>(static_cast<uint16_t>(w.w[kChannelProgramFlagWord]) & ~kChannelProgramOnBit);
        SaveOtherInci(OtherTag::ChannelProgram, channel, 0, w.w);
    }
}

void ResaveFretInstruments() {
    AdvanceUpgradeProgress();
    ForEachOtherIncident(OtherTag::FretInstrument, [](const eOtherKey& key, int16_t* w) {
        // The cleared words belong to incident 0, so later incidents are left unsaved.
        if (key.inci != 0)
            return false;
        namespace F = OldWord::OldFretInstrument;
        w[F::Word0] = w[F::Word1] = w[F::Word4] = 0;
        return true;
    });
}
