#pragma once
// Staff styles: named, partial staff records (Others StaffStyle, cmper = style id, 300 bytes) whose three
// masks say which groups of the staff record they set, and their assignments to ranges of a staff (Others
// StaffStyleAssign, cmper = staff, two incidents each, per part), merged into a staff record loaded at a
// point of the score.

#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>

constexpr int kStaffStyleBytes = 300;
constexpr int kStaffStyleNameLength = 48;
constexpr int16_t kLastStaffStyleId = 0x7FFF;
// The mode of the style walk (StaffStyle::LoadNext) that loads and stops at every style.
constexpr int kLoadEveryStyle = 3;
// Record versions below this one still let a style carry instflag 0x0800.
constexpr uint32_t kStyleInstFlag0800Version = 0x0E000220;

namespace StyleMask1 {
inline constexpr uint16_t OwnFont = 0x0001;
inline constexpr uint16_t NotationStyle = 0x0004;
inline constexpr uint16_t Clef = 0x0040;
inline constexpr uint16_t Lines = 0x0080;
inline constexpr uint16_t Transposition = 0x0100;
inline constexpr uint16_t InstFlag0800 = 0x0800;
inline constexpr uint16_t DefinesInstrument = 0x0144;
inline constexpr uint16_t OtherAttributes = 0xF62B;
} // namespace StyleMask1

namespace StyleMask2 {
inline constexpr uint16_t FullName = 0x0001;
inline constexpr uint16_t AbbrvName = 0x0002;
inline constexpr uint16_t HideMode = 0x0100;
inline constexpr uint16_t FullNamePos = 0x0400;
inline constexpr uint16_t AbbrvNamePos = 0x0800;
inline constexpr uint16_t AltNotation = 0x1000;
inline constexpr uint16_t OtherAttributes = 0x0F1C;
} // namespace StyleMask2

namespace StyleMask3 {
inline constexpr uint16_t StemSettings = 0x0001;
inline constexpr uint16_t Instrument = 0x0020;
inline constexpr uint16_t ShapeNotes = 0x0080;
inline constexpr uint16_t OtherAttributes = 0x00D8;
} // namespace StyleMask3

namespace StyleFlag {
inline constexpr uint16_t Initialised = 0x0001;
inline constexpr uint16_t Selected = 0x0002;
inline constexpr uint16_t InitialisedOld = 0x0004;
inline constexpr uint16_t Default = Initialised | InitialisedOld;
} // namespace StyleFlag

#pragma pack(push, 1)
struct StaffStyleData {
    StaffSpecData spec;
    uint16_t mask1 = 0;
    uint16_t mask2 = 0;
    uint16_t mask3 = 0;
    uint16_t reserved = 0;
    uint16_t oldWord = 0;
    uint16_t sfflag = StyleFlag::Default;
    char16_t styleName[96] = {};
};
#pragma pack(pop)
static_assert(sizeof(StaffStyleData) == kStaffStyleBytes);

// Which word of a style holds a mask bit.
enum StyleMaskWord : int { kMask1 = 0, kMask2 = 1, kMask3 = 2 };

class StaffStyle : public StaffStyleData {
public:
    StaffStyle() = default;
    explicit StaffStyle(int16_t styleId);

    // 300 bytes, or all zero and false; older records get their flags initialised.
    bool Load(int16_t styleId);
    // The stored record still waits for the flags its loading initialises.
    static bool IsStoredWithoutFlags(int16_t styleId);
    bool Save(int16_t styleId);
    static bool Exists(int16_t styleId);
    static int16_t GetFreeId();
    // Steps through the style ids of the current part. Mode 0 passes over styles that define an instrument, mode 1
    // over those with other attributes, mode 2 only steps; false (id 0) at the end.
    bool LoadNext(int16_t& styleId, int mode);
    bool LoadPrevious(int16_t& styleId, int mode);

    void SetName(const char16_t* text);
    // At most 48 characters, terminated.
    void GetName(char16_t* out, int size) const;
    static void DefaultName(int16_t styleId, char16_t* out, int size);

