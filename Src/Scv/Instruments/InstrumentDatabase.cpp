/*
 * Copies the instrument database file into an in-memory SQLite database and serves instruments,
 * families, filters and score orders from it. The constructor creates the statements, Load opens
 * the copy and prepares them, and GetFilters then builds the family trees, so that order matters.
 * Records are read on first request and kept in maps that own them; callers get plain pointers
 * that last as long as the database object. The statements are shared by all calls, so each lookup
 * resets its statement before anything can bind it again. Family lookups depend on a filter,
 * either passed in or taken from the file-wide current one.
 */
#include "Scv/Instruments/InstrumentDatabase.h"

#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/KnownFolders.h"
#include "Platform/Win32/PathHelper.h"
#include "Tutorio/kvFile.h"

#include <algorithm>

namespace {

// The statements in the order of InstrumentStatement; the blanks inside them are part of the texts.
const char* const kStatementTexts[InstrumentStatement::Count] = {
    "SELECT instrument_id FROM instruments",
    "SELECT instrument_id, instrument_uuid, instrument_name, staff_style,     number_style, bracket, notation_style, "
    "default_instrument_uuid, clef_1, clef_2, clef_3,     transclef, usekeysigs, transposition, fret_instrument, "
    "percussion_note, percussion_layout,     other_attributes FROM instruments WHERE instrument_id = :instrument_id",
    "SELECT instrument_id FROM instruments WHERE instrument_uuid = :instrument_uuid",
    "SELECT instrument_id FROM instruments WHERE instrument_name LIKE :instrument_name",
    "SELECT full_name, abbreviated_name FROM staff_or_group_names WHERE instrument_id = :instrument_id",
    "SELECT score_order_id, score_order_uuid, score_order_name FROM score_orders ",
    "SELECT score_order_id, score_order_uuid, score_order_name FROM score_orders WHERE score_order_id = "
    ":score_order_id",
    "SELECT score_order_id, score_order_uuid, score_order_name FROM score_orders WHERE score_order_uuid = "
    ":score_order_uuid",
    "SELECT score_order_instrument_id AS instrument_id  FROM score_order_instruments WHERE score_order_id = "
    ":score_order_id ORDER BY score_order_index",
    "SELECT locale_id, locale_uuid, locale_code FROM locales",
    "SELECT family_id FROM instrument_families WHERE family_uuid = :family_uuid",
    "SELECT family_id FROM instrument_families WHERE family_name = :family_name",
    "SELECT DISTINCT(family_id) AS family_id  FROM instrument_families_instrument WHERE instrument_id = "
    ":instrument_id",
    "SELECT instrument_id  FROM instrument_families_instrument WHERE family_id = :family_id ORDER BY display_order",
    "INSERT INTO soundmaps VALUES ( :soundmap_id, :soundmap_name, :plugin_id, :library_id, :channels )",
    "INSERT INTO soundmap_sounds VALUES ( :sound_id, :soundmap_id, :sound_uuid )",
    "INSERT INTO soundmap_instruments VALUES ( :soundmap_id, :instrument_id )",
    "INSERT INTO soundmap_maps VALUES ( :instrument_id, :sound_id, :soundmap_id, :sortorder, :isdefault )",
    "INSERT INTO soundmap_groups VALUES ( :group_id, :soundmap_id, :sortorder )",
    "INSERT INTO soundmap_group_sounds VALUES ( :group_id, :sound_id, :sortorder )",
    "INSERT INTO soundmap_priorities VALUES ( :soundmap_id, :instrument_id, :priority )",
    "SELECT sound_id FROM soundmap_sounds WHERE sound_uuid = :sound_uuid",
    "SELECT a.sound_id AS sound_id  FROM soundmap_maps a, soundmap_priorities b WHERE a.instrument_id = "
    ":instrument_id   AND a.soundmap_id = ifnull(:soundmap_id, a.soundmap_id)   AND a.soundmap_id = b.soundmap_id "
    "ORDER BY b.priority DESC, isdefault DESC, sortorder",
    "SELECT a.soundmap_id FROM soundmaps a ORDER BY a.soundmap_name",
    "SELECT sound_id FROM soundmap_maps WHERE instrument_id = :instrument_id AND soundmap_id = ifnull(:soundmap_id, "
    "soundmap_id) ORDER BY isdefault DESC, sortorder",
    "SELECT low_midi_note, high_midi_note FROM instrument_ranges WHERE instrument_id = :instrument_id AND "
    "expertise_level = :expertise_level",
    "SELECT filter_id, filter_uuid, filter_name  FROM instrument_filters",
    "SELECT filter_id  FROM instrument_filters_instruments WHERE instrument_id = :instrument_id",
};

// Statement 10 (the locales) is prepared right after statement 5.
constexpr int kPrepareOrder[InstrumentStatement::Count] = {0,  1,  2,  3,  4,  9,  5,  6,  7,  8,  10, 11, 12, 13,
                                                           14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27};

// One value for the whole program. The family searches by uuid, by name and by instrument read it
// at the time of the call, so their results can change after SetCurrentFilter.
int32_t currentFilter = InstrumentDatabase::kAllInstrumentsFilter;

UuidBytes FixedUuid(const char* text) {
    UuidBytes uuid{};
    ParseUuid(text, uuid);
    return uuid;
}

std::string Utf8(const std::u16string& text) {
    return ScvStringUTF8(ScvUString(text.c_str())).GetText();
}

} // namespace

