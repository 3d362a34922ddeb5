/*
 * Carries out the library item operations through one table, kItemKinds, whose rows hold the
 * functions of the subsystem that owns each kind. Every public function looks up its row with
 * FindKind and fails for a kind that has none. RemoveLibraryItem adds the decisions: it settles
 * what becomes of the usages from the request, the shared answer mode or the user, applies that,
 * checks again and only then deletes. The table calls expect an item already found to exist, so
 * the existence test comes first wherever an item is deleted, copied or swapped.
 */
#include "Mensor/Graf/Dyna/LibraryItems.h"

#include "Mensor/File/Records/ArticDefMaintenance.h"
#include "Mensor/File/Records/ExecShapes.h"
#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Records/SmartLineStyle.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSuffixes.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapUpkeep.h"
#include "Mensor/Graf/Dyna/ShapeNumbers.h"

#include <iterator>

namespace {

// What each kind's owner does with an item and its usages.
struct ItemKindOps {
    // The key FindKind searches by; one row per kind, since the first match wins.
    int16_t kind;
    bool (*exists)(int16_t item);
    bool (*isUsed)(int16_t item);
    // False when some usage cannot simply be cleared, so that only a replacement lets the item go.
    bool (*usagesRemovable)(int16_t item);
    bool (*removeUsages)(int16_t item);
    bool (*replaceUsages)(int16_t old, int16_t replacement);
    void (*deleteAndCloseUp)(int16_t item);
    int16_t (*duplicate)(int16_t item);
    // The two items change places and their usages follow them.
    void (*swap)(int16_t a, int16_t b);
};

// Turns an item number into the unsigned form some owners take. The exists entries test n > 0
// first, because -1 would become 65535 and could name a real record.
uint16_t Unsigned(int16_t item) {
    return static_cast<uint16_t>(item);
}

// Stands in for usagesRemovable in the kinds whose usages can always be cleared.
bool AnyNumber(int16_t) {
    return true;
}

// Lambdas without captures convert to plain function pointers; they are used where the owner's
// function takes or returns another integer type. The entries must follow the member order of
// ItemKindOps: two neighbours of the same signature, such as exists and isUsed, would change
// places without a compile error.
const ItemKindOps kItemKinds[] = {
    {LibraryItemKind::ExecShapes, [](int16_t n) { return n > 0 && ExecShapeExists(Unsigned(n)); },
     [](int16_t n) { return IsExecShapeReferenced(n); }, AnyNumber, [](int16_t n) { return ClearExecShapeRefs(n); },
     [](int16_t from, int16_t to) { return ReplaceExecShapeRefs(from, to); },
     [](int16_t n) { DeleteExecShapeAndCloseGap(Unsigned(n)); },
     [](int16_t n) { return static_cast<int16_t>(DuplicateExecShape(Unsigned(n))); },
     [](int16_t a, int16_t b) { SwapExecShapes(Unsigned(a), Unsigned(b)); }},
    // A shape drawn as another shape's arrowhead keeps its usage: the arrowhead cannot be taken away.
    {LibraryItemKind::Shapes, [](int16_t n) { return n > 0 && Shape::Exists(Unsigned(n)); }, IsShapeUsed,
     IsShapeFreeOfArrowheadUse, ClearShapeNumber, ChangeShapeNumber, DeleteShapeAndCloseGap,
     [](int16_t n) { return static_cast<int16_t>(Shape::Duplicate(Unsigned(n), 0)); }, SwapShapes},
    {LibraryItemKind::LineStyles, [](int16_t n) { return n > 0 && LineStyleExists(Unsigned(n)); },
     [](int16_t n) { return IsLineStyleUsed(n); }, AnyNumber, [](int16_t n) { return ClearLineStyleRefs(n); },
     [](int16_t from, int16_t to) { return ReplaceLineStyleRefs(from, to); },
     [](int16_t n) { DeleteLineStyleAndCloseGap(Unsigned(n)); },
     [](int16_t n) { return static_cast<int16_t>(DuplicateLineStyle(Unsigned(n), 0)); },
     [](int16_t a, int16_t b) { SwapLineStyles(Unsigned(a), Unsigned(b)); }},
    // Removing a definition takes its assignments with it; its entries keep their notes.
    {LibraryItemKind::Articulations,
     [](int16_t n) { return n > 0 && OtherInciExists(OtherTag::ArticDef, Unsigned(n), 0); }, ArticDefIsAssigned,
     AnyNumber, DeleteArticAssignsOfDef, ReplaceAssignedArticDef, RemoveArticDef, DuplicateArticDef, SwapArticDefs},
    // A staff whose percussion layout goes keeps its notes and takes no layout.
    {LibraryItemKind::PercussionMaps, [](int16_t n) { return n > 0 && PercussionMapExists(n); }, IsPercussionMapUsed,
     AnyNumber, ClearDrumStaffMapRefs, ReplaceDrumStaffMapRefs, DeletePercussionMapAndShift, DuplicatePercussionMap,
     SwapPercussionMaps},
    // A chord whose suffix goes keeps its root and shows no suffix.
    {LibraryItemKind::ChordSuffixes, [](int16_t n) { return n > 0 && SuffixExists(n); }, SuffixUsedByChords, AnyNumber,
     ClearSuffixInChords, ReplaceSuffixInChords, DeleteSuffix, DuplicateSuffix, SwapSuffixes},
};

const ItemKindOps* FindKind(int16_t kind) {
    for (const ItemKindOps& ops : kItemKinds)
        if (ops.kind == kind)
            return &ops;
    return nullptr;
}

// A replacement takes over the usages only when it is another item of the kind that exists.
bool IsReplacementFor(const ItemKindOps& ops, int16_t item, int16_t replacement) {
    // The replacement must differ from the item, otherwise its usages would still name the number
    // about to be deleted.
    return replacement > 0 && replacement != item && ops.exists(replacement);
}

} // namespace

