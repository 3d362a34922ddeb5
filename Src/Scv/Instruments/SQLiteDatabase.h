#pragma once
// The SQLite library behind the program's own string types: one connection, and one prepared statement with its
// parameter and column numbers looked up by name once. Results are SQLite's result codes, passed on unchanged.

#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvStringUTF8.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/Uuid.h"

#include <cstdint>
#include <map>
#include <string>

#include <unicode/unistr.h>

struct sqlite3;
struct sqlite3_stmt;

namespace SQLiteResult {
inline constexpr int Ok = 0;
inline constexpr int NotFound = 12;
inline constexpr int Row = 100;
inline constexpr int Done = 101;
inline constexpr int NullType = 5;
} // namespace SQLiteResult

class SQLiteStatement;

class SQLiteDatabase {
public:
    SQLiteDatabase() = default;
    SQLiteDatabase(const SQLiteDatabase&) = delete;
    SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;
    ~SQLiteDatabase() { Close(true); }

    // Read-only, or read-write and created when missing; a page size above 0 is set on the new connection.
    int Open(const char* path, bool readOnly, int pageSize);
    int Open(const std::string& path, bool readOnly, int pageSize) { return Open(path.c_str(), readOnly, pageSize); }
    // With finalizeAll, every statement still prepared on the connection is finalized first.
    void Close(bool finalizeAll);
    bool IsOpen() const { return db_ != nullptr; }
    // Copies the whole source database (schema name null: "main") into this connection.
    int Backup(SQLiteDatabase& source, const char* schema);
    int Exec(const char* sql);
    int Exec(const std::string& sql) { return Exec(sql.c_str()); }
    // Each row's values in column order, " - " between the values of a row, nothing between rows.
    int ExecCollect(const char* sql, std::string& out);
    int BeginTransaction() { return Exec("begin transaction"); }
    int CommitTransaction() { return Exec("commit transaction"); }
    int RollbackTransaction() { return Exec("rollback transaction"); }
    int64_t LastInsertRowId() const;
    int ErrorCode() const;
    const char* ErrorMessage() const;
    // Prepares the statement's text on this connection; the statement holds no handle before.
    int Prepare(SQLiteStatement& statement);
    void Attach(const char* path, const char* alias);
    void Interrupt();
    void SetProgressHandler(int (*callback)(void*), void* context);
    int GetUserVersion();
    void SetUserVersion(int version);
    int GetPageSize();
    void SetPageSize(int pageSize);

    sqlite3* Handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

class SQLiteStatement {
public:
    explicit SQLiteStatement(const char* sql);
    explicit SQLiteStatement(const std::string& sql) : SQLiteStatement(sql.c_str()) {}
    explicit SQLiteStatement(const ScvUString& sql) : sql_(sql) {}
    // The bytes taken as UTF-8.
    explicit SQLiteStatement(const ScvString& sql);
    // Prepared on the connection at once; a failed prepare leaves no handle.
    SQLiteStatement(const char* sql, SQLiteDatabase& db) : SQLiteStatement(sql) { Prepare(db); }
    SQLiteStatement(const ScvUString& sql, SQLiteDatabase& db) : SQLiteStatement(sql) { Prepare(db); }
    SQLiteStatement(const SQLiteStatement&) = delete;
    SQLiteStatement& operator=(const SQLiteStatement&) = delete;
    ~SQLiteStatement() { Finalize(); }

    int Prepare(SQLiteDatabase& db);
    void Finalize();
    void SetSQL(const ScvString& sql, SQLiteDatabase& db);
    void SetSQL(const ScvUString& sql, SQLiteDatabase& db);
    int Reset();
    int Step();
    bool IsPrepared() const { return stmt_ != nullptr; }
    const ScvUString& GetSQL() const { return sql_; }

    // Names are string literals without the colon: the caches keep the name's address.
    int ParameterIndex(const char* name);
    int ColumnIndex(const char* name);
    int DataCount() const;
    int ColumnCount() const;

    int BindNull(int index);
    int Bind(int index, int value);
    int Bind(int index, double value);
    int Bind(int index, const char* utf8);
    int Bind(int index, const std::string& utf8);
    int Bind(int index, const ScvString& utf8);
    int Bind(int index, const ScvUString& text);
    int Bind(int index, const icu::UnicodeString& text);
    int Bind(int index, const UuidBytes& uuid);
    int BindBlob(int index, const void* data, int size);
    // By name: 12 without binding when the statement has no such parameter.
    int BindNull(const char* name);
    template <class Value> int Bind(const char* name, const Value& value) {
        const int index = ParameterIndex(name);
        return index > 0 ? Bind(index, value) : SQLiteResult::NotFound;
    }
    int BindBlob(const char* name, const void* data, int size);

    int ColumnType(int index) const;
    int ColumnType(const char* name);
    bool IsNull(int index) const { return ColumnType(index) == SQLiteResult::NullType; }
    bool IsNull(const char* name);
    int GetInt(int index) const;
    // A missing column leaves the value as it was.
    void GetInt(const char* name, int& value);
    double GetDouble(int index) const;
    void GetDouble(const char* name, double& value);
    ScvStringUTF8 GetUTF8(int index) const;
    ScvStringUTF8 GetUTF8(const char* name);
    ScvUString GetText(int index) const;
    ScvUString GetText(const char* name);
    std::string GetString(int index) const;
    std::string GetString(const char* name);
    void GetUnicode(int index, icu::UnicodeString& out) const;
    void GetUnicode(const char* name, icu::UnicodeString& out);
    // The all-zero UUID for NULL, a missing column or text that is no UUID.
    UuidBytes GetUuid(int index) const;
    UuidBytes GetUuid(const char* name);
    const void* GetBlob(int index, int& size) const;
    const void* GetBlob(const char* name, int& size);

private:
    ScvUString sql_;
    sqlite3_stmt* stmt_ = nullptr;
    std::map<const char*, int> parameters_;
    std::map<const char*, int> columns_;
};
