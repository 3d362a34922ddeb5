#include "Mensor/Util/DirectoryContents.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/MensorFile.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/FindFiles.h"
#include "Platform/Win32/PathHelper.h"

namespace {

constexpr const char16_t* kRootName = u"ROOT";
constexpr char16_t kSeparator = u'/';
constexpr const char16_t* kAllEntries = u"/*";

bool IsDotEntry(const WCHAR* name) {
    return name[0] == u'.' && (name[1] == 0 || (name[1] == u'.' && name[2] == 0));
}

// A path joined from pieces, refused with the buffer-overrun report when it would not fit a path buffer.
bool FitsPath(const std::u16string& path) {
    if (path.size() < MAX_PATH)
        return true;
    ReportBufferOverrun(MAX_PATH);
    return false;
}

} // namespace

FileNode::FileNode(const std::u16string& n, const std::u16string& p, bool isFolder) : name(n), path(p) {
    if (isFolder)
        children = new SCVLIST<FileNode*>();
}

FileNode::~FileNode() {
    if (!children)
        return;
    for (int i = 0; i < children->GetSize(); ++i)
        delete (*children)[i];
    delete children;
}

FileNode* FileNode::AddChild(const std::u16string& childName, const std::u16string& childPath, bool isFolder) {
    if (!children)
        return nullptr;
    FileNode* child = new FileNode(childName, childPath, isFolder);
    if (children->Append(child, false) < 0) {
        delete child;
        return nullptr;
    }
    return child;
}

std::u16string FileNode::GetNameWithoutExtension() const {
    const WCHAR* extension = FindPathExtension(name.c_str());
    return name.substr(0, static_cast<size_t>(extension - name.c_str()));
}

DirectoryContentsList::DirectoryContentsList(const WCHAR* base, bool r, bool relative, bool p, DirectoryFilter f) {
    Build(base, r, relative, p, f);
}

DirectoryContentsList::DirectoryContentsList(const MENSORFILE& base, bool r, bool relative, bool p, DirectoryFilter f) {
    Build(base.path, r, relative, p, f);
}

DirectoryContentsList::~DirectoryContentsList() {
    delete root;
}

void DirectoryContentsList::Build(const WCHAR* base, bool r, bool relative, bool p, DirectoryFilter f) {
    delete root;
    root = nullptr;
    baseFolder = base ? base : u"";
    recurse = r;
    relativePaths = relative;
    prune = p;
    filter = f;
    root = new FileNode(kRootName, baseFolder, true);
    Scan(*root);
    if (prune)
        Prune(*root);
}

void DirectoryContentsList::Scan(FileNode& node) {
    std::u16string folder = node.path;
    if (relativePaths && &node != root)
        folder = baseFolder + kSeparator + node.path;
    std::u16string pattern = folder + kAllEntries;
    if (!FitsPath(pattern))
        return;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if (IsDotEntry(found.cFileName))
            continue;
        std::u16string path = node.path + kSeparator + found.cFileName;
        if (!FitsPath(path))
            continue;
        if (relativePaths && &node == root)
            path = found.cFileName;
        bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (isFolder && recurse) {
            if (FileNode* child = node.AddChild(found.cFileName, path, true))
                Scan(*child);
        } else if (!filter || filter(pattern.c_str(), found.cFileName)) {
            if (node.AddChild(found.cFileName, path, false))
                foundAnyFile = 1;
        }
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

int DirectoryContentsList::Prune(FileNode& node) {
    int files = 0;
    SCVLIST<FileNode*>& children = *node.children;
    for (int i = 0; i < children.GetSize();) {
        FileNode* child = children[i];
        int below = child->IsFolder() ? Prune(*child) : 1;
        files += below;
        if (below == 0) {
            delete child;
            children.RemoveRange(i, 1, false);
        } else {
            ++i;
        }
    }
    return files;
}
