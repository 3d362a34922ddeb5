// Preference stores: a section of the INI file of their kind below the user's data folder, read and written key
// by key, written back when the store goes and only when it changed.

#include "Tutorio/kvPrefs.h"
#include "support/CleanState.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kvLib {
namespace {

// The store of kind 16. Its name ends in .dat, but the content is INI text like that of the
// others.
constexpr const char* kPitchSettings = "Cantorel/Tutorio 10/Components/Assessment/IRCAMLib.dat";

// Points XDG_DATA_HOME at a scratch folder, so the stores are created there and not in the data
// folder of whoever runs the tests. The folder must be declared before the variable: members are
// built in declaration order, and the variable takes its value from the folder's path.
class kvPrefsTest : public CleanStateTest {
protected:
    ScratchFolder scratch;
    ScopedEnvironment data{"XDG_DATA_HOME", scratch.Path().c_str()};
};

TEST_F(kvPrefsTest, EachKindWritesItsOwnFile) {
    struct Case {
        int32_t kind;
        const char* file;
    };
    // Several kinds share a file: 2, 3, 15 and -0x8001 use RootPrefs.ini, and both 1 and
    // -0x7FFF8000 use MachinePrefs.ini.
    const Case cases[] = {
        {0, "Cantorel/Tutorio Studio/UserPrefs.ini"},       {2, "Cantorel/Tutorio Studio/RootPrefs.ini"},
        {3, "Cantorel/Tutorio Studio/RootPrefs.ini"},       {15, "Cantorel/Tutorio Studio/RootPrefs.ini"},
        {-0x8001, "Cantorel/Tutorio Studio/RootPrefs.ini"}, {1, "Cantorel/MachinePrefs.ini"},
        {-0x7FFF8000, "Cantorel/MachinePrefs.ini"},         {16, kPitchSettings},
    };
    for (const Case& c : cases) {
        // Without this, kind 3 would find the file that kind 2 has just written, and the check
        // that it exists would prove nothing.
        std::filesystem::remove_all(scratch.Path() / "Cantorel");
        {
            // The store has to go out of scope before the checks, because its destructor writes
            // the file.
            kvPrefs prefs(c.kind, CharString("Sec"), kvPrefs::kAccessRead | kvPrefs::kAccessWrite);
            prefs.SetInt(CharString("Count"), c.kind);
        }
        ASSERT_TRUE(std::filesystem::exists(scratch.Path() / c.file)) << c.kind;
        // Opened with another case than it was written in: sec finds the section Sec. The value
        // stored is the kind itself, so reading a wrong or empty file would show as another number
        // or as 99.
        kvPrefs again(c.kind, CharString("sec"), kvPrefs::kAccessRead);
        EXPECT_EQ(again.GetInt(CharString("Count"), 99), c.kind) << c.kind;
    }
}

TEST_F(kvPrefsTest, AKindAbovePitchSettingsWithNothingRegisteredHasNoLocation) {
    kvPrefs prefs(20, CharString("Sec"), kvPrefs::kAccessRead | kvPrefs::kAccessWrite);
    EXPECT_FALSE(prefs.HasLocation());
    // Without a location a write is dropped silently: nothing is marked as changed, and the key
    // reads as absent afterwards.
    prefs.SetString(CharString("Key"), CharString("value"));
    EXPECT_FALSE(prefs.IsChanged());
    EXPECT_EQ(prefs.GetInt(CharString("Key"), 7), 7);
    EXPECT_FALSE(prefs.HasKey(CharString("Key")));
    // Filled beforehand to show that the list is emptied even when there is nothing to put in it.
    std::vector<CharString> names{CharString("stale")};
    EXPECT_EQ(prefs.GetValueNames(names), 0);
    EXPECT_TRUE(names.empty());
}

TEST_F(kvPrefsTest, AReadOnlyStoreReadsButNeverWrites) {
    {
        // Reading from a store whose file is missing gives the default and creates neither the
        // file nor its folders.
        kvPrefs nothing(16, CharString("Microphone_Default"), kvPrefs::kAccessRead);
        EXPECT_EQ(nothing.GetInt(CharString("Any"), 3), 3);
    }
    EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "Cantorel"));
    const std::string text = "[Microphone_Default]\nBoostOffFactor=2.5\nCorrectForDCOffset=1\nMarker=~+#&*-\n";
    scratch.Write(kPitchSettings, text);
    {
        kvPrefs prefs(16, CharString("Microphone_Default"), kvPrefs::kAccessRead);
        EXPECT_FLOAT_EQ(prefs.GetFloat(CharString("BoostOffFactor"), 1.0f), 2.5f);
        EXPECT_TRUE(prefs.GetBool(CharString("CorrectForDCOffset"), false));
        EXPECT_TRUE(prefs.HasKey(CharString("BoostOffFactor")));
        // A value that is the look-up's own sentinel reads as absent.
        EXPECT_FALSE(prefs.HasKey(CharString("Marker")));
        // With read access alone SetFloat has no effect and reports nothing, and the two deletions
        // return false although the key and the section exist. The old value 2.5 is still read
        // afterwards.
        prefs.SetFloat(CharString("BoostOffFactor"), 9.0f);
        EXPECT_FALSE(prefs.DeleteKey(CharString("CorrectForDCOffset")));
        EXPECT_FALSE(prefs.DeleteSection());
        EXPECT_FALSE(prefs.IsChanged());
        EXPECT_FLOAT_EQ(prefs.GetFloat(CharString("BoostOffFactor"), 1.0f), 2.5f);
    }
    EXPECT_EQ(scratch.Read(kPitchSettings), text);
}

