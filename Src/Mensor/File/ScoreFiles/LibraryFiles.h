#pragma once
// Library files: the binary file header of a library, then one chunk of packets holding one section per library
// kind, each ended by a null packet. Loading dispatches each section by its first packet's type; the kinds whose
// readers are built are taken, a section of any other kind stops the load.

#include "Mensor/File/ScoreFiles/LibraryPackets.h"

#include <cstdint>
#include <functional>
#include <vector>

// The chunk of a library file's packets.
inline constexpr uint16_t kLibraryChunkId = 13;
// Library files from this version on are newer than this program.
inline constexpr uint32_t kFirstNewerLibraryVersion = 0x11000293;

// Writes a packet file of the kind into the open file: the file header in the version of clip and library files,
// then one chunk whose body the writer fills. 0 or the first error.
int WritePacketFile(LIBFILE& file, int32_t kind, uint16_t chunk, const std::function<int(LIBFILE&)>& body);
// Opens the packet file at the file's path for reading and checks its header: the kind, and a version this program
// reads. The file stays open on success (its versions taken into the context). 0, WrongKind, NewerVersion or the
// error.
int OpenPacketFile(LIBFILE& file, int32_t kind);

// Writes a library of the current document's articulation definitions to the file's path. 0 or the error.
int SaveArticulationLibrary(MENSORFILE& file);
// Reads the library at the file's path into the current document; the articulation definitions stored go to
// articulations. 0, NewerVersion, WrongKind, LibraryUnreadable for a section of a kind not read here, or the first
// error.
int LoadLibraryFile(MENSORFILE& file, std::vector<int16_t>* articulations = nullptr);
