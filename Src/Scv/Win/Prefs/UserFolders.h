#pragma once
// The user-level folders of the program's editable data files (folder kinds 14-22: document styles, data,
// templates, libraries, font annotations, default files, configuration files, plug-in scan files): made on first
// use, filled from the factory copies every user shares, and refreshed after a new installation where the user
// has not touched a file.

#include <string>

// The user-level folder kinds, each with its sub-folder under the user's data folder.
namespace UserFolderKind {
inline constexpr int DocumentStyles = 14, Data = 15, Templates = 16, Libraries = 17, FontAnnotation = 18,
                     DefaultFiles = 19, ConfigurationFiles = 20, PlugInScan = 21, Unnamed = 22;
inline constexpr int First = DocumentStyles, Last = Unnamed;
} // namespace UserFolderKind

// The common default folder of that name when it exists as a folder, under the folder every user shares; the
// configuration files, the data and the default files may also stand beside the program (a build that was not
// installed keeps them there). Empty when there is none.
std::u16string GetCommonDataFolder(const std::u16string& name);

// The folder a kind is kept in (its "Directories" key or its default place); empty for a kind without one.
std::u16string GetFolderPath(int kind);

// Makes sure the user folder of a kind exists. A kind the user keeps elsewhere is left alone (true). An existing
// default folder gets the factory entries it lacks when copyNewFiles is set. A missing one is made and filled from
// the factory copies when they exist or createEvenWithoutDefault is set; false when neither.
bool SetupUserFolder(int kind, bool createEvenWithoutDefault, bool copyNewFiles);

// Makes the folder and its missing parents below the maker's folder (outermost first); when all exist and both
// source and destination are given, copies the source's contents there. A folder that cannot be made ends it.
void CreateUserFolder(const std::u16string& folder, const std::u16string& source, const std::u16string& destination,
                      const std::string& referenceTime);

// Copies every entry of source into destination: folders through CreateUserFolder, files only where
// IsUserFileUntouched. With keepExisting an entry that exists at the destination is skipped (a folder is not
// entered). Failed copies are passed over.
void CopyFolderContents(const std::string& referenceTime, const std::u16string& source,
                        const std::u16string& destination, bool keepExisting);

// Whether a user file may be replaced by its factory copy: always without a reference time ("d.m.y h:m:s", the
// installation time) or when the file is missing; else only when its modification time is that time to the second.
// A reference time that is not a valid date counts as none.
bool IsUserFileUntouched(const std::string& referenceTime, const std::u16string& destination);

// The kind's folder, when it exists, gets every factory file the user has not changed since referenceTime.
void RefreshUserFolder(int kind, const std::string& referenceTime);

// Start-up: every user-level folder kind is made when missing and filled from its factory copies; the data kind
// also gets the factory files that are new.
void SetupUserFoldersAtStartUp();

// The data-version stamp, after a new installation (the factory version file's "Latest Version WIN" of section
// "Version" above that of the user's copy in the configuration files folder, or no user copy): every user-level
// folder gets the factory files the user has not touched since the installation, whose time is the factory version
// file's; then the user's copy holds the new number. The update check runs it at every start.
void RefreshDataVersion();
