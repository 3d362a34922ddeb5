#pragma once
// Baselines: the vertical reference lines of chord symbols, fretboards, expressions above and below the staff and
// the three kinds of lyric text. A kind has a score-wide record (system 0), partially shared with the linked parts,
// and per-system, per-staff adjustments that each part keeps for its own systems. Offsets are in MVPU, upwards.

#include <cstdint>

#pragma pack(push, 1)
// One incident of a baseline record.
struct BaselineRecord {
    int32_t offset = 0;
    int16_t lyricNumber = 0; // the verse, chorus or section number of the lyric kinds
    int16_t reserved[2] = {};
};
#pragma pack(pop)
static_assert(sizeof(BaselineRecord) == 10);

// The kinds callers pass as `type`: the score-level tag of the kind, or the text tag of the lyric kinds.
namespace BaselineType {
inline constexpr int16_t Chord = 1010;
inline constexpr int16_t ExpressionAbove = 1011;
inline constexpr int16_t ExpressionBelow = 1012;
inline constexpr int16_t Fretboard = 1013;
inline constexpr int16_t FurtherA = 1017;
inline constexpr int16_t FurtherB = 1018;
inline constexpr int16_t Chorus = 1106;
inline constexpr int16_t Section = 1107;
inline constexpr int16_t Verse = 1108;
} // namespace BaselineType

// The levels of a baseline as the window and the drawing name them.
namespace BaselineLevel {
inline constexpr int Score = 0;  // the score-wide record
inline constexpr int System = 1; // the adjustment of one staff in one system
inline constexpr int Staff = -2; // the staff-wide record (system 0, the staff)
inline constexpr int Extra = -3; // a value the owning tool keeps in the window
} // namespace BaselineLevel

// Default score-level offsets the owning tools pass when no record exists.
inline constexpr int32_t kDefaultItemBaselineOffset = 144;   // chord symbols and expressions: half an inch above
inline constexpr int32_t kDefaultLyricBaselineOffset = -144; // lyrics: half an inch below

// True for the lyric kinds, whose records hold one incident per lyric number.
bool IsLyricBaselineType(int16_t type);

// The record tag of a kind: the score-level tag for system 0, the per-system tag otherwise; 0 for no kind.
int16_t BaselineTag(int16_t type, int16_t cmp1);

// Incident 0 of the key; false and a zeroed record when missing.
bool LoadBaseline(BaselineRecord& record, int16_t type, int16_t cmp1, int16_t cmp2);
// Incident `incident` of the key (a lyric kind keeps one per lyric number); false and a zeroed record when missing.
bool LoadBaselineIncident(BaselineRecord& record, int16_t type, int16_t cmp1, int16_t cmp2, int16_t incident);
// The incident of the lyric number (loaded into record), -1 when none.
int16_t FindLyricBaseline(BaselineRecord& record, int16_t type, int16_t cmp1, int16_t cmp2, int16_t lyricNumber);
// Writes incident 0. A score-level save in a linked part makes the part's copy its own when its offset differs
// from the score's, unless keepLinks is set.
bool SaveBaseline(const BaselineRecord& record, int16_t type, int16_t cmp1, int16_t cmp2, bool keepLinks);
// Writes the incident of the lyric number, adding one when there is none (same linked-part rule).
bool SaveLyricBaseline(const BaselineRecord& record, int16_t type, int16_t cmp1, int16_t cmp2, int16_t lyricNumber,
                       bool keepLinks);
void DeleteBaselines(int16_t type, int16_t cmp1, int16_t cmp2);
bool DeleteLyricBaseline(int16_t type, int16_t cmp1, int16_t cmp2, int16_t lyricNumber);
bool BaselineExists(int16_t type, int16_t cmp1, int16_t cmp2);
bool LyricBaselineExists(int16_t type, int16_t cmp1, int16_t cmp2, int16_t lyricNumber);
// The next stored incident of the tag chosen by type and the incoming cmp1, after (cmp1, cmp2, incident); an
// incident below 0 starts before the key. False at the end.
bool NextBaseline(int16_t type, int16_t& cmp1, int16_t& cmp2, int16_t& incident);
// Link state of a score-level record in the current part (the partially shared manager's: 0 the part's own,
// 1 mixed, 2 linked); 3 for per-system records, which are never linked, and for missing records.
int GetBaselineLinkState(int16_t type, int16_t cmp1, int16_t cmp2, int16_t incident);
// In a linked part, makes the score-level incident the part's own (keeping the value it shows) or links it to the
// score again (showing the score's value); false in the score, for a missing incident or when nothing changed.
bool SetBaselineLinked(int16_t type, int16_t cmp2, int16_t incident, bool linked);
// The string id naming a level in the status bar, 0 for a level without one.
int BaselineLevelCaption(int level);
