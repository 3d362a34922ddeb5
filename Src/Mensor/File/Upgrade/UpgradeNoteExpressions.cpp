/*
 * Gives note expressions flagged for a definition of their own one that unflagged expressions do
 * not use. It first gathers the note expressions into memory, then settles each flagged one by
 * changing the alignment of its definition or by splitting the definition in two. The gathered
 * list is kept in step with the store, since later turns decide from it. The flags are cleared
 * only after the whole list is settled, and merging of duplicate definitions comes last.
 */
#include "Mensor/File/Upgrade/UpgradeNoteExpressions.h"

#include "Mensor/File/Records/ExprDefCopies.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeExpressions.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"

#include <algorithm>
#include <vector>

namespace {

// The note expression keeps a definition of its own.
constexpr uint16_t kOwnDefinition = 0x0800;
// The note group's alignment of the two sides.
constexpr int16_t kSharedSide = 3, kOwnSide = 4;
constexpr int kNameLength = 97;

// A copy of one incident with the key it came from. Changes to the words reach the document only
// through Save.
struct NoteExpr {
    eDetailKey key;
    int16_t w[kDetailInciWords];
    uint16_t Flags() const { return static_cast<uint16_t>(w[kNoteExprFlagWord]); }
    bool IsText() const { return (Flags() & kNoteExprText) != 0; }
    bool Own() const { return (Flags() & kOwnDefinition) != 0; }
    uint16_t Definition() const { return static_cast<uint16_t>(w[kNoteExprDefinitionWord]); }
    void Save() const {
        SaveDetailInci(DetailTag::NoteExpression, static_cast<uint16_t>(key.cmper1), static_cast<uint16_t>(key.cmper2),
                       key.inci, w);
    }
};

void NameDefinition(uint16_t number, UINT text) {
    char name[kNameLength] = {};
    LoadStringResourceA(text, name, kNameLength);
    SetTextExprDefName(number, name);
}

} // namespace

void SeparateSharedExpressionDefs() {
    AdvanceUpgradeProgress();
    // Both numbers are taken before the loop makes copies, because the merges at the end need the
    // state from before it.
    const uint16_t firstText = NextFreeExprDef(OtherTag::TextExprDef);
    const uint16_t firstShape = NextFreeExprDef(OtherTag::ShapeExprDef);
    std::vector<NoteExpr> notes;
    ForEachDetailIncident(DetailTag::NoteExpression, [&](const eDetailKey& key, const int16_t* w) {
        NoteExpr n{key, {}};
        std::copy(w, w + kDetailInciWords, n.w);
        notes.push_back(n);
        return false;
    });
    for (NoteExpr& n : notes) {
        if (!n.Own())
            continue;
        const bool text = n.IsText();
        const uint16_t d = n.Definition();
        const int16_t tag = text ? OtherTag::TextExprDef : OtherTag::ShapeExprDef;
        // The expression itself is left out by its address, so the list must not grow or be
        // reordered while the loop runs.
        auto sameDefinition = [&](const NoteExpr& x) { return &x != &n && x.IsText() == text && x.Definition() == d; };
        int16_t def[kExprDefWords];
        if (d == 0 || !LoadOtherWords(tag, d, def, kExprDefWords))
            continue;
        const int16_t k = def[kExprDefNoteAlignWord];
        // With no unflagged user the definition need not be split; its alignment is simply set to
        // the flagged side.
        if (std::none_of(notes.begin(), notes.end(),
                         [&](const NoteExpr& x) { return sameDefinition(x) && !x.Own(); })) {
            if (k != kOwnSide) {
                def[kExprDefNoteAlignWord] = kOwnSide;
                SaveOtherWords(tag, d, def, kExprDefWords);
            }
        } else if (k == kSharedSide || k == kOwnSide) {
            // A shared definition is split only when its alignment is 3 or 4. The copy is made
            // before the original changes, so it carries the old alignment.
            const uint16_t copy = text ? CopyTextExprDef(d, 0) : CopyShapeExprDef(d, 0);
            if (copy == 0)
                continue;
            def[kExprDefNoteAlignWord] = k == kOwnSide ? kSharedSide : kOwnSide;
            SaveOtherWords(tag, d, def, kExprDefWords);
            // The side that keeps the old alignment goes to the copy. With definition 12 at
            // alignment 4 and copy 40, 12 turns to 3 and serves the unflagged ones, and 40 serves
            // the flagged. At alignment 3 the roles swap: 12 turns to 4 for the flagged and 40
            // goes to the unflagged.
            const uint16_t own = k == kOwnSide ? copy : d, shared = k == kOwnSide ? d : copy;
            if (text) {
                NameDefinition(own, LibraryString::SeparatedNoteExpressionName);
                NameDefinition(shared, LibraryString::SharedNoteExpressionName);
            }
            // The other users move at once, flagged ones included. When a later turn reaches one
            // of those, it finds no unflagged user and makes no second copy.
            for (NoteExpr& x : notes)
                if (sameDefinition(x)) {
                    x.w[kNoteExprDefinitionWord] = static_cast<int16_t>(x.Own() ? own : shared);
                    x.Save();
                }
            n.w[kNoteExprDefinitionWord] = static_cast<int16_t>(own);
        }
        n.Save();
    }
    // This waits for a loop of its own because Own() is asked about the whole list in each turn
    // above. Clearing a flag earlier would make that expression count as an unflagged user.
    for (NoteExpr& n : notes)
        if (n.Own()) {
            n.w[kNoteExprFlagWord] = static_cast<int16_t>(n.Flags() & ~kOwnDefinition);
            n.Save();
        }
    MergeDuplicateTextExprDefs(firstText);
    MergeDuplicateShapeExprDefs(firstShape);
}
