#pragma once
// Upgrades of the expression records: the measure assignments (Others MeasureExpression), the text and shape
// expression definitions (Others TextExprDef and ShapeExprDef) and the older texts of the definitions.

#include "Mensor/Util/MensorFont.h"

#include <cstdint>
#include <string>

// The words 6-16 that every upgraded definition takes: alignment, adjustment and category.
constexpr int kExprDefWords = 17;
constexpr int kOldExprDefWords = 6;
constexpr int16_t kExprDefDefaults[kExprDefWords - kOldExprDefWords] = {3, 0, 0, 1, 0, 0, 2, 7, 3, 0, 0};
constexpr int kExprDefCategoryWord = 13;
constexpr int kExprDefOldCategoryWord = 15;
constexpr int16_t kDefaultExprCategory = 7;
// The category that note expressions converted to measure assignments mark their definitions with.
constexpr int16_t kConvertedNoteExprCategory = 6969;

// Whether a definition with this flag word (word 5) feeds the playback data: playback kinds 1, 7, 8 and 10.
bool ExprDefAffectsPlayback(int16_t flags);
void UpgradeExpressionAssignmentFlags();
void BracketFlaggedExpressionTexts();
void UpgradeTextExpressionsPre2K4v10();
void DeleteEmptyExpressionAssignments();
void ResaveTextExprDefs();
void ResaveShapeExprDefs();
void ClearExprDefPlaybackFields();
void SplitExpressionAssignmentFlags();
void UpgradeExpressionCategoryKinds();
// 2011: entries lose their note-expression mark and every note expression goes.
void ClearDanglingNoteExpressions();

// The current text of an older text expression in the older font: its font, size and effects commands, the text with
// every caret doubled, its hidden runs (when the flags mark them) between effects commands, and its first lone "#"
// as the insert that the flags select; at most 352 bytes.
std::string ConvertOlderExprText(const MENSORFONT& font, uint16_t flags, const std::string& text);

// The flag word of an assignment of the layouts before 3.6b3 in its later form.
uint16_t UpgradeAssignmentFlagWord(uint16_t flags);
// The older text of a flagged text expression with its hidden runs bracketed: at most 96 characters.
std::string BracketExpressionText(const std::string& text);
