/*
 * Edits the techniques of a preference set as a tree of folders, with rows of detail controls for
 * the selected nodes. A single file-level state holds the working tree, the selection and the
 * clipboard; the set receives the tree's stored form after a change. Most operations first read
 * the detail controls into the selected records, then change the tree, store it and show browser,
 * controls and buttons anew. While the code fills controls itself it raises a flag, so that the
 * notices this causes are not taken for the user's edits. OpenTechniquesPage has to run before
 * LoadTechniqueTree, because it measures the column width and tree height that the drawing uses.
 */
#include "Scv/PlugIns/VivenzaPlayback/dialogs/TechniquesPage.h"

#include "Platform/Mfc/WinUser.h"
#include "Platform/Mfc/WindowFonts.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"
#include "Scv/PlugIns/VivenzaPlayback/dialogs/DialogControls.h"
#include "Scv/PlugIns/VivenzaPlayback/preferences/TechniqueCodes.h"
#include "Scv/PlugIns/VivenzaPlayback/preferences/TechniqueTree.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace vzp {
namespace {

// The place of the tree's header bar, and the labels of the detail rows.
constexpr int32_t kTreeHeader = 1230;
// The preferences dialog's registered controls: the header's place, then the technique tree it stands over, both
// growing with the window.
constexpr UcontrolDesc kPreferencesControls[] = {
    {kTreeHeader, 0, ControlKindCode::head, ControlFlag::kPlaceholder | ControlFlag::kFollowsWindow, 0, 0},
    {TechniqueItem::kTree, 0, ControlKindCode::datb, ControlFlag::kFollowsWindow, 0, 0},
    {}};
// The labels are only shown and hidden with the rows; they are not in the list of controls that
// get enabled and disabled.
constexpr std::array<int32_t, 7> kRowLabels{15603, 15604, 15605, 15606, 15607, 15608, 15609};
// ShowTechniquePanel enables these for a selection made of techniques alone, and
// EnableTechniquesPage turns them off for a locked set. A control added to the detail rows belongs
// here too, or it stays usable in both cases.
constexpr std::array<int32_t, 18> kDetailControls{
    TechniqueItem::kName,       TechniqueItem::kInstrument,   TechniqueItem::kTechnique, TechniqueItem::kAction1,
    TechniqueItem::kValue1,     TechniqueItem::kSecondValue1, TechniqueItem::kPpLabel1,  TechniqueItem::kAction2,
    TechniqueItem::kValue2,     TechniqueItem::kSecondValue2, TechniqueItem::kPpLabel2,  TechniqueItem::kAnd,
    TechniqueItem::kAction3,    TechniqueItem::kValue3,       TechniqueItem::kPpLabel3,  TechniqueItem::kFilter,
    TechniqueItem::kFilterText, TechniqueItem::kUse};
// The first widens the line a technique's text is laid out on beyond the tree's client area; the
// second is the space left above the Use box when the tree fills the room of the hidden rows.
constexpr int kColumnsMargin = 50, kTallTreeGap = 8;
// A technique in a folder: its text starts past two indents, its picture and the margins around the picture.
constexpr int kTechniqueDepth = 2, kPictureMargins = 11;
constexpr int kFolderImage = BrowserImage::kContainer, kUsedImage = BrowserImage::kUsed,
              kUnusedImage = BrowserImage::kUnused;

// Items of the pass-text table the page shows.
enum PageText : int16_t {
    kUntitledTechnique = 24,
    kCopySuffix = 25,
    kShowDetails = 46,
    kHideDetails = 47,
    kUntitledFolder = 48,
};

// The selection holds node ids rather than pointers, because the tree is replaced on loading and
// its nodes can be added, moved and deleted. Its first entry matters: it gives the record that the
// detail controls compare the others with.
struct PageState {
    TechniqueTree tree;
    // Kept while the plug-in is loaded, as the dialog's remembered selection.
    std::vector<int32_t> selection;
    // What the tree's copy key took, for its paste key.
    std::vector<TechniqueNode> clipboard;
    // Up while the code changes controls or the browser itself. The handlers for selection, lists,
    // values and texts return early then; otherwise a half-filled panel would be stored into the
    // records.
    bool filling = false;
    bool detailsHidden = true;
    // Width in pixels that a technique's line is laid out on, for example 450 for a tree whose
    // client area is 400 wide.
    int columns = 0;
    // The tree's height above the detail rows, as the page's template gives it.
    int shownHeight = 0;
};

PageState techniquesPage;

std::string PageString(int16_t item) {
    return TableItem(kPassTexts, item);
}

HWND Tree(const Uwindow& window) {
    return window.ControlHandle(TechniqueItem::kTree);
}

// Measures in the given font, or in the tree's own when none is given. Without a device context
// the number of characters stands in for the width, so callers get a usable number in any case.
int TextWidth(HWND tree, const std::string& text, HGDIOBJ font = nullptr) {
    HDC dc = GetDC(tree);
    if (!dc)
        return static_cast<int>(text.size());
    HGDIOBJ before = SelectObject(dc, font ? font : reinterpret_cast<HGDIOBJ>(SendMessageW(tree, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // The earlier font goes back in before the release, since a device context should be returned
    // with the objects it came with.
    if (before)
        SelectObject(dc, before);
    ReleaseDC(tree, dc);
    return size.cx;
}

// The text depends on the tree's font and on the column width of the page, so both must be settled
// before items are filled. Table lookup and measuring are passed in as functions, which keeps
// window calls out of TechniqueItemText.
std::string ItemText(HWND tree, const TechniqueNode& node) {
    return TechniqueItemText(
        &node.record, ItemPart::kLine, [](unsigned table, int16_t item) { return TableItem(table, item); },
        [tree](const std::string& text) { return TextWidth(tree, text); }, techniquesPage.columns);
}

// The wide text is a local that lives until the message returns, and the control only reads it,
// which is why the const can be cast away. Both image fields get the same picture, so selecting an
// item does not change it. A folder shows the folder picture whatever its flags say.
void SetItem(HWND tree, HTREEITEM item, const TechniqueNode& node) {
    const std::u16string text = AnsiToWide(ItemText(tree, node));
    TVITEMW it{};
    it.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    it.hItem = item;
    it.pszText = const_cast<char16_t*>(text.c_str());
    it.iImage = it.iSelectedImage =
        node.folder ? kFolderImage : ((node.record.flags & TechniqueFlag::kUsed) ? kUsedImage : kUnusedImage);
    SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
}

void RedrawSelected(Uwindow& window) {
    for (const int32_t id : techniquesPage.selection)
        window.UpdateBrowserItem(TechniqueItem::kTree, 0, id);
}

// The browser asks for the item of a node: inserted last under its parent's item, or refreshed when it is there.
void FillBrowserItem(const Uwindow& window, int32_t id) {
    const TechniqueNode* node = techniquesPage.tree.Find(id);
    HWND tree = Tree(window);
    if (!node || !tree)
        return;
    HTREEITEM item = FindTreeItem(tree, id);
    if (!item) {
        // A parent that is not in the control yet puts the node at the top level, so parents have
        // to be filled before their children. Parent 0 marks a top-level node.
        HTREEITEM parent = node->parent != 0 ? FindTreeItem(tree, node->parent) : nullptr;
        TVINSERTSTRUCTW in{};
        in.hParent = parent ? parent : TVI_ROOT;
        in.hInsertAfter = TVI_LAST;
        // The new item carries just its id; text and picture come from SetItem below, the same way
        // as for a refreshed item.
        in.item.mask = TVIF_PARAM;
        in.item.lParam = id;
        item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&in)));
    }
    if (item)
        SetItem(tree, item, *node);
}

// The folders' expanded state as the tree control shows it.
void TakeExpandedState(const Uwindow& window) {
    HWND tree = Tree(window);
    for (HTREEITEM item = NextTreeItem(tree, TVI_ROOT, true); item; item = NextTreeItem(tree, item, true)) {
        TechniqueNode* node = techniquesPage.tree.Find(TreeItemId(tree, item));
        // Techniques have no expanded state to keep, and an item whose id the tree does not know
        // is passed over.
        if (!node || !node->folder)
            continue;
        TVITEMW it{};
        it.mask = TVIF_HANDLE | TVIF_STATE;
        it.hItem = item;
        it.stateMask = TVIS_EXPANDED;
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
        node->expanded = (it.state & TVIS_EXPANDED) != 0;
    }
}

// Null when nothing is selected or the id is no longer in the tree, so callers test the result
// before using it.
const TechniqueNode* FirstSelected() {
    return techniquesPage.selection.empty() ? nullptr : techniquesPage.tree.Find(techniquesPage.selection.front());
}

void FillValueList(Uwindow& window, int32_t id, int16_t list) {
    HWND combo = window.ControlHandle(id);
    // Emptied first, because adding would otherwise append to the texts of the previous action
    // kind. This also drops the list's choice, which the caller has to set again.
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (const std::string& text : ValueListTexts(list))
        AddComboBoxItem(combo, DynString(text));
}

void FillTableList(Uwindow& window, int32_t id, unsigned table) {
    FillComboBox(id, table, GetParent(window.ControlHandle(id)));
}

bool DetailsShown() {
    return !techniquesPage.detailsHidden;
}

// Hidden details win over `on`, so callers can ask for what the record needs without looking at
// the state of the rows.
void ShowDetail(Uwindow& window, int32_t id, bool on) {
    ShowWindow(window.ControlHandle(id), on && DetailsShown() ? SW_SHOW : SW_HIDE);
}

// The value lists of one action shown for its kind.
void ActionLists(Uwindow& window, int action, int16_t kind) {
    // One row for each action, reached by the action's number less 1, so the number must be 1 to
    // 3. The third action has no second value list, which the 0 marks.
    static constexpr std::array<std::array<int32_t, 3>, 3> kIds{
        {{TechniqueItem::kValue1, TechniqueItem::kSecondValue1, TechniqueItem::kPpLabel1},
         {TechniqueItem::kValue2, TechniqueItem::kSecondValue2, TechniqueItem::kPpLabel2},
         {TechniqueItem::kValue3, 0, TechniqueItem::kPpLabel3}}};
    const auto& ids = kIds[static_cast<size_t>(action - 1)];
    const ActionValueLists lists = ValueListsOf(kind, action);
    ShowDetail(window, ids[0], lists.first != 0);
    if (ids[1] != 0)
        ShowDetail(window, ids[1], lists.second != 0);
    ShowDetail(window, ids[2], lists.ppBaseLabel);
    // This control depends on the second action's kind alone, so the calls for actions 1 and 3
    // leave it as it is.
    if (action == 2)
        ShowDetail(window, TechniqueItem::kAnd, kind == ActionKind::kTheseNotesOnly);
}

// The lists that follow the instrument class, the technique and the action kinds of the record.
void UpdateDependentLists(Uwindow& window, const TechniqueRecord& r) {
    const unsigned family = TechniqueFamilyTable(r.instrumentClass);
    window.Enable(TechniqueItem::kTechnique, r.instrumentClass != 0);
    // A class without a technique table leaves the list's old contents in place.
    if (family != 0)
        FillTableList(window, TechniqueItem::kTechnique, family);
    const bool custom = IsCustomText(r);
    FillTableList(window, TechniqueItem::kFilter,
                  custom ? TechniqueTable::kCustomTextFilter : TechniqueTable::kFilters);
    // These filter kinds take no text, so the text box is disabled for them. A custom text
    // technique keeps its box enabled whatever its filter kind holds.
    const bool textless =
        !custom && (r.filterKind == FilterKind::kNone || r.filterKind == FilterKind::kSoftSynth ||
                    r.filterKind == FilterKind::kSoftSynthOrDefault || r.filterKind == FilterKind::kDefaultExternal);
    window.Enable(TechniqueItem::kFilterText, !textless);
    ActionLists(window, 1, r.action1.kind);
    ActionLists(window, 2, r.action2.kind);
    ActionLists(window, 3, r.action3Kind);
    // Only lists that the kinds offer are filled again. The others were hidden by ActionLists just
    // above, so their old contents do not show.
    for (const auto& [id, list] : {std::pair{TechniqueItem::kValue1, ValueListsOf(r.action1.kind, 1).first},
                                   std::pair{TechniqueItem::kSecondValue1, ValueListsOf(r.action1.kind, 1).second},
                                   std::pair{TechniqueItem::kValue2, ValueListsOf(r.action2.kind, 2).first},
                                   std::pair{TechniqueItem::kSecondValue2, ValueListsOf(r.action2.kind, 2).second},
                                   std::pair{TechniqueItem::kValue3, ValueListsOf(r.action3Kind, 3).first}})
        if (list != 0)
            FillValueList(window, id, list);
}

// What a changed class or action kind starts with: the family's first technique, the kind's default values.
void Refilled(TechniqueRecord& r, int32_t changed) {
    // Runs after the changed list's new code is already in the record, and resets what hangs on
    // it. A changed technique or filter has nothing that depends on it and falls to the default
    // case.
    switch (changed) {
    case TechniqueItem::kInstrument:
        r.technique = CodeAtPosition(TechniqueList::kTechnique, TechniqueFamilyTable(r.instrumentClass), 1);
        // A class that belongs to the kAny table also loses its filter, both kind and text.
        if (TechniqueFamilyTable(r.instrumentClass) == TechniqueTable::kAny) {
            r.filterKind = FilterKind::kNone;
            SetFilterText(r, "");
        }
        break;
    case TechniqueItem::kAction1:
        // The first value takes the kind's own default. The second starts at 0, which the panel
        // shows as position 1 of its list.
        r.action1.value1 = ValueListsOf(r.action1.kind, 1).firstDefault;
        r.action1.value2 = 0;
        break;
    case TechniqueItem::kAction2:
        r.action2.value1 = ValueListsOf(r.action2.kind, 2).firstDefault;
        r.action2.value2 = 0;
        break;
    case TechniqueItem::kAction3:
        r.action3Value = ValueListsOf(r.action3Kind, 3).firstDefault;
        break;
    default:
        break;
    }
}

// Positions count from 1 and 0 shows no choice; a negative position is treated as no choice too.
void SetChoice(Uwindow& window, int32_t id, int position) {
    window.SetValue(id, static_cast<float>(std::max(position, 0)));
}

// The detail controls show the selected techniques merged field by field: a field on which they differ shows no
// choice (the Use box its undecided state, the filter text nothing), so that storing the controls back keeps each
// record's own value there. The name shows for one node alone; a folder shows its name only; folders and techniques
// together disable everything.
void ShowTechniquePanel(Uwindow& window) {
    // Setting the controls below can come back as hits, which would store the panel while it is
    // half filled. Each way out of this method has to lower the flag again.
    techniquesPage.filling = true;
    std::vector<const TechniqueNode*> nodes;
    // Ids that the tree no longer has are left out, so a selection of stale ids behaves like an
    // empty one.
    for (const int32_t id : techniquesPage.selection)
        if (const TechniqueNode* node = techniquesPage.tree.Find(id))
            nodes.push_back(node);
    const auto folder = [](const TechniqueNode* n) { return n->folder; };
    const bool anyFolder = std::any_of(nodes.begin(), nodes.end(), folder);
    const bool technique = !nodes.empty() && !anyFolder;
    for (const int32_t id : kDetailControls)
        window.Enable(id, technique);
    // The loop above enabled the name for techniques only; this widens it to a selection made of
    // folders alone. Two folders can be named together, while a folder and a technique cannot.
    window.Enable(TechniqueItem::kName,
                  !nodes.empty() && (technique || std::all_of(nodes.begin(), nodes.end(), folder)));
    window.SetText(TechniqueItem::kName, DynString(nodes.size() == 1 ? nodes.front()->record.name : ""));
    // For folders, a mixed selection or none, the lists are set to no choice and the text is
    // emptied. Position 0 and empty text are what ReadTechniquePanel skips, so nothing shown here
    // reaches a record.
    if (!technique) {
        for (const int32_t id :
             {TechniqueItem::kInstrument, TechniqueItem::kTechnique, TechniqueItem::kAction1, TechniqueItem::kAction2,
              TechniqueItem::kAction3, TechniqueItem::kFilter, TechniqueItem::kValue1, TechniqueItem::kSecondValue1,
              TechniqueItem::kValue2, TechniqueItem::kSecondValue2, TechniqueItem::kValue3})
            window.SetValue(id, 0);
        window.SetText(TechniqueItem::kFilterText, DynString());
        window.SetValue(TechniqueItem::kUse, 0);
        techniquesPage.filling = false;
        return;
    }
    // The first selected technique is the reference: a field counts as shared when each of the
    // others equals it, and its value is then the one shown.
    const TechniqueRecord& r = nodes.front()->record;
    const auto same = [&nodes, &r](auto field) {
        return std::all_of(nodes.begin(), nodes.end(),
                           [&](const TechniqueNode* n) { return field(n->record) == field(r); });
    };
    const auto show = [&window](int32_t id, bool shown, int position) { SetChoice(window, id, shown ? position : 0); };
    const unsigned family = TechniqueFamilyTable(r.instrumentClass);
    // Has to come before the choices are set, because filling a list anew drops its choice and the
    // positions below refer to the new contents.
    UpdateDependentLists(window, r);
    show(TechniqueItem::kInstrument, same([](const TechniqueRecord& t) { return t.instrumentClass; }),
         PositionOfCode(TechniqueList::kInstrument, 0, r.instrumentClass));
    // The class is compared along with the technique, since a technique code is looked up in its
    // class's table. Class 1 with code 3 and class 2 with code 3 are therefore different, and the
    // list shows no choice.
    show(TechniqueItem::kTechnique, same([](const TechniqueRecord& t) {
             return std::pair{t.instrumentClass, t.technique};
         }),
         PositionOfCode(TechniqueList::kTechnique, family, r.technique));
    show(TechniqueItem::kAction1, same([](const TechniqueRecord& t) { return t.action1.kind; }),
         PositionOfCode(TechniqueList::kAction1, 0, r.action1.kind));
    show(TechniqueItem::kAction2, same([](const TechniqueRecord& t) { return t.action2.kind; }),
         PositionOfCode(TechniqueList::kAction2, 0, r.action2.kind));
    show(TechniqueItem::kAction3, same([](const TechniqueRecord& t) { return t.action3Kind; }),
         PositionOfCode(TechniqueList::kAction3, 0, r.action3Kind));
    // A custom text technique uses a filter list of its own, where position 1 is shown. Pairing
    // the kind with that state keeps it from matching an ordinary technique that has the same
    // filter kind.
    show(TechniqueItem::kFilter, same([](const TechniqueRecord& t) {
             return std::pair{IsCustomText(t), t.filterKind};
         }),
         IsCustomText(r) ? 1 : PositionOfCode(TechniqueList::kFilter, 0, r.filterKind));
    // Values count from 0 and positions from 1: a stored 64 is shown as position 65, and TakeValue
    // turns 65 back into 64.
    show(TechniqueItem::kValue1, same([](const TechniqueRecord& t) { return t.action1.value1; }), r.action1.value1 + 1);
    show(TechniqueItem::kSecondValue1, same([](const TechniqueRecord& t) { return t.action1.value2; }),
         r.action1.value2 + 1);
    show(TechniqueItem::kValue2, same([](const TechniqueRecord& t) { return t.action2.value1; }), r.action2.value1 + 1);
    show(TechniqueItem::kSecondValue2, same([](const TechniqueRecord& t) { return t.action2.value2; }),
         r.action2.value2 + 1);
    show(TechniqueItem::kValue3, same([](const TechniqueRecord& t) { return t.action3Value; }), r.action3Value + 1);
    const bool sameFilter = same([](const TechniqueRecord& t) { return std::string(t.filterText); });
    window.SetText(TechniqueItem::kFilterText, DynString(sameFilter ? r.filterText : ""));
    const auto used = [](const TechniqueNode* n) { return (n->record.flags & TechniqueFlag::kUsed) != 0; };
    // With three techniques of which two are used, neither test holds and the box is undecided;
    // reading the panel then leaves the three marks alone.
    window.SetValue(TechniqueItem::kUse, std::all_of(nodes.begin(), nodes.end(), used)    ? BST_CHECKED
                                         : std::none_of(nodes.begin(), nodes.end(), used) ? BST_UNCHECKED
                                                                                          : BST_INDETERMINATE);
    techniquesPage.filling = false;
}

// A list's choice as a code: nothing changes where it shows none.
void TakeChoice(const Uwindow& window, int32_t id, TechniqueList list, unsigned family, int16_t& field) {
    const auto position = static_cast<int>(window.GetValue(id));
    if (position > 0)
        field = CodeAtPosition(list, family, position);
}

// A value list's choice, where the action's kind offers that list.
void TakeValue(const Uwindow& window, int32_t id, int16_t list, int16_t& field) {
    // A list that the kind does not offer is hidden but may still hold a choice. The test of
    // `list` keeps that leftover out of the record.
    const auto position = static_cast<int>(window.GetValue(id));
    if (position > 0 && list != 0)
        field = static_cast<int16_t>(position - 1);
}

// Writes the controls into each selected node. A control without a choice or text is skipped,
// which is what preserves the separate values of techniques that differ.
void ReadTechniquePanel(const Uwindow& window) {
    const std::string name = window.GetText(TechniqueItem::kName).Text();
    for (const int32_t id : techniquesPage.selection) {
        TechniqueNode* node = techniquesPage.tree.Find(id);
        if (!node)
            continue;
        // The box is empty when several nodes are selected, so an empty name must not be written.
        // A name typed for several nodes goes to each of them.
        if (!name.empty())
            SetTechniqueName(node->record, name);
        if (node->folder)
            continue;
        TechniqueRecord& r = node->record;
        TakeChoice(window, TechniqueItem::kInstrument, TechniqueList::kInstrument, 0, r.instrumentClass);
        // Uses the class taken on the line before. Right after a class change the position still
        // belongs to the old class's list, and the code it yields is replaced when Refilled puts
        // in the new family's first technique.
        TakeChoice(window, TechniqueItem::kTechnique, TechniqueList::kTechnique,
                   TechniqueFamilyTable(r.instrumentClass), r.technique);
        TakeChoice(window, TechniqueItem::kAction1, TechniqueList::kAction1, 0, r.action1.kind);
        TakeChoice(window, TechniqueItem::kAction2, TechniqueList::kAction2, 0, r.action2.kind);
        TakeChoice(window, TechniqueItem::kAction3, TechniqueList::kAction3, 0, r.action3Kind);
        // The custom text list has its own contents, so its position cannot be looked up among the
        // ordinary filter codes; the kind is fixed instead.
        if (IsCustomText(r))
            r.filterKind = FilterKind::kDeviceContains;
        else
            TakeChoice(window, TechniqueItem::kFilter, TechniqueList::kFilter, 0, r.filterKind);
        // Looked up after the action kinds were taken, so the values are checked against the lists
        // of the new kinds. After a change of kind, Refilled then replaces them with that kind's
        // defaults.
        const ActionValueLists first = ValueListsOf(r.action1.kind, 1), second = ValueListsOf(r.action2.kind, 2);
        TakeValue(window, TechniqueItem::kValue1, first.first, r.action1.value1);
        TakeValue(window, TechniqueItem::kSecondValue1, first.second, r.action1.value2);
        TakeValue(window, TechniqueItem::kValue2, second.first, r.action2.value1);
        TakeValue(window, TechniqueItem::kSecondValue2, second.second, r.action2.value2);
        TakeValue(window, TechniqueItem::kValue3, ValueListsOf(r.action3Kind, 3).first, r.action3Value);
        // Only the box itself clears the mark.
        if (window.GetValue(TechniqueItem::kUse) == BST_CHECKED)
            r.flags |= TechniqueFlag::kUsed;
        // An empty box can mean that the selected filter texts differ, so it leaves each record's
        // text as it is.
        const std::string filter = window.GetText(TechniqueItem::kFilterText).Text();
        if (!filter.empty())
            SetFilterText(r, filter);
    }
}

// The reverse of TechniqueTree::Read: the set's techniques are replaced whole by the tree's stored
// form. A change to the tree reaches the set only through here.
void StoreTree(PreferenceSet& set) {
    set.techniques = techniquesPage.tree.Stored();
}

// The browser filled from the tree, its folders opened as they were left; the selection selected again.
void RebuildTree(Uwindow& window) {
    HWND tree = Tree(window);
    // Clearing and selecting make the control report selection changes. Without the flag,
    // SelectionChanged would replace the remembered selection with what the half-built browser
    // shows.
    techniquesPage.filling = true;
    window.ClearBrowser(TechniqueItem::kTree);
    for (const TechniqueNode& node : techniquesPage.tree.Nodes())
        window.AddBrowserItem(TechniqueItem::kTree, 0, node.id);
    // A second pass, since a folder can be opened only when its children are in the browser. Where
    // the browser does not open the folder itself, the control is told to expand it directly.
    for (const TechniqueNode& node : techniquesPage.tree.Nodes())
        if (node.folder && node.expanded && !window.OpenBrowserContainer(TechniqueItem::kTree, node.id))
            SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(FindTreeItem(tree, node.id)));
    // Ids that went away with a deletion or with another set's tree are dropped, so the front
    // element used below is a node of this tree.
    std::erase_if(techniquesPage.selection, [](int32_t id) { return techniquesPage.tree.Find(id) == nullptr; });
    if (!techniquesPage.selection.empty()) {
        // The tree control has one caret item only. The first selected node becomes the caret and
        // the rest are marked as selected beside it.
        for (size_t i = 1; i < techniquesPage.selection.size(); ++i)
            window.MarkBrowserItem(TechniqueItem::kTree, techniquesPage.selection[i], true);
        SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET,
                     reinterpret_cast<LPARAM>(FindTreeItem(tree, techniquesPage.selection.front())));
    }
    RevealSelection(tree);
    techniquesPage.filling = false;
}

