// The open and save workers: a save replaces the target only after a complete write, keeps a backup when asked,
// refuses what it cannot write before touching anything; an open that fails leaves no slot behind.

#include "Scv/OpenSave/ScoreFileWorkers.h"

#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/KnownFolders.h"
#include "Platform/Win32/UserInterface.h"
#include "Scv/OpenSave/DefaultPaths.h"
#include "Scv/OpenSave/PracticeExportPrompt.h"
#include "Scv/PlugIns/InternalPlugins.h"
#include "Scv/Win/Prefs/Settings.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/Edit/Entr/TupletDef.h"
#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/ScoreFiles/ScoreFileBody.h"
#include "Mensor/File/ScoreFiles/TransportFile.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbRegion.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Midi/MidiFileImportServices.h"
#include "Scv/Midi/MidiFileWriter.h"
#include "support/CleanState.h"
#include "support/FileFaults.h"
#include "support/Mensor/File/OlderFiles.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"
#include "support/SmallFileSystem.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// GoogleTest builds a fixture object for each test, so each one starts with a scratch folder of
// its own and one document slot that holds the built full score. The tests then judge a save by
// the folder's whole listing, which also shows a temporary file left behind.
class ScoreFileWorkersTest : public CleanStateTest {
protected:
    // The base class goes first. Resetting the counter lets the tests expect exact numbers, such
    // as 1 and "Untitled1" for the first untitled document. The slot must exist before the score
    // is built, because the builder is given only a folder and not a document number.
    void SetUp() override {
        CleanStateTest::SetUp();
        ResetUntitledCounter();
        document = CreateDocumentSlot();
        ASSERT_GT(document, 0);
        ASSERT_TRUE(ScoreBuilder::BuildFullScore(folder.Path().string()));
    }
    // Saves the fixture's document under a name in the scratch folder and returns the worker's
    // answer. The target is a local MENSORFILE, apart from the file the document itself records,
    // and the sixth argument stays false because these are not auto-saves.
    bool SaveTo(const std::string& name, bool backup = false, int32_t kind = FileKind::Score) {
        MENSORFILE file(folder.File(name).c_str());
        return SaveDocumentWorker(nullptr, document, file, false, backup, false, kind);
    }
    // The order of a directory iterator is unspecified, so the names are sorted before they are
    // compared with a literal list. The listing does not descend: a subfolder shows up as one
    // name, and its contents need a listing of their own.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    ScratchFolder folder;
    int16_t document = 0;
};

TEST_F(ScoreFileWorkersTest, ASavedScoreOpensIntoANewDocumentWithItsName) {
    // Dump takes no document number and describes the current document, so the text must be taken
    // before the open below makes another document current.
    std::string before = ScoreBuilder::Dump();
    ASSERT_TRUE(SaveTo("song.scv"));
    EXPECT_EQ(GetDocumentDirtyValue(document), kDocumentUnchanged);
    MENSORFILE file(folder.File("song.scv").c_str());
    int16_t opened = 0;
    int32_t kind = 0;
    // The false after the slot number opens the file as itself; the template test passes true
    // there. The kind is returned through the pointer, which may also be null, as other tests
    // show.
    ASSERT_EQ(OpenDocumentWorker(nullptr, file, opened, false, 0, 0, true, true, &kind, true), 0);
    EXPECT_GT(opened, document);
    EXPECT_EQ(GetCurrentDocumentNumber(), opened);
    EXPECT_EQ(kind, FileKind::Score);
    EXPECT_EQ(ScoreBuilder::Dump(), before);
    EDOCREC record;
    ASSERT_TRUE(GetDocumentRecord(record, opened));
    EXPECT_EQ(std::u16string(record.title), u"song.scv");
    EXPECT_EQ(record.dirty, kDocumentUnchanged);
    EXPECT_EQ(record.untitledNumber, 0);
}

// The open differs from the ordinary one only in its fourth argument. The number is 1 because
// SetUp reset the counter, and the empty path means the new document is not tied to the template's
// file. The file header record read from the template must be gone as well.
TEST_F(ScoreFileWorkersTest, ATemplateOpensUntitledWithoutPathOrHeader) {
    ASSERT_TRUE(SaveTo("form.scv"));
    MENSORFILE file(folder.File("form.scv").c_str());
    int16_t opened = 0;
    ASSERT_EQ(OpenDocumentWorker(nullptr, file, opened, true, 0, 0, true, true, nullptr, true), 0);
    EDOCREC record;
    ASSERT_TRUE(GetDocumentRecord(record, opened));
    EXPECT_EQ(record.untitledNumber, 1);
    EXPECT_EQ(std::u16string(record.title), u"Untitled1");
    EXPECT_EQ(record.file.path[0], 0);
    EXPECT_EQ(record.dirty, kDocumentUnchanged);
    EXPECT_FALSE(OtherInciExists(OtherTag::FileHeader, 1, 0));
}

// A file of an older layout, as the user opens it: upgraded into an untitled, changed document, so that saving it
// never overwrites the older file unasked.
TEST_F(ScoreFileWorkersTest, AnOlderFileOpensUpgradedUntitledAndChanged) {
    using namespace OlderFiles;
    // One record for each of the two stores. The values are small and distinct so that a shifted
    // or byte-swapped read would show: the test later reads record 7 back and expects its first
    // word to be 1.
    const Bytes others = OtherRecord(OtherTag::BeatChart, 7, {1, 2, 3, 4, 5, 6});
    const Bytes details = DetailRecord(DetailTag::BeamStartList, 1, 2, {1, 2, 3, 4, 5});
    const struct {
        const char* name;
        Bytes bytes;
    } files[] = {
        {"imploded.scv", OlderScoreFile({0x05000000, 0x05000000, 0x05000000}, Container::Imploded, others, details)},
        {"blocks.mus", BlockFile(others + OtherEndRecord(), details + DetailEndRecord(), "")},
    };
    // Both files open in the same test without a reset of the untitled counter, so the check below
    // asks only for a number other than zero and not for a particular one.
    for (const auto& f : files) {
        folder.Write(f.name, f.bytes);
        MENSORFILE file(folder.File(f.name).c_str());
        int16_t opened = 0;
        ASSERT_EQ(OpenDocumentWorker(nullptr, file, opened, false, 0, 0, true, true, nullptr, true), 0) << f.name;
        EXPECT_EQ(GetCurrentDocumentNumber(), opened);
        int16_t words[6] = {};
        EXPECT_TRUE(LoadOtherInci(OtherTag::BeatChart, 7, 0, words)) << f.name;
        EXPECT_EQ(words[0], 1);
        // The steps of the layouts after the file's ran: option record 15 as 2001 writes it.
        ASSERT_TRUE(LoadOtherInci(OtherTag::OptionBlock01, kOptionBlockCmper, 0, words));
        EXPECT_EQ(words[2], 3) << f.name;
        EDOCREC record;
        ASSERT_TRUE(GetDocumentRecord(record, opened));
        EXPECT_NE(record.untitledNumber, 0) << f.name;
        EXPECT_EQ(record.dirty, kDocumentChanged) << f.name;
        // The converting state is asked for without a document number, so a value left on would
        // carry over into the next open. It must be off again by the time the worker returns.
        EXPECT_FALSE(IsConvertingDocument());
    }
}

