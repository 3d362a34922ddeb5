#pragma once
// The rows of the Score Manager's instrument table as a tree: one instrument node per instrument of the score
// (a staff, or the staves of a multi-staff instrument), with a staff node per staff of a multi-staff instrument.
// Each node answers the texts of its cells from the document.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ScoreManagerTreeNode {
public:
    virtual ~ScoreManagerTreeNode() = default;
    // The staves the node stands for, in score order.
    virtual std::vector<int16_t> GetStaffList() const = 0;
    // The staff whose settings the row shows and edits: the node's first staff.
    int16_t GetStaffID() const;
    virtual bool IsInstrumentNode() const { return false; }

    // The texts of the table's cells.
    std::u16string InstrumentText() const;
    std::u16string NameText() const;
    std::u16string ClefText() const;
    std::u16string TranspositionText() const;
    std::u16string SoundText() const;
    std::u16string ChannelText() const;

    ScoreManagerTreeNode* parent = nullptr;
    std::vector<std::unique_ptr<ScoreManagerTreeNode>> children;
    bool expanded = true;
};

class ScoreManagerInstrumentNode : public ScoreManagerTreeNode {
public:
    std::vector<int16_t> GetStaffList() const override { return staves; }
    bool IsInstrumentNode() const override { return true; }

    std::vector<int16_t> staves;
    // The multi-staff instrument record of the staves, 0 for a single staff.
    uint16_t multiStaffGroup = 0;
};

class ScoreManagerStaffNode : public ScoreManagerTreeNode {
public:
    explicit ScoreManagerStaffNode(int16_t number) : staff(number) {}
    std::vector<int16_t> GetStaffList() const override { return {staff}; }

    int16_t staff;
};

// The instrument nodes of the current part's staff list in its order (the root's children).
std::unique_ptr<ScoreManagerTreeNode> BuildScoreManagerTree();
// The rows of the tree in display order: each node, then the children of an expanded node.
std::vector<ScoreManagerTreeNode*> ScoreManagerRows(ScoreManagerTreeNode& root);

// The staff transposition list: its 1-based entry of a transposition word (13, "other", when none fits) and the
// word of an entry (entry 13 gives none: false).
int TranspositionListIndex(uint16_t word);
bool TranspositionFromListEntry(int entry, uint16_t& word);
inline constexpr int kOtherTranspositionEntry = 13;
