/*
 * Creates empty note-name documents and saves one percussion map into an existing document. A save
 * reads the whole document into memory, lets the parser's start and end handlers rebuild it as
 * text in output, and writes that text back only once the parse has succeeded. The handlers share
 * flags for a start tag still waiting for its line feed, a list being replaced and content already
 * written, so the order of their tests matters.
 */
#include "Scv/Midi/NameDocumentWriter.h"

#include "Mensor/Util/ProgramFolders.h"
#include "Mensor/Util/XmlEscape.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// The skeleton's lines, each written with a line feed.
constexpr const char* kSkeleton[] = {kDeclaration,
                                     "<ScorvoNameDocument>",
                                     "\t<Author>Cantorel</Author>",
                                     "\t<MasterDeviceNames>",
                                     "\t\t<Manufacturer></Manufacturer>",
                                     "\t\t<Model></Model>",
                                     "\t</MasterDeviceNames>",
                                     "</ScorvoNameDocument>"};
constexpr char kSeparator = '/';

bool IsTag(const char* name, const char* wanted) {
    return std::strcmp(name, wanted) == 0;
}

// The %s conversions below need a real string, so a null text becomes an empty one. The pointer is
// good only while the given string lives; a temporary passed here lasts until the end of the full
// expression, which covers the call that uses it.
const char* TextOf(const ScvString& text) {
    return text.GetText() ? text.GetText() : "";
}

std::string FolderUtf8(const char16_t* text) {
    return text ? Utf16ToUtf8(std::u16string_view(text)) : std::string();
}

// A plain file of that name also gives false; CreateNameDocument then tries to make the folder,
// which fails, and gives up.
bool IsFolderPath(const std::u16string& path) {
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<LPCWSTR>(path.c_str()));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace

ScvString EscapeXMLText(const ScvString& text) {
    const std::string out = EscapeXml(std::string_view(TextOf(text)));
    return ScvString(out.c_str(), static_cast<int>(out.size()));
}

ScvString EscapeXMLUnicode(const std::u16string& text) {
    const std::string utf8 = Utf16ToUtf8(text);
    return EscapeXMLText(ScvString(utf8.c_str(), static_cast<int>(utf8.size())));
}

bool CreateNameDocument(const ScvString& path) {
    const std::string folder = FolderUtf8(GetProgramFolderPath(kFolderPercussionMaps));
    if (folder.empty() || !IsFolderPath(Utf8ToUtf16(folder)))
        return false;
    const std::string full = TextOf(path);
    // The separator test keeps a sibling folder out: with the folder "C:/Maps" the path
    // "C:/Maps2/a.xml" shares the first seven characters, but has '2' where '/' must stand. At
    // least one character has to follow the separator.
    if (full.size() <= folder.size() + 1 || full.compare(0, folder.size(), folder) != 0 ||
        full[folder.size()] != kSeparator)
        return false;
    const std::string relative = full.substr(folder.size() + 1);
    // Every part but the last names a folder, made when it is missing.
    std::string current = folder;
    size_t start = 0;
    // For "Drums/Kit/My.xml" the loop makes "Drums" and "Drums/Kit" and leaves start at 10, where
    // "My.xml" begins. Doubled separators give empty parts, which are skipped. Folders made before
    // a failure stay.
    for (size_t end = relative.find(kSeparator); end != std::string::npos; end = relative.find(kSeparator, start)) {
        const std::string part = relative.substr(start, end - start);
        start = end + 1;
        if (part.empty())
            continue;
        current += kSeparator + part;
        const std::u16string wide = Utf8ToUtf16(current);
        if (!IsFolderPath(wide) && !CreateDirectoryW(reinterpret_cast<LPCWSTR>(wide.c_str()), nullptr))
            return false;
    }
    // A path that ends in a separator names no file.
    if (start >= relative.size())
        return false;
    std::string skeleton;
    for (const char* line : kSkeleton)
        skeleton.append(line).push_back('\n');
    const MENSORFILE target(Utf8ToUtf16(current + kSeparator + relative.substr(start)).c_str());
    return WriteThroughTemporary(target, [&](MENSORFILE& file) {
               return file.Write(skeleton.data(), static_cast<int32_t>(skeleton.size()));
           }) == 0;
}

