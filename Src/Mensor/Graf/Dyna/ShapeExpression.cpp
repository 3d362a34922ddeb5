/*
 * Keeps shape expression definitions in the Others store and keeps their assignments in step with
 * them. ShapeExprDef handles the bare record, while ShapeExpression adds the description, playback
 * words, executable shape and drawn shape that hang on the same number. The free functions walk
 * measure assignments through ScoreExpression::GetNext, or hand note expressions on to their own
 * helpers, when a number changes or goes away. Saving the bare record wipes the description stored
 * behind it, so the description has to be written afterwards. Changes of playback type reach the
 * player through PlaybackServices.
 */
#include "Mensor/Graf/Dyna/ShapeExpression.h"

#include "Mensor/File/Records/ExprDefCopies.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Dyna/MarkingCategory.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Graf/Dyna/StaffExpression.h"

#include <cstring>

namespace {

// As the upper end of a deletion it covers each incident from the given start; as a starting key
// it stands behind the number's own incidents.
constexpr int16_t kShapeExprAllIncidents = 0x7FFF;
// Numbers travel as int16_t, so the search for a free one must end at 32767 or the result would
// turn negative.
constexpr int16_t kShapeExprLastNumber = 0x7FFF;
// The record itself takes incidents 0 to 2, and the description text follows under the same
// number.
constexpr int16_t kShapeExprDescriptionIncident = 3;
constexpr int kShapeExprRecordIncidents = 3;
constexpr int kShapeExprPlaybackBytes = kShapeExprPlaybackWords * 2;
constexpr int kShapeExprCompareFrom = 6; // bytes 6 to 33 compare; shapedef, the kind value and value do not
constexpr int kShapeExprPercent = 100;

constexpr ExprPositioningWords<ShapeExprDef> kShapeMeasWords{
    &ShapeExprDef::horzAlign, &ShapeExprDef::justification,      &ShapeExprDef::horzOffset,
    &ShapeExprDef::vertAlign, &ShapeExprDef::vertOffsetBaseline, &ShapeExprDef::vertOffsetEntry};
// Both tables name the same two vertical offset words. Writing the note positioning therefore also
// changes the baseline and entry offsets of the measure positioning, and the other way round.
constexpr ExprPositioningWords<ShapeExprDef> kShapeNoteWords{
    &ShapeExprDef::noteAlign,     &ShapeExprDef::noteExprAlign,      &ShapeExprDef::noteXadjust,
    &ShapeExprDef::vertNoteAlign, &ShapeExprDef::vertOffsetBaseline, &ShapeExprDef::vertOffsetEntry};

// Null means no hook, and DrawShapeExpression then skips the call.
ShapeExpressionDrawHook shapeExpressionDrawHook = nullptr;

bool PlaybackTypeMatters(int type) {
    return TextExprDef::KindAffectsPlayback(type);
}

// The words are cleared first, so a definition without a playback record gives zeros instead of
// what the buffer held before.
bool LoadShapeExprPlayback(int16_t n, int16_t* words) {
    std::memset(words, 0, kShapeExprPlaybackBytes);
    return LoadOtherInci(OtherTag::ShapeExprPlayback, static_cast<uint16_t>(n), 0, words);
}

// A number of 0 or below means no linked item and deletes nothing.
void DeletePlaybackItem(int16_t item) {
    if (item > 0)
        DeleteOtherIncis(OtherTag::PercussionMidiMap, static_cast<uint16_t>(item), 0, kShapeExprAllIncidents);
}

// Gives the new item's number, or 0 when there is no source item, no free number or the copy
// fails. The caller can store that 0 as it is, since DeletePlaybackItem ignores it.
int16_t CopyPlaybackItem(int16_t item) {
    if (item <= 0 || !OtherInciExists(OtherTag::PercussionMidiMap, static_cast<uint16_t>(item), 0))
        return 0;
    const uint16_t to = GetFreeOtherCmper(OtherTag::PercussionMidiMap, 1, kShapeExprLastNumber, true);
    if (to == 0 || !CopyOtherCmper(OtherTag::PercussionMidiMap, static_cast<uint16_t>(item), to))
        return 0;
    return static_cast<int16_t>(to);
}

bool IsNoteRelativeMode(int mode) {
    return TextExprDef::IsNoteAlignedMode(mode);
}

} // namespace

