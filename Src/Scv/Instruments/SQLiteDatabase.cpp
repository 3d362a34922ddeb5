/*
 * Wraps a SQLite connection and its prepared statements, so that callers deal in result codes,
 * program strings and UUIDs. Opening sets limits on the connection and compares the page count
 * with the file's size before it can be used. A statement keeps its SQL as UTF-16, is prepared on
 * one connection, then bound, stepped and read, and must be reset before it runs again. Parameter
 * and column names are turned into numbers on first use and remembered until Finalize. SQLite
 * copies the texts and blobs bound here, but a blob read from a row still belongs to the
 * statement.
 */
#include "Scv/Instruments/SQLiteDatabase.h"

#include <sqlite3.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kOpenReadOnly = SQLITE_OPEN_READONLY;
constexpr int kOpenReadWriteCreate = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
constexpr size_t kParameterNameBuffer = 256;
// The bounds of a connection to a database that may come from outside: one text or blob, one statement's text, the
// pages of one database (its file or its copy in memory), the page cache.
constexpr int kLongestValue = 1 << 20;
constexpr int kLongestStatement = 1 << 16;
// 32 MiB, or 33,554,432 bytes. At 4096 bytes a page that is 8192 pages, the bound Backup sets for
// its copy.
constexpr int64_t kLargestDatabaseBytes = int64_t{32} << 20;
// A negative cache size counts KiB, so -2048 is 2 MiB whatever the page size. With mmap_size 0 the
// file is not mapped into memory, and cell_size_check adds checks to pages as they are read.
constexpr const char* kGuardedReading = "PRAGMA cell_size_check = ON; PRAGMA mmap_size = 0; PRAGMA cache_size = -2048";

// Called by sqlite3_exec for each row; returning anything but 0 would stop the query. Columns are
// joined with " - ", a null adds no text, and nothing is put between rows.
int CollectRow(void* context, int count, char** values, char**) {
    auto& out = *static_cast<std::string*>(context);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out += " - ";
        if (values[i])
            out += values[i];
    }
    return 0;
}

// One row of a pragma: column 0 as a number, 0 without a row.
int PragmaValue(SQLiteDatabase& db, const char* sql) {
    SQLiteStatement statement(sql, db);
    return statement.Step() == SQLiteResult::Row ? statement.GetInt(0) : 0;
}

const char16_t* Utf16(const void* text) {
    return static_cast<const char16_t*>(text);
}

// The size of the database's file in bytes; -1 for a database without one (in memory).
int64_t FileBytes(sqlite3* db) {
    sqlite3_file* file = nullptr;
    sqlite3_int64 size = -1;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods ||
        file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return -1;
    return size;
}

// A pragma's number; -1 when it gives none (a database that cannot be read).
int64_t PragmaValue64(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    int64_t value = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    // Finalizing a null statement does nothing, so this line also serves when the preparation
    // failed.
    sqlite3_finalize(statement);
    return value;
}

// A database file past the bound, whose first page cannot be read, or whose header claims more pages than the file
// holds is damaged: reading or copying it would make room for pages that are not there.
bool PagesFitTheFile(sqlite3* db) {
    const int64_t bytes = FileBytes(db);
    if (bytes < 0)
        return true;
    if (bytes > kLargestDatabaseBytes)
        return false;
    const int64_t pages = PragmaValue64(db, "PRAGMA page_count");
    const int64_t pageBytes = PragmaValue64(db, "PRAGMA page_size");
    // The division rounds down, so only whole pages count: 10,000 bytes hold two pages of 4096,
    // and a header that claims three is refused. A new, empty file passes with 0 pages.
    return pages >= 0 && pageBytes > 0 && pages <= bytes / pageBytes;
}

} // namespace

// Closes any earlier connection first, together with its statements. On every failure the object
// ends up closed and the SQLite code is returned.
int SQLiteDatabase::Open(const char* path, bool readOnly, int pageSize) {
    Close(true);
    const int result = sqlite3_open_v2(path, &db_, readOnly ? kOpenReadOnly : kOpenReadWriteCreate, nullptr);
    if (result != SQLITE_OK) {
        // A connection that failed to open still holds its handle, which must be closed.
        Close(true);
        return result;
    }
    // Errors are reported as extended codes from here on. The primary code is in the low byte, so
    // a comparison with a primary error has to mask the rest.
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, kLongestValue);
    sqlite3_limit(db_, SQLITE_LIMIT_SQL_LENGTH, kLongestStatement);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_exec(db_, kGuardedReading, nullptr, nullptr, nullptr);
    if (!PagesFitTheFile(db_)) {
        Close(true);
        return SQLITE_CORRUPT;
    }
    // SQLite applies a new page size only while the database has no content yet. Zero keeps the
    // size it has.
    if (pageSize > 0)
        SetPageSize(pageSize);
    return result;
}

