/*
 * Decides what sort of file an open file is, trying the cheapest evidence first. DetermineFileType
 * reads the opening bytes and matches them against fixed signatures; a match for a binary score is
 * only provisional, and ClassifyChunkFile then walks the chunks to settle the kind by which ids
 * occur. Bytes that match no signature go to the registered picture recognizer, then to the XML
 * test, then to the extension table. The outcome is left in the file context as well as returned,
 * and CheckFileKind wraps the whole test between an open and a close.
 */
#include "Mensor/File/ScoreFiles/FileKinds.h"

#include "Mensor/File/ScoreFiles/ScoreFileBody.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/PathHelper.h"

#include <cstring>

namespace {

// The longest signature compared below takes 29 bytes, so one read of this size serves every test.
constexpr int32_t kKindTestBytes = 32;

// The count is checked first, so a file shorter than the signature fails without memcmp reading
// past the bytes supplied.
bool StartsWith(const uint8_t* bytes, int32_t count, const char* text, int32_t length) {
    return count >= length && std::memcmp(bytes, text, static_cast<size_t>(length)) == 0;
}

// An extension (without its dot) against an extension text of the program's string table, in either case.
bool ExtensionIs(const WCHAR* extension, UINT stringId) {
    WCHAR text[16];
    LoadStringResource(stringId, text, 16);
    // An empty table text matches nothing, not even an empty extension.
    return text[0] && EqualsNoCaseAscii(extension, text);
}

// An XML file's declaration in UTF-8 or UTF-16 of either byte order, with or without its byte-order mark.
bool StartsWithXmlDeclaration(const uint8_t* bytes, int32_t count) {
    struct Prefix {
        const char* text;
        int32_t length;
    };
    // The lengths are written out because the UTF-16 forms contain zero bytes, at which a
    // string-length function would stop.
    static constexpr Prefix kDeclarations[] = {
        {"<?xm", 4},         {"\xEF\xBB\xBF<?xm", 7}, {"\xFF\xFE<\0?\0x\0m\0", 10}, {"\xFE\xFF\0<\0?\0x\0m", 10},
        {"<\0?\0x\0m\0", 8}, {"\0<\0?\0x\0m", 8},
    };
    for (const Prefix& prefix : kDeclarations)
        if (StartsWith(bytes, count, prefix.text, prefix.length))
            return true;
    return false;
}

GraphicKindRecognizer graphicRecognizer = nullptr;
const GlobalReset graphicRecognizerReset([] { graphicRecognizer = nullptr; });

int32_t SniffGraphicKind(const MENSORFILE& file, const uint8_t* bytes, int32_t count) {
    return graphicRecognizer ? graphicRecognizer(file, bytes, count) : FileKind::Unknown;
}

struct ExtensionKind {
    UINT stringId;
    int32_t kind;
};
// In the order they are tried.
constexpr ExtensionKind kExtensionKinds[] = {
    {ProgramString::ExtensionWAV, 33},  {ProgramString::ExtensionAIF, 41},  {ProgramString::ExtensionAIFF, 45},
    {ProgramString::ExtensionAIFC, 44}, {ProgramString::ExtensionMP3, 43},  {ProgramString::ExtensionMOV, 34},
    {ProgramString::ExtensionMPG, 38},  {ProgramString::ExtensionMPEG, 42}, {ProgramString::ExtensionAVI, 37},
    {ProgramString::ExtensionWMV, 35},  {ProgramString::ExtensionWMA, 36},  {ProgramString::ExtensionMXL, 32}};

} // namespace

GraphicKindRecognizer SetGraphicKindRecognizer(GraphicKindRecognizer recognizer) {
    // The earlier recognizer is handed back so that a caller can reinstall it later.
    const GraphicKindRecognizer previous = graphicRecognizer;
    graphicRecognizer = recognizer;
    return previous;
}

int32_t XmlFileKind(const uint8_t* bytes, int32_t count) {
    return StartsWithXmlDeclaration(bytes, count) ? FileKind::XmlBridge : FileKind::Unknown;
}

