/*
 * Stores, edits and renumbers text repeats: assignments kept by measure in pairs of incidents, and
 * definitions kept by number together with their text, enclosure and per-staff records.
 * Assignments, jumps and repeat metatools refer to definitions by number, so swapping or deleting
 * definitions first moves the records and then passes once over the references with a map from old
 * to new numbers. A similar walk shifts measure targets after measures are inserted or deleted.
 * Adding or deleting an assignment also invalidates the playback data.
 */
#include "Mensor/Graf/Drvr/Layout/Measures/TextRepeats.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Fonts/FontReferences.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Output/EnclosureSpec.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// An assignment's words are split evenly over two incidents, so the flag word, word 5, still lies
// in the first.
constexpr int kIncidentWords = SEPARATE_USER::kWords / 2;
constexpr int kPassesPerIncident = 6;
// All sixteen bits set: as a mask value it covers the entire word.
constexpr int16_t kWholeWord = -1;
constexpr int kHorzWord = 0, kVertWord = 4;
// The per-staff record of a text repeat keeps the measure in word 1 and its hidden bit in word 5.
constexpr int kStaffMeasureWord = 1;
constexpr int kRepeatStaffFlagWord = 5;

void InvalidatePlayback() {
    Notify<PlaybackServices>().InvalidatePlaybackData(false, false);
}

int16_t FirstIncident(int16_t index) {
    return static_cast<int16_t>(2 * index);
}

} // namespace

bool TextRepeatAssign::Load(uint16_t measure, int16_t index) {
    // Cleared before loading so that a lone first incident leaves the second half at zero instead
    // of keeping what the object held before.
    for (int16_t& w : words)
        w = 0;
    if (index < 0 || LoadOtherIncis(tag, measure, FirstIncident(index), 2, words) >= 1)
        return index >= 0;
    for (int16_t& w : words)
        w = 0;
    return false;
}

bool TextRepeatAssign::Save(uint16_t measure, int16_t index, bool force) {
    if (measure == 0 || static_cast<int16_t>(measure) < 0 || repnum() <= 0 || index < 0)
        return false;
    // Only a new assignment invalidates playback here. Code that changes the target or definition
    // of an existing one must do so itself, as the two renumbering walks below do.
    if (!Exists(measure, index))
        InvalidatePlayback();
    const auto part = static_cast<int16_t>(GetCurrentPartId());
    OtherCmperMapPartialSharedMgr* manager = PartialManager(tag);
    if (part != SCORE_PART_ID && !force && manager) {
        // What the part shows now has to be read before the final save overwrites it, or there
        // would be no difference left to record in the mask.
        TextRepeatAssign shown(measure, index);
        int16_t mask[kWords] = {};
        // Without a stored mask nothing is unlinked yet, so it starts at zero. Bits are only added
        // below, so what an earlier save unlinked stays unlinked.
        if (manager->LoadOtherIncisMask(measure, part, FirstIncident(index), 2, mask, nullptr) < 1)
            for (int16_t& w : mask)
                w = 0;
        bool positionsDiffer = words[kHorzWord] != shown.words[kHorzWord] || words[kVertWord] != shown.words[kVertWord];
        // The exclusive or leaves just the bits that differ: going from hidden to shown with the
        // rest equal gives 0x4000, which marks kHidden alone.
        const uint16_t changed = Flags() ^ shown.Flags();
        // Changing this bit unlinks both position words too, even when their values are the same
        // as before.
        if (changed & kIndividualPositioning) {
            mask[kFlagWord] = static_cast<int16_t>(mask[kFlagWord] | kIndividualPositioning);
            positionsDiffer = true;
        }
        if (changed & kHidden)
            mask[kFlagWord] = static_cast<int16_t>(mask[kFlagWord] | kHidden);
        if (positionsDiffer)
            mask[kHorzWord] = mask[kVertWord] = kWholeWord;
        manager->SaveOtherIncisMaskRaw(eOtherKey(tag, measure, part, FirstIncident(index)), 2, mask,
                                       manager->GetUndoTarget());
    }
    return SaveOtherIncis(tag, measure, FirstIncident(index), 2, words);
}

