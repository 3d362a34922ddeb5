#pragma once
// The techniques of a preference set as the "Instrument Techniques" page edits them: an ordered tree of nodes under
// a hidden root, folders at root level each followed by its members, and the page's operations on a selection
// (node ids in tree order).

#include "Scv/PlugIns/VivenzaPlayback/DynStringArray.h"
#include "Scv/PlugIns/VivenzaPlayback/preferences/Techniques.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vzp {

struct TechniqueNode {
    int32_t id = 0;
    // 0: root level.
    int32_t parent = 0;
    bool folder = false;
    bool expanded = false;
    TechniqueRecord record;
};

class TechniqueTree {
public:
    TechniqueTree();
    // The stored records read in order: a technique belongs to the folder before it; ids are given afresh.
    static TechniqueTree Read(const std::vector<TechniqueBytes>& records);
    std::vector<TechniqueBytes> Stored() const;

    // The nodes after the root, in tree order.
    const std::vector<TechniqueNode>& Nodes() const { return nodes_; }
    const TechniqueNode* Find(int32_t id) const;
    TechniqueNode* Find(int32_t id);
    // Only folders or only techniques (and at least one node).
    bool Uniform(const std::vector<int32_t>& selection) const;

    // Each returns the ids to select afterwards (empty: nothing was done).
    std::vector<int32_t> NewTechnique(const std::vector<int32_t>& selection, const std::string& name);
    std::vector<int32_t> NewFolder(const std::vector<int32_t>& selection, const std::string& name);
    std::vector<int32_t> DuplicateTechniques(const std::vector<int32_t>& selection, const std::string& suffix);
    void DeleteTechniques(const std::vector<int32_t>& selection);
    // The records of a uniform selection, folders with their members, for a later paste.
    std::vector<TechniqueNode> CopyTechniques(const std::vector<int32_t>& selection) const;
    std::vector<int32_t> PasteTechniques(const std::vector<int32_t>& selection,
                                         const std::vector<TechniqueNode>& copied, const std::string& suffix);
    // A uniform selection dragged onto the target node (0: the empty area below the nodes): folders go to root
    // level after the target folder's block, techniques into the target's folder after it; names made unique among
    // their new siblings. Empty (nothing moved) for a drop the paste would refuse or onto the dragged nodes.
    std::vector<int32_t> MoveTechniques(const std::vector<int32_t>& selection, int32_t target);
    // Every technique of the first selected technique's folder (the selection itself at root level).
    std::vector<int32_t> SelectFolderMembers(const std::vector<int32_t>& selection) const;
    void SetUsed(const std::vector<int32_t>& selection, bool used);

private:
    int32_t Add(size_t at, TechniqueNode node);
    size_t IndexOf(int32_t id) const;
    // The index after the folder's members (after the node itself for a technique).
    size_t BlockEnd(size_t index) const;
    // The first folder at or after the index (the end without one): a folder put before a root-level technique
    // would take it as its member when the set is read again.
    size_t FolderPlace(size_t from) const;
    DynStringArray NamesUnder(int32_t parent, bool foldersToo) const;
    std::string UniqueName(const std::string& name, int32_t parent, const std::string& suffix) const;

    std::vector<TechniqueNode> nodes_;
    int32_t nextId_ = 1;
};

} // namespace vzp