bool IsMediaFileKind(int32_t kind) {
    // Kinds 32 and 42, which the extension table can also give, lie outside both ranges, so a file
    // preset to either is still read and tested.
    return (kind >= 33 && kind <= 41) || (kind >= 43 && kind <= 62);
}

int IdentifyFileKind(const uint8_t* bytes, int32_t count, int32_t& kind) {
    kind = FileKind::Unknown;
    // The eighth byte tells the variants apart: "MENSOR BINARY FILE" has 'B' there and gives
    // Score, "MENSOR TRANSPORTABLE FILE" has 'T' and gives Transport. A file of exactly seven
    // bytes has no such byte and stays Unknown.
    if (StartsWith(bytes, count, "MENSOR ", 7)) {
        uint8_t letter = count > 7 ? bytes[7] : 0;
        kind = letter == 'B'   ? FileKind::Score
               : letter == 'T' ? FileKind::Transport
               : letter == 't' ? FileKind::TransportLower
                               : FileKind::Unknown;
    } else if (StartsWith(bytes, count, "Scorvo", 6)) {
        kind = FileKind::OldBlockFormat;
    } else if (StartsWith(bytes, count, "MThd", 4)) {
        kind = FileKind::MidiFile;
    } else if (StartsWith(bytes, count, "[Lesson ", 8)) {
        kind = FileKind::Lesson;
    } else if (StartsWith(bytes, count, "SCORVO WORKSHEET FIL", 20)) {
        kind = FileKind::Worksheet;
    } else if (StartsWith(bytes, count, "SCORVO PERFORMANCE ASSESSMENT", 29)) {
        kind = FileKind::Assessment;
    } else if (StartsWith(bytes, count, "SCORVO TKP", 10)) {
        kind = FileKind::Practice;
    } else if (StartsWith(bytes, count, "BM", 2)) {
        kind = FileKind::Bitmap;
    }
    return kind == FileKind::Unknown ? MensorError::UnknownKind : 0;
}

int DetermineFileType(MENSORFILE& file, int32_t& kind) {
    // This early return leaves the file's type field, last error and position untouched.
    if (IsMediaFileKind(kind))
        return 0;
    kind = FileKind::Unknown;
    uint8_t bytes[kKindTestBytes] = {};
    int32_t count = 0;
    int status = file.Seek(0);
    // A file shorter than the test is judged by the bytes it has: a small file is of a kind too, or of none.
    if (status == 0 && (status = file.Read(bytes, kKindTestBytes, &count)) == MensorError::EndOfFile)
        status = count > 0 ? 0 : MensorError::EmptyFile;
    if (status != 0) {
        file.lastError = status;
        return status;
    }
    // From here status may be UnknownKind, which is not yet final: the fallbacks below can still
    // clear it.
    status = IdentifyFileKind(bytes, count, kind);
    if (kind == FileKind::Score) {
        // The first bytes name a score: a file that ends inside its header was cut short.
        status = ClassifyChunkFile(file, kind);
        if (status == MensorError::EndOfFile)
            status = MensorError::CutShort;
    } else if (kind == FileKind::Unknown) {
        // Each fallback runs only while the kind is Unknown, so contents outrank the name. A file
        // that began as a binary score never gets here, even when its census finds no kind.
        kind = SniffGraphicKind(file, bytes, count);
        if (kind == FileKind::Unknown)
            kind = XmlFileKind(bytes, count);
        if (kind == FileKind::Unknown)
            KindFromExtension(file, kind);
        if (status == MensorError::UnknownKind && kind != FileKind::Unknown)
            status = 0;
    }
    file.Seek(0);
    file.fileType = kind;
    file.lastError = status;
    return status;
}

