// The soundmap reader: one expat parse of a soundmap file into an SVSoundmap. Every element acts on whichever
// sound, group or mapping is open; nesting is not checked.
#include "Mensor/Play/MidiLogger.h"
#include "Scv/Instruments/InstrumentDatabase.h"
#include "Scv/Instruments/Soundmap.h"
#include "Tutorio/kvFile.h"

#include <expat.h>

#include <cctype>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

constexpr int kChunk = 1024;
constexpr int kControlChangeStatus = 0xB0;
constexpr int kProgramChangeStatus = 0xC0;

bool Named(const char* name, const char* wanted) {
    return std::strcmp(name, wanted) == 0;
}

// Leading blanks, an optional sign, digits up to the first other character; no digits give 0.
int DecimalValue(const char* text) {
    if (!text)
        return 0;
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    long value = 0;
    // The limit is checked before each digit, so the value reaches at most 999999999, which fits
    // an int; 1234567890 stops at 123456789 and drops the last digit.
    while (std::isdigit(static_cast<unsigned char>(*text)) && value < 100000000)
        value = value * 10 + (*text++ - '0');
    return static_cast<int>(negative ? -value : value);
}

UuidBytes UuidOf(const char* text) {
    UuidBytes uuid{};
    if (!text || !ParseUuid(text, uuid))
        uuid = UuidBytes{};
    return uuid;
}

// Turns expat's events into records through a little shared state: sound_, mapping_ and group_ are
// what is open, and values_ holds the texts of finished leaf elements by element name until the
// end of a container takes its fields from there. Mappings and groups reach the soundmap only at
// their end tag. DiscardOpen must follow Parse, because the destructor frees the parser but not
// records that are still open.
class SoundmapReader {
public:
    SoundmapReader(SVSoundmap& target, InstrumentDatabase* catalogue)
        : soundmap_(target), catalogue_(catalogue), parser_(XML_ParserCreate(nullptr)) {
        if (!parser_)
            return;
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(parser_, &SoundmapReader::Start, &SoundmapReader::End);
        XML_SetCharacterDataHandler(parser_, &SoundmapReader::Characters);
        // A default handler that does nothing also keeps the entities a document declares out of its text.
        XML_SetDefaultHandler(parser_, [](void*, const XML_Char*, int) {});
    }
    // The parser holds this object's address as user data and is freed by the destructor, so a
    // copy would free it twice.
    SoundmapReader(const SoundmapReader&) = delete;
    SoundmapReader& operator=(const SoundmapReader&) = delete;
    ~SoundmapReader() {
        if (parser_)
            XML_ParserFree(parser_);
    }

    bool Parse(kvLib::kvFile& file) {
        if (!parser_)
            return false;
        if (!file.OpenRead())
            return true;
        char buffer[kChunk];
        while (!file.IsEOF()) {
            const int32_t n = file.Read(buffer, kChunk);
            if (n <= 0 || XML_Parse(parser_, buffer, n, 0) != XML_STATUS_OK)
                break;
        }
        // The empty final call tells expat that the document is over, which is when unclosed
        // elements are found; after a parse error in the loop it fails as well.
        const bool ok = XML_Parse(parser_, nullptr, 0, 1) == XML_STATUS_OK;
        file.Close();
        return ok;
    }

private:
    // Expat takes plain function pointers, so its callbacks are static and get the reader back
    // through the user data.
    static void Start(void* user, const XML_Char* name, const XML_Char** attributes) {
        auto* self = static_cast<SoundmapReader*>(user);
        self->element_ = name;
        self->OnStart(name, attributes);
        self->element_ = nullptr;
    }
    static void End(void* user, const XML_Char* name) {
        auto* self = static_cast<SoundmapReader*>(user);
        self->element_ = name;
        self->OnEnd(name);
        // The end of any element stops collecting, so an element with children stores no text of
        // its own: if Name holds a child element, the child's end clears the text and Name is not
        // stored.
        self->collecting_ = false;
        self->text_.clear();
        self->element_ = nullptr;
    }
    // Expat may deliver one text in several pieces, so they are appended.
    static void Characters(void* user, const XML_Char* text, int length) {
        auto* self = static_cast<SoundmapReader*>(user);
        if (self->collecting_ && length > 0)
            self->text_.append(text, static_cast<size_t>(length));
    }