ShapeExprDef::ShapeExprDef(int16_t n) {
    category = kShapeExprLoadedCategory;
    ShapeExprDef::Load(n);
}

// The older record has no positioning fields to take over here, so those keep their defaults and
// the category gets the same start value as in the loading constructor.
ShapeExprDef::ShapeExprDef(const ShapeExprDefPre& older) {
    shapedef = older.shapedef;
    value = older.value;
    auxdata1 = older.auxdata1;
    playPass = older.playPass;
    flag = older.flag;
    category = kShapeExprLoadedCategory;
}

// On failure the object stays as it was, because the bytes go through a local buffer. That buffer
// starts at zero, so whatever the store does not fill becomes zero in the record.
bool ShapeExprDef::Load(int16_t n) {
    uint8_t bytes[kShapeExprDefBytes] = {};
    const int read = LoadOtherMultiInci(OtherTag::ShapeExprDef, static_cast<uint16_t>(n), 0, bytes, kShapeExprDefBytes);
    if (read <= 0)
        return false;
    std::memcpy(RecordBytes(), bytes, kShapeExprDefBytes);
    return true;
}

void ShapeExprDef::Save(int16_t n) {
    if (n <= 0)
        return;
    // This removes the description too, since it lies in incidents 3 and up of the same number. A
    // caller that wants to keep the text must save it again afterwards, as ShapeExpression::Save
    // and Duplicate do.
    DeleteOtherIncis(OtherTag::ShapeExprDef, static_cast<uint16_t>(n), 0, kShapeExprAllIncidents);
    SaveOtherMultiInci(OtherTag::ShapeExprDef, static_cast<uint16_t>(n), 0, RecordBytes(), kShapeExprDefBytes);
}

// Overwrites the kind, the values and both option bits together. What value means depends on them:
// an executable shape's number, a linked item's number or a plain value.
void ShapeExprDef::SetPlayback(const PlaybackSetting& spec) {
    SetPlaybackType(spec.kind);
    value = spec.value;
    auxdata1 = spec.auxdata1;
    playPass = spec.playPass;
    flag = static_cast<uint16_t>(spec.executableShape ? (flag | ShapeExprFlag::ExecutableShape)
                                                      : (flag & ~ShapeExprFlag::ExecutableShape));
    flag = static_cast<uint16_t>(spec.option ? (flag | ShapeExprFlag::PlaybackOption)
                                             : (flag & ~ShapeExprFlag::PlaybackOption));
}

void ShapeExprDef::SetPlaybackType(int type) {
    const int old = GetPlaybackType();
    flag = static_cast<uint16_t>((flag & ~ShapeExprFlag::KindMask) | (type & ShapeExprFlag::KindMask));
    // The old type counts as well as the new one: going from a type that affects playback to one
    // that does not also makes the cached data stale.
    if (PlaybackTypeMatters(old) || PlaybackTypeMatters(type))
        Notify<PlaybackServices>().InvalidatePlaybackData(false, false);
}

bool ShapeExprDef::AffectsPlayback() const {
    return PlaybackTypeMatters(GetPlaybackType());
}

ExprPositioning ShapeExprDef::GetPositioning() const {
    return kShapeMeasWords.Read(*this);
}

void ShapeExprDef::SetPositioning(const ExprPositioning& set) {
    kShapeMeasWords.Write(*this, set);
}

ExprPositioning ShapeExprDef::GetNotePositioning() const {
    return kShapeNoteWords.Read(*this);
}

void ShapeExprDef::SetNotePositioning(const ExprPositioning& set) {
    kShapeNoteWords.Write(*this, set);
}

int16_t ShapeExprDef::GetCategory() const {
    const int16_t n = static_cast<int16_t>(category & ExprCategoryWord::IdMask);
    // A category word without an id reads as Miscellaneous, so callers never see 0.
    return n == 0 ? ExprCategoryWord::Miscellaneous : n;
}

void ShapeExprDef::SetCategory(int16_t n, bool keepOnly) {
    const int16_t old = GetCategory();
    // Only the id bits are replaced; the flag bits sharing the word stay.
    category = static_cast<uint16_t>((category & ExprCategoryWord::Flags) | (n & ExprCategoryWord::IdMask));
    // The comparison goes through GetCategory, so a change from id 0 to Miscellaneous counts as
    // none and leaves categorySpecific alone.
    if (keepOnly || GetCategory() == old)
        return;
    // categorySpecific holds data that fits one category type. It survives a move between two
    // categories of the same type and is cleared when the type differs.
    if (MarkingCategory(old).GetCategoryType() != MarkingCategory(GetCategory()).GetCategoryType())
        categorySpecific = 0;
}

