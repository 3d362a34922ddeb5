#pragma once
// The staff record (Others StaffSpec, cmper = staff number, 96 bytes over 8 incidents): how a staff is
// notated and drawn. In memory it also names the records it takes its shape notes, drum staff, name positions and
// playback record from, and the range of the score over which the values hold once the staff styles of a point are
// merged in (StaffStyle.h).

#include "Mensor/File/Stores/InstrumentServices.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"
#include "Mensor/Util/MensorFont.h"
#include "Mensor/Util/ScvList.h"
#include "Mensor/Util/Uuid.h"

#include <cstdint>
#include <string>

constexpr int kStaffSpecBytes = 96;
// The layout of documents before the instrument identifier.
constexpr int kOldStaffSpecBytes = 72;
constexpr int kStaffSpec2010Bytes = 84;
// The layout version whose conversion writes every staff record in the current layout.
constexpr uint32_t kStaffSpec2012DataVersion = 0x11000240;
constexpr uint32_t kInstrumentUuidDataVersion = 0x0F000217;
constexpr uint32_t kStaffSpecRecordVersion = 0x11000403;
// The layout version the upgrade leaves in the staff and staff-style stores.
constexpr int32_t kStaffStoreVersion = 0x1100000C;
// The internal staff that carries the beats.
constexpr int16_t kBeatStaff = 0x7FFF;
constexpr int16_t kHighestSpecialStaff = 32000;
constexpr int32_t kStandardLineSpace = 1536;
// A staff's space, step and height of five lines (MVPU) at full size.
constexpr int32_t kStaffSpace = 24;
constexpr int32_t kStaffStep = kStaffSpace / 2;
constexpr int32_t kStaffHeight = 4 * kStaffSpace;
constexpr int kMostStaffLines = 100;
// The custom line mask's width, and the bit of a standard staff's top line.
constexpr int kCustomLineMaskBits = 27;
constexpr int kMaskBitOfTopLine = 11;
// The signed key shift in the low bits of the transposition word.
constexpr int kTransposeKeyShiftMask = 0x3F;
constexpr int kTransposeKeyShiftRange = 64;
constexpr int kLargestTransposeKeyShift = 31;

namespace StaffFlag {
inline constexpr uint16_t Special = 0x0002;
inline constexpr uint16_t UpperRepeatDotHidden = 0x0040;
inline constexpr uint16_t LowerRepeatDotHidden = 0x8000;
inline constexpr uint16_t NamesInParts = 0x0008;
inline constexpr uint16_t OwnFont = 0x0020;
inline constexpr uint16_t ShapeNotes = 0x0080;
inline constexpr uint16_t HidesLyrics = 0x0010;
// The staff shows no rests: neither in its entries nor in empty measures.
inline constexpr uint16_t HidesRests = 0x0100;
inline constexpr uint16_t Tablature = 0x0200;
inline constexpr uint16_t HasStyles = 0x1000;
inline constexpr uint16_t Percussion = 0x2000;
} // namespace StaffFlag

namespace StaffInstFlag {
inline constexpr uint16_t NoStaffLines = 0x0004; // the hidden bit of older documents
inline constexpr uint16_t NoClefs = 0x0008;
inline constexpr uint16_t NoTimeSignatures = 0x0010;
inline constexpr uint16_t NoKeySignatures = 0x0020;
inline constexpr uint16_t NoRepeatBarlines = 0x0040;
// The barline of the staff's group is broken above the staff.
inline constexpr uint16_t GroupBarlineBroken = 0x1000;
inline constexpr uint16_t NamesHidden = 0x0100;
// A further staff of the instrument whose first staff is above it.
inline constexpr uint16_t FurtherInstrumentStaff = 0x0600;
inline constexpr uint16_t SpecialStaff = 0x0438;
} // namespace StaffInstFlag

namespace StaffTransposition {
// The bit that gives the staff its transposed clef (clefs[1]) while the document shows transposed pitches.
inline constexpr uint16_t DisplayBit = 0x8000;
// Set for a transposition that is not one of the usual instruments' (ClassifyTransposition).
inline constexpr uint16_t ClassificationBit = 0x4000;
} // namespace StaffTransposition

