#pragma once
// Writing the program's note-name documents: a new, empty document in the percussion map folder, and one
// percussion MIDI map saved into an existing document, either replacing the note-name list of its stored name or
// appended as a new list. A save copies the document element by element, rewriting only that list, and puts the
// copy in the document's place in one step.

#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ScvString.h"
#include "Scv/Midi/MidiNameDocuments.h"

#include <cstdint>
#include <string>
#include <vector>

// The text with &, <, >, " and ' written as XML entities (the ampersands first, so that no entity is escaped twice).
ScvString EscapeXMLText(const ScvString& text);
// The UTF-16 text as escaped UTF-8.
ScvString EscapeXMLUnicode(const std::u16string& text);

// The skeleton document (no list) at the UTF-8 path, with the folders it names made; nothing when the percussion
// map folder is missing or the path does not lie inside it. Whether the document was written.
bool CreateNameDocument(const ScvString& path);

// Copies the document with every list whose Name is listName replaced by the map's entries (its DisplayName
// becoming the map's) and, with append, the map added as the last list. A document that cannot be read whole
// stays as it was: false.
bool SaveMapToNameDocument(MENSORFILE& document, bool append, const std::u16string& listName, const PercMidiMap& map);

// The copying reader of a save: the document read into output, the list concerned rewritten.
class ScvnamEditAndSaveParser : public XMLParseTemplate<ScvnamEditAndSaveParser> {
public:
    ScvnamEditAndSaveParser(bool append, const std::u16string& listName, const PercMidiMap& map)
        : append(append), listName(listName), map(&map) {}
    void StartElement(const char* name, const char** attributes);
    void EndElement(const char* name);
    // The map's entry lines, each after depth tabs.
    void WriteMapNotes(int32_t depth);
    // The map as a whole list, its start line after depth tabs.
    void WriteMapList(int32_t depth);

    std::string output;

private:
    void WriteTabs(int32_t count);
    void CloseOpenNote();

    bool lineOpen = false;
    bool replacing = false;
    bool append = false;
    bool textWritten = false;
    std::u16string listName;
    const PercMidiMap* map;
    // Per open element: a Note whose start tag is not closed yet.
    std::vector<bool> openNotes;
};

// printf-style output appended to the parser's output.
void WriteFormatted(ScvnamEditAndSaveParser& parser, const char* format, ...) __attribute__((format(printf, 2, 3)));
