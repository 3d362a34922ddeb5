// The soundmaps in the instrument database: the soundmap folder's files and the General MIDI soundmap registered
// in the in-memory tables at start-up, and the choice of the sound that plays an instrument.
#include "Mensor/Util/ProgramFolders.h"
#include "Scv/Instruments/InstrumentDatabase.h"
#include "Tutorio/kvFile.h"
#include "Tutorio/kvFileUtils.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kSoundmapPattern = "*.soundmap";

// A null folder gives an empty string, which makes LoadSoundmaps skip the listing of files.
std::string Utf8Folder(const WCHAR* folder) {
    return folder ? std::string(ScvStringUTF8(ScvUString(folder)).GetText()) : std::string();
}

// The format must take its values in a fixed order: the name if there is one, then the message,
// then the code. The message comes from the connection's latest error, so the text has to be built
// before a rollback replaces that error. Anything past 511 characters is cut.
std::string Failure(const char* format, const SQLiteDatabase& db, const char* name = nullptr) {
    char text[512];
    if (name)
        std::snprintf(text, sizeof text, format, name, db.ErrorMessage(), db.ErrorCode());
    else
        std::snprintf(text, sizeof text, format, db.ErrorMessage(), db.ErrorCode());
    return text;
}

// The virtual-instrument host's answers: this program creates no host.
bool HostManagesPluginSounds() {
    return false;
}

// While this answers false, IsSoundmapAvailable is false for every soundmap and
// GetAvailableSoundmaps returns an empty list.
bool HostListsPlugin(int32_t) {
    return false;
}

} // namespace

// An empty argument stands for the program's data folder. The result depends on the General MIDI
// soundmap alone: a folder file that fails to read is skipped, and an empty folder is no failure.
bool InstrumentDatabase::LoadSoundmaps(const std::string& soundmapFolder) {
    const std::string folder = soundmapFolder.empty() ? Utf8Folder(GetProgramFolderPath(kFolderData)) : soundmapFolder;
    kvLib::kvFileList files;
    if (!folder.empty())
        kvLib::List(kvLib::kvFile((folder + "/" + kSoundmapPattern).c_str()), files, false);
    SVSoundmap* softSynth = nullptr;
    for (int32_t i = 0; i < files.GetCount(); ++i) {
        kvLib::kvFile& file = *files[i];
        auto soundmap = std::make_unique<SVSoundmap>();
        if (!soundmap->ReadFile(file, this))
            continue;
        // Has to come before the soundmap is filed below, because the insertion gives it the
        // databaseId that serves as its key.
        InsertSoundmap(*soundmap);
        // If several files are software-synthesizer soundmaps, the last one read becomes the
        // default. The plain pointer stays good after the move into soundmaps_, since moving a
        // unique_ptr does not move the object it owns.
        if (soundmap->IsSoftSynthSoundmap())
            softSynth = soundmap.get();
        const int32_t id = soundmap->databaseId;
        soundmaps_[id] = std::move(soundmap);
    }
    if (softSynth)
        defaultSoundmaps_[softSynth->databaseId] = softSynth;
    // The records handed out stay valid until exit: a second load keeps the General MIDI soundmap it has.
    if (generalMidi_)
        return true;
    kvLib::kvFile generalMidiFile((dataFolder_ + "/" + kGeneralMidiSoundmap).c_str());
    auto generalMidi = std::make_unique<SVSoundmap>();
    if (!generalMidi->ReadFile(generalMidiFile, this))
        return false;
    InsertSoundmap(*generalMidi);
    // defaultSoundmaps_ only points at the soundmap, while generalMidi_ owns it. It is not entered
    // in soundmaps_, so GetSoundmap does not find it by its identifier.
    defaultSoundmaps_[generalMidi->databaseId] = generalMidi.get();
    generalMidi_ = std::move(generalMidi);
    return true;
}