int16_t TextRepeatAssign::Append(uint16_t measure) {
    if (measure == 0 || static_cast<int16_t>(measure) < 0 || repnum() <= 0)
        return -1;
    InvalidatePlayback();
    const int at = AppendOtherIncis(tag, measure, 2, words);
    // The append yields an incident number, and halving it gives the assignment's index: incident
    // 6 is assignment 3.
    return at < 0 ? int16_t{-1} : static_cast<int16_t>(at / 2);
}

// Tests the first incident alone, the same condition under which Load succeeds.
bool TextRepeatAssign::Exists(uint16_t measure, int16_t index) {
    return index >= 0 && OtherInciExists(OtherTag::TextRepeatAssign, measure, FirstIncident(index));
}

bool TextRepeatAssign::Delete(uint16_t measure, int16_t index) {
    const bool done = index >= 0 && DeleteOtherIncis(OtherTag::TextRepeatAssign, measure, FirstIncident(index), 2);
    if (done)
        InvalidatePlayback();
    return done;
}

int TextRepeatAssign::Count(uint16_t measure) {
    return CountOtherIncis(OtherTag::TextRepeatAssign, measure) / 2;
}

// The flag counts as linked in the score, without a manager and without a stored mask; only a set
// mask bit in a part makes it unlinked. One incident's mask is enough because the flag word is in
// the first.
bool TextRepeatAssign::IsIndividualFlagLinked(uint16_t cmper, int16_t inci) const {
    const OtherCmperMapPartialSharedMgr* manager = PartialManager(tag);
    int16_t mask[kIncidentWords] = {};
    if (!manager || GetCurrentPartId() == SCORE_PART_ID ||
        !manager->LoadOtherInciMask(cmper, static_cast<int16_t>(GetCurrentPartId()), FirstIncident(inci), mask,
                                    nullptr))
        return true;
    return !(mask[kFlagWord] & kIndividualPositioning);
}

int TextRepeatAssign::GetLinkState(uint16_t measure, int16_t index) const {
    const OtherCmperMapPartialSharedMgr* manager = PartialManager(tag);
    if (!manager)
        return 3;
    // The pattern holds what Save can unlink: both position words in full and two bits of the flag
    // word. The selector is its exact complement within the incident.
    int16_t pattern[kIncidentWords] = {};
    pattern[kHorzWord] = pattern[kVertWord] = kWholeWord;
    pattern[kFlagWord] = static_cast<int16_t>(kIndividualPositioning | kHidden);
    int16_t selector[kIncidentWords];
    for (int i = 0; i < kIncidentWords; ++i)
        selector[i] = static_cast<int16_t>(~pattern[i]);
    const int state = manager->GetOtherLinkState(measure, static_cast<int16_t>(GetCurrentPartId()),
                                                 FirstIncident(index), pattern, selector);
    if (!IsIndividuallyPositioned())
        return state;
    // Starts from the same value that is returned without a manager. The loop reads no further
    // records once the folded state reaches 1.
    int running = 3;
    SEPARATES_TextRepeat record;
    const auto definition = static_cast<uint16_t>(repnum());
    for (int16_t inci = 0; running != 1 && record.Load(definition, inci); ++inci) {
        // Records are stored by definition, so this list also holds those of other measures
        // showing the same definition.
        if (record.words[kStaffMeasureWord] != static_cast<int16_t>(measure))
            continue;
        running = FoldSeparatesLinkState(running, record.GetLinkState(definition, inci));
    }
    return CombineLinkStates(state, running);
}