void LayOutDetails(Uwindow& window) {
    for (const int32_t id : kRowLabels)
        ShowWindow(window.ControlHandle(id), DetailsShown() ? SW_SHOW : SW_HIDE);
    for (const int32_t id :
         {TechniqueItem::kName, TechniqueItem::kInstrument, TechniqueItem::kTechnique, TechniqueItem::kAction1,
          TechniqueItem::kAction2, TechniqueItem::kAction3, TechniqueItem::kFilter, TechniqueItem::kFilterText})
        ShowDetail(window, id, true);
    // When the first selected node is a folder, or nothing is selected, a default record stands
    // in, so that the value lists still follow some action kind.
    const TechniqueNode* node = FirstSelected();
    TechniqueRecord shown;
    if (node && !node->folder)
        shown = node->record;
    ActionLists(window, 1, shown.action1.kind);
    ActionLists(window, 2, shown.action2.kind);
    ActionLists(window, 3, shown.action3Kind);
    HWND tree = Tree(window);
    HWND holder = GetParent(tree);
    RECT at{}, use{};
    GetWindowRect(tree, &at);
    GetWindowRect(window.ControlHandle(TechniqueItem::kUse), &use);
    // GetWindowRect gives screen positions while SetWindowPos wants them relative to the parent,
    // so the corner is converted. Width and height are differences and need no conversion.
    POINT topLeft{at.left, at.top};
    ScreenToClient(holder, &topLeft);
    // With the rows hidden the tree reaches down to just above the Use box: a tree top at 100 and
    // a box top at 420 give 420 - 8 - 100 = 312 pixels.
    const int height = DetailsShown() ? techniquesPage.shownHeight : static_cast<int>(use.top - kTallTreeGap - at.top);
    SetWindowPos(tree, nullptr, topLeft.x, topLeft.y, at.right - at.left, height, SWP_NOZORDER);
    // The button names what its next press does, so it offers to hide the details while they show.
    window.SetText(TechniqueItem::kDetails, DynString(PageString(DetailsShown() ? kHideDetails : kShowDetails)));
}