// Writes one soundmap in a single transaction, in the order in which rows depend on each other:
// the soundmap, its sounds, the sounds of each instrument, the groups, and last the priority. Each
// step uses identifiers that SQLite gave out in an earlier one and that were stored in the
// objects' databaseId. The first failure that is tested rolls back all rows.
bool InstrumentDatabase::InsertSoundmap(SVSoundmap& soundmap, std::string* failure) {
    namespace S = InstrumentStatement;
    db_.BeginTransaction();
    // The statements are kept between calls, and SQLite refuses to bind to one that was left in
    // the middle of a run, as after an earlier failure. The loop needs the constants from
    // InsertSoundmap to InsertPriority to be consecutive.
    for (int which = S::InsertSoundmap; which <= S::InsertPriority; ++which)
        Statement(which).Reset();
    auto fail = [&](std::string text) {
        if (failure)
            *failure = std::move(text);
        db_.RollbackTransaction();
        return false;
    };
    SQLiteStatement& map = Statement(S::InsertSoundmap);
    // A null identifier lets SQLite choose one, which LastInsertRowId reads back after the step.
    map.BindNull("soundmap_id");
    map.Bind("soundmap_name", static_cast<const ScvString&>(soundmap.name));
    map.Bind("plugin_id", static_cast<const ScvString&>(soundmap.pluginId));
    map.Bind("library_id", static_cast<int>(soundmap.libraryId));
    map.Bind("channels", static_cast<int>(soundmap.playerChannels));
    if (map.Step() != SQLiteResult::Done)
        return fail(Failure("Could not insert SVSoundmap (SQLite error code %s <%d>)", db_));
    map.Reset();
    soundmap.databaseId = static_cast<int32_t>(db_.LastInsertRowId());

    SQLiteStatement& sound = Statement(S::InsertSound);
    sound.BindNull("sound_id");
    // Bindings survive a Reset, so the soundmap's identifier is bound once and holds for every
    // row. Only the UUID changes inside the loop.
    sound.Bind("soundmap_id", static_cast<int>(soundmap.databaseId));
    for (SVSound* s : soundmap.sounds) {
        sound.Bind("sound_uuid", s->uuid);
        if (sound.Step() != SQLiteResult::Done)
            return fail(Failure("Could not insert SVSound (SQLite error %s <%d>)", db_));
        // Must be read before the next insertion on this connection. The mappings and groups below
        // refer to the sound by this number.
        s->databaseId = static_cast<int32_t>(db_.LastInsertRowId());
        sound.Reset();
    }

    SQLiteStatement& instrument = Statement(S::InsertSoundmapInstrument);
    SQLiteStatement& mapping = Statement(S::InsertSoundMapping);
    instrument.Bind("soundmap_id", static_cast<int>(soundmap.databaseId));
    mapping.Bind("soundmap_id", static_cast<int>(soundmap.databaseId));
    for (const SVInstrumentSounds* sounds : soundmap.instrumentSounds) {
        // An entry without a catalogue instrument has no identifier to store, so neither it nor
        // its sounds get rows.
        if (!sounds->instrument)
            continue;
        instrument.Bind("instrument_id", static_cast<int>(sounds->instrument->instrumentId));
        instrument.Step();
        instrument.Reset();
        mapping.Bind("instrument_id", static_cast<int>(sounds->instrument->instrumentId));
        // The numbering starts again at 1 for each instrument: three sounds are stored with
        // sortorder 1, 2 and 3, in the order of the list.
        int order = 0;
        for (const SVSound* s : sounds->sounds) {
            mapping.Bind("sound_id", static_cast<int>(s->databaseId));
            mapping.Bind("sortorder", ++order);
            // The null has to be bound explicitly. Otherwise the 1 bound for the default sound
            // would still be in place for the sounds after it.
            if (s == sounds->defaultSound)
                mapping.Bind("isdefault", 1);
            else
                mapping.BindNull("isdefault");
            if (mapping.Step() != SQLiteResult::Done)
                return fail(Failure("Could not insert SVInstrumentSounds data (SQLite error %s <%d>)", db_));
            mapping.Reset();
        }
    }

    SQLiteStatement& group = Statement(S::InsertSoundGroup);
    SQLiteStatement& groupSound = Statement(S::InsertGroupSound);
    group.BindNull("group_id");
    group.Bind("soundmap_id", static_cast<int>(soundmap.databaseId));
    int groupOrder = 0;
    for (SVSoundGroup* g : soundmap.groups) {
        group.Bind("sortorder", ++groupOrder);
        if (group.Step() != SQLiteResult::Done)
            return fail(Failure("Could not insert data for SVSoundGroup \"%s\"\n(SQLite error %s <%d>)", db_,
                                g->name.GetText()));
        group.Reset();
        // Taken before the group's sounds are inserted, because each of those insertions changes
        // the connection's last row identifier.
        g->databaseId = static_cast<int32_t>(db_.LastInsertRowId());
        groupSound.Bind("group_id", static_cast<int>(g->databaseId));
        int order = 0;
        for (const SVSound* s : g->sounds) {
            groupSound.Bind("sound_id", static_cast<int>(s->databaseId));
            groupSound.Bind("sortorder", ++order);
            if (groupSound.Step() != SQLiteResult::Done)
                return fail(Failure("Could not insert SVSoundGroup sound data for sound \"%s\"\n(SQLite error %s <%d>)",
                                    db_, s->id.GetText()));
            groupSound.Reset();
        }
    }

    SQLiteStatement& priority = Statement(S::InsertPriority);
    // The row without an instrument holds the priority of the soundmap as a whole.
    // LoadSoundmapPriorities joins on it and SaveSoundmapPriorities updates it, so a soundmap
    // without this row could be neither listed nor ranked.
    priority.Bind("soundmap_id", static_cast<int>(soundmap.databaseId));
    priority.Bind("priority", 0);
    priority.BindNull("instrument_id");
    if (priority.Step() != SQLiteResult::Done)
        return fail(Failure("Could not insert SVSoundmap (SQLite error code %s <%d>)", db_));
    priority.Reset();
    // Done only after all rows are in, so a soundmap that was rolled back leaves no entries here.
    // The pointers are not owned, and must be erased before the soundmap is destroyed, as
    // DeleteDefaultSoundmap does.
    for (SVSound* s : soundmap.sounds)
        sounds_[s->databaseId] = s;
    db_.CommitTransaction();
    return true;
}