void SQLiteDatabase::Close(bool finalizeAll) {
    if (!db_)
        return;
    // Asking for the statement after null always gives the first one left, so the loop ends when
    // none remain. SQLiteStatement objects prepared on this connection must not be used
    // afterwards. Without finalizeAll, the statements must already be finalized, because
    // sqlite3_close refuses a connection that still has some.
    if (finalizeAll)
        while (sqlite3_stmt* statement = sqlite3_next_stmt(db_, nullptr))
            sqlite3_finalize(statement);
    sqlite3_close(db_);
    db_ = nullptr;
}

// Replaces the content of this database with that of the source, using the same schema name on
// both sides.
int SQLiteDatabase::Backup(SQLiteDatabase& source, const char* schema) {
    const char* name = schema ? schema : "main";
    // The copy, with what is added to it later, holds no more than a file may.
    const int64_t pageBytes = PragmaValue64(db_, "PRAGMA page_size");
    if (std::strcmp(name, "main") == 0 && pageBytes > 0) {
        char bound[64];
        std::snprintf(bound, sizeof bound, "PRAGMA main.max_page_count = %lld",
                      static_cast<long long>(kLargestDatabaseBytes / pageBytes));
        Exec(bound);
    }
    sqlite3_backup* backup = sqlite3_backup_init(db_, name, source.db_, name);
    // SQLite leaves the reason for a refused start in the destination connection, which is this
    // one.
    if (!backup)
        return ErrorCode();
    // The -1 copies all pages in one step. An error that breaks off the copy is returned by the
    // finish call, which also frees the backup object.
    sqlite3_backup_step(backup, -1);
    return sqlite3_backup_finish(backup);
}

int SQLiteDatabase::Exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

// Appends to out without clearing it. SQLite allocates the error text, so it has to be released
// with sqlite3_free, which accepts null.
int SQLiteDatabase::ExecCollect(const char* sql, std::string& out) {
    char* error = nullptr;
    const int result = sqlite3_exec(db_, sql, CollectRow, &out, &error);
    sqlite3_free(error);
    return result;
}

int64_t SQLiteDatabase::LastInsertRowId() const {
    return sqlite3_last_insert_rowid(db_);
}

int SQLiteDatabase::ErrorCode() const {
    return sqlite3_errcode(db_);
}

// The text belongs to the connection and can change with the next call on it, so it must be copied
// to be kept.
const char* SQLiteDatabase::ErrorMessage() const {
    return sqlite3_errmsg(db_);
}

int SQLiteDatabase::Prepare(SQLiteStatement& statement) {
    return statement.Prepare(*this);
}

void SQLiteDatabase::Attach(const char* path, const char* alias) {
    // %q doubles single quotes, so the path it's.db is written as 'it''s.db'. The alias stands
    // without quotes and must therefore be a plain identifier.
    char* sql = sqlite3_mprintf("ATTACH DATABASE '%q' AS %q", path, alias);
    if (!sql)
        return;
    Exec(sql);
    sqlite3_free(sql);
}

// Makes a running statement stop with an interrupt error. SQLite allows this call from another
// thread, as long as the connection stays open meanwhile.
void SQLiteDatabase::Interrupt() {
    if (db_)
        sqlite3_interrupt(db_);
}

void SQLiteDatabase::SetProgressHandler(int (*callback)(void*), void* context) {
    // The 1 asks for a call after about every instruction of SQLite's virtual machine, so the
    // callback must be quick. A result other than 0 stops the statement, and a null callback
    // removes the handler.
    sqlite3_progress_handler(db_, 1, callback, context);
}

int SQLiteDatabase::GetUserVersion() {
    return PragmaValue(*this, "pragma user_version");
}

void SQLiteDatabase::SetUserVersion(int version) {
    // A pragma takes no bound parameter: the number goes into the text.
    char sql[64];
    std::snprintf(sql, sizeof sql, "pragma user_version = %d", version);
    SQLiteStatement statement(sql, *this);
    statement.Step();
}

int SQLiteDatabase::GetPageSize() {
    return PragmaValue(*this, "PRAGMA page_size");
}

void SQLiteDatabase::SetPageSize(int pageSize) {
    char sql[64];
    std::snprintf(sql, sizeof sql, "PRAGMA page_size = %d", pageSize);
    SQLiteStatement statement(ScvUString(sql), *this);
    statement.Step();
}

SQLiteStatement::SQLiteStatement(const char* sql) : sql_(sql ? sql : "") {}

