#include "Mensor/File/ScoreFiles/LibraryFiles.h"

#include "Mensor/File/ScoreFiles/ArticDefLib.h"
#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/MensorErrors.h"

#include <cstring>

namespace {

int WriteLibrary(LIBFILE& library) {
    return WritePacketFile(library, FileKind::Library, kLibraryChunkId, WriteLibraryArticulations);
}

int ReadLibrary(LIBFILE& library, std::vector<int16_t>* articulations) {
    MENSORFILE& file = library.file;
    int32_t length = 0;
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

int WritePacketFile(LIBFILE& library, int32_t kind, uint16_t chunk, const std::function<int(LIBFILE&)>& body) {
    SCOREFILEHEADER header;
    header.Prepare(true, kind);
    header.Prepare(false, kind);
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
        error = file.WriteChunkHeaderAt(start, chunk, 0, false);
    if (error == 0)
        error = body(library);
    if (error == 0)
        error = file.Tell(end);
    // The chunk is the last thing in the file: no end marker follows it.
    if (error == 0)
        error = file.WriteChunkHeaderAt(start, chunk, end - start - static_cast<int32_t>(sizeof(CHUNKHEADER)), true);
    return error;
}

int OpenPacketFile(LIBFILE& library, int32_t kind) {
    MENSORFILE& file = library.file;
    if (int error = file.Open(0))
        return error;
    SCOREFILEHEADER header;
    int error = header.Read(file);
    if (error == 0 && std::strncmp(header.fields.typeText, GetFileKindText(kind), sizeof header.fields.typeText) != 0)
        error = MensorError::WrongKind;
    if (error == 0 && file.fileVersion >= kFirstNewerLibraryVersion)
        error = MensorError::NewerVersion;
    if (error != 0) {
        file.Close();
        return error;
    }
    library.writerVersion = file.fileVersion;
    library.programVersion = header.fields.blocks[kSavedBlock].releaseVersion;
    return 0;
}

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
    int error = OpenPacketFile(library, FileKind::Library);
    if (error == 0) {
        error = ReadLibrary(library, articulations);
        library.file.Close();
    }
    file.lastError = error;
    return error;
}