void WriteFormatted(ScvnamEditAndSaveParser& parser, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list measure;
    // Formatting consumes an argument list, so the measuring pass works on a copy and the writing
    // pass on the original. The buffer has one more character for the terminator, which is not
    // appended. An empty or failed result adds nothing.
    va_copy(measure, arguments);
    const int n = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (n > 0) {
        std::vector<char> buffer(static_cast<size_t>(n) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
        parser.output.append(buffer.data(), static_cast<size_t>(n));
    }
    va_end(arguments);
}

void ScvnamEditAndSaveParser::WriteTabs(int32_t count) {
    if (count > 0)
        output.append(static_cast<size_t>(count), '\t');
}

// A Note that gets content after all is closed as an element of its own.
void ScvnamEditAndSaveParser::CloseOpenNote() {
    if (!openNotes.empty() && openNotes.back()) {
        output += '>';
        openNotes.back() = false;
    }
}

void ScvnamEditAndSaveParser::WriteMapNotes(int32_t depth) {
    // The cast to sixteen unsigned bits keeps a note type from being written as a negative number.
    // A note without a name gets no Name attribute at all.
    for (const PercMidiNote& note : map->Notes()) {
        WriteTabs(depth);
        if (note.name.empty())
            WriteFormatted(*this, "<Note Number=\"%d\" PercNoteType=\"%d\" />\n", int(note.key),
                           int(uint16_t(note.noteType)));
        else
            WriteFormatted(*this, "<Note Number=\"%d\" PercNoteType=\"%d\" Name=\"%s\" />\n", int(note.key),
                           int(uint16_t(note.noteType)), TextOf(EscapeXMLUnicode(note.name)));
    }
}

void ScvnamEditAndSaveParser::WriteMapList(int32_t depth) {
    WriteTabs(depth);
    if (map->displayName.empty())
        WriteFormatted(*this, "<NoteNameList Name=\"%s\">\n", TextOf(EscapeXMLUnicode(map->name)));
    else
        WriteFormatted(*this, "<NoteNameList Name=\"%s\" DisplayName=\"%s\">\n", TextOf(EscapeXMLUnicode(map->name)),
                       TextOf(EscapeXMLUnicode(map->displayName)));
    WriteMapNotes(depth + 1);
    WriteTabs(depth);
    output += "</NoteNameList>\n";
}

// The reader base has raised the depth already: the element's own depth is one less.
void ScvnamEditAndSaveParser::StartElement(const char* name, const char** attributes) {
    const int32_t level = depth - 1;
    textWritten = false;
    if (replacing) {
        // A child of the list being replaced is dropped.
        lineOpen = true;
        // The end handler pops one entry per element, so a dropped child needs its entry too, or
        // the list's own end would pop that of its parent.
        openNotes.push_back(false);
        return;
    }
    CloseOpenNote();
    // The parent's start tag was left without a line feed, in case its end tag or text should
    // follow on the same line. Its first child supplies the line feed.
    if (lineOpen) {
        output += '\n';
        lineOpen = false;
    }
    WriteTabs(level);
    output += '<';
    output += name;
    bool replacingThis = false, hadDisplayName = false;
    if (IsTag(name, "NoteNameList")) {
        // Attributes come as name and value pairs ended by a null name. They are gone through once
        // before any is written, because DisplayName may stand before the Name that decides
        // whether this list is replaced.
        for (const char** a = attributes; a && a[0]; a += 2) {
            if (IsTag(a[0], "Name") && Utf8ToUtf16(a[1]) == listName)
                replacingThis = true;
            if (IsTag(a[0], "DisplayName"))
                hadDisplayName = true;
        }
    }
    for (const char** a = attributes; a && a[0]; a += 2) {
        const ScvString value = replacingThis && IsTag(a[0], "DisplayName") ? EscapeXMLUnicode(map->displayName)
                                                                            : EscapeXMLText(ScvString(a[1]));
        WriteFormatted(*this, " %s=\"%s\"", TextOf(EscapeXMLText(ScvString(a[0]))), TextOf(value));
    }
    // A list without a DisplayName gets one only when the map's differs from the list name, as it
    // would otherwise just repeat it.
    if (replacingThis && !hadDisplayName && map->displayName != listName)
        WriteFormatted(*this, " DisplayName=\"%s\"", TextOf(EscapeXMLUnicode(map->displayName)));
    // A Note stays open: its end closes it.
    openNotes.push_back(IsTag(name, "Note"));
    if (!openNotes.back())
        output += '>';
    // The map's notes go out right after the start tag, and from here to the end of the list the
    // old children are swallowed. The flag is set only now, so that the list's own start tag is
    // still copied.
    if (replacingThis) {
        replacing = true;
        output += '\n';
        WriteMapNotes(level + 1);
    }
    lineOpen = true;
}

void ScvnamEditAndSaveParser::EndElement(const char* name) {
    const int32_t level = depth;
    // Read before the pop, since the entry is this element's own and the rest of the method still
    // needs it.
    bool noteOpen = !openNotes.empty() && openNotes.back();
    if (!openNotes.empty())
        openNotes.pop_back();
    if (replacing) {
        if (!IsTag(name, "NoteNameList")) {
            lineOpen = false;
            return;
        }
        // What stood between the old notes is gone with them.
        replacing = false;
        // Keeps the text collected inside the list from being written and leads to the branch
        // below that only indents the end tag.
        textWritten = true;
    }
    if (IsTag(name, "MasterDeviceNames") && append) {
        // The new list becomes the last child, just before the end tag. When the element had no
        // children, its start tag still lacks the line feed.
        if (lineOpen)
            output += '\n';
        lineOpen = false;
        WriteMapList(level + 1);
    }
    // Text is written only when no child has ended since this element's start. A Note with text
    // loses its short form: its start tag is closed here and it gets a full end tag below.
    // Manufacturer and Model are not indented, since their end tag stands on the line of the start
    // tag even when they are empty.
    if (!textWritten && !text.empty()) {
        if (noteOpen)
            output += '>';
        noteOpen = false;
        output += TextOf(EscapeXMLText(ScvString(text.c_str(), static_cast<int>(text.size()))));
        textWritten = true;
    } else if (!IsTag(name, "Note") && !IsTag(name, "Manufacturer") && !IsTag(name, "Model")) {
        WriteTabs(level);
    }
    // Tells the parent's end that a child came before it, so the white space between children is
    // not written as the parent's text.
    textWritten = true;
    if (noteOpen)
        output += " />\n";
    else
        WriteFormatted(*this, "</%s>\n", name);
    lineOpen = false;
}

bool SaveMapToNameDocument(MENSORFILE& document, bool append, const std::u16string& listName, const PercMidiMap& map) {
    if (document.Open(0) != 0)
        return false;
    int32_t length = 0;
    std::vector<uint8_t> bytes;
    const bool sized = document.GetLength(length) == 0 && length >= 0;
    if (sized) {
        bytes.resize(static_cast<size_t>(length));
        int32_t read = 0;
        if (length > 0)
            document.Read(bytes.data(), length, &read);
        // Cut to the bytes really read, so that the parser does not meet the zero bytes the buffer
        // was filled with.
        bytes.resize(static_cast<size_t>(std::max(read, 0)));
    }
    document.Close();
    if (!sized)
        return false;
    // The parser keeps a pointer to the map, which must therefore outlive it.
    ScvnamEditAndSaveParser parser(append, listName, map);
    // The handlers write elements only, so the declaration is put in front here.
    parser.output = kDeclaration;
    parser.output += '\n';
    // A document that does not parse whole is never replaced by a part of itself.
    if (!parser.Parse(bytes) || parser.output.empty())
        return false;
    return WriteThroughTemporary(document, [&](MENSORFILE& file) {
               return file.Write(parser.output.data(), static_cast<int32_t>(parser.output.size()));
           }) == 0;
}