SQLiteStatement::SQLiteStatement(const ScvString& sql) : sql_(ScvStringUTF8(sql)) {}

// Any earlier statement is released first, along with its remembered numbers. If preparing fails,
// stmt_ is null.
int SQLiteStatement::Prepare(SQLiteDatabase& db) {
    Finalize();
    return sqlite3_prepare16_v2(db.Handle(), sql_.GetText(), -1, &stmt_, nullptr);
}

void SQLiteStatement::Finalize() {
    if (!stmt_)
        return;
    // The numbers belong to the old SQL: kept for a new text, they could point at a different
    // parameter or column.
    parameters_.clear();
    columns_.clear();
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
}

void SQLiteStatement::SetSQL(const ScvString& sql, SQLiteDatabase& db) {
    SetSQL(ScvUString(ScvStringUTF8(sql)), db);
}

void SQLiteStatement::SetSQL(const ScvUString& sql, SQLiteDatabase& db) {
    Finalize();
    sql_ = sql;
    Prepare(db);
}

// Makes the statement ready to run again but keeps its bindings. The result repeats the error of
// the last step, if it had one.
int SQLiteStatement::Reset() {
    return sqlite3_reset(stmt_);
}

int SQLiteStatement::Step() {
    return sqlite3_step(stmt_);
}

int SQLiteStatement::ParameterIndex(const char* name) {
    if (auto found = parameters_.find(name); found != parameters_.end())
        return found->second;
    char spelled[kParameterNameBuffer];
    // Callers give names without the colon that the SQL has. The colon, up to 254 characters and
    // the closing zero fill the 256 bytes exactly.
    std::snprintf(spelled, sizeof spelled, ":%.254s", name);
    const int index = sqlite3_bind_parameter_index(stmt_, spelled);
    // Only names that were found are remembered. The 0 for an unknown one is turned into NotFound
    // by the binding methods that take a name.
    if (index > 0)
        parameters_[name] = index;
    return index;
}

int SQLiteStatement::ColumnIndex(const char* name) {
    if (auto found = columns_.find(name); found != columns_.end())
        return found->second;
    const int count = sqlite3_column_count(stmt_);
    for (int i = 0; i < count; ++i) {
        const char* column = sqlite3_column_name(stmt_, i);
        const char* origin = sqlite3_column_origin_name(stmt_, i);
        // A column answers to its name in the result or to that of the table column behind it, so
        // "soundmap_id AS id" is found under both. The origin is null for an expression. The first
        // match from the left wins.
        if ((column && std::strcmp(column, name) == 0) || (origin && std::strcmp(origin, name) == 0)) {
            columns_[name] = i;
            return i;
        }
    }
    return -1;
}

// Gives 0 when no row is ready to be read, while ColumnCount is known as soon as the statement is
// prepared.
int SQLiteStatement::DataCount() const {
    return sqlite3_data_count(stmt_);
}

int SQLiteStatement::ColumnCount() const {
    return sqlite3_column_count(stmt_);
}

// Parameters are numbered from 1, but the columns of a row from 0.
int SQLiteStatement::BindNull(int index) {
    return sqlite3_bind_null(stmt_, index);
}

int SQLiteStatement::Bind(int index, int value) {
    return sqlite3_bind_int(stmt_, index, value);
}

int SQLiteStatement::Bind(int index, double value) {
    return sqlite3_bind_double(stmt_, index, value);
}

int SQLiteStatement::Bind(int index, const char* utf8) {
    return sqlite3_bind_text(stmt_, index, utf8, -1, SQLITE_TRANSIENT);
}

