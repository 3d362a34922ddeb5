#pragma once
// The three plug-in list files beside the user's data: the crumb that names the plug-in being checked (left
// behind when a check crashes the program), the plug-ins that failed, and those that worked with what their
// check reported.
#include "Scv/VirtualInstrumentHost/VirtualInstrumentCommon.h"
#include "Tutorio/kvINIFile.h"

#include <deque>
#include <memory>
#include <string>

class VirtInstPluginList : public kvLib::kvINIFile {
public:
    explicit VirtInstPluginList(const std::string& path);
    ~VirtInstPluginList() override;

    bool IsEmpty() const { return entries.empty(); }
    int Count() const { return static_cast<int>(entries.size()); }
    bool IsValidIndex(int i) const { return i >= 0 && i < Count(); }
    bool GetAt(int i, VirtInstPluginFileInfo& result) const;
    bool GetLast(VirtInstPluginFileInfo& result) const;
    void Append(const VirtInstPluginFileInfo& info);
    void Clear();
    bool RemoveAt(int i);
    void RemoveByFullPath(const VirtInstPluginFileInfo& info);
    // Drops from the candidates every file this list holds.
    void RemoveListed(std::deque<VirtInstPluginFileInfo>& candidates) const;
    void SaveIfDirty();
    void WriteEntries();

private:
    void ReadEntries();
    std::deque<VirtInstPluginFileInfo> entries;
    uint8_t dirty = 0;
};

inline constexpr const char* kPluginCrumbFile = "ScorvoVST_Loadcrumb.txt";
inline constexpr const char* kPluginIgnoreFile = "ScorvoVST_Ignore.txt";
inline constexpr const char* kPluginValidatedFile = "ScorvoVST_Validated.txt";

class VirtInstPluginManager {
public:
    // The lists of the files in a folder.
    explicit VirtInstPluginManager(const std::string& folder);
    virtual ~VirtInstPluginManager();

    void RecoverCrash();
    bool PeekCrumb(VirtInstPluginFileInfo& result) const { return crumb->GetLast(result); }
    void SetCrumb(const VirtInstPluginFileInfo& info);
    void ClearCrumb();
    void AddIgnored(const VirtInstPluginFileInfo& info) { ignore->Append(info); }
    void AddValidated(const VirtInstPluginFileInfo& info) { validated->Append(info); }
    void RemoveValidatedByPath(const VirtInstPluginFileInfo& info) { validated->RemoveByFullPath(info); }
    void FilterKnown(std::deque<VirtInstPluginFileInfo>& candidates) const;
    void FilterIgnored(std::deque<VirtInstPluginFileInfo>& candidates) const { ignore->RemoveListed(candidates); }
    void SaveAll();
    bool GetIgnored(int i, VirtInstPluginFileInfo& result) const { return ignore->GetAt(i, result); }
    bool GetValidated(int i, VirtInstPluginFileInfo& result) const { return validated->GetAt(i, result); }
    int IgnoredCount() const { return ignore->Count(); }
    int ValidatedCount() const { return validated->Count(); }
    bool RemoveIgnored(int i) { return ignore->RemoveAt(i); }
    bool RemoveValidated(int i) { return validated->RemoveAt(i); }
    bool MoveValidatedToIgnored(int16_t i);
    bool MoveIgnoredToValidated(int16_t i);

private:
    std::unique_ptr<VirtInstPluginList> crumb, ignore, validated;
};

// The program's one manager, on the user-data folder of plug-ins (made on first use).
VirtInstPluginManager& GetPluginManager();
void DestroyPluginManager();
// The user-data folder of plug-ins, ending in '/'; common gives the all-users one.
std::string PluginFolderPath(bool common);
void EnsurePluginFolder();