// The ids come by value because LoadTechniqueTree passes the page's own selection. The tree is
// rebuilt first, since that drops ids without a node before the panel and the layout read the
// selection.
void Select(Uwindow& window, std::vector<int32_t> ids) {
    techniquesPage.selection = std::move(ids);
    RebuildTree(window);
    ShowTechniquePanel(window);
    LayOutDetails(window);
}

// After an operation on the tree: the set takes the tree, the control shows it with the new selection (an
// operation that did nothing leaves everything as it was).
void Changed(Uwindow& window, PreferenceSet& set, std::vector<int32_t> selection) {
    if (selection.empty())
        return;
    // The operation ran while this call's arguments were being worked out, so the tree already
    // holds its result. The set takes it before the browser is rebuilt.
    StoreTree(set);
    Select(window, std::move(selection));
    EnableTechniquesPage(window, false);
}

std::vector<int32_t> SelectedIds(HWND tree) {
    std::vector<int32_t> ids;
    for (const UselectedItem& item : CollectSelectedTreeItems(tree))
        ids.push_back(item.id);
    return ids;
}

// Takes the selection from the control into the page's state, then brings the panel, the rows and
// the buttons in line with it.
void SelectionChanged(Uwindow& window) {
    if (techniquesPage.filling)
        return;
    HWND tree = Tree(window);
    techniquesPage.selection = SelectedIds(tree);
    // A click with Shift or Ctrl that would mix folders and techniques leaves the clicked node out again.
    const bool modified = GetAsyncKeyState(VK_SHIFT) < 0 || GetAsyncKeyState(VK_CONTROL) < 0;
    // With two techniques selected, a Ctrl click on a folder gives three nodes that are not
    // uniform; the folder is taken out and the two techniques remain.
    if (modified && techniquesPage.selection.size() > 1 && !techniquesPage.tree.Uniform(techniquesPage.selection)) {
        HTREEITEM clicked = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
        // Dropping the caret and the mark are selection changes too, and the flag keeps them from
        // entering this method again. The selection is then read once more from the control.
        techniquesPage.filling = true;
        SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, 0);
        SetTreeItemMark(tree, clicked, false);
        techniquesPage.filling = false;
        techniquesPage.selection = SelectedIds(tree);
    }
    ShowTechniquePanel(window);
    LayOutDetails(window);
    EnableTechniquesPage(window, false);
}

} // namespace