bool TextRepeatAssign::LoadStaffRecord(int16_t staff, uint16_t measure, SEPARATES& record) const {
    return IsIndividuallyPositioned() &&
           record.FindForStaff(static_cast<uint16_t>(repnum()), staff, static_cast<int16_t>(measure)) >= 0;
}

bool TextRepeatAssign::IsHiddenOnStaff(int16_t staff, uint16_t measure) const {
    if (!IsIndividuallyPositioned())
        return IsHidden();
    SEPARATES_TextRepeat record;
    // A set kShownBit makes this true, so in a text repeat's record the bit reads as hidden,
    // contrary to its name. A staff without a record is not hidden.
    return LoadStaffRecord(staff, measure, record) && (record.words[kRepeatStaffFlagWord] & SEPARATES::kShownBit);
}

void TextRepeatAssign::SetIndividualPositioning(bool on, uint16_t measure) {
    SetFlags(static_cast<uint16_t>(on ? Flags() | kIndividualPositioning : Flags() & ~kIndividualPositioning));
    // Switching on creates no records; until a staff gets one, IsHiddenOnStaff reports it as
    // shown.
    if (on)
        return;
    SEPARATES_TextRepeat record;
    const auto definition = static_cast<uint16_t>(repnum());
    for (int16_t inci = 0; record.Load(definition, inci); ++inci) {
        if (record.words[kStaffMeasureWord] != static_cast<int16_t>(measure))
            continue;
        // The records are reset in place, not deleted, so the incident numbers this loop counts
        // through do not shift under it.
        record.words[2] = record.words[3] = 0;
        record.words[kRepeatStaffFlagWord] =
            static_cast<int16_t>(record.words[kRepeatStaffFlagWord] & ~SEPARATES::kShownBit);
        record.SaveLinked({definition, inci, this, measure, 0, false, kUnlinkOffsetsAndShown});
    }
}

namespace {

// The font of every definition, for the document's font maintenance.
bool WalkTextRepeatFonts(const FontVisit& visit, bool stopAtFirst) {
    constexpr int16_t kTag = OtherTag::TextRepeatDef;
    bool any = false;
    eOtherKey key;
    while (NextOtherInci(key, kTag) && key.tag == kTag) {
        TextRepeatDef def;
        // Incidents from 1 up hold pass numbers; read as a definition, they would give a
        // meaningless font.
        if (key.inci != 0 || !def.Load(key.cmper))
            continue;
        MENSORFONT font{def.font, def.size, static_cast<uint16_t>(def.efx)};
        bool changed = false;
        // A font the visitor declines neither counts towards the result nor is written back, even
        // if the visitor set changed.
        if (!visit(font, changed))
            continue;
        any = true;
        if (changed) {
            def.font = font.font;
            def.size = font.size;
            def.efx = static_cast<int16_t>(font.efx);
            def.Save(key.cmper);
        }
        if (stopAtFirst)
            break;
    }
    return any;
}

// The object matters only for its construction, which hooks the registration into the start-up
// round.
const GlobalReset textRepeatFontWalkRegistered([] { RegisterFontWalk(OtherTag::TextRepeatDef, WalkTextRepeatFonts); },
                                               ResetRound::StartUp);

} // namespace

// The struct is itself the 12-byte incident, so it is filled directly. On failure it returns to
// its defaults, leaving nothing of a definition loaded earlier.
bool TextRepeatDef::Load(int16_t number) {
    if (number > 0 && LoadOtherInci(OtherTag::TextRepeatDef, static_cast<uint16_t>(number), 0, this))
        return true;
    *this = TextRepeatDef();
    return false;
}

bool TextRepeatDef::Save(int16_t number) const {
    return number > 0 && SaveOtherInci(OtherTag::TextRepeatDef, static_cast<uint16_t>(number), 0, this);
}

bool TextRepeatDef::Exists(int16_t number) {
    return number > 0 && OtherInciExists(OtherTag::TextRepeatDef, static_cast<uint16_t>(number), 0);
}

