// The annotation file of a font: the binary file header, then one chunk holding the font's name and a record for
// every character whose six values are not all 0.

#include "FontAnnotation.h"

#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/Util/DirectoryContents.h"
#include "Mensor/Util/FileChoosers.h"
#include "Mensor/Util/MensorErrors.h"
#include "Mensor/Util/ProgramFolders.h"

#include <cstring>
#include <string>

namespace {

constexpr uint16_t kAnnotationChunkId = 14;
// Lies below kFirstNewerAnnotationVersion, so ReadAnnotationBody accepts the files written here.
constexpr uint32_t kAnnotationWrittenVersion = 0x06000107;
constexpr uint32_t kFirstNewerAnnotationVersion = 0x07000211;

namespace AnnotationRecord {
constexpr int16_t Name = 1;
constexpr int16_t Character = 2;
// Record lengths count the 4-byte head (type and length) as well: 36 bytes for a name, 30 for a
// character.
constexpr int16_t NameLength = 4 + AnnotationNameLength;
constexpr int16_t CharacterLength = 4 + 2 + 6 * 4;
// An older character record: an int32 code and six values, read and ignored.
constexpr int16_t WideCharacterLength = 4 + 4 + 6 * 4;
constexpr int16_t HeadLength = 4;
} // namespace AnnotationRecord

// Writes the chunk head twice: first with length 0 to take up its place, then again at the same
// position once the records have been counted. Each step runs only while error is 0, so the first
// failure is the one returned.
int WriteAnnotationBody(const FontAnnotation& set, MENSORFILE& out) {
    SCOREFILEHEADER header;
    header.Prepare(true, kFontAnnotationFileKind);
    header.Prepare(false, kFontAnnotationFileKind);
    for (SCOREVERSIONBLOCK& block : header.fields.blocks)
        block.dataVersion = kAnnotationWrittenVersion;
    int32_t start = 0;
    int error = header.Write(out);
    if (error == 0)
        error = out.Tell(start);
    // Counts the records only: a name and two characters make 36 + 2 x 30 = 96.
    int32_t payload = 0;
    if (error == 0)
        error = out.WriteChunkHeaderAt(start, kAnnotationChunkId, payload, false);
    auto put16 = [&](int16_t v) {
        if (error == 0)
            error = out.Write(&v, sizeof v);
    };
    auto put32 = [&](int32_t v) {
        if (error == 0)
            error = out.Write(&v, sizeof v);
    };
    put16(AnnotationRecord::Name);
    put16(AnnotationRecord::NameLength);
    if (error == 0)
        error = out.Write(set.name, AnnotationNameLength);
    payload += AnnotationRecord::NameLength;
    for (int code = 0; code < 256 && error == 0; ++code) {
        const int32_t* values = set.GetCharRecord(static_cast<unsigned char>(code));
        // A character left out here reads back as zeros, because FontAnnotation::Read clears the
        // table before it reads.
        if (FontAnnotation::IsCharEmpty(values))
            continue;
        put16(AnnotationRecord::Character);
        put16(AnnotationRecord::CharacterLength);
        put16(static_cast<int16_t>(code));
        for (int i = 0; i < 6; ++i)
            put32(values[i]);
        payload += AnnotationRecord::CharacterLength;
    }
    // The final length goes in last; after an earlier error the head is not written again.
    if (error == 0)
        error = out.WriteChunkHeaderAt(start, kAnnotationChunkId, payload, true);
    return error;
}

// The records of the chunk; the first error, MensorError::Damaged for a record whose length cannot be.
int ReadAnnotationRecords(FontAnnotation& set, MENSORFILE& in, int32_t remaining) {
    while (remaining > 0) {
        int32_t recordStart = 0;
        int16_t type = 0, length = 0;
        int error = in.Tell(recordStart);
        if (error == 0)
            error = in.ReadInt16(type);
        if (error == 0)
            error = in.ReadInt16(length);
        if (error != 0)
            return error;
        // The minimum of 4 makes every pass shorten the remainder, so a length of 0 cannot loop
        // forever. The upper limit keeps a record inside its chunk; a tail of 1 to 3 bytes fails
        // here too, as no valid length fits it.
        if (length < AnnotationRecord::HeadLength || length > remaining)
            return MensorError::Damaged;
        // Type and length must both match. Any other record, such as the 32-byte wide one, is
        // skipped by seeking to its end.
        if (type == AnnotationRecord::Name && length == AnnotationRecord::NameLength) {
            char text[AnnotationNameLength];
            if ((error = in.Read(text, AnnotationNameLength)) != 0)
                return error;
            // The name is later used as a C string, so 32 bytes without a null are not taken over
            // and the set keeps the name it had.
            if (std::memchr(text, 0, sizeof text))
                std::memcpy(set.name, text, sizeof text);
        } else if (type == AnnotationRecord::Character && length == AnnotationRecord::CharacterLength) {
            int16_t code = 0;
            int32_t values[6] = {};
            error = in.ReadInt16(code);
            for (int i = 0; i < 6 && error == 0; ++i)
                error = in.ReadInt32(values[i]);
            if (error != 0)
                return error;
            // The table holds codes 0-255 only; another code is read past.
            if (code >= 0 && code <= 255)
                std::memcpy(set.chars[code], values, sizeof values);
        } else if ((error = in.Seek(recordStart + length)) != 0) {
            return error;
        }
        // Each branch has left the file at the record's end: the two known kinds read exactly 36
        // or 30 bytes, the rest seek there.
        remaining -= length;
    }
    return remaining == 0 ? 0 : MensorError::Damaged;
}

// Checks the version before any record is touched, then reads one chunk head and passes on the
// length of what follows it.
int ReadAnnotationBody(FontAnnotation& set, MENSORFILE& in) {
    SCOREFILEHEADER header;
    if (int error = header.Read(in))
        return error;
    if (in.fileVersion >= kFirstNewerAnnotationVersion)
        return MensorError::NewerVersion;
    CHUNKHEADER head{};
    if (int error = in.Read(&head, sizeof head))
        return error;
    if (in.byteSwap) {
        // The packed head's fields are swapped as copies: its length is not aligned in memory.
        uint16_t id = head.id;
        int32_t length = head.length;
        SwapBytes16(id);
        SwapBytes32(length);
        head.id = id;
        head.length = length;
    }
    // Another kind of chunk is no error: the set stays as it was, which after Read's clearing
    // means without a name, and LoadAll then adds nothing.
    if (head.id != kAnnotationChunkId)
        return 0;
    // The stored length includes the head itself, so a smaller one is impossible; the check also
    // keeps the remainder passed on from being negative.
    if (head.length < static_cast<int32_t>(sizeof head))
        return MensorError::Damaged;
    return ReadAnnotationRecords(set, in, head.length - static_cast<int32_t>(sizeof head));
}

// Accepts a name by its last four characters, with A-Z folded to lower case, so "Score.FAN"
// passes. The folder argument is not used.
bool IsAnnotationFileName(const WCHAR*, const WCHAR* name) {
    const std::u16string text(name);
    if (text.size() < 4)
        return false;
    std::u16string extension = text.substr(text.size() - 4);
    for (char16_t& c : extension)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return extension == u".fan";
}

} // namespace

