#include "Mensor/File/ScoreFiles/LibraryFiles.h"

#include "Mensor/File/ScoreFiles/ArticDefLib.h"
#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/MensorErrors.h"

#include <cstring>

namespace {

int WriteLibrary(LIBFILE& library) {
    SCOREFILEHEADER header;
    header.Prepare(true, FileKind::Library);
    header.Prepare(false, FileKind::Library);
    for (SCOREVERSIONBLOCK& block : header.fields.blocks) {
        block.dataVersion = LibraryVersion::Written;
        block.releaseVersion = LibraryVersion::Program;
    }
    MENSORFILE& file = library.file;
    int32_t start = 0, end = 0;
    int error = header.Write(file);
    if (error == 0)
        error = file.Tell(start);
    if (error == 0)
        error = file.WriteChunkHeaderAt(start, kLibraryChunkId, 0, false);
    if (error == 0)
        error = WriteLibraryArticulations(library);
    if (error == 0)
        error = file.Tell(end);
    // The chunk is the last thing in the file: no end marker follows it.
    if (error == 0)
        error = file.WriteChunkHeaderAt(start, kLibraryChunkId, end - start - static_cast<int32_t>(sizeof(CHUNKHEADER)),
                                        true);
    return error;
}

int ReadLibrary(LIBFILE& library, std::vector<int16_t>* articulations) {
    MENSORFILE& file = library.file;
    SCOREFILEHEADER header;
    int32_t length = 0;
    if (int error = header.Read(file))
        return error;
    if (std::strncmp(header.fields.typeText, GetFileKindText(FileKind::Library), sizeof header.fields.typeText) != 0)
        return MensorError::WrongKind;
    if (file.fileVersion >= kFirstNewerLibraryVersion)
        return MensorError::NewerVersion;
    library.writerVersion = file.fileVersion;
    library.programVersion = header.fields.blocks[kSavedBlock].releaseVersion;
    if (int error = file.FindChunk(kLibraryChunkId, length))
        return error;
    if (length <= 0)
        return MensorError::WrongKind;
    // Each section: its packets up to its null packet. The file ends with the chunk, after a section; a file cut
    // inside a section is reported.
    for (;;) {
        if (file.AtEnd())
            return 0;
        int error = ReadNextPacket(library);
        if (error == 0 && CurrentPacketTag(library) == OtherTag::ArticDef)
            error = ReadArticulationsSection(library, true, articulations);
        else if (error == 0 && CurrentPacketTag(library) != LibPacketType::Null)
            error = MensorError::LibraryUnreadable;
        if (error != 0)
            return error;
    }
}

} // namespace

int SaveArticulationLibrary(MENSORFILE& file) {
    LIBFILE library;
    library.file = file;
    const int error = WriteThroughTemporary(library.file, file, [&](MENSORFILE&) { return WriteLibrary(library); });
    file.lastError = error;
    return error;
}

int LoadLibraryFile(MENSORFILE& file, std::vector<int16_t>* articulations) {
    LIBFILE library;
    library.file = file;
    int error = library.file.Open(0);
    if (error == 0) {
        error = ReadLibrary(library, articulations);
        library.file.Close();
    }
    file.lastError = error;
    return error;
}