    uint16_t Mask(StyleMaskWord word) const { return word == kMask1 ? mask1 : word == kMask2 ? mask2 : mask3; }
    void SetMask(StyleMaskWord word, uint16_t value);
    bool DefinesInstrument() const;
    bool HasOtherAttributes() const;
    bool IsTablatureStyle() const;
    bool AffectsPitch() const;
    // The notation style code (1-4) of the two top bits of moreFlags; overridden takes mask2 0x0100.
    int GetNotationStyleCode(bool& overridden) const;
    // The hide mode (1-4); whether the style sets it.
    int GetHideMode(bool* set) const;

    // 2 when the style does not set the value, else the value (inverted pairs report 1 for a clear bit); -1 for
    // a mask bit that carries no single value.
    int GetTriState(StyleMaskWord word, uint16_t maskBit) const;
    // 2 stops setting the value; 0 or 1 sets it. False for a mask bit that carries no single value.
    bool SetTriState(StyleMaskWord word, uint16_t maskBit, int value);

    void SetInstrumentPresetMasks(bool on);
    void SetInstrumentMasks(bool tablature);
    void SetTablaturePreset();

    // Merges this style (as style id) into the staff record.
    void ApplyTo(int16_t styleId, StaffSpec& target, uint32_t version) const;
    bool ConflictsWith(int16_t ownId, int16_t otherId, const StaffStyle& other) const;
    bool DiffersFrom(int16_t ownId, int16_t otherId, const StaffStyle& other) const;

    // A new instrument style of the instrument's staff at staffIndex, under a free id with the default name; its id,
    // 0 when the instrument database has no such instrument or no id is free.
    static int16_t CreateFromInstrument(int32_t instrument, int staffIndex);
    // A new style made of this one and another: each group from this style when it sets it, else from the other.
    int16_t Combine(int16_t ownId, int16_t otherId, const StaffStyle& other) const;
    // With its attachments; name blocks still used elsewhere stay.
    static bool Delete(int16_t styleId);
    // Used by upgrades and plug-ins: the name blocks go in any case, the playback record stays.
    static bool DeleteKeepingPlaySpec(int16_t styleId);
    // Empty styles (no mask bit) with the default name of empty styles.
    static void DeleteEmptyStyles();
    // With every assignment in every part.
    static bool DeleteWithAssignments(int16_t styleId);

    static int32_t GetStoreVersion();
    static void SetStoreVersion(int32_t version);

private:
    bool LoadStep(int16_t& styleId, int mode, bool forward);
};

// The fields of one group (mask word and bit) copied from one staff record into another.
void CopyStaffStyleGroup(const StaffSpecData& from, StaffSpecData& to, StyleMaskWord mask, uint16_t bit);

// Orders style references with ranges: by range then id, or by id then range.
struct StyleRangeRef {
    int16_t id = 0;
    MeasPointRange range;
};
int CompareStyleRefsByRange(const StyleRangeRef& a, const StyleRangeRef& b);
int CompareStyleRefsById(const StyleRangeRef& a, const StyleRangeRef& b);

#pragma pack(push, 1)
struct StaffStyleAssign {
    int16_t style = 0;
    uint8_t reserved[10] = {};
    MeasPointRange range;
};
#pragma pack(pop)
static_assert(sizeof(StaffStyleAssign) == 24);

struct StaffStyleAssignRec : StaffStyleAssign {
    int16_t index = 0;

    static StaffStyleAssignRec Neutral() {
        StaffStyleAssignRec rec;
        rec.range = MeasPointRange::WholePiece();
        return rec;
    }
};