bool TextRepeatDef::LoadText(int16_t number, ScvUString& text) {
    // Emptied first, so callers that ignore the result, such as TextRepeatDefinitionsEqual,
    // compare a missing text as an empty one.
    text = ScvUString();
    return number > 0 && LoadOtherScvUString(OtherTag::TextRepeatText, static_cast<uint16_t>(number), 0, text) > 0;
}

bool TextRepeatDef::SaveText(int16_t number, const ScvUString& text) {
    return number > 0 && SaveOtherUString(OtherTag::TextRepeatText, static_cast<uint16_t>(number), 0, text) >= 0;
}

std::vector<int16_t> TextRepeatDef::LoadPassNumbers(int16_t number) {
    // Incident 0 is the definition itself.
    return LoadPassNumberList(OtherTag::TextRepeatDef, static_cast<uint16_t>(number), 1);
}

// The definition must already be stored: passes are appended, and without incident 0 the first six
// would take its place.
bool TextRepeatDef::SavePassNumbers(int16_t number, const std::vector<int16_t>& passes) {
    if (number <= 0)
        return false;
    std::vector<int16_t> stored(passes);
    // One 0 is always added as the end mark, then more to fill the last incident. Passes 1, 2, 3
    // become 1 2 3 0 0 0; six passes need a seventh word and so take two incidents.
    stored.push_back(0);
    while (stored.size() % kPassesPerIncident != 0)
        stored.push_back(0);
    const auto cmper = static_cast<uint16_t>(number);
    DeleteOtherIncis(OtherTag::TextRepeatDef, cmper, 1, 0x7FFF);
    // Incident 0 is the definition itself; the passes follow it.
    for (size_t i = 0; i < stored.size(); i += kPassesPerIncident)
        if (AppendOtherInci(OtherTag::TextRepeatDef, cmper, &stored[i]) < 1)
            return false;
    return true;
}

namespace {

constexpr int kStopMode = 4;

// Walks every assignment with a measure target (not a stop) of every measure that has text repeats, giving each
// the new absolute target for its own measure's number and its absolute target before the change.
template <typename Retarget> bool WalkMeasureTargets(Retarget retarget, int16_t count, int16_t first, bool deleted) {
    // Runs after the measures have changed, so m and the count are the new numbers while the
    // stored targets still follow the old ones.
    const int measures = MSPEC::CountMeasures();
    bool treated = false;
    for (int16_t m = 1; m <= measures; ++m) {
        if (!(MSPEC(m).meflag & MeasureRepeatFlag::TextRepeats))
            continue;
        const auto measure = static_cast<uint16_t>(m);
        for (int16_t i = 0; TextRepeatAssign::Exists(measure, i); ++i) {
            TextRepeatAssign assign(measure, i);
            if (!(assign.Flags() & TextRepeatAssign::kTargetIsMeasure) || assign.GetJumpMode() == kStopMode)
                continue;
            const bool relative = assign.GetJumpMode() == TextRepeatAssign::kRelativeTargetMode;
            const int16_t t = assign.target();
            // The measure's number before the change.
            const int before = m >= first ? (deleted ? m + count : m - count) : m;
            // Relative targets are made absolute with the old measure number and relative again
            // with the new one. After deleting measures 5 and 6, an offset of 3 in old measure 8
            // means 11, which becomes 9; the measure is now 6, so the offset stays 3. An offset of
            // 4 in measure 3 means 7, which becomes 5, so the offset shrinks to 2.
            const int absolute = relative ? t + before : t;
            int moved = retarget(absolute, m);
            if (relative)
                moved -= m;
            if (moved != t)
                InvalidatePlayback();
            assign.target() = static_cast<int16_t>(moved);
            // Saved whether or not the target moved, so a true result means that such an
            // assignment was found, not that one changed.
            assign.Save(measure, i);
            treated = true;
        }
    }
    return treated;
}

} // namespace