void OpenTechniquesPage(Uwindow& window) {
    HWND tree = Tree(window);
    RECT area{};
    GetClientRect(tree, &area);
    techniquesPage.columns = static_cast<int>(area.right - area.left) + kColumnsMargin;
    RECT frame{};
    GetWindowRect(tree, &frame);
    // Taken now, while the tree still has its height from the template; LayOutDetails later
    // resizes the tree and returns to this height when the rows show.
    techniquesPage.shownHeight = static_cast<int>(frame.bottom - frame.top);
    FillTableList(window, TechniqueItem::kInstrument, TechniqueTable::kInstruments);
    FillTableList(window, TechniqueItem::kFilter, TechniqueTable::kFilters);
    FillTableList(window, TechniqueItem::kAction1, TechniqueTable::kAction1);
    FillTableList(window, TechniqueItem::kAction2, TechniqueTable::kAction2);
    FillTableList(window, TechniqueItem::kAction3, TechniqueTable::kAction3);
    // The header bar: a title over each column of a technique's text in a folder, every title inside the tree.
    const int textLeft = kTechniqueDepth * static_cast<int>(SendMessageW(tree, TVM_GETINDENT, 0, 0)) +
                         BrowserImage::kSide + kPictureMargins;
    std::array<std::string, 3> titles;
    std::array<int, 3> titleWidths{};
    for (size_t c = 0; c < titles.size(); ++c) {
        // The header table's items count from 1, the array from 0.
        titles[c] = TableItem(TechniqueTable::kHeader, static_cast<int>(c + 1));
        // Titles are measured in the default font, not in the tree's own as the item texts are.
        titleWidths[c] = TextWidth(tree, titles[c], GetDefaultFontObject());
    }
    const std::array<int, 3> widths = TechniqueHeaderColumns(techniquesPage.columns, textLeft,
                                                             static_cast<int>(frame.right - frame.left), titleWidths);
    std::vector<BrowserColumn> columns;
    for (size_t c = 0; c < titles.size(); ++c)
        columns.push_back({DynString(titles[c]), widths[c]});
    window.AddControls(kPreferencesControls);
    window.AttachHeader(TechniqueItem::kTree, columns,
                        HeaderOption::kMultipleSelection | HeaderOption::kUniformDrag | BrowserImage::kPageImage);
}