void ShapeExprDef::SetBreakMultimeasureRest(bool on) {
    flag = static_cast<uint16_t>(on ? (flag | ShapeExprFlag::BreaksMultimeasureRest)
                                    : (flag & ~ShapeExprFlag::BreaksMultimeasureRest));
}

bool ShapeExprDef::Exists(int16_t n) {
    return OtherInciExists(OtherTag::ShapeExprDef, static_cast<uint16_t>(n), 0);
}

bool ShapeExprDef::DeleteRecord(int16_t n) {
    return DeleteOtherIncis(OtherTag::ShapeExprDef, static_cast<uint16_t>(n), 0, kShapeExprAllIncidents);
}

int16_t ShapeExprDef::GetFreeNumber() {
    return static_cast<int16_t>(GetFreeOtherCmper(OtherTag::ShapeExprDef, 1, kShapeExprLastNumber, true));
}

// Reads incident 0 alone, in the older record's layout; the later incidents and the description
// are not looked at.
bool ShapeExprDef::LoadIncident0(int16_t n, ShapeExprDefPre& buffer) {
    return LoadOtherInci(OtherTag::ShapeExprDef, static_cast<uint16_t>(n), 0, &buffer);
}

bool ShapeExprDef::SaveIncident0(int16_t n, const ShapeExprDefPre& buffer) {
    return SaveOtherInci(OtherTag::ShapeExprDef, static_cast<uint16_t>(n), 0, &buffer);
}

// A raw copy: shapedef and value in the copy still name the source's shape and linked records.
// Duplicate gives the copy its own.
bool ShapeExprDef::CopyNumber(int16_t from, int16_t to) {
    return CopyOtherCmper(OtherTag::ShapeExprDef, static_cast<uint16_t>(from), static_cast<uint16_t>(to));
}

bool ShapeExprDef::MoveNumber(int16_t from, int16_t to) {
    return MoveOtherCmper(OtherTag::ShapeExprDef, static_cast<uint16_t>(from), static_cast<uint16_t>(to));
}

// With 2 and 5 stored, starting from 0 gives 2, then 5, then false. On false n keeps its value.
bool ShapeExprDef::GetNextId(int16_t& n) {
    // Starting at the highest incident passes over the rest of number n, so the first key found
    // normally belongs to a later number; the test in the loop skips what still does not.
    eOtherKey key(OtherTag::ShapeExprDef, static_cast<uint16_t>(n), eOtherKey().part, kShapeExprAllIncidents);
    while (NextOtherInci(key, OtherTag::ShapeExprDef) && key.tag == OtherTag::ShapeExprDef) {
        if (key.cmper <= n)
            continue;
        n = key.cmper;
        return true;
    }
    return false;
}

bool ShapeExprDef::GetPreviousId(int16_t& n) {
    // Incident 0 is the first of number n, so the step back leaves that number at once. Numbers of
    // 0 end the search.
    eOtherKey key(OtherTag::ShapeExprDef, static_cast<uint16_t>(n), eOtherKey().part, 0);
    while (PreviousOtherInci(key, OtherTag::ShapeExprDef) && key.tag == OtherTag::ShapeExprDef && key.cmper > 0) {
        if (key.cmper >= n)
            continue;
        n = key.cmper;
        return true;
    }
    return false;
}

bool ShapeExprDef::LoadDescription(int16_t n, ScvUString& text) {
    text = ScvUString();
    return LoadOtherScvUString(OtherTag::ShapeExprDef, static_cast<uint16_t>(n), kShapeExprDescriptionIncident, text) >
           0;
}

bool ShapeExprDef::SaveDescription(int16_t n, const ScvUString& text) {
    // The old text goes first, because a shorter new one would otherwise leave the tail incidents
    // of a longer one behind. For an empty text this deletion is the whole job.
    DeleteOtherIncis(OtherTag::ShapeExprDef, static_cast<uint16_t>(n), kShapeExprDescriptionIncident,
                     kShapeExprAllIncidents);
    if (text.IsEmpty())
        return true;
    return SaveOtherUString(OtherTag::ShapeExprDef, static_cast<uint16_t>(n), kShapeExprDescriptionIncident, text) > 0;
}