// Covers the soundmaps from the folder only. Code that also wants the General MIDI soundmap has to
// look at generalMidi_, as LoadSoundmapPriorities does.
SVSoundmap* InstrumentDatabase::GetSoundmap(int32_t soundmapId) const {
    const auto found = soundmaps_.find(soundmapId);
    return found == soundmaps_.end() ? nullptr : found->second.get();
}

SVSound* InstrumentDatabase::GetSound(int32_t soundId) const {
    const auto found = sounds_.find(soundId);
    return found == sounds_.end() ? nullptr : found->second;
}

// When several soundmaps contain the same UUID, the first row of the statement decides. Null means
// that no row was found or that its sound is not registered in sounds_.
SVSound* InstrumentDatabase::FindSoundByUuid(const UuidBytes& uuid) {
    SQLiteStatement& s = Statement(InstrumentStatement::SoundByUuid);
    s.Bind("sound_uuid", uuid);
    const std::vector<int32_t> ids = InstrumentIdsOf(s, "sound_id");
    return ids.empty() ? nullptr : GetSound(ids.front());
}

// The statement sets the order and defaultSoundmaps_ sets the choice: the first listed soundmap
// that is registered there and is of the wanted kind wins. Before LoadSoundmaps has run, the
// result is null.
SVSoundmap* InstrumentDatabase::FindDefaultSoundmap(bool softSynth) {
    SQLiteStatement& s = Statement(InstrumentStatement::SoundmapsByName);
    for (const int32_t id : InstrumentIdsOf(s, "soundmap_id")) {
        const auto found = defaultSoundmaps_.find(id);
        if (found != defaultSoundmaps_.end() && found->second->IsSoftSynthSoundmap() == softSynth)
            return found->second;
    }
    return nullptr;
}

SVInstrumentData* InstrumentDatabase::FindInstrumentByProgram(int program, bool percussion) {
    const SVSoundmap* soundmap = FindDefaultSoundmap(false);
    if (!soundmap)
        return nullptr;
    // The General MIDI soundmap maps the catalogue's instruments in its order: the first one on the program (or
    // on the kit, whose sound carries a percussion map) is the instrument the program stands for.
    for (const SVInstrumentSounds* mapped : soundmap->instrumentSounds) {
        // The marked default comes first, then the first sound of the list. An entry with neither
        // is passed over.
        const SVSound* sound =
            mapped->defaultSound ? mapped->defaultSound : (mapped->sounds.empty() ? nullptr : mapped->sounds.front());
        // Generic instruments and the one for new staves are skipped, so they are never the answer
        // even when they are mapped ahead of a real instrument on the same program.
        if (!mapped->instrument || !sound || IsGenericInstrument(mapped->instrument->instrumentUuid) ||
            mapped->instrument->instrumentUuid == GetNewStaffInstrumentUuid())
            continue;
        const bool kit = sound->percMIDIMap.GetText() && *sound->percMIDIMap.GetText();
        // For program 40 without percussion, a sound with a percussion map is refused and the
        // first other sound whose patch has program 40 is taken. With percussion, the first sound
        // with such a map is taken, whatever its program.
        if (kit == percussion && (percussion || sound->patch.GetProgram() == program))
            return mapped->instrument;
    }
    return nullptr;
}

