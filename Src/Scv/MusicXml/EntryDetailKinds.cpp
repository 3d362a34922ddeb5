// The copy routines of the entry details laid out as fixed words: the note modifications, ties, tuplets, smart-shape
// marks, beam and stem modifications, articulations, note-attached expressions and chord assignments, each a table
// of its record's words by layout, and the secondary beam breaks, a record of nine break flags.

#include "Scv/MusicXml/BridgeHost.h"
#include "Scv/MusicXml/DetailCopies.h"
#include "Scv/MusicXml/EntryDetailCopies.h"
#include "Scv/MusicXml/RecordRoutines.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace xmlbridge {
namespace {

// A Java field and the record offset of its int16 word (or int32 when wide).
struct Word {
    // Must be spelled as in the class's row of the lookup table. Null marks the end of a layout's
    // words.
    const char* field;
    uint8_t offset;
    // Must agree with the Java type in the lookup table: wide words go through GetIntField and
    // SetIntField, the others through the short calls. Of the fields used here only fontChar is an
    // int.
    bool wide = false;
};

// The longest lists, the two tuplet layouts, have 15 words, which leaves one null entry as the end
// mark. A list of 16 would end with the array itself.
constexpr int kEntryDetailMostWords = 16;
constexpr int kMostLayouts = 3;
// Room for the largest record, three incidents of 10 bytes. The last word of a tie or tuplet
// starts at offset 28 and fills bytes 28 and 29.
constexpr int32_t kEntryDetailMostBytes = 30;
constexpr int32_t kIncident = 10;

// One layout of a kind: it serves objects whose versionValue (unsigned) is at least `from`, the first that fits
// in the kind's order. Its host tag is the object's own unless fixed here.
struct EntryDetailLayout {
    // Layouts stand from the highest threshold to the lowest, and the last one used has 0 so that
    // each version finds a layout.
    uint32_t from;
    uint32_t tag; // 0: the object's tag
    int32_t size;
    // The version passed to the host with the buffer. It is independent of the object's own: a
    // chord object of version 0x07000000 passes the threshold 0x06000000, yet its record goes out
    // as 0x0E000000.
    uint32_t version;
    uint32_t deleteVersion; // of a kind with a delete of its own
    // Bytes that no word covers are sent as 0 and ignored on a load, such as bytes 10 and 11 of a
    // tie.
    Word words[kEntryDetailMostWords];
    // Must name a short field, since SetFields clears it with SetShortField.
    const char* zeroed = nullptr; // a field a load of this layout sets to 0
};

struct EntryDetailKind {
    EntryDetailClass cls;
    // Unused slots are 0 and are skipped at registration. BeamMods is the kind that fills all
    // four.
    uint32_t tags[4];
    bool ownDelete;
    EntryDetailLayout layouts[kMostLayouts];
};

constexpr uint32_t kOlderAccidentalVersion = 0x10000000;
constexpr uint32_t kNoteheadPairTag = 0x4502636E;
constexpr uint32_t kNoteheadTag = 0x6564434E;
// Constants ending in From are compared with the object's versionValue; those ending in Version
// are what the host is told.
constexpr uint32_t kOlderNoteheadPairFrom = 0x07000000;
constexpr uint32_t kOlderNoteheadPairVersion = 0x10000000;
constexpr uint32_t kNoteheadVersion = 0x06000200;
constexpr uint32_t kStaffExpressionVersion = 0x0D000000;
constexpr uint32_t kChordVersion = 0x0E000000;
constexpr uint32_t kChordFretboardFrom = 0x06000000;
constexpr uint32_t kBeamBreakTag = 0x65647342;
constexpr int kBeamBreaks = 9;

// A one-incident kind of the bridge's layout version.
constexpr EntryDetailLayout Plain(std::initializer_list<Word> words) {
    // The threshold 0 makes this single layout fit any object version, and the tag 0 keeps the
    // object's own tag. The words not given stay null and so end the list.
    EntryDetailLayout layout{0, 0, kIncident, kBridgeVersion, kBridgeVersion, {}};
    int i = 0;
    for (const Word& word : words)
        layout.words[i++] = word;
    return layout;
}

// Newer and older layouts of a kind may put different fields at the same offset. In an accidental
// the int fontChar fills bytes 8 to 11 and fontID follows at 12; in the older layout the short
// fontCharNative fills 8 and 9, so fontID moves to 10 and bytes 18 and 19 stay 0. Each word must
// end within the layout's size.
const EntryDetailKind kEntryDetailKinds[] = {
    {EntryDetailClass::LyricEntryInfo, {0x65644C45}, false, {Plain({{"flag", 8}})}},
    {EntryDetailClass::AccidentalMods,
     {0x45024168},
     false,
     {{kBridgeVersion,
       0,
       2 * kIncident,
       kBridgeVersion,
       kBridgeVersion,
       {{"noteID", 0},
        {"resizePercent", 2},
        {"vertPos", 4},
        {"horizPos", 6},
        {"fontChar", 8, true},
        {"fontID", 12},
        {"fontSize", 14},
        {"efx", 16},
        {"flag", 18}}},
      {0,
       0,
       2 * kIncident,
       kOlderAccidentalVersion,
       kBridgeVersion,
       {{"noteID", 0},
        {"resizePercent", 2},
        {"vertPos", 4},
        {"horizPos", 6},
        {"fontCharNative", 8},
        {"fontID", 10},
        {"fontSize", 12},
        {"efx", 14},
        {"flag", 16}}}}},
    {EntryDetailClass::NoteheadMods,
     {kNoteheadPairTag, kNoteheadTag},
     true,
     {{kBridgeVersion,
       kNoteheadPairTag,
       2 * kIncident,
       kBridgeVersion,
       kBridgeVersion,
       {{"noteID", 0},
        {"resizePercent", 2},
        {"horizPos", 4},
        {"fontChar", 6, true},
        {"flag", 10},
        {"fontID", 12},
        {"fontSize", 14},
        {"efx", 16},
        {"vertPos", 18}}},
      {kOlderNoteheadPairFrom,
       kNoteheadPairTag,
       2 * kIncident,
       kOlderNoteheadPairVersion,
       kBridgeVersion,
       {{"noteID", 0},
        {"resizePercent", 2},
        {"horizPos", 4},
        {"fontCharNative", 6},
        {"flag", 8},
        {"fontID", 10},
        {"fontSize", 12},
        {"efx", 14},
        {"vertPos", 16}}},
      {0,
       kNoteheadTag,
       kIncident,
       kNoteheadVersion,
       kNoteheadVersion,
       {{"noteID", 0}, {"resizePercent", 2}, {"horizPos", 4}, {"axdisp", 6}, {"fontCharNative", 8}}}}},
    {EntryDetailClass::DotMods,
     {0x6564646F},
     false,
     {Plain({{"noteID", 0}, {"horizPos", 2}, {"vertPos", 4}, {"interspacing", 6}})}},
    {EntryDetailClass::Alter, {0x65644153}, false, {Plain({{"percent", 2}})}},
    {EntryDetailClass::CrossStaff, {0x65644344}, false, {Plain({{"noteID", 0}, {"instrument", 2}})}},
    {EntryDetailClass::TablatureMods, {0x6564474E}, false, {Plain({{"noteID", 0}, {"stringNumber", 2}})}},
    {EntryDetailClass::PercNoteCode, {0x65646E43}, false, {Plain({{"noteID", 0}, {"noteType", 2}})}},
    {EntryDetailClass::PerformanceData,
     {0x65646163},
     false,
     {Plain({{"noteID", 0}, {"startAdd", 2}, {"endAdd", 4}, {"keyAdd", 6}, {"velocity", 8}})}},
    {EntryDetailClass::TieMods,
     {0x45035465, 0x45035473},
     false,
     {{0,
       0,
       3 * kIncident,
       kBridgeVersion,
       kBridgeVersion,
       {{"noteID", 0},
        {"xstart", 2},
        {"xend", 4},
        {"placementOpts", 6},
        {"flag", 8},
        {"ystart", 12},
        {"yend", 14},
        {"startPtAdj", 16},
        {"endPtAdj", 18},
        {"insetRatio1", 20},
        {"height1", 22},
        {"insetRatio2", 24},
        {"height2", 26},
        {"cpFlag", 28}}}}},
    {EntryDetailClass::Tuplet,
     {0x45035450},
     true,
     {{kNewerTupletFrom,
       0,
       3 * kIncident,
       kBridgeVersion,
       kBridgeVersion,
       {{"tupNum", 0},
        {"tupSymDur", 2},
        {"refNum", 4},
        {"refDur", 6},
        {"tuplFlag", 8},
        {"tupOffX", 10},
        {"tupOffY", 12},
        {"brackOffX", 14},
        {"brackOffY", 16},
        {"flag", 18},
        {"leftHookLen", 20},
        {"leftHookExt", 22},
        {"rightHookLen", 24},
        {"rightHookExt", 26},
        {"slope", 28}},
       "endEnt"},
      {0,
       0,
       3 * kIncident,
       kOlderTupletVersion,
       kOlderTupletVersion,
       {{"tupNum", 0},
        {"tupSymDur", 2},
        {"refNum", 4},
        {"refDur", 6},
        {"endEnt", 8},
        {"tupOffX", 10},
        {"tupOffY", 12},
        {"brackOffX", 14},
        {"brackOffY", 16},
        {"flag", 18},
        {"leftHookLen", 20},
        {"leftHookExt", 22},
        {"rightHookLen", 24},
        {"rightHookExt", 26},
        {"slope", 28}},
       "tuplFlag"}}},
    {EntryDetailClass::SmartShapeEntMark, {0x65644578}, false, {Plain({{"shapeNum", 0}})}},
    {EntryDetailClass::SmartShapeLyrMark, {0x65644C78}, false, {Plain({{"shapeNum", 0}})}},
    {EntryDetailClass::BeamMods,
     {0x4502424C, 0x45024248, 0x4502624C, 0x45026248},
     false,
     {{0,
       0,
       2 * kIncident,
       kBridgeVersion,
       kBridgeVersion,
       {{"startHorizAdjust", 0},
        {"startVertAdjust", 2},
        {"endHorizAdjust", 4},
        {"endVertAdjust", 6},
        {"secondaryBeamMdur", 8},
        {"mode", 10},
        {"beamWidth", 12}}}}},
    {EntryDetailClass::BeamExtMods,
     {0x65645545, 0x65644445},
     false,
     {Plain({{"leftAdjust", 0}, {"rightAdjust", 2}, {"beams", 8}})}},
    {EntryDetailClass::BrokenBeamMods, {0x65647562}, false, {Plain({{"beamDir", 8}})}},
    {EntryDetailClass::CustomStemMods,
     {0x65645355, 0x6564736C},
     false,
     {Plain({{"shapeID", 0}, {"horizAdjust", 4}, {"vertAdjust", 6}})}},
    {EntryDetailClass::StemModsBase,
     {0x65645354, 0x65645374},
     false,
     {Plain({{"topVertAdjust", 0}, {"downVertAdjust", 2}, {"horizAdjust", 8}})}},
    {EntryDetailClass::ArticulationDetail,
     {0x6564494D},
     false,
     {Plain({{"imrkdef", 0}, {"posadd", 2}, {"posadder", 4}, {"noteadd", 6}, {"lonoadd", 8}})}},
    {EntryDetailClass::StaffExpression,
     {0x65644544},
     false,
     {{0,
       0,
       kIncident,
       kStaffExpressionVersion,
       kStaffExpressionVersion,
       {{"dynumber", 0}, {"posadd", 2}, {"lineadd", 4}, {"current", 6}, {"flag", 8}}}}},
    {EntryDetailClass::Chord,
     {0x45024368},
     false,
     {{kChordFretboardFrom,
       0,
       2 * kIncident,
       kChordVersion,
       kChordVersion,
       {{"reg", 0},
        {"altBass", 2},
        {"suffix", 4},
        {"posadd", 6},
        {"lineadd", 8},
        {"fbPosadd", 10},
        {"fbLineadd", 12},
        {"fbStyleID", 14},
        {"fbData", 16},
        {"capoData", 18}}},
      {0,
       0,
       2 * kIncident,
       kChordVersion,
       kChordVersion,
       {{"reg", 0},
        {"altBass", 2},
        {"suffix", 4},
        {"posadd", 6},
        {"lineadd", 8},
        {"fbPosadd", 10},
        {"fbLineadd", 12}}}}},
};

// Expects a tag that is not 0: the empty slots hold 0 as well, so a 0 would match the first kind
// with a free slot. No tag stands under two kinds, so the order of the kinds does not affect the
// result.
const EntryDetailKind* EntryDetailKindOf(uint32_t tag) {
    for (const EntryDetailKind& kind : kEntryDetailKinds)
        if (std::find(std::begin(kind.tags), std::end(kind.tags), tag) != std::end(kind.tags))
            return &kind;
    return nullptr;
}

// Takes the first layout whose threshold the version reaches. A chord of version 0x06000000 gets
// the layout with all ten words, and one of 0x05FFFFFF gets the second, which stops after
// fbLineadd.
const EntryDetailLayout& EntryDetailLayoutOf(const EntryDetailKind& kind, uint32_t version) {
    for (const EntryDetailLayout& layout : kind.layouts)
        if (version >= layout.from)
            return layout;
    // Not reached with the present table, because each kind has a layout from 0. That layout also
    // stops the loop before the zero-filled spare entries, which would give a size of 0.
    return kind.layouts[0];
}

// The notehead layouts fix their tag, so the object's version decides the tag the host sees,
// whichever of the two tags the object came with.
uint32_t HostTag(const EntryDetailLayout& layout, uint32_t tag) {
    return layout.tag ? layout.tag : tag;
}

// The field ID of a layout's word (the layout tables name fields; the cache holds them by place).
jfieldID FieldOf(const EntryDetailKind& kind, const char* field) {
    // A name missing from the class's row gives place -1 and thus a null ID, which the copy loops
    // skip.
    return EntryDetailField(kind.cls, EntryDetailFieldPlace(kind.cls, field));
}

// Sized for the largest layout and zeroed at the start. Smaller layouts use only the front part,
// and the host is given layout.size rather than this size.
struct Record {
    unsigned char bytes[kEntryDetailMostBytes] = {};
};

// Builds the record from the Java fields for create and save. A word whose field has no ID is
// skipped and stays 0 in the record.
Record RecordOf(JNIEnv* env, jobject detail, const EntryDetailKind& kind, const EntryDetailLayout& layout) {
    Record record;
    for (const Word& word : layout.words) {
        if (!word.field)
            break;
        jfieldID id = FieldOf(kind, word.field);
        if (!id)
            continue;
        if (word.wide) {
            // Copied with memcpy because the offset need not be a multiple of four: the notehead's
            // fontChar starts at byte 6.
            const int32_t value = env->GetIntField(detail, id);
            std::memcpy(record.bytes + word.offset, &value, sizeof value);
        } else {
            const int16_t value = env->GetShortField(detail, id);
            std::memcpy(record.bytes + word.offset, &value, sizeof value);
        }
    }
    return record;
}

// The reverse of RecordOf, used after a load. Fields the layout does not list keep their values,
// so a chord loaded with the older layout leaves fbStyleID, fbData and capoData as they were.
void SetFields(JNIEnv* env, jobject detail, const EntryDetailKind& kind, const EntryDetailLayout& layout,
               const Record& record) {
    for (const Word& word : layout.words) {
        if (!word.field)
            break;
        jfieldID id = FieldOf(kind, word.field);
        if (!id)
            continue;
        if (word.wide) {
            int32_t value = 0;
            std::memcpy(&value, record.bytes + word.offset, sizeof value);
            env->SetIntField(detail, id, value);
        } else {
            int16_t value = 0;
            std::memcpy(&value, record.bytes + word.offset, sizeof value);
            env->SetShortField(detail, id, value);
        }
    }
    // The two tuplet layouts use offset 8 for different fields, tuplFlag in the newer and endEnt
    // in the older. Clearing the one not loaded keeps a reused object from showing a value of an
    // earlier record.
    if (layout.zeroed && FieldOf(kind, layout.zeroed))
        env->SetShortField(detail, FieldOf(kind, layout.zeroed), 0);
}

// The key comes from the caller, not from the object, whose key fields are only written once the
// host has answered.
bool CreateEntryDetailCopy(JNIEnv* env, jobject detail, const RecordKey& key, uint32_t tag) {
    // The result is used without a null check. The routines are registered under the tags of this
    // same table, so a registered tag always finds its kind.
    const EntryDetailKind* kind = EntryDetailKindOf(tag);
    const EntryDetailLayout& layout = EntryDetailLayoutOf(*kind, EntryDetailVersionOf(env, detail));
    const Record record = RecordOf(env, detail, *kind, layout);
    return CreateEntryDetailRecord(env, detail, HostTag(layout, tag), EntryDetailKeyFrom(key), record.bytes,
                                   layout.size, layout.version);
}

bool LoadEntryDetailCopy(JNIEnv* env, jobject detail, const RecordKey& key, int32_t direction, uint32_t tag) {
    const EntryDetailKind* kind = EntryDetailKindOf(tag);
    const EntryDetailLayout& layout = EntryDetailLayoutOf(*kind, EntryDetailVersionOf(env, detail));
    // A local copy, because the load takes the block by address and its contents after the call
    // are what the object receives.
    EntryDetailKey block = EntryDetailKeyFrom(key);
    Record record;
    // The host fills the local record, so a failed load returns before any field or key number of
    // the object is changed.
    if (!LoadRecordInDirection(HostTag(layout, tag), &block, direction, record.bytes, layout.size, layout.version))
        return false;
    SetFields(env, detail, *kind, layout, record);
    KeepEntryDetailKey(env, detail, block);
    return true;
}

// Saves under the key the object holds, so the object must have been loaded or created, or had its
// key set, beforehand. The whole record is rebuilt from the fields, without reading the host's
// present one.
bool SaveEntryDetailCopy(JNIEnv* env, jobject detail, uint32_t tag) {
    const EntryDetailKind* kind = EntryDetailKindOf(tag);
    const EntryDetailLayout& layout = EntryDetailLayoutOf(*kind, EntryDetailVersionOf(env, detail));
    const Record record = RecordOf(env, detail, *kind, layout);
    return SaveEntryDetailRecord(env, detail, HostTag(layout, tag), record.bytes, layout.size, layout.version);
}

// Registered only for the kinds with ownDelete, noteheads and tuplets. The layout is still needed,
// for its tag and delete version: a notehead of the older pair layout is saved with 0x10000000 but
// deleted with kBridgeVersion.
bool DeleteEntryDetailCopy(JNIEnv* env, jobject detail, uint32_t tag) {
    const EntryDetailKind* kind = EntryDetailKindOf(tag);
    const EntryDetailLayout& layout = EntryDetailLayoutOf(*kind, EntryDetailVersionOf(env, detail));
    return DeleteEntryDetailRecord(env, detail, HostTag(layout, tag), layout.deleteVersion);
}

// The secondary beam breaks: byte i of the record is 1 when element i of `breaks` is set. A missing array gives
// nothing and a shorter one only its elements.
jfieldID BreaksField() {
    // Place 0 because `breaks` is the only field in that class's row.
    return EntryDetailField(EntryDetailClass::SecondaryBeamBreakMods, 0);
}

// Writes the first nine bytes of the record and leaves the tenth as the caller set it, which is 0
// in both callers.
bool BreaksOf(JNIEnv* env, jobject detail, unsigned char (&record)[kIncident]) {
    auto breaks = static_cast<jbooleanArray>(env->GetObjectField(detail, BreaksField()));
    if (!breaks)
        return false;
    // Starts as all false, so with an array of five elements flags 5 to 8 stay false and their
    // bytes become 0.
    jboolean flags[kBeamBreaks] = {};
    // Limits the copy to both sizes: asking JNI for more elements than the array has would raise
    // an exception, and more than nine would overrun flags.
    const jsize n = std::min<jsize>(env->GetArrayLength(breaks), kBeamBreaks);
    env->GetBooleanArrayRegion(breaks, 0, n, flags);
    env->DeleteLocalRef(breaks);
    for (int i = 0; i < kBeamBreaks; ++i)
        record[i] = flags[i] ? 1 : 0;
    return true;
}

// Without an array it fails before the host is called, so the object's key fields stay as they are
// too.
bool CreateBreaks(JNIEnv* env, jobject detail, const RecordKey& key, uint32_t tag) {
    unsigned char record[kIncident] = {};
    if (!BreaksOf(env, detail, record))
        return false;
    return CreateEntryDetailRecord(env, detail, tag, EntryDetailKeyFrom(key), record, kIncident, kBridgeVersion);
}

// The order of the two operands matters: the record must be filled before it is handed to the
// host, and a missing array must prevent the call.
bool SaveBreaks(JNIEnv* env, jobject detail, uint32_t tag) {
    unsigned char record[kIncident] = {};
    return BreaksOf(env, detail, record) && SaveEntryDetailRecord(env, detail, tag, record, kIncident, kBridgeVersion);
}

// Fills the array the object already has and does not make a new one. As in LoadEntryDetailCopy, a
// failed load changes nothing in the object.
bool LoadBreaks(JNIEnv* env, jobject detail, const RecordKey& key, int32_t direction, uint32_t tag) {
    EntryDetailKey block = EntryDetailKeyFrom(key);
    unsigned char record[kIncident] = {};
    if (!LoadRecordInDirection(tag, &block, direction, record, kIncident, kBridgeVersion))
        return false;
    auto breaks = static_cast<jbooleanArray>(env->GetObjectField(detail, BreaksField()));
    // An object without an array still gets the key of the loaded record and the load counts as
    // done; only the flags are dropped.
    if (breaks) {
        jboolean flags[kBeamBreaks] = {};
        for (int i = 0; i < kBeamBreaks; ++i)
            flags[i] = record[i] ? JNI_TRUE : JNI_FALSE;
        // A shorter array takes only the flags it has room for, and in a longer one the elements
        // from index 9 on keep their values.
        env->SetBooleanArrayRegion(breaks, 0, std::min<jsize>(env->GetArrayLength(breaks), kBeamBreaks), flags);
        env->DeleteLocalRef(breaks);
    }
    KeepEntryDetailKey(env, detail, block);
    return true;
}

// Every tag of the table with the kind's routines, and the beam breaks' own.
struct EntryDetailRegistrations {
    // Runs while the program's static objects are set up. A kind with several tags is registered
    // once for each, so BeamMods gives four registrations with the same routines, which find the
    // kind again from the tag.
    EntryDetailRegistrations() {
        for (const EntryDetailKind& kind : kEntryDetailKinds)
            for (uint32_t tag : kind.tags)
                if (tag)
                    RecordRoutinesRegistration(RecordFamily::EntryDetail,
                                               {tag, CreateEntryDetailCopy, LoadEntryDetailCopy, SaveEntryDetailCopy,
                                                kind.ownDelete ? DeleteEntryDetailCopy : nullptr});
        // Registered apart because its record comes from a boolean array, which the word tables
        // cannot describe.
        RecordRoutinesRegistration(RecordFamily::EntryDetail,
                                   {kBeamBreakTag, CreateBreaks, LoadBreaks, SaveBreaks, nullptr});
    }
};
// Must stay below kEntryDetailKinds: objects in one source file are initialized in the order of
// their definitions, and the constructor reads that table.
const EntryDetailRegistrations kEntryDetailRegistrations;

} // namespace
} // namespace xmlbridge
