/*
 * Exercises a document's numbered graphic and preset lists through the free functions that work on
 * the current document and through the document record itself. Test bodies write source files to a
 * scratch folder, store, import or save them under numbers, then compare the list, the temporary
 * folder and the undo records with what is expected. Two kinds of entry run through the tests:
 * plain references, whose files must survive, and owned copies in the temporary folder, which go
 * when their document is cleared or dropped. Undo checks bracket edits between
 * StartEditTransaction and EndEditTransaction and compare list dumps taken before and after.
 */
#include "DatabaseFixture.h"
#include "SampleTags.h"

#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/GraphicList.h"
#include "Mensor/File/Stores/PresetList.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "support/ScratchFolder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

// A zero-length path counts as absent without asking the file system, because a failed entry can
// be loaded and still carry no path.
bool OnDisk(const MENSORFILE& f) {
    return f.PathLength() > 0 && std::filesystem::exists(std::filesystem::path(std::u16string(f.path)));
}

class GraphicPresetListTest : public DatabaseTest {
protected:
    // The base set-up must run first, since the document record is requested right after it. The
    // temp folder is created before any test lists it: directory_iterator throws on a missing
    // folder.
    void SetUp() override {
        DatabaseTest::SetUp();
        ASSERT_NE(eDocList::GetCurrentDocRec(true), nullptr);
        std::filesystem::create_directory(scratch.Path() / "temp");
        ASSERT_TRUE(SetProgramFolderPath(kFolderTemp, 0, (scratch.Path() / "temp").u16string().c_str()));
    }