// Measure-number regions of the oldest stored layout (2009) and of the region list before 3.0 open as current
// regions: the upgrade carries them through the 2010 layout.
TEST_F(ScoreFileWorkersTest, OlderMeasureNumberRegionsOpenAsCurrentRegions) {
    using namespace OlderFiles;
    // The 94-byte region over eight incidents: measures 3 to 8, numeric from one, prefix "m.".
    std::array<int16_t, 48> w{};
    // The end is exclusive: start 3 and end 9 cover measures 3 to 8. The array has 48 words
    // because eight incidents of six words are written; the region's 94 bytes fill 47 of them and
    // the last word stays zero.
    w[3] = 3;
    w[4] = 9;
    w[6] = u'0';
    w[7] = 10;
    w[8] = 1;
    // The two letters are copied as bytes, so they share one word in memory order. The older list
    // below spells the same prefix as the number 0x6D2E, with 'm' (0x6D) in the high byte and '.'
    // (0x2E) in the low one.
    std::memcpy(&w[11], "m.", 2);
    w[41] = 0x0080;
    Bytes region;
    // Cuts the region into incidents of six words, numbered by the last argument. For i = 1 the
    // words are w[6] to w[11], which hold the '0', 10, 1 and, in the last place, the prefix; w[41]
    // closes incident 6.
    for (int16_t i = 0; i < 8; ++i)
        region +=
            OtherRecord(OtherTag::MeasNumbRegion, 1,
                        {w[6 * i], w[6 * i + 1], w[6 * i + 2], w[6 * i + 3], w[6 * i + 4], w[6 * i + 5]}, false, i);
    // The older form spreads one region over two records with different tags. Its start, end, '0',
    // 10 and 0x0080 repeat the values of the region above, so that one set of expectations serves
    // both files.
    const Bytes list = OtherRecord(OtherTag::MeasNumbRegion, 0, {3, 9, 0, u'0', 10, 0x0080}) +
                       OtherRecord(OtherTag::OldMeasNumbRegionRest, 0, {0, 0, 12 << 8, 1, 0, 0x6D2E});
    const struct {
        const char* name;
        Bytes bytes;
    } files[] = {
        {"2009.scv", OlderScoreFile({0x0E000000, 0x0E000000, 0x0E000000}, Container::Zlib, region, "")},
        {"1994.scv", OlderScoreFile({0x02FFFFFF, 0x02FFFFFF, 0x02FFFFFF}, Container::Zlib, list, "")},
    };
    for (const auto& f : files) {
        folder.Write(f.name, f.bytes);
        MENSORFILE file(folder.File(f.name).c_str());
        int16_t opened = 0;
        ASSERT_EQ(OpenDocumentWorker(nullptr, file, opened, false, 0, 0, true, true, nullptr, true), 0) << f.name;
        MeasNumbRegion r;
        // The 2009 file stores its region under number 1 and the older list under 0, yet both are
        // found by Load(0) after the upgrade. The failing Load(1) at the end shows that neither
        // file yielded a second region.
        ASSERT_TRUE(r.Load(0)) << f.name;
        EXPECT_EQ(r.startMeas, 3) << f.name;
        EXPECT_EQ(r.endMeas, 9) << f.name;
        EXPECT_EQ(std::u16string(r.prefix), u"m.") << f.name;
        EXPECT_TRUE(r.flag & MeasNumbRegion::kCountsFromOne) << f.name;
        EXPECT_FALSE(r.Load(1)) << f.name;
    }
}

TEST_F(ScoreFileWorkersTest, AFailedOpenLeavesNoSlotAndTheCurrentDocument) {
    // The file starts with the 18 characters of a real score's signature and goes on with zeros
    // only, so recognising the signature is not enough to open it.
    folder.Write("bad.scv", "MENSOR BINARY FILE" + std::string(600, '\0'));
    int slots = CountDocumentSlots(true);
    MENSORFILE file(folder.File("bad.scv").c_str());
    // Starts at 7 so that the zero expected afterwards can only have been set by the worker.
    int16_t opened = 7;
    EXPECT_NE(OpenDocumentWorker(nullptr, file, opened, false, 0, 0, true, true, nullptr, true), 0);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(CountDocumentSlots(true), slots);
    EXPECT_EQ(GetCurrentDocumentNumber(), document);
}

// A MIDI import that keeps the files it was handed and gives the answer it was told.
struct RecordingMidiImport : MidiFileImportServices {
    std::vector<std::u16string> paths;
    int answer = 0;
    // The path is copied into a string of the recorder's own, so it can be compared after the
    // caller's file is gone. The answer follows the convention of the open worker: zero is success
    // and anything else is an error code.
    int ImportMidiFile(const MENSORFILE& file) override {
        paths.emplace_back(file.path);
        return answer;
    }
};

TEST_F(ScoreFileWorkersTest, TheOpenChoosesTheReaderByTheFilesKind) {
    RecordingMidiImport import;
    // The registry is handed the address of a local object. That is why the test ends by
    // registering null, before the importer goes out of scope.
    RegisterSubsystem<MidiFileImportServices>(&import);
    ASSERT_TRUE(SaveTo("song.scv"));
    // The length is given because the header contains zero bytes: built from the bare literal, the
    // string would end after "MThd". These 14 bytes are a MIDI header alone, with no track behind
    // it, which is enough because the recorder never reads the file.
    folder.Write("tune.mid", std::string("MThd\0\0\0\6\0\0\0\1\0\x60", 14));
    int16_t opened = 0;
    int32_t kind = 0;
    MENSORFILE score(folder.File("song.scv").c_str());
    ASSERT_EQ(OpenDocumentWorker(nullptr, score, opened, false, 0, 0, true, true, &kind, true), 0);
    EXPECT_EQ(kind, FileKind::Score);
    EXPECT_TRUE(import.paths.empty()) << "the engine reads a score";

    MENSORFILE tune(folder.File("tune.mid").c_str());
    // The same call as for the score. What differs is the file's content and name, and the worker
    // reports the kind it found and hands the path to the registered importer.
    ASSERT_EQ(OpenDocumentWorker(nullptr, tune, opened, false, 0, 0, true, true, &kind, true), 0);
    EXPECT_EQ(kind, FileKind::MidiFile);
    ASSERT_EQ(import.paths.size(), 1u);
    EXPECT_EQ(import.paths[0], std::u16string(tune.path));
    EDOCREC record;
    ASSERT_TRUE(GetDocumentRecord(record, opened));
    EXPECT_EQ(std::u16string(record.title), u"tune.mid");
    EXPECT_EQ(record.dirty, kDocumentChanged) << "an imported file is a new, unsaved score";

    // A file the importer refuses leaves no slot and the current document.
    import.answer = MensorError::CannotRead;
    const int slots = CountDocumentSlots(true);
    const int16_t current = GetCurrentDocumentNumber();
    // The importer's own error code comes back from the worker unchanged. The count of two paths
    // below shows that the importer was really asked this second time, and that the refusal did
    // not come from an earlier check.
    EXPECT_EQ(OpenDocumentWorker(nullptr, tune, opened, false, 0, 0, true, true, &kind, true), MensorError::CannotRead);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(import.paths.size(), 2u);
    EXPECT_EQ(CountDocumentSlots(true), slots);
    EXPECT_EQ(GetCurrentDocumentNumber(), current);
    RegisterSubsystem<MidiFileImportServices>(nullptr);
}