// Goes through the folder's direct children only. Sets go in through Set, so of two files naming
// the same font the later one wins, and a file can replace the built-in set.
void FontAnnotationList::LoadAll() {
    const WCHAR* folder = GetProgramFolderPath(kFolderFontAnnotation);
    if (!folder || !*folder)
        return;
    DirectoryContentsList contents(folder, false, false, false, IsAnnotationFileName);
    const FileNode* root = contents.GetRoot();
    for (int i = 0; root && i < root->GetChildCount(); ++i) {
        const FileNode* node = root->GetChild(i);
        if (!node || node->IsFolder())
            continue;
        MENSORFILE file;
        if (file.SetPath(node->GetPath().c_str()) != 0)
            continue;
        FontAnnotation set;
        set.SetFile(file);
        // The result is not tested, since a failed read may still have filled in a name and some
        // characters.
        set.Read();
        // What a damaged file held before the damage is kept; a file without a font name names no set.
        if (set.name[0] != 0)
            Set(set);
    }
    list.SetSize(list.GetSize(), true);
}

void FontAnnotation::SetFile(const MENSORFILE& from) {
    file = from;
    // The copy brought the other file's kind along, so the kind is set again.
    file.fileType = kFontAnnotationFileKind;
}

// True means that the set now has a path; nothing is written here.
bool FontAnnotation::ChooseFile(HWND owner) {
    if (file.PathLength() > 0)
        return true;
    // The dialog works on a separate object, so cancelling leaves the set's own file as it was.
    MENSORFILE chosen;
    chosen.fileType = kFontAnnotationFileKind;
    chosen.SetPathAnsi(name);
    if (!ChooseFileToSave(owner, chosen, DialogKind::SaveFontAnnotation, 1))
        return false;
    SetFile(chosen);
    return true;
}

// Replaces the set's whole content. Clearing comes before the file is opened, so a file that
// cannot be opened leaves an empty, unmodified set rather than the old values.
int16_t FontAnnotation::Read() {
    modified = false;
    std::memset(name, 0, sizeof name);
    std::memset(chars, 0, sizeof chars);
    int error = file.Open(0);
    if (error == 0) {
        error = ReadAnnotationBody(*this, file);
        // The file is closed even when its body failed, but an error from closing counts only if
        // the body had none.
        const int closed = file.Close();
        if (error == 0)
            error = closed;
    }
    // A file from a newer version leaves the set empty.
    if (error == MensorError::NewerVersion) {
        std::memset(name, 0, sizeof name);
        std::memset(chars, 0, sizeof chars);
    }
    file.lastError = error;
    return static_cast<int16_t>(error);
}

int16_t FontAnnotation::Write() {
    // The body goes to the file handed to the lambda, not directly to the set's own file member.
    const int error = WriteThroughTemporary(file, [this](MENSORFILE& out) { return WriteAnnotationBody(*this, out); });
    file.lastError = error;
    return static_cast<int16_t>(error);
}
