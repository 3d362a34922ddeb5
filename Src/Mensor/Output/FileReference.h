#pragma once
// A document's references to outside files: the pictures of placed graphics, the movie, a third kind and the
// percussion-map files. Each is stored as a file descriptor, a path string and an alias record (three record tags a
// kind). XFile reads and writes the descriptor, turns the stored path into a usable one, finds a linked file that
// has moved, opens it for reading, and converts between embedded (the document keeps a copy) and linked. XSubFile
// shows a window (offset and length) of another file: the sections of an EPS file.

#include "Mensor/Util/FileChoosers.h"
#include "Mensor/Util/MensorFile.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace XFileKind {
inline constexpr int32_t Graphic = 0;
inline constexpr int32_t Movie = 1;
inline constexpr int32_t Unused = 2;
inline constexpr int32_t PercussionMap = 3;
} // namespace XFileKind

// Path types of a descriptor.
namespace PathType {
inline constexpr int16_t Windows = 1; // relative to the base folder when one is set
inline constexpr int16_t Stored = 2;
inline constexpr int16_t StoredToo = 3;
inline constexpr int16_t Slashes = 4; // "/" separators
} // namespace PathType

#pragma pack(push, 1)
struct FileDesc {
    int16_t fdVersion;
    int16_t pathType;
    int16_t pathID;
    int16_t volRefNum;
    int32_t dirID;
};
#pragma pack(pop)
static_assert(sizeof(FileDesc) == 12);
inline constexpr int16_t kFileDescVersion = 256;
inline constexpr uint16_t kNoDescriptor = 0xFFFF;

// The open-file dialog kind of pictures and of the third kind, and the save kinds of the picture kinds.
namespace FileDialogKind {
inline constexpr int32_t Picture = DialogKind::OpenPicture;
inline constexpr int32_t Kind2 = DialogKind::OpenOtherPicture;
} // namespace FileDialogKind

class XFile {
public:
    explicit XFile(int32_t kind = XFileKind::Graphic);
    virtual ~XFile();
    // A copy is never open.
    XFile(const XFile& other);
    XFile& operator=(const XFile& other);

    // The factories. A placed graphic's reference is resolved at once, finding moved files; null when it cannot be
    // (its descriptor is missing).
    static std::unique_ptr<XFile> ForGraphic(uint16_t descriptor, uint16_t embedded);
    // A file with no descriptor, in a read (0) or write (1) mode.
    static std::unique_ptr<XFile> ForFile(const MENSORFILE& file, int32_t mode);
    // The movie of the movie window (descriptor and path at 0, not missing).
    static std::unique_ptr<XFile> ForMovie(const MENSORFILE& file);
    // A percussion map: from its descriptor, or a new one (0xFFFF) for a chosen file; the base folder is the
    // program's percussion-map folder. Null when that folder does not exist.
    static std::unique_ptr<XFile> ForPercussionMap(uint16_t descriptor, const MENSORFILE* chosen);
    // A new reference whose file the user chooses; null when the user cancels or the file is refused.
    static std::unique_ptr<XFile> AskForFile(HWND parent, int32_t dialogKind, bool writeDescriptor);

    virtual bool Open();
    virtual void Close();
    // False when fewer bytes remain before the stored length (what remains is read).
    virtual bool Read(int32_t count, void* buffer);
    virtual int32_t Reserved() { return 0; }
    virtual bool Write(int32_t count, const void* data);
    virtual bool DeleteFile();
    virtual bool Seek(int32_t position);
    virtual int32_t Tell();
    virtual int32_t GetLength() const { return length; }

    // Resolves for reading and opens the file when it is there (positioned at 0); whether it is open.
    bool OpenIfPresent();
    void CloseIfOpen();
    bool Resolve(bool locate, bool readFromStore, bool* relative = nullptr);
    bool IsMissing() const { return missing; }
    bool IsOpen() const { return open; }
    // Writes the descriptor and path (new cmpers when the reference is new); false when nothing was stored.
    bool SaveDescriptorAndPath();
    bool WriteDescriptor() { return writeDescriptor ? SaveDescriptorAndPath() : false; }
    static bool DeleteDescriptor(int32_t kind, uint16_t cmper);
    // A copy of the descriptor with its path string and alias under new numbers; the new descriptor (0: none).
    static uint16_t CopyDescriptor(int32_t kind, uint16_t cmper);
    static bool AnyMovieReference();

    std::u16string GetPath() const { return file.GetPathPointer(); }
    std::u16string GetFileName() const;
    std::string GetPathAnsi() const;
    // Converts between embedded and linked; the embedded number afterwards (0 when linked).
    uint16_t SetEmbedded(HWND parent, bool embed);
    bool Relink(HWND parent);
    // The file exists, opens and its kind is known.
    bool Check();
    bool Locate();
    void RebaseOnFolder(const MENSORFILE& folder);

    MENSORFILE& File() { return file; }
    const MENSORFILE& File() const { return file; }
    int32_t FileType() const { return file.fileType; }
    uint16_t DescriptorCmper() const { return descriptor; }
    uint16_t EmbeddedNumber() const { return embedded; }
    void SetEmbeddedNumber(uint16_t number) { embedded = number; }
    void SetBaseFolder(const MENSORFILE& folder) { baseFolder = folder; }
    void SetWriteDescriptor(bool on) { writeDescriptor = on; }
    void SetMissing(bool on) { missing = on; }

protected:
    void ReadStoredPath(const FileDesc& desc);
    bool IsRelativeText(const std::string& text, int16_t pathType) const;

    int32_t kind;
    int16_t descriptorTag, pathTag, aliasTag;
    bool writeDescriptor = false;
    uint16_t descriptor = kNoDescriptor;
    int32_t openDialogKind = 0, saveDialogKind = 0;
    bool newDescriptor = false;
    bool missing = true;
    int32_t length = 0;
    bool open = false;
    uint16_t embedded = 0;
    MENSORFILE baseFolder;
    MENSORFILE file;
    int32_t openMode = 0;
};

class XSubFile : public XFile {
public:
    XSubFile(const XFile& file, int32_t offset, int32_t length);
    bool Open() override;
    bool Read(int32_t count, void* buffer) override;
    bool Write(int32_t, const void*) override { return false; }
    bool DeleteFile() override { return false; }
    bool Seek(int32_t position) override;
    int32_t Tell() override;
    int32_t GetLength() const override { return windowLength; }
    int32_t Offset() const { return offset; }

private:
    int32_t offset;
    int32_t windowLength;
};

// The save-dialog kind of a picture kind (0 when it has none).
int32_t SaveDialogKindOf(int32_t graphicKind);

// Whether a picture chosen in the picture open dialog is embedded (the program settings keep it).
bool GetEmbedPicturesSetting();
void SetEmbedPicturesSetting(bool embed);
