/*
 * Saves and loads libraries as a file header followed by one chunk of packets, cut into sections
 * that end with a null packet. Saving goes through a temporary file: WritePacketFile lays down the
 * header and the chunk, and WriteLibraryKind fills the chunk kind by kind. Loading has
 * OpenPacketFile check the header, then ReadSection picks a reader by the type of a section's
 * first packet. A reader starts with that packet already current and must leave the closing null
 * packet current, since ReadLibrary goes on from there. Registered writers, readers, the notice
 * and the duplicate merger have to be set before the save or load that needs them.
 */
#include "Mensor/File/ScoreFiles/LibraryFiles.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Records/ExprDefCopies.h"
#include "Mensor/File/ScoreFiles/ArticDefLib.h"
#include "Mensor/File/ScoreFiles/ClefDefLib.h"
#include "Mensor/File/ScoreFiles/DocOptionsLib.h"
#include "Mensor/File/ScoreFiles/ExprDefLib.h"
#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/ScoreFiles/GenericLibraryMerge.h"
#include "Mensor/File/ScoreFiles/PageLayoutLib.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/ScoreFiles/TextRepeatLib.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeLibraryRecords.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Util/MensorErrors.h"

#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>

namespace {

// The section of the document's text expression definitions, each with its group.
int WriteTextExpressionsSection(LIBFILE& library) {
    // The end is one past the last number to try, so an end of 1 writes no definition and the
    // section is its null packet alone.
    const uint16_t end = NextFreeExprDef(OtherTag::TextExprDef);
    for (uint16_t number = 1; number != 0 && number < end; ++number)
        if (int error = WriteTextExpressionPackets(library, number))
            return error;
    return NULLPACKET().Write(library);
}

// With a definition's packet current: every definition of the section stored, up to its null packet.
int ReadTextExpressionsSection(LIBFILE& library) {
    // The group reader has to move past the packets it takes, because the loop looks at the
    // current packet again to see whether another definition follows.
    while (CurrentPacketType(library) == OtherTag::TextExprDef) {
        TextExpressionGroup group;
        if (int error = ReadTextExpressionGroup(library, group))
            return error;
        if (StoreTextExpression(group) == 0)
            return MensorError::RecordRefused;
    }
    // Anything but the null packet here means that the section mixes types or broke off, which
    // makes the whole library unreadable.
    return CurrentPacketType(library) == LibPacketType::Null ? 0 : MensorError::LibraryUnreadable;
}

// The section of the document's shape expression definitions, each with its shape.
int WriteShapeExpressionsSection(LIBFILE& library) {
    const uint16_t end = NextFreeExprDef(OtherTag::ShapeExprDef);
    for (uint16_t number = 1; number != 0 && number < end; ++number)
        if (int error = WriteShapeExpressionPackets(library, number))
            return error;
    return NULLPACKET().Write(library);
}

int ReadShapeExpressionsSection(LIBFILE& library) {
    // Same scheme as for text expressions: a stored number of 0 means refused, and definitions
    // stored before the refusal stay in the document.
    while (CurrentPacketType(library) == OtherTag::ShapeExprDef) {
        ShapeExpressionGroup group;
        if (int error = ReadShapeExpressionGroup(library, group))
            return error;
        if (StoreShapeExpression(group) == 0)
            return MensorError::RecordRefused;
    }
    return CurrentPacketType(library) == LibPacketType::Null ? 0 : MensorError::LibraryUnreadable;
}

// The section of the document's text-repeat definitions, each with its font, enclosure and text.
int WriteTextRepeatsSection(LIBFILE& library) {
    // Walks the numbers that exist instead of counting up to a free one, so gaps between
    // definitions cost nothing.
    for (uint16_t number : OtherCmpersOf(OtherTag::TextRepeatDef))
        if (int error = WriteTextRepeatPackets(library, number))
            return error;
    return NULLPACKET().Write(library);
}

int ReadTextRepeatsSection(LIBFILE& library) {
    while (CurrentPacketType(library) == OtherTag::TextRepeatDef) {
        TextRepeatGroup group;
        if (int error = ReadTextRepeatGroup(library, group))
            return error;
        if (StoreTextRepeat(group) == 0)
            return MensorError::RecordRefused;
    }
    return CurrentPacketType(library) == LibPacketType::Null ? 0 : MensorError::LibraryUnreadable;
}

// The two maps have different keys: a writer is found by the library kind, a reader by the type of
// the section's first packet, and the two values may differ for one section.
struct RegisteredSections {
    std::map<int16_t, LibrarySectionWriter> writers;
    std::map<int16_t, LibrarySectionReader> readers;
};
// A static inside the function is built at its first use, so a registration made while other
// globals are still being initialised finds the maps ready.
RegisteredSections& Sections() {
    static RegisteredSections sections;
    return sections;
}
const GlobalReset sectionsReset([] { Sections() = RegisteredSections{}; });

// Both hooks are null until set, and ReadLibrary and ReadSection test them before calling.
LibrarySectionNotice sectionNotice = nullptr;
LibraryDuplicateMerger duplicateMerger = nullptr;

// The kinds whose sections are merged afterwards; each kind is the Others tag of its definitions.
constexpr int16_t kMergedKinds[] = {LibraryKind::Articulations, LibraryKind::TextExpressions,
                                    LibraryKind::ShapeExpressions, LibraryKind::TextRepeats};
// Upper bound of the search for a free number; it is also the largest value of int16_t, the type
// in which stored articulation numbers are listed.
constexpr uint16_t kLastMergedDefinition = 0x7FFF;

bool IsMergedKind(int16_t type) {
    return std::find(std::begin(kMergedKinds), std::end(kMergedKinds), type) != std::end(kMergedKinds);
}

int WriteLibrary(LIBFILE& library, const std::vector<int16_t>& kinds) {
    // The lambda may hold kinds by reference because WritePacketFile runs it before returning.
    return WritePacketFile(library, FileKind::Library, kLibraryChunkId, [&kinds](LIBFILE& out) {
        for (int16_t kind : kinds)
            if (int error = WriteLibraryKind(kind, out))
                return error;
        return 0;
    });
}

// A section of markings, which its first packet's type names.
int ReadMarkingsSection(LIBFILE& library, int16_t type, std::vector<int16_t>* articulations) {
    if (type == OtherTag::ArticDef)
        return ReadArticulationsSection(library, true, articulations);
    if (type == OtherTag::TextExprDef)
        return ReadTextExpressionsSection(library);
    if (type == OtherTag::ShapeExprDef)
        return ReadShapeExpressionsSection(library);
    // The caller has already checked IsMergedKind, so text repeats are the one kind left. A kind
    // added to kMergedKinds needs its own branch above, or it would end up in this reader.
    return ReadTextRepeatsSection(library);
}

// The section whose first packet is current, by that packet's type.
int ReadSection(LIBFILE& library, std::vector<int16_t>* articulations) {
    const int16_t type = CurrentPacketType(library);
    // An empty section consists of its null packet alone, so there is nothing to read.
    if (type == LibPacketType::Null)
        return 0;
    if (IsMergedKind(type)) {
        // Must be taken before the section is read, because reading fills free numbers. With
        // definitions 1 to 4 present it is 5, and the merger can tell the older definitions from
        // those that came with the section. A result of 0 means that no number is free, and the
        // merger is then not called.
        const uint16_t firstNew = GetFreeOtherCmper(type, 1, kLastMergedDefinition, true);
        std::vector<int16_t> stored;
        std::vector<int16_t>& numbers = articulations ? *articulations : stored;
        // The caller's list may already hold articulations of an earlier section; starting at its
        // former size keeps those from being upgraded a second time.
        const size_t before = numbers.size();
        const int error = ReadMarkingsSection(library, type, &numbers);
        // The articulations of an older layout, once stored.
        for (size_t i = before; error == 0 && i < numbers.size(); ++i)
            UpgradeLibraryItemRecord(library.Version(), OtherTag::ArticDef, static_cast<uint16_t>(numbers[i]));
        // Comes after the upgrade loop, so the merger compares articulations in their converted
        // form.
        if (error == 0 && duplicateMerger && firstNew != 0)
            duplicateMerger(type, firstNew);
        return error;
    }
    if (type == LibraryKind::ClefDefinitions)
        return ReadClefDefinitionsSection(library);
    // A layout section may open with either of two packets, so both types lead to the same reader.
    if (type == LibraryKind::Spacing || type == LibPacketType::SpacingOptions)
        return ReadLayoutSection(library);
    if (type == LibPacketType::PageFormat)
        return ReadPageFormatSection(library);
    // Option records, also a section of the default fonts or the stem connections alone.
    if (IsDocumentOptionTag(type))
        return ReadDocumentOptionsSection(library);
    // Registered readers are looked up after the built-in cases, so one registered for a type
    // handled above would not be reached.
    const auto reader = Sections().readers.find(type);
    if (reader != Sections().readers.end())
        return reader->second(library);
    if (!IsGenericRecordPacket(library))
        return MensorError::LibraryUnreadable;
    if (int error = MergeGenericSection(library))
        return error;
    // A section of records may end with playback channels, which their own reader takes.
    const auto channels = Sections().readers.find(OtherTag::Channel);
    // The merge stops with the channel's packet still current, which is just the state a
    // registered reader expects at its start.
    if (CurrentPacketType(library) == OtherTag::Channel && channels != Sections().readers.end())
        return channels->second(library);
    return CurrentPacketType(library) == LibPacketType::Null ? 0 : MensorError::LibraryUnreadable;
}

int ReadLibrary(LIBFILE& library, std::vector<int16_t>* articulations) {
    MENSORFILE& file = library.file;
    int32_t length = 0;
    if (int error = file.FindChunk(kLibraryChunkId, length))
        return error;
    // The length stays 0 until WritePacketFile has finished the chunk, so a file whose writing
    // broke off is refused here.
    if (length <= 0)
        return MensorError::WrongKind;
    // Each section: its packets up to its null packet. The file ends with the chunk, after a section; a file cut
    // inside a section is reported.
    for (;;) {
        // Tested between sections only. If the data ends within a section, ReadNextPacket reports
        // the error instead.
        if (file.IsAtEnd())
            return 0;
        int error = ReadNextPacket(library);
        // The notice is given before the section is read, and an empty section is passed over
        // without one.
        if (error == 0 && sectionNotice && CurrentPacketType(library) != LibPacketType::Null)
            sectionNotice(CurrentPacketType(library));
        if (error == 0)
            error = ReadSection(library, articulations);
        // The first error ends the load; what earlier sections stored is not taken back.
        if (error != 0)
            return error;
    }
}

} // namespace

