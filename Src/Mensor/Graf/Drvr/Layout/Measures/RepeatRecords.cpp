/*
 * Loads, saves and edits the twelve-word repeat records of a measure, along with an ending's text
 * and pass numbers. One template serves both kinds and takes its tag, hidden bit and position
 * words from a Traits type. The flag and mode setters change the words in memory, so a caller
 * loads a record, edits it and then calls Save, which works out what a linked part must unlink
 * before it writes. The methods that edit per-staff records write those to the store at once
 * through SaveLinked.
 */
#include "Mensor/Graf/Drvr/Layout/Measures/RepeatRecords.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Upgrade/UpgradeRepeats.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"

#include <vector>

namespace {

constexpr int16_t kWholeWord = -1;
constexpr int kIncidentWords = SEPARATE_USER::kWords / 2;
constexpr int kPassesPerIncident = 6;
constexpr int kMostPassNumbers = 256;

void InvalidatePlayback() {
    Notify<PlaybackServices>().InvalidatePlaybackData(false, false);
}

// The words a linked part may hold apart from the score: the position group and the given flag bits.
template <typename Traits> void UnlinkableMask(int16_t (&mask)[SEPARATE_USER::kWords], uint16_t flagBits) {
    for (int16_t& w : mask)
        w = 0;
    for (int word : Traits::kPositionWords)
        mask[word] = kWholeWord;
    // The position words never include word 5, so setting the flag word last overwrites no
    // whole-word entry. An ending gets 0x0005 here (0x0001 | 0x0004), a backward repeat 0x4001.
    mask[RepeatRecord<Traits>::kFlagWord] = static_cast<int16_t>(flagBits);
}

} // namespace

// running must not be 1 on entry: a state of 2 or 0 would then replace the mixed result, so the
// caller's loop stops at 1. Starting from 3, the states 2, 2 give 2, while 2, 0 give 2 and then 1.
// A state of 3 changes nothing.
int FoldSeparatesLinkState(int running, int staffState) {
    switch (staffState) {
    case 1:
        return 1;
    case 2:
        return running == 0 ? 1 : 2;
    case 0:
        return running == 2 ? 1 : 0;
    default:
        return running;
    }
}

// A set bit in a part's mask marks a bit the part holds for itself. The score, a tag without a
// partially shared store and a part without a mask have nothing unlinked, so they answer true.
bool SEPARATE_USER::IsIndividualFlagLinked(uint16_t cmper, int16_t inci) const {
    const OtherCmperMapPartialSharedMgr* manager = PartialManager(tag);
    int16_t mask[kIncidentWords] = {};
    if (!manager || GetCurrentPartId() == SCORE_PART_ID ||
        !manager->LoadOtherInciMask(cmper, static_cast<int16_t>(GetCurrentPartId()), inci, mask, nullptr))
        return true;
    // The flag word is word 5, the last of the first incident.
    return !(mask[kIncidentWords - 1] & kIndividualPositioning);
}

template <typename Traits> bool RepeatRecord<Traits>::Load(uint16_t measure) {
    // Anything but both incidents resets the whole record, so a half-read one leaves no stray
    // words behind.
    if (LoadOtherIncis(Traits::kTag, measure, 0, 2, words) == 2)
        return true;
    *this = RepeatRecord();
    return false;
}

template <typename Traits> bool RepeatRecord<Traits>::Save(uint16_t measure, bool force) {
    // Measures above 32767 turn negative as int16_t and are refused along with 0.
    if (measure == 0 || static_cast<int16_t>(measure) < 0)
        return false;
    // Must run before the write, because afterwards the record exists and a first save can no
    // longer be told apart.
    if (!Exists(measure))
        InvalidatePlayback();
    const auto part = static_cast<int16_t>(GetCurrentPartId());
    OtherCmperMapPartialSharedMgr* manager = PartialManager(Traits::kTag);
    if (part != SCORE_PART_ID && !force && manager) {
        // What the part shows has to be read before the write, as it is the base for finding
        // changes. A part that shows no record is compared with the defaults.
        RepeatRecord shown;
        shown.Load(measure);
        // Starting from the stored mask keeps what the part unlinked earlier; the steps below add
        // bits and clear none. Unless both incidents deliver a mask, it starts from zero.
        int16_t mask[kWords] = {};
        if (manager->LoadOtherIncisMask(measure, part, 0, 2, mask, nullptr) != 2)
            for (int16_t& w : mask)
                w = 0;
        bool positionsDiffer = false;
        for (int word : Traits::kPositionWords)
            positionsDiffer = positionsDiffer || words[word] != shown.words[word];
        const uint16_t changed = Flags() ^ shown.Flags();
        // Switching individual positioning unlinks the position group too, even if no position
        // word differs. Flags of 0x0401 against a shown 0x0400 give changed = 0x0001, so bit 0 and
        // the whole group unlink.
        if (changed & kIndividualPositioning) {
            mask[kFlagWord] = static_cast<int16_t>(mask[kFlagWord] | kIndividualPositioning);
            positionsDiffer = true;
        }
        if (changed & Traits::kHidden)
            mask[kFlagWord] = static_cast<int16_t>(mask[kFlagWord] | Traits::kHidden);
        if (positionsDiffer)
            for (int word : Traits::kPositionWords)
                mask[word] = kWholeWord;
        manager->SaveOtherIncisMaskRaw(eOtherKey(Traits::kTag, measure, part, 0), 2, mask, manager->GetUndoTarget());
    }
    return SaveOtherIncis(Traits::kTag, measure, 0, 2, words);
}

