#pragma once
// XML documents that name MIDI notes: the note-name lists of MIDNAM documents, and the program's own note-name
// document (root "ScorvoNameDocument") whose lists name percussion notes with their note types. Both are read with
// expat through one reader base; a document that breaks off keeps what was read before the damage.

#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Play/ScvPatch.h"
#include "Mensor/Util/MensorFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <expat.h>
#include <span>
#include <string>
#include <vector>

// Drives expat for a reader T, which has StartElement(name, attributes) and EndElement(name); the text of the
// element being read is collected for T.
template <class T> class XMLParseTemplate {
public:
    XMLParseTemplate() : parser(XML_ParserCreate(nullptr)) {
        if (!parser)
            return;
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &OnStart, &OnEnd);
        XML_SetCharacterDataHandler(parser, &OnText);
    }
    virtual ~XMLParseTemplate() {
        if (parser)
            XML_ParserFree(parser);
    }
    XMLParseTemplate(const XMLParseTemplate&) = delete;
    XMLParseTemplate& operator=(const XMLParseTemplate&) = delete;

    // The whole document at once; false when it is not well formed (what was read before the error stays).
    bool Parse(std::span<const uint8_t> bytes) { return ParseChunk(bytes, true); }
    // One piece of the document; final marks the last.
    bool ParseChunk(std::span<const uint8_t> bytes, bool final) {
        if (!parser)
            return false;
        return XML_Parse(parser, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()),
                         final ? XML_TRUE : XML_FALSE) == XML_STATUS_OK;
    }
    // Where the reader stopped and why, after a piece that was not well formed.
    int64_t ErrorLine() const { return parser ? static_cast<int64_t>(XML_GetCurrentLineNumber(parser)) : 0; }
    const char* ErrorText() const { return parser ? XML_ErrorString(XML_GetErrorCode(parser)) : ""; }

protected:
    std::string text; // UTF-8 character data of the element being read
    int32_t depth = 0;

private:
    static void OnStart(void* self, const XML_Char* name, const XML_Char** attributes) {
        auto& base = *static_cast<XMLParseTemplate*>(self);
        base.collecting = true;
        base.text.clear();
        ++base.depth;
        static_cast<T&>(base).StartElement(name, attributes);
    }
    static void OnEnd(void* self, const XML_Char* name) {
        auto& base = *static_cast<XMLParseTemplate*>(self);
        base.collecting = false;
        --base.depth;
        static_cast<T&>(base).EndElement(name);
    }
    static void OnText(void* self, const XML_Char* data, int length) {
        auto& base = *static_cast<XMLParseTemplate*>(self);
        if (base.collecting && length > 0)
            base.text.append(data, static_cast<size_t>(length));
    }

    XML_Parser parser;
    bool collecting = false;
};

// Reads the document at the file's path in pieces of 1024 bytes into the reader: true for a file that cannot be
// opened (nothing read) and for a document read whole; false at the piece where the document is not well formed.
template <class T> bool ParseXMLFile(T& reader, MENSORFILE& file) {
    constexpr int32_t kPiece = 1024;
    if (file.Open(0) != 0)
        return true;
    uint8_t piece[kPiece];
    bool ok = true;
    for (;;) {
        int32_t count = 0;
        file.Read(piece, kPiece, &count);
        const bool final = count < kPiece;
        ok = reader.ParseChunk(std::span<const uint8_t>(piece, size_t(std::max(count, 0))), final);
        if (!ok || final)
            break;
    }
    file.Close();
    return ok;
}

struct MidnamPatch {
    std::u16string number; // as written
    std::u16string name;
    ScvPatch patch;
};
struct MidnamPatchBank {
    std::u16string name;
    bool hasBankCommands = false;
    ScvPatch bankPatch;
    std::vector<MidnamPatch> patches;
};

// Reads a run of MIDI commands as one patch: bank selects (controllers 0 and 32), then a program change.
class MidiCommandsRecogniser {
public:
    void Feed(uint8_t status, uint8_t data1, uint8_t data2);
    int recognised = 0;
    int unrecognised = 0;
    ScvPatch patch;

private:
    int bankMsb = -1, bankLsb = -1;
};

// The patch banks of a MIDNAM document that one channel (0-15) may use, with their patches and bank selects.
class MidnamPatchNameListParser : public XMLParseTemplate<MidnamPatchNameListParser> {
public:
    explicit MidnamPatchNameListParser(int channel) : channel(channel) { available.fill(true); }
    void StartElement(const char* name, const char** attributes);
    void EndElement(const char* name);

    std::vector<MidnamPatchBank> banks;

private:
    static constexpr int kChannels = 16;
    int channel;
    std::array<bool, kChannels> available{};
    bool inBank = false;
    bool inPatch = false;
    MidiCommandsRecogniser commands;
};

struct MidnamNote {
    uint8_t number = 0;
    std::u16string name;
};
struct MidnamNoteNameList {
    std::u16string name;
    std::vector<MidnamNote> notes;
};

// The NoteNameList elements of a MIDNAM document and their Note elements.
class MidnamNoteNameListParser : public XMLParseTemplate<MidnamNoteNameListParser> {
public:
    void StartElement(const char* name, const char** attributes);
    void EndElement(const char* name);

    std::vector<MidnamNoteNameList> lists;

private:
    bool inList = false;
};

struct ScvnamNote {
    uint8_t number = 0;
    int16_t percNoteType = 0;
    std::u16string name;
};
struct ScvnamNoteNameList {
    std::u16string name;
    std::u16string displayName;
    std::vector<ScvnamNote> notes;
};

// The program's note-name document: its lists (one percussion MIDI map each), manufacturer and model.
class ScvnamNoteNameListParser : public XMLParseTemplate<ScvnamNoteNameListParser> {
public:
    void StartElement(const char* name, const char** attributes);
    void EndElement(const char* name);

    std::vector<ScvnamNoteNameList> lists;
    std::u16string manufacturer;
    std::u16string model;

private:
    bool inList = false;
};

// Appends one percussion MIDI map per note-name list of the program's document at the UTF-8 path (what was read before
// a damage counts): the first note given for a note type wins, and a key is read as the first type given to it.
void LoadPercMIDIMapsFromNameDocument(const ScvString& path, std::vector<PercMidiMap>& maps);

// The label of a patch item: number and name joined by a blank, whichever is given, or "???".
std::u16string FormatPatchLabel(const std::u16string& number, const std::u16string& name);