int WritePacketFile(LIBFILE& library, int32_t kind, uint16_t chunk, const std::function<int(LIBFILE&)>& body) {
    SCOREFILEHEADER header;
    header.Prepare(true, kind);
    header.Prepare(false, kind);
    // Set after Prepare so that the versions of library files stand in every block, whatever
    // Prepare put there.
    for (SCOREVERSIONBLOCK& block : header.fields.blocks) {
        block.dataVersion = LibraryVersion::Written;
        block.releaseVersion = LibraryVersion::Program;
    }
    MENSORFILE& file = library.file;
    int32_t start = 0, end = 0;
    int error = header.Write(file);
    if (error == 0)
        error = file.Tell(start);
    // The length is not known yet, so a header with length 0 holds the place, and start is kept to
    // find it again.
    if (error == 0)
        error = file.WriteChunkHeaderAt(start, chunk, 0, false);
    if (error == 0)
        error = body(library);
    if (error == 0)
        error = file.Tell(end);
    // The chunk is the last thing in the file: no end marker follows it.
    if (error == 0)
        error = file.WriteChunkHeaderAt(start, chunk, end - start - static_cast<int32_t>(sizeof(CHUNKHEADER)), true);
    // The length counts the body without the chunk's own header: a body of 40 bytes makes end -
    // start 40 plus the header size, and the subtraction brings it back to 40.
    return error;
}

