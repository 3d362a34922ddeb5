#pragma once
// The repeat records of a measure: the ending whose bracket starts there (with its text and pass numbers) and the
// backward repeat at its end, each twelve words in two incidents of a partially shared Others record at cmper = the
// measure. A linked part shows the score's record except for the positions and the hidden and individual-
// positioning bits it changed; with individual positioning each staff keeps its own offsets and hidden bit in a
// per-staff record.

#include "Mensor/Graf/Drvr/Layout/Measures/Separates.h"
#include "Mensor/Util/ScvUString.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <vector>

// The base of records that own per-staff records: twelve words, the flag word's bit 0 switching per-staff data on.
class SEPARATE_USER : public SeparatesOwner {
public:
    static constexpr int kWords = 12;
    static constexpr uint16_t kIndividualPositioning = 0x0001;
    static constexpr uint16_t kTopStaffOnly = 0x0002;

    // In the current part, bit 0 of the flag word still follows the score (the part's mask has it clear).
    bool IsIndividualFlagLinked(uint16_t cmper, int16_t inci) const override;

    int16_t words[kWords] = {};

protected:
    explicit SEPARATE_USER(int16_t tag) : tag(tag) {}
    int16_t tag = 0;
};

// The link state of a record with individual positioning folded with its per-staff records' states: running starts
// at 3; each per-staff state folds in; the record's state when they agree (or there are none), else 1 (mixed).
int FoldSeparatesLinkState(int running, int staffState);
inline int CombineLinkStates(int recordState, int running) {
    return running == 3 || running == recordState ? recordState : 1;
}

// What distinguishes the two kinds: the tag, the hidden bit, the words of the position group (which unlink
// together in a part), the show-staff list's word and the per-staff record kind.
struct RepeatEndingTraits {
    static constexpr int16_t kTag = OtherTag::RepeatEndingStart;
    static constexpr uint16_t kHidden = 0x0004;
    static constexpr int kStaffListWord = 0;
    static constexpr int kPositionWords[] = {2, 3, 4, 7, 8, 9, 10};
    static constexpr uint16_t kDefaultFlags = 0x0400;
    using Line = SEPARATES_RepeatEndingLine;
};
struct RepeatBackTraits {
    static constexpr int16_t kTag = OtherTag::RepeatBack;
    static constexpr uint16_t kHidden = 0x4000;
    static constexpr int kStaffListWord = 6;
    static constexpr int kPositionWords[] = {3, 4, 9, 10};
    static constexpr uint16_t kDefaultFlags = 0;
    using Line = SEPARATES_RepeatBack;
};