// The constructor uses this folder when it is given an empty one. The folder's name comes from a
// string resource, so it must match the folder found under the program directory.
std::string InstrumentDataFolder() {
    const ScvUString folderName = ScvUString::FromStringId(LibraryString::PercussionFolderName);
    return Utf8(JoinPath(GetKnownFolderPath(KnownFolder::Program), folderName.GetText()));
}

InstrumentDatabase::InstrumentDatabase(const std::string& dataFolder)
    : dataFolder_(dataFolder.empty() ? InstrumentDataFolder() : dataFolder) {
    // Only the texts are set here; Load prepares the statements once the in-memory database holds
    // the tables they name.
    for (int i = 0; i < InstrumentStatement::Count; ++i)
        statements_[static_cast<size_t>(i)] = std::make_unique<SQLiteStatement>(kStatementTexts[i]);
    Load();
    GetFilters();
}

InstrumentDatabase::~InstrumentDatabase() {
    DeleteDefaultSoundmap();
    // The statements are finalized before the connection closes, because SQLite does not finish
    // closing a connection that still has prepared statements.
    FinalizeStatements();
    instruments_.clear();
    families_.clear();
    filters_.clear();
    filterMembership_.clear();
    scoreOrders_.clear();
    defaultSoundmaps_.clear();
    sounds_.clear();
    soundmaps_.clear();
    for (auto& statement : statements_)
        statement.reset();
    db_.Close(true);
}

// present_ records only that the file exists, while loaded_ stays true only if opening, copying
// and preparing all succeed. A file that exists but cannot be opened leaves present_ true and
// loaded_ false.
void InstrumentDatabase::Load() {
    const std::string path = dataFolder_ + "/" + kFileName;
    present_ = kvLib::kvFile(path.c_str()).Exists();
    loaded_ = present_;
    SQLiteDatabase file;
    if (loaded_)
        loaded_ = file.Open(path, true, 0) == SQLiteResult::Ok;
    // SQLite cannot back up into an in-memory database whose page size differs from the source, so
    // the size is read first and given to the new database.
    const int pageSize = loaded_ ? file.GetPageSize() : 0;
    // This runs even when the file is missing, so db_ is then opened as an empty database with
    // page size 0.
    db_.Open(":memory:", false, pageSize);
    if (loaded_)
        loaded_ = db_.Backup(file, "main") == SQLiteResult::Ok;
    if (loaded_) {
        // Foreign key enforcement is a setting of the connection, not of the file, so the copy
        // does not bring it along.
        db_.Exec("PRAGMA foreign_keys = ON");
        // Preparing has to follow the copy, since a statement cannot be prepared against tables
        // that do not exist yet. The first failure ends the loop and leaves the remaining
        // statements unprepared.
        for (int which : kPrepareOrder)
            if (Statement(which).Prepare(db_) != SQLiteResult::Ok) {
                loaded_ = false;
                break;
            }
    }
    // From here on the queries run against the copy in memory. The soundmap inserts are prepared
    // on db_ too, so they do not reach the file.
    file.Close(true);
}

void InstrumentDatabase::FinalizeStatements() {
    for (auto& statement : statements_)
        if (statement)
            statement->Finalize();
    // These two are dropped altogether, and PreparedOnce would make them again at their next use.
    familyStatement_.reset();
    childFamiliesStatement_.reset();
}

