// Start-up's check of the instrument database, and the answers the engine asks of it: instruments by identifier
// for staves, and the sound the soundmaps give a patch for the channels of older files.
#include "Mensor/File/Stores/InstrumentServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/UserInterface.h"
#include "Scv/Instruments/InstrumentDatabase.h"

#include <algorithm>
#include <cstring>

namespace {

// The kind of sound map that older files' software-synthesizer channels take their sounds from.
constexpr int kSoftSynthSoundMapKind = 1;

// A null text becomes an empty string here, because a std::u16string cannot be built from a null
// pointer.
std::u16string Utf16(const ScvStringUTF8& text) {
    const ScvUString wide(text);
    return wide.GetText() ? std::u16string(wide.GetText()) : std::u16string();
}

// Only kinds 2 and 3 are told apart. Any other number gives a standard staff instead of an error.
InstrumentNotation NotationOf(const SVInstrumentData& instrument) {
    switch (instrument.GetNotationKind()) {
    case 2:
        return InstrumentNotation::Percussion;
    case 3:
        return InstrumentNotation::Tablature;
    default:
        return InstrumentNotation::Standard;
    }
}

// Keeps no data of its own: each answer is looked up in GetInstrumentDatabase() at the time of the
// call, so one shared object is enough and the database must exist before the first question.
class InstrumentDatabaseServices : public InstrumentServices {
public:
    UuidBytes FindBestInstrument(const StaffInstrumentTraits& traits, const ScvUString& name, bool severalClefs,
                                 int staffIndex) override {
        return GetInstrumentDatabase()->GuessInstrumentUuid(traits, name, severalClefs, staffIndex);
    }

    int32_t FindInstrumentIdByName(const ScvUString& name) override {
        const SVInstrumentData* instrument = GetInstrumentDatabase()->FindInstrumentByStaffName(name);
        return instrument ? instrument->instrumentId : -1;
    }

    int32_t FindInstrumentId(const UuidBytes& uuid) override {
        const SVInstrumentData* instrument = GetInstrumentDatabase()->FindInstrumentByUuid(uuid);
        return instrument ? instrument->instrumentId : -1;
    }

    // Returns false for an unknown identifier and leaves the record as it was.
    // FindInstrumentByProgram fills its record through here too, so both answers have the same
    // content.
    bool GetInstrumentById(int32_t id, InstrumentRecord& record) override {
        SVInstrumentData* instrument = GetInstrumentDatabase()->GetInstrument(id);
        if (!instrument)
            return false;
        // Starting from a fresh record matters because the family and the number style are set
        // only under a condition below. Without it, a reused record would keep those of the
        // previous instrument.
        record = InstrumentRecord();
        record.id = instrument->instrumentId;
        record.uuid = instrument->instrumentUuid;
        record.fullName = Utf16(instrument->GetFullName());
        record.abbrvName = Utf16(instrument->GetAbbreviatedName());
        // Capped so that staffCount never exceeds the number of entries in clefs. The loop below
        // fills all kMaxStaves entries, whatever the count is.
        record.staffCount = static_cast<int16_t>(std::min(instrument->GetClefCount(), InstrumentRecord::kMaxStaves));
        for (int i = 0; i < InstrumentRecord::kMaxStaves; ++i)
            record.clefs[i] = instrument->GetClefIndex(i);
        // The index is asked for only when the instrument names a transposed clef. With a null or
        // empty name the record says kNoClef.
        const bool ownTransposedClef = instrument->transposedClef.GetText() && *instrument->transposedClef.GetText();
        record.transposedClef = ownTransposedClef ? instrument->GetTransposedClefIndex() : InstrumentRecord::kNoClef;
        record.transposition = instrument->GetStaffTransposition();
        record.usesKeySignatures = instrument->useKeySignatures != 0;
        record.notation = NotationOf(*instrument);
        record.singleLineStaff = instrument->IsSingleStaffStyle();
        record.fretInstrumentName = Utf16(instrument->fretInstrument);
        record.tablatureAttribute = instrument->flagT != 0;
        const std::vector<InstrumentFamily*> families = instrument->GetFamilies();
        // An instrument can belong to several families. The record has room for one, so the first
        // in the list decides both the identifier and the barlines.
        if (!families.empty()) {
            record.familyId = families.front()->familyId;
            record.familyGroupBarlines = families.front()->flagB != 0;
        }
        if (int style = 0; instrument->GetNumberStyle(style))
            record.numberStyle = static_cast<int16_t>(style);
        record.percussionLayout = Utf16(instrument->percussionLayout);
        record.percussionNoteNames = Utf16(instrument->percussionNote);
        return true;
    }

    // With percussion set, the program number plays no part in the search: the first instrument
    // mapped to a kit is the answer.
    bool FindInstrumentByProgram(int program, bool percussion, InstrumentRecord& record) override {
        const SVInstrumentData* instrument = GetInstrumentDatabase()->FindInstrumentByProgram(program, percussion);
        return instrument && GetInstrumentById(instrument->instrumentId, record);
    }

    // The built-in synthesizer plays General MIDI: without a soundmap of its own, the General MIDI soundmap's
    // sounds stand for it.
    bool LookUpSoundMapSound(int kind, const uint8_t* patch, uint8_t* sound, ScvUString& mapName) override {
        InstrumentDatabase& database = *GetInstrumentDatabase();
        // Only kind 1 asks for the software synthesizer's soundmap. Every other kind asks directly
        // for the other default.
        SVSoundmap* soundmap = database.FindDefaultSoundmap(kind == kSoftSynthSoundMapKind);
        if (!soundmap)
            soundmap = database.FindDefaultSoundmap(false);
        if (!soundmap || !patch)
            return false;
        ScvPatch wanted;
        // The caller's patch must hold at least as many bytes as ScvPatch::bytes, and sound must
        // have room for a whole UUID. When the function returns false, neither sound nor mapName
        // has been written.
        std::memcpy(wanted.bytes, patch, sizeof wanted.bytes);
        const UuidBytes uuid = soundmap->FindSoundUuidByProgram(wanted);
        std::memcpy(sound, uuid.data(), uuid.size());
        mapName = ScvUString(soundmap->name);
        return true;
    }
};

} // namespace

void RegisterInstrumentServices() {
    // The registry is given the address of this object, so it is static and lives until the
    // program ends.
    static InstrumentDatabaseServices services;
    RegisterSubsystem<InstrumentServices>(&services);
}

// Shows at most one alert: the soundmaps are tried only once the database itself is loaded, since
// their rows go into its tables.
bool CheckInstrumentDatabase(HWND owner, InstrumentDatabase& database) {
    if (!database.IsLoaded()) {
        AlertBox(owner, MB_ICONWARNING,
                 database.IsPresent() ? LibraryString::InstrumentDatabaseUnreadableAlert
                                      : LibraryString::InstrumentDatabaseMissingAlert);
        return false;
    }
    // False here means that the General MIDI soundmap could not be read. Files in the soundmap
    // folder that cannot be read are passed over without an alert.
    if (!database.LoadSoundmaps()) {
        AlertBox(owner, MB_ICONEXCLAMATION, LibraryString::GeneralMidiSoundmapMissingAlert);
        return false;
    }
    return true;
}