// Replaces the working tree without reading the panel, so edits have to be stored beforehand.
// Without `forget` the old ids stay selected where the new tree has them. The clipboard is kept in
// both cases, so techniques copied in one set can be pasted into another. Showing the panel
// enables detail controls again, so for a locked set EnableTechniquesPage has to be called after
// this.
void LoadTechniqueTree(Uwindow& window, const PreferenceSet& set, bool forget) {
    techniquesPage.tree = TechniqueTree::Read(set.techniques);
    if (forget) {
        techniquesPage.selection.clear();
        techniquesPage.detailsHidden = true;
    }
    Select(window, techniquesPage.selection);
}

// Called ahead of the operations that rebuild the browser. The expanded state is taken along with
// the fields because RebuildTree opens folders from the nodes, and without it folders would return
// to an older state. The selected items are redrawn, as their text and picture come from the
// records just changed.
void StoreTechniquePanel(Uwindow& window, PreferenceSet& set) {
    ReadTechniquePanel(window);
    TakeExpandedState(window);
    StoreTree(set);
    RedrawSelected(window);
}

// A new folder needs no selection, while a new technique, deleting and duplicating do. Unlocking
// does not enable the detail controls here, because ShowTechniquePanel decides those from the
// selection.
void EnableTechniquesPage(Uwindow& window, bool locked) {
    window.Enable(TechniqueItem::kTree, !locked);
    const bool any = !techniquesPage.selection.empty();
    window.Enable(TechniqueItem::kNewFolder, !locked);
    window.Enable(TechniqueItem::kDetails, !locked);
    for (const int32_t id : {TechniqueItem::kNewTechnique, TechniqueItem::kDelete, TechniqueItem::kDuplicate})
        window.Enable(id, !locked && any);
    if (locked)
        for (const int32_t id : kDetailControls)
            window.Enable(id, false);
}