bool RenumberTargetsAfterDelete(int16_t first, int16_t count) {
    if (MSPEC::CountMeasures() < 1 || count <= 0)
        return false;
    return WalkMeasureTargets(
        [&](int absolute, int16_t own) {
            // With first 5 and count 2, target 4 stays, 5 and 6 become the assignment's own
            // measure, and 7 becomes 5. For a relative target, landing on its own measure gives an
            // offset of 0.
            if (absolute < first)
                return absolute;
            return absolute < first + count ? static_cast<int>(own) : absolute - count;
        },
        count, first, true);
}

bool RenumberTargetsAfterInsert(int16_t first, int16_t count) {
    if (MSPEC::CountMeasures() < 1 || count <= 0)
        return false;
    // The measure at first is itself pushed back, hence >=: inserting 2 before measure 5 turns
    // target 5 into 7 and leaves 4 alone.
    return WalkMeasureTargets([&](int absolute, int16_t) { return absolute >= first ? absolute + count : absolute; },
                              count, first, false);
}

namespace {

// What is kept under a definition's number, beside the assignments that name it.
constexpr int16_t kDefinitionTags[] = {OtherTag::TextRepeatDef, OtherTag::TextRepeatText, OtherTag::TextRepeatEnclosure,
                                       OtherTag::SeparatesTextRepeat};
// A jump whose target is a definition number (the measure of the text repeat that shows it).
constexpr int kTextRepeatTargetMode = 3;
constexpr int16_t kMostDefinitionNumber = 0x7FFF;

// The number to must be free, so callers order their moves to vacate it beforehand. Kinds of
// record that the definition lacks are skipped.
void MoveDefinitionRecords(int16_t from, int16_t to) {
    for (int16_t tag : kDefinitionTags)
        if (CountOtherIncis(tag, static_cast<uint16_t>(from)) > 0)
            MoveOtherCmper(tag, static_cast<uint16_t>(from), static_cast<uint16_t>(to));
}

// Every text repeat of the document and every repeat metatool renumbered by map (0: the definition is gone): a text
// repeat of a gone definition is deleted, a jump to one is left without a target, a metatool holding one goes.
template <typename Map> void RenumberDefinitionReferences(Map map) {
    // Each reference goes through map once, so map must take old numbers straight to final ones.
    // Swapping 2 and 5 in two passes would turn 2 into 5 and then back into 2.
    const int measures = MSPEC::CountMeasures();
    for (int16_t m = 1; m <= measures; ++m) {
        MSPEC spec;
        if (!spec.Load(m) || !(spec.meflag & MeasureRepeatFlag::TextRepeats))
            continue;
        const auto measure = static_cast<uint16_t>(m);
        for (int16_t i = 0; TextRepeatAssign::Exists(measure, i);) {
            TextRepeatAssign assign(measure, i);
            const int16_t shown = map(assign.repnum());
            if (shown == 0) {
                TextRepeatAssign::Delete(measure, i);
                InvalidatePlayback();
                // The index is not advanced, because the next assignment has moved into the
                // deleted one's place.
                continue;
            }
            // In other jump modes the target is not a definition number and must not be mapped. A
            // target of 0 already leads nowhere and stays so.
            const bool jumpsToDefinition = assign.GetJumpMode() == kTextRepeatTargetMode && assign.target() > 0;
            const int16_t target = jumpsToDefinition ? map(assign.target()) : assign.target();
            if (shown != assign.repnum() || target != assign.target()) {
                assign.repnum() = shown;
                assign.target() = target;
                // Forced, so that renumbering while a part is current does not touch the part's
                // unlink mask.
                assign.Save(measure, i, true);
                InvalidatePlayback();
            }
            ++i;
        }
        // The flag has to go with the last assignment, since the walks here use it to decide
        // whether a measure is worth looking at.
        if (!TextRepeatAssign::Exists(measure, 0)) {
            spec.meflag = static_cast<uint16_t>(spec.meflag & ~MeasureRepeatFlag::TextRepeats);
            spec.Save(m);
        }
    }
    SCVLIST<short> keys;
    // The keys are gathered before the loop because it deletes records as it goes.
    ListOtherCmpers(OtherTag::MetaRepeat, 1, static_cast<uint16_t>(kMostDefinitionNumber), keys);
    for (int i = 0; i < keys.GetSize(); ++i) {
        const auto key = static_cast<uint16_t>(keys[i]);
        int16_t words[kIncidentWords] = {};
        if (!LoadOtherInci(OtherTag::MetaRepeat, key, 0, words) || words[0] <= 0)
            continue;
        const int16_t element = map(words[0]);
        if (element == 0) {
            DeleteOtherInci(OtherTag::MetaRepeat, key, 0);
        } else if (element != words[0]) {
            words[0] = element;
            SaveOtherInci(OtherTag::MetaRepeat, key, 0, words);
        }
    }
}

} // namespace

