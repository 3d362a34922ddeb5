#pragma once
// The instrument database: the program's read-only catalogue of instruments, families, filters, score orders,
// ranges and locales, copied at start-up from the SQLite file "Scorvo.instruments" of the program's data folder
// into memory, with the sounds of the soundmaps registered in tables of the copy. One object, reached through
// GetInstrumentDatabase; the records it hands out stay valid until exit.

#include "Mensor/File/Stores/InstrumentServices.h"
#include "Scv/Instruments/InstrumentData.h"
#include "Scv/Instruments/SQLiteDatabase.h"
#include "Scv/Instruments/Soundmap.h"

#include "Platform/Win32/WinTypes.h"

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class StaffSpec;

namespace InstrumentStatement {
enum : int {
    AllInstrumentIds,
    Instrument,
    InstrumentByUuid,
    InstrumentByName,
    StaffNames,
    AllScoreOrders,
    ScoreOrderById,
    ScoreOrderByUuid,
    ScoreOrderInstruments,
    Locales,
    FamilyByUuid,
    FamilyByName,
    InstrumentFamilies,
    FamilyInstruments,
    InsertSoundmap,
    InsertSound,
    InsertSoundmapInstrument,
    InsertSoundMapping,
    InsertSoundGroup,
    InsertGroupSound,
    InsertPriority,
    SoundByUuid,
    SoundForInstrument,
    SoundmapsByName,
    SoundsOfInstrument,
    InstrumentRange,
    Filters,
    FilterMembership,
    Count
};
}

// The folder of the database file and the General MIDI soundmap: the program's folder and its data sub-folder.
std::string InstrumentDataFolder();

class InstrumentDatabase {
public:
    static constexpr const char* kFileName = "Scorvo.instruments";
    static constexpr const char* kGeneralMidiSoundmap = "General MIDI.soundmap";
    static constexpr int32_t kAllInstrumentsFilter = 1;

    // Loads the database file of the data folder (empty: the program's).
    explicit InstrumentDatabase(const std::string& dataFolder = std::string());
    InstrumentDatabase(const InstrumentDatabase&) = delete;
    InstrumentDatabase& operator=(const InstrumentDatabase&) = delete;
    ~InstrumentDatabase();

    bool IsLoaded() const { return loaded_ != 0; }
    // The file was there (loaded or not): a database that did not load was damaged rather than missing.
    bool IsPresent() const { return present_ != 0; }
    void FinalizeStatements();

    // Instruments.
    SVInstrumentData* GetInstrument(int32_t instrumentId);
    // Unknown identifiers give the generic instrument; null only when even that is missing.
    SVInstrumentData* FindInstrumentByUuid(const UuidBytes& uuid);
    SVInstrumentData* FindInstrumentByUuid(const ScvString& text);
    SVInstrumentData* FindInstrumentByName(const ScvString& pattern);
    void LoadStaffNames(SVInstrumentData& instrument);
    bool IsInstrumentInFilter(int32_t instrumentId, int32_t filterId);
    bool GetInstrumentRange(const SVInstrumentData* instrument, int expertise, int& low, int& high);
    std::vector<int32_t> GetAllInstrumentIds();
    bool HaveSameClefCount(int32_t first, int32_t second);
    bool InSameFamily(const UuidBytes& first, const UuidBytes& second);
    static const UuidBytes& GetGenericInstrumentUuid();
    static const UuidBytes& GetNewStaffInstrumentUuid();
    bool IsGenericInstrument(const UuidBytes& uuid);
    // The catalogue instrument that best fits a staff's clef, notation, transposition and name; the generic
    // instrument's identifier when none does.
    UuidBytes GuessInstrumentUuid(const StaffSpec& spec, const ScvUString& staffName, bool severalClefs,
                                  int staffIndex);
    UuidBytes GuessInstrumentUuid(const StaffInstrumentTraits& traits, const ScvUString& staffName, bool severalClefs,
                                  int staffIndex);
    // The catalogue instrument a staff name names, by its staff name or its own name, a number after it left out
    // ("Violin II", "Horn 3"), else the longest catalogue name the name begins with ("Acoustic Grand Piano" is no
    // catalogue name; "Trombone solo" names the trombone); null when none, never the generic instruments.
    SVInstrumentData* FindInstrumentByStaffName(const ScvUString& staffName);
    UuidBytes FindBestInstrument(const StaffSpec& spec, const ScvUString& staffName, bool severalClefs,
                                 int staffIndex) {
        return GuessInstrumentUuid(spec, staffName, severalClefs, staffIndex);
    }

    // Score orders and locales.
    ScoreOrder* GetScoreOrder(int32_t scoreOrderId);
    ScoreOrder* FindScoreOrderByUuid(const UuidBytes& uuid);
    std::vector<ScoreOrder*> GetAllScoreOrders();
    std::vector<ScvStringUTF8> GetLocaleCodes();

