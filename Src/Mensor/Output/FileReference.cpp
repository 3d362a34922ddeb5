/*
 * Keeps references to outside files in step with the document's records. A factory sets up the
 * reference, Resolve turns the stored descriptor and path into a usable file, Locate searches
 * other folders when that path fails, and SaveDescriptorAndPath writes the result back. An
 * embedded number other than 0 takes precedence over the descriptor when resolving. OpenIfPresent
 * and CloseIfOpen keep the open flag, and Read, Write, Seek and Tell refuse to work while it is
 * false. XSubFile reuses all this but shifts positions by its offset.
 */
#include "FileReference.h"

#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/GraphicList.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/FileChoosers.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/PathHelper.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {
bool embedPictures = false;
const GlobalReset embedReset([] { embedPictures = false; });

// The path and alias records share one number, the pathID of the descriptor, so loading the
// descriptor is enough to reach both.
struct KindTags {
    int16_t descriptor, path, alias;
};
KindTags TagsOf(int32_t kind) {
    switch (kind) {
    case XFileKind::Movie:
        return {OtherTag::MovieFileDesc, OtherTag::MovieFilePath, OtherTag::MovieFileAlias};
    case XFileKind::Unused:
        return {OtherTag::Kind2FileDesc, OtherTag::Kind2FilePath, OtherTag::Kind2FileAlias};
    case XFileKind::PercussionMap:
        return {OtherTag::PercMapFileDesc, OtherTag::PercMapFilePath, OtherTag::PercMapFileAlias};
    // A kind that is not listed uses the graphic tags.
    default:
        return {OtherTag::GraphicFileDesc, OtherTag::GraphicFilePath, OtherTag::GraphicFileAlias};
    }
}

// A stored path: at most 260 bytes, read with a buffer one longer.
constexpr int kPathTextSize = 262;
constexpr int kWindowsPathMaximum = 259;
// The longest path a folder rebase may make.
constexpr size_t kRebasedPathMaximum = 261;
// The save dialog of each picture kind when a picture becomes linked.
struct SaveKind {
    int32_t graphic, dialog;
};
constexpr SaveKind kSaveKinds[] = {{13, 137}, {14, 128}, {15, 124}, {64, 159}, {65, 160}, {66, 156}, {67, 157}};

std::u16string Wide(const MENSORFILE& file) {
    return file.GetPathPointer();
}

// The document's folder: the folder of its file when it has one that exists.
bool DocumentFolder(MENSORFILE& folder) {
    EDOCREC record;
    const int16_t document = GetCurrentDocumentNumber();
    if (document <= 0 || !GetDocumentRecord(record, document) || !record.file.Exists())
        return false;
    // This is the document's file, name included; RebaseOnFolder drops the last element.
    folder = record.file;
    return true;
}

MENSORFILE SettingFolder(const char* key) {
    char path[MAX_PATH] = {};
    Subsystem<ApplicationServices>().ReadSettingString("Directories", key, "", path, sizeof path);
    return MENSORFILE(path);
}
} // namespace

// A result of 0 makes SetEmbedded fall back on the reference's own saveDialogKind.
int32_t SaveDialogKindOf(int32_t graphicKind) {
    for (const SaveKind& k : kSaveKinds)
        if (k.graphic == graphicKind)
            return k.dialog;
    return 0;
}

bool GetEmbedPicturesSetting() {
    return embedPictures;
}

void SetEmbedPicturesSetting(bool embed) {
    embedPictures = embed;
}

XFile::XFile(int32_t kind) : kind(kind) {
    const KindTags tags = TagsOf(kind);
    descriptorTag = tags.descriptor, pathTag = tags.path, aliasTag = tags.alias;
}

XFile::~XFile() = default;

// The open flag is left out and so takes its initializer, false. A field added to the class must
// be added here and in the assignment, or copies, and the XSubFile built from one, lose its value.
XFile::XFile(const XFile& other)
    : kind(other.kind), descriptorTag(other.descriptorTag), pathTag(other.pathTag), aliasTag(other.aliasTag),
      writeDescriptor(other.writeDescriptor), descriptor(other.descriptor), openDialogKind(other.openDialogKind),
      saveDialogKind(other.saveDialogKind), newDescriptor(other.newDescriptor), missing(other.missing),
      length(other.length), embedded(other.embedded), baseFolder(other.baseFolder), file(other.file),
      openMode(other.openMode) {}

