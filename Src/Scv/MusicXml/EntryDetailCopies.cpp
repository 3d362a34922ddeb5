/*
 * Moves entry-detail records between Java objects and the host, and holds the class references and
 * field IDs that this copying needs. CacheEntryDetailFields walks the class table and fills one
 * cache entry per class; afterwards EntryDetailFieldPlace turns a field name into its place in the
 * table and EntryDetailField turns that place into the cached ID. The create, save and delete
 * helpers pair a tag and version with the 8-byte key block for the host call, and only create
 * writes the block back into the object. The cache must be filled before fields are asked for, and
 * ReleaseEntryDetailClasses returns it to its empty state.
 */
#include "Scv/MusicXml/EntryDetailCopies.h"

#include "Scv/MusicXml/BridgeApi.h"
#include "Scv/MusicXml/JavaCaches.h"

#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>

namespace xmlbridge {
namespace {

// The longest row, Lyric, has exactly 21 fields. A longer row needs this raised first, because
// FillClassFields stores each ID at the field's place in its row.
constexpr int kMostFields = 21;

struct EntryDetailFieldName {
    const char* name;
    // The JNI type of the field, which GetFieldID must match exactly: "S" is a short, "I" an int,
    // "Z" a boolean, "[Z" a boolean array. It also decides which Get and Set calls may be used
    // with the ID.
    const char* signature;
};

// A class of the kinds with its fields in lookup order. Consecutive rows of one group have their classes looked up
// before any of their fields.
struct EntryDetailClassRow {
    // Must equal the row's index in the table: RowOf finds the row by this value, and the cache is
    // indexed by it too.
    EntryDetailClass cls;
    const char* name;
    int group;
    // The position in this list is the field's place, the number EntryDetailField takes. Inserting
    // a field before others moves their places, which matters to code that asks by number instead
    // of by name.
    std::initializer_list<EntryDetailFieldName> fields;
};

constexpr char kString[] = "Ljava/lang/String;";

const EntryDetailClassRow kEntryDetailClasses[] = {
    {EntryDetailClass::AccidentalMods,
     "AccidentalMods",
     2,
     {{"noteID", "S"},
      {"resizePercent", "S"},
      {"vertPos", "S"},
      {"horizPos", "S"},
      {"fontChar", "I"},
      {"fontCharNative", "S"},
      {"fontID", "S"},
      {"fontSize", "S"},
      {"efx", "S"},
      {"flag", "S"}}},
    {EntryDetailClass::Alter, "Alter", 3, {{"percent", "S"}}},
    {EntryDetailClass::ArticulationDetail,
     "ArticulationDetail",
     4,
     {{"imrkdef", "S"}, {"posadd", "S"}, {"posadder", "S"}, {"noteadd", "S"}, {"lonoadd", "S"}}},
    {EntryDetailClass::BeamMods,
     "BeamMods",
     5,
     {{"startHorizAdjust", "S"},
      {"startVertAdjust", "S"},
      {"endHorizAdjust", "S"},
      {"endVertAdjust", "S"},
      {"secondaryBeamMdur", "S"},
      {"mode", "S"},
      {"beamWidth", "S"}}},
    {EntryDetailClass::BeamExtMods, "BeamExtMods", 5, {{"leftAdjust", "S"}, {"rightAdjust", "S"}, {"beams", "S"}}},
    {EntryDetailClass::BrokenBeamMods, "BrokenBeamMods", 5, {{"beamDir", "S"}}},
    {EntryDetailClass::Chord,
     "Chord",
     6,
     {{"reg", "S"},
      {"altBass", "S"},
      {"suffix", "S"},
      {"posadd", "S"},
      {"lineadd", "S"},
      {"fbPosadd", "S"},
      {"fbLineadd", "S"},
      {"fbStyleID", "S"},
      {"fbData", "S"},
      {"capoData", "S"}}},
    {EntryDetailClass::CrossStaff, "CrossStaff", 7, {{"noteID", "S"}, {"instrument", "S"}}},
    {EntryDetailClass::DotMods,
     "DotMods",
     8,
     {{"noteID", "S"}, {"horizPos", "S"}, {"vertPos", "S"}, {"interspacing", "S"}}},
    {EntryDetailClass::NoteheadMods,
     "NoteheadMods",
     9,
     {{"noteID", "S"},
      {"resizePercent", "S"},
      {"vertPos", "S"},
      {"horizPos", "S"},
      {"fontChar", "I"},
      {"fontCharNative", "S"},
      {"fontID", "S"},
      {"fontSize", "S"},
      {"efx", "S"},
      {"flag", "S"},
      {"axdisp", "S"}}},
    {EntryDetailClass::PercNoteCode, "PercNoteCode", 10, {{"noteID", "S"}, {"noteType", "S"}}},
    {EntryDetailClass::PerformanceData,
     "PerformanceData",
     11,
     {{"noteID", "S"}, {"startAdd", "S"}, {"endAdd", "S"}, {"keyAdd", "S"}, {"velocity", "S"}}},
    {EntryDetailClass::SecondaryBeamBreakMods, "SecondaryBeamBreakMods", 12, {{"breaks", "[Z"}}},
    {EntryDetailClass::SmartShapeEntMark, "SmartShapeEntMark", 13, {{"shapeNum", "S"}}},
    {EntryDetailClass::SmartShapeLyrMark, "SmartShapeLyrMark", 13, {{"shapeNum", "S"}}},
    {EntryDetailClass::StaffExpression,
     "StaffExpression",
     14,
     {{"dynumber", "S"}, {"posadd", "S"}, {"lineadd", "S"}, {"current", "S"}, {"flag", "S"}}},
    {EntryDetailClass::CustomStemMods,
     "CustomStemMods",
     15,
     {{"shapeID", "S"}, {"horizAdjust", "S"}, {"vertAdjust", "S"}}},
    {EntryDetailClass::StemModsBase,
     "StemModsBase",
     15,
     {{"topVertAdjust", "S"}, {"downVertAdjust", "S"}, {"horizAdjust", "S"}}},
    {EntryDetailClass::TablatureMods, "TablatureMods", 16, {{"noteID", "S"}, {"stringNumber", "S"}}},
    {EntryDetailClass::TieMods,
     "TieMods",
     17,
     {{"noteID", "S"},
      {"xstart", "S"},
      {"xend", "S"},
      {"placementOpts", "S"},
      {"flag", "S"},
      {"ystart", "S"},
      {"yend", "S"},
      {"startPtAdj", "S"},
      {"endPtAdj", "S"},
      {"insetRatio1", "S"},
      {"height1", "S"},
      {"insetRatio2", "S"},
      {"height2", "S"},
      {"cpFlag", "S"}}},
    {EntryDetailClass::Tuplet,
     "Tuplet",
     18,
     {{"tupNum", "S"},
      {"tupSymDur", "S"},
      {"refNum", "S"},
      {"refDur", "S"},
      {"endEnt", "S"},
      {"tuplFlag", "S"},
      {"tupOffX", "S"},
      {"tupOffY", "S"},
      {"brackOffX", "S"},
      {"brackOffY", "S"},
      {"flag", "S"},
      {"leftHookLen", "S"},
      {"leftHookExt", "S"},
      {"rightHookLen", "S"},
      {"rightHookExt", "S"},
      {"slope", "S"}}},
    {EntryDetailClass::Lyric, "Lyric", 19, {{"rawTextNum", "S"}, {"syll", "S"},          {"horzOff", "S"},
                                            {"vertOff", "S"},    {"wext", "S"},          {"floatingHorzOff", "S"},
                                            {"lyrFlags", "S"},   {"syllStr", kString},   {"syllLen", "S"},
                                            {"font", "S"},       {"size", "S"},          {"efx", "S"},
                                            {"red", "I"},        {"green", "I"},         {"blue", "I"},
                                            {"tracking", "I"},   {"baselineShift", "I"}, {"superscript", "I"},
                                            {"hyphen", "Z"},     {"width", "I"},         {"encoding", kString}}},
    {EntryDetailClass::LyricEntryInfo, "LyricEntryInfo", 19, {{"flag", "S"}}},
};
constexpr int kClassCount = static_cast<int>(EntryDetailClass::Count);
// Checks the number of rows only. Two swapped rows would still compile, and RowOf would then
// search the wrong class's names.
static_assert(std::size(kEntryDetailClasses) == kClassCount);

// The release order of the class references.
constexpr EntryDetailClass kReleaseOrder[] = {
    EntryDetailClass::AccidentalMods,
    EntryDetailClass::Alter,
    EntryDetailClass::ArticulationDetail,
    EntryDetailClass::BeamMods,
    EntryDetailClass::BeamExtMods,
    EntryDetailClass::BrokenBeamMods,
    EntryDetailClass::Chord,
    EntryDetailClass::CrossStaff,
    EntryDetailClass::CustomStemMods,
    EntryDetailClass::DotMods,
    EntryDetailClass::Lyric,
    EntryDetailClass::LyricEntryInfo,
    EntryDetailClass::NoteheadMods,
    EntryDetailClass::PercNoteCode,
    EntryDetailClass::PerformanceData,
    EntryDetailClass::SecondaryBeamBreakMods,
    EntryDetailClass::SmartShapeEntMark,
    EntryDetailClass::SmartShapeLyrMark,
    EntryDetailClass::StaffExpression,
    EntryDetailClass::StemModsBase,
    EntryDetailClass::TablatureMods,
    EntryDetailClass::TieMods,
    EntryDetailClass::Tuplet,
};
// Only the count is checked here as well: a class listed twice would hide one left out, whose
// global reference would then stay held.
static_assert(std::size(kReleaseOrder) == kClassCount);

// The reference and the IDs belong together: JNI field IDs stay valid only while their class is
// loaded, and the global reference keeps it loaded.
struct ClassCache {
    jclass cls = nullptr;
    jfieldID fields[kMostFields] = {};
};
ClassCache cache[kClassCount];

const EntryDetailClassRow& RowOf(EntryDetailClass cls) {
    return kEntryDetailClasses[static_cast<int>(cls)];
}

// Looks up the row's fields in list order and stores each at its place, so for BeamMods the ID of
// "mode" lands in fields[5]. The class reference must already be in the cache entry. On failure
// the IDs found so far stay there.
bool FillClassFields(JNIEnv* env, const EntryDetailClassRow& row) {
    ClassCache& c = cache[static_cast<int>(row.cls)];
    int place = 0;
    for (const EntryDetailFieldName& field : row.fields) {
        c.fields[place] = env->GetFieldID(c.cls, field.name, field.signature);
        if (!c.fields[place++]) {
            // A failed GetFieldID leaves a Java exception pending, and most JNI calls are not
            // allowed until it is cleared. The caller learns of the failure from the result alone.
            env->ExceptionClear();
            return false;
        }
    }
    return true;
}

} // namespace

// Reads the key the object currently carries, which is how save and delete know their record. The
// reserved half-word is always sent as 0.
EntryDetailKey EntryDetailKeyOf(JNIEnv* env, jobject detail) {
    const EntryDetailMembers& d = Java().entryDetail;
    return {env->GetIntField(detail, d.entryNumber), env->GetShortField(detail, d.inci), 0};
}

EntryDetailKey EntryDetailKeyFrom(const RecordKey& key) {
    return {key.first, key.second, 0};
}

// Stores the two key numbers but not the reserved half-word, which has no Java field here.
void KeepEntryDetailKey(JNIEnv* env, jobject detail, const EntryDetailKey& key) {
    const EntryDetailMembers& d = Java().entryDetail;
    env->SetIntField(detail, d.entryNumber, key.entry);
    env->SetShortField(detail, d.inci, key.inci);
}

uint32_t EntryDetailVersionOf(JNIEnv* env, jobject detail) {
    // Java has no unsigned int, so the value is reinterpreted: a versionValue of -1 becomes
    // 0xFFFFFFFF and passes any threshold.
    return static_cast<uint32_t>(env->GetIntField(detail, Java().entryDetail.versionValue));
}

bool CreateEntryDetailRecord(JNIEnv* env, jobject detail, uint32_t tag, EntryDetailKey key, const void* buffer,
                             int32_t size, uint32_t version) {
    // The key was taken by value, so the host works on this local copy and the caller's key does
    // not change. The answer is kept in a variable because the write-back must come between the
    // call and the return.
    const bool created = api::SX_CreateEData(tag, &key, buffer, size, version) != 0;
    KeepEntryDetailKey(env, detail, key);
    return created;
}

bool SaveEntryDetailRecord(JNIEnv* env, jobject detail, uint32_t tag, const void* buffer, int32_t size,
                           uint32_t version) {
    // The block is a temporary read from the object; whatever the host leaves in it is dropped,
    // unlike on a create.
    EntryDetailKey key = EntryDetailKeyOf(env, detail);
    return api::SX_SaveEData(tag, &key, buffer, size, version) != 0;
}

bool DeleteEntryDetailRecord(JNIEnv* env, jobject detail, uint32_t tag, uint32_t version) {
    EntryDetailKey key = EntryDetailKeyOf(env, detail);
    return api::SX_DeleteEData(tag, &key, version) != 0;
}

// Works through the table group by group, first all classes of a group and then their fields. It
// stops at the first failure and leaves the entries filled so far in place, to be dropped by
// ReleaseEntryDetailClasses.
bool CacheEntryDetailFields(JNIEnv* env) {
    for (size_t first = 0; first < std::size(kEntryDetailClasses);) {
        // Finds the end of the run with the same group number. For the beam classes first is 3 and
        // end becomes 6, so rows 3, 4 and 5 are handled together. Rows of one group must stand
        // next to each other, or they form separate runs.
        size_t end = first;
        while (end < std::size(kEntryDetailClasses) &&
               kEntryDetailClasses[end].group == kEntryDetailClasses[first].group)
            ++end;
        for (size_t i = first; i < end; ++i) {
            ClassCache& c = cache[static_cast<int>(kEntryDetailClasses[i].cls)];
            c.cls = FindGlobalClass(env, (std::string(kPackage) + kEntryDetailClasses[i].name).c_str());
            if (!c.cls)
                return false;
        }
        for (size_t i = first; i < end; ++i)
            if (!FillClassFields(env, kEntryDetailClasses[i]))
                return false;
        first = end;
    }
    return true;
}

// Can be called after a partial fill or a second time, since entries without a class are only
// reset. With a null env no JNI call is made, but the entries are still cleared.
void ReleaseEntryDetailClasses(JNIEnv* env) {
    for (EntryDetailClass cls : kReleaseOrder) {
        ClassCache& c = cache[static_cast<int>(cls)];
        if (c.cls && env)
            env->DeleteGlobalRef(c.cls);
        // Clears the field IDs along with the reference, so that EntryDetailField answers null
        // instead of an ID whose class may be unloaded.
        c = ClassCache();
    }
}

// The range check also takes the -1 of EntryDetailFieldPlace, so the two calls can be nested and
// an unknown name ends as null. A place past the end of a shorter row gives null too, as that slot
// is never filled.
jfieldID EntryDetailField(EntryDetailClass cls, int place) {
    return place >= 0 && place < kMostFields ? cache[static_cast<int>(cls)].fields[place] : nullptr;
}

// Compares names in the static table and never touches the cache, so it gives the same answer
// before and after the cache is filled.
int EntryDetailFieldPlace(EntryDetailClass cls, const char* name) {
    int place = 0;
    for (const EntryDetailFieldName& field : RowOf(cls).fields) {
        if (std::strcmp(field.name, name) == 0)
            return place;
        ++place;
    }
    return -1;
}

} // namespace xmlbridge
