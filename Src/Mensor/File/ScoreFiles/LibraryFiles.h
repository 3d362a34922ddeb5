#pragma once
// Library files: the binary file header of a library, then one chunk of packets holding one section per library
// kind, each ended by a null packet. Loading dispatches each section by its first packet's type; a section of
// records of a kind without a reader is merged record by record, any other section stops the load.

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

// The kinds of library sections: the Others tag of what a section holds.
namespace LibraryKind {
inline constexpr int16_t DocumentOptions = 15;
inline constexpr int16_t ClefDefinitions = 109;
inline constexpr int16_t Articulations = 121;
inline constexpr int16_t ChordSuffixes = 125;
inline constexpr int16_t PercussionMaps = 131;
inline constexpr int16_t Spacing = 134;
inline constexpr int16_t FretboardStyles = 151;
inline constexpr int16_t KeyFormats = 160;
inline constexpr int16_t PlaybackChannels = 185;
inline constexpr int16_t StaffStyles = 232;
inline constexpr int16_t ShapeExpressions = 235;
inline constexpr int16_t TextRepeats = 244;
inline constexpr int16_t TextExpressions = 241;
} // namespace LibraryKind

// A section of a kind the subsystems above the files own: its writer writes the section with its null packet; its
// reader, with the section's first packet current, reads up to the null packet. Each returns 0 or the error.
using LibrarySectionWriter = int (*)(LIBFILE& file);
using LibrarySectionReader = int (*)(LIBFILE& file);
// Registered at start-up: the kind's writer, and its reader for a section whose first packet has that type.
void RegisterLibrarySection(int16_t kind, int16_t firstPacket, LibrarySectionWriter writer,
                            LibrarySectionReader reader);
// Told the type of each section's first packet as loading reaches it (the program shows what it loads; registered at
// start-up).
using LibrarySectionNotice = void (*)(int16_t firstPacket);
void SetLibrarySectionNotice(LibrarySectionNotice notice);
// Told after a section of text expressions, shape expressions, articulations or text repeats was read, with the
// kind and the first free number of its definitions before the section: merges the definitions the section added
// into equal older ones (registered at start-up by the owner of the definitions' usages).
using LibraryDuplicateMerger = void (*)(int16_t kind, uint16_t firstNew);
void SetLibraryDuplicateMerger(LibraryDuplicateMerger merger);
// Whether a section of the kind can be written.
bool CanWriteLibraryKind(int16_t kind);

// The section of one kind of the current document, ended by its null packet; nothing for a kind without a writer.
// 0 or the first write error.
int WriteLibraryKind(int16_t kind, LIBFILE& file);
// Writes a library of the current document to the file's path: a section of each kind, in the order given.
// 0 or the error.
int SaveDocumentLibrary(MENSORFILE& file, const std::vector<int16_t>& kinds);
// Reads the library at the file's path into the current document; the articulation definitions stored go to
// articulations (before the merge); an expression definition equal to one the document has is not added again, nor
// is a percussion map equal to one it has, and the markings a section adds are merged as told above. 0, NewerVersion,
// WrongKind, LibraryUnreadable for a section of a kind not read here, MisplacedRecord for a record of the older tool
// settings among records, FontNotMapped when the user cancelled the choice of a font, or the first error.
int LoadLibraryFile(MENSORFILE& file, std::vector<int16_t>* articulations = nullptr);
