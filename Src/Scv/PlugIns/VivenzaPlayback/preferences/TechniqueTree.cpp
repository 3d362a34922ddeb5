/*
 * Keeps the techniques as one flat list in tree order, in which a folder's members stand directly
 * behind it and name it as their parent. Reading turns stored records into nodes and storing turns
 * them back; the parent is not written, so a technique's place in the list decides its folder at
 * the next reading. The editing operations look nodes up by id, work out an index that keeps the
 * folder blocks whole and insert through one method that hands out fresh ids. Moving is built from
 * copying, deleting and pasting, in that order.
 */
#include "Scv/PlugIns/VivenzaPlayback/preferences/TechniqueTree.h"

#include <algorithm>

namespace vzp {
namespace {

// The largest size_t, which no index into the list can reach, so it can stand for "not found".
constexpr size_t kNoIndex = static_cast<size_t>(-1);

bool HasId(const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

TechniqueTree::TechniqueTree() = default;

TechniqueTree TechniqueTree::Read(const std::vector<TechniqueBytes>& records) {
    TechniqueTree tree;
    // Stays 0 until the first folder is met, so techniques stored before it end up at root level.
    int32_t folder = 0;
    for (const TechniqueBytes& bytes : records) {
        TechniqueNode node;
        node.record = ReadTechnique(bytes);
        node.folder = IsFolder(node.record);
        node.expanded = node.folder && (node.record.flags & TechniqueFlag::kExpanded);
        node.parent = node.folder ? 0 : folder;
        const int32_t id = tree.Add(tree.nodes_.size(), node);
        if (node.folder)
            folder = id;
    }
    return tree;
}

// The open state lives in the node while the page is in use and goes back into the record's flag
// here. A technique's record passes through unchanged.
std::vector<TechniqueBytes> TechniqueTree::Stored() const {
    std::vector<TechniqueBytes> out;
    out.reserve(nodes_.size());
    for (const TechniqueNode& node : nodes_) {
        TechniqueRecord record = node.record;
        if (node.folder) {
            record.instrumentClass = InstrumentClass::kFolder;
            record.flags = static_cast<uint16_t>(node.expanded ? record.flags | TechniqueFlag::kExpanded
                                                               : record.flags & ~TechniqueFlag::kExpanded);
        }
        out.push_back(WriteTechnique(record));
    }
    return out;
}

// An index past the end appends. The counter only grows, so a deleted node's id is not given out
// again by this tree. The insertion may move the nodes in memory, so indexes and pointers from
// Find must be fetched again afterwards.
int32_t TechniqueTree::Add(size_t at, TechniqueNode node) {
    node.id = nextId_++;
    nodes_.insert(nodes_.begin() + static_cast<std::ptrdiff_t>(std::min(at, nodes_.size())), node);
    return node.id;
}

size_t TechniqueTree::IndexOf(int32_t id) const {
    for (size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].id == id)
            return i;
    return kNoIndex;
}

const TechniqueNode* TechniqueTree::Find(int32_t id) const {
    const size_t i = IndexOf(id);
    return i == kNoIndex ? nullptr : &nodes_[i];
}

TechniqueNode* TechniqueTree::Find(int32_t id) {
    const size_t i = IndexOf(id);
    return i == kNoIndex ? nullptr : &nodes_[i];
}

// An id that is not in the tree makes the selection non-uniform, so callers that passed this test
// can rely on each id being found.
bool TechniqueTree::Uniform(const std::vector<int32_t>& selection) const {
    if (selection.empty())
        return false;
    const TechniqueNode* first = Find(selection.front());
    return first && std::all_of(selection.begin(), selection.end(), [&](int32_t id) {
               const TechniqueNode* node = Find(id);
               return node && node->folder == first->folder;
           });
}

// Stops at the first node with another parent, which is why members must stay contiguous. A folder
// at 2 with members at 3 and 4 gives 5; a technique at 3 gives 4.
size_t TechniqueTree::BlockEnd(size_t index) const {
    size_t end = index + 1;
    if (index < nodes_.size() && nodes_[index].folder)
        while (end < nodes_.size() && nodes_[end].parent == nodes_[index].id)
            ++end;
    return end;
}

// With root-level techniques at 0 and 1 and the first folder at 2, a start of 0 gives 2.
size_t TechniqueTree::FolderPlace(size_t from) const {
    while (from < nodes_.size() && !nodes_[from].folder)
        ++from;
    return from;
}

DynStringArray TechniqueTree::NamesUnder(int32_t parent, bool foldersToo) const {
    DynStringArray names;
    for (const TechniqueNode& node : nodes_)
        if (node.parent == parent && (foldersToo || !node.folder))
            names.items.emplace_back(node.record.name);
    return names;
}

// Names at root level are compared with folders and techniques alike, names in a folder only with
// that folder's members. The cut leaves room for the terminating zero of the record's name field.
std::string TechniqueTree::UniqueName(const std::string& name, int32_t parent, const std::string& suffix) const {
    DynString unique(name);
    const DynString added(suffix);
    NamesUnder(parent, parent == 0).MakeUniqueName(unique, &added, -1);
    return unique.Text().substr(0, kTechniqueNameBytes - 1);
}

std::vector<int32_t> TechniqueTree::NewTechnique(const std::vector<int32_t>& selection, const std::string& name) {
    const size_t first = selection.empty() ? kNoIndex : IndexOf(selection.front());
    if (first == kNoIndex)
        return {};
    TechniqueNode node;
    // A selected folder takes the new technique as its first member, while a selected technique
    // gets it as the next sibling.
    node.parent = nodes_[first].folder ? nodes_[first].id : nodes_[first].parent;
    // The qualifier is needed because the method of the same name hides the free function that
    // makes the record.
    node.record = vzp::NewTechnique();
    SetTechniqueName(node.record, UniqueName(name, node.parent, ""));
    return {Add(first + 1, node)};
}

std::vector<int32_t> TechniqueTree::NewFolder(const std::vector<int32_t>& selection, const std::string& name) {
    size_t at = 0;
    if (!selection.empty()) {
        const size_t first = IndexOf(selection.front());
        // After the block the first selected node stands in, so that no folder is split from its members.
        const size_t folder = first == kNoIndex || nodes_[first].parent == 0 ? first : IndexOf(nodes_[first].parent);
        // With a folder at 2 and members at 3 and 4, selecting the member at 4 leads back to the
        // folder at 2 and gives place 5.
        at = folder == kNoIndex ? 0 : BlockEnd(folder);
    }
    at = FolderPlace(at);
    TechniqueNode node;
    node.folder = true;
    node.record = vzp::NewFolder(UniqueName(name, 0, "").c_str());
    return {Add(at, node)};
}

std::vector<int32_t> TechniqueTree::DuplicateTechniques(const std::vector<int32_t>& selection,
                                                        const std::string& suffix) {
    if (!Uniform(selection))
        return {};
    std::vector<int32_t> copies;
    for (const int32_t id : selection) {
        // Looked up anew for each id, because the copies inserted before have shifted the nodes
        // behind them.
        const size_t from = IndexOf(id);
        if (from == kNoIndex)
            continue;
        const size_t end = BlockEnd(from);
        // The block is copied out before anything is inserted, as the insertion would invalidate
        // references into the list.
        std::vector<TechniqueNode> block(nodes_.begin() + static_cast<std::ptrdiff_t>(from),
                                         nodes_.begin() + static_cast<std::ptrdiff_t>(end));
        SetTechniqueName(block.front().record, UniqueName(block.front().record.name, block.front().parent, suffix));
        const int32_t copy = Add(end, block.front());
        for (size_t k = 1; k < block.size(); ++k) {
            // Members keep their names, since their new folder holds nothing else, but must point
            // to the copied folder's new id. A folder at 2 with two members puts its copy at 5 and
            // the members' copies at 6 and 7.
            block[k].parent = copy;
            Add(end + k, block[k]);
        }
        copies.push_back(copy);
    }
    return copies;
}

void TechniqueTree::DeleteTechniques(const std::vector<int32_t>& selection) {
    std::erase_if(nodes_, [&](const TechniqueNode& node) {
        // Deleting a folder takes its members along, so no node is left with a parent that is
        // gone.
        return HasId(selection, node.id) || (node.parent != 0 && HasId(selection, node.parent));
    });
}

// The copies keep their old ids and parents; pasting uses the old parent to tell a folder's member
// from a node that stands for itself.
std::vector<TechniqueNode> TechniqueTree::CopyTechniques(const std::vector<int32_t>& selection) const {
    std::vector<TechniqueNode> copied;
    if (!Uniform(selection))
        return copied;
    for (const int32_t id : selection) {
        const size_t from = IndexOf(id);
        for (size_t k = from; k != kNoIndex && k < BlockEnd(from); ++k)
            copied.push_back(nodes_[k]);
    }
    return copied;
}

std::vector<int32_t> TechniqueTree::PasteTechniques(const std::vector<int32_t>& selection,
                                                    const std::vector<TechniqueNode>& copied,
                                                    const std::string& suffix) {
    if (copied.empty())
        return {};
    const size_t target = selection.empty() ? kNoIndex : IndexOf(selection.front());
    size_t at = 0;
    int32_t parent = 0;
    if (copied.front().folder) {
        // Folders go at root level: at the start, or after the selected folder's block.
        if (target != kNoIndex && !nodes_[target].folder)
            return {};
        at = FolderPlace(target == kNoIndex ? 0 : BlockEnd(target));
    } else {
        if (target == kNoIndex)
            return {};
        parent = nodes_[target].folder ? nodes_[target].id : nodes_[target].parent;
        at = target + 1;
    }
    std::vector<int32_t> pasted;
    int32_t folder = 0;
    for (TechniqueNode node : copied) {
        // Copied techniques all take this branch and get the target's parent. Among copied folders
        // only the folders do, and the members following each one are attached to the id it has
        // just received.
        if (node.folder || node.parent == 0 || !copied.front().folder) {
            node.parent = node.folder ? 0 : parent;
            SetTechniqueName(node.record, UniqueName(node.record.name, node.parent, suffix));
            folder = Add(at++, node);
            pasted.push_back(folder);
        } else {
            node.parent = folder;
            Add(at++, node);
        }
    }
    return pasted;
}

std::vector<int32_t> TechniqueTree::MoveTechniques(const std::vector<int32_t>& selection, int32_t target) {
    if (!Uniform(selection) || std::find(selection.begin(), selection.end(), target) != selection.end())
        return {};
    const TechniqueNode* onto = Find(target);
    if (target != 0 && !onto)
        return {};
    const bool folders = Find(selection.front())->folder;
    // Folders only onto folders or the empty area; techniques onto a node, never into a dragged folder.
    if (folders ? onto && !onto->folder : !onto)
        return {};
    // A target inside a dragged folder would be deleted with it before the paste could find it.
    if (onto && std::find(selection.begin(), selection.end(), onto->parent) != selection.end())
        return {};
    const std::vector<TechniqueNode> moved = CopyTechniques(selection);
    // Deleting before pasting keeps the moved nodes' own names out of the uniqueness check. From
    // here on the pointer to the target may no longer point to that node, so it is merely tested
    // for null and the target is found again by id.
    DeleteTechniques(selection);
    return PasteTechniques(onto ? std::vector<int32_t>{target} : std::vector<int32_t>{}, moved, "");
}

std::vector<int32_t> TechniqueTree::SelectFolderMembers(const std::vector<int32_t>& selection) const {
    const TechniqueNode* first = selection.empty() ? nullptr : Find(selection.front());
    // Folders, mixed selections and unknown ids give the selection back as it came.
    if (!first || first->parent == 0 || !Uniform(selection) || first->folder)
        return selection;
    std::vector<int32_t> members;
    for (const TechniqueNode& node : nodes_)
        if (node.parent == first->parent)
            members.push_back(node.id);
    return members;
}

// Ids without a node are skipped. Marking a folder changes its own record and leaves its members'
// flags alone.
void TechniqueTree::SetUsed(const std::vector<int32_t>& selection, bool used) {
    for (const int32_t id : selection)
        if (TechniqueNode* node = Find(id))
            node->record.flags = static_cast<uint16_t>(used ? node->record.flags | TechniqueFlag::kUsed
                                                            : node->record.flags & ~TechniqueFlag::kUsed);
}

} // namespace vzp