bool IsLibraryItemKind(int16_t kind) {
    return FindKind(kind) != nullptr;
}

bool LibraryItemExists(int16_t kind, int16_t item) {
    const ItemKindOps* ops = FindKind(kind);
    return ops && ops->exists(item);
}

bool IsLibraryItemUsed(int16_t kind, int16_t item) {
    const ItemKindOps* ops = FindKind(kind);
    return ops && ops->isUsed(item);
}

// Neither number is checked for existence here; RemoveLibraryItem does that itself through
// IsReplacementFor.
bool ReplaceItemUsages(int16_t kind, int16_t old, int16_t replacement) {
    const ItemKindOps* ops = FindKind(kind);
    return ops && old != replacement && ops->replaceUsages(old, replacement);
}

// Neither looks at usages nor asks; a caller that cares about them uses RemoveLibraryItem.
bool DeleteLibraryItem(int16_t kind, int16_t item) {
    const ItemKindOps* ops = FindKind(kind);
    if (!ops || !ops->exists(item))
        return false;
    ops->deleteAndCloseUp(item);
    return true;
}

bool DuplicateLibraryItem(int16_t kind, int16_t item, int16_t& newItem) {
    const ItemKindOps* ops = FindKind(kind);
    // newItem is written in every case, and 0 stands for no copy.
    newItem = ops && ops->exists(item) ? ops->duplicate(item) : int16_t{0};
    return newItem > 0;
}

bool SwapLibraryItems(int16_t kind, int16_t a, int16_t b) {
    const ItemKindOps* ops = FindKind(kind);
    if (!ops || a == b || !ops->exists(a) || !ops->exists(b))
        return false;
    ops->swap(a, b);
    return true;
}

bool RemoveLibraryItem(int16_t kind, RemoveRequest& request, ItemRemovalQuestions& questions) {
    if (kind == LibraryItemKind::FretGroups)
        return false;
    // Cleared before the item is looked up, so a caller that gets false for an unknown item does
    // not read an old value.
    if (request.changed)
        *request.changed = 0;
    const ItemKindOps* ops = FindKind(kind);
    const int16_t item = request.item;
    if (!ops || !ops->exists(item))
        return false;
    int32_t ownMode = RemoveAnswer::Ask;
    // Bound to the caller's mode when there is one, so an answer given for this item also governs
    // the next items of the same removal. Without one the local starts at Ask and is forgotten on
    // return.
    int32_t& mode = request.answerMode ? *request.answerMode : ownMode;
    const int16_t given = request.replacement;
    const bool givenReplaces = given != kAskInUseDialog && given != kAskYesNoCancel;
    // The mode matters only for a used item; an unused one is deleted even when the mode is
    // SkipUsed or Cancel.
    if (ops->isUsed(item)) {
        int16_t replacement = 0;
        // Tested before the mode: here even Proceed does not help, and only a valid replacement
        // named in the request does.
        if (!ops->usagesRemovable(item)) {
            if (!givenReplaces || !IsReplacementFor(*ops, item, given)) {
                questions.SayItemCannotBeRemoved(kind, item);
                return false;
            }
            replacement = given;
        } else if (mode == RemoveAnswer::Cancel) {
            return false;
        } else if (mode == RemoveAnswer::SkipUsed) {
            return true;
        } else if (mode == RemoveAnswer::Ask && given == kAskYesNoCancel) {
            // Yes is stored as Proceed. For the next used item no branch of this chain then
            // matches, replacement stays 0 and its usages are removed without a question.
            switch (questions.AskRemoveUsages(kind, item)) {
            case RemoveQuestionAnswer::Yes:
                mode = RemoveAnswer::Proceed;
                break;
            case RemoveQuestionAnswer::No:
                mode = RemoveAnswer::SkipUsed;
                return true;
            default:
                mode = RemoveAnswer::Cancel;
                return false;
            }
        } else if (mode == RemoveAnswer::Ask && givenReplaces) {
            // A replacement named in the request is used without asking, and the mode stays Ask.
            // An unfit one, such as the item itself, ends the removal before anything has changed.
            if (!IsReplacementFor(*ops, item, given))
                return false;
            replacement = given;
        } else if (mode == RemoveAnswer::Ask) {
            int16_t chosen = 0;
            const int choice = questions.RunItemInUseDialog(kind, request.context, chosen);
            mode = choice == ItemInUseChoice::Cancel ? RemoveAnswer::Cancel : RemoveAnswer::Proceed;
            if (choice == ItemInUseChoice::Replace) {
                if (!IsReplacementFor(*ops, item, chosen))
                    return false;
                replacement = chosen;
            } else if (choice != ItemInUseChoice::RemoveUsages)
                return false;
        }
        // Usages are settled while the old numbers still hold. With item 4 replaced by 7, they
        // first name 7; closing up then moves both that item and its usages to 6.
        if (replacement != 0)
            ops->replaceUsages(item, replacement);
        else
            ops->removeUsages(item);
        // Reported before the second check, so the caller learns of changed usages even when the
        // item stays.
        if (request.changed)
            *request.changed = 1;
        // A usage the kind's owner could not take away keeps the item: closing up would hand it the next item.
        if (ops->isUsed(item)) {
            questions.SayItemCannotBeRemoved(kind, item);
            return false;
        }
    }
    // Later items move down here, so a caller removing several should go from the highest number
    // down: once 3 is gone, the former 5 is 4.
    ops->deleteAndCloseUp(item);
    return true;
}