// Accepts a null soundmap and returns null for it, as for one without sounds, so callers can pass
// on what they have without a test.
SVSound* InstrumentDatabase::FirstSound(const SVSoundmap* soundmap) {
    return soundmap && !soundmap->sounds.empty() ? soundmap->sounds.front() : nullptr;
}

bool InstrumentDatabase::IsSoundmapAvailable(const SVSoundmap& soundmap) {
    return HostListsPlugin(FourCharCode(soundmap.pluginId));
}

std::vector<SVSoundmap*> InstrumentDatabase::GetAvailableSoundmaps() {
    std::vector<SVSoundmap*> available;
    SQLiteStatement& s = Statement(InstrumentStatement::SoundmapsByName);
    for (const int32_t id : InstrumentIdsOf(s, "soundmap_id"))
        if (SVSoundmap* soundmap = GetSoundmap(id); soundmap && IsSoundmapAvailable(*soundmap))
            available.push_back(soundmap);
    return available;
}

// Tries three sources in turn: the mapping stored for the instrument, then GetDefaultSound, then
// the first available soundmap. GetDefaultSound may call back with the General MIDI soundmap. That
// second round ends there because a soundmap with an empty pluginId answers with its own first
// sound when no host manages the sounds.
SVSound* InstrumentDatabase::GetSoundForInstrument(const SVInstrumentData* instrument, const SVSoundmap* soundmap,
                                                   bool strict) {
    SVSound* sound = nullptr;
    if (instrument) {
        SQLiteStatement& s = Statement(InstrumentStatement::SoundForInstrument);
        s.Bind("instrument_id", static_cast<int>(instrument->instrumentId));
        // A missing soundmap is bound as null and not left out, because the statement is shared
        // and would keep the soundmap of an earlier call.
        if (soundmap)
            s.Bind("soundmap_id", static_cast<int>(soundmap->databaseId));
        else
            s.BindNull("soundmap_id");
        const std::vector<int32_t> ids = InstrumentIdsOf(s, "sound_id");
        if (!ids.empty())
            sound = GetSound(ids.front());
        // Strict matters only when a host manages the sounds: it keeps a sound from a soundmap
        // without a plug-in, which would be dropped otherwise. GetDefaultSound needs that for its
        // General MIDI lookup.
        if (sound && HostManagesPluginSounds() && sound->soundmap && sound->soundmap->pluginId.IsEmpty() && !strict)
            sound = nullptr;
    }
    if (!sound)
        sound = GetDefaultSound(instrument, soundmap);
    if (!sound) {
        const std::vector<SVSoundmap*> available = GetAvailableSoundmaps();
        sound = available.empty() ? nullptr : FirstSound(available.front());
    }
    return sound;
}

// Without a host, a soundmap with an empty pluginId answers with its own first sound. One that
// belongs to a plug-in goes on to the General MIDI mapping of the instrument, and its own first
// sound is used only if that gives nothing.
SVSound* InstrumentDatabase::GetDefaultSound(const SVInstrumentData* instrument, const SVSoundmap* soundmap) {
    const bool host = HostManagesPluginSounds();
    if (soundmap) {
        if (!host && soundmap->pluginId.IsEmpty())
            return FirstSound(soundmap);
        if (host && !soundmap->IsSoftSynthSoundmap())
            return FirstSound(soundmap);
    }
    SVSoundmap* generalMidi = FindDefaultSoundmap(false);
    // Without the General MIDI soundmap (soundmaps not loaded yet) the two choices would ask each other for ever.
    if (!generalMidi)
        return FirstSound(soundmap);
    SVSound* sound = GetSoundForInstrument(instrument, generalMidi, true);
    if (host)
        return sound ? FindSoundByUuid(sound->uuid) : nullptr;
    if (sound)
        return sound;
    return FirstSound(soundmap ? soundmap : generalMidi);
}

// A null instrument gives an empty list. The sounds keep the order of the statement, and
// identifiers that are not in sounds_ are left out.
std::vector<SVSound*> InstrumentDatabase::GetSoundsForInstrument(const SVInstrumentData* instrument,
                                                                 const SVSoundmap* soundmap) {
    std::vector<SVSound*> sounds;
    if (!instrument)
        return sounds;
    SQLiteStatement& s = Statement(InstrumentStatement::SoundsOfInstrument);
    s.Bind("instrument_id", static_cast<int>(instrument->instrumentId));
    if (soundmap)
        s.Bind("soundmap_id", static_cast<int>(soundmap->databaseId));
    else
        s.BindNull("soundmap_id");
    for (const int32_t id : InstrumentIdsOf(s, "sound_id"))
        if (SVSound* sound = GetSound(id))
            sounds.push_back(sound);
    return sounds;
}

