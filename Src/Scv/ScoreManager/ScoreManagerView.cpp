// The view half of the Instruments page: the tree of rows, rebuilt from the document and kept expanded across
// rebuilds, the table filled from it, and the details of the selected row.

#include "Scv/ScoreManager/ScoreManagerConstants.h"
#include "Scv/ScoreManager/ScoreManagerInstruments.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Layout/Staves/TranspositionPresets.h"
#include "Scv/ScoreManager/ScoreManagerController.h"

namespace {

using namespace ScoreManagerValue;

// Bit 2 of the staff's flag word: the staff option of check box 50524.
constexpr uint16_t kStaffOptionBit = 0x0004;
// The presets the list tells apart by their flags.
constexpr int kNinthPreset = 4, kOctaveAndSixthPreset = 8, kOctaveUpPreset = 11, kOctaveDownPreset = 12;

// Fills the fields that a staff and a staff style describe alike, so GetDetails can pass either
// one's spec. Percussion is tested before tablature, so a spec carrying both flags comes out as
// kind 2. Clefs count from 0 in the spec and from 1 in the details: clef 0 becomes 1.
void FillFromSpec(const StaffSpecData& spec, InstrumentDetails& details) {
    details.optionA = (spec.flag & kStaffOptionBit) != 0;
    details.notationKind = (spec.flag & StaffFlag::Percussion) ? 2 : (spec.flag & StaffFlag::Tablature) ? 3 : 1;
    details.transpositionEntry = TranspositionListEntry(spec.clefs[1], spec.transposition);
    details.clef = spec.clefs[0] + 1;
    details.fullName = BlockPlainText(spec.fullName, kNameLength);
    details.abbreviatedName = BlockPlainText(spec.abbrvName, kNameLength);
}

// Numbering is read from a staff even when the row stands for a style or a group. The cast to
// unsigned keeps a set top bit from spreading into the upper bits when the value widens to int.
void FillNumbering(int16_t staff, InstrumentDetails& details) {
    const StaffSpec spec(staff);
    details.optionB = (static_cast<uint16_t>(spec.autoNum) & AutoNumberStyle::On) != 0;
    details.optionValue = static_cast<uint16_t>(spec.autoNum) & AutoNumberStyle::StyleMask;
}

} // namespace

// Turns a transposition word into its list entry, and falls back to kOtherTranspositionEntry
// whenever the flags differ from those the preset itself carries. A word that looks up as entry 11
// stays 11 only with the no-key flag set and both the chromatic and clef flags clear.
int TranspositionListEntry(int transposedClef, uint16_t word) {
    if (word == 0)
        return 1;
    const int entry = TranspositionListIndex(word);
    // The list shows a preset only with the preset's own flags: the key flag, and the transposition clef (treble)
    // of the two octave-wide ones.
    const bool keyless = entry == 1 || entry == kOctaveUpPreset || entry == kOctaveDownPreset;
    const bool setsClef = (word & TranspositionWord::kSetsClef) != 0;
    // The inequality of the two booleans catches both mismatches: a keyless preset without the
    // flag, and a keyed preset with it.
    if ((word & TranspositionWord::kChromatic) || keyless != ((word & TranspositionWord::kNoKeyAlteration) != 0))
        return kOtherTranspositionEntry;
    if (entry == kNinthPreset || entry == kOctaveAndSixthPreset)
        return setsClef && transposedClef == 0 ? entry : kOtherTranspositionEntry;
    return setsClef ? kOtherTranspositionEntry : entry;
}

ScoreManagerInstrumentsView::~ScoreManagerInstrumentsView() = default;

bool ScoreManagerInstrumentsView::CanUpdate() {
    return updatesEnabled && IsScoreManagerVisible();
}

// Returns true only when both the tree and the table are up to date. Otherwise one of two flags
// records what is owed: rebuildPending when nothing was done, redrawPending when the tree is new
// but the table is not.
bool ScoreManagerInstrumentsView::Rebuild(int mode, bool keep) {
    constexpr int kRebuildPlaybackSlots = 2;
    if (!CanUpdate() && mode != kRebuildPlaybackSlots) {
        rebuildPending = true;
        return false;
    }
    // The old tree is held until its expanded rows have been copied over. currentNode is cleared
    // because it may point into that tree.
    std::unique_ptr<ScoreManagerTreeNode> old = std::move(root_);
    currentNode = nullptr;
    documentIndex_ = static_cast<int16_t>(GetCurrentDocumentNumber());
    partId_ = static_cast<int16_t>(GetCurrentPartId());
    if (mode == 1 && controller)
        controller->ReassignPlaybackSounds(false);
    else if (mode == kRebuildPlaybackSlots && controller)
        controller->RebuildPlaybackSlots(false);
    root_ = BuildScoreManagerTree();
    // Nodes are new objects after a rebuild, so an expanded row is recognised by the staff of its
    // first child. A row that now begins with another staff keeps the state the builder gave it.
    if (old && keep)
        for (const ScoreManagerTreeNode* was : old->children) {
            if (was->children.empty() || !was->expanded)
                continue;
            const int16_t staff = was->children.front()->GetStaffID(false);
            for (ScoreManagerTreeNode* node : root_->children)
                if (!node->children.empty() && node->children.front()->GetStaffID(false) == staff)
                    node->expanded = true;
        }
    old.reset();
    rebuildPending = false;
    // Tested again because the playback slot mode passes the first test even while the page cannot
    // update.
    if (!CanUpdate()) {
        redrawPending = true;
        return false;
    }
    RefreshTable();
    SelectScoreOrderEntry();
    return true;
}