template <typename Traits> bool RepeatRecord<Traits>::Exists(uint16_t measure) {
    return OtherInciExists(Traits::kTag, measure, 0);
}

template <typename Traits> bool RepeatRecord<Traits>::Delete(uint16_t measure) {
    const bool done = DeleteOtherIncis(Traits::kTag, measure, 0, 0x7FFF);
    if (done)
        InvalidatePlayback();
    return done;
}

template <typename Traits> bool RepeatRecord<Traits>::Copy(uint16_t from, uint16_t to) {
    const bool done = CopyOtherCmper(Traits::kTag, from, to);
    if (done)
        InvalidatePlayback();
    return done;
}

template <typename Traits> bool RepeatRecord<Traits>::Move(uint16_t from, uint16_t to) {
    const bool done = MoveOtherCmper(Traits::kTag, from, to);
    if (done)
        InvalidatePlayback();
    return done;
}

template <typename Traits> bool RepeatRecord<Traits>::NextMeasure(uint16_t& measure) {
    // Starting at the highest incident number makes the step pass the measure's own incidents and
    // land on a later measure. On false, measure keeps its value.
    eOtherKey key(Traits::kTag, measure, static_cast<int16_t>(GetCurrentPartId()), 0x7FFF);
    if (!NextOtherInci(key, Traits::kTag))
        return false;
    measure = static_cast<uint16_t>(key.cmper);
    return true;
}

template <typename Traits> bool RepeatRecord<Traits>::PreviousMeasure(uint16_t& measure) {
    // Incident 0 is the measure's first, so a step back from it leaves the measure.
    eOtherKey key(Traits::kTag, measure, static_cast<int16_t>(GetCurrentPartId()), 0);
    if (!PreviousOtherInci(key, Traits::kTag))
        return false;
    measure = static_cast<uint16_t>(key.cmper);
    return true;
}

// The individual-positioning flag comes from this object and not from the store, so the record
// must already be loaded for the same measure.
template <typename Traits> int RepeatRecord<Traits>::GetLinkState(uint16_t measure) const {
    const OtherCmperMapPartialSharedMgr* manager = PartialManager(Traits::kTag);
    if (!manager)
        return 3;
    int16_t pattern[kWords], selector[kWords];
    UnlinkableMask<Traits>(pattern, kIndividualPositioning | Traits::kHidden);
    // The selector is the exact complement of the pattern: 0x0005 in an ending's flag word gives
    // 0xFFFA.
    for (int i = 0; i < kWords; ++i)
        selector[i] = static_cast<int16_t>(~pattern[i]);
    const auto part = static_cast<int16_t>(GetCurrentPartId());
    const int first = manager->GetOtherLinkState(measure, part, 0, pattern, selector);
    const int second =
        manager->GetOtherLinkState(measure, part, 1, pattern + kIncidentWords, selector + kIncidentWords);
    // The incidents are queried one by one, and differing answers, such as 2 and 3, count as
    // mixed.
    const int state = first == second ? first : 1;
    if (!IsIndividuallyPositioned())
        return state;
    // The per-staff records fold in: one that disagrees makes the whole record mixed.
    int running = 3;
    // Ends at the first incident that does not load, or at 1, which must not be handed back to
    // FoldSeparatesLinkState.
    auto fold = [&](SEPARATES& record) {
        for (int16_t inci = 0; running != 1 && record.Load(measure, inci); ++inci)
            running = FoldSeparatesLinkState(running, record.GetLinkState(measure, inci));
    };
    typename Traits::Line line;
    fold(line);
    if constexpr (Traits::kTag == OtherTag::RepeatEndingStart) {
        SEPARATES_RepeatEndingText text;
        fold(text);
    }
    // A record state of 2 with staff states folded to 0 gives 1. Without per-staff records running
    // is still 3 and the record's own state stands.
    return CombineLinkStates(state, running);
}