XFile& XFile::operator=(const XFile& other) {
    if (this != &other) {
        kind = other.kind;
        descriptorTag = other.descriptorTag, pathTag = other.pathTag, aliasTag = other.aliasTag;
        writeDescriptor = other.writeDescriptor;
        descriptor = other.descriptor;
        openDialogKind = other.openDialogKind, saveDialogKind = other.saveDialogKind;
        newDescriptor = other.newDescriptor;
        missing = other.missing;
        length = other.length;
        open = false;
        embedded = other.embedded;
        baseFolder = other.baseFolder;
        file = other.file;
        openMode = other.openMode;
    }
    return *this;
}

std::unique_ptr<XFile> XFile::ForGraphic(uint16_t descriptor, uint16_t embeddedNumber) {
    auto reference = std::make_unique<XFile>(XFileKind::Graphic);
    reference->descriptor = descriptor;
    reference->embedded = embeddedNumber;
    reference->openDialogKind = FileDialogKind::Picture;
    // Null comes back only when there is neither an embedded number nor a descriptor record that
    // loads. A picture whose file stays lost still gives a reference, with missing set.
    if (!reference->Resolve(true, true))
        return nullptr;
    return reference;
}

std::unique_ptr<XFile> XFile::ForFile(const MENSORFILE& file, int32_t mode) {
    auto reference = std::make_unique<XFile>(XFileKind::Graphic);
    reference->file = file;
    reference->descriptor = kNoDescriptor;
    reference->openMode = mode;
    // In a write mode an absent file is not missing, because OpenIfPresent refuses missing files
    // and the file could then not be opened for writing.
    reference->missing = !file.Exists() && mode == 0;
    return reference;
}

std::unique_ptr<XFile> XFile::ForMovie(const MENSORFILE& file) {
    auto reference = std::make_unique<XFile>(XFileKind::Movie);
    reference->file = file;
    // The movie's records use number 0. OpenIfPresent does not reread the stored path for this
    // kind, so file stays as given here.
    reference->descriptor = 0;
    reference->missing = false;
    return reference;
}

std::unique_ptr<XFile> XFile::ForPercussionMap(uint16_t descriptor, const MENSORFILE* chosen) {
    MENSORFILE folder = MENSORFILE::ForFolder(kFolderPercussionMaps);
    if (!folder.Exists())
        return nullptr;
    auto reference = std::make_unique<XFile>(XFileKind::PercussionMap);
    // Must be set before Resolve, which joins a relative stored path to it.
    reference->baseFolder = folder;
    reference->writeDescriptor = true;
    if (chosen) {
        reference->file = *chosen;
        reference->descriptor = kNoDescriptor;
        reference->newDescriptor = true;
        reference->missing = false;
        return reference;
    }
    reference->descriptor = descriptor;
    // The result is ignored, so a reference comes back even without a record. Nothing is searched
    // for here either: missing keeps its initial true until a later step such as Locate clears it.
    reference->Resolve(false, false);
    return reference;
}

std::unique_ptr<XFile> XFile::AskForFile(HWND parent, int32_t dialogKind, bool writeDescriptor) {
    auto reference = std::make_unique<XFile>(XFileKind::Graphic);
    reference->newDescriptor = true;
    reference->openDialogKind = dialogKind;
    reference->writeDescriptor = writeDescriptor;
    MENSORFILE chosen;
    // The pictures' dialog asks whether to link the file or embed it.
    const bool picked =
        dialogKind != 0 ? ChooseFileToOpen(parent, chosen, dialogKind, dialogKind == FileDialogKind::Picture ? 1 : 0)
                        : ChooseFileToSave(parent, chosen, reference->saveDialogKind, 0);
    if (!picked)
        return nullptr;
    reference->file = chosen;
    if (dialogKind == FileDialogKind::Picture) {
        // Stays Unknown when the file cannot be opened, so that case is refused below as well.
        int32_t detected = FileKind::Unknown;
        if (chosen.Open(0) == 0) {
            DetermineFileType(chosen, detected);
            chosen.Close();
        }
        reference->file.fileType = detected;
        if (detected == FileKind::Unknown) {
            // A file error is reported by its own number; a file that was merely not recognised
            // gets the plain picture alert.
            if (chosen.lastError != 0 && chosen.lastError != MensorError::UnknownKind)
                ReportMensorError(chosen.lastError, &chosen);
            else
                AlertBox(parent, 0, LibraryString::NotAPictureAlert);
            return nullptr;
        }
        // A picture to embed is copied into the document at once.
        if (GetEmbedPicturesSetting()) {
            MENSORFILE source = reference->file;
            reference->embedded = ImportGraphicFile(source, false);
        }
    }
    reference->missing = false;
    if (reference->writeDescriptor)
        reference->SaveDescriptorAndPath();
    return reference;
}

