/*
 * Keeps three lists of plug-in files, each stored in an INI file of its own in the plug-in folder:
 * validated plug-ins, ignored ones, and a crumb list naming the plug-in being worked on. The crumb
 * is written to disk at once and cleared again afterwards; an entry still there when the manager
 * is next constructed is taken as the cause of a crash and goes to the ignore list. Appending and
 * clearing only mark a list dirty until a save, whereas removing an entry rewrites the file
 * immediately. Destroying the manager destroys the lists, and each saves what is still pending.
 */
#include "Scv/VirtualInstrumentHost/VirtInstPluginManager.h"

#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/Win/Prefs/Folders.h"
#include "Scv/Win/Prefs/UserFolders.h"

#include <algorithm>

using kvLib::CharString;

namespace {

constexpr int kPluginFolderKind = UserFolderKind::PlugInScan;
constexpr int32_t kListVersion = 1;

CharString Text(const std::string& s) {
    return CharString(s.c_str());
}
CharString Key(const char* s) {
    return CharString(s);
}

std::unique_ptr<VirtInstPluginManager> theManager;

} // namespace

// What was just read matches the file, so the list starts out not dirty.
VirtInstPluginList::VirtInstPluginList(const std::string& path) : kvINIFile(CharString(path.c_str())) {
    ReadEntries();
    dirty = 0;
}

VirtInstPluginList::~VirtInstPluginList() {
    SaveIfDirty();
}

// Entries sit in sections named "1", "2" and so on, with their number under "meta". A new or empty
// file has no size, which gives -1, and the loop does not run. A size of 1000000 in a file of 3
// sections is cut down to 3.
void VirtInstPluginList::ReadEntries() {
    entries.clear();
    const int32_t size = GetInt(Key("meta"), Key("size"), -1);
    // A size beyond the file's sections (each entry has one, besides "meta") is damaged: the blank entries past
    // the sections are not made.
    const int32_t count = std::min(size, static_cast<int32_t>(GetSections().size()));
    for (int32_t n = 1; n <= count; ++n) {
        const CharString section = CharString::Format("%d", n);
        VirtInstPluginFileInfo info;
        info.filename = GetString(section, Key("filename"), Key("")).GetText();
        info.parent = GetString(section, Key("parent"), Key("")).GetText();
        info.fullpath = GetString(section, Key("fullpath"), Key("")).GetText();
        // The file holds signed numbers; the cast brings back the unsigned halves of the file
        // times. 4294967295 is stored as -1 and reads back as 4294967295.
        info.highCreationTime = static_cast<uint32_t>(GetInt(section, Key("highCreationTime"), 0));
        info.lowCreationTime = static_cast<uint32_t>(GetInt(section, Key("lowCreationTime"), 0));
        info.highWriteTime = static_cast<uint32_t>(GetInt(section, Key("highWriteTime"), 0));
        info.lowWriteTime = static_cast<uint32_t>(GetInt(section, Key("lowWriteTime"), 0));
        info.validInternalInfo = GetBool(section, Key("validInternalInfo"), false) ? 1 : 0;
        // The plug-in's own details exist in the file only under this flag; otherwise the fields
        // keep the defaults of a new entry.
        if (info.validInternalInfo) {
            info.isSynth = GetBool(section, Key("isSynth"), false) ? 1 : 0;
            info.pluginName = GetString(section, Key("pluginName"), Key("")).GetText();
            info.vendorString = GetString(section, Key("vendorString"), Key("")).GetText();
            info.pluginProduct = GetString(section, Key("pluginProduct"), Key("")).GetText();
            info.vendorVersion = GetInt(section, Key("vendorVersion"), 0);
            info.uniqueID = GetInt(section, Key("uniqueID"), 0);
        }
        info.crashAssociated = GetBool(section, Key("crashAssociated"), false) ? 1 : 0;
        entries.push_back(std::move(info));
    }
}