// The family tree is walked with two lookups per family: each is prepared on its first use and kept.
SQLiteStatement& InstrumentDatabase::PreparedOnce(std::unique_ptr<SQLiteStatement>& statement, const char* sql) {
    // The text counts only while the slot is empty; later calls ignore it. Each slot must
    // therefore belong to one query.
    if (!statement)
        statement = std::make_unique<SQLiteStatement>(sql, db_);
    return *statement;
}

// Collects a whole integer column, of families and filters as well as instruments. The caller
// binds the parameters first. Because the statement is reset before returning, the caller may walk
// the list and run the same statement again meanwhile, which the recursive family lookups rely on.
// No rows give an empty list.
std::vector<int32_t> InstrumentDatabase::InstrumentIdsOf(SQLiteStatement& statement, const char* column) {
    std::vector<int32_t> ids;
    while (statement.Step() == SQLiteResult::Row) {
        int id = -1;
        statement.GetInt(column, id);
        ids.push_back(id);
    }
    statement.Reset();
    return ids;
}

// Returns the one shared record of an id, reading it on the first call. An id without a row gives
// null and is not remembered, so asking again queries again.
SVInstrumentData* InstrumentDatabase::GetInstrument(int32_t instrumentId) {
    if (auto found = instruments_.find(instrumentId); found != instruments_.end())
        return found->second.get();
    SQLiteStatement& s = Statement(InstrumentStatement::Instrument);
    s.Bind("instrument_id", static_cast<int>(instrumentId));
    if (s.Step() != SQLiteResult::Row) {
        // The reset is needed on a miss as well, since SQLite refuses to bind a statement that has
        // been stepped and not reset.
        s.Reset();
        return nullptr;
    }
    auto instrument = std::make_unique<SVInstrumentData>(this);
    int value = instrumentId;
    s.GetInt("instrument_id", value);
    instrument->instrumentId = value;
    instrument->instrumentUuid = s.GetUuid("instrument_uuid");
    instrument->instrumentName = s.GetUTF8("instrument_name");
    instrument->staffStyle = s.GetUTF8("staff_style");
    instrument->numberStyle = s.GetUTF8("number_style");
    instrument->bracket = s.GetUTF8("bracket");
    instrument->notationStyle = s.GetUTF8("notation_style");
    instrument->defaultInstrumentUuid = s.GetUuid("default_instrument_uuid");
    instrument->clef1 = s.GetUTF8("clef_1");
    instrument->clef2 = s.GetUTF8("clef_2");
    instrument->clef3 = s.GetUTF8("clef_3");
    instrument->transposedClef = s.GetUTF8("transclef");
    // A null column keeps the record's default of 1; otherwise 0 turns key signatures off and any
    // other number turns them on.
    if (!s.IsNull("usekeysigs")) {
        int keys = 1;
        s.GetInt("usekeysigs", keys);
        instrument->useKeySignatures = keys != 0;
    }
    int transposition = 0;
    s.GetInt("transposition", transposition);
    instrument->transposition = transposition;
    instrument->fretInstrument = s.GetUTF8("fret_instrument");
    instrument->percussionNote = s.GetUTF8("percussion_note");
    instrument->percussionLayout = s.GetUTF8("percussion_layout");
    // The flags start from the record's defaults, S on and T and W off, and the text changes only
    // the letters it holds. "sT" gives S 0, T 1 and leaves W at 0.
    const ScvStringUTF8 attributes = s.GetUTF8("other_attributes");
    ApplyAttributeLetter(attributes.GetText(), 'S', instrument->flagS);
    ApplyAttributeLetter(attributes.GetText(), 'T', instrument->flagT);
    ApplyAttributeLetter(attributes.GetText(), 'W', instrument->flagW);
    s.Reset();
    // The pointer is taken before the move, which leaves the local owner empty.
    SVInstrumentData* kept = instrument.get();
    instruments_[instrumentId] = std::move(instrument);
    return kept;
}