// Assignment k of a staff in the current part; count receives the number of assignments.
bool LoadStaffStyleAssign(int16_t staff, int index, StaffStyleAssign& out, int* count = nullptr);
bool SaveStaffStyleAssign(int16_t staff, int index, const StaffStyleAssign& assign);
// The new index, or -1.
int AppendStaffStyleAssign(int16_t staff, const StaffStyleAssign& assign);
bool DeleteStaffStyleAssign(int16_t staff, int index);
bool DeleteStaffStyleAssignsFrom(int16_t staff, int index);
bool StaffStyleAssignExists(int16_t staff, int index);
int CountStaffStyleAssigns(int16_t staff);
// The next staff above `staff` with assignments in the current part.
bool GetNextStaffWithStyles(int16_t& staff);
// Refreshes the staff's has-styles flag, saves the staff record when assignments remain elsewhere and deletes the
// staff's assignments in the current part.
void DeleteStaffStyleAssignments(int16_t staff);

class StaffStyleAssignList : public SCVLIST<StaffStyleAssignRec> {
public:
    StaffStyleAssignList() = default;
    StaffStyleAssignList(int16_t staff, const MeasPoint& point) { LoadUpToPoint(staff, point); }

    bool Load(int16_t staff);
    // In stored order up to and including the first that starts after the point.
    bool LoadUpToPoint(int16_t staff, const MeasPoint& point);
    // Those that meet the range, up to the first that starts after it.
    bool LoadForRange(int16_t staff, const MeasPointRange& range, bool clip, bool onlyMarked,
                      bool withInstrumentStyles);
    // Moves starts and ends at or after the point by a number of measures (only ends with endsOnly).
    bool ShiftMeasures(const MeasPoint& from, int measures, bool endsOnly);
    // Moves starts and ends at or after the point by an amount of MDUR, across measure ends (negative: back).
    bool ShiftByDuration(const MeasPoint& from, int32_t amount);
    // Writes the elements back at their indexes.
    bool SaveAll(int16_t staff) const;

    // Sorted, touching and overlapping assignments of one style (both shared with the score or both not) merged,
    // written as the staff's whole list and its has-styles flag refreshed.
    bool Save(int16_t staff, bool light);
    // Adds the assignment, cutting the conflicting assignments it overlaps (a measure-level style takes whole
    // measures); false when the program's conflict state refuses it. firstConflict is cleared at the first conflict.
    bool AddAssignment(const StaffStyleAssignRec& record, bool& firstConflict);
    // The assignments behind the point move earlier by the duration (measures); those inside it go. Whether any
    // changed.
    bool DeleteTime(const MeasPoint& point, int32_t duration);
    bool DeleteMeasures(const MeasPoint& point, int16_t count);
    // The stretches of constant style coverage from (1, 0) to the end of the last measure.
    void GetSegments(SCVLIST<MeasPointRange>& out) const;
    // The element, or a whole-piece element of style 0 for an index out of range.
    StaffStyleAssignRec At(int index) const;

    friend bool operator==(const StaffStyleAssignList& a, const StaffStyleAssignList& b);
};

// In the score; in a linked part, whether the score's list of the staff has the same assignment.
bool IsAssignmentInScore(const StaffStyleAssign& assign, int16_t staff);
// A style that covers whole measures (keys, times, clefs, transposition, percussion, measure repeats).
bool IsMeasureLevelStyle(const StaffStyle& style);
// The program's answer when a style conflicts with one it overlaps: 1 refuses the addition.
int GetStaffStyleConflictState();
void SetStaffStyleConflictState(int state);
// The variable itself, for the program options that keep it.
int32_t& StaffStyleConflictStateVariable();

// How ApplyStaffStyle reaches the parts.
enum StaffStyleApplyMode : int {
    kApplyInScore = 1,
    kApplyInLinkedParts = 2,
    kApplyInScoreAndParts = 3,
    kApplyInCurrentPart = 4,
};
// Applies the style to the staff over the range in the parts the mode names; with ownEdit inside an edit of its
// own, rolled back when it fails. True on success.
bool ApplyStaffStyle(int16_t style, int16_t staff, const MeasPointRange& range, int mode, bool& firstConflict,
                     bool ownEdit);
// In the current part only, or in the score and every part that follows the score's styles.
bool ApplyStaffStyleInParts(int16_t style, int16_t staff, const MeasPointRange& range, bool currentPartOnly);
// Every assignment of the staff equal to the record (style and range) goes in the current part; whether one went.
bool RemoveStaffStyleAssignment(int16_t staff, const StaffStyleAssign& record);