template <typename Traits>
bool RepeatRecord<Traits>::LoadStaffLine(int16_t staff, uint16_t measure, SEPARATES& line) const {
    // When the staff has no record, FindForStaff has already turned line into a blank one for it.
    // Without individual positioning line is not touched at all.
    return IsIndividuallyPositioned() && line.FindForStaff(measure, staff, -1) >= 0;
}

template <typename Traits> bool RepeatRecord<Traits>::IsHiddenOnStaff(int16_t staff, uint16_t measure) const {
    if (!IsIndividuallyPositioned())
        return IsHidden();
    typename Traits::Line line;
    // A set kShownBit means that the item is hidden on this staff, matching what SetHiddenOnStaff
    // writes.
    return LoadStaffLine(staff, measure, line) && (line.words[1] & SEPARATES::kShownBit);
}

template <typename Traits> void RepeatRecord<Traits>::SetMode(int mode) {
    // The field has three bits and the mask cuts off the rest: mode 3 gives 0x0030, while 9 gives
    // 0x0090 and is stored as 0x0010, which reads back as mode 1.
    const auto flags = static_cast<uint16_t>((Flags() & ~kModeMask) | ((mode << kModeShift) & kModeMask));
    if (flags != Flags())
        InvalidatePlayback();
    words[kFlagWord] = static_cast<int16_t>(flags);
}

template <typename Traits> void RepeatRecord<Traits>::SetPassCondition(int condition) {
    // Two bits hold the condition, so 0 to 3 fit. An ending's default flags of 0x0400 read back as
    // condition 1.
    const auto flags = static_cast<uint16_t>((Flags() & ~kPassConditionMask) |
                                             ((condition << kPassConditionShift) & kPassConditionMask));
    if (flags != Flags())
        InvalidatePlayback();
    words[kFlagWord] = static_cast<int16_t>(flags);
}

namespace {

// The per-staff records of a measure, each changed and written back for the current part.
template <typename Record, typename Change>
void ChangeStaffRecords(uint16_t measure, const SeparatesOwner* owner, Change&& change) {
    Record record;
    // SaveLinked rewrites an existing incident under its own number, so the loop adds none and
    // ends at the first number that does not load.
    for (int16_t inci = 0; record.Load(measure, inci); ++inci) {
        change(record);
        record.SaveLinked({measure, inci, owner, measure, 0, false, kUnlinkOffsetsAndShown});
    }
}

} // namespace

template <typename Traits> void RepeatRecord<Traits>::SetIndividualPositioning(bool on, uint16_t measure) {
    SetFlag(kIndividualPositioning, on);
    if (on) {
        // A shown item needs no new records, since a staff without one counts as shown.
        if (!IsHidden())
            return;
        // Slots count from 1 and the first staff number of 0 ends the loop. FindForStaff delivers
        // either the staff's own record, whose offsets are kept, or a blank one.
        for (int slot = 1; const int16_t staff = SlotToInst(0, slot, -1); ++slot) {
            typename Traits::Line line;
            const int inci = line.FindForStaff(measure, staff, -1);
            line.words[1] = static_cast<int16_t>(line.words[1] | SEPARATES::kShownBit);
            line.SaveLinked({measure, inci < 0 ? SeparatesSaveRequest::kNewIncident : static_cast<int16_t>(inci), this,
                             measure, 0, false, kUnlinkOffsetsAndShown});
        }
        return;
    }
    // The records stay in the store with their staff number in word 0 and only return to neutral
    // values. The hidden bit in the repeat record itself is not changed.
    ChangeStaffRecords<typename Traits::Line>(measure, this, [](SEPARATES& line) {
        line.words[1] = static_cast<int16_t>(line.words[1] & ~SEPARATES::kShownBit);
        line.words[2] = line.words[3] = line.words[4] = line.words[5] = 0;
    });
    // Words 2, 3 and 5 are the ones an ending text may unlink per part; the others keep their
    // values.
    if constexpr (Traits::kTag == OtherTag::RepeatEndingStart)
        ChangeStaffRecords<SEPARATES_RepeatEndingText>(
            measure, this, [](SEPARATES& text) { text.words[2] = text.words[3] = text.words[5] = 0; });
}