// Falls back to the generic instrument when the uuid has no row or its record cannot be read, so
// the result may carry another uuid than the one asked for. Null means that the generic instrument
// could not be found either.
SVInstrumentData* InstrumentDatabase::FindInstrumentByUuid(const UuidBytes& uuid) {
    SQLiteStatement& s = Statement(InstrumentStatement::InstrumentByUuid);
    s.Bind("instrument_uuid", uuid);
    int id = -1;
    const bool found = s.Step() == SQLiteResult::Row;
    if (found)
        s.GetInt("instrument_id", id);
    // The reset comes before the fallback, because the call below binds this same statement again.
    s.Reset();
    if (found)
        if (SVInstrumentData* instrument = GetInstrument(id))
            return instrument;
    // Stops the recursion: the fallback searches for the generic uuid, so it can go only one level
    // deep.
    if (uuid == GetGenericInstrumentUuid())
        return nullptr;
    return FindInstrumentByUuid(GetGenericInstrumentUuid());
}

SVInstrumentData* InstrumentDatabase::FindInstrumentByUuid(const ScvString& text) {
    UuidBytes uuid{};
    // Discards whatever a failed parse left behind, so that part of a bad text is not looked up.
    if (!ParseUuid(text.GetText(), uuid))
        uuid = UuidBytes{};
    return FindInstrumentByUuid(uuid);
}

// The pattern is matched with LIKE, so % and _ act as wildcards and ASCII letter case is ignored.
// The query sets no order, so which of several matches comes first is not fixed. Unlike the uuid
// search, a miss gives null and not the generic instrument.
SVInstrumentData* InstrumentDatabase::FindInstrumentByName(const ScvString& pattern) {
    SQLiteStatement& s = Statement(InstrumentStatement::InstrumentByName);
    s.Bind("instrument_name", pattern);
    const std::vector<int32_t> ids = InstrumentIdsOf(s, "instrument_id");
    return ids.empty() ? nullptr : GetInstrument(ids.front());
}

void InstrumentDatabase::LoadStaffNames(SVInstrumentData& instrument) {
    SQLiteStatement& s = Statement(InstrumentStatement::StaffNames);
    s.Bind("instrument_id", static_cast<int>(instrument.instrumentId));
    if (s.Step() == SQLiteResult::Row) {
        instrument.fullName = s.GetUTF8("full_name");
        instrument.abbreviatedName = s.GetUTF8("abbreviated_name");
    }
    s.Reset();
    // Set even without a row, so that the getters do not repeat a query that found nothing.
    instrument.namesLoaded = 1;
}

bool InstrumentDatabase::IsInstrumentInFilter(int32_t instrumentId, int32_t filterId) {
    if (filterId == kAllInstrumentsFilter)
        return true;
    // The filter tables never change while the program runs: each instrument's filters are read once.
    auto found = filterMembership_.find(instrumentId);
    // An instrument that belongs to no filter gets an empty list in the map, which still counts as
    // read.
    if (found == filterMembership_.end()) {
        SQLiteStatement& s = Statement(InstrumentStatement::FilterMembership);
        s.Bind("instrument_id", static_cast<int>(instrumentId));
        found = filterMembership_.emplace(instrumentId, InstrumentIdsOf(s, "filter_id")).first;
    }
    return std::find(found->second.begin(), found->second.end(), filterId) != found->second.end();
}

// Fills low and high only when a row is found; on false they keep what the caller put in them.
bool InstrumentDatabase::GetInstrumentRange(const SVInstrumentData* instrument, int expertise, int& low, int& high) {
    if (!instrument)
        return false;
    SQLiteStatement& s = Statement(InstrumentStatement::InstrumentRange);
    s.Bind("instrument_id", static_cast<int>(instrument->instrumentId));
    // Callers count the levels from 0 and the table from 1, so expertise 0 reads the rows of level
    // 1.
    s.Bind("expertise_level", expertise + 1);
    const bool found = s.Step() == SQLiteResult::Row;
    if (found) {
        s.GetInt("low_midi_note", low);
        s.GetInt("high_midi_note", high);
    }
    s.Reset();
    return found;
}

std::vector<int32_t> InstrumentDatabase::GetAllInstrumentIds() {
    std::vector<int32_t> ids;
    // Ids of 0 and below are left out of the list, although GetInstrument does not refuse them.
    for (const int32_t id : InstrumentIdsOf(Statement(InstrumentStatement::AllInstrumentIds), "instrument_id"))
        if (id > 0)
            ids.push_back(id);
    return ids;
}