    static const char* Attribute(const XML_Char** attributes, const char* wanted) {
        for (int i = 0; attributes[i]; i += 2)
            if (Named(attributes[i], wanted))
                return attributes[i + 1];
        return nullptr;
    }

    // A key that was not seen gives an empty text, which DecimalValue turns into 0 for the numeric
    // fields.
    ScvStringUTF8 Value(const char* key) const {
        const auto found = values_.find(key);
        return found == values_.end() ? ScvStringUTF8() : ScvStringUTF8(found->second.c_str());
    }

    void StartSound(const XML_Char** attributes) {
        reference_ = false;
        std::string id, uuid;
        for (int i = 0; attributes[i]; i += 2) {
            const char* attribute = attributes[i];
            if (Named(attribute, "id"))
                id = attributes[i + 1];
            else if (Named(attribute, "uuid"))
                uuid = attributes[i + 1];
            else if (Named(attribute, "ref")) {
                id = attributes[i + 1];
                reference_ = true;
            } else if (Named(attribute, "refuuid")) {
                uuid = attributes[i + 1];
                reference_ = true;
            }
        }
        // The UUID wins over the id when both are given. The lookup compares the text as written
        // in the file and finds only sounds defined earlier; an unknown reference leaves sound_
        // null, and EndSound adds nothing for it.
        if (reference_) {
            const auto found = sounds_.find(!uuid.empty() ? uuid : id);
            sound_ = found == sounds_.end() ? nullptr : found->second;
            return;
        }
        // A definition still open is handed to the soundmap here; otherwise owned_ would be
        // overwritten and that sound never freed.
        if (owned_)
            soundmap_.innerSounds.push_back(owned_);
        auto* sound = new SVSound(&soundmap_);
        sound->id = ScvStringUTF8(id.c_str());
        sound->uuid = UuidOf(uuid.c_str());
        sound_ = sound;
        owned_ = sound;
        // emplace keeps an existing entry, so a repeated id or UUID goes on meaning the sound
        // defined first.
        sounds_.emplace(id, sound);
        sounds_.emplace(uuid, sound);
    }

    // Sets the instrument the open mapping serves; outside a mapping it has no effect. Nil UUIDs
    // are skipped, and of several usable attributes the last decides.
    void StartInstrument(const XML_Char** attributes) {
        bool looked = false;
        SVInstrumentData* instrument = nullptr;
        for (int i = 0; attributes[i]; i += 2) {
            if (!Named(attributes[i], "uuid") && !Named(attributes[i], "refuuid"))
                continue;
            const UuidBytes uuid = UuidOf(attributes[i + 1]);
            if (IsNilUuid(uuid))
                continue;
            instrument = catalogue_ ? catalogue_->FindInstrumentByUuid(uuid) : nullptr;
            looked = true;
        }
        if (mapping_)
            mapping_->instrument = looked ? instrument : nullptr;
    }

    // A name not listed here counts as a leaf whose text is collected, such as Name or PluginID.
    // Unknown elements are therefore stored in values_ too, but no field is taken from them.
    void OnStart(const char* name, const XML_Char** attributes) {
        if (Named(name, "Sound"))
            StartSound(attributes);
        else if (Named(name, "ScvInstrument"))
            StartInstrument(attributes);
        else if (Named(name, "MapSounds")) {
            // A mapping still open is not appended anywhere.
            delete mapping_;
            mapping_ = new SVInstrumentSounds;
        } else if (Named(name, "SoundGroup")) {
            delete group_;
            group_ = new SVSoundGroup;
        } else if (Named(name, "PatchMIDICommands"))
            logger_ = UMIDICommandsLogger();
        else if (Named(name, "ControlChange")) {
            const char* control = Attribute(attributes, "Control");
            const char* value = Attribute(attributes, "Value");
            if (control && value)
                logger_.Feed(MIDIMessage10(0, kControlChangeStatus, DecimalValue(control), DecimalValue(value)));
        } else if (Named(name, "ProgramChange")) {
            if (const char* number = Attribute(attributes, "Number"))
                logger_.Feed(MIDIMessage10(0, kProgramChangeStatus, DecimalValue(number), 0));
        } else if (!Named(name, "Description") && !Named(name, "Soundmap")) {
            collecting_ = true;
            text_.clear();
        }
    }