// Selection and scroll position are carried across the refill as row numbers, not as nodes. If
// rows were added or removed above, the selection lands on whatever now has that number.
void ScoreManagerInstrumentsView::RefreshTable() {
    if (!CanUpdate()) {
        redrawPending = true;
        return;
    }
    if (!root_)
        return;
    int top = 0;
    GetTopRow(top);
    const int row = GetSelectedRow();
    ClearTable();
    RebuildDeviceUsageRegistry();
    FillTable(*root_);
    ShowDeleteColumn(GetCurrentPartId() == SCORE_PART_ID);
    SelectRow(row);
    EnsureRowVisible(top);
    redrawPending = false;
}

// Looks for a style first, then a staff, then a group, and the first nonzero ID decides. With none
// of them it returns false and leaves the details at their defaults.
bool ScoreManagerInstrumentsView::GetDetails(const ScoreManagerTreeNode& node, InstrumentDetails& details,
                                             bool& allowOption) {
    details = InstrumentDetails();
    allowOption = false;
    const int16_t style = node.GetStaffStyleID();
    const int16_t staff = node.GetStaffID(true);
    const int16_t group = node.GetGroupID();
    if (style != 0) {
        FillFromSpec(StaffStyle(style).spec, details);
        FillNumbering(staff, details);
    } else if (staff != 0) {
        FillFromSpec(StaffSpec(staff), details);
        FillNumbering(staff, details);
    } else if (group != 0) {
        // A group has only names of its own, so its numbering comes from its first staff. The
        // early return leaves allowOption false.
        GroupSpec spec;
        spec.Load(group, kScoreIUList);
        details.fullName = spec.GetNameText(true).substr(0, kNameLength);
        details.abbreviatedName = spec.GetNameText(false).substr(0, kNameLength);
        FillNumbering(spec.startInst, details);
        details.namesOnly = true;
        return true;
    } else {
        return false;
    }
    allowOption = details.notationKind != 1;
    return true;
}

// With rename set, the label is read again from the document and the table is refilled; without it
// only the controls and details change.
void ScoreManagerInstrumentsView::OnSelectionChanged(bool rename) {
    ScoreManagerTreeNode* p = currentNode;
    if (!p) {
        UpdateSelectionControls(false, false);
        return;
    }
    InstrumentDetails details;
    bool allowOption = false;
    const bool hasSelection = GetDetails(*p, details, allowOption);
    UpdateSelectionControls(hasSelection, allowOption);
    ShowSelectionDetails(details);
    if (!rename)
        return;
    const int16_t style = p->GetStaffStyleID();
    const int16_t staff = p->GetStaffID(true);
    const int16_t group = p->GetGroupID();
    if (style != 0) {
        p->label = BlockPlainText(StaffStyle(style).spec.fullName, kNameLength);
    } else if (staff != 0) {
        // A row that is not an instrument and has no staff ID of its own hands the rename to its
        // parent.
        if (p->GetStaffID(false) == 0 && p->GetKind() != ScoreManagerTreeNode::Kind::Instrument)
            p = p->parent;
        const std::u16string name = GetStaffRowName(staff, 0);
        p->label = name;
        // A single-staff instrument and the staff row under it show one name, so renaming either
        // one updates the other.
        if (p->GetKind() == ScoreManagerTreeNode::Kind::Instrument && !p->IsMultiStaff() && !p->children.empty())
            p->children.front()->label = name;
        else if (p->GetKind() == ScoreManagerTreeNode::Kind::Staff && p->parent && !p->parent->IsMultiStaff())
            p->parent->label = name;
    } else if (group != 0) {
        p->label = GetGroupName(group);
    } else {
        return;
    }
    RefreshTable();
}

// Rereads labels into the existing tree, which keeps nodes, expansion and currentNode intact. A
// multi-staff row takes its group's name, or a blank one without a group; other rows take the name
// of their last child of kind Staff.
void ScoreManagerInstrumentsView::RefreshNames() {
    if (!root_)
        return;
    for (ScoreManagerTreeNode* node : root_->children) {
        if (node->IsMultiStaff()) {
            node->label = node->GetGroupID() != 0 ? GetGroupName(node->GetGroupID()) : std::u16string();
            continue;
        }
        for (ScoreManagerTreeNode* child : node->children) {
            child->label = GetStaffRowName(child->GetStaffID(false), 0);
            if (child->GetKind() == ScoreManagerTreeNode::Kind::Staff)
                node->label = child->label;
        }
    }
    RefreshTable();
}