bool InstrumentDatabase::HaveSameClefCount(int32_t first, int32_t second) {
    SVInstrumentData* a = GetInstrument(first);
    SVInstrumentData* b = GetInstrument(second);
    // Two ids without records do not count as equal: the result is false when either one is
    // missing.
    return a && b && a->GetClefCount() == b->GetClefCount();
}

// Compares only the first family of each instrument, so two instruments that share just a second
// family are not a match. The families are those of the current filter, and an instrument with
// none there matches nothing, not even itself. An unknown uuid is compared as the generic
// instrument.
bool InstrumentDatabase::InSameFamily(const UuidBytes& first, const UuidBytes& second) {
    SVInstrumentData* a = FindInstrumentByUuid(first);
    SVInstrumentData* b = FindInstrumentByUuid(second);
    if (!a || !b)
        return false;
    const std::vector<InstrumentFamily*> familiesA = GetInstrumentFamilies(*a);
    const std::vector<InstrumentFamily*> familiesB = GetInstrumentFamilies(*b);
    // Uuids are compared because one family has a separate record under each filter.
    return !familiesA.empty() && !familiesB.empty() && familiesA.front()->familyUuid == familiesB.front()->familyUuid;
}

const UuidBytes& InstrumentDatabase::GetGenericInstrumentUuid() {
    static const UuidBytes uuid = FixedUuid("{A925648A-ABC9-4DC7-A619-A6CE355AD33C}");
    return uuid;
}

const UuidBytes& InstrumentDatabase::GetNewStaffInstrumentUuid() {
    static const UuidBytes uuid = FixedUuid("{54422b22-4627-4100-abbf-064eedc15fe3}");
    return uuid;
}

// Since the search falls back to the generic instrument, a uuid that the database does not know
// also counts as generic. If the generic instrument itself is missing, only its own uuid does.
bool InstrumentDatabase::IsGenericInstrument(const UuidBytes& uuid) {
    if (uuid == GetGenericInstrumentUuid())
        return true;
    const SVInstrumentData* instrument = FindInstrumentByUuid(uuid);
    return instrument && instrument->instrumentUuid == GetGenericInstrumentUuid();
}

// Advances the caller's statement by one row and returns that row's order, or null when there is
// none. The caller binds before and resets after. All three score order queries select the same
// columns, which is what lets them share this method.
ScoreOrder* InstrumentDatabase::ReadScoreOrderRow(SQLiteStatement& statement) {
    if (statement.Step() != SQLiteResult::Row)
        return nullptr;
    int id = 0;
    statement.GetInt("score_order_id", id);
    // A known order is returned without reading its members again; the step has already been
    // taken, so a loop over the rows still moves on.
    if (auto found = scoreOrders_.find(id); found != scoreOrders_.end())
        return found->second.get();
    auto order = std::make_unique<ScoreOrder>(this);
    order->scoreOrderId = id;
    order->uuid = statement.GetUuid("score_order_uuid");
    order->name = statement.GetUTF8("score_order_name");
    // The members come from a statement of their own, so the caller's position in the list of
    // orders is not disturbed.
    SQLiteStatement& members = Statement(InstrumentStatement::ScoreOrderInstruments);
    members.Bind("score_order_id", id);
    order->instrumentIds = InstrumentIdsOf(members, "instrument_id");
    ScoreOrder* kept = order.get();
    scoreOrders_[id] = std::move(order);
    return kept;
}

ScoreOrder* InstrumentDatabase::GetScoreOrder(int32_t scoreOrderId) {
    SQLiteStatement& s = Statement(InstrumentStatement::ScoreOrderById);
    s.Bind("score_order_id", static_cast<int>(scoreOrderId));
    ScoreOrder* order = ReadScoreOrderRow(s);
    s.Reset();
    return order;
}

ScoreOrder* InstrumentDatabase::FindScoreOrderByUuid(const UuidBytes& uuid) {
    SQLiteStatement& s = Statement(InstrumentStatement::ScoreOrderByUuid);
    s.Bind("score_order_uuid", uuid);
    ScoreOrder* order = ReadScoreOrderRow(s);
    s.Reset();
    return order;
}

std::vector<ScoreOrder*> InstrumentDatabase::GetAllScoreOrders() {
    std::vector<ScoreOrder*> orders;
    SQLiteStatement& s = Statement(InstrumentStatement::AllScoreOrders);
    // Null marks the end of the rows, and each order is the same object that the searches by id
    // and uuid return.
    while (ScoreOrder* order = ReadScoreOrderRow(s))
        orders.push_back(order);
    s.Reset();
    return orders;
}