bool ShapeExprDef::LoadDescription8(int16_t n, ScvString& text) {
    return LoadOtherScvString(OtherTag::ShapeExprDef, static_cast<uint16_t>(n), kShapeExprDescriptionIncident, text) >
           0;
}

bool ShapeExprDef::SaveDescription8(int16_t n, const ScvString& text) {
    DeleteOtherIncis(OtherTag::ShapeExprDef, static_cast<uint16_t>(n), kShapeExprDescriptionIncident,
                     kShapeExprAllIncidents);
    return SaveOtherScvString(OtherTag::ShapeExprDef, static_cast<uint16_t>(n), kShapeExprDescriptionIncident, text) >
           0;
}

// The result speaks of the definition alone; a missing playback record does not make it false.
bool ShapeExprDef::DeleteWithPlayback(int16_t n) {
    const bool done = DeleteRecord(n);
    DeleteOtherIncis(OtherTag::ShapeExprPlayback, static_cast<uint16_t>(n), 0, kShapeExprAllIncidents);
    return done;
}

bool ShapeExprDef::MoveWithPlayback(int16_t from, int16_t to) {
    const bool moved = MoveNumber(from, to);
    // Moved in a statement of its own, so that the playback record follows even when the
    // definition's move already succeeded. Inside the || below it would be skipped.
    const bool playback =
        MoveOtherCmper(OtherTag::ShapeExprPlayback, static_cast<uint16_t>(from), static_cast<uint16_t>(to));
    return moved || playback;
}

// Swaps each 16-bit word in place, 0x1234 becoming 0x3412; a second call restores the record.
void ShapeExprDef::SwapBytes() {
    auto* words = static_cast<uint16_t*>(RecordBytes());
    for (int i = 0; i < kShapeExprDefBytes / 2; ++i)
        words[i] = static_cast<uint16_t>((words[i] >> 8) | (words[i] << 8));
}

ShapeExpression::ShapeExpression(int16_t n) {
    ShapeExpression::Load(n);
}

bool ShapeExpression::Load(int16_t n) {
    // A missing definition resets the whole object, so no description, playback words or shape of
    // an earlier number remain.
    if (!ShapeExprDef::Load(n)) {
        *this = ShapeExpression();
        return false;
    }
    number = n;
    LoadDescription(n, description);
    LoadShapeExprPlayback(n, playback);
    // With this flag, value is the number of the executable shape record, not a playback value.
    if (flag & ShapeExprFlag::ExecutableShape)
        LoadExecShapeRec(execShape, static_cast<uint16_t>(value));
    shape.Load(static_cast<uint16_t>(shapedef));
    return true;
}

void ShapeExpression::Save(int16_t n) {
    if (n <= 0)
        return;
    SaveOtherInci(OtherTag::ShapeExprPlayback, static_cast<uint16_t>(n), 0, playback);
    if (flag & ShapeExprFlag::ExecutableShape)
        SaveExecShapeRec(execShape, static_cast<uint16_t>(value));
    // The stored record must be read before it is overwritten below: it is the one place that
    // still names the linked item, which would be left without an owner once the type changes to
    // another kind.
    ShapeExprDef stored;
    if (stored.ShapeExprDef::Load(n) && stored.GetPlaybackType() == ExprPlaybackKind::LinkedItem &&
        GetPlaybackType() != ExprPlaybackKind::LinkedItem)
        DeletePlaybackItem(stored.value);
    ShapeExprDef::Save(n);
    // An empty shape is not written, so a definition whose shape was never loaded or drawn does
    // not wipe the stored one.
    if (shapedef > 0 && shape.GetInstructionCount() > 0)
        shape.Save(static_cast<uint16_t>(shapedef));
    // Must come after ShapeExprDef::Save, which deletes the description incidents.
    SaveDescription(n, description);
    number = n;
}

void ShapeExpression::SetPlayback(const PlaybackSetting& spec) {
    // execShape has to match the new value, because Save writes it under that number; keeping the
    // former one would overwrite the newly chosen record.
    if (spec.executableShape)
        LoadExecShapeRec(execShape, static_cast<uint16_t>(spec.value));
    ShapeExprDef::SetPlayback(spec);
}

