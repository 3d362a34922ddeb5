#pragma once
// What the passes ask of the preference set's technique records: the technique code a record stands for, whether
// it fits a staff's instrument and key, its actions, which of two techniques outranks the other, and which record
// of the set applies to a technique on a slot's output.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"
#include "Scv/PlugIns/VivenzaPlayback/preferences/Techniques.h"

#include <cstdint>
#include <string>

namespace vzp {

// Technique codes the passes share.
namespace TechniqueCodeOf {
inline constexpr int16_t kSoloPassage = 50;
inline constexpr int16_t kTuttiPassage = 51;
inline constexpr int16_t kStandard = 101;
inline constexpr int16_t kMute = 102;
inline constexpr int16_t kLegato = 108;
inline constexpr int16_t kDynamicController = 112;
inline constexpr int16_t kCustomText = 1000;
} // namespace TechniqueCodeOf

// The instrument a record's class stands for, by its family word (0 for other classes).
UniversalInstrumentProperty ClassTemplate(const TechniqueRecord& record);
// How narrow a class is: 0 for any instrument, up to 30 for a single instrument.
int16_t ClassSpecificity(const TechniqueRecord& record);
// The code of the record's technique for its class's family; the cached code unless `recompute`.
int16_t TechniqueCode(TechniqueRecord& record, bool recompute = false);
bool IsCustomTextTechnique(const TechniqueRecord& record);
inline bool IsUsed(const TechniqueRecord& record) {
    return (record.flags & TechniqueFlag::kUsed) != 0;
}
void SetUsed(TechniqueRecord& record, bool on);
// The record's class fits the instrument, and a "For these notes only" action admits `key` (0: any key).
bool FitsInstrument(const TechniqueRecord& record, const UniversalInstrumentProperty& instrument, int16_t key);
bool IsSectionTechnique(const TechniqueRecord& record);
// True when technique `a` takes precedence over technique `b` where both could apply.
bool OverridesTechnique(TechniqueRecord& a, TechniqueRecord& b);
bool HasValuedController(const TechniqueRecord& record);
bool ControllerWithDynamics(const TechniqueRecord& record);
bool ChangesChannel(const TechniqueRecord& record);
// The dynamic approach the record's dynamic action sets (0: none); the pp base value of the two controller kinds
// goes into `value`.
int16_t DynamicApproachOf(const TechniqueRecord& record, int16_t* value = nullptr);
// The pitch change of technique `index` of the set for a note of MIDI key `key`.
int16_t PitchOffsetOf(PreferenceSet& set, int32_t index, int16_t key);
int16_t TechniqueCodeAt(PreferenceSet& set, int32_t index);
// Every technique's code computed again and its filter text lower-cased with ';' read as ','.
void RefreshTechniques(PreferenceSet& set);
// The custom-text technique of the set (fitting the instrument when one is given) whose filter text names a word
// the text contains; -1 when none.
int32_t FindTextTechnique(PreferenceSet& set, const std::string& text, const UniversalInstrumentProperty* instrument);

// The index of the set's technique record that plays technique `code` on the slot's output (a code above 999
// names a record directly); -1 when none applies.
int16_t SelectTechniqueRule(const PerformanceScore& score, int16_t code, int16_t slot, int16_t key);
// How well a record's filter fits the instrument's output: -1 when it does not hold, else its score.
int16_t FilterScore(const TechniqueRecord& record, const UniversalInstrumentProperty& instrument);

} // namespace vzp