int ClassifyChunkFile(MENSORFILE& file, int32_t& kind) {
    kind = FileKind::Unknown;
    SCOREFILEHEADER header;
    int status = header.Read(file);
    if (status != 0)
        return status;
    // Files of a newer layout are refused before any chunk is looked at.
    if (header.fields.blocks[kSavedBlock].dataVersion > kCurrentLayoutVersion)
        return MensorError::NewerVersion;
    int32_t fileLength = 0;
    if ((status = file.GetLength(fileLength)) != 0)
        return status;
    bool seen[ChunkId::CensusLimit] = {};
    // The first chunk starts where the header's declared length ends.
    int32_t position = header.declaredLength;
    for (;;) {
        CHUNKHEADER head;
        if ((status = ReadStreamChunkHead(file, header, position, fileLength, head)) != 0) {
            if (status == MensorError::Damaged || status == MensorError::CutShort)
                file.lastError = status;
            return status;
        }
        if (head.id == kEndOfChunksId)
            break;
        // The bound protects the array; a chunk with a higher id is passed over without affecting
        // the result.
        if (head.id < ChunkId::CensusLimit)
            seen[head.id] = true;
        // The length is counted from the start of the chunk's head, so adding it lands on the next
        // head.
        position += head.length;
        if ((status = file.Seek(position)) != 0)
            return status;
    }
    auto any = [&](std::initializer_list<int> ids) {
        for (int id : ids)
            if (seen[id])
                return true;
        return false;
    };
    // Others, details and texts each count in any of their storage forms, and order matters: ids
    // 26, 27 and 23 with 22 give Score, without 22 ScoreWithoutEntries, and an 11 beside them
    // changes neither. When no branch fits, the kind stays Unknown although the census itself
    // succeeded.
    if (any({1, 15, 20, 24, 26}) && any({2, 16, 21, 25, 27}) && any({4, 18, 23}))
        kind = any({3, 17, 22}) ? FileKind::Score : FileKind::ScoreWithoutEntries;
    else if (seen[6] && seen[7] && seen[8])
        kind = FileKind::PlaybackList;
    else if (seen[9] && seen[10])
        kind = FileKind::Chunks9And10;
    else if (seen[11])
        kind = FileKind::Clip;
    else if (seen[12])
        kind = FileKind::MidiSettings;
    else if (seen[13])
        kind = FileKind::Library;
    else if (seen[14])
        kind = FileKind::Chunk14;
    return file.Seek(0);
}

void KindFromExtension(const MENSORFILE& file, int32_t& kind) {
    const WCHAR* extension = FindPathExtension(file.path);
    if (*extension == u'.')
        ++extension;
    if (*extension == 0)
        return;
    // The first match wins.
    for (const ExtensionKind& entry : kExtensionKinds) {
        if (ExtensionIs(extension, entry.stringId)) {
            kind = entry.kind;
            return;
        }
    }
}

bool HasMidiFileName(const MENSORFILE& file) {
    const WCHAR* extension = FindPathExtension(file.path);
    // Without a dot there is nothing to step over, and advancing from an empty extension would
    // pass the string's terminator.
    if (*extension != u'.')
        return false;
    ++extension;
    return ExtensionIs(extension, ProgramString::MidiFileExtension) ||
           ExtensionIs(extension, ProgramString::ExtensionMIDI);
}

// Clips, libraries and the other kinds without a text of their own share the binary heading, so
// only the chunk census can tell them apart when read back.
const char* GetFileKindText(int32_t kind) {
    switch (kind) {
    case FileKind::Transport:
        return "MENSOR TRANSPORTABLE FILE";
    case FileKind::Worksheet:
        return "SCORVO WORKSHEET FILE";
    case FileKind::Assessment:
        return "SCORVO PERFORMANCE ASSESSMENT";
    case FileKind::Practice:
        return "SCORVO TKP";
    case FileKind::PracticeWithAssessment:
        return "SCORVO TKP WITH ASSESSMENT";
    default:
        return "MENSOR BINARY FILE";
    }
}

int CheckFileKind(MENSORFILE& file, bool useExpected, int32_t expectedKind) {
    int status = file.Open(0);
    if (status != 0)
        return status;
    // Only a media expectation is passed on as the preset, and the test then accepts it without
    // looking at the contents. Any other expectation starts from Unknown and is compared
    // afterwards.
    int32_t kind = useExpected && IsMediaFileKind(expectedKind) ? expectedKind : FileKind::Unknown;
    int test = DetermineFileType(file, kind);
    int result = test != 0 || (useExpected && kind != expectedKind) ? MensorError::WrongKind : 0;
    // The file is closed whatever the test said, and a close error is reported only if the kind
    // was right.
    int closed = file.Close();
    return result == 0 ? closed : result;
}
