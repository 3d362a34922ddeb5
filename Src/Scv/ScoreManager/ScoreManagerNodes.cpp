#include "Scv/ScoreManager/ScoreManagerNodes.h"

#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/MultiStaffInstGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Scv/Instruments/InstrumentDatabase.h"
#include "Scv/Win/Mfc/DialogItems.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// The list resources of the staff settings' names.
constexpr UINT kTranspositionNames = 1089;
constexpr UINT kClefNames = 1707;

// Written above sounding, in semitones, by list entry (entry 13 is "other").
constexpr int kListSemitones[] = {0, 2, 3, 9, 7, -3, 5, -2, 12, -12, -24, 14, 0, 21};
constexpr uint16_t kTranspositionBits = 0x3FFF;

std::u16string ListItem(UINT list, int index) {
    std::vector<std::u16string> items;
    LoadStringListItems(list, items);
    return index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<size_t>(index)] : std::u16string();
}

std::u16string Utf16(const ScvStringUTF8& text) {
    const ScvUString wide(text);
    return wide.GetText() ? std::u16string(wide.GetText()) : std::u16string();
}

} // namespace

int TranspositionListIndex(uint16_t word) {
    if ((word & kTranspositionBits) == 0)
        return 1;
    for (int entry = 2; entry <= static_cast<int>(std::size(kListSemitones)); ++entry) {
        uint16_t listed = 0;
        if (TranspositionFromListEntry(entry, listed) && (listed & kTranspositionBits) == (word & kTranspositionBits))
            return entry;
    }
    return kOtherTranspositionEntry;
}

bool TranspositionFromListEntry(int entry, uint16_t& word) {
    if (entry < 1 || entry > static_cast<int>(std::size(kListSemitones)) || entry == kOtherTranspositionEntry)
        return false;
    const int semitones = kListSemitones[entry - 1];
    word = semitones == 0
               ? 0
               : StaffSpec::ClassifyTransposition(EncodeStaffTransposition(SemitonesToInterval(semitones), true));
    return true;
}

int16_t ScoreManagerTreeNode::GetStaffID() const {
    const std::vector<int16_t> staves = GetStaffList();
    return staves.empty() ? 0 : staves.front();
}

std::u16string ScoreManagerTreeNode::InstrumentText() const {
    const int16_t staff = GetStaffID();
    if (staff == 0 || (parent && parent->parent))
        return std::u16string();
    const SVInstrumentData* instrument = GetInstrumentDatabase()->FindInstrumentByUuid(StaffSpec(staff).instUuid);
    return instrument ? Utf16(instrument->instrumentName) : std::u16string();
}

std::u16string ScoreManagerTreeNode::NameText() const {
    const int16_t staff = GetStaffID();
    return staff ? GetStaffNameText(staff, false) : std::u16string();
}

std::u16string ScoreManagerTreeNode::ClefText() const {
    const int16_t staff = GetStaffID();
    return staff ? ListItem(kClefNames, StaffSpec(staff).clefs[0]) : std::u16string();
}

std::u16string ScoreManagerTreeNode::TranspositionText() const {
    const int16_t staff = GetStaffID();
    return staff ? ListItem(kTranspositionNames, TranspositionListIndex(StaffSpec(staff).transposition) - 1)
                 : std::u16string();
}

std::u16string ScoreManagerTreeNode::SoundText() const {
    const int16_t route = GetPlaySpecCommonRoute(static_cast<uint16_t>(GetStaffID()), false);
    if (route < 0 || !RouteExists(route))
        return std::u16string();
    const PlaybackRoute record = LoadRoute(route);
    UuidBytes uuid{};
    std::memcpy(uuid.data(), record.soundId, uuid.size());
    if (const SVSound* sound = GetInstrumentDatabase()->FindSoundByUuid(uuid))
        return Utf16(sound->name);
    return std::u16string();
}

std::u16string ScoreManagerTreeNode::ChannelText() const {
    const int16_t route = GetPlaySpecCommonRoute(static_cast<uint16_t>(GetStaffID()), false);
    if (route < 0 || !RouteExists(route))
        return std::u16string();
    const PlaybackRoute record = LoadRoute(route);
    if (record.channel < 0)
        return std::u16string();
    const std::string text = std::to_string(record.channel % kChannelsPerSlot + 1);
    return std::u16string(text.begin(), text.end());
}

std::unique_ptr<ScoreManagerTreeNode> BuildScoreManagerTree() {
    auto root = std::make_unique<ScoreManagerInstrumentNode>();
    const IULIST list(kScoreIUList);
    for (int slot = 1;; ++slot) {
        INSTUSED entry;
        const int16_t staff = list.GetEntry(slot, -1, &entry);
        if (staff == 0)
            break;
        if (entry.IsSpecialStaff())
            continue;
        const uint16_t group = FindMultiStaffInstGroupOfStaff(staff);
        auto* previous =
            root->children.empty() ? nullptr : static_cast<ScoreManagerInstrumentNode*>(root->children.back().get());
        if (group != 0 && previous && previous->multiStaffGroup == group) {
            previous->staves.push_back(staff);
            auto child = std::make_unique<ScoreManagerStaffNode>(staff);
            child->parent = previous;
            previous->children.push_back(std::move(child));
            continue;
        }
        auto node = std::make_unique<ScoreManagerInstrumentNode>();
        node->staves.push_back(staff);
        node->multiStaffGroup = group;
        node->parent = root.get();
        if (group != 0) {
            auto child = std::make_unique<ScoreManagerStaffNode>(staff);
            child->parent = node.get();
            node->children.push_back(std::move(child));
        }
        root->children.push_back(std::move(node));
    }
    return root;
}

std::vector<ScoreManagerTreeNode*> ScoreManagerRows(ScoreManagerTreeNode& root) {
    std::vector<ScoreManagerTreeNode*> rows;
    for (auto& node : root.children) {
        rows.push_back(node.get());
        if (node->expanded)
            for (auto& child : node->children)
                rows.push_back(child.get());
    }
    return rows;
}