TEST_F(ScoreFileWorkersTest, SavingReplacesTheTargetAndKeepsABackupOfThePreviousFile) {
    folder.Write("song.scv", "previous");
    ASSERT_TRUE(SaveTo("song.scv", true));
    EXPECT_EQ(folder.Read("song.bak"), "previous");
    EXPECT_EQ(folder.Read("song.scv").substr(0, 18), "MENSOR BINARY FILE");
    // The exact listing is the point: the backup and the new score are the only names added, so no
    // temporary file of the save remains.
    EXPECT_EQ(Names(), (std::vector<std::string>{"picture.bmp", "slot.preset", "song.bak", "song.scv"}));
}

// Whoever may write in the score's folder cannot make a save write elsewhere: links and files planted under the
// names the save's and the backup's temporary files once had, or under the backup's own name, are neither written
// through nor put in the score's place; the score and its backup are the save's own files.
TEST_F(ScoreFileWorkersTest, ASaveNeverWritesThroughALinkOrFilePlantedInTheFolder) {
    using O = FileOperation;
    // One round of the test: the name planted in the folder, whether it is a link to the victim
    // file or a plain file, and the file operations made to fail. A failing hard link with EXDEV
    // forces the backup to be made by copying.
    struct Case {
        const char* planted;
        bool link;
        std::vector<FileFaults::Rule> faults;
    };
    const Case cases[] = {
        {"~scvsave.tmp", true, {}},
        {"~scvsave.tmp", false, {}},
        {"song.scv.part", true, {}},
        // Without a second name for the file the backup is a copy: it too is made where nothing was.
        {"~scvback.tmp", true, {{O::Link, 0, EXDEV}}},
        {"~scvback.tmp", false, {{O::Link, 0, EXDEV}}},
        {"song.bak", true, {{O::Link, 0, EXDEV}}},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.planted) + (c.link ? " link" : " file");
        // Brings the folder back to the two files that belong to the built score, so that one
        // round's plants do not reach the next. Removing a symbolic link removes the link and not
        // the file it points to.
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            if (entry.path().filename() != "picture.bmp" && entry.path().filename() != "slot.preset")
                fs::remove_all(entry.path());
        // The victim is what the planted links point to. Had the save opened a planted name and
        // followed it, this text would be overwritten, which is what the first check after the
        // save looks for.
        folder.Write("victim", "someone's file");
        folder.Write("song.scv", "previous");
        if (c.link)
            fs::create_symlink(folder.Path() / "victim", folder.Path() / c.planted);
        else
            folder.Write(c.planted, "someone's file");
        {
            // The block ends the faults before the checks, so that reading the files back and
            // listing the folder run on undisturbed file operations.
            FileFaults faults(c.faults);
            ASSERT_TRUE(SaveTo("song.scv", true)) << what;
        }
        EXPECT_EQ(folder.Read("victim"), "someone's file") << what;
        EXPECT_FALSE(fs::is_symlink(folder.Path() / "song.scv")) << what;
        EXPECT_EQ(folder.Read("song.scv").substr(0, 18), "MENSOR BINARY FILE") << what;
        EXPECT_FALSE(fs::is_symlink(folder.Path() / "song.bak")) << what;
        EXPECT_EQ(folder.Read("song.bak"), "previous") << what;
        std::vector<std::string> expected = {"picture.bmp", "slot.preset", "song.bak", "song.scv", "victim"};
        // A planted temporary name must still be there after the save, of the same sort and with
        // the same content. The name song.bak is the exception: the backup takes that place with a
        // real file, so it is already in the expected list.
        if (std::string(c.planted) != "song.bak") {
            expected.push_back(c.planted);
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(fs::is_symlink(folder.Path() / c.planted), c.link) << what;
            if (!c.link) {
                EXPECT_EQ(folder.Read(c.planted), "someone's file") << what;
            }
        }
        EXPECT_EQ(Names(), expected) << what;
    }
}

TEST_F(ScoreFileWorkersTest, ASaveThatFailsAnywhereKeepsThePreviousFileAndTheOlderBackup) {
    int writes = 0, closes = 0;
    {
        // Without rules the object only counts. This trial run measures how many writes and closes
        // a save of this document takes, so that the rules below can aim at the middle, the last
        // but one and the last write.
        FileFaults counting;
        ASSERT_TRUE(SaveTo("counted.scv"));
        writes = counting.Count(FileOperation::Write);
        closes = counting.Count(FileOperation::Close); // the new file's is the last
        // The trial file must go, because the listings checked after each failure allow four names
        // only.
        fs::remove(folder.Path() / "counted.scv");
    }
    // With at least nine writes, writes - 1 is 8 or more, so the cases near the end of the file
    // lie beyond the fixed ones at writes 1, 2 and 5.
    ASSERT_GT(writes, 8);
    const std::vector<std::string> files = {"picture.bmp", "slot.preset", "song.bak", "song.scv"};
    // Each round starts from the same two known contents and an empty message list. The two texts
    // differ so that the checks can tell an untouched older backup from a fresh copy of the
    // previous score.
    auto prepare = [&] {
        folder.Write("song.scv", "previous");
        folder.Write("song.bak", "older backup");
        ui->messages.clear();
    };
    using O = FileOperation;
    // Each rule names an operation, which call of it fails, and the error it fails with. For
    // example, {O::Write, 2, ENOSPC} lets the first write through and reports a full disk on the
    // second.
    const FileFaults::Rule failures[] = {
        {O::Create, 1, EACCES},
        {O::Write, 1, ENOSPC},
        {O::Write, 2, ENOSPC},
        {O::Write, 5, EIO},
        {O::Write, writes / 2, ENOSPC},
        {O::Write, writes - 1, ENOSPC},
        {O::Write, writes, ENOSPC}, // the end marker
        {O::Flush, 1, EIO},
        {O::Close, closes, EIO},
        {O::Rename, 1, EIO}, // the new file into the target's place, once the backup's copy is made
    };
    for (const FileFaults::Rule& failure : failures) {
        const std::string what =
            std::to_string(static_cast<int>(failure.operation)) + "/" + std::to_string(failure.nth);
        prepare();
        {
            FileFaults faults({failure});
            EXPECT_FALSE(SaveTo("song.scv", true)) << what;
        }
        EXPECT_EQ(folder.Read("song.scv"), "previous") << what;
        // The older backup survives even the failed rename because of the order of steps: the
        // first rename puts the new score in place, and only the second puts the new backup over
        // the old one.
        EXPECT_EQ(folder.Read("song.bak"), "older backup") << what;
        // The half-written score and the backup's copy, when one was made, must both have been
        // removed again.
        EXPECT_EQ(Names(), files) << what;
        EXPECT_FALSE(ui->messages.empty()) << what;
    }
    // The backup cannot be made (its copy meets a full disk, the copy fails, its rename fails): the save goes on
    // and says so, and the older backup stays.
    const std::vector<FileFaults::Rule> backups[] = {
        {{O::Link, 0, EXDEV}, {O::Write, writes + 1, ENOSPC}},
        {{O::Link, 0, EPERM}, {O::Copy, 1, EIO}},
        {{O::Rename, 2, EIO}},
    };
    // Write counts run on through the whole save. The score itself uses up the counted writes, so
    // number writes + 1 is the first write of the backup's copy, and failing it leaves the score
    // complete. In the last case the second rename, the backup's, is the one that fails.
    for (const auto& rules : backups) {
        prepare();
        {
            FileFaults faults(rules);
            EXPECT_TRUE(SaveTo("song.scv", true));
        }
        EXPECT_EQ(folder.Read("song.scv").substr(0, 18), "MENSOR BINARY FILE");
        EXPECT_EQ(folder.Read("song.bak"), "older backup");
        EXPECT_EQ(Names(), files);
        // Exactly one message: the save succeeded, but the user learns that the backup was not
        // renewed.
        EXPECT_EQ(ui->messages.size(), 1u);
    }
    // Without a second name for the file, the backup is a whole copy.
    prepare();
    {
        // EXDEV is the error for a hard link across file systems. With this as the only rule the
        // copy itself succeeds, unlike in the cases above.
        FileFaults faults({{O::Link, 0, EXDEV}});
        EXPECT_TRUE(SaveTo("song.scv", true));
    }
    EXPECT_EQ(folder.Read("song.bak"), "previous");
    EXPECT_EQ(Names(), files);
}

