// The SQLite wrapper: names looked up once and forgotten with the prepared statement, values of every kind bound
// and read by name, UUIDs as lower-case dashed text, and the whole-database copy into memory.

#include "Scv/Instruments/SQLiteDatabase.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh fixture with its own empty database, so row ids start at 1 and no test
// sees another's rows.
class SQLiteDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
        // table being there.
        ASSERT_EQ(db.Open(":memory:", false, 0), SQLiteResult::Ok);
        ASSERT_EQ(db.Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, uuid TEXT, amount REAL)"),
                  SQLiteResult::Ok);
    }
    SQLiteDatabase db;
};

TEST_F(SQLiteDatabaseTest, AParameterTheStatementLacksIsRefusedWithNotFoundAndBindsNothing) {
    SQLiteStatement insert("INSERT INTO t VALUES (:id, :name, :uuid, :amount)", db);
    ASSERT_TRUE(insert.IsPrepared());
    // SQLite numbers parameters from 1, which leaves 0 free to mean that there is none. Names are
    // given without the colon they have in the SQL.
    EXPECT_EQ(insert.ParameterIndex("nothing"), 0);
    EXPECT_EQ(insert.Bind("nothing", 5), SQLiteResult::NotFound);
    // A NULL for an INTEGER PRIMARY KEY lets SQLite assign the row id, which is why the last row
    // id below is 1 in an empty table.
    EXPECT_EQ(insert.BindNull("id"), SQLiteResult::Ok);
    EXPECT_EQ(insert.Bind("name", "Flute"), SQLiteResult::Ok);
    EXPECT_EQ(insert.Bind("amount", 2.5), SQLiteResult::Ok);
    // The uuid parameter was not bound, and SQLite stores NULL for it; the IsNull check on that
    // column below relies on this.
    EXPECT_EQ(insert.Step(), SQLiteResult::Done);
    EXPECT_EQ(db.LastInsertRowId(), 1);

    SQLiteStatement select("SELECT id AS instrument_id, name, uuid, amount FROM t", db);
    ASSERT_EQ(select.Step(), SQLiteResult::Row);
    // GetInt writes only when the column exists. The value -7 shows the difference: id becomes 1
    // and missing keeps its -7, so callers can set a default beforehand.
    int id = -7, missing = -7;
    select.GetInt("instrument_id", id);
    select.GetInt("no_such_column", missing);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(missing, -7);
    EXPECT_STREQ(select.GetUTF8("name").GetText(), "Flute");
    EXPECT_TRUE(select.GetText("no_such_column").IsEmpty());
    EXPECT_TRUE(select.IsNull("uuid"));
    // A column that is not there counts as null, so IsNull alone cannot tell it from a stored
    // NULL.
    EXPECT_TRUE(select.IsNull("no_such_column"));
    double amount = 0;
    select.GetDouble("amount", amount);
    EXPECT_DOUBLE_EQ(amount, 2.5);
    // The alias is the column's name; the table column is found by its own name.
    EXPECT_EQ(select.ColumnIndex("instrument_id"), 0);
    EXPECT_EQ(select.ColumnIndex("id"), 0);
    // Names are matched with their case: the column is "name", so "Name" is not found and gives
    // -1.
    EXPECT_EQ(select.ColumnIndex("Name"), -1);
}

TEST_F(SQLiteDatabaseTest, AUuidIsBoundAsLowerCaseDashedTextAndReadInAnyOfItsForms) {
    UuidBytes braced{};
    ASSERT_TRUE(ParseUuid("{A925648A-ABC9-4DC7-A619-A6CE355AD33C}", braced));
    // Written as plain SQL text, not through Bind, so that the rows keep the braces and capitals,
    // the form without dashes and the invalid text exactly as given.
    ASSERT_EQ(db.Exec("INSERT INTO t (name, uuid) VALUES ('a', '{A925648A-ABC9-4DC7-A619-A6CE355AD33C}'), "
                      "('b', 'a925648aabc94dc7a619a6ce355ad33c'), ('c', 'not a uuid')"),
              SQLiteResult::Ok);
    // The order by name fixes which row each Step below reads: a, then b, then c.
    SQLiteStatement select("SELECT uuid FROM t ORDER BY name", db);
    ASSERT_EQ(select.Step(), SQLiteResult::Row);
    EXPECT_EQ(select.GetUuid("uuid"), braced);
    ASSERT_EQ(select.Step(), SQLiteResult::Row);
    EXPECT_EQ(select.GetUuid("uuid"), braced);
    ASSERT_EQ(select.Step(), SQLiteResult::Row);
    // Text that cannot be parsed reads as the nil UUID and not as an error.
    EXPECT_TRUE(IsNilUuid(select.GetUuid("uuid")));

    // Selecting the parameter itself returns the text that was bound, without a table in between.
    SQLiteStatement echo("SELECT :uuid AS text", db);
    echo.Bind("uuid", braced);
    ASSERT_EQ(echo.Step(), SQLiteResult::Row);
    EXPECT_EQ(echo.GetString("text"), "a925648a-abc9-4dc7-a619-a6ce355ad33c");
}