template <typename Traits> class RepeatRecord : public SEPARATE_USER {
public:
    static constexpr int kFlagWord = 5;
    static constexpr uint16_t kModeMask = 0x0070;
    static constexpr int kModeShift = 4;
    static constexpr uint16_t kPassConditionMask = 0x0C00;
    static constexpr int kPassConditionShift = 10;

    RepeatRecord() : SEPARATE_USER(Traits::kTag) { words[kFlagWord] = static_cast<int16_t>(Traits::kDefaultFlags); }
    explicit RepeatRecord(uint16_t measure) : RepeatRecord() { Load(measure); }

    // Both incidents of the measure; otherwise the defaults and false.
    bool Load(uint16_t measure);
    // Written for the current part: in the score (or forced) as it stands; in a linked part after unlinking the
    // position group, the hidden bit or the individual-positioning bit where they differ from what the part
    // showed. A first save invalidates the playback data. False for measure 0 or when the write fails.
    bool Save(uint16_t measure, bool force = false);
    static bool Exists(uint16_t measure);
    static bool Delete(uint16_t measure);
    static bool Copy(uint16_t from, uint16_t to);
    static bool Move(uint16_t from, uint16_t to);
    // The next (previous) measure after (before) measure that has the record; false at the end.
    static bool NextMeasure(uint16_t& measure);
    static bool PreviousMeasure(uint16_t& measure);
    // 0-3 as the partially shared store reports it, folded with the per-staff records under individual
    // positioning (1 when they disagree).
    int GetLinkState(uint16_t measure) const;

    uint16_t Flags() const { return static_cast<uint16_t>(words[kFlagWord]); }
    bool IsIndividuallyPositioned() const { return (Flags() & kIndividualPositioning) != 0; }
    bool IsTopStaffOnly() const { return (Flags() & kTopStaffOnly) != 0; }
    bool IsHidden() const { return (Flags() & Traits::kHidden) != 0; }
    void SetHidden(bool on) { SetFlag(Traits::kHidden, on); }
    void SetIndividualPositioningFlag(bool on) { SetFlag(kIndividualPositioning, on); }
    int GetMode() const { return (Flags() & kModeMask) >> kModeShift; }
    int GetPassCondition() const { return (Flags() & kPassConditionMask) >> kPassConditionShift; }
    int16_t GetStaffList() const { return words[Traits::kStaffListWord]; }
    // Without individual positioning the record's hidden bit; with it the staff's own (none: shown).
    bool IsHiddenOnStaff(int16_t staff, uint16_t measure) const;
    // The per-staff line record of the staff under individual positioning; false when it has none.
    bool LoadStaffLine(int16_t staff, uint16_t measure, SEPARATES& line) const;

    void SetTopStaffOnly(bool on) { SetFlag(kTopStaffOnly, on); }
    void SetStaffList(int16_t list) { words[Traits::kStaffListWord] = list; }
    // Playback follows the jump (target) mode and the pass condition: a change invalidates its data.
    void SetMode(int mode);
    void SetPassCondition(int condition);
    // Per-staff data switched on or off. On: a hidden record hides itself on every staff of the score through
    // per-staff line records, so that the state carries over staff by staff. Off: every per-staff record of the
    // measure is shown again with its offsets zeroed. The caller saves the record and opens the edit.
    void SetIndividualPositioning(bool on, uint16_t measure);
    // With individual positioning the staff's own line record (made when missing), else the record's hidden bit.
    void SetHiddenOnStaff(bool hidden, int16_t staff, uint16_t measure);
    // Every per-staff record of the measure deleted (for endings the text records too).
    static void DeleteStaffRecords(uint16_t measure);
    // A record of an older layout read from its two incidents and converted (the jump mode from the older bits, an
    // ending's right hook from its line); the defaults and false when the measure has none.
    bool LoadOldLayout(uint16_t measure);
    // The older flag words converted to those of the parts' layout; whether the record changed.
    bool ConvertOldFlags();
    // All twelve words of another record of the same kind (its measure is the caller's).
    void CopyWords(const RepeatRecord& from) { std::copy(std::begin(from.words), std::end(from.words), words); }

protected:
    void SetFlag(uint16_t bit, bool on) {
        words[kFlagWord] = static_cast<int16_t>(on ? Flags() | bit : Flags() & ~bit);
    }
};

class RepeatEndingStart : public RepeatRecord<RepeatEndingTraits> {
public:
    using RepeatRecord::RepeatRecord;
    int16_t& staffList() { return words[0]; }
    int16_t& nextEnd() { return words[1]; }
    int16_t& textPos() { return words[2]; }
    int16_t& pos() { return words[3]; }
    int16_t& line() { return words[4]; }
    int16_t& endLine() { return words[7]; }
    int16_t& textLine() { return words[8]; }
    int16_t& pos2() { return words[9]; }
    int16_t& line2() { return words[10]; }
    // The ending's text (a lone '#' where the pass numbers go) and its pass numbers (a 0 ends them).
    static bool LoadEndingText(uint16_t measure, ScvUString& text);
    static bool SaveEndingText(uint16_t measure, const ScvUString& text);
    static bool SavePassNumbers(uint16_t measure, const std::vector<int16_t>& passes);
    static std::vector<int16_t> LoadPassNumbers(uint16_t measure);
};

class RepeatBack : public RepeatRecord<RepeatBackTraits> {
public:
    using RepeatRecord::RepeatRecord;
    int16_t& actuate() { return words[1]; }
    int16_t& target() { return words[2]; }
    int16_t& pos1() { return words[3]; }
    int16_t& line1() { return words[4]; }
    int16_t& staffList() { return words[6]; }
    int16_t& pos2() { return words[9]; }
    int16_t& line2() { return words[10]; }
};

// Pass numbers kept six to an incident from incident `first` of an Others record, a 0 ending them (256 at most).
std::vector<int16_t> LoadPassNumberList(int16_t tag, uint16_t cmper, int16_t first);

extern template class RepeatRecord<RepeatEndingTraits>;
extern template class RepeatRecord<RepeatBackTraits>;
