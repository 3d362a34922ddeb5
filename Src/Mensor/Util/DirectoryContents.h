#pragma once
// A folder read into a tree of names and paths, optionally with its subfolders; a filter decides which files
// enter the tree, and folders without files can be pruned afterwards. Folders are read in byte order of their
// entries' names.

#include "Mensor/Util/ScvList.h"
#include "Platform/Win32/WinTypes.h"

#include <string>

struct MENSORFILE;

class FileNode {
public:
    // A folder node has a child list; a file node has none.
    FileNode(const std::u16string& name, const std::u16string& path, bool isFolder);
    ~FileNode();
    FileNode(const FileNode&) = delete;
    FileNode& operator=(const FileNode&) = delete;

    // The new child, or null when the list cannot grow (the node is then not kept).
    FileNode* AddChild(const std::u16string& name, const std::u16string& path, bool isFolder);
    std::u16string GetName() const { return name; }
    std::u16string GetNameWithoutExtension() const;
    const std::u16string& GetPath() const { return path; }
    bool IsFolder() const { return children != nullptr; }
    int GetChildCount() const { return children ? children->GetSize() : 0; }
    FileNode* GetChild(int i) const { return children && children->Holds(i) ? (*children)[i] : nullptr; }

private:
    friend class DirectoryContentsList;
    SCVLIST<FileNode*>* children = nullptr;
    std::u16string name;
    std::u16string path;
};

// Whether a file enters the tree: the search pattern of its folder (the folder, a separator and '*') and its name.
using DirectoryFilter = bool (*)(const WCHAR* pattern, const WCHAR* name);

class DirectoryContentsList {
public:
    DirectoryContentsList() = default;
    DirectoryContentsList(const WCHAR* baseFolder, bool recurse, bool relativePaths, bool prune,
                          DirectoryFilter filter);
    DirectoryContentsList(const MENSORFILE& base, bool recurse, bool relativePaths, bool prune, DirectoryFilter filter);
    virtual ~DirectoryContentsList();
    DirectoryContentsList(const DirectoryContentsList&) = delete;
    DirectoryContentsList& operator=(const DirectoryContentsList&) = delete;

    void Build(const WCHAR* baseFolder, bool recurse, bool relativePaths, bool prune, DirectoryFilter filter);
    FileNode* GetRoot() const { return root; }
    bool FoundAnyFile() const { return foundAnyFile != 0; }

private:
    void Scan(FileNode& node);
    static int Prune(FileNode& node);

    uint8_t foundAnyFile = 0;
    uint8_t recurse = 0;
    uint8_t relativePaths = 0;
    uint8_t prune = 0;
    FileNode* root = nullptr;
    std::u16string baseFolder;
    DirectoryFilter filter = nullptr;
};