// Replaces the whole content of the file. The old sections have to go first: when a list shrinks
// from 3 entries to 2, section "3" would otherwise remain. The dirty flag is left to SaveIfDirty.
void VirtInstPluginList::WriteEntries() {
    // The names are copied before anything is deleted, since DeleteSection changes the very
    // collection the loop would be walking through.
    std::vector<CharString> names;
    for (const kvLib::INISection& s : GetSections())
        names.push_back(s.name);
    for (const CharString& name : names)
        DeleteSection(name);
    Save();
    SetInt(Key("meta"), Key("version"), kListVersion);
    SetInt(Key("meta"), Key("size"), Count());
    // Numbering starts at 1, as ReadEntries expects, and follows the order of the list.
    int n = 1;
    for (const VirtInstPluginFileInfo& info : entries) {
        const CharString section = CharString::Format("%d", n++);
        SetString(section, Key("filename"), Text(info.filename));
        SetString(section, Key("parent"), Text(info.parent));
        SetString(section, Key("fullpath"), Text(info.fullpath));
        SetInt(section, Key("highCreationTime"), static_cast<int32_t>(info.highCreationTime));
        SetInt(section, Key("lowCreationTime"), static_cast<int32_t>(info.lowCreationTime));
        SetInt(section, Key("highWriteTime"), static_cast<int32_t>(info.highWriteTime));
        SetInt(section, Key("lowWriteTime"), static_cast<int32_t>(info.lowWriteTime));
        SetBool(section, Key("validInternalInfo"), info.validInternalInfo != 0);
        if (info.validInternalInfo) {
            SetBool(section, Key("isSynth"), info.isSynth != 0);
            SetString(section, Key("pluginName"), Text(info.pluginName));
            SetString(section, Key("vendorString"), Text(info.vendorString));
            SetString(section, Key("pluginProduct"), Text(info.pluginProduct));
            SetInt(section, Key("vendorVersion"), info.vendorVersion);
            SetInt(section, Key("uniqueID"), info.uniqueID);
        }
        SetBool(section, Key("crashAssociated"), info.crashAssociated != 0);
    }
    Save();
}

// On an index out of range the result is left untouched; otherwise the caller gets a copy that
// stays valid when the list changes.
bool VirtInstPluginList::GetAt(int i, VirtInstPluginFileInfo& result) const {
    if (!IsValidIndex(i))
        return false;
    result = entries[static_cast<size_t>(i)];
    return true;
}

bool VirtInstPluginList::GetLast(VirtInstPluginFileInfo& result) const {
    if (entries.empty())
        return false;
    result = entries.back();
    return true;
}

// Does not look for an entry with the same path, so duplicates are possible. The file follows with
// the next save.
void VirtInstPluginList::Append(const VirtInstPluginFileInfo& info) {
    entries.push_back(info);
    dirty = 1;
}

void VirtInstPluginList::Clear() {
    entries.clear();
    dirty = 1;
}

// Writes the file straight away, and with it any appended entries that were still waiting for a
// save.
bool VirtInstPluginList::RemoveAt(int i) {
    if (!IsValidIndex(i))
        return false;
    entries.erase(entries.begin() + i);
    WriteEntries();
    return true;
}

// Compares the full path alone and removes only the first match. Without a match the file is not
// touched.
void VirtInstPluginList::RemoveByFullPath(const VirtInstPluginFileInfo& info) {
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const VirtInstPluginFileInfo& e) { return e.fullpath == info.fullpath; });
    if (found == entries.end())
        return;
    entries.erase(found);
    WriteEntries();
}

// Thins out the caller's queue, not this list; the remaining candidates keep their order.
void VirtInstPluginList::RemoveListed(std::deque<VirtInstPluginFileInfo>& candidates) const {
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [&](const VirtInstPluginFileInfo& c) { return c.InList(entries); }),
                     candidates.end());
}

void VirtInstPluginList::SaveIfDirty() {
    if (!dirty)
        return;
    WriteEntries();
    dirty = 0;
}

