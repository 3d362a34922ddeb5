/*
 * Builds and answers the map from instrument identifiers to instrument keys. Expat walks the XML
 * text and calls the reader for each element; the reader turns the generic family name into a key
 * and collects the pairs in a temporary map, which joins the shared table only after the whole
 * document has parsed. Reset has to come before Load, which refuses to work without a module.
 * Identifiers are compared as plain text, so the document's must match the form UuidText writes
 * once their hyphens are gone.
 */
#include "Scv/PlugIns/VivenzaPlayback/instruments/UniversalInstruments.h"

#include "Platform/Win32/CharCase.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentTable.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace vzp {
namespace {

constexpr size_t kInstrumentUuidBytes = 16;

struct GenericKey {
    const char* generic;
    const char* key;
};
// Names are matched exactly, including case. A generic name without a row here gets key 0, which a
// lookup cannot tell from an unknown identifier.
const GenericKey kGenericKeys[] = {
    {"woodwind", "Wwnd"},
    {"piccolo", "Picc"},
    {"flute", "Flte"},
    {"oboe", "Oboe"},
    {"english-horn", "EngH"},
    {"clarinet", "Clar"},
    {"bass-clarinet", "BCla"},
    {"contrabassoon", "CBsn"},
    {"saxophone", "Saxo"},
    {"brass", "Bras"},
    {"french-horn", "Horn"},
    {"trumpet", "Trpt"},
    {"bugle", "Bugl"},
    {"trombone", "Trbn"},
    {"tuba", "Tuba"},
    {"wind", "Wind"},
    {"guitar", "Guit"},
    {"bass-guitar", "BGui"},
    {"marimba", "Mrba"},
    {"xylophone", "Xylo"},
    {"vibraphone", "Vibr"},
    {"glockenspiel", "Glsp"},
    {"chimes", "Chim"},
    {"crotales", "Crot"},
    {"percussion", "Perc"},
    {"pitched-percussion", "Pprc"},
    {"timpani", "Timp"},
    {"voice", "Voce"},
    {"voice-soprano", "Sopr"},
    {"voice-alto", "Alto"},
    {"voice-tenor", "Tnor"},
    {"voice-bass", "Bass"},
    {"piano", "Pian"},
    {"celesta", "Clst"},
    {"harpsichord", "Hrpd"},
    {"harp", "Harp"},
    {"organ", "Orgn"},
    {"accordion", "Accd"},
    {"strings", "Strg"},
    {"violin", "Vlin"},
    {"viola", "Vla_"},
    {"cello", "Vclo"},
    {"contrabass", "Cbas"},
    {"sustaining", "Sust"},
    {"plucked-strings", "Plck"},
};

// The plug-in's XML resources by name.
struct XmlResource {
    const char* name;
    const char* bytes;
    // A pointer, because the size is defined in another source file and its value is not known
    // here at compile time; its address is.
    const size_t* size;
};
const XmlResource kXmlResources[] = {
    {kUniversalInstrumentsResource, kUniversalInstrumentsXml, &kUniversalInstrumentsXmlSize},
};

// Expat passes names and values alternately, ended by a null pointer. A missing attribute gives an
// empty text, never null, so callers can build a string from the result directly.
const char* XmlAttribute(const XML_Char** attributes, const char* wanted) {
    for (int i = 0; attributes[i] && attributes[i + 1]; i += 2)
        if (std::strcmp(attributes[i], wanted) == 0)
            return attributes[i + 1];
    return "";
}

// Reads the instrument elements of the first root element named universal-instruments.
struct UniversalInstrumentsReader {
    // Belongs to the caller, who must set it before parsing starts.
    std::map<std::string, uint32_t>* keys = nullptr;
    // The root element has depth 1 and the instrument elements directly below it depth 2; deeper
    // ones are ignored.
    int depth = 0;
    bool inTable = false, tableSeen = false;

    // Static because expat takes plain function pointers; the reader itself comes back through the
    // user data.
    static void Start(void* user, const XML_Char* name, const XML_Char** attributes) {
        auto* r = static_cast<UniversalInstrumentsReader*>(user);
        ++r->depth;
        if (r->depth == 1 && !r->tableSeen && std::strcmp(name, "universal-instruments") == 0) {
            r->inTable = r->tableSeen = true;
            return;
        }
        if (!r->inTable || r->depth != 2 || std::strcmp(name, "instrument") != 0)
            return;
        std::string uid = XmlAttribute(attributes, "uid");
        // Staff identifiers are written without hyphens, so "12-ab" has to become "12ab" to be
        // found.
        uid.erase(std::remove(uid.begin(), uid.end(), '-'), uid.end());
        if (!uid.empty())
            (*r->keys)[uid] = GenericFamilyKey(XmlAttribute(attributes, "generic"));
    }

    // Compares the depth before lowering it, as Start raises it before comparing, so both see the
    // same number for one element.
    static void End(void* user, const XML_Char*) {
        auto* r = static_cast<UniversalInstrumentsReader*>(user);
        if (r->depth == 1)
            r->inTable = false;
        --r->depth;
    }
};

} // namespace

uint32_t GenericFamilyKey(const std::string& generic) {
    for (const GenericKey& g : kGenericKeys)
        if (generic == g.generic)
            return KeyCode(g.key);
    return 0;
}

UniversalInstrumentTable& UniversalInstrumentTable::Instance() {
    static UniversalInstrumentTable table;
    return table;
}

// The one place that empties the map; loading merely adds to it or overwrites.
void UniversalInstrumentTable::Reset(const void* module) {
    module_ = module;
    keys_.clear();
}

// The module only decides whether loading is allowed, as the bytes come from the built-in array.
// True means that the resource exists, not that its document could be parsed.
bool UniversalInstrumentTable::Load(const char* resourceName) {
    if (!module_ || !resourceName)
        return false;
    for (const XmlResource& r : kXmlResources)
        if (EqualsNoCaseAscii(r.name, resourceName)) {
            LoadDocument(r.bytes, *r.size);
            return true;
        }
    return false;
}

void UniversalInstrumentTable::LoadDocument(const char* bytes, size_t size) {
    // XML_Parse takes its length as an int, so a larger size is turned away before the cast below.
    if (!bytes || size > static_cast<size_t>(INT_MAX))
        return;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (!parser)
        return;
    // The handlers run while parsing is under way, before an error further on is known. Collecting
    // here keeps half a document out of the table.
    std::map<std::string, uint32_t> read;
    UniversalInstrumentsReader reader;
    reader.keys = &read;
    XML_SetUserData(parser, &reader);
    XML_SetElementHandler(parser, &UniversalInstrumentsReader::Start, &UniversalInstrumentsReader::End);
    // A document that is not well formed adds nothing.
    const bool wellFormed = XML_Parse(parser, bytes, static_cast<int>(size), 1) == XML_STATUS_OK;
    // Freed before the result is tested, so that both ways out release the parser.
    XML_ParserFree(parser);
    if (!wellFormed)
        return;
    // An identifier already in the table takes the new key; the others stay.
    for (const auto& [uid, key] : read)
        keys_[uid] = key;
}

uint32_t UniversalInstrumentTable::Lookup(const std::string& uuidText) const {
    const auto at = keys_.find(uuidText);
    return at == keys_.end() ? 0 : at->second;
}

std::string UuidText(const uint8_t* bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    // Reads exactly 16 bytes, which the caller must provide. The high half of a byte comes first:
    // 0x3F gives "3f".
    for (size_t i = 0; i < kInstrumentUuidBytes; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xF];
    }
    return text;
}

} // namespace vzp
