/*
 * Writes the articulation definitions to a library file and reads such files back. Both entry
 * points copy the caller's MENSORFILE into a LIBFILE, open it, run WriteLibrary or ReadLibrary,
 * close it, and store the error in the caller's lastError. The file is a score file header
 * followed by one chunk of packets.
 */
#include "Mensor/File/LibraryFiles.h"

#include "Mensor/File/ArticDefLib.h"
#include "Mensor/File/FileKinds.h"
#include "Mensor/File/RecordTags.h"
#include "Mensor/File/ScoreFileHeader.h"
#include "Mensor/Util/MensorErrors.h"

#include <cstring>

namespace {

int WriteLibrary(LIBFILE& library) {
    SCOREFILEHEADER header;
    header.Prepare(true, FileKind::Library);
    header.Prepare(false, FileKind::Library);
    // Every version block gets the library's own numbers, replacing what the two Prepare calls
    // left there.
    for (SCOREVERSIONBLOCK& block : header.fields.blocks) {
        block.dataVersion = LibraryVersion::Written;
        block.releaseVersion = LibraryVersion::Program;
    }
    MENSORFILE& file = library.file;
    int32_t start = 0, end = 0;
    int error = header.Write(file);
    if (error == 0)
        error = file.Tell(start);
    // The length is not known yet, so a header of length 0 holds the place and is rewritten at the
    // same position at the end. A chunk from 200 to 1000 gets 800 less the header's own size.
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
    int error = header.Read(file);
    // The kind is checked before the version, so a file of another kind gives WrongKind whatever
    // its version.
    if (error == 0 &&
        std::strncmp(header.fields.typeText, GetFileKindText(FileKind::Library), sizeof header.fields.typeText) != 0)
        return MensorError::WrongKind;
    if (error == 0 && file.fileVersion >= kFirstNewerLibraryVersion)
        return MensorError::NewerVersion;
    library.writerVersion = file.fileVersion;
    library.programVersion = header.fields.blocks[kSavedBlock].releaseVersion;
    if (error == 0)
        error = file.FindChunk(kLibraryChunkId, length);
    if (error == 0 && length <= 0)
        return MensorError::WrongKind;
    // Each section: its packets up to its null packet. The file ends with the chunk.
    while (error == 0 && (error = ReadNextPacket(library)) == 0) {
        // The section reader has to use up its packets, since the next ReadNextPacket expects the
        // start of a section. A null packet here is passed over; another tag ends the load.
        if (CurrentPacketTag(library) == OtherTag::ArticDef)
            error = ReadArticulationsSection(library, true, articulations);
        else if (CurrentPacketTag(library) != LibPacketType::Null)
            error = MensorError::LibraryUnreadable;
    }
    // Running out of packets is the normal way out of the loop, so EndOfFile counts as success.
    return error == MensorError::EndOfFile ? 0 : error;
}

} // namespace

int SaveArticulationLibrary(MENSORFILE& file) {
    LIBFILE library;
    library.file = file;
    int error = library.file.Open(1);
    if (error == 0) {
        error = WriteLibrary(library);
        // The file is closed after a failed write as well, and the earlier error wins over the one
        // from closing.
        const int closed = library.file.Close();
        if (error == 0)
            error = closed;
    }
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