// The file names are appended directly, so a missing slash is added: "a/b" becomes "a/b/". An
// empty folder stays empty, as a slash would turn it into the root. The crash check comes last
// because it needs the crumb and ignore lists loaded.
VirtInstPluginManager::VirtInstPluginManager(const std::string& folder) {
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + '/';
    crumb = std::make_unique<VirtInstPluginList>(base + kPluginCrumbFile);
    ignore = std::make_unique<VirtInstPluginList>(base + kPluginIgnoreFile);
    validated = std::make_unique<VirtInstPluginList>(base + kPluginValidatedFile);
    RecoverCrash();
}

VirtInstPluginManager::~VirtInstPluginManager() = default;

// An empty crumb list means the last run ended in order. Otherwise only the newest entry is
// blamed, and the crumb file is emptied at once so that the same entry is not found again at the
// next start. The ignore list is saved later, with SaveAll or its destructor.
void VirtInstPluginManager::RecoverCrash() {
    VirtInstPluginFileInfo last;
    if (!crumb->GetLast(last))
        return;
    crumb->Clear();
    crumb->SaveIfDirty();
    last.crashAssociated = 1;
    ignore->Append(last);
}

// Saved without delay: the entry serves its purpose only if it is on disk when the process dies.
// ClearCrumb must follow once the plug-in has been dealt with, or the next start puts it on the
// ignore list.
void VirtInstPluginManager::SetCrumb(const VirtInstPluginFileInfo& info) {
    crumb->Append(info);
    crumb->SaveIfDirty();
}

void VirtInstPluginManager::ClearCrumb() {
    crumb->Clear();
    crumb->SaveIfDirty();
}

// What remains is on neither list and therefore still to be examined.
void VirtInstPluginManager::FilterKnown(std::deque<VirtInstPluginFileInfo>& candidates) const {
    ignore->RemoveListed(candidates);
    validated->RemoveListed(candidates);
}

void VirtInstPluginManager::SaveAll() {
    crumb->SaveIfDirty();
    ignore->SaveIfDirty();
    validated->SaveIfDirty();
}

// The entry is copied first because RemoveAt destroys it. A negative or too large index changes
// neither list. The removal is written at once, the addition with the ignore list's next save.
bool VirtInstPluginManager::MoveValidatedToIgnored(int16_t i) {
    VirtInstPluginFileInfo entry;
    if (i < 0 || !validated->GetAt(i, entry))
        return false;
    ignore->Append(entry);
    validated->RemoveAt(i);
    return true;
}

// The reverse move; the entry is carried over whole, so a crashAssociated mark stays with it.
bool VirtInstPluginManager::MoveIgnoredToValidated(int16_t i) {
    VirtInstPluginFileInfo entry;
    if (i < 0 || !ignore->GetAt(i, entry))
        return false;
    validated->Append(entry);
    ignore->RemoveAt(i);
    return true;
}

// Gives either the common folder, whose name comes from the string resources, or the user's own. A
// path that is not empty ends in a slash, so file names can be appended directly.
std::string PluginFolderPath(bool common) {
    if (common) {
        WCHAR name[MAX_PATH] = {};
        LoadStringResource(LibraryString::PluginFolderName, name, MAX_PATH);
        return Utf16ToUtf8(GetUserDataRoot(true)) + "/" + Utf16ToUtf8(name) + "/";
    }
    std::string folder = Utf16ToUtf8(GetUserDataKindFolder(kPluginFolderKind));
    return folder.empty() || folder.back() == '/' ? folder : folder + '/';
}

void EnsurePluginFolder() {
    SetupUserFolder(kPluginFolderKind, true, false);
}

// The folder is set up before the manager is made, because the lists read and write their files in
// it.
VirtInstPluginManager& GetPluginManager() {
    if (!theManager) {
        EnsurePluginFolder();
        theManager = std::make_unique<VirtInstPluginManager>(PluginFolderPath(false));
    }
    return *theManager;
}

// Saves pending list changes through the list destructors. A later GetPluginManager reads the
// files afresh.
void DestroyPluginManager() {
    theManager.reset();
}