int OpenPacketFile(LIBFILE& library, int32_t kind) {
    // Font answers and a cancelled choice belong to one file. A cancel left over from an earlier
    // load would make LoadLibraryFile report FontNotMapped for this one.
    ForgetFontSubstitutions();
    UpgradeOldLibraryRecord(0, nullptr);
    MENSORFILE& file = library.file;
    if (int error = file.Open(0))
        return error;
    SCOREFILEHEADER header;
    int error = header.Read(file);
    // The comparison is bounded by the field, so a text that fills it without a terminating zero
    // is still compared correctly.
    if (error == 0 && std::strncmp(header.fields.typeText, GetFileKindText(kind), sizeof header.fields.typeText) != 0)
        error = MensorError::WrongKind;
    // The bound itself is refused: 0x11000292 is still read, 0x11000293 is not.
    if (error == 0 && file.fileVersion >= kFirstNewerLibraryVersion)
        error = MensorError::NewerVersion;
    // From here on the file is open, so a failed check has to close it; the caller closes it only
    // after success.
    if (error != 0) {
        file.Close();
        return error;
    }
    // Both versions must be in place before the first packet is read, because they choose packet
    // classes, field layouts and upgrades.
    library.writerVersion = file.fileVersion;
    library.programVersion = header.fields.blocks[kSavedBlock].releaseVersion;
    return 0;
}