TEST_F(SQLiteDatabaseTest, NewSqlTextForgetsTheNamesItsStatementLookedUp) {
    SQLiteStatement statement("SELECT 1 AS first, 2 AS second", db);
    ASSERT_EQ(statement.Step(), SQLiteResult::Row);
    // This lookup makes the statement remember "second" as column 1. If that survived the new SQL,
    // the check after it would get 1 instead of 0.
    EXPECT_EQ(statement.ColumnIndex("second"), 1);
    statement.SetSQL(ScvUString("SELECT 2 AS second, 1 AS first"), db);
    ASSERT_EQ(statement.Step(), SQLiteResult::Row);
    EXPECT_EQ(statement.ColumnIndex("second"), 0);
    int value = 0;
    statement.GetInt("first", value);
    EXPECT_EQ(value, 1);
}

TEST(SQLiteDatabaseCopy, AFileOfAnotherPageSizeIsCopiedWholeIntoMemory) {
    ScratchFolder folder;
    const std::string path = folder.File("pages.db");
    {
        SQLiteDatabase file;
        // SQLite fixes the page size when the first page is written, so it is given on opening,
        // before the table is made.
        ASSERT_EQ(file.Open(path, false, 8192), SQLiteResult::Ok);
        ASSERT_EQ(file.Exec("CREATE TABLE t (x); INSERT INTO t VALUES (1), (2), (3)"), SQLiteResult::Ok);
        file.SetUserVersion(7);
    }
    SQLiteDatabase file;
    ASSERT_EQ(file.Open(path, true, 0), SQLiteResult::Ok);
    EXPECT_EQ(file.GetPageSize(), 8192);
    EXPECT_EQ(file.GetUserVersion(), 7);
    SQLiteDatabase memory;
    // The memory database gets the page size of its source: a SQLite backup cannot change that of
    // an in-memory destination and would fail if the two differed.
    ASSERT_EQ(memory.Open(":memory:", false, file.GetPageSize()), SQLiteResult::Ok);
    EXPECT_EQ(memory.GetUserVersion(), 0);
    ASSERT_EQ(memory.Backup(file, nullptr), SQLiteResult::Ok);
    std::string rows;
    ASSERT_EQ(memory.ExecCollect("SELECT x, x * 10 FROM t", rows), SQLiteResult::Ok);
    // Columns are joined by " - " and rows by nothing, so "1 - 10", "2 - 20" and "3 - 30" run
    // together.
    EXPECT_EQ(rows, "1 - 102 - 203 - 30");
    // The copy is written, the file is not.
    EXPECT_EQ(memory.Exec("INSERT INTO t VALUES (4)"), SQLiteResult::Ok);
    EXPECT_NE(file.Exec("INSERT INTO t VALUES (4)"), SQLiteResult::Ok);
}

// A damaged file whose header claims more pages than the file holds is refused before anything reads it or copies
// it into memory (where the claimed pages would be made room for); a file whose header and size agree opens.
TEST(SQLiteDatabaseCopy, AHeaderClaimingMorePagesThanTheFileHoldsIsRefused) {
    ScratchFolder folder;
    const std::string path = folder.File("claims.db");
    {
        SQLiteDatabase file;
        ASSERT_EQ(file.Open(path, false, 65536), SQLiteResult::Ok);
        ASSERT_EQ(file.Exec("CREATE TABLE t (x); INSERT INTO t VALUES (1)"), SQLiteResult::Ok);
    }
    const std::string whole = folder.Read("claims.db");
    // One page for the header and schema and one for the table: 2 x 65536 = 131072 bytes, so the
    // true page count is 2.
    ASSERT_EQ(whole.size(), 2u * 65536);
    struct Case {
        uint32_t claimedPages;
        bool opens;
    };
    // The claim of 2 agrees with the file and opens; 3 is the smallest claim that is too large,
    // and the last is the largest positive 32-bit number.
    for (const Case& c : {Case{2, true}, Case{3, false}, Case{1032, false}, Case{0x7FFFFFFF, false}}) {
        // Each case starts from the intact bytes and changes only the four of the page count. For
        // 1032, which is 0x408, the loop writes 0, 0, 4, 8.
        std::string bytes = whole;
        // The header's database size in pages: big-endian at offset 28, believed while the change counter at 24
        // matches the one at 92.
        for (int i = 0; i < 4; ++i)
            bytes[28 + i] = static_cast<char>(c.claimedPages >> (24 - 8 * i));
        folder.Write("claims.db", bytes);
        SQLiteDatabase file;
        EXPECT_EQ(file.Open(path, true, 0) == SQLiteResult::Ok, c.opens) << c.claimedPages;
        // A refused file must not leave a connection open behind the error.
        EXPECT_EQ(file.IsOpen(), c.opens) << c.claimedPages;
    }
}

TEST_F(SQLiteDatabaseTest, AValuePastTheBoundOfOneTextIsRefused) {
    SQLiteStatement insert("INSERT INTO t (name) VALUES (:name)", db);
    // Half of the bound, 524288 characters, is accepted; the text below has 1048577, one more than
    // 1 << 20.
    const std::string name(1 << 19, 'a');
    EXPECT_EQ(insert.Bind("name", name.c_str()), SQLiteResult::Ok);
    EXPECT_EQ(insert.Step(), SQLiteResult::Done);
    // SQLite does not let a stepped statement be bound again before a reset. Without this the
    // second Bind would fail for that reason and prove nothing about the length.
    insert.Reset();
    const std::string past((1 << 20) + 1, 'a');
    EXPECT_NE(insert.Bind("name", past.c_str()), SQLiteResult::Ok);
    std::string rows;
    ASSERT_EQ(db.ExecCollect("SELECT count(*) FROM t", rows), SQLiteResult::Ok);
    EXPECT_EQ(rows, "1");
}

} // namespace