bool SwapTextRepeatDefinitions(int16_t a, int16_t b) {
    if (a == b || !TextRepeatDef::Exists(a) || !TextRepeatDef::Exists(b))
        return false;
    const auto scratch = static_cast<int16_t>(
        GetFreeOtherCmper(OtherTag::TextRepeatDef, 1, static_cast<uint16_t>(kMostDefinitionNumber), false));
    if (scratch <= 0 || scratch == a || scratch == b)
        return false;
    // The free number keeps the two sets apart: with a 2, b 5 and scratch 9, the moves are 2 to 9,
    // 5 to 2, 9 to 5. References are mapped directly and never name the scratch number.
    MoveDefinitionRecords(a, scratch);
    MoveDefinitionRecords(b, a);
    MoveDefinitionRecords(scratch, b);
    RenumberDefinitionReferences([a, b](int16_t n) { return n == a ? b : n == b ? a : n; });
    return true;
}

bool DeleteTextRepeatDefinition(int16_t number) {
    if (!TextRepeatDef::Exists(number))
        return false;
    // Clears the number first, so that the next definition can move into it.
    for (int16_t tag : kDefinitionTags)
        DeleteOtherRecords(tag, static_cast<uint16_t>(number));
    int16_t last = number;
    // Moves upwards one at a time, each into the number just vacated: deleting 3 of 1 to 5 moves 4
    // to 3, then 5 to 4. The loop ends at the first unused number; definitions beyond such a gap
    // keep theirs, which is why the map below also checks n <= last.
    while (last < kMostDefinitionNumber && TextRepeatDef::Exists(static_cast<int16_t>(last + 1))) {
        ++last;
        MoveDefinitionRecords(last, static_cast<int16_t>(last - 1));
    }
    RenumberDefinitionReferences([number, last](int16_t n) {
        return n == number ? int16_t{0} : n > number && n <= last ? static_cast<int16_t>(n - 1) : n;
    });
    return true;
}

bool TextRepeatDefinitionsEqual(int16_t a, int16_t b) {
    // Loading a missing definition gives defaults, so two missing ones would look alike without
    // the Exists tests. The fields posadd and lineadd are not compared.
    const TextRepeatDef x(a), y(b);
    if (!TextRepeatDef::Exists(a) || !TextRepeatDef::Exists(b) || x.font != y.font || x.size != y.size ||
        x.efx != y.efx || x.flag != y.flag)
        return false;
    if (x.IsEnclosed()) {
        // A definition without an enclosure record is drawn with the default one.
        EnclosureSpec first, second;
        if (!first.LoadForTextRepeat(a))
            first.SetDefaults();
        if (!second.LoadForTextRepeat(b))
            second.SetDefaults();
        if (!(first == second))
            return false;
    }
    ScvUString textA, textB;
    TextRepeatDef::LoadText(a, textA);
    TextRepeatDef::LoadText(b, textB);
    return TextRepeatDef::LoadPassNumbers(a) == TextRepeatDef::LoadPassNumbers(b) && textA == textB;
}