    // A file outside the document's temporary folder.
    MENSORFILE Outside(const std::string& name, const std::string& bytes) const {
        scratch.Write(name, bytes);
        return MENSORFILE(scratch.WideFile(name).c_str());
    }
    // A preset file as the virtual-instrument set-up writes it: number, data length, data.
    MENSORFILE PresetFile(const std::string& name, uint16_t number, const std::string& data) const {
        // The header is six bytes, with the number low byte first. Only the lowest length byte is
        // filled in, so data must stay under 256 bytes. Number 51 with "state" gives 33 00 05 00
        // 00 00 followed by the five characters.
        std::string bytes(6, '\0');
        bytes[0] = static_cast<char>(number & 0xFF);
        bytes[1] = static_cast<char>(number >> 8);
        bytes[2] = static_cast<char>(data.size());
        return Outside(name, bytes + data);
    }
    // File names only, so two snapshots can be compared by count or by membership.
    std::set<std::string> TempFiles() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(scratch.Path() / "temp"))
            names.insert(e.path().filename().string());
        return names;
    }
    // Binary mode keeps the stream from translating line ends, which would change preset bytes on
    // Windows. A file that cannot be opened reads as an empty string.
    static std::string Contents(const MENSORFILE& f) {
        std::ifstream in(std::filesystem::path(std::u16string(f.path)), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static std::string PathOf(const MENSORFILE& f) { return Utf16ToUtf8(f.path); }

    // Every graphic and preset of the current document as number=path.
    static std::string ListDump() {
        // Both walks start from 0 and let the load call advance n. The dump holds paths rather
        // than contents, and it leaves out whatever the walk skips, such as an entry with an
        // error.
        std::string out;
        MENSORFILE f;
        for (uint16_t n = 0; LoadNextGraphic(f, n);)
            out += "G" + std::to_string(n) + "=" + PathOf(f) + "\n";
        for (uint16_t n = 0; LoadNextPreset(f, n);)
            out += "P" + std::to_string(n) + "=" + PathOf(f) + "\n";
        return out;
    }
    // Dereferences without a check, so a document must be current when this is called.
    eDocRec& Doc() { return *eDocList::GetCurrentDocRec(false); }

    ScratchFolder scratch;
};

TEST_F(GraphicPresetListTest, NumbersAndWalks) {
    // An empty list hands out 1, which leaves 0 free to mean "no number".
    EXPECT_EQ(GetNewGraphicNumber(), 1);
    MENSORFILE f;
    uint16_t n = 0;
    EXPECT_FALSE(LoadNextGraphic(f, n));
    EXPECT_EQ(n, 0);
    for (uint16_t k : {1, 2, 5})
        SetGraphic(k, Outside("g" + std::to_string(k), "x"));
    // The next number is the highest plus one: with 1, 2 and 5 in use it is 6, and the gap at 3 is
    // not filled.
    EXPECT_EQ(GetNewGraphicNumber(), 6);
    EXPECT_EQ(AddGraphic(Outside("g6", "x")), 6);
    EXPECT_EQ(CountGraphics(), 4);

    PresetList& presets = Doc().presets;
    EXPECT_EQ(presets.NextFreeNumber(), 1);
    // 0 is the answer for "no neighbour", whether the search starts below the first entry or above
    // the last.
    EXPECT_EQ(presets.GetNextNumber(0), 0);
    EXPECT_EQ(presets.GetPreviousNumber(0xFFFF), 0);
    for (uint16_t k : {1, 2, 51})
        SetPreset(k, Outside("p" + std::to_string(k), "x"));
    struct Case {
        uint16_t from;
        uint16_t next;
        uint16_t previous;
    };
    // A start number that is not in the list has no neighbours: 5 lies between 2 and 51 yet gives
    // 0 both ways. The exceptions are the two ends, where 0 leads to the first entry and 0xFFFF
    // back to the last.
    for (Case c : {Case{0, 1, 0}, Case{1, 2, 0}, Case{2, 51, 1}, Case{51, 0, 2}, Case{5, 0, 0}, Case{0xFFFF, 0, 51}})
        EXPECT_EQ(std::make_pair(presets.GetNextNumber(c.from), presets.GetPreviousNumber(c.from)),
                  std::make_pair(c.next, c.previous))
            << c.from;
    std::string walk;
    for (n = 0; LoadNextPreset(f, n);)
        walk += std::to_string(n) + " ";
    EXPECT_EQ(walk, "1 2 51 ");
    // The failing call sets n back to 0, so the same variable can start another walk.
    EXPECT_EQ(n, 0);
    EXPECT_EQ(GetNewPresetNumber(), 52);
    // Set and erase record nothing.
    EXPECT_TRUE(DeletePreset(2));
    EXPECT_FALSE(DeletePreset(2));
    for (int i = 0; i < Doc().undoList.GetSize(); ++i)
        EXPECT_EQ(Doc().undoList.GetPointer(i)->presets.GetSize(), 0);
}

TEST_F(GraphicPresetListTest, AFaultyEntryDoesNotEndTheWalk) {
    MENSORFILE faulty = Outside("bad", "x");
    // The path is valid and the file exists, so the error code alone makes the walk pass over
    // preset 2.
    faulty.lastError = -4;
    // An entry stored under 0 is not visited either, because 0 is the walk's starting value and
    // its end mark.
    SetPreset(0, Outside("zero", "x"));
    SetPreset(1, Outside("one", "x"));
    SetPreset(2, faulty);
    SetPreset(3, Outside("three", "x"));
    std::string walk;
    MENSORFILE f;
    for (uint16_t n = 0; LoadNextPreset(f, n);)
        walk += std::to_string(n) + " ";
    EXPECT_EQ(walk, "1 3 ");
}

TEST_F(GraphicPresetListTest, GraphicEditsAreUndoneAndRedone) {
    uint16_t kept = AddGraphic(Outside("kept", "k"));
    uint16_t gone = AddGraphic(Outside("gone", "g"));
    // Drops the set-up edits from the history, so the transaction below becomes the first step,
    // and gives undo an unchanged state to return to.
    Doc().undoList.Clear();
    SetDocumentDirty(kDocumentUnchanged);
    const std::string before = ListDump();

    StartEditTransaction(kCaption);
    uint16_t added = AddGraphic(Outside("added", "a"));
    SetGraphic(kept, Outside("replacement", "r"));
    ASSERT_TRUE(DeleteGraphic(gone));
    ASSERT_TRUE(EndEditTransaction(false, true));
    EXPECT_EQ(GetDocumentDirty(), kDocumentChanged);
    const std::string after = ListDump();
    ASSERT_NE(before, after);
    // Records are ordered by number, not by time. The edits ran as create 3, modify 1, delete 2,
    // yet the delete sits at index 1 because graphic 2 is second. Its first member holds the entry
    // as it was before the deletion.
    const GraphicUndoRecordList& records = Doc().undoList.GetPointer(0)->graphics;
    ASSERT_EQ(records.GetSize(), 3);
    EXPECT_EQ(records.GetPointer(1)->kind, kUndoDelete);
    EXPECT_EQ(PathOf(records.GetPointer(1)->first), scratch.File("gone"));

    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(ListDump(), before);
    EXPECT_FALSE(GraphicExists(added));
    // Undo restores the dirty state along with the list.
    EXPECT_EQ(GetDocumentDirty(), kDocumentUnchanged);
    ASSERT_TRUE(RedoToStep(0));
    EXPECT_EQ(ListDump(), after);
    // Deleting or replacing an entry never deletes its file.
    EXPECT_TRUE(std::filesystem::exists(scratch.File("gone")));
    EXPECT_TRUE(std::filesystem::exists(scratch.File("kept")));
}

TEST_F(GraphicPresetListTest, PresetEditsWithUndoAreUndoneAndRedone) {
    eDocRec& doc = Doc();
    // With false as the last argument nothing is recorded, so these two presets are the baseline
    // that undo must come back to.
    doc.AddPreset(1, Outside("one", "1"), false);
    doc.AddPreset(2, Outside("two", "2"), false);
    const std::string before = ListDump();

    StartEditTransaction(kCaption);
    ASSERT_TRUE(doc.DeletePreset(2, true));
    ASSERT_TRUE(doc.ReplacePreset(7, Outside("seven", "7"), true));
    ASSERT_TRUE(doc.AddPreset(1, Outside("uno", "1"), true));
    // The free function records its change without being asked, and 8 follows from the highest
    // number in use, the 7 added two lines earlier.
    ASSERT_EQ(AddPreset(Outside("eight", "8")), 8);
    ASSERT_TRUE(EndEditTransaction(false, true));
    const std::string after = ListDump();
    // Each record is what the change did: adding over preset 1 replaced it, replacing the missing 7 added it.
    const PresetUndoRecordList& records = doc.undoList.GetPointer(0)->presets;
    // Ordered by number again: 1 modified, 2 deleted, 7 and 8 created, although the deletion of 2
    // came first.
    ASSERT_EQ(records.GetSize(), 4);
    EXPECT_EQ(records.GetPointer(0)->kind, kUndoModify);
    EXPECT_EQ(records.GetPointer(1)->kind, kUndoDelete);
    EXPECT_EQ(records.GetPointer(2)->kind, kUndoCreate);

    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(ListDump(), before);
    EXPECT_FALSE(PresetExists(7));
    MENSORFILE two;
    ASSERT_TRUE(LoadPreset(2, two));
    EXPECT_EQ(PathOf(two), scratch.File("two"));
    // The file was left in place by the deletion, which is what makes the restored entry usable.
    EXPECT_TRUE(OnDisk(two));
    ASSERT_TRUE(RedoToStep(0));
    EXPECT_EQ(ListDump(), after);
}

TEST_F(GraphicPresetListTest, ChangesThatCancelOutLeaveNoStep) {
    MENSORFILE a = Outside("a", "a");
    StartEditTransaction(kCaption);
    // Creating and deleting the same number inside one transaction leaves no net change, for
    // graphics and presets alike, so ending it returns false and adds no step.
    uint16_t n = AddGraphic(a);
    DeleteGraphic(n);
    Doc().AddPreset(4, a, true);
    Doc().DeletePreset(4, true);
    EXPECT_FALSE(EndEditTransaction(false, true));

    // A step that deletes a graphic merged into the step that created it cancels the record; a third step
    // that creates it again leaves a create.
    StartEditTransaction(kCaption);
    n = AddGraphic(a);
    EndEditTransaction(false, true);
    StartEditTransaction(kCaption);
    DeleteGraphic(n);
    EndEditTransaction(false, true);
    StartEditTransaction(kCaption);
    Doc().AddGraphic(n, a, true);
    EndEditTransaction(false, true);
    UndoTransactionList& steps = Doc().undoList;
    ASSERT_EQ(steps.GetSize(), 3);
    // Merging addresses steps by the number in their header, not by list position, and the
    // following steps are taken to be first + 1 and first + 2.
    uint32_t first = steps.GetPointer(0)->header.number;
    MergeUndoSteps(first, first + 1, 0);
    // The cancelled record stays in the list with kind kUndoNone, so the later create has
    // something to combine with.
    EXPECT_EQ(steps.GetPointer(0)->graphics.GetPointer(0)->kind, kUndoNone);
    MergeUndoSteps(first, first + 2, 0);
    ASSERT_EQ(steps.GetSize(), 1);
    EXPECT_EQ(steps.GetPointer(0)->graphics.GetPointer(0)->kind, kUndoCreate);
}

TEST_F(GraphicPresetListTest, PresetFilesGiveTheirOwnNumbers) {
    struct Case {
        const char* name;
        std::string bytes;
        uint16_t number;
    };
    // Lengths are passed explicitly because the strings contain zero bytes, which would otherwise
    // end them early. The first two bytes give the number, low byte first: 65 00 is 101, and those
    // two bytes alone are enough. One byte is too short, and a stored number of 0 is refused.
    const Case cases[] = {
        {"slot3", std::string("\x04\x00\x01\x00\x00\x00Z", 7), 4},
        {"group", std::string("\x65\x00", 2), 101},
        {"short", std::string("\x05", 1), 0},
        {"empty", std::string(), 0},
        {"zero", std::string("\x00\x00\x01\x00\x00\x00Z", 7), 0},
    };
    for (const Case& c : cases) {
        MENSORFILE file = Outside(c.name, c.bytes);
        EXPECT_EQ(Doc().presets.AddFromFile(file, &Doc().undoList), c.number) << c.name;
    }
    EXPECT_EQ(Doc().presets.AddFromFile(MENSORFILE(scratch.WideFile("missing").c_str()), &Doc().undoList), 0);
    // Only 4 and 101 were accepted; the refused files left no entries.
    EXPECT_EQ(CountPresets(), 2);

    // Importing copies the file into the temporary folder; the copy carries the number and the bytes.
    MENSORFILE source = PresetFile("vi", 51, "state");
    uint16_t n = ImportPresetFile(source, false);
    ASSERT_EQ(n, 51);
    MENSORFILE stored;
    ASSERT_TRUE(LoadPreset(51, stored));
    EXPECT_EQ(Contents(stored), Contents(source));
    EXPECT_EQ(TempFiles().size(), 1u);
    EXPECT_EQ(stored.ownedCopy, 1);
    EXPECT_EQ(PathOf(source), scratch.File("vi"));
    // An unreadable file imports nothing and leaves no temporary file behind.
    MENSORFILE bad = Outside("bad", "\x00");
    EXPECT_EQ(ImportPresetFile(bad, true), 0);
    EXPECT_EQ(TempFiles().size(), 1u);
    // Adopt was requested, but a failed import leaves the source's path alone.
    EXPECT_EQ(PathOf(bad), scratch.File("bad"));
    // With adopt the source takes the copy's path.
    MENSORFILE adopted = PresetFile("vi2", 52, "more");
    ASSERT_EQ(ImportPresetFile(adopted, true), 52);
    ASSERT_TRUE(LoadPreset(52, stored));
    EXPECT_EQ(PathOf(adopted), PathOf(stored));
    // The rewrite in place keeps the bytes.
    MENSORFILE out;
    ASSERT_TRUE(LoadPresetFile(out, 52));
    // 34 00 is 52 and 04 is the length of "more": six header bytes plus four of data make ten.
    EXPECT_EQ(Contents(out), std::string("\x34\x00\x04\x00\x00\x00more", 10));
}

TEST_F(GraphicPresetListTest, ImportedGraphicsAreCopiesThatClearingDeletes) {
    MENSORFILE source = Outside("picture", "PNG bytes");
    // Importing one source twice gives two entries with separate files, so neither depends on the
    // other's copy.
    uint16_t a = ImportGraphicFile(source, false);
    uint16_t b = ImportGraphicFile(source, false);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    MENSORFILE fa, fb;
    ASSERT_TRUE(LoadGraphic(a, fa));
    ASSERT_TRUE(LoadGraphicFile(fb, b));
    EXPECT_NE(PathOf(fa), PathOf(fb));
    EXPECT_EQ(Contents(fa), "PNG bytes");
    EXPECT_EQ(TempFiles().size(), 2u);
    MENSORFILE missing(scratch.WideFile("missing").c_str());
    EXPECT_EQ(ImportGraphicFile(missing, false), 0);
    EXPECT_EQ(TempFiles().size(), 2u);
    // A reference to a file that the document does not own.
    SetGraphic(7, Outside("users", "u"));

    ClearDocumentDatabase();
    EXPECT_EQ(CountGraphics(), 0);
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_TRUE(std::filesystem::exists(scratch.File("picture")));
    EXPECT_TRUE(std::filesystem::exists(scratch.File("users")));
}

// The database dropped without closing its documents (a reset, the end of the process) leaves no copies behind.
TEST_F(GraphicPresetListTest, ADroppedDocumentListTakesItsCopiesWithIt) {
    MENSORFILE picture = Outside("picture", "PNG bytes"), preset = PresetFile("preset", 3, "state");
    ASSERT_NE(ImportGraphicFile(picture, false), 0);
    ASSERT_NE(ImportPresetFile(preset, false), 0);
    SetGraphic(7, Outside("users", "u"));
    ASSERT_EQ(TempFiles().size(), 2u);
    // A copy that only the undo history still names (a deleted preset) goes with the document too.
    StartEditTransaction(kCaption);
    ASSERT_TRUE(Doc().DeletePreset(3, true));
    ASSERT_TRUE(EndEditTransaction(false, true));
    // Deleting the preset keeps its copy on disk, because undo may need it.
    ASSERT_EQ(TempFiles().size(), 2u);
    ResetDocumentList();
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_TRUE(std::filesystem::exists(scratch.File("users")));
}

TEST_F(GraphicPresetListTest, ACopiedDocumentOwnsItsOwnFiles) {
    MENSORFILE picture = Outside("picture", "image");
    ASSERT_NE(ImportGraphicFile(picture, false), 0);
    MENSORFILE preset = PresetFile("vi", 3, "state");
    ASSERT_EQ(ImportPresetFile(preset, false), 3);
    ASSERT_EQ(AddText("title", TextTag::FileInfo), 1);
    // A graphic whose file has gone cannot be copied.
    SetGraphic(9, MENSORFILE(scratch.WideFile("vanished").c_str()));
    // Two files, not three: graphic 9 only names a path outside the temporary folder.
    const std::set<std::string> firstFiles = TempFiles();
    ASSERT_EQ(firstFiles.size(), 2u);

    // The new slot becomes current, so the free functions below read the second document while the
    // fixture's document stays the source.
    int16_t second = CreateDocumentSlot();
    ASSERT_EQ(GetCurrentDocumentNumber(), second);
    CopyDocumentStores(*eDocList::GetDocRec(document), *eDocList::GetCurrentDocRec(true));
    EXPECT_EQ(TempFiles().size(), 4u);
    EXPECT_TRUE(TextExists(TextTag::FileInfo, 1));
    MENSORFILE copied;
    ASSERT_TRUE(LoadGraphic(1, copied));
    EXPECT_EQ(Contents(copied), "image");
    // The copy has a file name of its own, so closing one document cannot take the other's file
    // away.
    EXPECT_EQ(firstFiles.count(std::filesystem::path(PathOf(copied)).filename().string()), 0u);
    ASSERT_TRUE(LoadPreset(3, copied));
    EXPECT_EQ(Contents(copied), Contents(preset));
    // Loading still succeeds for the entry that could not be copied, so callers must look at the
    // path or lastError. The walk skips it, which is why the dump has no G9.
    ASSERT_TRUE(LoadGraphic(9, copied));
    EXPECT_EQ(copied.PathLength(), 0);
    EXPECT_EQ(copied.lastError, -27);
    EXPECT_EQ(ListDump().find("G9"), std::string::npos);

    // Closing the first document deletes its files only.
    ClearDocument(document);
    EXPECT_EQ(TempFiles().size(), 2u);
    ASSERT_TRUE(LoadGraphic(1, copied));
    EXPECT_TRUE(OnDisk(copied));
    ASSERT_TRUE(LoadPreset(3, copied));
    EXPECT_TRUE(OnDisk(copied));
    ClearDocument(second);
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_TRUE(std::filesystem::exists(scratch.File("picture")));
    EXPECT_TRUE(std::filesystem::exists(scratch.File("vi")));
}

TEST_F(GraphicPresetListTest, CopyHelpers) {
    MENSORFILE source = Outside("src", "payload");
    MENSORFILE target(scratch.WideFile("dst").c_str());
    ASSERT_TRUE(CopyFileContents(source, target, true));
    EXPECT_EQ(scratch.Read("dst"), "payload");
    // With true as the last argument the source takes the target's path, and both are then marked
    // as owned copies.
    EXPECT_EQ(PathOf(source), scratch.File("dst"));
    EXPECT_EQ(source.ownedCopy, 1);
    EXPECT_EQ(target.ownedCopy, 1);
    // The same file: nothing is read or written.
    MENSORFILE same = target;
    same.ownedCopy = 0;
    EXPECT_TRUE(CopyFileContents(same, target, false));
    MENSORFILE missing(scratch.WideFile("missing").c_str());
    MENSORFILE other(scratch.WideFile("other").c_str());
    EXPECT_FALSE(CopyFileContentsAlways(missing, other, false));
    // A source that cannot be read must not leave an empty target behind.
    EXPECT_FALSE(std::filesystem::exists(scratch.File("other")));
}

// Saving under a number stores an owned copy there whatever number the file carries; a second save replaces it as
// one recorded change, and undo brings the first copy back.
TEST_F(GraphicPresetListTest, SavedPresetsTakeTheirNumberAsOwnedCopies) {
    MENSORFILE first = PresetFile("first", 4, "one");
    StartEditTransaction(kCaption);
    ASSERT_TRUE(SavePreset(9, first));
    ASSERT_TRUE(EndEditTransaction(false, true));
    EXPECT_FALSE(PresetExists(4));
    MENSORFILE stored;
    ASSERT_TRUE(LoadPreset(9, stored));
    // The bytes are copied unchanged, so the stored file still carries 4 in its header while the
    // list knows it as 9.
    EXPECT_EQ(Contents(stored), Contents(first));
    EXPECT_EQ(stored.ownedCopy, 1);
    EXPECT_NE(PathOf(stored), PathOf(first));
    const std::string before = ListDump();

    StartEditTransaction(kCaption);
    ASSERT_TRUE(SavePreset(9, PresetFile("second", 9, "two")));
    ASSERT_TRUE(EndEditTransaction(false, true));
    EXPECT_EQ(CountPresets(), 1);
    ASSERT_TRUE(LoadPreset(9, stored));
    EXPECT_EQ(Contents(stored), std::string("\x09\x00\x03\x00\x00\x00two", 9));
    // Index 1 because the first save already made the step at index 0.
    const PresetUndoRecordList& records = Doc().undoList.GetPointer(1)->presets;
    ASSERT_EQ(records.GetSize(), 1);
    EXPECT_EQ(records.GetPointer(0)->kind, kUndoModify);
    // Takes back only the second save, so 0 here means the newest step, unlike index 0 of
    // GetPointer.
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(ListDump(), before);

    // 0 is refused as a number, and a source that cannot be read leaves no entry behind.
    EXPECT_FALSE(SavePreset(0, first));
    EXPECT_FALSE(SavePreset(10, MENSORFILE(scratch.WideFile("missing").c_str())));
    EXPECT_FALSE(PresetExists(10));
}

TEST_F(GraphicPresetListTest, NoDocumentGivesNeutralAnswers) {
    SetCurrentDocument(0);
    // The file is real, so the refusals below come from having no current document and not from
    // bad input.
    MENSORFILE f = Outside("x", "x");
    uint16_t n = 0;
    EXPECT_EQ(CountGraphics(), 0);
    // 0 here, where an empty document would answer 1.
    EXPECT_EQ(GetNewGraphicNumber(), 0);
    EXPECT_FALSE(LoadNextGraphic(f, n));
    EXPECT_FALSE(DeleteGraphic(1));
    EXPECT_EQ(AddGraphic(f), 0);
    EXPECT_EQ(CountPresets(), 0);
    EXPECT_FALSE(LoadPresetFile(f, 1));
    EXPECT_EQ(ImportPresetFile(f, false), 0);
    EXPECT_FALSE(SavePreset(1, f));
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(GraphicPresetListTest, RecordCountsIncludeGraphicsAndPresets) {
    SetGraphic(1, Outside("g", "g"));
    SetPreset(1, Outside("p", "p"));
    SetPreset(2, Outside("q", "q"));
    ASSERT_EQ(AddText("t", TextTag::Verse), 1);
    // One graphic, two presets and one text.
    EXPECT_EQ(CountDocumentRecords(), 4);
}

} // namespace