// Whether the staff is a plain staff of the score's list 0.
bool IsStaffInScoreList(int16_t staff);
// Whether a staff of the score's list 0 has, in any part, an assignment of the style other than the excepted
// staff's one that starts in the excepted measure (exceptStaff 0: none is excepted).
bool IsStaffStyleUsed(int16_t style, int16_t exceptStaff, int16_t exceptMeasure);
// The first assignment of the style in part, staff and list order.
bool FindStaffStyleUse(int16_t style, uint16_t& part, int16_t& staff, MeasPoint& start);
// The list operation on the caller's list in the current part (not saved) and on every other part's stored list
// of the staff (saved when changed); a staff with bit 0x8000 keeps to the caller's list, and inserted measures
// reach the other parts only for staves above 0.
void InsertTimeInAllParts(StaffStyleAssignList& list, const MeasPoint& point, int32_t amount, int16_t staff);
void DeleteTimeInAllParts(StaffStyleAssignList& list, const MeasPoint& point, int32_t amount, int16_t staff);
void InsertMeasuresInAllParts(StaffStyleAssignList& list, const MeasPoint& point, int16_t count, int16_t staff);
void DeleteMeasuresInAllParts(StaffStyleAssignList& list, const MeasPoint& point, int16_t count, int16_t staff);
// The range's time deleted at its start.
bool DeleteRangeTime(StaffStyleAssignList& list, const MeasPointRange& range);
void DeleteRangeTimeInAllParts(StaffStyleAssignList& list, const MeasPointRange& range, int16_t staff);
bool RemoveStaffStyleAssignmentInAllParts(const StaffStyleAssign& record, int16_t staff);
// Every assignment of the staff in the current part, then the styles nothing uses any more.
void RemoveAllStaffStyleAssignments(int16_t staff);

// Cuts the staff's assignments (of the style, or all with style 0) out of the range in the part, instrument styles
// only when asked; whether any changed.
bool RemoveStaffStyleRange(int16_t staff, const MeasPointRange& range, uint16_t part, int16_t style,
                           bool withInstrumentStyles);
// The source part's assignments of the staff over the range (clipped) replace the target part's there, instrument
// styles of the target kept; false when the conflict state refused one.
bool CopyStaffStylesBetweenParts(uint16_t source, uint16_t target, int16_t staff, const MeasPointRange& range,
                                 bool& firstConflict);
// Into every part but the source; whether any part changed.
bool CopyStaffStylesToOtherParts(uint16_t source, int16_t staff, const MeasPointRange& range, bool& firstConflict);
// Every staff of the region takes the current part's assignments over the region into every other part, in one
// edit.
void CopyRegionStaffStylesToOtherParts(const SCVREGION& region);

// Whether an assignment covering the point names a style that defines an instrument.
bool HasInstrumentStyleAt(int16_t staff, const MeasPoint& point);
// The first staff style assigned to the staff at the measure's start whose definition overrides its playback (an
// instrument-defining style); 0 when none.
int16_t GetPlaybackStaffStyle(int16_t staff, int16_t measure);
bool HasInstrumentStyleInAnyPart(int16_t staff);

// The score's assignments of the staff become the part's own.
bool CopyStaffStylesToPart(int16_t staff, uint16_t part);
// Every staff of the current part's list 0 gets the score's assignments as its own (unlinking), or again derived
// from the score's (relinking): until assignments are linked record by record, both copy the score's.
void UnlinkPartStaffStyles(int arg);
void RelinkPartStaffStyles();

// Runs a range operation in the score and then every linked part until one fails.
bool ForEachPartUntilFailure(bool (*operation)(void* data), void* data);

// A new linked part (the current one) takes the score's assignments of every staff of its list 0, in one undoable
// edit; false in the score.
bool GiveNewPartScoreStaffStyles();

// Whether the clean-up of staff-style assignments runs; part-list application turns it off while it rebuilds.
bool IsStaffStyleCleanupEnabled();
void EnableStaffStyleCleanup(bool on);
