#pragma once
// One tag of each storage class for the database's tests (Others shared, unshared and partially shared; Details
// shared, unshared and partially shared), and the caption of the tests' undoable edits.

#include "Mensor/File/Stores/RecordTags.h"

#include <cstdint>

inline constexpr int16_t kShared = OtherTag::ExpressionOrder;
inline constexpr int16_t kUnshared = OtherTag::BeatChart;
inline constexpr int16_t kPartial = OtherTag::MeasureExpression;
inline constexpr int16_t kDetailShared = DetailTag::BeamStartList;
inline constexpr int16_t kDetailUnshared = DetailTag::SmartShapeCenter;
inline constexpr int16_t kDetailPartial = DetailTag::ArticAssign;
inline constexpr int32_t kCaption = 4100;