namespace {

enum class UseToggle { kFromCheckBox, kFromKeyboard };

// Every selected record takes the "Use this Technique" box's state; from the keyboard the mark turns to the
// opposite of the first selected technique's.
void ToggleTechniqueUse(Uwindow& window, PreferenceSet& set, UseToggle from) {
    // Only a ticked box counts as used; the undecided state gives unused like an empty box.
    bool used = window.GetValue(TechniqueItem::kUse) == BST_CHECKED;
    if (from == UseToggle::kFromKeyboard) {
        const TechniqueNode* first = FirstSelected();
        if (!first || first->folder)
            return;
        // If the first of three selected techniques is used and the other two are not, the key
        // clears the mark on the selection rather than turning each one over.
        used = !(first->record.flags & TechniqueFlag::kUsed);
    }
    techniquesPage.tree.SetUsed(techniquesPage.selection, used);
    // From the keyboard the box has not changed yet, and after this the selected techniques agree,
    // so it gets a definite state in place of an undecided one.
    window.SetValue(TechniqueItem::kUse, used ? BST_CHECKED : BST_UNCHECKED);
    StoreTree(set);
    RedrawSelected(window);
}

} // namespace

// True means the command was handled. Commands from any window but the tree are refused, so
// copying in the name box does not copy techniques.
bool TechniquesPageCommand(Uwindow& window, uint32_t command, HWND from, PreferenceSet& set) {
    if (!from || from != Tree(window))
        return false;
    PageState& page = techniquesPage;
    switch (command) {
    case EventCommand::copy:
        StoreTechniquePanel(window, set);
        // The clipboard is replaced only when something was copied; a copy that yields nothing
        // leaves the earlier contents for pasting.
        if (std::vector<TechniqueNode> copied = page.tree.CopyTechniques(page.selection); !copied.empty())
            page.clipboard = std::move(copied);
        return true;
    case EventCommand::past:
        StoreTechniquePanel(window, set);
        Changed(window, set, page.tree.PasteTechniques(page.selection, page.clipboard, PageString(kCopySuffix)));
        return true;
    case EventCommand::clea:
        // Takes the same path as the Delete button, so the key and the button cannot drift apart.
        return TechniquesPageHit(window, TechniqueItem::kDelete, set);
    case EventCommand::sall:
        StoreTechniquePanel(window, set);
        Select(window, page.tree.SelectFolderMembers(page.selection));
        EnableTechniquesPage(window, false);
        return true;
    case EventCommand::spce:
        ToggleTechniqueUse(window, set, UseToggle::kFromKeyboard);
        return true;
    default:
        return false;
    }
}