namespace StaffMoreFlag {
inline constexpr uint16_t TablatureClefAtStartOnly = 0x0001;
inline constexpr uint16_t ShowsMultimeasureRests = 0x0002;
inline constexpr uint16_t ShowsTiedOverEntries = 0x0004;
inline constexpr uint16_t ShowsDots = 0x0008;
// The staff's stems start from its own stem offsets; its entries may begin beamed groups.
inline constexpr uint16_t OwnStemSettings = 0x0010;
inline constexpr uint16_t StemDirectionMask = 0x0060;
// The rest of the stem settings group: stem starts absolute, beam heights fixed, stems shown, beams flat.
inline constexpr uint16_t StemStartsAbsolute = 0x0080;
inline constexpr uint16_t BeamHeightsFixed = 0x0100;
inline constexpr uint16_t ShowsStems = 0x0400;
inline constexpr uint16_t BeamsFlat = 0x1000;
inline constexpr uint16_t ShowsTuplets = 0x2000;
// Tablature: frets as letters; a white box behind each fret, breaking its string.
inline constexpr uint16_t LetteredFrets = 0x0200;
inline constexpr uint16_t WhitesOutFrets = 0x0800;
inline constexpr uint16_t HideModeMask = 0xC000;
inline constexpr int HideModeShift = 14;
} // namespace StaffMoreFlag

// Hide modes as the accessors number them.
enum StaffHideMode : int {
    kHideNever = 1,
    kHideInScorePageView = 2,
    kHideInPageView = 3,
    kHideAlways = 4,
};

#pragma pack(push, 1)
struct StaffSpecData {
    int16_t botBarlineOffset = 0;
    int16_t capoLowFret = 0;
    uint16_t altFlag = 0xE700;
    int16_t mfont = 0;
    uint16_t sizeEfx = 0;
    uint16_t flag = 0;
    uint8_t clefs[2] = {0, 0};
    uint16_t topLines = 0;
    int16_t botLines = 5;
    int16_t topBarlineOffset = 0;
    uint16_t transposition = 0;
    uint16_t instflag = 0;
    int8_t dwWholeRest[2] = {-4, -4};
    int8_t halfOtherRest[2] = {-4, -4};
    int16_t stemReversal = -4;
    int16_t fullName = 0;
    int16_t abbrvName = 0;
    int8_t repeatDotsOff[2] = {-5, -3};
    int32_t lineSpace = kStandardLineSpace;
    int32_t vertTabNumOff = -1024;
    uint16_t moreFlags = 0x241F;
    int16_t fretInstID = 0;
    int32_t horzStemOffUp = 0;
    int32_t horzStemOffDown = 0;
    int32_t vertStemStartOffUp = 0;
    int32_t vertStemStartOffDown = 0;
    int32_t vertStemEndOffUp = 0;
    int32_t vertStemEndOffDown = 0;
    uint16_t altFlag2 = 31;
    int16_t autoNum = 0;
    uint8_t reserved[4] = {};
    UuidBytes instUuid = DefaultInstrumentUuid();

    // The stored font: the number, with the size in the high byte and the effects in the low byte of one word.
    MENSORFONT StoredFont() const {
        return {mfont, static_cast<int16_t>(sizeEfx >> 8), static_cast<uint16_t>(sizeEfx & 0xFF)};
    }
    void SetStoredFont(const MENSORFONT& font) {
        mfont = font.font;
        sizeEfx = static_cast<uint16_t>((font.size << 8) | (font.efx & 0xFF));
    }
};

// A record the staff takes from elsewhere: its own (tag, staff) or a staff style's (style tag, style id).
struct StaffRecordRef {
    int16_t tag = 0;
    int16_t cmper = 0;
};
#pragma pack(pop)
static_assert(sizeof(StaffSpecData) == kStaffSpecBytes);
static_assert(sizeof(StaffRecordRef) == 4);

struct INSTUSED;

// A line space (1/64 MVPU) made an even number of MVPU, at least 2.
int32_t NormalizedLineSpace(int32_t lineSpace);

class StaffSpec : public StaffSpecData {
public:
    // The defaults, with the document's default clef.
    StaffSpec();
    explicit StaffSpec(int16_t staff);
    StaffSpec(int16_t staff, const MeasPoint& point) { LoadAtPoint(staff, point, kStaffSpecRecordVersion); }
    // A plain staff entry loads its record; a special one gets the special-staff values; kind 2 the defaults.
    explicit StaffSpec(const INSTUSED& entry);
    static StaffSpec OfKind(int16_t kind);