// The codes are not kept: each call runs the query again and returns its own list.
std::vector<ScvStringUTF8> InstrumentDatabase::GetLocaleCodes() {
    std::vector<ScvStringUTF8> codes;
    SQLiteStatement& s = Statement(InstrumentStatement::Locales);
    while (s.Step() == SQLiteResult::Row)
        codes.push_back(s.GetUTF8("locale_code"));
    s.Reset();
    return codes;
}

// Builds a family together with its children and instruments as one filter sees them. It calls
// itself through GetChildFamilies and FamiliesOf. Null stands for an unknown id, a family left out
// by the filter, or one that the nesting guard turns away; none of these is cached.
InstrumentFamily* InstrumentDatabase::GetFamily(int32_t familyId, int32_t filterId) {
    // The filter is part of the key, so the same family under two filters is two objects with
    // different members. Compare ids or uuids, not pointers.
    const FamilyFilterIDPair key(familyId, filterId);
    if (auto found = families_.find(key); found != families_.end())
        return found->second.get();
    // A family that is its own ancestor (a damaged table) is left out where it comes round again, and so is one
    // nested deeper than any family tree.
    if (familiesBuilding_.size() >= kMaxFamilyDepth || !familiesBuilding_.insert(familyId).second)
        return nullptr;
    // Takes the id off the set on every way out. It must stand after the successful insert: if 5
    // holds 8 and 8 names 5 again, the inner call for 5 returns before this point and leaves the
    // outer call's mark in place.
    const struct Built {
        std::set<int32_t>& building;
        int32_t id;
        ~Built() { building.erase(id); }
    } built{familiesBuilding_, familyId};
    SQLiteStatement& s = PreparedOnce(
        familyStatement_, "SELECT family_id, family_uuid, family_name, family_order, parent_family_id, "
                          "other_attributes  FROM instrument_families WHERE family_id = :family_id ORDER BY "
                          "parent_family_id, family_order");
    s.Bind("family_id", static_cast<int>(familyId));
    if (s.Step() != SQLiteResult::Row) {
        s.Reset();
        return nullptr;
    }
    auto family = std::make_unique<InstrumentFamily>(this);
    int id = familyId;
    s.GetInt("family_id", id);
    family->familyId = id;
    family->familyUuid = s.GetUuid("family_uuid");
    family->familyName = s.GetUTF8("family_name");
    ApplyAttributeLetter(s.GetUTF8("other_attributes").GetText(), 'B', family->flagB);
    // The reset must come before the children are built, because each child binds and steps this
    // same statement.
    s.Reset();
    // Id 0 stands for "no parent": a family of that id would hold the top families.
    if (id != 0)
        family->children = GetChildFamilies(family.get(), filterId);
    // The children are already built at this point. Those that passed the filter stay cached, so
    // they can still be fetched by id even if this family is then left out.
    family->instruments = GetFamilyInstruments(*family, filterId);
    // A family none of whose instruments the filter holds is left out, and so are its children.
    if (family->instruments.empty())
        return nullptr;
    InstrumentFamily* kept = family.get();
    families_[key] = std::move(family);
    return kept;
}

std::vector<InstrumentFamily*> InstrumentDatabase::FamiliesOf(SQLiteStatement& statement, int32_t filterId) {
    std::vector<InstrumentFamily*> families;
    // The ids are read in full before the first GetFamily call, which may run the same child query
    // again for a deeper level. Families that come back null are skipped, so the result can be
    // shorter than the id list.
    for (const int32_t id : InstrumentIdsOf(statement, "family_id"))
        if (InstrumentFamily* family = GetFamily(id, filterId))
            families.push_back(family);
    return families;
}

// Null does not have to mean an unknown uuid: a family without instruments in the current filter
// gives null too.
InstrumentFamily* InstrumentDatabase::FindFamilyByUuid(const UuidBytes& uuid) {
    SQLiteStatement& s = Statement(InstrumentStatement::FamilyByUuid);
    s.Bind("family_uuid", uuid);
    const std::vector<int32_t> ids = InstrumentIdsOf(s, "family_id");
    return ids.empty() ? nullptr : GetFamily(ids.front(), currentFilter);
}