// True means that the id belongs to this page, even when nothing was changed. The notice matters
// for the tree only and may be null, which counts there as a plain selection change.
bool TechniquesPageHit(Uwindow& window, int32_t id, PreferenceSet& set, const UbrowserNotice* notice) {
    switch (id) {
    case TechniqueItem::kTree:
        if (notice && notice->kind == BrowserNoticeKind::kItemRequest) {
            // The request is answered even while the page fills the browser, as this is how the
            // items get their text during a rebuild.
            FillBrowserItem(window, notice->item);
        } else if (notice && notice->kind == BrowserNoticeKind::kDrop) {
            StoreTechniquePanel(window, set);
            // The dropped-on item is the target of the move, and the nodes moved are the page's
            // selection rather than something named by the notice.
            Changed(window, set, techniquesPage.tree.MoveTechniques(techniquesPage.selection, notice->item));
        } else if (notice && notice->kind == BrowserNoticeKind::kItemMessage &&
                   notice->message == BrowserMessage::kDoubleClicked) {
            // A folder opens or closes (the tree does that); a technique shows or hides the details.
            if (const TechniqueNode* node = FirstSelected(); node && !node->folder)
                TechniquesPageHit(window, TechniqueItem::kDetails, set);
        } else if (!notice || notice->kind == BrowserNoticeKind::kItemMessage) {
            // A double click on a folder was caught by the branch above and does not reach this
            // one.
            SelectionChanged(window);
        }
        return true;
    case TechniqueItem::kInstrument:
    case TechniqueItem::kAction1:
    case TechniqueItem::kAction2:
    case TechniqueItem::kAction3:
    case TechniqueItem::kFilter:
    case TechniqueItem::kTechnique: {
        // Without this, showing a selection would count as choosing from the lists, and Refilled
        // would reset the values of the records just shown.
        if (techniquesPage.filling)
            return true;
        // Reading the panel puts the new code into the records; only then can Refilled work out
        // what depends on it. The set was stored before that reset, hence the second StoreTree,
        // and the panel is shown again to fill the dependent lists.
        StoreTechniquePanel(window, set);
        for (const int32_t selected : techniquesPage.selection)
            if (TechniqueNode* node = techniquesPage.tree.Find(selected); node && !node->folder)
                Refilled(node->record, id);
        StoreTree(set);
        ShowTechniquePanel(window);
        RedrawSelected(window);
        return true;
    }
    case TechniqueItem::kValue1:
    case TechniqueItem::kSecondValue1:
    case TechniqueItem::kValue2:
    case TechniqueItem::kSecondValue2:
    case TechniqueItem::kValue3:
    case TechniqueItem::kName:
    case TechniqueItem::kFilterText:
        // No other control depends on these, so storing is enough and the panel is not filled
        // again, which would disturb a text being typed.
        if (!techniquesPage.filling)
            StoreTechniquePanel(window, set);
        return true;
    case TechniqueItem::kUse:
        ToggleTechniqueUse(window, set, UseToggle::kFromCheckBox);
        return true;
    case TechniqueItem::kDetails:
        techniquesPage.detailsHidden = !techniquesPage.detailsHidden;
        LayOutDetails(window);
        return true;
    case TechniqueItem::kNewTechnique:
        // The panel is read before the tree changes, because Changed fills it for the new
        // selection and edits not yet taken would be overwritten.
        StoreTechniquePanel(window, set);
        Changed(window, set,
                techniquesPage.tree.NewTechnique(techniquesPage.selection, PageString(kUntitledTechnique)));
        return true;
    case TechniqueItem::kNewFolder:
        StoreTechniquePanel(window, set);
        Changed(window, set, techniquesPage.tree.NewFolder(techniquesPage.selection, PageString(kUntitledFolder)));
        return true;
    case TechniqueItem::kDuplicate:
        StoreTechniquePanel(window, set);
        Changed(window, set,
                techniquesPage.tree.DuplicateTechniques(techniquesPage.selection, PageString(kCopySuffix)));
        return true;
    case TechniqueItem::kDelete:
        // Changed cannot serve here: it takes an empty selection as an operation that did nothing,
        // and after a deletion nothing is selected. The items are removed one by one instead of
        // rebuilding the browser, so the other folders stay open or closed as they are.
        techniquesPage.tree.DeleteTechniques(techniquesPage.selection);
        StoreTree(set);
        // Removing items can move the control's own selection, and the flag keeps that from
        // replacing the list this loop walks.
        techniquesPage.filling = true;
        for (const int32_t removed : techniquesPage.selection)
            window.RemoveBrowserItem(TechniqueItem::kTree, removed);
        techniquesPage.filling = false;
        // Cleared only now, since both the deletion and the loop above work from these ids. The
        // calls that follow then empty the panel and disable the buttons that need a selection.
        techniquesPage.selection.clear();
        ShowTechniquePanel(window);
        LayOutDetails(window);
        EnableTechniquesPage(window, false);
        return true;
    default:
        return false;
    }
}

} // namespace vzp