// Moves the records alone; assignments, jumps and metatools that name from are left to
// RenumberTextRepeatReferences.
void MoveTextRepeatDefinition(int16_t from, int16_t to) {
    MoveDefinitionRecords(from, to);
}

void RemoveMergedTextRepeatDefinition(int16_t number, int16_t keeper) {
    // The per-staff places of the text repeats that showed it now belong to the kept definition.
    const auto from = static_cast<uint16_t>(number);
    // The places must be copied before the deletion below, which covers their tag as well. They
    // are appended after the keeper's own, whose incidents keep their numbers; number and keeper
    // must differ.
    const int places = CountOtherIncis(OtherTag::SeparatesTextRepeat, from);
    for (int16_t k = 0; k < places; ++k) {
        unsigned char place[kOtherInciSize] = {};
        if (LoadOtherInci(OtherTag::SeparatesTextRepeat, from, k, place))
            AppendOtherInci(OtherTag::SeparatesTextRepeat, static_cast<uint16_t>(keeper), place);
    }
    for (int16_t tag : kDefinitionTags)
        DeleteOtherRecords(tag, from);
}

void RenumberTextRepeatReferences(const std::function<int16_t(int16_t)>& map) {
    RenumberDefinitionReferences(map);
}

// Nothing here checks the layout, so this may run only while the assignments are still in the
// older one: a converted pair would be read as two separate old assignments.
void ConvertOldTextRepeats() {
    constexpr uint16_t kOldPlaybackBit = 0x0040;
    // Collect first: the conversion rewrites the incidents the walk reads.
    std::vector<std::pair<uint16_t, std::vector<TextRepeatAssignPre2K5a10>>> measures;
    eOtherKey key(OtherTag::TextRepeatAssign, 0, static_cast<int16_t>(GetCurrentPartId()), 0);
    while (NextOtherInci(key, OtherTag::TextRepeatAssign)) {
        const auto measure = static_cast<uint16_t>(key.cmper);
        TextRepeatAssignPre2K5a10 old;
        if (!LoadOtherInci(OtherTag::TextRepeatAssign, measure, key.inci, &old))
            continue;
        // Incidents of one measure come one after another in the walk, so comparing with the last
        // group is enough to collect them together.
        if (measures.empty() || measures.back().first != measure)
            measures.emplace_back(measure, std::vector<TextRepeatAssignPre2K5a10>());
        measures.back().second.push_back(old);
    }
    for (auto& [measure, olds] : measures) {
        // The old incidents go first, because each new assignment takes twice the room and would
        // otherwise mix with old ones not yet replaced.
        if (DeleteOtherIncis(OtherTag::TextRepeatAssign, measure, 0, 0x7FFF))
            InvalidatePlayback();
        int16_t index = 0;
        for (const TextRepeatAssignPre2K5a10& old : olds) {
            TextRepeatAssign assign;
            assign.horzPos() = old.horzPos;
            assign.actuate() = old.actuate;
            assign.target() = old.target;
            assign.repnum() = old.repnum;
            assign.vertPos() = old.vertPos;
            const auto flags = static_cast<uint16_t>(old.flag);
            assign.SetFlags(
                static_cast<uint16_t>((flags & ~(TextRepeatAssign::kPlaybackFlag | SEPARATE_USER::kTopStaffOnly)) |
                                      ((flags & kOldPlaybackBit) ? TextRepeatAssign::kPlaybackFlag : 0)));
            // The index advances only after a successful save, so a dropped assignment leaves no
            // gap: of three, the second without a definition, the others become 0 and 1, in
            // incidents 0 to 3.
            if (assign.Save(measure, index))
                ++index;
        }
    }
}