    // The 96 stored bytes (72 while an old document is converted); otherwise the defaults and false.
    bool LoadRecord(int16_t staff);
    // The stored record with the staff styles covering the point merged in; whether the record was loaded.
    bool LoadAtPoint(int16_t staff, const MeasPoint& point, uint32_t version);
    bool Load(int16_t staff, int16_t measure, int32_t position, uint32_t version) {
        return LoadAtPoint(staff, {measure, position}, version);
    }
    // Merges the staff styles of the point into the values as they are (StaffStyle.cpp).
    bool MergeStylesAt(int16_t staff, const MeasPoint& point, uint32_t version);
    // Makes the values those of another point, reading the database only when the point lies outside the range.
    bool ResolveAtPoint(const MeasPoint& point);
    bool ApplyStaffStylesAt(int16_t measure, int32_t position) { return ResolveAtPoint({measure, position}); }
    bool LoadAfterRange();
    bool LoadBeforeRange();
    // Mode 1: the special-staff values; otherwise every stored field back to its default (the clef the document's
    // default clef) but the numbering style and the reserved bytes.
    void Reset(int mode);

    // Writes the record; a hide mode that stops hiding the staff in a part puts it back into that part's systems.
    bool Save(int16_t staff);
    static bool Exists(int16_t staff);
    // Refuses the beat staff; deletes the record and its name text blocks.
    static bool Delete(int16_t staff);
    // Also the records the staff names: shape notes, drum staff, name positions, playback record, style assignments.
    static bool DeleteWithAttachments(int16_t staff);
    // The record of the internal beat staff: the defaults with one line, clef 0, stems down and its own flags; in
    // the 72-byte layout while a document of that layout is upgraded.
    static bool SaveBeatStaff(bool olderLayout = false);
    static bool GetNextStaff(int16_t& staff);
    static bool GetPreviousStaff(int16_t& staff);
    // Mode 1: the highest free number at most 32000 (special staves count down); otherwise the first free number
    // from `from`. 0 when there is none.
    static int16_t GetFreeSpecialStaff(int mode, int16_t from);

    // The staff's own notehead font (bit 5 of the flag word); no other bit changes.
    void SetFlagBit5(bool on) {
        flag =
            on ? static_cast<uint16_t>(flag | StaffFlag::OwnFont) : static_cast<uint16_t>(flag & ~StaffFlag::OwnFont);
    }
    bool IsSpecial() const { return (flag & StaffFlag::Special) != 0; }
    void SetSpecial(int v);
    bool IsPercussion() const { return (flag & StaffFlag::Percussion) != 0; }
    bool IsTablature() const { return !IsPercussion() && (flag & StaffFlag::Tablature) != 0; }
    int GetStemDirection() const;
    void SetStemDirection(int direction);
    int GetHideMode() const { return ((moreFlags & StaffMoreFlag::HideModeMask) >> StaffMoreFlag::HideModeShift) + 1; }
    void SetHideMode(int mode);
    bool IsHidden() const;
    bool IsPageViewOnlyHidden() const;
    bool UpgradeHideFlag();
    void HideModeToOldBit();
    void ClearOldHideBit() { instflag &= static_cast<uint16_t>(~StaffInstFlag::NoStaffLines); }
    uint16_t GetTransposition() const { return transposition; }
    // 1 standard, 2 percussion, 3 shape notes, 4 tablature; the flag word that follows.
    uint16_t SetNotationStyle(int number);
    // The document shows transposed pitches and the staff transposes: its notes are drawn at written pitch.
    bool ShowsTransposition() const;
    // The document shows transposed pitches and the transposition word's clef bit asks for the transposed clef
    // (clefs[1]).
    bool UsesFixedClef() const;
    // The key shift of a transposed staff in accidentals, -32..31: the low six bits of the transposition word.
    int GetTransposeKeyShift() const {
        const int shift = transposition & kTransposeKeyShiftMask;
        return shift <= kLargestTransposeKeyShift ? shift : shift - kTransposeKeyShiftRange;
    }

    const UuidBytes& GetInstrumentUuid() const { return instUuid; }
    // What the instrument database holds for the identifier: the instrument's id (-1 when unknown), its full name
    // (empty when unknown) and whether it has a second staff (StaffInstrument.cpp).
    int32_t GetInstrumentId() const;
    std::u16string GetInstrumentName() const;
    bool IsMultiStaffInstrument() const;
    // What the database matches the staff by when it looks for its instrument.
    StaffInstrumentTraits GetInstrumentTraits() const;
    void SetInstrumentUuid(const UuidBytes& uuid) { instUuid = uuid; }
    bool SetInstrumentUuid(const char* text) { return ParseUuid(text, instUuid); }
    void ClearInstrumentUuid() { instUuid = UuidBytes{}; }