TEST_F(ScoreFileWorkersTest, ASaveKeepsTheTargetsModeOwnerAndLink) {
    fs::create_directory(folder.Path() / "real");
    folder.Write("real/song.scv", "previous");
    // Read and write for the owner and read for the group. The mode is set explicitly so that the
    // comparison after the save does not depend on the umask under which the test runs.
    fs::permissions(folder.Path() / "real/song.scv",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A relative link target is resolved from the folder that holds the link, so this leads to the
    // real file in the subfolder.
    fs::create_symlink("real/song.scv", folder.Path() / "song.scv");
    // Root may give the file to anyone: the owner and group must come back too.
    const bool root = std::system("test \"$(id -u)\" = 0") == 0;
    const std::string owned = folder.File("real/song.scv");
    // Only root can give a file away, so for other users the test compares the owner with itself
    // before and after the save and leaves out the fixed numbers.
    if (root) {
        ASSERT_EQ(std::system(("chown 1234:2345 '" + owned + "'").c_str()), 0);
    }
    // Asks the shell for the numeric owner and group through a small file, which is removed at
    // once so that it does not appear in the listings below. The text keeps the line end that stat
    // prints, hence the "\n" in the comparison with 1234:2345.
    auto owner = [&] {
        std::string line = "stat -c %u:%g '" + owned + "' > '" + folder.File("owner") + "'";
        EXPECT_EQ(std::system(line.c_str()), 0);
        std::string text = folder.Read("owner");
        fs::remove(folder.Path() / "owner");
        return text;
    };
    const std::string before = owner();

    ASSERT_TRUE(SaveTo("song.scv", true));
    EXPECT_TRUE(fs::is_symlink(folder.Path() / "song.scv"));
    EXPECT_EQ(folder.Read("real/song.scv").substr(0, 18), "MENSOR BINARY FILE");
    EXPECT_EQ(fs::status(folder.Path() / "real/song.scv").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(owner(), before);
    if (root) {
        EXPECT_EQ(before, "1234:2345\n");
    }
    // The backup stands beside the link, under the name the user saved to, while the new score
    // replaced the file in the subfolder. The listing of that subfolder below shows that neither a
    // backup nor a temporary file was left there.
    EXPECT_EQ(folder.Read("song.bak"), "previous");
    EXPECT_EQ(Names(), (std::vector<std::string>{"picture.bmp", "real", "slot.preset", "song.bak", "song.scv"}));
    std::vector<std::string> real;
    for (const auto& entry : fs::directory_iterator(folder.Path() / "real"))
        real.push_back(entry.path().filename().string());
    EXPECT_EQ(real, std::vector<std::string>{"song.scv"});
}

TEST_F(ScoreFileWorkersTest, ASaveOnAFullDiskKeepsThePreviousFileAndBackup) {
    SmallFileSystem disk(folder.Path() / "disk");
    // Mounting a file system needs rights the test may not have. Skipping reports this openly,
    // where passing would suggest that the full disk had been tried.
    if (!disk.mounted)
        GTEST_SKIP() << "no file system of its own can be mounted here";
    // Two large files of different letters, so that a truncated file or a mix-up between the score
    // and its backup would fail the comparison.
    const std::string previous(100000, 'p'), older(100000, 'o');
    folder.Write("disk/song.scv", previous);
    folder.Write("disk/song.bak", older);
    disk.Fill();
    ui->messages.clear();
    EXPECT_FALSE(SaveTo("disk/song.scv", true));
    EXPECT_EQ(folder.Read("disk/song.scv"), previous);
    EXPECT_EQ(folder.Read("disk/song.bak"), older);
    EXPECT_FALSE(ui->messages.empty());
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(disk.path))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"filler", "song.bak", "song.scv"}));
    // With room for the file, the backup takes no room of its own.
    fs::remove(disk.path / "filler");
    // The filler is gone, so there is room for the new score. The earlier score must turn up as
    // the backup, in place of the older one.
    ASSERT_TRUE(SaveTo("disk/song.scv", true));
    EXPECT_EQ(folder.Read("disk/song.bak"), previous);
}

// The full score with music in frames besides its records: chords of 1, 3 and 12 notes, a tuplet, a grace note,
// voice 2 and all four layers, and texts of every escape with blanks at their ends and an empty one.
void AddMusicAndTexts() {
    ScoreBuilder score;
    score.Measures(2).Staff(1).Staff(2);
    // Twelve tones from -6 to 5, each shifted by 16, which gives the values -96 to 80. The chord
    // therefore has negative, zero and positive values.
    std::vector<int16_t> twelve;
    for (int16_t tone = -6; tone < 6; ++tone)
        twelve.push_back(static_cast<int16_t>(tone * 16));
    EntrySpec dozen = Note(QUARTER);
    dozen.notes = twelve;
    // The first layer fills a 4/4 measure: three eighths under the triplet make one quarter, the
    // grace note takes no time, and the chord of three, the chord of twelve and the rest add a
    // quarter each.
    score
        .Layer(1, 1, 0,
               {Note(EIGHTH, {0}, EntryFlag::TupletStart), Note(EIGHTH, {16}), Note(EIGHTH, {32}),
                Note(EIGHTH, {48}, EntryFlag::Grace), Note(QUARTER, {0, 32, 64}), dozen, Rest(QUARTER)})
        .Layer(1, 1, 1, {Note(WHOLE, {-32})})
        .Layer(1, 1, 2, {Note(HALF, {80}, EntryFlag::Voice2Launch), Note(HALF, {96}, EntryFlag::Voice2)})
        .Layer(1, 1, 3, {Rest(WHOLE)})
        .Layer(2, 2, 0, {Note(WHOLE, {1, 2})});
    TupletDef triplet;
    triplet.tupNum = 3;
    triplet.tupSymDur = EIGHTH;
    triplet.refNum = 2;
    triplet.refDur = EIGHTH;
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        // The tuplet is attached by the entry number of the layer's first note. That number is
        // looked up in the stored layer, so this step has to follow the building of the layers.
        EXPECT_TRUE(triplet.Save(LoadedLayer(1, 1, 0).GetEntry(0)->entnum, 0));
    }
    // The bytes after these escapes include 0x0D and 0x0A, which elsewhere in a text are line
    // ends. A reader or writer that converts line ends without regard to escapes would change
    // them. There is no zero byte, since the texts are passed on through c_str().
    const std::string binary = "^\xC2\x86\x01\x01\x01\x0D^\xC2\x88\x01\x02\x0A\x0D\x0E\x10\x0B\x0C";
    const std::string texts[] = {"  leading blanks", "",         "trailing \t", "a\r\nb\nc\rd",
                                 "x^^others y",      "x^^end y", "^^lyrics",    "in" + binary + "out"};
    // Each text is stored under each of the four tags with the numbers from 20 upwards. The empty
    // text has index 1 and so becomes number 21, which the reopening test looks for in the dump.
    for (int16_t tag : {TextTag::Block, TextTag::FileInfo, TextTag::Bookmark, TextTag::Verse})
        for (size_t i = 0; i < std::size(texts); ++i)
            score.Text(tag, static_cast<uint16_t>(20 + i), texts[i].c_str());
    EXPECT_TRUE(score.ok);
    // The lyrics take the font commands of their default fonts, as an opened score's lyrics hold them.
    UndoRecordingScope bulk(kUndoRecordingBulk);
    FinishReadDocument();
}

