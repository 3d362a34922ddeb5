#pragma once
// Smart find: the passages of the score whose rhythm equals that of a passage on one staff (the selection), found
// and selected one after another; at each the markings of the source passage (entry-attached smart shapes,
// articulations, measure-attached smart shapes, expressions) can be applied, added to the passage's own or in
// their place. Edit > Smart Find opens it with the selection as the source and the whole score as the search.

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/Util/ScvList.h"
#include "Platform/Win32/WinTypes.h"
#include "Scv/Edits/MassEditState.h"

#include <cstdint>

namespace SmartFindDialog {
inline constexpr WORD kTemplate = 50049;
namespace Item {
inline constexpr int EntryShapes = 50050, Articulations = 50051, MeasureShapes = 50052, Expressions = 50054,
                     Replace = 50055, Find = 50056, FindNext = 50057, Apply = 50058, Unused = 50059, Done = 50060;
} // namespace Item
// The bits of the remembered check boxes, in the order of the option bytes.
inline constexpr uint32_t kBoxFlags[] = {0x1, 0x2, 0x4, 0x10, 0x100};
inline constexpr int kBoxItems[] = {Item::EntryShapes, Item::Articulations, Item::MeasureShapes, Item::Expressions,
                                    Item::Replace};
inline constexpr int kOptionCount = 5;
// Runs of two passages match when their durations differ by at most this many MDUR.
inline constexpr int32_t kDurationTolerance = 10;
} // namespace SmartFindDialog

// The option bytes, by what they choose.
namespace SmartFindOption {
inline constexpr int EntryShapes = 0, Articulations = 1, MeasureShapes = 2, Expressions = 3, Replace = 4;
} // namespace SmartFindOption

// The program-wide memory of the check boxes (all checked at first).
uint32_t GetSmartFindFlags();
void SetSmartFindFlags(uint32_t flags);

// Copies of the entries of one staff and layer over a region, in time order, with the music point of each.
struct SmartFindEntryList {
    SCVLIST<TENTRY> entries;
    SCVLIST<SCVMUSICPOINT> points;
    int GetSize() const { return entries.GetSize(); }
};

// One rhythmic unit from the first index: a note with the notes it is tied on to, or a run of rests (grace notes
// before it are passed over). Its duration; the index of its last entry and whether it is of notes come out. 0
// with runEnd past last when nothing is left.
int32_t GetRunDuration(const SmartFindEntryList& list, int first, int last, int& runEnd, bool& notes);
// The entries of the layer over the region, which must lie on one staff; a measure with none gets a rest of the
// measure's duration. False for a region over several staves or a slot without a staff, or when the user stops.
bool CollectRegionEntries(SmartFindEntryList& list, const SCVREGION& region, int layer, MassEditState* report);

class CSmartFindDlg {
public:
    enum class FindResult { Found, Finished, Stopped };

    CSmartFindDlg(const SCVREGION& source, const SCVREGION& search);

    // The dialog's controls set up (null: no window, as a script runs it) and the source passage collected.
    void OnInitDialog(HWND dialog);
    FindResult FindStep();
    bool FindNext(bool& error);
    bool MatchAt(int target, int& end) const;
    // The markings of the source applied to the current match as one undoable edit.
    bool Paint(int start);
    bool ApplyToMatch() { return matchStart >= 0 && Paint(matchStart); }
    void SelectMatch();
    void OnCancel();
    void StoreFlags() const;

    void SetOption(int option, bool on) { options[option] = on ? 1 : 0; }
    bool GetOption(int option) const { return options[option] != 0; }
    const SCVREGION& GetMatch() const { return match; }
    int GetSourceCount() const { return sourceCount; }
    bool IsPainted() const { return painted; }

private:
    bool RefillTargets(int16_t slot, int layer, bool& error);
    // Source and target entries paired run by run from a target index.
    void PairRuns(int target, SCVLIST<int32_t>& pairs) const;
    void CopyEntryMarkings(const SCVLIST<int32_t>& pairs);
    void CopyExpressions();

    HWND dialog = nullptr;
    SCVREGION source;
    SCVREGION search;
    SmartFindEntryList sourceList;
    SmartFindEntryList targetList;
    int16_t slot = 0;
    int layer = 0;
    int index = 0;
    int32_t firstSourceEntry = 0;
    int sourceCount = 0;
    int16_t loadedSlot = -1;
    int loadedLayer = -1;
    int matchStart = -1;
    int matchEnd = -1;
    uint8_t options[SmartFindDialog::kOptionCount] = {};
    bool painted = false;
    bool finished = false;
    SCVREGION match;
    MassEditState progress;
};

// Edit > Smart Find: enabled for a selection on one staff.
bool CanRunSmartFind();
bool RunSmartFindCommand(HWND owner);