bool ShapeExpression::Delete(int16_t n) {
    ShapeExprDef stored;
    // Read before the deletion, since flag and value tell which linked records go along. The drawn
    // shape and the assignments are left alone.
    const bool existed = stored.ShapeExprDef::Load(n);
    const bool done = DeleteRecord(n);
    if (!existed)
        return done;
    if (stored.flag & ShapeExprFlag::ExecutableShape)
        DeleteExecShapeRec(static_cast<uint16_t>(stored.value));
    DeleteOtherIncis(OtherTag::ShapeExprPlayback, static_cast<uint16_t>(n), 0, kShapeExprAllIncidents);
    if (stored.GetPlaybackType() == ExprPlaybackKind::LinkedItem)
        DeletePlaybackItem(stored.value);
    return done;
}

void ShapeExpression::DeleteAndCloseGap(int16_t n) {
    ShiftShapeExprInAssignments(static_cast<int16_t>(n + 1), -1);
    Delete(n);
    // Each following definition moves down by one until the first unused number: with 4, 5, 6 and
    // 7 stored, deleting 5 turns 6 into 5 and 7 into 6. The test m > 0 ends the loop when m wraps
    // past 32767.
    for (int16_t m = static_cast<int16_t>(n + 1); m > 0 && Exists(m); ++m)
        MoveWithPlayback(m, static_cast<int16_t>(m - 1));
}

// A target of 0 picks a free number. The result is the number used, or 0 when there is none or n
// does not exist.
int16_t ShapeExpression::Duplicate(int16_t n, int16_t to) {
    if (to == 0)
        to = GetFreeNumber();
    if (to <= 0 || !Exists(n))
        return 0;
    CopyNumber(n, to);
    CopyOtherCmper(OtherTag::ShapeExprPlayback, static_cast<uint16_t>(n), static_cast<uint16_t>(to));
    ShapeExprDef copy;
    copy.ShapeExprDef::Load(to);
    // From here the copy gets its own shape and its own executable shape or linked item, so that
    // editing or deleting one definition leaves the other intact.
    copy.shapedef = static_cast<int16_t>(Shape::Duplicate(static_cast<uint16_t>(copy.shapedef), 0));
    if (copy.flag & ShapeExprFlag::ExecutableShape)
        copy.value = static_cast<int16_t>(DuplicateExecShape(static_cast<uint16_t>(copy.value)));
    else if (copy.GetPlaybackType() == ExprPlaybackKind::LinkedItem)
        copy.value = CopyPlaybackItem(copy.value);
    copy.ShapeExprDef::Save(to);
    // Taken from the source again, because saving the copy's record has just removed the text that
    // CopyNumber brought along.
    ScvUString text;
    LoadDescription(n, text);
    SaveDescription(to, text);
    return to;
}

// Exchanges the records, descriptions and playback words. The shapes and executable shapes need no
// move, since shapedef and value travel with the record and still name them.
void ShapeExpression::Swap(int16_t a, int16_t b) {
    if (a == b)
        return;
    struct Held {
        bool exists = false;
        ShapeExprDef record;
        ScvUString text;
        int16_t playback[kShapeExprPlaybackWords] = {};
        bool hasPlayback = false;
    };
    const auto take = [](int16_t n) {
        Held held;
        held.exists = held.record.ShapeExprDef::Load(n);
        LoadDescription(n, held.text);
        held.hasPlayback = LoadShapeExprPlayback(n, held.playback);
        return held;
    };
    const auto put = [](int16_t n, const Held& held) {
        DeleteWithPlayback(n);
        if (!held.exists)
            return;
        ShapeExprDef record = held.record;
        record.ShapeExprDef::Save(n);
        SaveDescription(n, held.text);
        if (held.hasPlayback)
            SaveOtherInci(OtherTag::ShapeExprPlayback, static_cast<uint16_t>(n), 0, held.playback);
    };
    // Both are read before either is written, because put clears its number first.
    const Held atA = take(a);
    const Held atB = take(b);
    put(a, atB);
    put(b, atA);
    // The free number parks one group of assignments. With a = 3, b = 7 and 9 free, those of 7 go
    // to 9, those of 3 to 7 and those of 9 to 3; without the detour both groups would merge at 7.
    const int16_t free = GetFreeNumber();
    ChangeShapeExprInAssignments(b, free, 0);
    ChangeShapeExprInAssignments(a, b, 0);
    ChangeShapeExprInAssignments(free, a, 0);
}