bool XFile::Open() {
    if (file.Open(openMode) != 0)
        return false;
    // Only a read mode takes the length from the file; in a write mode Write raises it. The open
    // flag is left to the caller, OpenIfPresent.
    if (openMode == 0)
        file.GetLength(length);
    return true;
}

void XFile::Close() {
    file.Close();
}

bool XFile::Read(int32_t count, void* buffer) {
    if (!open || count < 0)
        return false;
    const int32_t at = Tell();
    // With a length of 100 and the position at 90, a request for 20 reads 10 bytes and returns
    // false.
    const int32_t available = std::max(0, length - at);
    const int32_t n = std::min(count, available);
    if (n > 0 && file.Read(buffer, n) != 0)
        return false;
    return n == count;
}

bool XFile::Write(int32_t count, const void* data) {
    if (!open || openMode == 0 || count < 0)
        return false;
    if (file.Write(data, count) != 0)
        return false;
    // Going back must not shorten the length: after 100 bytes, a seek to 40 and a write of 10
    // leave it at 100.
    length = std::max(length, Tell());
    return true;
}

bool XFile::DeleteFile() {
    return file.Delete() == 0;
}

bool XFile::Seek(int32_t position) {
    // When reading, the position just after the last byte is still allowed; a write mode may go
    // beyond the length.
    if (!open || position < 0 || (openMode == 0 && position > length))
        return false;
    return file.Seek(position) == 0;
}

int32_t XFile::Tell() {
    if (!open)
        return -1;
    int32_t position = -1;
    return file.Tell(position) == 0 ? position : -1;
}

// For a linked file other than a movie the path is reread from the document first, so a path
// changed in file but not saved is replaced. For an embedded one only the number is checked, and
// whatever file holds is opened; Resolve with readFromStore loads it.
bool XFile::OpenIfPresent() {
    if (embedded != 0) {
        missing = !GraphicExists(embedded);
    } else if (descriptor != kNoDescriptor && kind != XFileKind::Movie) {
        FileDesc desc{};
        if (LoadOtherInci(descriptorTag, descriptor, 0, &desc)) {
            ReadStoredPath(desc);
            Locate();
        }
    }
    if (!missing && !open) {
        // The flag must be set before Seek, which fails while it is false. Open and Seek are
        // virtual, so an XSubFile lands on its own offset.
        open = Open();
        // At the start of the window of a section, not of the whole file.
        if (open)
            Seek(0);
    }
    return open;
}

void XFile::CloseIfOpen() {
    if (open)
        Close();
    // Close itself leaves the flag alone, so callers that need it kept right must come through
    // here.
    open = false;
}

bool XFile::IsRelativeText(const std::string& text, int16_t pathType) const {
    if (pathType == PathType::Slashes)
        return text.empty() || text[0] != '/';
    // A colon at any place counts as a drive and a leading separator as a root; empty text is
    // relative.
    return text.find(':') == std::string::npos && (text.empty() || (text[0] != '\\' && text[0] != '/'));
}

