#include "Scv/PlugIns/VivenzaPlayback/engine/ScoreItems.h"

#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/Support/PdkTyped.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/ContinuousEvents.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Keywords.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/MarkerExpressions.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Markings.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteLoaders.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteTechniques.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Progress.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TechniqueQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TempoMap.h"

#include <algorithm>
#include <cstring>

namespace vzp {
namespace {

constexpr int32_t kAssignmentBytes = 24;
constexpr int32_t kDefinitionHeadBytes = 34;
constexpr int32_t kDefinitionBytes = 600;
constexpr int32_t kShapeBytes = 92;
constexpr int16_t kKeyVelocityKind = 2;
// A controller expression: its aux names the controller.
constexpr int16_t kControllerKind = 176;
constexpr uint16_t kKindMask = 0x00FF;
constexpr int16_t kEveryIncident = 0x7FFF;
constexpr int16_t kDecrescendoShape = 2, kCrescendoShape = 3;
constexpr uint32_t kEntryBasedShape = 0x40000000;
constexpr int kAssignmentFlagWord = 5;
// An ordinario or arco text takes effect just before the note it stands at.
constexpr int32_t kResetLead = 2;
constexpr int kShapeStartTerm = 6, kShapeEndTerm = 36;

// A keyboard staff's dynamic placed this far below it (MVPU) stands for the staff below too; one above it for the
// staff above.
constexpr int32_t kBelowKeyboardStaff = -96;
// The definition's vertical mode: above or below the staff, by the document's baselines.
constexpr int16_t kAboveStaffMode = 0, kBelowStaffMode = 1;
constexpr int kVerticalOffsetWord = 3;
// A measure-attached text: its text block first, its place in the measure in MDUR fourth.
constexpr int kMeasureTextWords = 5, kMeasureTextPositionWord = 3;
// The playback kinds of plain texts; the last turns the run off for the staff.
constexpr uint16_t kPlainText = 0, kSoundingText = 16, kSilencingText = 17;

struct Definition {
    int16_t value = 0;
    int16_t aux = 0;
    uint16_t flag = 0;
    // Where it stands from its staff (MVPU, up): its own offset and, above or below the staff, the baseline's.
    int32_t baseline = 0;
    std::string text;
};

// The document's baseline of the vertical mode; 0 for other modes or without a record.
int32_t DocumentBaseline(int16_t mode) {
    if (mode != kAboveStaffMode && mode != kBelowStaffMode)
        return 0;
    int16_t record[2] = {};
    int16_t key[kKeyWords] = {};
    int32_t size = sizeof record;
    if (!pdk::SX_LoadEData(mode == kAboveStaffMode ? kBaselineAboveTag : kBaselineBelowTag, key, record, &size,
                           kVersion))
        return 0;
    return record[0];
}

bool LoadDefinition(int16_t number, Definition& definition) {
    uint8_t buffer[kDefinitionBytes] = {};
    int16_t key[kKeyWords] = {number, 0};
    int32_t size = sizeof buffer - 1;
    if (!pdk::SX_LoadEData(kTextDefinitionTag, key, buffer, &size, kTextDefinitionVersion) ||
        size < kDefinitionHeadBytes)
        return false;
    std::memcpy(&definition.value, buffer + 4, 2);
    std::memcpy(&definition.aux, buffer + 6, 2);
    std::memcpy(&definition.flag, buffer + 10, 2);
    int16_t mode = 0, adjust = 0;
    std::memcpy(&mode, buffer + 24, 2);
    std::memcpy(&adjust, buffer + 26, 2);
    definition.baseline = adjust + DocumentBaseline(mode);
    const size_t room = static_cast<size_t>(std::min<int32_t>(size, kDefinitionBytes - 1)) - kDefinitionHeadBytes;
    DynString text(std::string(reinterpret_cast<const char*>(buffer + kDefinitionHeadBytes),
                               strnlen(reinterpret_cast<const char*>(buffer + kDefinitionHeadBytes), room)));
    text.StripCaretCommands();
    definition.text = text.Text();
    return true;
}

// The slots an assignment's staff word names: one staff, or every slot of the region.
std::vector<int16_t> AssignedSlots(const PerformanceScore& score, int16_t staff) {
    std::vector<int16_t> slots;
    if (staff > 0) {
        const int16_t slot = pdk::SX_InstToSlot(staff, score.region.list, kVersion);
        if (slot >= score.region.startSlot && slot <= score.region.endSlot)
            slots.push_back(slot);
        return slots;
    }
    if (staff < 0) {
        slots.push_back(score.region.startSlot);
        return slots;
    }
    for (int16_t slot = score.region.startSlot; slot <= score.region.endSlot; ++slot)
        slots.push_back(slot);
    return slots;
}

// A keyword row and the code of a text that hits it under the flags.
struct KeywordCode {
    int16_t row;
    int16_t code;
    uint32_t flags;
};
constexpr uint32_t kLooseWord = MatchFlag::kNoBlanks | MatchFlag::kNoDots | MatchFlag::kNoBrackets;
constexpr uint32_t kWholeWord = kLooseWord | MatchFlag::kExact;
constexpr uint32_t kFontWord = kWholeWord | MatchFlag::kNoFontBrackets;

// The first of the words the text hits, with the text as the match left it in `probe`; null for none.
template <size_t N>
const KeywordCode* FirstHit(const std::string& text, const KeywordCode (&words)[N], DynString& probe) {
    for (const KeywordCode& word : words) {
        probe = DynString(text);
        if (MatchKeywordRow(probe, word.row, word.flags))
            return &word;
    }
    return nullptr;
}

// A keyboard's dynamic that the host plays on one staff only, to be played on the other staff too: the run places it
// there as its own marker once the score's expressions are read.
struct PartnerMark {
    int16_t definition = 0, measure = 0, slot = 0;
    int32_t position = 0;
};
// The partner's marker shows on screen below its staff, out of the notes' way.
constexpr int16_t kPartnerMarkOffset = -144;

void ReadMeasureExpressions(PerformanceScore& score, int16_t measure, std::vector<PartnerMark>& partnerMarks) {
    for (int16_t inci = 0; inci < kEveryIncident; ++inci) {
        int16_t words[kAssignmentBytes / 2] = {};
        int16_t key[kKeyWords] = {measure, inci};
        int32_t size = kAssignmentBytes;
        if (!pdk::SX_LoadEData(kAssignmentTag, key, words, &size, kAssignmentVersion))
            return;
        if (static_cast<uint16_t>(words[kAssignmentFlagWord]) & kMarkerAssignment) {
            // A marker of an earlier run goes; this run places its own.
            if (pdk::SX_DeleteEData(kAssignmentTag, key, kAssignmentVersion))
                --inci;
            continue;
        }
        Definition definition;
        if (words[0] <= 0 || !LoadDefinition(words[0], definition))
            continue;
        const int32_t position = static_cast<uint16_t>(words[1]);
        const std::vector<int16_t> slots = AssignedSlots(score, words[4]);
        if (slots.empty())
            continue;
        ScoreItem item;
        if (const int32_t own = FindTextTechnique(score.prefSet, definition.text, &score.SlotInstrument(slots.front()));
            own >= 0) {
            item.code = ItemCode::kTechniqueText;
            item.techniqueCode = static_cast<int16_t>(TechniqueCodeOf::kCustomText + own);
            item.itemFlags = ItemFlag::kTechniqueWord;
        } else {
            item = ClassifyExpressionWord(definition.text);
        }
        if (item.itemFlags & ItemFlag::kTechniqueWord) {
            item.measure = measure;
            item.position = position;
            if (item.techniqueCode == TechniqueState::kOrdinary || item.techniqueCode == TechniqueState::kArco)
                item.position -= kResetLead;
            for (int16_t slot : slots) {
                item.slot = slot;
                InsertScoreItem(score, item);
            }
            continue;
        }
        if (item.code != 0) {
            item.slot = slots.front();
            item.measure = measure;
            item.position = position;
            InsertScoreItem(score, item);
            continue;
        }
        // A definition the run wrote plays nothing of its own here: only its text counts.
        const uint16_t kind = (definition.flag & kRunDefinition) ? uint16_t{0} : (definition.flag & kKindMask);
        int16_t level = kind == kKeyVelocityKind ? definition.value : int16_t{-1};
        uint32_t markingFlags = MarkingFlag::kDynamic;
        if (kind == kControllerKind) {
            if (definition.aux != ControllerNumber::kModulation && definition.aux != ControllerNumber::kVolume)
                continue;
            // A volume value starts the staff's phrase anew at the note it stands at.
            level = definition.value;
            markingFlags =
                definition.aux == ControllerNumber::kVolume ? MarkingFlag::kVolume : MarkingFlag::kModulationValue;
            if (definition.aux == ControllerNumber::kVolume)
                for (int16_t slot : slots)
                    if (const int32_t note = NearestSoundingNote(score, slot, measure, position, false); note > 0)
                        score.NoteAt(note).passFlags |= PassFlag::kEndsPhrase;
        }
        if (level < 0)
            level = DynamicLevelOfText(definition.text);
        if (level < 0) {
            // A text of a staff that says nothing else: "VZP off" leaves the staff's notes from here as the score
            // plays them, any other brings back what an earlier one left.
            if (words[4] > 0 && (kind == kPlainText || kind == kSoundingText || kind == kSilencingText)) {
                DynString probe(definition.text);
                const bool off = kind == kSilencingText || MatchKeywordRow(probe, KeywordRow::kVzpOff, kWholeWord);
                score.SetSounding(slots.front(), measure, !off);
            }
            continue;
        }
        std::vector<int16_t> marked = slots;
        if (words[4] > 0)
            if (const int16_t partner =
                    KeyboardPartner(score, slots.front(), words[kVerticalOffsetWord] + definition.baseline);
                partner > 0) {
                marked.push_back(partner);
                if (kind != kPlainText)
                    partnerMarks.push_back(PartnerMark{words[0], measure, partner, position});
            }
        for (int16_t slot : marked) {
            const int32_t at = AddMarking(score, measure, slot, position, level, markingFlags);
            score.markings[static_cast<size_t>(at)].definition = words[0];
        }
    }
}

// The technique words of texts attached to a staff's measures: solo and tutti, ordinario and arco, the bowings and
// mutes. The first word a text hits gives a technique item at the text's place.
void ReadMeasureTexts(PerformanceScore& score) {
    using namespace TechniqueState;
    static const KeywordCode kWords[] = {{KeywordRow::kSolo, kSolo, kLooseWord},
                                         {KeywordRow::kTutti, kTutti, kLooseWord},
                                         {KeywordRow::kOrdinario, kOrdinary, kWholeWord},
                                         {KeywordRow::kArco, kArco, kWholeWord},
                                         {KeywordRow::kSenzaSordino, kNoMute, kWholeWord},
                                         {KeywordRow::kPizzicato, kPizzicato, kWholeWord},
                                         {KeywordRow::kMute, kMute, kWholeWord}};
    if (!(score.settings.optionFlags & Option::kDetectSolo))
        return;
    int16_t key[kKeyWords] = {};
    int16_t record[kMeasureTextWords] = {};
    while (pdk::SX_NextEData(kMeasureTextTag, key, record, sizeof record, kVersion)) {
        const int16_t staff = key[0], measure = key[1];
        const int16_t slot = pdk::SX_InstToSlot(staff, score.region.list, kVersion);
        if (slot < score.region.startSlot || slot > score.region.endSlot || measure < score.region.startMeasure ||
            measure > score.region.endMeasure)
            continue;
        DynString probe;
        const KeywordCode* word = FirstHit(pdk::GetTextBlockText(record[0], true), kWords, probe);
        if (!word)
            continue;
        ScoreItem item;
        item.code = ItemCode::kTechniqueText;
        item.itemFlags = ItemFlag::kTechniqueWord;
        item.techniqueCode = word->code;
        item.slot = slot;
        item.measure = measure;
        // A negative place stands for the start of the measure's music.
        item.position = std::max<int32_t>(record[kMeasureTextPositionWord], 0);
        if (word->code == kOrdinary || word->code == kArco)
            item.position -= kResetLead;
        InsertScoreItem(score, item);
    }
}

// The position in its measure of an entry of the slot; -1 when the model does not hold it.
int32_t EntryPosition(const PerformanceScore& score, int32_t entry) {
    for (int32_t i = 1; i < score.NoteCount(); ++i)
        if (score.GetNote(i).entryNumber == entry)
            return score.GetNote(i).position;
    return -1;
}

void ReadHairpins(PerformanceScore& score) {
    int16_t key[kKeyWords] = {0, 0};
    uint8_t shape[kShapeBytes] = {};
    while (pdk::SX_NextEData(kSmartShapeTag, key, shape, kShapeBytes, kSmartShapeVersion)) {
        int16_t type, startStaff, startMeasure, endMeasure;
        uint32_t flags;
        int32_t start, end;
        std::memcpy(&type, shape, 2);
        std::memcpy(&flags, shape + 2, 4);
        std::memcpy(&startStaff, shape + kShapeStartTerm, 2);
        std::memcpy(&startMeasure, shape + kShapeStartTerm + 2, 2);
        std::memcpy(&start, shape + kShapeStartTerm + 4, 4);
        std::memcpy(&endMeasure, shape + kShapeEndTerm + 2, 2);
        std::memcpy(&end, shape + kShapeEndTerm + 4, 4);
        if (type != kCrescendoShape && type != kDecrescendoShape)
            continue;
        if (flags & kEntryBasedShape) {
            start = EntryPosition(score, start);
            end = EntryPosition(score, end);
            if (start < 0 || end < 0)
                continue;
        }
        const int16_t slot = pdk::SX_InstToSlot(startStaff, score.region.list, kVersion);
        if (slot < score.region.startSlot || slot > score.region.endSlot || startMeasure < score.region.startMeasure ||
            startMeasure > score.region.endMeasure)
            continue;
        Marking span;
        span.slot = slot;
        span.measure = startMeasure;
        span.position = start;
        span.endMeasure = endMeasure;
        span.endPosition = end;
        span.flags =
            MarkingFlag::kSpan | (type == kCrescendoShape ? MarkingFlag::kCrescendo : MarkingFlag::kDiminuendo);
        InsertMarkingRecord(score, span);
    }
}

} // namespace

int16_t KeyboardPartner(const PerformanceScore& score, int16_t j, int32_t height) {
    const uint32_t roles = score.SlotInstrument(j).staffFlags;
    if (!(roles & StaffRole::kKeyboardMember))
        return 0;
    if (!(roles & StaffRole::kKeyboardLast) && j < score.region.endSlot && height < kBelowKeyboardStaff)
        return static_cast<int16_t>(j + 1);
    if (!(roles & StaffRole::kKeyboardFirst) && j > score.region.startSlot && height > 0)
        return static_cast<int16_t>(j - 1);
    return 0;
}

int16_t DynamicLevelOfText(const std::string& text) {
    static const struct {
        const char* text;
        int16_t level;
    } kLevels[] = {{"pppp", 10}, {"ppp", 23}, {"pp", 36},  {"p", 49},    {"mp", 62},
                   {"mf", 75},   {"f", 88},   {"ff", 101}, {"fff", 114}, {"ffff", 127}};
    DynString work(text);
    work.Replace(" ", "", SearchFlag::kAll);
    for (const auto& level : kLevels)
        if (work.Text() == level.text)
            return level.level;
    return -1;
}

ScoreItem ClassifyExpressionWord(const std::string& text) {
    // The release sign is matched as it stands: the normalisation would blank it.
    static const KeywordCode kWords[] = {
        {KeywordRow::kRitardando, ItemCode::kRitardando, MatchFlag::kExpressionWord},
        {KeywordRow::kAccelerando, ItemCode::kAccelerando, MatchFlag::kExpressionWord},
        {KeywordRow::kATempo, ItemCode::kATempo, MatchFlag::kExpressionWord},
        {KeywordRow::kPedal, ItemCode::kPedalWord, kWholeWord},
        {KeywordRow::kPedalRelease, ItemCode::kPedalRelease, MatchFlag::kCaseSensitive}};
    // Technique words: solo and tutti, the bowings, bow positions and mutes.
    using namespace TechniqueState;
    static const KeywordCode kTechniqueWords[] = {
        {KeywordRow::kSolo, kSolo, kLooseWord},
        {KeywordRow::kTutti, kTutti, kLooseWord},
        {KeywordRow::kOrdinario, kOrdinary, kWholeWord},
        {KeywordRow::kArco, kArco, kWholeWord},
        {KeywordRow::kSenzaSordino, kNoMute, kFontWord},
        {KeywordRow::kPizzicato, kPizzicato, kWholeWord | MatchFlag::kNoGradualWords},
        {KeywordRow::kMute, kMute, kFontWord | MatchFlag::kNoGradualWords},
        {KeywordRow::kCupMute, kCupMute, kFontWord},
        {KeywordRow::kHarmonMute, kHarmonMute, kFontWord},
        {KeywordRow::kBucketMute, kBucketMute, kFontWord},
        {KeywordRow::kPonticello, kSulPonticello, kWholeWord},
        {KeywordRow::kSulTasto, kSulTasto, kWholeWord},
        {KeywordRow::kFlautando, kFlautando, kWholeWord},
        {KeywordRow::kColLegno, kColLegno, kWholeWord}};
    ScoreItem item;
    DynString probe;
    if (const KeywordCode* word = FirstHit(text, kTechniqueWords, probe)) {
        item.code = ItemCode::kTechniqueText;
        item.itemFlags = ItemFlag::kTechniqueWord;
        item.techniqueCode = word->code;
    } else if (const KeywordCode* tempo = FirstHit(text, kWords, probe)) {
        item.code = tempo->code;
        if (probe.Equals("molto"))
            item.itemFlags |= ItemFlag::kMolto;
        else if (probe.Equals("poco"))
            item.itemFlags |= ItemFlag::kPoco;
    }
    return item;
}

bool RetrieveScoreItems(PerformanceScore& score) {
    ShowPassText(kRetrievingItemsText);
    std::vector<PartnerMark> partnerMarks;
    for (int16_t measure = score.region.startMeasure; measure <= score.region.endMeasure; ++measure)
        ReadMeasureExpressions(score, measure, partnerMarks);
    for (const PartnerMark& mark : partnerMarks)
        PlaceExpression(mark.definition, mark.measure, mark.position, score.SlotStaff(mark.slot), kPartnerMarkOffset,
                        kMarkerAssignment);
    ReadMeasureTexts(score);
    ReadHairpins(score);
    // The tempo the document starts with, unless the score's own tempo data gave one at its start.
    const auto& tempo = score.tempoEvents;
    PerfEvent initial;
    if ((tempo.empty() || tempo.front().measure > 1 || (tempo.front().measure == 1 && tempo.front().position > 0)) &&
        MakeInitialTempoEntry(initial))
        InsertTempoEvent(score, initial);
    return StepProgress(10);
}

} // namespace vzp