// Compares by content, so two definitions that name different shape records can still be equal.
bool ShapeExpression::IsEqual(const ShapeExpression& other, bool sameNumberSuffices) const {
    if (sameNumberSuffices && number == other.number)
        return true;
    const auto* mine = static_cast<const uint8_t*>(RecordBytes());
    const auto* theirs = static_cast<const uint8_t*>(other.RecordBytes());
    if (std::memcmp(mine + kShapeExprCompareFrom, theirs + kShapeExprCompareFrom,
                    kShapeExprDefBytes - kShapeExprCompareFrom) != 0)
        return false;
    if (compare(description, other.description) != 0 ||
        std::memcmp(playback, other.playback, kShapeExprPlaybackBytes) != 0)
        return false;
    // Different numbers can stand for the same thing: executable shapes are compared by content,
    // and linked items are accepted, since each duplicate owns a copy under another number. For
    // other kinds value itself must match.
    if (value != other.value) {
        if (flag & ShapeExprFlag::ExecutableShape) {
            if (!ExecShapesEqual(execShape, other.execShape))
                return false;
        } else if (GetPlaybackType() != ExprPlaybackKind::LinkedItem) {
            return false;
        }
    }
    return shapedef == other.shapedef || shape == other.shape;
}

bool ShapeExpression::IsEqualToStored(int16_t n) const {
    const ShapeExpression stored(n);
    // Passing false matters: the stored definition often has the same number as this object, and
    // an edited one would then count as unchanged.
    return IsEqual(stored, false);
}

bool ChangeShapeExprInAssignments(int16_t from, int16_t to, int16_t toTag) {
    bool changed = false;
    int16_t measure = 0;
    int n = 0;
    while (ScoreExpression::GetNext(measure, n)) {
        ScoreExpression assignment = ScoreExpression::Fetch(measure, n);
        if (!assignment.IsShape() || assignment.dynumber != from)
            continue;
        assignment.dynumber = to;
        // Number and flag must change together, since a text expression and a shape expression can
        // share a number. Another tag, such as the 0 that Swap passes, keeps the assignment a
        // shape.
        if (toTag == OtherTag::TextExprDef)
            assignment.flag = static_cast<uint16_t>(assignment.flag & ~ScoreExpressionFlag::Shape);
        assignment.Save(measure, n, true);
        changed = true;
    }
    return changed;
}

// Shifts note expressions and measure assignments alike. With from 6 and delta -1, an assignment
// of 7 becomes 6 and one of 5 stays.
void ShiftShapeExprInAssignments(int16_t from, int16_t delta) {
    ShiftNoteExpressionDefIds(false, from, delta);
    int16_t measure = 0;
    int n = 0;
    while (ScoreExpression::GetNext(measure, n)) {
        ScoreExpression assignment = ScoreExpression::Fetch(measure, n);
        // Compared unsigned for the case that from has wrapped: after deleting 32767 it is 0x8000,
        // which is above every valid number, so nothing shifts. Signed, it would be below them
        // all.
        if (!assignment.IsShape() || static_cast<uint16_t>(assignment.dynumber) < static_cast<uint16_t>(from))
            continue;
        assignment.dynumber = static_cast<int16_t>(assignment.dynumber + delta);
        assignment.Save(measure, n, true);
    }
}

// Looks at measure assignments only; note expressions are not searched.
bool IsShapeExprAssigned(int16_t n) {
    int16_t measure = 0;
    int index = 0;
    while (ScoreExpression::GetNext(measure, index)) {
        const ScoreExpression assignment = ScoreExpression::Fetch(measure, index);
        if (assignment.IsShape() && assignment.dynumber == n)
            return true;
    }
    return false;
}

// True means that the two numbers differ, not that a note expression was found.
bool ChangeShapeExprInNoteExpressions(int16_t from, int16_t to) {
    if (from == to)
        return false;
    const bool relevanceChanges = ShapeExprDef(from).AffectsPlayback() != ShapeExprDef(to).AffectsPlayback();
    RepointNoteShapeExpressions(static_cast<uint16_t>(from), static_cast<uint16_t>(to));
    if (relevanceChanges)
        Notify<PlaybackServices>().InvalidatePlaybackData(false, false);
    return true;
}