void XFile::ReadStoredPath(const FileDesc& desc) {
    char text[kPathTextSize] = {};
    // The pathID is signed in the record while record numbers are unsigned: 40000 is held as
    // -25536, and the cast gives 40000 back.
    LoadOtherString(pathTag, static_cast<uint16_t>(desc.pathID), 0, text, sizeof text);
    std::string path = text;
    if (desc.pathType == PathType::Windows) {
        if (path.size() > static_cast<size_t>(kWindowsPathMaximum))
            path.resize(kWindowsPathMaximum);
        // Without a base folder a relative path is passed on as it stands.
        if (IsRelativeText(path, desc.pathType) && baseFolder.PathLength() > 0) {
            // The string is 8-bit text of the system code page.
            const MENSORFILE relative(path.c_str());
            file.SetPath(JoinPath(Wide(baseFolder), Wide(relative)).c_str());
            return;
        }
        file.SetPathAnsi(path.c_str());
    } else if (desc.pathType == PathType::Stored || desc.pathType == PathType::StoredToo) {
        file.SetPathAnsi(path.c_str());
    }
}

// True means that the reference has an embedded number or that its descriptor was loaded, not that
// the file is there; IsMissing tells that, once locate is on or the picture is embedded. The
// relative output is written only for a loaded descriptor.
bool XFile::Resolve(bool locate, bool readFromStore, bool* relative) {
    if (embedded != 0) {
        if (readFromStore) {
            missing = !LoadGraphicFile(file, embedded);
        } else {
            missing = !GraphicExists(embedded);
        }
        return true;
    }
    FileDesc desc{};
    if (descriptor == kNoDescriptor || !LoadOtherInci(descriptorTag, descriptor, 0, &desc))
        return false;
    // Cleared so that the type and error of an earlier path do not cling to the new one.
    file.fileType = 0;
    file.lastError = 0;
    ReadStoredPath(desc);
    if (relative) {
        // The text is read again because ReadStoredPath may already have joined it to the base
        // folder, after which file no longer shows how it was stored.
        char text[kPathTextSize] = {};
        LoadOtherString(pathTag, static_cast<uint16_t>(desc.pathID), 0, text, sizeof text);
        *relative = IsRelativeText(text, desc.pathType);
    }
    if (locate)
        Locate();
    return true;
}

// Success means the file exists and can be opened; the detected kind is only recorded, even when
// it is Unknown. A file that was already open is left open.
bool XFile::Check() {
    if (!file.Exists())
        return false;
    const bool wasOpen = open;
    if (!wasOpen && file.Open(0) != 0)
        return false;
    int32_t kind = FileKind::Unknown;
    DetermineFileType(file, kind);
    if (!wasOpen)
        file.Close();
    file.fileType = kind;
    return true;
}

void XFile::RebaseOnFolder(const MENSORFILE& folder) {
    // The argument may be a folder or a file inside it. For pic.tif, the file C:/Scores/a.mus
    // gives C:/Scores/pic.tif, and the folder C:/Music first becomes C:/Music/ so that Music is
    // not taken for a file name and cut off.
    std::u16string path = Wide(folder);
    std::error_code error;
    std::string host;
    const bool directory = PathToUtf8(folder.GetPathPointer(), host) && std::filesystem::is_directory(host, error);
    // The folder's last element is replaced by the file's name (a folder path gains its separator first).
    if (directory && !path.empty() && !IsPathSeparator(path.back()))
        path.push_back(kPathSeparator);
    path.resize(PathFolderLength(path.c_str()));
    const std::u16string rebased = JoinPath(path, GetFileName());
    // Too long a result is reported and file keeps its path.
    if (rebased.size() > kRebasedPathMaximum) {
        ReportBufferOverrun(static_cast<intptr_t>(rebased.size()));
        return;
    }
    file.SetPath(rebased.c_str());
}

// Tries the stored path, then the document's folder, then the MusicDir and LibDir settings, and
// stops at the first file that Check accepts. On success file holds the path found, but the
// document's record is not updated.
bool XFile::Locate() {
    const MENSORFILE stored = file;
    missing = false;
    if (Check())
        return true;
    MENSORFILE folder;
    if (DocumentFolder(folder)) {
        RebaseOnFolder(folder);
        if (Check())
            return true;
    }
    for (const char* key : {"MusicDir", "LibDir"}) {
        const MENSORFILE setting = SettingFolder(key);
        if (setting.PathLength() == 0)
            continue;
        // Each setting starts again from the stored path, not from the previous attempt.
        file = stored;
        MENSORFILE asFolder = setting;
        RebaseOnFolder(asFolder);
        if (Check())
            return true;
    }
    missing = true;
    const int32_t type = file.fileType;
    // The stored path comes back after a failed search; otherwise a later save would record the
    // last folder tried.
    file = stored;
    file.fileType = type;
    return false;
}