    int16_t GetRestOffset(int32_t duration) const;
    // Half the line space made even, in 1/64 MVPU.
    int32_t GetStepSize() const;
    int32_t GetStemReversalPos(int32_t top) const { return top + stemReversal * GetStepSize(); }
    // The stem-reversal step counted from middle C in the clef; percussion staves read it ten steps higher.
    int GetStemReversalForClef(int16_t clef) const;
    static int GetStemReversalForClefAt(int16_t clef, int16_t staff, int16_t measure) {
        return StaffSpec(staff, MeasPoint{measure, 0}).GetStemReversalForClef(clef);
    }
    // The number of lines (custom: the lines set), at most kMostStaffLines.
    int GetLineCount() const;
    // Where line i lies from a standard staff's top line, in 1/64 MVPU, negative below it; 0 for a line the staff
    // does not have.
    int32_t GetLineOffset(int line) const;
    // The custom line mask: bit b is a line at index b - 11 (0 is the top line of a standard staff).
    uint32_t GetCustomLineMask() const;
    bool HasCustomLines() const { return (topLines & 0x0001) != 0; }
    // The index of the lowest line (one index per line space from a standard staff's top line): the last custom
    // line, else the line count less one; 4 when there is no line to go by.
    int GetLastLineIndex() const;
    // The bottom line of the staff drawn at base (MVPU) at pct percent, in 1/64 MVPU.
    int32_t GetBottomLineY64(int32_t base, int pct) const;

    // Lines: a plain count, or custom lines by mask bit (bit b: line index b - 11, 0 the top line of a standard
    // staff, positive downward). Setting either switches the other off.
    void SetCustomLineMask(uint32_t mask);
    void SetLineCount(int16_t count);
    void SetCustomLinesOn(bool on);
    bool IsCustomLine(int bit) const {
        return bit >= 0 && bit < kCustomLineMaskBits && (GetCustomLineMask() >> bit) & 1;
    }
    void SetCustomLine(int bit, bool on);
    // The lowest and highest custom line index; 0 and 4 without custom lines.
    int GetFirstCustomLineIndex() const;
    int GetLastCustomLineIndex() const;
    // Whether the line index is a line of the staff (a staff without lines counts as five-line).
    bool IsLinePosition(int index) const;
    int32_t GetLineOffsetMVPU(int line) const;
    // The even line space and its half in MVPU.
    int32_t GetEvenLineSpace() const { return NormalizedLineSpace(lineSpace) / 64; }
    // The top and bottom lines of the staff drawn at base at pct percent (1/64 MVPU), and unscaled (MVPU).
    int32_t GetTopLineY64(int32_t base, int pct) const;
    int32_t GetTopLineY(int32_t base) const;
    int32_t GetBottomLineY(int32_t base) const;
    int32_t GetLinesDistance(int pct) const;
    // Vertical positions (MVPU from the top line, up positive): on a line position, near a custom line, a ledger
    // position, inside the staff.
    bool IsOnLinePosition(int32_t y) const;
    bool IsNearCustomLine(int32_t y) const;
    bool IsLedgerPosition(int32_t y) const;
    bool IsInsideStaff(int32_t y) const;
    // 0 a staff line, 1 a ledger line, 2 a space inside the staff, 3 a space outside it.
    int ClassifyVerticalPos(int32_t y) const;
    bool IsOffStaffSpace(int32_t y) const { return ClassifyVerticalPos(y) == 3; }
    bool IsOutOfStaff(int32_t y) const;
    // A position on or near a staff line moved into the space above (direction > 0) or below it.
    int32_t MoveIntoSpace(int32_t y, int direction, bool toSpace, int32_t tolerance) const;
    // The standard line style the staff record has (4: none of them).
    int GetLineStyle() const;
    // The transposition word with its classification bit: set unless the transposition is one of the usual
    // instruments' and the further mode is off.
    static uint16_t ClassifyTransposition(uint16_t word);
    // The stem settings group: direction, stem and beam flags and the six offsets.
    void CopyStemSettings(const StaffSpec& from);
    bool StemSettingsEqual(const StaffSpec& other) const;