    // Families and filters.
    InstrumentFamily* GetFamily(int32_t familyId, int32_t filterId);
    InstrumentFamily* FindFamilyByUuid(const UuidBytes& uuid);
    InstrumentFamily* FindFamilyByName(const ScvString& name);
    std::vector<InstrumentFamily*> GetInstrumentFamilies(const SVInstrumentData& instrument);
    std::vector<InstrumentFamily*> GetTopFamilies(int32_t filterId);
    std::vector<InstrumentFamily*> GetChildFamilies(const InstrumentFamily* parent, int32_t filterId);
    std::vector<SVInstrumentData*> GetFamilyInstruments(const InstrumentFamily& family, int32_t filterId);
    std::vector<InstrumentFilter*> GetFilters();
    static int32_t GetCurrentFilter();
    static void SetCurrentFilter(int32_t filterId);

    // Soundmaps (the soundmap folder empty: the program's).
    bool LoadSoundmaps(const std::string& soundmapFolder = std::string());
    bool InsertSoundmap(SVSoundmap& soundmap, std::string* failure = nullptr);
    SVSoundmap* GetSoundmap(int32_t soundmapId) const;
    SVSound* GetSound(int32_t soundId) const;
    SVSound* FindSoundByUuid(const UuidBytes& uuid);
    SVSoundmap* FindDefaultSoundmap(bool softSynth);
    static SVSound* FirstSound(const SVSoundmap* soundmap);
    static bool IsSoundmapAvailable(const SVSoundmap& soundmap);
    std::vector<SVSoundmap*> GetAvailableSoundmaps();
    // The catalogue instrument that a General MIDI program (0-127) or the percussion channel's kit plays: the first
    // one the General MIDI soundmap maps to it; null without one.
    SVInstrumentData* FindInstrumentByProgram(int program, bool percussion);
    SVSound* GetSoundForInstrument(const SVInstrumentData* instrument, const SVSoundmap* soundmap, bool strict);
    SVSound* GetDefaultSound(const SVInstrumentData* instrument, const SVSoundmap* soundmap);
    std::vector<SVSound*> GetSoundsForInstrument(const SVInstrumentData* instrument, const SVSoundmap* soundmap);
    void DeleteDefaultSoundmap();
    // The soundmaps in the order they are preferred when a sound is chosen for an instrument (the highest priority
    // first); false when there is none.
    bool LoadSoundmapPriorities(std::vector<SVSoundmapPriority>& list);
    // The soundmaps of the list take priorities in its order, the first the highest; soundmaps it does not name keep
    // theirs below. False when a priority could not be stored.
    bool SaveSoundmapPriorities(const std::vector<SVSoundmapPriority>& list);

    SQLiteDatabase& Connection() { return db_; }

private:
    // A catalogue instrument's names in plain lower case, as staff names are matched against them.
    struct MatchNames {
        SVInstrumentData* instrument;
        ScvUString full, name;
        // Neither the generic instrument nor that of new staves: no staff name stands for them.
        bool named;
    };
    // Every catalogue instrument's names, read on the first match (the catalogue does not change while the program
    // runs).
    const std::vector<MatchNames>& CatalogueMatchNames();

    void Load();
    SQLiteStatement& Statement(int which) { return *statements_[static_cast<size_t>(which)]; }
    ScoreOrder* ReadScoreOrderRow(SQLiteStatement& statement);
    // The instrument ids that a statement's rows name, the statement reset after.
    std::vector<int32_t> InstrumentIdsOf(SQLiteStatement& statement, const char* column);
    std::vector<InstrumentFamily*> FamiliesOf(SQLiteStatement& statement, int32_t filterId);
    SQLiteStatement& PreparedOnce(std::unique_ptr<SQLiteStatement>& statement, const char* sql);

    std::string dataFolder_;
    std::map<int32_t, std::unique_ptr<SVInstrumentData>> instruments_;
    std::map<FamilyFilterIDPair, std::unique_ptr<InstrumentFamily>> families_;
    // The families whose children are being read.
    std::set<int32_t> familiesBuilding_;
    static constexpr size_t kMaxFamilyDepth = 64;
    std::map<int32_t, std::unique_ptr<InstrumentFilter>> filters_;
    // Instrument id -> the ids of the filters that hold it.
    std::map<int32_t, std::vector<int32_t>> filterMembership_;
    std::map<int32_t, std::unique_ptr<ScoreOrder>> scoreOrders_;
    std::map<int32_t, std::unique_ptr<SVSoundmap>> soundmaps_;
    // The General MIDI soundmap (owned through generalMidi_) and the last software-synthesizer soundmap of the
    // folder (owned by the soundmap table).
    std::map<int32_t, SVSoundmap*> defaultSoundmaps_;
    std::unique_ptr<SVSoundmap> generalMidi_;
    std::map<int32_t, SVSound*> sounds_;
    SQLiteDatabase db_;
    std::array<std::unique_ptr<SQLiteStatement>, InstrumentStatement::Count> statements_;
    std::unique_ptr<SQLiteStatement> familyStatement_, childFamiliesStatement_;
    std::vector<MatchNames> matchNames_;
    uint8_t matchNamesRead_ = 0;
    uint8_t loaded_ = 0;
    uint8_t present_ = 0;
};

// The program's one instrument database, loaded on the first call.
InstrumentDatabase* GetInstrumentDatabase();
// Start-up's check: an alert and false when the database is missing, cannot be opened or lacks its General MIDI
// soundmap.
bool CheckInstrumentDatabase(HWND owner, InstrumentDatabase& database = *GetInstrumentDatabase());
// The answers the engine asks of the instrument database, registered at start-up.
void RegisterInstrumentServices();