TEST_F(kvPrefsTest, BytesAreStoredAsUpperCaseHexadecimal) {
    const uint8_t bytes[] = {0x0A, 0xFF};
    {
        kvPrefs prefs(0, CharString("Bin"), kvPrefs::kAccessRead | kvPrefs::kAccessWrite);
        // Two digits a byte, with the leading zero kept: 0x0A becomes 0A and 0xFF becomes FF, so
        // the text is twice as long as the data.
        EXPECT_EQ(prefs.SetBinary(CharString("Data"), bytes, 2), 2);
        EXPECT_STREQ(prefs.GetString(CharString("Data"), CharString()).GetText(), "0AFF");
        uint8_t out[2] = {};
        // The size passed in is the room in out. With room for 1 of the 2 bytes the result is 0
        // instead of a part of the value.
        int32_t size = 1;
        EXPECT_EQ(prefs.GetBinary(CharString("Data"), out, size), 0);
        size = 2;
        EXPECT_EQ(prefs.GetBinary(CharString("Data"), out, size), 2);
        EXPECT_EQ(size, 2);
        EXPECT_EQ(out[0], 0x0A);
        EXPECT_EQ(out[1], 0xFF);
    }
    kvPrefs reader(0, CharString("Bin"), kvPrefs::kAccessRead);
    // The first store has written its value by now. This one has no write access, so it takes 0
    // bytes and the text stays.
    EXPECT_EQ(reader.SetBinary(CharString("Data"), bytes, 2), 0);
    EXPECT_STREQ(reader.GetString(CharString("Data"), CharString()).GetText(), "0AFF");
}

TEST_F(kvPrefsTest, KeysAreListedInOrderAndDeletedOneByOneOrAll) {
    {
        // Puts a second section into the same file and is written back before the store for List
        // opens; the end of the test checks that it survives the deletion of List.
        kvPrefs other(3, CharString("Other"), kvPrefs::kAccessWrite);
        other.SetString(CharString("kept"), CharString("yes"));
    }
    {
        kvPrefs prefs(3, CharString("List"), kvPrefs::kAccessRead | kvPrefs::kAccessWrite);
        prefs.SetString(CharString("b"), CharString("1"));
        prefs.SetString(CharString("a"), CharString("2"));
        prefs.SetString(CharString("c"), CharString("3"));
        EXPECT_TRUE(prefs.DeleteKey(CharString("a")));
        // Deleting a key that does not exist also returns true: the result says that the key is
        // not there now, not that something was removed.
        EXPECT_TRUE(prefs.DeleteKey(CharString("never there")));
        std::vector<CharString> names;
        // Names come in the order in which the keys were set, so b stands before c with the
        // deleted a gone.
        ASSERT_EQ(prefs.GetValueNames(names), 2);
        EXPECT_STREQ(names[0].GetText(), "b");
        EXPECT_STREQ(names[1].GetText(), "c");
    }
    {
        // A new store on the same section starts from what the one before wrote, so c is read from
        // the file before the section goes.
        kvPrefs prefs(3, CharString("List"), kvPrefs::kAccessRead | kvPrefs::kAccessWrite);
        EXPECT_EQ(prefs.GetInt(CharString("c"), 0), 3);
        EXPECT_TRUE(prefs.DeleteSection());
    }
    kvPrefs list(3, CharString("List"), kvPrefs::kAccessRead);
    EXPECT_FALSE(list.HasKey(CharString("b")));
    kvPrefs other(3, CharString("Other"), kvPrefs::kAccessRead);
    EXPECT_STREQ(other.GetString(CharString("kept"), CharString()).GetText(), "yes");
}

} // namespace
} // namespace kvLib