// The entries in both maps are plain pointers into the soundmap, so they go first and the object
// last. Its rows stay in the database. With generalMidi_ empty, the next LoadSoundmaps reads the
// file again.
void InstrumentDatabase::DeleteDefaultSoundmap() {
    if (!generalMidi_)
        return;
    defaultSoundmaps_.erase(generalMidi_->databaseId);
    for (SVSound* sound : generalMidi_->sounds)
        sounds_.erase(sound->databaseId);
    generalMidi_.reset();
}

namespace {

// Highest priority first, and equal priorities by identifier: soundmaps 3, 4 and 5 with priorities
// 0, 0 and 2 come out as 5, 3, 4.
constexpr const char* kSoundmapsByPriority =
    "SELECT s.soundmap_id FROM soundmaps s JOIN soundmap_priorities p ON p.soundmap_id = s.soundmap_id "
    "AND p.instrument_id IS NULL ORDER BY p.priority DESC, s.soundmap_id";
constexpr const char* kSetSoundmapPriority =
    "UPDATE soundmap_priorities SET priority = :priority WHERE instrument_id IS NULL AND soundmap_id = :soundmap_id";
constexpr const char* kClearSoundmapPriorities =
    "UPDATE soundmap_priorities SET priority = 0 WHERE instrument_id IS NULL";

// An entry is recognised by its name and pluginId together, with null equal to an empty text. The
// libraryId is stored in the entry but not compared.
bool SamePriorityEntry(const SVSoundmapPriority& entry, const SVSoundmap& soundmap) {
    return std::strcmp(entry.name.GetText() ? entry.name.GetText() : "",
                       soundmap.name.GetText() ? soundmap.name.GetText() : "") == 0 &&
           std::strcmp(entry.pluginId.GetText() ? entry.pluginId.GetText() : "",
                       soundmap.pluginId.GetText() ? soundmap.pluginId.GetText() : "") == 0;
}

} // namespace

// The list is emptied first, and false means that it stayed empty. Rows whose soundmap is not
// loaded are left out.
bool InstrumentDatabase::LoadSoundmapPriorities(std::vector<SVSoundmapPriority>& list) {
    list.clear();
    SQLiteStatement query(kSoundmapsByPriority, db_);
    while (query.Step() == SQLiteResult::Row) {
        const int32_t id = query.GetInt(0);
        const SVSoundmap* soundmap = GetSoundmap(id);
        if (!soundmap && generalMidi_ && generalMidi_->databaseId == id)
            soundmap = generalMidi_.get();
        if (!soundmap)
            continue;
        SVSoundmapPriority entry;
        entry.name = soundmap->name;
        entry.pluginId = soundmap->pluginId;
        entry.libraryId = soundmap->libraryId;
        list.push_back(entry);
    }
    return !list.empty();
}

// All priorities are set to 0 before the new ones are written, so soundmaps that are not in the
// list end up behind those that are. Everything happens in one transaction: after a failure the
// old order is still in place.
bool InstrumentDatabase::SaveSoundmapPriorities(const std::vector<SVSoundmapPriority>& list) {
    db_.BeginTransaction();
    bool stored = db_.Exec(kClearSoundmapPriorities) == SQLiteResult::Ok;
    SQLiteStatement update(kSetSoundmapPriority, db_);
    std::vector<const SVSoundmap*> all;
    for (const auto& entry : soundmaps_)
        all.push_back(entry.second.get());
    if (generalMidi_)
        all.push_back(generalMidi_.get());
    const auto count = static_cast<int>(list.size());
    for (int i = 0; i < count && stored; ++i) {
        for (const SVSoundmap* soundmap : all) {
            if (!SamePriorityEntry(list[static_cast<size_t>(i)], *soundmap))
                continue;
            // The first entry gets the highest number, to suit the descending order of the query:
            // a list of three is stored as 3, 2 and 1. An entry that matches no soundmap leaves a
            // gap, which does not disturb the order.
            update.Bind("priority", count - i);
            update.Bind("soundmap_id", static_cast<int>(soundmap->databaseId));
            stored = update.Step() == SQLiteResult::Done;
            update.Reset();
            // One entry ranks one soundmap. If two share a name and pluginId, the one met first in
            // all gets the priority.
            break;
        }
    }
    if (stored)
        db_.CommitTransaction();
    else
        db_.RollbackTransaction();
    return stored;
}
