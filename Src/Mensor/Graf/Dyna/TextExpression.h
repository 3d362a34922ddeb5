#pragma once
// A text expression in memory: its definition with its own id, text block (text tag Expression), enclosure,
// description, playback record and executable shape; and the operations over every definition of the document
// (copy, delete, renumber, swap) with the assignments that name them.

#include "Mensor/File/Records/ExecShapes.h"
#include "Mensor/Graf/Dyna/TextExprDef.h"
#include "Mensor/Nutx/AlignedTextBlock.h"
#include "Mensor/Nutx/ExpressionText.h"
#include "Mensor/Nutx/MarkingCategoryFonts.h"
#include "Mensor/Output/EnclosureSpec.h"
#include "Mensor/Util/MensorFont.h"
#include "Mensor/Util/ScvUString.h"

#include <cstdint>

class TextExpression_Pre2K4v10;

// The playback record of a definition (Others TextExprPlayback, incident 0): a count and up to five values.
inline constexpr int kExprPlaybackWords = 6;
// The longest text a new text block is built from.
inline constexpr int kExpressionTextMax = 352;
// The incident from which a definition keeps its description.
inline constexpr int16_t kExprDescriptionIncident = 3;
// The default font kind of an expression's text block.
inline constexpr int kExpressionFontKind = 15;
// Category type of rehearsal marks.
inline constexpr int16_t kRehearsalMarkCategoryType = 6;

class TextExpression : public TextExprDef {
public:
    TextExpression();
    // Defaults with category 7 (no flags), then the definition when the id is not 0.
    explicit TextExpression(int16_t id, int16_t measure = 0);
    explicit TextExpression(const TextExpression_Pre2K4v10& older);
    TextExpression(const TextExpression& other) = default;
    TextExpression& operator=(const TextExpression& other) = default;
    virtual ~TextExpression() = default;

    virtual bool Load(int16_t id);
    virtual void Save(int16_t id);
    virtual bool LoadForMeasure(int16_t id, int16_t measure);
    virtual void SaveToOwnId();
    // Save without writing the text block and without refreshing textIDKey.
    virtual void SaveDefinition(int16_t id);
    virtual void SetPlayback(const PlaybackSetting& setting);

    // As LoadForMeasure, without description, playback and executable-shape records; every rehearsal mark gets
    // its style and sequence.
    bool LoadForDrawing(int16_t id, int16_t measure);
    // The records only; the text block is left alone. A missing definition gives defaults and false.
    bool LoadRecords(int16_t id);
    // The records, then the block's text read raw without layout.
    bool LoadWithText(int16_t id);
    // Definition, own id, playback and executable-shape records; no description.
    bool LoadDefinitionOnly(int16_t id);

    PlaybackSetting GetPlayback() const;
    void SetPlaybackKind(int kind);
    // With keepOnly the id only replaces the category's id (its flags stay); otherwise a change of the category's
    // type clears the rehearsal-mark style.
    void SetCategory(int16_t id, bool keepOnly);
    bool IsRehearsalMark() const;
    int16_t GetRehearsalMarkStyle() const;
    void SetRehearsalMarkStyle(int16_t style);
    int32_t GetDisplayValue() const;

    // Replaces the block's text keeping its settings.
    void SetText(const ScvUString& text);
    // A new text block built from the font and the text (at most 352 characters); textIDKey names it.
    void SetTextFromFont(const MENSORFONT& font, const ScvUString& text);
    // The block's text (the commands as stored).
    ScvUString GetText() const;
    void UseCategoryFonts();
    void BindCategoryFonts(int16_t category);
    // Draws the laid-out block at (x, y) when asked; x plus the block's width.
    int32_t DrawText(int32_t x, int32_t y, bool draw);
    void DrawOnScreen(int32_t x, int32_t y);

    bool LoadDescription(int16_t id);
    void SaveDescription(int16_t id) const;

    // Duplicates: see the definition rules; strict adds enclosures, playback records and descriptions.
    bool IsSameAs(const TextExpression& other, bool strict = false) const;
    bool operator==(const TextExpression& other) const;
    bool operator!=(const TextExpression& other) const { return !(*this == other); }

    // The converted definition of an older expression, saved under its id.
    void ConvertFromPre2K4v10(const TextExpression_Pre2K4v10& older);

    // Whole-document operations on definition ids.
    // A copy under target (0: first free id); the new id, 0 on failure.
    static int16_t CreateCopy(int16_t source, int16_t target);
    static bool DeleteById(int16_t id);
    // Deletes the id and moves every following definition down one id, re-pointing their assignments.
    static void DeleteAndRenumber(int16_t id);
    static void SwapIds(int16_t a, int16_t b);
    static bool MoveRecords(int16_t from, int16_t to);
    static void DeleteRecordsOnly(int16_t id);
    // Resets the offsets of the assignments of next's id that the change of the measure set makes meaningless.
    static void UpdateAssignmentsAfterAlignChange(const TextExprDef& old, const TextExpression& next);

    int16_t ownId = 0;
    EnclosureSpec enclosure;
    ScvUString description;
    int16_t playback[kExprPlaybackWords] = {};
    EXECSHAPEREC execShape;
    ALIGNED_TEXT_BLOCK textBlock;

private:
    void ResetToDefaults();
    // The insert values the text shows; the rehearsal sequence for the measure when asked.
    void PutInsertValues(int16_t measure, bool everyRehearsalMark);
    bool LoadTextBlockForMeasure();
    void SaveCommon(int16_t id, bool withTextBlock);
};

// Measure assignments of text (and, with tag ShapeExprDef, shape) definitions re-pointed from one id to another.
bool ReassignExpressionDefs(int16_t from, int16_t to, int16_t tag);
bool ReassignNoteExpressionDefs(int16_t from, int16_t to);
// Every text assignment (of a measure or a note) whose definition id is at least from gets id + delta.
bool ShiftExpressionDefIds(int16_t from, int16_t delta);
bool IsTextExprDefUsed(int16_t id);
bool DeleteTextExprAssignments(int16_t id);
// Whether some definition names the text block, or a block of that text tag and number.
bool FindExpressionUsingText(int16_t textBlockId, int16_t textTag, int16_t textNumber);
// The expression's text at (x, y), aligned on x (0 left, 1 centre, 2 right), inside its enclosure when it has one;
// the x after the text. scaling: the percentage that applies when scale is set; enclosureBounds takes what the
// enclosure drew.
int32_t DrawExpressionText(TextExpression& expression, int32_t x, int32_t y, int alignment, bool scale,
                           RECT* enclosureBounds, const float* scaling);
// Draws an expression's enclosure record around a text box: the drawer that expression texts use.
void DrawTextExpressionEnclosure(const void* enclosure, const RECT& box, int32_t baselineOffset, RECT* drawn);

// The fonts of a marking category as text runs take them; false when the category has no record.
bool LoadMarkingCategoryFonts(int16_t category, MarkingCategoryFonts& fonts);
// The category type (1 dynamics ... 6 rehearsal marks, 7 miscellaneous) of a marking category.
int16_t LoadMarkingCategoryType(int16_t category);
