// Tree controls: items inserted under items, walks, copies of a subtree within a tree and into another, moves among
// siblings, deletion of the selection with its emptied parent, searches, and the selection notification.

#include "Scv/Dialogs/TreeControl.h"

#include "DialogTestSupport.h"

#include <string>
#include <vector>

namespace {

// Builds small trees in two real tree-view windows and compares them as text, so that one string
// such as "A B(C D) E" checks order and nesting together. Build() makes the standard tree and
// leaves its item handles in a to e, and each item carries the address of an element of data, by
// which copies and notifications are recognised. The operations under test work on the current
// selection, so a test selects an item first and then calls them. Child windows of the fixture's
// dialog host both trees.
constexpr int kFirstTree = 140, kSecondTree = 141;

// Build() overwrites a to e, so the handles belong to the tree built last; a test that goes on to
// use the other tree must not take them for its items.
class TreeControlTest : public DialogFrameworkTest {
protected:
    void SetUp() override {
        DialogFrameworkTest::SetUp();
        for (auto [tree, id] : {std::pair{&first, kFirstTree}, std::pair{&second, kSecondTree}}) {
            // For a child window the menu argument carries the control's id.
            HWND window =
                CreateWindowExW(0, WC_TREEVIEW, u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 200, 300, dialog,
                                reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
            ASSERT_TRUE(window);
            ASSERT_TRUE(tree->Attach(window));
        }
    }
    // The wrappers let go of their windows before the base fixture's teardown runs.
    void TearDown() override {
        first.Detach();
        second.Detach();
        DialogFrameworkTest::TearDown();
    }
    // A null parent adds a root item. The new handle comes back through out, which InsertItem
    // fills in.
    HTREEITEM Add(SVTreeControl& tree, HTREEITEM parent, const char* text, void* data = nullptr) {
        SVTreeControlItem out;
        tree.InsertItem(out, SVTreeControlItem(parent), ScvString(text), data);
        return out.item;
    }
    // The tree as text: each item's text, its children in brackets.
    static std::string Shape(const SVTreeControl& tree, HTREEITEM start = nullptr) {
        std::string out;
        for (HTREEITEM item = start ? start : tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item)) {
            if (!out.empty())
                out += ' ';
            char text[64] = {};
            tree.GetItemText8(SVTreeControlItem(item), text, sizeof(text));
            out += text;
            if (HTREEITEM child = tree.GetChildItem(item))
                out += "(" + Shape(tree, child) + ")";
        }
        return out;
    }
    static std::string Selected(const SVTreeControl& tree) {
        SVTreeControlItem item;
        if (!tree.GetSelected(item))
            return "none";
        char text[64] = {};
        tree.GetItemText8(item, text, sizeof(text));
        return text;
    }
    // A, B with C and D, E.
    void Build(SVTreeControl& tree) {
        a = Add(tree, nullptr, "A", &data[0]);
        b = Add(tree, nullptr, "B", &data[1]);
        c = Add(tree, b, "C", &data[2]);
        d = Add(tree, b, "D", &data[3]);
        e = Add(tree, nullptr, "E", &data[4]);
    }
    SVTreeControl first, second;
    // Only the addresses matter; the values stay 0 and are not compared.
    int data[5] = {};
    HTREEITEM a = nullptr, b = nullptr, c = nullptr, d = nullptr, e = nullptr;
};

TEST_F(TreeControlTest, ItemsAreInsertedLastUnderTheirParentWithTheirData) {
    Build(first);
    EXPECT_EQ(Shape(first), "A B(C D) E");
    EXPECT_TRUE(first.ItemHasChildren(SVTreeControlItem(b)));
    EXPECT_FALSE(first.ItemHasChildren(SVTreeControlItem(c)));
    bool ok = false;
    EXPECT_EQ(first.GetItemData(SVTreeControlItem(d), ok), &data[3]);
    EXPECT_TRUE(ok);
    // ok tells the cases apart: it is false for an empty item and, below, also for a real item
    // that was added without data.
    EXPECT_EQ(first.GetItemData(SVTreeControlItem(), ok), nullptr);
    EXPECT_FALSE(ok);
    HTREEITEM bare = Add(first, nullptr, "F");
    first.GetItemData(SVTreeControlItem(bare), ok);
    EXPECT_FALSE(ok);
}

TEST_F(TreeControlTest, AnItemTextThatDoesNotFitLeavesTheBufferAsItWas) {
    HTREEITEM item = Add(first, nullptr, "Violoncello");
    // "Violoncello" has 11 characters and needs 12 with its terminator. It does not fit in 8, and
    // no shortened text is written; 12 is exactly enough.
    char buffer[8] = "kept";
    first.GetItemText8(SVTreeControlItem(item), buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "kept");
    char exact[12] = {};
    first.GetItemText8(SVTreeControlItem(item), exact, sizeof(exact));
    EXPECT_STREQ(exact, "Violoncello");
}

TEST_F(TreeControlTest, NextItemVisitsTheRootsInOrderAndTheChildrenOfAnItem) {
    Build(first);
    std::vector<HTREEITEM> roots;
    SVTreeControlItem item;
    // Starting from an empty item and position -1, each call moves on to the next root and returns
    // false after the last, which ends the loop.
    for (int position = -1; first.NextItem(item, position, false);)
        roots.push_back(item.item);
    EXPECT_EQ(roots, (std::vector<HTREEITEM>{a, b, e}));
    SVTreeControlItem parent(b);
    int position = 0;
    // With the last argument true the item is replaced by its first child. A leaf has none, so the
    // call returns false and the item stays C.
    ASSERT_TRUE(first.NextItem(parent, position, true));
    EXPECT_EQ(parent.item, c);
    SVTreeControlItem leaf(c);
    EXPECT_FALSE(first.NextItem(leaf, position, true));
    EXPECT_EQ(leaf.item, c);
}

TEST_F(TreeControlTest, ASubtreeCopiesIntoAnotherTreeWithItsOrderAndData) {
    Build(first);
    // The source tree's selection decides what is copied; the copy becomes the selection of the
    // receiving tree.
    first.SelectItem(b);
    second.CopySelectedToRoot(&first);
    EXPECT_EQ(Shape(second), "B(C D)");
    EXPECT_EQ(Selected(second), "B");
    HTREEITEM copied = second.GetChildItem(second.GetRootItem());
    bool ok = false;
    // The root's first child is C, so its next sibling is D. The copy carries the same data
    // pointer as the original, not one of its own.
    EXPECT_EQ(second.GetItemData(SVTreeControlItem(second.GetNextSiblingItem(copied)), ok), &data[3]);
    // Without a source tree nothing is added.
    second.CopySelected(nullptr, TVI_ROOT, TVI_LAST);
    EXPECT_EQ(Shape(second), "B(C D)");
}

TEST_F(TreeControlTest, MovingAmongSiblingsKeepsTheSubtreeExpandedAndSelected) {
    struct Case {
        int item; // A, B, C, D, E
        bool up;
        const char* shape;
    };
    // The first item moved up and the last moved down stay where they are. B takes C and D along
    // past E or A, and D changes places with C without leaving B.
    for (const Case& k : {Case{0, true, "A B(C D) E"}, Case{4, false, "A B(C D) E"}, Case{1, false, "A E B(C D)"},
                          Case{1, true, "B(C D) A E"}, Case{3, true, "A B(D C) E"}}) {
        // Each case starts from a fresh tree, so the handles are collected again after Build().
        first.DeleteAll();
        Build(first);
        first.Expand(b, TVE_EXPAND);
        const HTREEITEM items[] = {a, b, c, d, e};
        first.SelectItem(items[k.item]);
        first.MoveSelected(k.up);
        EXPECT_EQ(Shape(first), k.shape);
        SVTreeControlItem selected;
        // The item is asked for again and not taken from items, so the check does not rely on the
        // handle staying the same through the move. Only the cases that move B go on to the
        // expanded state.
        ASSERT_TRUE(first.GetSelected(selected));
        if (first.ItemHasChildren(selected)) {
            EXPECT_TRUE(first.GetItemState(selected.item, TVIS_EXPANDED));
        }
    }
}

TEST_F(TreeControlTest, DeletingTheOnlyChildDropsItsParentWhenAsked) {
    HTREEITEM group = Add(first, nullptr, "G");
    HTREEITEM only = Add(first, group, "S");
    Add(first, nullptr, "T");
    first.SelectItem(only);
    // With false the emptied parent stays, which is why group can still take a new child below.
    first.DeleteSelected(false);
    EXPECT_EQ(Shape(first), "G T");
    only = Add(first, group, "S");
    first.SelectItem(only);
    first.DeleteSelected(true);
    EXPECT_EQ(Shape(first), "T");
    Build(second);
    second.SelectItem(c);
    // C has a sibling, so B is not emptied and stays although the removal of the parent is asked
    // for.
    second.DeleteSelected(true);
    EXPECT_EQ(Shape(second), "A B(D) E");
}

TEST_F(TreeControlTest, FindItemWalksInPreOrderAndLeavesOutUnchangedWhenNothingMatches) {
    Build(first);
    SCVLIST<HTREEITEM> all;
    // A null start collects from the whole tree.
    first.CollectItems(nullptr, all);
    ASSERT_EQ(all.GetSize(), 5);
    EXPECT_EQ(std::vector<HTREEITEM>(&all[0], &all[0] + 5), (std::vector<HTREEITEM>{a, b, c, d, e}));
    // Begins as A, so a search that overwrote it without finding anything would be noticed.
    SVTreeControlItem out(a);
    EXPECT_FALSE(first.FindItem(
        out, [](SVTreeControl&, HTREEITEM, void*) { return false; }, nullptr));
    EXPECT_EQ(out.item, a);
    int wanted = 3;
    // Compares the stored pointer with the context pointer, so the address of data[3] finds D.
    auto byData = [](SVTreeControl& tree, HTREEITEM item, void* context) {
        bool ok = false;
        return tree.GetItemData(SVTreeControlItem(item), ok) == context;
    };
    EXPECT_TRUE(first.FindItem(out, byData, &data[wanted]));
    EXPECT_EQ(out.item, d);
}

TEST_F(TreeControlTest, TheOwnerHearsEverySelectionChangeByCodeKeysAndMouse) {
    // Static because the dialog procedure below has to be a plain function and cannot capture;
    // cleared in case the test runs more than once in the same process.
    static std::vector<std::pair<UINT, LPARAM>> heard;
    heard.clear();
    // Installed before Build(), so a selection change during the inserts would be counted as well.
    SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(+[](HWND, UINT m, WPARAM, LPARAM l) -> intptr_t {
                          if (m == WM_NOTIFY) {
                              const auto* nm = reinterpret_cast<const NMTREEVIEWW*>(l);
                              if (nm->hdr.code == TVN_SELCHANGEDW)
                                  heard.push_back({nm->action, nm->itemNew.lParam});
                          }
                          return FALSE;
                      }));
    Build(first);
    first.SelectRoot();
    SendMessageW(first.m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    // B is closed: the row under A's is B's, the next E's.
    const int height = static_cast<int>(SendMessageW(first.m_hWnd, TVM_GETITEMHEIGHT, 0, 0));
    // Two pixels into the third row, and far enough right to hit the item and not its expander.
    SendMessageW(first.m_hWnd, WM_LBUTTONDOWN, 0, MAKELPARAM(40, 2 * height + 2));
    // Three changes, one for each way of selecting; inserting the items has sent none.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0], (std::pair<UINT, LPARAM>{TVC_UNKNOWN, reinterpret_cast<LPARAM>(&data[0])}));
    EXPECT_EQ(heard[1], (std::pair<UINT, LPARAM>{TVC_BYKEYBOARD, reinterpret_cast<LPARAM>(&data[1])}));
    EXPECT_EQ(heard[2], (std::pair<UINT, LPARAM>{TVC_BYMOUSE, reinterpret_cast<LPARAM>(&data[4])}));
    // The right arrow opens B; the expander click closes it again.
    first.SelectItem(b);
    SendMessageW(first.m_hWnd, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_TRUE(first.GetItemState(b, TVIS_EXPANDED));
    // The second row is B's, and x = 4 lies on its expander, so the click closes the item.
    SendMessageW(first.m_hWnd, WM_LBUTTONDOWN, 0, MAKELPARAM(4, height + 2));
    EXPECT_FALSE(first.GetItemState(b, TVIS_EXPANDED));
}

} // namespace
