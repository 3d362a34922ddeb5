#pragma once
// Library items: the numbered definitions that records refer to. Removing one first deals with its usages (the
// user is asked what becomes of them), then closes up the numbers of its kind; duplicating one copies it to a new
// number. Each kind's operations come from the subsystem that owns the kind.

#include "Mensor/File/Stores/RecordTags.h"

#include <cstdint>

// Item kinds are the Others tags of the definitions.
namespace LibraryItemKind {
inline constexpr int16_t ExecShapes = OtherTag::ExecShape;
inline constexpr int16_t FretGroups = OtherTag::FretGroup;
inline constexpr int16_t Shapes = OtherTag::Shape;
inline constexpr int16_t LineStyles = OtherTag::SmartLineStyle;
inline constexpr int16_t Articulations = OtherTag::ArticDef;
inline constexpr int16_t ChordSuffixes = OtherTag::ChordSuffix;
inline constexpr int16_t PercussionMaps = OtherTag::PercussionMapName;
} // namespace LibraryItemKind

// The answer mode shared by the items of one multiple removal.
namespace RemoveAnswer {
inline constexpr int32_t Ask = 0, Proceed = 1, SkipUsed = 2, Cancel = 3;
} // namespace RemoveAnswer

// The replacement of a request: 0 runs the in-use dialog, -1 asks yes, no or cancel; any other value is the item
// that takes over the usages.
inline constexpr int16_t kAskInUseDialog = 0, kAskYesNoCancel = -1;

// What the in-use dialog ends with.
namespace ItemInUseChoice {
inline constexpr int Cancel = 0, Replace = 2, RemoveUsages = 5;
} // namespace ItemInUseChoice

// The answers of the yes, no or cancel question.
namespace RemoveQuestionAnswer {
inline constexpr int Yes = 6, No = 7, Cancel = 2;
} // namespace RemoveQuestionAnswer

struct RemoveRequest {
    int16_t item = 0;
    // Given to the in-use dialog; 0 offers no choice of a replacement.
    int32_t context = 0;
    int32_t* answerMode = nullptr;
    // Set when usages were changed; may be null.
    uint8_t* changed = nullptr;
    int16_t replacement = kAskInUseDialog;
};

// The questions a removal asks the user.
class ItemRemovalQuestions {
public:
    virtual ~ItemRemovalQuestions() = default;
    // Yes, No or Cancel of RemoveQuestionAnswer.
    virtual int AskRemoveUsages(int16_t kind, int16_t item) = 0;
    // An ItemInUseChoice; for Replace the chosen item in replacement (0 when none was chosen).
    virtual int RunItemInUseDialog(int16_t kind, int32_t context, int16_t& replacement) = 0;
    // The item stays: it is in use and its usages cannot be removed.
    virtual void SayItemCannotBeRemoved(int16_t kind, int16_t item) = 0;
};

// Whether the kind's items are removed, replaced and duplicated here.
bool IsLibraryItemKind(int16_t kind);
bool LibraryItemExists(int16_t kind, int16_t item);
bool IsLibraryItemUsed(int16_t kind, int16_t item);
// The usages of old name replacement instead; nothing when they are the same item.
bool ReplaceItemUsages(int16_t kind, int16_t old, int16_t replacement);
// Deletes the item and closes up: every later item moves down a number, and so do the usages above it.
bool DeleteLibraryItem(int16_t kind, int16_t item);
// Copies the item to the first free number; false when no copy was made.
bool DuplicateLibraryItem(int16_t kind, int16_t item, int16_t& newItem);
// The two items change numbers and every usage follows its item; false unless both exist.
bool SwapLibraryItems(int16_t kind, int16_t a, int16_t b);
// Removes the item after dealing with its usages as the request and the user's answers say: true when it was
// removed or skipped by answer, false when it stays (not found, in use and not removable, or cancelled).
bool RemoveLibraryItem(int16_t kind, RemoveRequest& request, ItemRemovalQuestions& questions);
