#include "Scv/PlugIns/VivenzaPlayback/engine/ScoreItems.h"

#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/Support/PdkTyped.h"
#include "Scv/PlugIns/VivenzaPlayback/ScoreRecords.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Accents.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/ChordShaping.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/ContinuousEvents.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Keywords.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/MarkerExpressions.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Markings.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/MetricAccent.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteLoaders.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteTechniques.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/PitchBends.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Progress.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/SpanList.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TechniqueQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TempoMap.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentTable.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace vzp {
namespace {

constexpr int32_t kAssignmentBytes = 24;
constexpr int32_t kDefinitionHeadBytes = 34;
constexpr int32_t kDefinitionBytes = 600;
constexpr int kDefinitionValueOffset = 4, kDefinitionFlagOffset = 10;
constexpr int32_t kShapeBytes = 92;
// A shape expression's definition: the head of a text definition without its text.
constexpr uint32_t kShapeDefinitionTag = 0x4F03444F;
constexpr uint16_t kShapeAssignment = 0x2000;
// The definition plays an executable shape: its value names the shape.
constexpr uint16_t kSweepDefinition = 0x2000;
// A controller expression: its aux names the controller.
constexpr int16_t kControllerKind = 176;
constexpr uint16_t kKindMask = 0x00FF;
constexpr int16_t kEveryIncident = 0x7FFF;
constexpr int16_t kDecrescendoShape = 2, kCrescendoShape = 3;
constexpr uint32_t kEntryBasedShape = kEntryPlaced;
constexpr int kAssignmentFlagWord = 5, kAssignmentPositionWord = 1, kAssignmentOffsetWord = 2;
// The host plays an assignment at its place on the page or at its position (moved by its horizontal offset); with
// neither, at the measure's start.
constexpr uint16_t kPlaysAtLayoutPlace = 0x0200, kPlaysAtPosition = 0x0400;
// A dynamic placed less than this after a note plays from the note.
constexpr int32_t kMostDynamicLag = 256;
// An ordinario or arco text takes effect just before the note it stands at.
constexpr int32_t kResetLead = 2;
constexpr int kShapeStartTerm = 6, kShapeEndTerm = 36, kShapeStartNoteId = 76, kShapeEndNoteId = 78;
constexpr int16_t kBendHatShape = 27, kBendCurveShape = 28, kCustomLineShape = 29;
constexpr int16_t kTrillShape = 14, kTrillExtensionShape = 17;
constexpr int32_t kLongestTrillMark = 768;
constexpr int kShapeLineStyle = 80, kTermHorizontalOffset = 8, kTermVerticalOffset = 10;
// Slurs, drawn down, up or by their notes, solid or dashed.
constexpr int16_t kSlurShapes[] = {0, 1, 8, 9, 15, 16};

bool IsSlurShape(int16_t type) {
    return std::find(std::begin(kSlurShapes), std::end(kSlurShapes), type) != std::end(kSlurShapes);
}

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

bool LoadDefinition(int16_t number, bool shape, Definition& definition) {
    uint8_t buffer[kDefinitionBytes] = {};
    int16_t key[kKeyWords] = {number, 0};
    int32_t size = shape ? kDefinitionHeadBytes : int32_t{sizeof buffer - 1};
    if (!pdk::SX_LoadEData(shape ? kShapeDefinitionTag : kTextDefinitionTag, key, buffer, &size,
                           shape ? kVersion : kTextDefinitionVersion) ||
        size < kDefinitionHeadBytes)
        return false;
    std::memcpy(&definition.value, buffer + kDefinitionValueOffset, 2);
    std::memcpy(&definition.aux, buffer + 6, 2);
    std::memcpy(&definition.flag, buffer + kDefinitionFlagOffset, 2);
    // Where the text stands: its own offset and, above or below the staff, the document's baseline.
    int16_t mode = 0, adjust = 0;
    std::memcpy(&mode, buffer + 24, 2);
    std::memcpy(&adjust, buffer + 26, 2);
    definition.baseline = AddDocumentOffset({.kind = mode, .value = adjust});
    if (shape)
        return true;
    // The formatted layout spells the text's caret commands out, which the wide layout leaves in their stored form.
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
constexpr uint32_t kFontWordMatch = kWholeWord | MatchFlag::kNoFontBrackets;
constexpr uint32_t kAccentWord = MatchFlag::kExact | MatchFlag::kCaseSensitive;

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

bool IsPlainTextKind(uint16_t kind) {
    return kind == kPlainText || kind == kSoundingText || kind == kSilencingText;
}

// A "cresc." or "dim." text: a hairpin from the text to the next dynamic, on the text's staff (and on the other staff
// of a keyboard it stands between) or on every staff.
void AddTextHairpin(PerformanceScore& score, const ScoreItem& item, int16_t staff, int32_t height,
                    const std::vector<int16_t>& slots) {
    if (!(score.settings.interpretFlags & (Interpret::kHairpinsAndDynamics | Interpret::kTempoChanges)))
        return;
    uint32_t flags = (item.code == ItemCode::kTextCrescendo ? MarkingFlag::kCrescendo : MarkingFlag::kDiminuendo) |
                     MarkingFlag::kOpen;
    if (item.itemFlags & ItemFlag::kMolto)
        flags |= MarkingFlag::kMolto;
    else if (item.itemFlags & ItemFlag::kPoco)
        flags |= MarkingFlag::kPoco;
    std::vector<int16_t> marked = slots;
    if (staff > 0)
        if (const int16_t partner = KeyboardPartner(score, slots.front(), height); partner > 0)
            marked.push_back(partner);
    for (const int16_t slot : marked)
        AddMarkingOnce(score, slot, item.measure, item.position, 0, 0, flags);
}

// Loads the text definition, lets `edit` change its flag word and value, and saves it when `edit` says so. The
// wide layout gives the text back as it was saved.
template <class Edit> void EditTextDefinition(int16_t number, Edit edit) {
    int16_t key[kKeyWords] = {number, 0};
    int32_t size = 0;
    if (!pdk::SX_LoadEData(kTextDefinitionTag, key, nullptr, &size, kVersion) || size < kDefinitionHeadBytes)
        return;
    std::vector<uint8_t> buffer(static_cast<size_t>(size));
    if (!pdk::SX_LoadEData(kTextDefinitionTag, key, buffer.data(), &size, kVersion) || size < kDefinitionHeadBytes ||
        static_cast<size_t>(size) > buffer.size())
        return;
    uint16_t flag = 0;
    int16_t value = 0;
    std::memcpy(&flag, buffer.data() + kDefinitionFlagOffset, 2);
    std::memcpy(&value, buffer.data() + kDefinitionValueOffset, 2);
    if (!edit(flag, value))
        return;
    std::memcpy(buffer.data() + kDefinitionFlagOffset, &flag, 2);
    std::memcpy(buffer.data() + kDefinitionValueOffset, &value, 2);
    pdk::SX_SaveEData(kTextDefinitionTag, key, buffer.data(), size, kVersion);
}

// The text's definition made a key-velocity dynamic of the level, marked as the run's, so that the score plays the
// level after the accent.
void GiveDefinitionVelocity(int16_t number, int16_t level) {
    EditTextDefinition(number, [level](uint16_t& flag, int16_t& value) {
        if (flag & kRunDefinition)
            return false;
        flag = static_cast<uint16_t>((flag & ~kKindMask) | kKeyVelocityKind | kRunDefinition);
        value = level;
        return true;
    });
}

// An expression that plays an executable shape is the host's alone, except a tempo sweep, which the host cannot
// play: with dynamics interpreted and temporary adjustments allowed its playback is cleared (inside the run's edit)
// and its words are read. Whether the run reads the expression.
bool TakeSweepAsWords(const PerformanceScore& score, int16_t number, bool shape, Definition& definition) {
    if ((definition.flag & kKindMask) == 0 || !(definition.flag & kSweepDefinition))
        return true;
    if (shape || (definition.flag & kKindMask) != kTempoKind ||
        !(score.settings.interpretFlags & Interpret::kHairpinsAndDynamics) || !score.temporaryAdjustments)
        return false;
    EditTextDefinition(number, [](uint16_t& flag, int16_t&) {
        flag = static_cast<uint16_t>(flag & ~kKindMask);
        return true;
    });
    definition.flag = static_cast<uint16_t>(definition.flag & ~kKindMask);
    return true;
}

// An "sf", "fp" or "fpp" text: the note it stands at is struck as the accent says (its whole chord on an instrument
// that does not sustain, the notes struck with it on the other staff of a keyboard it stands between); after "fp" and
// "fpp" the staff plays piano or pianissimo.
void StrikeAccentText(PerformanceScore& score, const ScoreItem& item, int32_t height, int16_t definition) {
    constexpr int16_t kPianoLevel = 49, kPianissimoLevel = 36;
    const int16_t slot = item.slot;
    const int32_t n = NearestSoundingNote(score, slot, item.measure, item.position, false);
    if (n <= 0)
        return;
    const uint32_t accent = item.code == ItemCode::kSforzando    ? AccentFlag::kStrong
                            : item.code == ItemCode::kFortePiano ? AccentFlag::kForte
                                                                 : AccentFlag::kForzato;
    const PerfNote struck = score.GetNote(n);
    if (score.SlotInstrument(slot).familyWord & Family::kSustaining)
        score.NoteAt(n).noteFlags |= accent;
    else
        OrChordNoteFlags(score, n, accent);
    if (const int16_t partner = KeyboardPartner(score, slot, height); partner > 0)
        for (int32_t i = 1; i < score.NoteCount(); ++i) {
            PerfNote& other = score.NoteAt(i);
            if (other.slot == partner && other.measure == struck.measure && other.position == struck.position &&
                IsNoteEntry(other))
                other.noteFlags |= accent;
        }
    if (item.code == ItemCode::kSforzando)
        return;
    const int16_t level = item.code == ItemCode::kFortePiano ? kPianoLevel : kPianissimoLevel;
    if (item.code == ItemCode::kFortePiano || score.temporaryAdjustments)
        GiveDefinitionVelocity(definition, level);
    AddMarking(score, item.measure, slot, item.position, level, MarkingFlag::kDynamic);
    const uint32_t roles = score.SlotInstrument(slot).staffFlags;
    if (!(roles & StaffRole::kKeyboardMember))
        return;
    if (!(roles & StaffRole::kKeyboardLast) && slot < score.region.endSlot)
        AddMarking(score, item.measure, static_cast<int16_t>(slot + 1), item.position, level, MarkingFlag::kDynamic);
    else if (!(roles & StaffRole::kKeyboardFirst) && slot > score.region.startSlot)
        AddMarking(score, item.measure, static_cast<int16_t>(slot - 1), item.position, level, MarkingFlag::kDynamic);
}

// A dynamic assignment that plays at its position a little after the note it belongs to (on its staff, or on the
// other staff of the keyboard it stands between) is moved onto that note, less the beat's lead, so that the score
// plays the level from the note as the run does; the move is part of the run's edit. The position the run takes for
// the assignment.
int32_t AdjustDynamicAssignment(PerformanceScore& score, const int16_t (&key)[kKeyWords], int16_t (&words)[12],
                                int16_t slot, int32_t height, int16_t aux) {
    const int16_t measure = key[0];
    const auto flags = static_cast<uint16_t>(words[kAssignmentFlagWord]);
    const int32_t written = static_cast<uint16_t>(words[kAssignmentPositionWord]);
    const int32_t played = (flags & (kPlaysAtLayoutPlace | kPlaysAtPosition)) ? written : 0;
    // Only a place the host plays as it stands moves with the position: not a place on the page, nor one moved by
    // an offset.
    const bool atPosition =
        (flags & (kPlaysAtLayoutPlace | kPlaysAtPosition)) == kPlaysAtPosition && words[kAssignmentOffsetWord] == 0;
    if (!score.temporaryAdjustments || !atPosition || (measure == 1 && PlaybackPrefsFlag()) ||
        slot < score.region.startSlot || slot > score.region.endSlot)
        return played;
    const int16_t partner = KeyboardPartner(score, slot, height);
    int32_t p = partner > 0 ? NearestEntryPosition(score, partner, measure, written)
                            : std::min(written, NearestEntryPosition(score, slot, measure, written));
    if (aux != ControllerNumber::kVolume)
        p += std::min<int32_t>(AccentCurve(score, measure, written), 0);
    p = std::max(p, 0);
    if (p >= written || written - p >= kMostDynamicLag)
        return played;
    words[kAssignmentPositionWord] = static_cast<int16_t>(p);
    // A volume moved to the measure's start plays there as one without a place.
    if (p == 0 && aux == ControllerNumber::kVolume)
        words[kAssignmentFlagWord] = static_cast<int16_t>(flags & ~kPlaysAtPosition);
    int16_t saved[kKeyWords] = {key[0], key[1]};
    pdk::SX_SaveEData(kAssignmentTag, saved, words, kAssignmentBytes, kAssignmentVersion);
    return p;
}

// A tempo the score plays (beats a minute of its beat unit) enters the run's tempo map where the score plays it, so
// that the tempo words ramp from it and the run's tempo records keep it; too short a beat or too slow a tempo is
// none.
void AddExpressionTempo(PerformanceScore& score, const int16_t (&key)[kKeyWords], const int16_t (&words)[12],
                        const Definition& definition) {
    constexpr int16_t kShortestBeat = 128, kSlowestTempo = 11;
    if (definition.aux < kShortestBeat || definition.value < kSlowestTempo)
        return;
    const auto flags = static_cast<uint16_t>(words[kAssignmentFlagWord]);
    PerfEvent tempo;
    tempo.kind = kTempoKind;
    tempo.slot = score.region.startSlot;
    tempo.measure = key[0];
    tempo.position =
        (flags & (kPlaysAtLayoutPlace | kPlaysAtPosition)) ? static_cast<uint16_t>(words[kAssignmentPositionWord]) : 0;
    tempo.value = definition.value;
    tempo.unit = definition.aux;
    tempo.flags = TempoFlag::kOutranks | TempoFlag::kMade;
    InsertTempoEvent(score, tempo);
}

// What an expression is read as by its playback kind: a plain text by its words, a tempo, a dynamic (a key
// velocity, or a controller's value), or nothing the run reads (a shape's plain text has no words; the host plays
// the other kinds). Kept for the run by the definition.
ScoreItem ClassifiedExpression(PerformanceScore& score, int16_t definition, bool shape, uint16_t kind,
                               const std::string& text) {
    if (IsPlainTextKind(kind) && !shape)
        return ClassifiedWords(score, definition, text);
    for (const ClassifiedDefinition& known : score.classified)
        if (known.definition == definition)
            return known.item;
    ScoreItem item;
    item.code = kind == kTempoKind                                    ? ItemCode::kTempoExpression
                : kind == kKeyVelocityKind || kind == kControllerKind ? ItemCode::kDynamicExpression
                                                                      : ItemCode::kNothing;
    score.classified.push_back(ClassifiedDefinition{definition, item});
    return item;
}

// A turn, a fermata, a grand pause, a non-arpeggio or a snap-pizzicato text marks the note it stands at (a grand
// pause its silent measure) for the pass that plays it. False for the other codes.
bool MarkNoteText(PerformanceScore& score, const ScoreItem& item, const Definition& definition) {
    // A fermata sign in an enclosure is no fermata.
    constexpr uint16_t kEnclosedDefinition = 0x0800;
    const uint16_t interpret = score.settings.interpretFlags;
    const auto nearest = [&] { return NearestSoundingNote(score, item.slot, item.measure, item.position, false); };
    switch (item.code) {
    case ItemCode::kTurn:
        if (const int32_t n = nearest(); n > 0 && (interpret & Interpret::kOrnaments))
            score.NoteAt(n).passFlags |= TurnPassFlags(definition.text);
        return true;
    case ItemCode::kGrandPause:
        if ((interpret & Interpret::kFermatas) && score.SilentMeasure(item.measure))
            score.MarkMeasure(item.measure, CellFlag::kGrandPause);
        return true;
    case ItemCode::kFermata:
        if ((interpret & Interpret::kFermatas) && !(definition.flag & kEnclosedDefinition))
            MarkNearestNote(score, item.slot, item.measure, item.position);
        return true;
    case ItemCode::kNonArpeggio:
        if (const int32_t n = nearest(); n > 0)
            score.NoteAt(n).passFlags |= RollFlag::kRolled;
        return true;
    case ItemCode::kSnapPizzicato:
        if (const int32_t n = nearest(); n > 0)
            AddMarkCode(score.NoteAt(n), kSnapPizzicatoMark);
        return true;
    default:
        return false;
    }
}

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
        const bool shape = (static_cast<uint16_t>(words[kAssignmentFlagWord]) & kShapeAssignment) != 0;
        if (words[0] <= 0 || !LoadDefinition(words[0], shape, definition) ||
            !TakeSweepAsWords(score, words[0], shape, definition))
            continue;
        const int32_t position = static_cast<uint16_t>(words[1]);
        const std::vector<int16_t> slots = AssignedSlots(score, words[4]);
        if (slots.empty())
            continue;
        // A definition the run wrote plays nothing of its own here: only its text counts.
        const uint16_t kind = (definition.flag & kRunDefinition) ? uint16_t{0} : (definition.flag & kKindMask);
        ScoreItem item = ClassifiedExpression(score, words[0], shape, kind, definition.text);
        if (item.code == ItemCode::kNothing)
            continue;
        if (item.code == ItemCode::kTempoExpression) {
            AddExpressionTempo(score, key, words, definition);
            continue;
        }
        // The preference set's own technique words are matched for the staff's instrument.
        if (item.code != ItemCode::kDynamicExpression)
            if (const int32_t own =
                    FindTextTechnique(score.prefSet, definition.text, &score.SlotInstrument(slots.front()));
                own >= 0) {
                item = ScoreItem{};
                item.code = ItemCode::kTechniqueText;
                item.techniqueCode = static_cast<int16_t>(TechniqueCodeOf::kCustomText + own);
                item.itemFlags = ItemFlag::kTechniqueWord;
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
        // The notes' own marks stand where the score plays the text.
        const auto flags = static_cast<uint16_t>(words[kAssignmentFlagWord]);
        item.slot = slots.front();
        item.measure = measure;
        item.position = (flags & (kPlaysAtLayoutPlace | kPlaysAtPosition)) ? position : 0;
        if (MarkNoteText(score, item, definition))
            continue;
        const int32_t height = words[kVerticalOffsetWord] + definition.baseline;
        const bool textHairpin = item.code == ItemCode::kTextCrescendo || item.code == ItemCode::kTextDiminuendo;
        const bool accentText = item.code >= ItemCode::kSforzando && item.code <= ItemCode::kFortePianissimo;
        if (item.code != 0 && item.code != ItemCode::kDynamicExpression) {
            item.position = position;
            if (textHairpin)
                AddTextHairpin(score, item, words[4], height, slots);
            else if (accentText && words[4] > 0)
                StrikeAccentText(score, item, height, words[0]);
            else if (!accentText)
                InsertScoreItem(score, item);
            continue;
        }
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
        int32_t at = position;
        if (level >= 0)
            at = AdjustDynamicAssignment(score, key, words, slots.front(), height, definition.aux);
        if (level < 0)
            level = DynamicLevelOfText(definition.text);
        if (level < 0) {
            // A text of a staff that says nothing else.
            if (words[4] > 0 && item.code == 0) {
                DynString probe(definition.text);
                const bool off = kind == kSilencingText || MatchKeywordRow(probe, KeywordRow::kVzpOff, kWholeWord);
                item.code = off ? ItemCode::kPlaybackOff : ItemCode::kPlaybackOn;
                score.SetSounding(slots.front(), measure, item.code == ItemCode::kPlaybackOn);
            }
            continue;
        }
        std::vector<int16_t> marked = slots;
        if (words[4] > 0)
            if (const int16_t partner = KeyboardPartner(score, slots.front(), height); partner > 0) {
                marked.push_back(partner);
                if (kind != kPlainText)
                    partnerMarks.push_back(PartnerMark{words[0], measure, partner, at});
            }
        for (int16_t slot : marked) {
            const int32_t added = AddMarking(score, measure, slot, at, level, markingFlags);
            score.markings[static_cast<size_t>(added)].definition = words[0];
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
        const KeywordCode* word = FirstHit(TextBlockMatchText(record[0]), kWords, probe);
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

// The note of the entry with the note id (the entry's first note for id 0); 0 when the model does not hold it.
int32_t FindNote(const PerformanceScore& score, int32_t entry, int16_t noteId) {
    for (int32_t i = 1; i < score.NoteCount(); ++i) {
        const PerfNote& n = score.GetNote(i);
        if (n.entryNumber == entry && !(n.noteFlags & NoteFlag::kGenerated) &&
            (noteId == 0 ? n.chordIndex == 0 : n.noteId == noteId))
            return i;
    }
    return 0;
}

// The bend a slur or glissando from a note to itself draws: from below or above when an end stands well before the
// note, else a fall or a rise at its end, by how far its ends lie apart; 0 for a flat one.
uint32_t OneNoteBend(const uint8_t* shape) {
    constexpr int16_t kBeforeTheNote = -40, kSlope = 12;
    int16_t startX = 0, endX = 0, startY = 0, endY = 0;
    std::memcpy(&startX, shape + kShapeStartTerm + kTermHorizontalOffset, 2);
    std::memcpy(&endX, shape + kShapeEndTerm + kTermHorizontalOffset, 2);
    std::memcpy(&startY, shape + kShapeStartTerm + kTermVerticalOffset, 2);
    std::memcpy(&endY, shape + kShapeEndTerm + kTermVerticalOffset, 2);
    const int32_t fall = startY - endY;
    const bool before = startX < kBeforeTheNote || endX < kBeforeTheNote;
    if (fall > kSlope)
        return before ? BendShape::kFromAbove : BendShape::kFallOff;
    if (fall < -kSlope)
        return before ? BendShape::kFromBelow : BendShape::kRiseAtEnd;
    return 0;
}

// A slur between two notes of one slot: the notes under it play legato. A slur on one note bends it.
void ReadSlur(PerformanceScore& score, const uint8_t* shape) {
    int16_t startStaff = 0, endStaff = 0;
    int32_t startEntry = 0, endEntry = 0;
    std::memcpy(&startStaff, shape + kShapeStartTerm, 2);
    std::memcpy(&endStaff, shape + kShapeEndTerm, 2);
    std::memcpy(&startEntry, shape + kShapeStartTerm + 4, 4);
    std::memcpy(&endEntry, shape + kShapeEndTerm + 4, 4);
    const int32_t s = FindNote(score, startEntry, 0), first = FindNote(score, endEntry, 0);
    if (startStaff != endStaff || s == 0 || first == 0 || score.GetNote(s).slot != score.GetNote(first).slot)
        return;
    if (s == first)
        score.NoteAt(s).passFlags |= OneNoteBend(shape);
    else
        MarkSlur(score, s, NextEntry(score, first) - 1);
}

// The notes a shape's two ends are attached to (0: none).
std::pair<int32_t, int32_t> ShapeEndNotes(const PerformanceScore& score, const uint8_t* shape) {
    int32_t startEntry = 0, endEntry = 0;
    int16_t startId = 0, endId = 0;
    std::memcpy(&startEntry, shape + kShapeStartTerm + 4, 4);
    std::memcpy(&endEntry, shape + kShapeEndTerm + 4, 4);
    std::memcpy(&startId, shape + kShapeStartNoteId, 2);
    std::memcpy(&endId, shape + kShapeEndNoteId, 2);
    return {FindNote(score, startEntry, startId), FindNote(score, endEntry, endId)};
}

// A glissando from a note to itself bends it as a slur does; the glissando pass plays the others.
void ReadOneNoteGlissando(PerformanceScore& score, const uint8_t* shape) {
    const auto [a, b] = ShapeEndNotes(score, shape);
    if (a != 0 && a == b)
        score.NoteAt(a).passFlags |= OneNoteBend(shape);
}

// A bend line between two notes of one slot in one measure (or into the first beat of the next): the start note
// bends into the next note, which the line ends at; a line on one note smears it.
void ReadBendLine(PerformanceScore& score, const uint8_t* shape) {
    const auto [a, b] = ShapeEndNotes(score, shape);
    if (a == 0 || b == 0)
        return;
    PerfNote& from = score.NoteAt(a);
    PerfNote& to = score.NoteAt(b);
    const bool oneMeasure = to.measure == from.measure || (to.measure == from.measure + 1 && to.position == 0);
    if (to.slot != from.slot || !oneMeasure)
        return;
    if (a == b) {
        from.passFlags |= BendShape::kSmear;
        return;
    }
    from.passFlags |= BendShape::kIntoNext;
    to.passFlags |= BendShape::kBendEnd;
}

// A custom line's style: its start text, and the ends that draw a pedal line's hooks without one.
constexpr uint32_t kLineStyleTag = pdk::FourCC('S', 'O', 'l', 's');
constexpr uint32_t kLineStyleVersion = 0x0F000000;
constexpr uint32_t kLineTextTag = pdk::FourCC('t', 'x', 's', 's');
constexpr int32_t kLineStyleBytes = 72;
constexpr int kStartEndWord = 7, kEndEndWord = 8, kStartDataWord = 9, kEndDataWord = 11, kStartTextWord = 14;
constexpr int16_t kNoEnd = 0, kShapeEnd = 2, kHookEnd = 3;

struct LineStyle {
    int16_t words[kLineStyleBytes / 2] = {};
    std::string text;
};

// The custom line's style with its start text (caret commands stripped); false when the style does not load.
bool LoadLineStyle(int16_t number, LineStyle& style) {
    int16_t key[kKeyWords] = {number, 0};
    int32_t size = kLineStyleBytes;
    if (number <= 0 || !pdk::SX_LoadEData(kLineStyleTag, key, style.words, &size, kLineStyleVersion))
        return false;
    // The start text as the host hands it over, in UTF-16, turned into the bytes the keywords are matched with.
    StyledString text;
    if (style.words[kStartTextWord] > 0 && LoadWideTextRecord(style.words[kStartTextWord], text, kLineTextTag)) {
        DynString words = text.MatchableText();
        words.StripCaretCommands();
        style.text = words.Text();
    }
    return true;
}

// Whether the style's start text hits the keyword row, with the text as the match left it ("molto", "poco") in
// `probe`; a pedal line also by its hooks alone.
bool MatchLineStyle(const LineStyle& style, int16_t row, uint32_t flags, DynString& probe) {
    probe = DynString(style.text);
    if (MatchKeywordRow(probe, row, flags))
        return true;
    if (row != KeywordRow::kPedal)
        return false;
    const int16_t* w = style.words;
    const int16_t start = w[kStartEndWord], end = w[kEndEndWord];
    return (start == kShapeEnd && w[kStartDataWord] >= 1 && (end == kHookEnd || end == kNoEnd)) ||
           ((start == kHookEnd || start == kNoEnd) && end == kShapeEnd && w[kEndDataWord] != 0) ||
           (start == kHookEnd && end == kNoEnd && w[kStartDataWord] > 0);
}

// What a custom line's style means: the first of the rows its words (or a pedal line's hooks) hit, with the
// modifier its words carry; kept for the run by the style.
ScoreItem ClassifiedLine(PerformanceScore& score, int16_t style) {
    constexpr uint32_t kLineWord = kWholeWord | MatchFlag::kNoGradualWords;
    // Glyphs and trill signs are matched byte for byte; the sharp trills keep their brackets, which are sharps.
    constexpr uint32_t kGlyphWord = kLineWord | MatchFlag::kCaseSensitive;
    constexpr uint32_t kBracketedSign = MatchFlag::kCaseSensitive | MatchFlag::kExact | MatchFlag::kNoBlanks;
    constexpr uint32_t kSign = kBracketedSign | MatchFlag::kNoBrackets;
    static const KeywordCode kLines[] = {
        {KeywordRow::kPedal, ItemCode::kPedalLine, kLineWord},
        {KeywordRow::kDamped, ItemCode::kDampedLine, kLineWord},
        {KeywordRow::kGlyph178, ItemCode::kGlyph178Line, kGlyphWord},
        {KeywordRow::kGlyph179, ItemCode::kGlyph179Line, kGlyphWord},
        {KeywordRow::kTrill, ItemCode::kTrillLine, kSign},
        {KeywordRow::kNaturalTrill, ItemCode::kNaturalTrillLine, kSign},
        {KeywordRow::kSharpTrill, ItemCode::kSharpTrillLine, kBracketedSign},
        {KeywordRow::kFlatTrill, ItemCode::kFlatTrillLine, kSign},
        {KeywordRow::kDoubleFlatTrill, ItemCode::kDoubleFlatTrillLine, kSign},
        {KeywordRow::kDoubleSharpTrill, ItemCode::kDoubleSharpTrillLine, kBracketedSign},
        {KeywordRow::kCrescendo, ItemCode::kTextCrescendo, MatchFlag::kExpressionWord},
        {KeywordRow::kDiminuendo, ItemCode::kTextDiminuendo, MatchFlag::kExpressionWord},
        {KeywordRow::kRitardando, ItemCode::kRitardando, MatchFlag::kExpressionWord},
        {KeywordRow::kAccelerando, ItemCode::kAccelerando, MatchFlag::kExpressionWord}};
    for (const ClassifiedDefinition& known : score.classifiedLines)
        if (known.definition == style)
            return known.item;
    ScoreItem item;
    item.code = ItemCode::kNothing;
    LineStyle lineStyle;
    DynString probe;
    if (LoadLineStyle(style, lineStyle))
        for (const KeywordCode& word : kLines)
            if (MatchLineStyle(lineStyle, word.row, word.flags, probe)) {
                item.code = word.code;
                item.itemFlags = probe.Equals("molto") ? ItemFlag::kMolto : probe.Equals("poco") ? ItemFlag::kPoco : 0;
                break;
            }
    score.classifiedLines.push_back(ClassifiedDefinition{style, item});
    return item;
}

// A custom line read by the words of its style: a pedal line of a keyboard staff, a damped line, a line of an
// arpeggio glyph (its chords roll), a trill line with its accidental, a crescendo or diminuendo line (a hairpin over
// its length, on the keyboard's other staff too when it stands between them), a ritardando or accelerando line. The
// item holds the line's start and end, kept inside the region.
void ReadCustomLine(PerformanceScore& score, ScoreItem item, int16_t style, int32_t startOffset) {
    const ScoreItem known = ClassifiedLine(score, style);
    item.code = known.code;
    item.itemFlags |= known.itemFlags;
    switch (item.code) {
    case ItemCode::kNothing:
        return;
    case ItemCode::kPedalLine:
        if (score.SlotInstrument(item.slot).staffFlags & StaffRole::kKeyboardMember)
            InsertScoreItem(score, item);
        return;
    case ItemCode::kDampedLine:
        OrPassFlagsUnderSpan(score, item, PassFlag::kDamped);
        return;
    case ItemCode::kGlyph178Line:
        OrPassFlagsUnderSpan(score, item, RollFlag::kShort | RollFlag::kDownward);
        return;
    case ItemCode::kGlyph179Line:
        OrPassFlagsUnderSpan(score, item, RollFlag::kShort | RollFlag::kUpward);
        return;
    case ItemCode::kTextCrescendo:
    case ItemCode::kTextDiminuendo: {
        uint32_t flags = (item.code == ItemCode::kTextCrescendo ? MarkingFlag::kCrescendo : MarkingFlag::kDiminuendo) |
                         MarkingFlag::kOpen;
        if (known.itemFlags == ItemFlag::kMolto)
            flags |= MarkingFlag::kMolto;
        else if (known.itemFlags == ItemFlag::kPoco)
            flags |= MarkingFlag::kPoco;
        std::vector<int16_t> slots{item.slot};
        if (const int16_t partner = KeyboardPartner(score, item.slot, startOffset, 0); partner > 0)
            slots.push_back(partner);
        for (const int16_t slot : slots)
            AddMarkingOnce(score, slot, item.measure, item.position, item.endMeasure, item.endPosition, flags);
        return;
    }
    default:
        if (item.code >= ItemCode::kTrillLine && item.code <= ItemCode::kDoubleFlatTrillLine)
            ApplyLineToNotes(score, item, startOffset < 0);
        else
            InsertScoreItem(score, item);
        return;
    }
}

void ReadSmartShapes(PerformanceScore& score) {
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
        if (IsSlurShape(type)) {
            if (flags & kEntryBasedShape)
                ReadSlur(score, shape);
            continue;
        }
        if ((type == kGlissandoShape || type == kSlideShape) && (flags & kEntryBasedShape)) {
            ReadOneNoteGlissando(score, shape);
            continue;
        }
        if ((type == kBendHatShape || type == kBendCurveShape) && (flags & kEntryBasedShape)) {
            ReadBendLine(score, shape);
            continue;
        }
        const bool trillLine = type == kTrillShape || type == kTrillExtensionShape;
        if (type != kCrescendoShape && type != kDecrescendoShape && type != kCustomLineShape && !trillLine)
            continue;
        if (flags & kEntryBasedShape) {
            start = EntryPosition(score, start);
            end = EntryPosition(score, end);
            if (start < 0 || end < 0)
                continue;
        }
        int16_t slot = pdk::SX_InstToSlot(startStaff, score.region.list, kVersion);
        int16_t startOffset = 0;
        std::memcpy(&startOffset, shape + kShapeStartTerm + kTermVerticalOffset, 2);
        // A shape placed on a measure without music belongs to the staff it is drawn towards.
        if (!(flags & kEntryBasedShape) && slot >= score.region.startSlot && slot <= score.region.endSlot &&
            score.CellIsEmpty(std::max(startMeasure, score.region.startMeasure), slot)) {
            if (startOffset > 0 && slot > score.region.startSlot)
                --slot;
            else if (startOffset < 0 && slot < score.region.endSlot)
                ++slot;
        }
        if (type == kCustomLineShape || trillLine) {
            if (slot < score.region.startSlot || slot > score.region.endSlot ||
                endMeasure < score.region.startMeasure || startMeasure > score.region.endMeasure)
                continue;
            ScoreItem line;
            line.slot = slot;
            line.measure = std::max(startMeasure, score.region.startMeasure);
            line.position = start;
            line.endMeasure = endMeasure;
            line.endPosition = end;
            // Its points were read as positions: nothing moves them when notes come in.
            line.shapeFlags = flags & ~kEntryBasedShape;
            if (endMeasure > score.region.endMeasure) {
                line.endMeasure = score.region.endMeasure;
                line.endPosition = score.MeasureDuration(line.endMeasure);
            }
            int16_t style = 0;
            std::memcpy(&style, shape + kShapeLineStyle, 2);
            if (trillLine) {
                // A short extension line is a trill of its own.
                line.code = type == kTrillExtensionShape && score.Distance(line.measure, line.position, line.endMeasure,
                                                                           line.endPosition) > kLongestTrillMark
                                ? kTrillExtensionShape
                                : kTrillShape;
                ApplyLineToNotes(score, line, startOffset < 0);
            } else {
                ReadCustomLine(score, line, style, startOffset);
            }
            continue;
        }
        if (slot < score.region.startSlot || slot > score.region.endSlot || startMeasure < score.region.startMeasure ||
            startMeasure > score.region.endMeasure)
            continue;
        const uint32_t kind = type == kCrescendoShape ? MarkingFlag::kCrescendo : MarkingFlag::kDiminuendo;
        const int16_t partner = HairpinPartner(score, slot, startOffset);
        start = HairpinStart(score, slot, partner, startMeasure, start);
        AddMarkingOnce(score, slot, startMeasure, start, endMeasure, end, kind);
        if (partner > 0)
            AddMarkingOnce(score, partner, startMeasure, start, endMeasure, end, kind);
    }
}

} // namespace

int16_t KeyboardPartner(const PerformanceScore& score, int16_t j, int32_t height, int32_t below) {
    const uint32_t roles = score.SlotInstrument(j).staffFlags;
    if (!(roles & StaffRole::kKeyboardMember))
        return 0;
    if (!(roles & StaffRole::kKeyboardLast) && j < score.region.endSlot && height < below)
        return static_cast<int16_t>(j + 1);
    if (!(roles & StaffRole::kKeyboardFirst) && j > score.region.startSlot && height > 0)
        return static_cast<int16_t>(j - 1);
    return 0;
}

int16_t HairpinPartner(const PerformanceScore& score, int16_t slot, int16_t startOffset) {
    return score.SlotInstrument(slot).IsOrgan() ? 0 : KeyboardPartner(score, slot, startOffset, 0);
}

int32_t HairpinStart(const PerformanceScore& score, int16_t slot, int16_t partner, int16_t measure, int32_t start) {
    constexpr int32_t kNearEntry = 256, kAfterAttack = 192;
    if (!score.CellIsEmpty(measure, slot)) {
        const int32_t q = NearestEntryPosition(score, slot, measure, start);
        if (std::abs(q - start) < kNearEntry)
            return q + kAfterAttack;
    }
    if (partner > 0 && !score.CellIsEmpty(measure, partner)) {
        const int32_t p = NearestEntryPosition(score, partner, measure, start);
        if (std::abs(p - start) < kNearEntry)
            return p;
    }
    return start;
}

int16_t DynamicLevelOfText(const std::string& text) {
    static const struct {
        const char* text;
        int16_t level;
    } kLevels[] = {{"pppp", 10}, {"ppp", 23}, {"pp", 36},  {"p", 49},    {"mp", 62},
                   {"mf", 75},   {"f", 88},   {"ff", 101}, {"fff", 114}, {"ffff", 127}};
    DynString work(text);
    work.Search(" ", "", SearchFlag::kAll);
    for (const auto& level : kLevels)
        if (work.Text() == level.text)
            return level.level;
    return -1;
}

ScoreItem ClassifyExpressionWord(const std::string& text) {
    // The release sign is matched as it stands: the normalisation would blank it.
    static const KeywordCode kWords[] = {
        {KeywordRow::kCrescendo, ItemCode::kTextCrescendo, MatchFlag::kExpressionWord},
        {KeywordRow::kDiminuendo, ItemCode::kTextDiminuendo, MatchFlag::kExpressionWord},
        {KeywordRow::kAccelerando, ItemCode::kAccelerando, MatchFlag::kExpressionWord},
        {KeywordRow::kRitardando, ItemCode::kRitardando, MatchFlag::kExpressionWord},
        {KeywordRow::kATempo, ItemCode::kATempo, MatchFlag::kExpressionWord},
        {KeywordRow::kFermata, ItemCode::kFermata, kWholeWord | MatchFlag::kCaseSensitive},
        {KeywordRow::kSforzando, ItemCode::kSforzando, kAccentWord},
        {KeywordRow::kFortePiano, ItemCode::kFortePiano, kAccentWord},
        {KeywordRow::kFortePianissimo, ItemCode::kFortePianissimo, kAccentWord},
        {KeywordRow::kSnapPizzicato, ItemCode::kSnapPizzicato,
         MatchFlag::kWholeWords | MatchFlag::kNoDots | MatchFlag::kNoBrackets},
        {KeywordRow::kPedal, ItemCode::kPedalWord, kWholeWord},
        {KeywordRow::kPedalRelease, ItemCode::kPedalRelease, MatchFlag::kCaseSensitive},
        {KeywordRow::kGrandPause, ItemCode::kGrandPause, kWholeWord},
        {KeywordRow::kNonArpeggio, ItemCode::kNonArpeggio, kWholeWord},
        {KeywordRow::kTurn, ItemCode::kTurn, MatchFlag::kCaseSensitive | MatchFlag::kTurnTest | MatchFlag::kNoBlanks}};
    // Technique words: solo and tutti, the bowings, bow positions and mutes.
    using namespace TechniqueState;
    static const KeywordCode kTechniqueWords[] = {
        {KeywordRow::kSolo, kSolo, kLooseWord},
        {KeywordRow::kTutti, kTutti, kLooseWord},
        {KeywordRow::kOrdinario, kOrdinary, kWholeWord},
        {KeywordRow::kArco, kArco, kWholeWord},
        {KeywordRow::kSenzaSordino, kNoMute, kFontWordMatch},
        {KeywordRow::kPizzicato, kPizzicato, kWholeWord | MatchFlag::kNoGradualWords},
        {KeywordRow::kMute, kMute, kFontWordMatch | MatchFlag::kNoGradualWords},
        {KeywordRow::kCupMute, kCupMute, kFontWordMatch},
        {KeywordRow::kHarmonMute, kHarmonMute, kFontWordMatch},
        {KeywordRow::kBucketMute, kBucketMute, kFontWordMatch},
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

uint32_t TurnPassFlags(const std::string& text) {
    static const struct {
        bool (*is)(uint8_t);
        uint32_t flag;
    } kAccidentals[] = {{IsNaturalGlyph, PassFlag::kNaturalAbove},
                        {IsSharpGlyph, PassFlag::kSharpAbove},
                        {IsFlatGlyph, PassFlag::kFlatAbove},
                        {IsDoubleSharpGlyph, PassFlag::kDoubleSharpAbove},
                        {IsDoubleFlatGlyph, PassFlag::kDoubleFlatAbove}};
    DynString work(text);
    work.Search(" ", "", SearchFlag::kAll);
    uint32_t flags = PassFlag::kTurn;
    const int32_t n = work.Length();
    if ((n == 2 && !IsTurnGlyph(work.CharAt(0))) || n == 3)
        for (const auto& accidental : kAccidentals)
            if (accidental.is(work.CharAt(0)))
                flags |= accidental.flag;
    return flags;
}

ScoreItem ClassifiedWords(PerformanceScore& score, int16_t definition, const std::string& text) {
    for (const ClassifiedDefinition& known : score.classified)
        if (known.definition == definition)
            return known.item;
    score.classified.push_back(ClassifiedDefinition{definition, ClassifyExpressionWord(text)});
    return score.classified.back().item;
}

bool RetrieveScoreItems(PerformanceScore& score) {
    ShowPassText(kRetrievingItemsText);
    std::vector<PartnerMark> partnerMarks;
    for (int16_t measure = score.region.startMeasure; measure <= score.region.endMeasure; ++measure)
        ReadMeasureExpressions(score, measure, partnerMarks);
    for (const PartnerMark& mark : partnerMarks)
        PlaceExpression(mark.definition, mark.measure, mark.position, score.SlotStaff(mark.slot), kPartnerMarkOffset,
                        kMarkerAssignment);
    // A staff without a dynamic at the start plays at the document's default level until its first one.
    const int16_t unmarked = DefaultDynamicLevel();
    for (int16_t slot = score.region.startSlot; slot <= score.region.endSlot; ++slot)
        if (MarkingLevelAt(score, 1, slot, 0) < 0)
            AddMarking(score, 1, slot, 0, unmarked, MarkingFlag::kDynamic);
    ReadMeasureTexts(score);
    ReadSmartShapes(score);
    // The tempo the document starts with, unless the score's own tempo data gave one at its start.
    const auto& tempo = score.tempoEvents;
    PerfEvent initial;
    if ((tempo.empty() || tempo.front().measure > 1 || (tempo.front().measure == 1 && tempo.front().position > 0)) &&
        MakeInitialTempoEntry(initial))
        InsertTempoEvent(score, initial);
    return StepProgress(10);
}

} // namespace vzp