void DeleteShapeExprAssignments(int16_t n) {
    int16_t measure = 0;
    int index = 0;
    int16_t done = -1;
    while (ScoreExpression::GetNext(measure, index)) {
        if (measure == done)
            continue;
        done = measure;
        bool deleted = false;
        // From the last index down, so that a deletion moves none still to be looked at.
        for (int k = ScoreExpression::Count(measure) - 1; k >= 0; --k) {
            const ScoreExpression assignment = ScoreExpression::Fetch(measure, k);
            // Delete stands before the || so that it runs for each match, even after an earlier
            // one has set deleted.
            if (assignment.IsShape() && assignment.dynumber == n)
                deleted = ScoreExpression::Delete(measure, k) || deleted;
        }
        if (deleted)
            UpdateMeasureExpressionFlag(measure);
        // Puts the walk on the last assignment left, so that GetNext goes on to the next measure;
        // the done test above catches a step that stays in this one.
        index = ScoreExpression::Count(measure) > 0 ? ScoreExpression::Count(measure) - 1 : 0;
    }
}

// The assignments are found by next.number, which Load and Save set, so next must have gone
// through one of them. old has to hold the definition as it was before the change.
void ResetAssignmentsForDefinitionChange(const ShapeExprDef& old, const ShapeExpression& next) {
    const bool bothNoteRelative = IsNoteRelativeMode(old.horzAlign) && IsNoteRelativeMode(next.horzAlign);
    const bool h = !bothNoteRelative;
    const bool v = old.vertAlign != next.vertAlign;
    const bool modesDiffer = old.horzAlign != next.horzAlign;
    if (!h && !modesDiffer && !v)
        return;
    int16_t measure = 0;
    int index = 0;
    while (ScoreExpression::GetNext(measure, index)) {
        ScoreExpression assignment = ScoreExpression::Fetch(measure, index);
        if (assignment.dynumber != next.number)
            continue;
        if (h)
            assignment.SetHorzMDUROffset(0);
        if (modesDiffer)
            assignment.SetHorzMvpuOffset(0);
        if (v)
            assignment.vertOff = 0;
        assignment.Save(measure, index, true);
    }
}

void ClearShapeExprEntryOffsets() {
    for (int16_t n = 0; ShapeExprDef::GetNextId(n);) {
        ShapeExprDef definition;
        definition.category = kShapeExprLoadedCategory;
        definition.ShapeExprDef::Load(n);
        definition.vertOffsetEntry = 0;
        // Written over the old incidents rather than through ShapeExprDef::Save, which would
        // delete the description as well.
        SaveOtherMultiInci(OtherTag::ShapeExprDef, static_cast<uint16_t>(n), 0, definition.RecordBytes(),
                           kShapeExprDefBytes);
    }
}

// Both encodings use the same incidents and nothing here marks which one is stored, so this may
// run only while the texts are still 8-bit.
void ConvertShapeExprDescriptions() {
    for (int16_t n = 0; ShapeExprDef::GetNextId(n);) {
        ScvString text;
        if (!ShapeExprDef::LoadDescription8(n, text) || text.GetLength() == 0)
            continue;
        ShapeExprDef::SaveDescription(n, ScvUString(text));
    }
}

void SetShapeExpressionDrawHook(ShapeExpressionDrawHook hook) {
    shapeExpressionDrawHook = hook;
}

void DrawShapeExpression(const ShapeExprDef& definition, int16_t number, int32_t x, int32_t y, int32_t scale,
                         Shape* shape, int justification, bool draw) {
    // Declared outside the if because shape may point to it until the hook has returned.
    Shape loaded;
    if (!shape) {
        loaded.Load(static_cast<uint16_t>(definition.shapedef));
        shape = &loaded;
    }
    // The scale goes in here, which is why the drawing call gets a plain 100 percent. The object
    // lives to the end of the function and so spans the drawing and the hook.
    const ShapeExprZoom atZoom(static_cast<float>(scale), x, y);
    DrawShapeExpressionAt(definition.flag, definition.shapedef, shape, x, y, kShapeExprPercent, justification, draw);
    // Called even when draw is false, with the caller's shape or the one loaded here. That one
    // ends with this function, so a hook must not keep the reference.
    if (shapeExpressionDrawHook)
        shapeExpressionDrawHook(number, *shape);
}