TEST_F(ScoreFileWorkersTest, AFullScoreReopensByteForByteFromItsBinaryAndTransportFiles) {
    AddMusicAndTexts();
    const std::string before = ScoreBuilder::Dump();
    ASSERT_NE(before.find("T 2004 21: \n"), std::string::npos) << "the empty text is stored";
    // Opens a saved file in a new slot and returns the slot's number. For a transport file the
    // slot has to be made first and the file opened before the reader gets it; the binary route
    // leaves both to the worker.
    auto open = [&](const std::string& name, bool transport) {
        if (!transport) {
            MENSORFILE file(folder.File(name).c_str());
            int16_t opened = 0;
            EXPECT_EQ(OpenDocumentWorker(nullptr, file, opened, false, 0, 0, true, true, nullptr, true), 0);
            return opened;
        }
        // The engine's open refuses transport files: the reader reads one into a slot of its own.
        const int16_t opened = CreateDocumentSlot();
        MENSORFILE file(folder.File(name).c_str());
        EXPECT_EQ(file.Open(0), 0);
        EXPECT_EQ(ReadTransportFile(file), 0);
        file.Close();
        return opened;
    };
    // Saves the given document without a backup and returns the bytes of the file. It makes that
    // document current again at the end, so that the steps after it do not depend on what the save
    // left current.
    auto saveAs = [&](int16_t from, const std::string& name, int32_t kind) {
        MENSORFILE file(folder.File(name).c_str());
        EXPECT_TRUE(SaveDocumentWorker(nullptr, from, file, false, false, false, kind));
        SetCurrentDocument(from);
        return folder.Read(name);
    };
    for (int32_t kind : {FileKind::Score, FileKind::Transport}) {
        const bool transport = kind == FileKind::Transport;
        // The second pass would otherwise begin with the last document reopened in the first pass
        // as the current one.
        SetCurrentDocument(document);
        const std::string first = saveAs(document, "first", kind);
        const int16_t reopened = open("first", transport);
        const std::string records = ScoreBuilder::Dump();
        // The transport file carries the texts re-encoded for their tags; the records come back as they were.
        if (!transport)
            EXPECT_EQ(records, before);
        else
            EXPECT_EQ(records.substr(0, records.find("\nT ")), before.substr(0, before.find("\nT ")));
        // The second file comes from the reopened document under another name and must equal the
        // first byte for byte. So nothing in the file may depend on its name, on the slot or on
        // the moment of saving.
        EXPECT_EQ(saveAs(reopened, "second", kind), first) << kind;
        open("second", transport);
        EXPECT_EQ(ScoreBuilder::Dump(), records) << kind;
    }
}

TEST_F(ScoreFileWorkersTest, KindsItCannotWriteAndReadOnlyTargetsAreRefusedUntouched) {
    folder.Write("song.scv", "previous");
    // A backup is asked for in each of these saves, yet the listing at the end has no song.bak:
    // the kind is refused before the backup is made.
    for (int32_t kind : {FileKind::TransportLower, 42, FileKind::Unknown}) {
        ui->messages.clear();
        EXPECT_FALSE(SaveTo("song.scv", true, kind)) << kind;
        EXPECT_EQ(folder.Read("song.scv"), "previous");
        EXPECT_EQ(ui->messages.size(), 1u);
    }
    // Takes the write permission from everyone. Root could still write such a file, so when the
    // tests run as root the refusal has to come from looking at the mode and not from a failed
    // open.
    fs::permissions(folder.Path() / "song.scv",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    ui->messages.clear();
    EXPECT_FALSE(SaveTo("song.scv"));
    EXPECT_EQ(folder.Read("song.scv"), "previous");
    EXPECT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"picture.bmp", "slot.preset", "song.scv"}));
}

TEST_F(ScoreFileWorkersTest, AMidiSaveWritesAStandardMidiFile) {
    RegisterMidiFileWriter();
    // The full score's measures take the plain 4/4 of a file's tempo map.
    for (int16_t m = 1; m <= MSPEC::CountMeasures(); ++m) {
        MSPEC spec(m);
        spec.SetTimeSig(TimeSig());
        ASSERT_TRUE(spec.Save());
    }
    folder.Write("song.mid", "previous");
    // A copy of the document's record from before the save, against which path, file type and
    // dirty value are compared afterwards.
    const EDOCREC kept(document);
    ASSERT_TRUE(SaveTo("song.mid", false, FileKind::MidiFile));
    const std::string bytes = folder.Read("song.mid");
    // The header takes 14 bytes, and the checks below read up to and beyond it. Stopping here on a
    // short file keeps substr from being called with a position past the end, which would throw.
    ASSERT_GT(bytes.size(), 14u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("MThd\0\0\0\6", 8));
    EXPECT_EQ(bytes[9], 1) << "format 1";
    // MIDI stores numbers with the high byte first: the bytes 4 and 0 are 0x0400, which is 1024.
    // In the same way byte 9 is the low byte of the format number.
    EXPECT_EQ(bytes.substr(12, 2), std::string("\4\0", 2)) << "1024 ticks a quarter note";
    EXPECT_EQ(bytes.substr(14, 4), "MTrk");
    // The MIDI file is a copy: the document keeps its own file and its unsaved changes.
    EXPECT_EQ(std::u16string(EDOCREC(document).file.path), std::u16string(kept.file.path));
    EXPECT_EQ(EDOCREC(document).file.fileType, kept.file.fileType);
    EXPECT_EQ(EDOCREC(document).dirty, kept.dirty);
}

TEST_F(ScoreFileWorkersTest, ATransportSaveWritesTheTextForm) {
    ASSERT_TRUE(SaveTo("song.txt", false, FileKind::Transport));
    // The 38 characters are the 25 of the title, two line ends of two each, the 7 of "^header" and
    // its own line end.
    EXPECT_EQ(folder.Read("song.txt").substr(0, 38), "MENSOR TRANSPORTABLE FILE\r\n\r\n^header\r\n");
}