void RegisterLibrarySection(int16_t kind, int16_t firstPacket, LibrarySectionWriter writer,
                            LibrarySectionReader reader) {
    // Registering the same kind or first packet again replaces the earlier entry.
    Sections().writers[kind] = writer;
    Sections().readers[firstPacket] = reader;
}

void SetLibrarySectionNotice(LibrarySectionNotice notice) {
    sectionNotice = notice;
}

void SetLibraryDuplicateMerger(LibraryDuplicateMerger merger) {
    duplicateMerger = merger;
}

bool CanWriteLibraryKind(int16_t kind) {
    // Has to name the same built-in kinds as the switch in WriteLibraryKind; a kind added there
    // must be added here too.
    return kind == LibraryKind::DocumentOptions || kind == LibraryKind::ClefDefinitions ||
           kind == LibraryKind::Articulations || kind == LibraryKind::TextExpressions ||
           kind == LibraryKind::ShapeExpressions || kind == LibraryKind::TextRepeats ||
           Sections().writers.count(kind) != 0;
}

int WriteLibraryKind(int16_t kind, LIBFILE& file) {
    switch (kind) {
    case LibraryKind::DocumentOptions:
        return WriteDocumentOptionsSection(file);
    case LibraryKind::ClefDefinitions:
        return WriteClefDefinitionsSection(file);
    case LibraryKind::Articulations:
        return WriteLibraryArticulations(file);
    case LibraryKind::TextExpressions:
        return WriteTextExpressionsSection(file);
    case LibraryKind::ShapeExpressions:
        return WriteShapeExpressionsSection(file);
    case LibraryKind::TextRepeats:
        return WriteTextRepeatsSection(file);
    default: {
        const auto writer = Sections().writers.find(kind);
        // An unknown kind succeeds without writing even a null packet, so it leaves no trace in
        // the file.
        return writer != Sections().writers.end() ? writer->second(file) : 0;
    }
    }
}

int SaveDocumentLibrary(MENSORFILE& file, const std::vector<int16_t>& kinds) {
    LIBFILE library;
    library.file = file;
    // The packets go to library.file, the object handed over as the first argument, which is why
    // the lambda can ignore its parameter.
    const int error =
        WriteThroughTemporary(library.file, file, [&](MENSORFILE&) { return WriteLibrary(library, kinds); });
    // The work ran on a copy of the caller's file object, so the error is carried over by hand.
    file.lastError = error;
    return error;
}

int LoadLibraryFile(MENSORFILE& file, std::vector<int16_t>* articulations) {
    LIBFILE library;
    library.file = file;
    int error = OpenPacketFile(library, FileKind::Library);
    if (error == 0) {
        // The file is closed whether or not reading succeeded; when opening failed, OpenPacketFile
        // has dealt with that already.
        error = ReadLibrary(library, articulations);
        library.file.Close();
    }
    // The user gave up the choice of a font: whatever the reader made of it, the load stops.
    if (FontChoiceCancelled())
        error = MensorError::FontNotMapped;
    file.lastError = error;
    return error;
}