template <typename Traits> void RepeatRecord<Traits>::SetHiddenOnStaff(bool hidden, int16_t staff, uint16_t measure) {
    // This branch changes only the object, which the caller must still save, whereas the per-staff
    // path below writes at once.
    if (!IsIndividuallyPositioned()) {
        SetHidden(hidden);
        return;
    }
    typename Traits::Line line;
    const int inci = line.FindForStaff(measure, staff, -1);
    // Showing the item on a staff without a record still creates one, with the bit clear.
    line.words[1] =
        static_cast<int16_t>(hidden ? line.words[1] | SEPARATES::kShownBit : line.words[1] & ~SEPARATES::kShownBit);
    line.SaveLinked({measure, inci < 0 ? SeparatesSaveRequest::kNewIncident : static_cast<int16_t>(inci), this, measure,
                     0, false, kUnlinkOffsetsAndShown});
}

template <typename Traits> void RepeatRecord<Traits>::DeleteStaffRecords(uint16_t measure) {
    DeleteOtherIncis(typename Traits::Line().GetOthersTag(), measure, 0, 0x7FFF);
    if constexpr (Traits::kTag == OtherTag::RepeatEndingStart)
        DeleteOtherIncis(OtherTag::SeparatesEndingText, measure, 0, 0x7FFF);
}

template <typename Traits> bool RepeatRecord<Traits>::LoadOldLayout(uint16_t measure) {
    // Incident 1 goes to words 6 to 11. If it is missing, the reset also discards the first
    // incident already read.
    if (!LoadOtherInci(Traits::kTag, measure, 0, words) || !LoadOtherInci(Traits::kTag, measure, 1, words + 6)) {
        *this = RepeatRecord();
        return false;
    }
    if constexpr (Traits::kTag == OtherTag::RepeatEndingStart)
        ConvertOldEndingLayout(words, words + 6);
    else
        ConvertOldBackRepeatLayout(words, words + 6);
    return true;
}

template <typename Traits> bool RepeatRecord<Traits>::ConvertOldFlags() {
    if constexpr (Traits::kTag == OtherTag::RepeatEndingStart)
        return ConvertOldEndingFlags(words, words + 6);
    else
        return ConvertOldBackRepeatFlags(words, words + 6);
}

// The header declares these instantiations extern and the member bodies live here, so a further
// Traits type needs its own line in both places to link.
template class RepeatRecord<RepeatEndingTraits>;
template class RepeatRecord<RepeatBackTraits>;

bool RepeatEndingStart::LoadEndingText(uint16_t measure, ScvUString& text) {
    // Emptied first, so that no earlier text is left in the caller's string when there is none to
    // load.
    text = ScvUString();
    return LoadOtherScvUString(OtherTag::RepeatEndingText, measure, 0, text) > 0;
}

bool RepeatEndingStart::SaveEndingText(uint16_t measure, const ScvUString& text) {
    return SaveOtherUString(OtherTag::RepeatEndingText, measure, 0, text) >= 0;
}

std::vector<int16_t> LoadPassNumberList(int16_t tag, uint16_t cmper, int16_t first) {
    std::vector<int16_t> passes;
    int16_t incident[kPassesPerIncident] = {};
    // An incident of 1, 2, 3, 0, 0, 0 yields three passes. Six numbers without a 0 make the loop
    // go on to the next incident, and a missing incident ends the list as a 0 does.
    for (int16_t inci = first;
         static_cast<int>(passes.size()) < kMostPassNumbers && LoadOtherInci(tag, cmper, inci, incident); ++inci)
        for (int16_t pass : incident) {
            if (pass == 0)
                return passes;
            passes.push_back(pass);
        }
    return passes;
}

std::vector<int16_t> RepeatEndingStart::LoadPassNumbers(uint16_t measure) {
    return LoadPassNumberList(OtherTag::RepeatEndingPasses, measure, 0);
}

bool RepeatEndingStart::SavePassNumbers(uint16_t measure, const std::vector<int16_t>& passes) {
    // The passes 1, 2, 3 become one incident padded with three zeros; six passes need a seventh
    // word for the 0 and so take two incidents. An empty list is stored as six zeros. A 0 among
    // the passes would cut the list short on loading.
    std::vector<int16_t> words(passes);
    // Zero-terminated, six to an incident.
    words.push_back(0);
    while (words.size() % kPassesPerIncident != 0)
        words.push_back(0);
    // The incidents below are appended, so the old list has to go first or it would stay in front
    // of the new one.
    DeleteOtherIncis(OtherTag::RepeatEndingPasses, measure, 0, 0x7FFF);
    for (size_t i = 0; i < words.size(); i += kPassesPerIncident)
        if (AppendOtherInci(OtherTag::RepeatEndingPasses, measure, &words[i]) < 0)
            return false;
    return true;
}