TEST_F(ScoreFileWorkersTest, AnAutoSaveOfAnAssessmentDoesNothing) {
    MENSORFILE file(folder.File("a.scv").c_str());
    // The sixth argument marks the auto-save. The worker answers false as it does for a failed
    // save, and no file appears at the target.
    EXPECT_FALSE(SaveDocumentWorker(nullptr, document, file, false, false, true, FileKind::Assessment));
    EXPECT_FALSE(fs::exists(folder.Path() / "a.scv"));
}

TEST_F(ScoreFileWorkersTest, TheSaveKindFollowsTheWorksheetText) {
    EXPECT_EQ(GetFileSaveType(false), SAVE_WANT_QM); // the full score has a worksheet text
    EXPECT_EQ(GetFileSaveType(true), SAVEAS_WANT_QM);
    // The worksheet text alone decides: once its record is deleted, the same two calls give the
    // plain kinds. The argument only chooses between save and save-as.
    DeleteOtherRecords(OtherTag::WorksheetText, 1);
    EXPECT_EQ(GetFileSaveType(false), SAVE_WANT_MUS_MID);
    EXPECT_EQ(GetFileSaveType(true), SAVEAS_WANT_MUS);
}

TEST_F(ScoreFileWorkersTest, ExtensionPatternsRewriteTheExtension) {
    // The result tells whether the extension stays the same, ignoring case: .MUS over .mus gives
    // true although the path is rewritten. A question mark keeps the old letter in its place, so
    // .?ak over mus gives mak, while the pattern with a star leaves the path alone. In the last
    // case the dot belongs to a folder, so the extension is appended.
    struct Case {
        const char16_t* pattern;
        const char16_t* path;
        const char16_t* result;
        bool same;
    } cases[] = {
        {u".bak", u"/m/song.mus", u"/m/song.bak", false}, {u".?ak", u"/m/song.mus", u"/m/song.mak", false},
        {u".b*", u"/m/song.mus", u"/m/song.mus", true},   {u".MUS", u"/m/song.mus", u"/m/song.MUS", true},
        {u".bak", u"/m.d/song", u"/m.d/song.bak", false},
    };
    for (const Case& c : cases) {
        WCHAR path[MAX_PATH];
        std::u16string(c.path).copy(path, MAX_PATH);
        // std::u16string::copy writes no terminator, so it is added by hand.
        path[std::u16string(c.path).size()] = 0;
        EXPECT_EQ(ApplyExtensionPattern(c.pattern, path, MAX_PATH), c.same);
        EXPECT_EQ(std::u16string(path), c.result);
    }
    MENSORFILE file(u"/scores/song.mus"), backup;
    // The folder comes from the third argument, the name from the score and the extension from the
    // pattern, which turns /scores/song.mus into /backups/song.bak.
    MakeBackupName(file, backup, u"/backups", u".bak");
    EXPECT_EQ(std::u16string(backup.path), u"/backups/song.bak");
}

TEST_F(ScoreFileWorkersTest, ANewDocumentStartsFromTheResetOptionsUntitledAndSaved) {
    const int16_t resetValue = DOCOPTIONBLOCK().signature[0];
    // The current document's option is moved away from the reset value first. A new document that
    // merely took over the options in memory would then show resetValue + 5.
    GetDocOptions().signature[0] = static_cast<int16_t>(resetValue + 5);
    int16_t fresh = NewEmptyDocument(true, true);
    ASSERT_GT(fresh, document);
    EXPECT_EQ(GetCurrentDocumentNumber(), fresh);
    EXPECT_EQ(GetDocOptions().signature[0], resetValue);
    EDOCREC record;
    ASSERT_TRUE(GetDocumentRecord(record, fresh));
    EXPECT_EQ(record.untitledNumber, 1);
    EXPECT_NE(record.title[0], 0);
    EXPECT_EQ(record.file.path[0], 0);
    EXPECT_EQ(record.dirty, kDocumentUnchanged);
    EXPECT_EQ(GetDocumentDirtyValue(fresh), kDocumentUnchanged);
    // The reset values are in the new document's records, and its music is spaced by duration.
    GetDocOptions().signature[0] = static_cast<int16_t>(resetValue + 7);
    LoadDocumentOptions();
    EXPECT_EQ(GetDocOptions().signature[0], resetValue);
    EXPECT_EQ(DurationToSpace(EIGHTH, true), 52);
    EXPECT_EQ(DurationToSpace(HALF, true), 136);
    // Its fonts come from the program's settings: tuplet numbers in the serif face, 10 points, bold and italic.
    constexpr int kTupletFontKind = 7;
    const MENSORFONT tuplet = MENSORFONT::OfKind(kTupletFontKind);
    EXPECT_EQ(tuplet.font, ProgramFonts().SerifFontNumber);
    EXPECT_EQ(tuplet.size, 10);
    EXPECT_EQ(tuplet.efx, FontEffect::Bold | FontEffect::Italic);
    // Without a title argument the next new document takes no untitled number.
    int16_t plain = NewEmptyDocument(true, false);
    ASSERT_GT(plain, fresh);
    ASSERT_TRUE(GetDocumentRecord(record, plain));
    EXPECT_EQ(record.untitledNumber, 0);
}

TEST_F(ScoreFileWorkersTest, ANewDocumentHasTheClefTableOfTheMusicFontChosenAtStartUp) {
    for (const char* face : {"Sonata", "Cadenzo"}) {
        CopyFontDependentOptionTable(face);
        // One field of the table just installed is spoiled, so a new document that kept the table
        // in memory would fail the comparison. The same is done again before the options are
        // loaded from the records.
        GetDocOptions().clefDefs[0].baseAdjust = 5;
        ASSERT_GT(NewEmptyDocument(true, true), 0);
        const ClefDef* expected = BuiltInClefDefs(face);
        EXPECT_EQ(std::memcmp(GetDocOptions().clefDefs, expected, sizeof(ClefDef) * kClefCount), 0) << face;
        GetDocOptions().clefDefs[0].baseAdjust = 5;
        LoadDocumentOptions(); // and the new document's records hold it
        EXPECT_EQ(std::memcmp(GetDocOptions().clefDefs, expected, sizeof(ClefDef) * kClefCount), 0) << face;
    }
}

TEST_F(ScoreFileWorkersTest, ANewDocumentCanReuseTheCurrentOne) {
    int slots = CountDocumentSlots(true);
    GetDocOptions().signature[0] = 99;
    // With false as the first argument no slot is added: the current document's number comes back,
    // and its options, here the 99, are replaced by the reset ones.
    EXPECT_EQ(NewEmptyDocument(false, true), document);
    EXPECT_EQ(CountDocumentSlots(true), slots);
    EXPECT_EQ(GetDocOptions().signature[0], DOCOPTIONBLOCK().signature[0]);
}

TEST_F(ScoreFileWorkersTest, TrailingBackslashesAndSpacesAreTrimmed) {
    struct Case {
        const char16_t* text;
        const char16_t* kept;
        int last;
    };
    const Case cases[] = {{u"C:\\Music\\", u"C:\\Music", 7},
                          {u"/home/a \\ \\", u"/home/a", 6},
                          {u"name", u"name", 3},
                          {u"\\\\ ", u"", -1},
                          {u"", u"", -1}};
    for (const Case& c : cases) {
        // The buffer is zeroed and at most 31 of its 32 characters are filled, so the text is
        // terminated without a further step.
        WCHAR text[32] = {};
        std::u16string(c.text).copy(text, 31);
        EXPECT_EQ(TrimTrailingBackslashes(text), c.last);
        EXPECT_EQ(std::u16string(text), c.kept);
    }
}

} // namespace