// The name is compared with =, so % and _ are ordinary characters here, unlike in
// FindInstrumentByName.
InstrumentFamily* InstrumentDatabase::FindFamilyByName(const ScvString& name) {
    SQLiteStatement& s = Statement(InstrumentStatement::FamilyByName);
    s.Bind("family_name", name);
    const std::vector<int32_t> ids = InstrumentIdsOf(s, "family_id");
    return ids.empty() ? nullptr : GetFamily(ids.front(), currentFilter);
}

std::vector<InstrumentFamily*> InstrumentDatabase::GetInstrumentFamilies(const SVInstrumentData& instrument) {
    SQLiteStatement& s = Statement(InstrumentStatement::InstrumentFamilies);
    s.Bind("instrument_id", static_cast<int>(instrument.instrumentId));
    return FamiliesOf(s, currentFilter);
}

std::vector<InstrumentFamily*> InstrumentDatabase::GetTopFamilies(int32_t filterId) {
    return GetChildFamilies(nullptr, filterId);
}

std::vector<InstrumentFamily*> InstrumentDatabase::GetChildFamilies(const InstrumentFamily* parent, int32_t filterId) {
    SQLiteStatement& s = PreparedOnce(childFamiliesStatement_,
                                      "SELECT family_id  FROM instrument_families WHERE ifnull(parent_family_id, 0) = "
                                      ":parent_family_id ORDER BY family_order");
    // Null stands for the top level, and the query treats rows with no parent and rows with parent
    // 0 alike. While a family is being built only its familyId is read here, so GetFamily must set
    // that first.
    s.Bind("parent_family_id", parent ? static_cast<int>(parent->familyId) : 0);
    return FamiliesOf(s, filterId);
}

// Keeps the table's display order and drops ids that the filter excludes or that have no record.
// The instrument records are shared: the same pointer appears in every family and filter that
// lists the instrument.
std::vector<SVInstrumentData*> InstrumentDatabase::GetFamilyInstruments(const InstrumentFamily& family,
                                                                        int32_t filterId) {
    SQLiteStatement& s = Statement(InstrumentStatement::FamilyInstruments);
    s.Bind("family_id", static_cast<int>(family.familyId));
    std::vector<SVInstrumentData*> members;
    for (const int32_t id : InstrumentIdsOf(s, "instrument_id"))
        if (IsInstrumentInFilter(id, filterId))
            if (SVInstrumentData* instrument = GetInstrument(id))
                members.push_back(instrument);
    return members;
}

std::vector<InstrumentFilter*> InstrumentDatabase::GetFilters() {
    std::vector<InstrumentFilter*> filters;
    // The filters and their trees are built once, at the constructor's call, and later calls only
    // collect the pointers. If the table has no filters the map stays empty and each call queries
    // again.
    if (filters_.empty()) {
        SQLiteStatement& s = Statement(InstrumentStatement::Filters);
        // The rows are gathered and the statement reset before the trees are built, so the filter
        // query is not left open during the many lookups that follow.
        std::vector<std::pair<int32_t, ScvStringUTF8>> rows;
        while (s.Step() == SQLiteResult::Row) {
            int id = -1;
            s.GetInt("filter_id", id);
            rows.emplace_back(id, s.GetUTF8("filter_name"));
        }
        s.Reset();
        for (auto& [id, name] : rows) {
            auto filter = std::make_unique<InstrumentFilter>(this);
            filter->filterId = id;
            filter->filterName = name;
            filter->families = GetTopFamilies(id);
            filters_[id] = std::move(filter);
        }
    }
    for (auto& [id, filter] : filters_)
        filters.push_back(filter.get());
    return filters;
}

int32_t InstrumentDatabase::GetCurrentFilter() {
    return currentFilter;
}

void InstrumentDatabase::SetCurrentFilter(int32_t filterId) {
    // No cache has to be cleared, because families are stored per filter. Pointers obtained under
    // the earlier filter stay valid but still show that filter's members.
    currentFilter = filterId;
}

// The first call does the whole load, and the object then lives until the program exits. Code that
// runs inside the constructor must not call this, since entering the initialisation of a static
// again is undefined.
InstrumentDatabase* GetInstrumentDatabase() {
    static const std::unique_ptr<InstrumentDatabase> database = std::make_unique<InstrumentDatabase>();
    return database.get();
}