    // Makes the staff a tablature staff of its fretted instrument: lines, repeat dots, alternate notation, stems and
    // the spacing its tablature font asks for; from an instrument, the instrument's tablature settings stay.
    void SetupTablature(bool fromInstrument);
    // The standard line styles: 0 five lines, 1 one line with barlines 48 MVPU above and below it, 2 no line, 3 one
    // line with barlines 24 MVPU; each with the standard rests, repeat dots and line space. Others change nothing.
    void SetLineStyle(int style);
    // Writes an instrument of the instrument database into the record: identifier, names, the clef of the staff
    // index within the instrument, transposition and notation style; the drum staff of the target (a staff, or a
    // style with targetIsStyle) is built or deleted with it. False when the database has no such instrument.
    bool ApplyInstrument(int32_t instrument, int16_t target, int staffIndex, bool targetIsStyle);

    MENSORFONT GetNotationFont() const;
    MENSORFONT GetOwnFont() const;
    void UpgradeOwnFontFlag();

    // The stored layout version of the staff records.
    static int32_t GetStoreVersion();
    static void SetStoreVersion(int32_t version);

    StaffSpecData& Stored() { return *this; }
    const StaffSpecData& Stored() const { return *this; }
    void PointToOwnRecords(int16_t staff);
    // Sets or clears the has-styles flag from assignment 0 of the staff in the score and every part; whether one
    // was found.
    bool UpdateHasStylesFlag(int16_t staff);
    // Deletes assignment k and stores the has-styles flag that follows.
    static bool DeleteAssignment(int16_t staff, int index);
    bool HasStylesApplied() const { return stylesApplied != 0; }

    int16_t staffID = 0;
    StaffRecordRef shapeNote;
    StaffRecordRef drumStaff;
    StaffRecordRef fullNamePos;
    StaffRecordRef abbrvNamePos;
    StaffRecordRef playSpec;
    MeasPointRange range;
    uint8_t stylesApplied = 0;
};

// The lines a staff shows: a count, or custom lines by mask; the line space in 1/64 MVPU.
#pragma pack(push, 1)
struct LinesInfo {
    uint8_t custom = 0;
    int16_t count = 0;
    int32_t mask = 0;
    int32_t lineSpace = 0;
    friend bool operator==(const LinesInfo&, const LinesInfo&) = default;
};
#pragma pack(pop)
LinesInfo GetLinesInfo(const StaffSpec& spec);
// Stores the lines and the line space made an even number of MVPU.
void SetLinesInfo(StaffSpec& spec, const LinesInfo& info);
// The run of measures from the point over which the staff shows the same lines (none where it is hidden), up to
// the end point; the lines of the run.
MeasPointRange GetLineRunExtent(int16_t staff, const MeasPoint& from, const MeasPoint& to, LinesInfo& lines);

// The staves a file of another program brought without catalogue instruments take the instrument their names name
// (their clef, transposition and abbreviated name; a keyboard or a harp its two staves under a brace with its
// names), and runs of two or more staves of one family a bracket, with barlines through it where the family asks;
// staves already grouped keep their groups. The number of staves fitted.
int FitStavesToCatalogueInstruments();
// A score from a file that groups none of its staves: the groups of its catalogue instruments (found by the staff's
// instrument, else by its name), as above, its staves unchanged otherwise. The number of groups made; none when the
// score has groups of its own.
int GroupStavesByCatalogue();

// The text block of a staff name: deleted when the id is not 0.
bool DeleteStaffNameBlock(int16_t block);
// The drum staff of a staff (or a style) from the instrument's percussion layout or note; false when neither gives
// one (the instrument is then named in the list of unset layouts, or announced at once without one).
bool BuildDrumStaff(int16_t target, bool targetIsStyle, const struct InstrumentRecord& instrument);

// The vertical reference of the staff being drawn or edited (MVPU); the setter answers the value before.
int32_t SetCurrentStaffBaseline(int32_t value);
int32_t GetCurrentStaffBaseline();

// One staff record per slot of an instrument-use list.
class StaffSpecList : public SCVLIST<StaffSpec> {
public:
    // Special slots keep zeroed entries.
    bool Build(uint16_t iuList, const MeasPoint& point);
    void ResolveAll(const MeasPoint& point);
};