int SQLiteStatement::Bind(int index, const std::string& utf8) {
    return sqlite3_bind_text(stmt_, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// A null text is stored as SQL null, which also keeps it away from strlen.
int SQLiteStatement::Bind(int index, const ScvString& utf8) {
    if (!utf8.GetText())
        return BindNull(index);
    return sqlite3_bind_text(stmt_, index, utf8.GetText(), static_cast<int>(std::strlen(utf8.GetText())),
                             SQLITE_TRANSIENT);
}

int SQLiteStatement::Bind(int index, const ScvUString& text) {
    return sqlite3_bind_text16(stmt_, index, text.GetText(), -1, SQLITE_TRANSIENT);
}

int SQLiteStatement::Bind(int index, const icu::UnicodeString& text) {
    if (text.isBogus())
        return BindNull(index);
    // The size is given in bytes, two for each UTF-16 unit: a text of three units is passed as 6.
    return sqlite3_bind_text16(stmt_, index, text.getBuffer(), text.length() * 2, SQLITE_TRANSIENT);
}

// UUIDs are stored as text, the form that GetUuid parses when it reads them back.
int SQLiteStatement::Bind(int index, const UuidBytes& uuid) {
    return Bind(index, UuidToText(uuid));
}

int SQLiteStatement::BindBlob(int index, const void* data, int size) {
    return sqlite3_bind_blob(stmt_, index, data, size, SQLITE_TRANSIENT);
}

int SQLiteStatement::BindNull(const char* name) {
    const int index = ParameterIndex(name);
    return index > 0 ? BindNull(index) : SQLiteResult::NotFound;
}

int SQLiteStatement::BindBlob(const char* name, const void* data, int size) {
    const int index = ParameterIndex(name);
    return index > 0 ? BindBlob(index, data, size) : SQLiteResult::NotFound;
}

// To be asked before the value is read: a getter may make SQLite convert the value, and the type
// is undefined after that.
int SQLiteStatement::ColumnType(int index) const {
    return sqlite3_column_type(stmt_, index);
}

int SQLiteStatement::ColumnType(const char* name) {
    const int index = ColumnIndex(name);
    // 0 marks a missing column; SQLite's own types are numbered from 1 to 5.
    return index >= 0 ? ColumnType(index) : 0;
}

bool SQLiteStatement::IsNull(const char* name) {
    const int index = ColumnIndex(name);
    return index < 0 || IsNull(index);
}

int SQLiteStatement::GetInt(int index) const {
    return sqlite3_column_int(stmt_, index);
}

// A missing column leaves value as it was, so the caller can set a default beforehand. A column
// that is there but null gives 0.
void SQLiteStatement::GetInt(const char* name, int& value) {
    const int index = ColumnIndex(name);
    if (index >= 0)
        value = GetInt(index);
}

double SQLiteStatement::GetDouble(int index) const {
    return sqlite3_column_double(stmt_, index);
}

void SQLiteStatement::GetDouble(const char* name, double& value) {
    const int index = ColumnIndex(name);
    if (index >= 0)
        value = GetDouble(index);
}

ScvStringUTF8 SQLiteStatement::GetUTF8(int index) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    // The text is fetched before its length, because the length refers to the form the value was
    // last converted to.
    return text ? ScvStringUTF8(text, sqlite3_column_bytes(stmt_, index)) : ScvStringUTF8();
}

ScvStringUTF8 SQLiteStatement::GetUTF8(const char* name) {
    const int index = ColumnIndex(name);
    return index >= 0 ? GetUTF8(index) : ScvStringUTF8();
}

ScvUString SQLiteStatement::GetText(int index) const {
    const void* text = sqlite3_column_text16(stmt_, index);
    return text ? ScvUString(Utf16(text), sqlite3_column_bytes16(stmt_, index) / 2) : ScvUString();
}

ScvUString SQLiteStatement::GetText(const char* name) {
    const int index = ColumnIndex(name);
    return index >= 0 ? GetText(index) : ScvUString();
}

std::string SQLiteStatement::GetString(int index) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, index))) : std::string();
}

std::string SQLiteStatement::GetString(const char* name) {
    const int index = ColumnIndex(name);
    return index >= 0 ? GetString(index) : std::string();
}

void SQLiteStatement::GetUnicode(int index, icu::UnicodeString& out) const {
    const void* text = sqlite3_column_text16(stmt_, index);
    if (text)
        out.setTo(Utf16(text), sqlite3_column_bytes16(stmt_, index) / 2);
    else
        out.remove();
}

void SQLiteStatement::GetUnicode(const char* name, icu::UnicodeString& out) {
    const int index = ColumnIndex(name);
    if (index >= 0)
        GetUnicode(index, out);
    else
        out.remove();
}

UuidBytes SQLiteStatement::GetUuid(int index) const {
    UuidBytes uuid{};
    const std::string text = GetString(index);
    // After a failed parse the result is cleared again, so nothing the parser may have written is
    // handed out.
    if (!ParseUuid(text.c_str(), uuid))
        uuid = UuidBytes{};
    return uuid;
}

UuidBytes SQLiteStatement::GetUuid(const char* name) {
    const int index = ColumnIndex(name);
    return index >= 0 ? GetUuid(index) : UuidBytes{};
}

// The data belongs to the statement and is valid only until the next step, reset or finalize, or a
// conversion of the same column. An empty blob comes back as null with size 0, just like SQL null.
const void* SQLiteStatement::GetBlob(int index, int& size) const {
    const void* data = sqlite3_column_blob(stmt_, index);
    size = data ? sqlite3_column_bytes(stmt_, index) : 0;
    return data;
}

const void* SQLiteStatement::GetBlob(const char* name, int& size) {
    const int index = ColumnIndex(name);
    if (index < 0) {
        size = 0;
        return nullptr;
    }
    return GetBlob(index, size);
}