bool XFile::SaveDescriptorAndPath() {
    FileDesc desc{kFileDescVersion, PathType::Windows, 0, 0, 0};
    // The movie keeps both numbers at 0, so saving again overwrites its single reference.
    if (descriptorTag == OtherTag::MovieFileDesc) {
        descriptor = 0;
        newDescriptor = false;
    } else if (newDescriptor || descriptor == kNoDescriptor) {
        // Both numbers are taken from 1 upwards, which leaves 0 to the movie and to the meaning
        // "none" in CopyDescriptor. Clearing newDescriptor makes the next save reuse them.
        desc.pathID = static_cast<int16_t>(GetFreeOtherCmper(pathTag, 1, 0xFFFF, true));
        descriptor = GetFreeOtherCmper(descriptorTag, 1, 0xFFFF, true);
        newDescriptor = false;
    } else {
        FileDesc old{};
        // Reusing the old pathID overwrites the path string in place instead of leaving an unused
        // one behind.
        if (LoadOtherInci(descriptorTag, descriptor, 0, &old))
            desc.pathID = old.pathID;
        else
            desc.pathID = static_cast<int16_t>(GetFreeOtherCmper(pathTag, 1, 0xFFFF, true));
    }
    // Under the base folder the path is stored relative to it.
    std::u16string path = Wide(file);
    const std::u16string base = Wide(baseFolder);
    MENSORFILE text;
    if (!base.empty() && path.size() > base.size() && path.compare(0, base.size(), base) == 0) {
        std::u16string rest = path.substr(base.size());
        // With the base C:/Maps, the file C:/Maps/drums.map leaves /drums.map; without its
        // separator it becomes drums.map, which IsRelativeText accepts as relative when it is read
        // back.
        if (!rest.empty() && IsPathSeparator(rest[0]))
            rest.erase(0, 1);
        text.SetPath(rest.c_str());
    } else {
        text = file;
    }
    char ansi[kPathTextSize] = {};
    // One byte is held back, so the zeroed buffer still ends in a zero.
    if (text.GetPathAnsi(ansi, sizeof ansi - 1) != 0)
        return false;
    // The path is stored first; if that fails, no descriptor is written that would point to it.
    return SaveOtherString(pathTag, static_cast<uint16_t>(desc.pathID), 0, ansi) >= 0 &&
           SaveOtherInci(descriptorTag, descriptor, 0, &desc);
}

bool XFile::DeleteDescriptor(int32_t kind, uint16_t cmper) {
    const KindTags tags = TagsOf(kind);
    FileDesc desc{};
    // The descriptor holds the only link to the path and alias numbers, so without it nothing is
    // deleted.
    if (!LoadOtherInci(tags.descriptor, cmper, 0, &desc))
        return false;
    DeleteOtherIncis(tags.path, static_cast<uint16_t>(desc.pathID), 0, kInciToEnd);
    DeleteOtherIncis(tags.alias, static_cast<uint16_t>(desc.pathID), 0, kInciToEnd);
    return DeleteOtherIncis(tags.descriptor, cmper, 0, kInciToEnd);
}

uint16_t XFile::CopyDescriptor(int32_t kind, uint16_t cmper) {
    const KindTags tags = TagsOf(kind);
    FileDesc desc{};
    if (!LoadOtherInci(tags.descriptor, cmper, 0, &desc))
        return 0;
    const uint16_t newDescriptor = GetFreeOtherCmper(tags.descriptor, 1, 0xFFFF, true);
    const uint16_t newPath = GetFreeOtherCmper(tags.path, 1, 0xFFFF, true);
    // Checked before anything is copied, so running out of numbers leaves no partial copy.
    if (newDescriptor == 0 || newPath == 0)
        return 0;
    CopyOtherCmper(tags.path, static_cast<uint16_t>(desc.pathID), newPath);
    CopyOtherCmper(tags.alias, static_cast<uint16_t>(desc.pathID), newPath);
    // The copy must point to its own path; sharing the old pathID would let DeleteDescriptor on
    // one remove the path of the other.
    desc.pathID = static_cast<int16_t>(newPath);
    return SaveOtherInci(tags.descriptor, newDescriptor, 0, &desc) ? newDescriptor : 0;
}