    // Where the sound goes depends on what is open, a mapping before a group. Inside either, the
    // container gets the pointer, for a reference as well, and a new definition goes to
    // innerSounds for ownership. At the top level a definition takes its fields from values_ and
    // joins the soundmap's own sounds.
    void EndSound() {
        SVSound* defined = owned_;
        owned_ = nullptr;
        if (mapping_) {
            if (sound_)
                mapping_->sounds.push_back(sound_);
            if (defined)
                soundmap_.innerSounds.push_back(defined);
        } else if (group_) {
            if (sound_)
                group_->sounds.push_back(sound_);
            if (defined)
                soundmap_.innerSounds.push_back(defined);
        } else if (defined) {
            defined->name = Value("Name");
            defined->sampleFile = Value("SampleFile");
            defined->percLayoutMap = Value("PercLayoutMap");
            defined->percMIDIMap = Value("PercMIDIMap");
            defined->percMIDIMapFile = Value("PercMIDIMapFile");
            soundmap_.sounds.push_back(defined);
            // Cleared so that the next sound does not inherit a field it leaves out: one sound's
            // SampleFile would otherwise show up in a following sound that has none.
            values_.clear();
        }
        sound_ = nullptr;
        reference_ = false;
    }

    void OnEnd(const char* name) {
        if (Named(name, "Sound"))
            EndSound();
        else if (Named(name, "ScvInstrument")) {
        } else if (Named(name, "MapSounds")) {
            if (mapping_)
                soundmap_.instrumentSounds.push_back(mapping_);
            mapping_ = nullptr;
            values_.clear();
        } else if (Named(name, "SoundGroup")) {
            if (group_) {
                group_->name = Value("Name");
                group_->shortName = Value("ShortName");
                soundmap_.groups.push_back(group_);
            }
            group_ = nullptr;
            values_.clear();
        } else if (Named(name, "PatchMIDICommands")) {
            // The commands fed since the start tag are complete here. The patch goes to sound_, so
            // this element must end before its Sound does, which sets that pointer to null.
            logger_.Finish();
            if (logger_.IsValid() && sound_)
                logger_.GetPatch(sound_->patch);
        } else if (Named(name, "Description")) {
            soundmap_.name = Value("Name");
            soundmap_.pluginId = Value("PluginID");
            soundmap_.libraryId = DecimalValue(Value("LibraryID").GetText());
            soundmap_.playerChannels = DecimalValue(Value("PlayerChannels").GetText());
            // The description's Name shares its key with the names of sounds and groups, so it
            // must not stay behind.
            values_.clear();
        } else if (!Named(name, "Soundmap") && collecting_)
            values_[name] = text_;
    }

public:
    // Containers left open when the document ends are not appended anywhere.
    void DiscardOpen() {
        // The sound is kept, since the soundmap frees innerSounds; deleting the open mapping or
        // group does not touch the sounds it points at.
        if (owned_)
            soundmap_.innerSounds.push_back(owned_);
        owned_ = nullptr;
        delete mapping_;
        mapping_ = nullptr;
        delete group_;
        group_ = nullptr;
    }

private:
    SVSoundmap& soundmap_;
    InstrumentDatabase* catalogue_;
    XML_Parser parser_;
    const char* element_ = nullptr;
    bool collecting_ = false;
    std::string text_;
    SVSound* sound_ = nullptr;
    // The sound this reader defined and has not handed on yet.
    SVSound* owned_ = nullptr;
    SVInstrumentSounds* mapping_ = nullptr;
    SVSoundGroup* group_ = nullptr;
    std::unordered_map<std::string, SVSound*> sounds_;
    bool reference_ = false;
    std::unordered_map<std::string, std::string> values_;
    UMIDICommandsLogger logger_;
};

} // namespace

bool SVSoundmap::ReadFile(kvLib::kvFile& file) {
    return ReadFile(file, GetInstrumentDatabase());
}

// Nothing already in the soundmap is cleared, so a second read adds to its lists.
bool SVSoundmap::ReadFile(kvLib::kvFile& file, InstrumentDatabase* catalogue) {
    if (!file.Exists())
        return false;
    SoundmapReader reader(*this, catalogue);
    const bool ok = reader.Parse(file);
    reader.DiscardOpen();
    return ok;
}