namespace {

TEST_F(ScoreFileWorkersTest, PracticeFilesAreSavedOnlyWhenTheirPlugInAgrees) {
    EXPECT_FALSE(IsInternalPluginLoaded(InternalPluginKind::PracticeFiles));
    EXPECT_FALSE(SaveTo("p.scv", false, FileKind::Practice));
    ASSERT_EQ(ui->messages.size(), 1u); // a kind this program cannot write, named with the file
    EXPECT_NE(ui->messages[0].text.find(u"p.scv"), std::u16string::npos);
    EXPECT_FALSE(fs::exists(folder.Path() / "p.scv"));

    std::vector<int> commands;
    bool answer = false;
    // The handler captures the answer by reference, so setting it to true further down changes
    // what the same registered handler replies.
    SetInternalPluginCommand(InternalPluginKind::PracticeFiles, [&](int command, MENSORFILE* file) {
        EXPECT_NE(file, nullptr);
        commands.push_back(command);
        return answer;
    });
    EXPECT_TRUE(IsInternalPluginLoaded(InternalPluginKind::PracticeFiles));
    ui->messages.clear();
    EXPECT_FALSE(SaveTo("p.scv", false, FileKind::Practice)); // refused quietly
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_FALSE(fs::exists(folder.Path() / "p.scv"));
    answer = true;
    EXPECT_TRUE(SaveTo("p.scv", false, FileKind::Practice));
    EXPECT_TRUE(SaveTo("a.scv", false, FileKind::Assessment));
    EXPECT_TRUE(SaveTo("b.scv", false, FileKind::PracticeWithAssessment));
    // Four saves asked the plug-in, the refused one included. The plain practice kind sends
    // command 1, and the two kinds with an assessment send command 0.
    EXPECT_EQ(commands, (std::vector<int>{1, 1, 0, 0}));
    // The signature includes the zero byte after its letters, which is why the expected string is
    // built with a length of 11.
    EXPECT_EQ(folder.Read("p.scv").substr(0, 11), std::string("SCORVO TKP\0", 11));
}

// The practice-export message answered by the test's robot, the settings file in the scratch folder.
class PracticeExportMessageTest : public ScoreFileWorkersTest {
protected:
    // The settings path is a global buffer filled without a terminator, so the zero is set
    // separately. The resource library is loaded before its handle goes to the dialogs, which take
    // their templates from it. The plug-in here agrees to each save and counts how often it is
    // asked.
    void SetUp() override {
        ScoreFileWorkersTest::SetUp();
        const std::u16string ini = folder.WideFile("settings.ini");
        ini.copy(SettingsFilePath, ini.size());
        SettingsFilePath[ini.size()] = 0;
        ASSERT_EQ(LoadResourceLibrary(), 0);
        CDialog::SetTemplateModule(ResourceLibraryHandle);
        SetInternalPluginCommand(InternalPluginKind::PracticeFiles, [this](int, MENSORFILE*) {
            ++checks;
            return true;
        });
    }
    // The robot holds a pointer to this fixture, so it is removed before the object ends. The
    // fixture's own settings are undone first and the base class follows.
    void TearDown() override {
        WindowCore::SetDialogRobot(nullptr);
        CDialog::SetTemplateModule(nullptr);
        ScoreFileWorkersTest::TearDown();
    }
    // The message answered by its button, the box checked or not.
    void Answer(int button, bool dontShowAgain) {
        // The button and the box setting are captured by value, because the robot runs during a
        // later save, when this function has long returned.
        WindowCore::SetDialogRobot([this, button, dontShowAgain](HWND dialog, int id) {
            shown.push_back(id);
            if (dontShowAgain)
                SendDlgItemMessageW(dialog, PracticeExportIds::kDontShowAgain, BM_SETCHECK, BST_CHECKED, 0);
            // The box is set by a sent message, which takes effect at once. The button is posted,
            // so it is handled only after the robot has returned and the dialog's message loop
            // runs.
            PostMessageW(dialog, WM_COMMAND, button, 0);
        });
    }
    std::vector<int> shown;
    int checks = 0;
};

TEST_F(PracticeExportMessageTest, TheMessageComesBeforeAPracticeSaveUntilTheUserStopsIt) {
    Answer(IDCANCEL, true);
    EXPECT_FALSE(SaveTo("p.scv", false, FileKind::Practice)) << "cancelled";
    EXPECT_EQ(shown, (std::vector<int>{static_cast<int>(PracticeExportIds::kTemplate)}));
    // The count shows the order of steps: the message comes before the plug-in is asked, so a
    // cancelled save never reaches it.
    EXPECT_EQ(checks, 0);
    EXPECT_FALSE(fs::exists(folder.Path() / "p.scv"));
    // The second argument is the default, so the answer is true also when the settings file has no
    // such entry.
    EXPECT_TRUE(ReadSettingBool(Setting::TKSExportMessage, 1)) << "Cancel writes nothing";

    Answer(IDOK, false);
    EXPECT_TRUE(SaveTo("p.scv", false, FileKind::Practice));
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_TRUE(ReadSettingBool(Setting::TKSExportMessage, 1));
    EXPECT_TRUE(SaveTo("song.scv")) << "a plain score: no message";
    EXPECT_EQ(shown.size(), 2u);

    Answer(IDOK, true);
    EXPECT_TRUE(SaveTo("a.scv", false, FileKind::Assessment));
    EXPECT_FALSE(ReadSettingBool(Setting::TKSExportMessage, 1));
    EXPECT_TRUE(SaveTo("b.scv", false, FileKind::PracticeWithAssessment));
    EXPECT_EQ(shown.size(), 3u) << "not shown again";
    // The plug-in was asked once for each of the three accepted practice saves, whether the
    // message was shown or not. Neither the cancelled save nor the plain score counts.
    EXPECT_EQ(checks, 3);
}

// The settings file, the data folder and a library folder in the scratch folder.
class DefaultPathsTest : public ScoreFileWorkersTest {
protected:
    void SetUp() override {
        ScoreFileWorkersTest::SetUp();
        const std::u16string ini = folder.WideFile("settings.ini");
        ini.copy(SettingsFilePath, ini.size());
        SettingsFilePath[ini.size()] = 0;
        fs::create_directory(folder.Path() / "data");
        fs::create_directory(folder.Path() / "libs");
        ASSERT_TRUE(SetProgramFolderPath(kFolderData, 0, folder.WideFile("data").c_str()));
        ASSERT_TRUE(SetProgramFolderPath(kFolderLibraries, 0, folder.WideFile("libs").c_str()));
    }
    // Replaces the whole settings file. A null value writes an empty one, which is how the tests
    // leave the default file unset.
    void DefaultFileSetting(const char* value) const {
        folder.Write("settings.ini", value ? std::string("[Program Options]\nDefaultFile=") + value + "\n" : "");
    }
};

TEST_F(DefaultPathsTest, TheProgramFolderTakesASubPath) {
    const std::u16string program = GetKnownFolderPath(KnownFolder::Program);
    WCHAR path[MAX_PATH] = {};
    ASSERT_TRUE(GetAppFolderPath(path, MAX_PATH, nullptr));
    EXPECT_EQ(std::u16string(path), program);
    ASSERT_TRUE(GetAppFolderPath(path, MAX_PATH, u"Data/Files"));
    EXPECT_EQ(std::u16string(path), program + u"/Data/Files");
    // Four characters are too few for the result. The buffer starts with a text so that the check
    // can see it emptied on failure, not left with the old content or part of a path.
    WCHAR small[4] = u"xyz";
    EXPECT_FALSE(GetAppFolderPath(small, 4, u"Data"));
    EXPECT_EQ(small[0], 0);
}

TEST_F(DefaultPathsTest, TheDefaultScoreFileComesFromTheSettings) {
    const std::u16string data = folder.WideFile("data");
    // An absent setting gives the built-in file name in the data folder, a bare name is looked for
    // in the data folder, and a full path is taken as it stands.
    struct Case {
        const char* setting;
        std::u16string path;
    } cases[] = {
        {nullptr, data + u"/Cadenzo Font Default.STM"},
        {"Mine.STM", data + u"/Mine.STM"},
        {"/scores/Mine.STM", u"/scores/Mine.STM"},
    };
    for (const Case& c : cases) {
        DefaultFileSetting(c.setting);
        WCHAR path[MAX_PATH] = {};
        ASSERT_TRUE(GetDefaultFilePath(path, MAX_PATH)) << (c.setting ? c.setting : "none");
        EXPECT_EQ(std::u16string(path), c.path);
    }
}

TEST_F(DefaultPathsTest, FileContextsAreNamedByKindDefaultOrPath) {
    DefaultFileSetting("Start.STM");
    folder.Write("libs/song.scv", "x");
    // A name of MAX_PATH characters leaves no room for a terminator, let alone for a folder in
    // front of it.
    const std::u16string longName(MAX_PATH, u'n');
    struct Case {
        const char16_t* name;
        std::u16string path;
        bool exists;
    } cases[] = {
        {nullptr, folder.WideFile("data") + u"/Start.STM", false},
        {u"song.scv", folder.WideFile("libs") + u"/song.scv", true},
        {u"other.scv", folder.WideFile("libs") + u"/other.scv", false},
        {u"/nowhere/song.scv", u"/nowhere/song.scv", false},
        {longName.c_str(), u"", false}, // does not fit: no path
    };
    for (const Case& c : cases) {
        MENSORFILE file;
        // The old path makes a call that returns without setting anything visible. Even for the
        // name that does not fit, the path must come back empty and not stale.
        file.SetPath(u"/stale");
        // The result says whether the file exists, not whether a path was made: other.scv gives
        // false and still gets its full path in the library folder.
        EXPECT_EQ(SetFileContextPath(file, c.name, kFolderLibraries), c.exists);
        EXPECT_EQ(std::u16string(file.path), c.path);
    }
    MENSORFILE whole;
    const std::u16string given = folder.WideFile("libs/song.scv");
    // The given path is already complete, so the data folder named here has no influence and the
    // file is found among the libraries.
    EXPECT_TRUE(SetFileContextPath(whole, given.c_str(), kFolderData));
    EXPECT_EQ(std::u16string(whole.path), given);
}

TEST_F(DefaultPathsTest, OpeningByPathMakesADocumentOrNamesTheMissingFile) {
    ASSERT_TRUE(SaveTo("song.scv"));
    const std::string before = ScoreBuilder::Dump();
    const int slots = CountDocumentSlots(true);
    ui->messages.clear();
    EXPECT_FALSE(OpenFileByPath(folder.WideFile("gone.scv").c_str(), nullptr));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.find(u"gone.scv"), std::u16string::npos);
    // The message type combines the icon with the buttons and other flags, so the icon bits are
    // masked out before the comparison.
    EXPECT_EQ(ui->messages[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_FALSE(OpenFileByPath(nullptr, nullptr));
    EXPECT_EQ(CountDocumentSlots(true), slots);

    ASSERT_TRUE(OpenFileByPath(folder.WideFile("song.scv").c_str(), nullptr));
    EXPECT_EQ(CountDocumentSlots(true), slots + 1);
    EXPECT_EQ(ScoreBuilder::Dump(), before);
    EDOCREC record;
    ASSERT_TRUE(GetDocumentRecord(record, GetCurrentDocumentNumber()));
    EXPECT_EQ(std::u16string(record.title), u"song.scv");
}

TEST_F(DefaultPathsTest, TheDefaultScoreFileOpensIntoTheCurrentDocument) {
    DefaultFileSetting(nullptr);
    EXPECT_FALSE(OpenDefaultScoreFile()); // not there yet
    ASSERT_TRUE(SaveTo("data/Cadenzo Font Default.STM"));
    const std::string before = ScoreBuilder::Dump();
    // An empty slot is made current after the save, so the score found in it below can only come
    // from the file. Its number is unchanged by the open, whereas opening by path adds a slot.
    const int16_t fresh = CreateDocumentSlot();
    ASSERT_GT(fresh, 0);
    EXPECT_TRUE(OpenDefaultScoreFile());
    EXPECT_EQ(GetCurrentDocumentNumber(), fresh);
    EXPECT_EQ(ScoreBuilder::Dump(), before);
}

TEST_F(DefaultPathsTest, TheDefaultDocumentStartsADocumentOnlyWhenItIsAWholeScore) {
    DefaultFileSetting("Start.STM");
    ASSERT_TRUE(SaveTo("data/Start.STM"));
    // The bytes are kept in memory because each round below removes the file and writes its own
    // content in its place.
    const std::string score = folder.Read("data/Start.STM");
    const std::string whole = ScoreBuilder::Dump();
    struct Case {
        const char* name;
        std::string bytes; // empty: no file
        bool loads;
    } cases[] = {
        {"missing", "", false},
        {"a score", score, true},
        {"a score cut short", score.substr(0, score.size() * 3 / 4), false},
        {"a MIDI file", std::string("MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\0\4\0\xFF\x2F\0", 26), false},
    };
    for (const Case& c : cases) {
        fs::remove(folder.Path() / "data/Start.STM");
        if (!c.bytes.empty())
            folder.Write("data/Start.STM", c.bytes);
        // Each round loads into a fresh, empty document, so neither the score from the round
        // before nor the fixture's own can be mistaken for something read from the file.
        ASSERT_GT(CreateDocumentSlot(), 0);
        // The score cut to three quarters begins like a good file and fails only later, so records
        // may already have been read. The MIDI file is complete, with a single empty track, and is
        // refused for its kind. In both cases no staff and no measure may remain.
        EXPECT_EQ(LoadDefaultDocument(), c.loads) << c.name;
        if (c.loads) {
            EXPECT_EQ(ScoreBuilder::Dump(), whole) << c.name;
            continue;
        }
        // Nothing of a file that was not read stays in the document.
        EXPECT_FALSE(StaffSpec::Exists(1)) << c.name;
        EXPECT_EQ(MSPEC::CountMeasures(), 0) << c.name;
    }
}

} // namespace