bool XFile::AnyMovieReference() {
    for (int16_t tag : {OtherTag::MovieFileDesc, OtherTag::MovieFilePath, OtherTag::MovieFileAlias})
        if (OtherInciExists(tag, 0, 0))
            return true;
    return false;
}

std::u16string XFile::GetFileName() const {
    return FindPathFileName(file.GetPathPointer());
}

std::string XFile::GetPathAnsi() const {
    char text[kPathTextSize] = {};
    file.GetPathAnsi(text, sizeof text - 1);
    return text;
}

uint16_t XFile::SetEmbedded(HWND parent, bool embed) {
    // A number alone is not enough: file must also be the document's own copy. A linked file that
    // was only given a number is therefore still imported when embedding is asked for.
    const bool isEmbedded = embedded != 0 && file.ownedCopy;
    if (isEmbedded == embed)
        return embedded;
    if (embed) {
        MENSORFILE source = file;
        const uint16_t number = ImportGraphicFile(source, false);
        if (number != 0) {
            embedded = number;
            // From here on file stands for the embedded copy, no longer for the source on disk.
            LoadGraphicFile(file, embedded);
        }
    } else {
        int32_t dialog = SaveDialogKindOf(file.fileType);
        if (dialog == 0)
            dialog = saveDialogKind;
        MENSORFILE target;
        if (ChooseFileToSave(parent, target, dialog, 0)) {
            MENSORFILE copy = file;
            // The reference switches to the target only once the copy is written; a cancelled
            // dialog or a failed copy leaves the picture embedded.
            if (copy.CopyTo(target) == 0) {
                file = target;
                file.fileType = copy.fileType;
                embedded = 0;
                missing = false;
            }
        }
    }
    if (writeDescriptor)
        SaveDescriptorAndPath();
    return embedded;
}

// Changes only the path in memory. Save the descriptor before the next OpenIfPresent, which would
// otherwise bring back the stored path of a linked picture.
bool XFile::Relink(HWND parent) {
    if (descriptor == kNoDescriptor)
        return false;
    const int32_t dialog = openDialogKind != 0
                               ? openDialogKind
                               : (kind == XFileKind::Unused ? FileDialogKind::Kind2 : FileDialogKind::Picture);
    MENSORFILE chosen;
    if (!ChooseFileToOpen(parent, chosen, dialog, 0))
        return false;
    file.SetPath(chosen.GetPathPointer());
    return true;
}

// Starts as a closed copy of the source with its own file object, and forces read mode whatever
// the source used.
XSubFile::XSubFile(const XFile& source, int32_t offset, int32_t length)
    : XFile(source), offset(offset), windowLength(length) {
    openMode = 0;
}

bool XSubFile::Open() {
    if (!XFile::Open())
        return false;
    // Goes to file directly, because the class's own Seek fails until OpenIfPresent has set the
    // open flag.
    return file.Seek(offset) == 0;
}

bool XSubFile::Read(int32_t count, void* buffer) {
    if (!open || count < 0)
        return false;
    const int32_t at = Tell();
    // The window, not the file, sets the limit. With offset 1000 and length 200, file position
    // 1050 is 50 in the window; a request for 180 reads the remaining 150 and returns false.
    const int32_t available = std::max(0, windowLength - at);
    const int32_t n = std::min(count, available);
    if (n > 0 && file.Read(buffer, n) != 0)
        return false;
    return n == count;
}

bool XSubFile::Seek(int32_t position) {
    if (!open || position < 0 || position > windowLength)
        return false;
    return file.Seek(position + offset) == 0;
}

int32_t XSubFile::Tell() {
    // Failure gives -1 less the offset, not plain -1, so callers should test for a negative value.
    if (!open)
        return -1 - offset;
    int32_t position = -1;
    return file.Tell(position) == 0 ? position - offset : -1 - offset;
}
