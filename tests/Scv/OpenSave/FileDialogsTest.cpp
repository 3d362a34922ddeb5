// The open and save dialogs by dialog kind, answered by the recording service: what each dialog asks (title,
// filters with the extensions of the settings, start folder and name), the kinds of the chosen files, the folders
// remembered for the next dialog, and what a cancel leaves.

#include "Scv/OpenSave/FileDialogs.h"

#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Output/FileReference.h"
#include "Mensor/Util/BoundedCopy.h"
#include "Mensor/Util/MensorErrors.h"
#include "Scv/OpenSave/ScoreFileWorkers.h"
#include "Scv/Win/Prefs/Folders.h"
#include "Scv/Win/Prefs/Settings.h"
#include "Scv/Win/Prefs/StartupUpkeep.h"
#include "support/CleanState.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

class FileDialogsTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        ASSERT_TRUE(SafeWideStrCopy(SettingsFilePath, MAX_PATH, scratch.WideFile("scorvo.INI").c_str()));
        for (const char* name : {"music", "root", "libraries", "templates", "elsewhere"})
            fs::create_directory(scratch.Path() / name);
        ASSERT_TRUE(SafeWideStrCopy(CurrentMusicFolder, MAX_PATH, Wide("music").c_str()));
        ASSERT_TRUE(SafeWideStrCopy(ProgramFolders.root, MAX_PATH, Wide("root").c_str()));
        ASSERT_TRUE(SafeWideStrCopy(ProgramFolders.libraries, MAX_PATH, Wide("libraries").c_str()));
        ASSERT_TRUE(SafeWideStrCopy(ProgramFolders.templates, MAX_PATH, Wide("templates").c_str()));
    }
    std::u16string Wide(const std::string& name) const { return scratch.WideFile(name); }
    // A score of the program's writer at the path.
    void WriteScore(const std::string& name) {
        const int16_t document = NewEmptyDocument(true, false);
        ASSERT_GT(document, 0);
        ASSERT_TRUE(ScoreBuilder::BuildFullScore(scratch.Path().string()));
        MENSORFILE file(Wide(name).c_str());
        ASSERT_TRUE(SaveDocumentWorker(nullptr, document, file, false, false, false, FileKind::Score));
        CloseDocumentRecord(document);
    }
    // A Standard MIDI File's header and an empty track.
    void WriteMidi(const std::string& name) const {
        scratch.Write(name, std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk\0\0\0\x04\0\xFF\x2F\0", 26) +
                                std::string(16, '\0'));
    }
    const FileQuestion& Asked() const { return ui->fileQuestions.back(); }

    ScratchFolder scratch;
};

TEST_F(FileDialogsTest, PatternsComeFromTheExtensionSettings) {
    struct Case {
        int id;
        const char16_t* pattern;
    } cases[] = {
        {400, u"*.mus"}, {402, u"*.mid;*.midi"}, {405, u"*.ps "}, {417, u"*.htm;*.HTML"}, {415, u"*.*"},
        {461, u"*.*"},   {462, u"*.pdf"},        {399, u"*.*"},   {463, u"*.*"},          {457, u"*.jpg"},
    };
    for (const Case& c : cases) {
        WCHAR buffer[32] = {};
        EXPECT_EQ(GetFilterPattern(c.id, buffer, 32), static_cast<int>(std::u16string(c.pattern).size())) << c.id;
        EXPECT_EQ(std::u16string(buffer), c.pattern) << c.id;
        EXPECT_EQ(GetFilterPattern(c.id, nullptr, 0), static_cast<int>(std::u16string(c.pattern).size())) << c.id;
    }
    // MusicXML scores: the setting's extension and the format's own plain and compressed ones.
    WCHAR music[32] = {};
    GetFilterPattern(423, music, 32);
    EXPECT_EQ(std::u16string(music), u"*.xml;*.musicxml;*.mxl");
    // Standard MIDI Files: the setting's extension and the format's own short and long ones, each once.
    ASSERT_TRUE(SafeWideStrCopy(FileKindExtensions[2], kExtensionLength, u".smf"));
    WCHAR midi[32] = {};
    GetFilterPattern(402, midi, 32);
    EXPECT_EQ(std::u16string(midi), u"*.smf;*.mid;*.midi");
    ASSERT_TRUE(SafeWideStrCopy(FileKindExtensions[2], kExtensionLength, u".MIDI"));
    GetFilterPattern(402, midi, 32);
    EXPECT_EQ(std::u16string(midi), u"*.MIDI;*.mid");
    // A setting that moved an extension, and one that emptied it.
    ASSERT_TRUE(SafeWideStrCopy(FileKindExtensions[0], kExtensionLength, u".sco"));
    FileKindExtensions[2][0] = 0;
    WCHAR buffer[4] = {};
    EXPECT_EQ(GetFilterPattern(400, buffer, 4), 5);
    EXPECT_EQ(std::u16string(buffer), u"*.s") << "cut to the buffer";
    WCHAR whole[16] = {};
    GetFilterPattern(402, whole, 16);
    EXPECT_EQ(std::u16string(whole), u"*.*");
}

TEST_F(FileDialogsTest, TheFilterStringListsEachDescribedFilterAndKeepsItsDefaultExtension) {
    FileDialogContext context;
    ASSERT_TRUE(LoadDialogKind(context, DialogKind::SaveScoreAs));
    EXPECT_EQ(context.style, kSaveDialogStyle);
    static constexpr char16_t kExpected[] =
        u"Scorvo Documents (*.mus)\0*.mus\0Scorvo Templates (*.stm)\0*.stm\0"
        u"MIDI Files (*.mid;*.midi)\0*.mid;*.midi\0Text Transport Files (*.mtf)\0*.mtf\0\0";
    EXPECT_EQ(BuildFilterString(context), std::u16string(kExpected, std::size(kExpected) - 1));
    ASSERT_EQ(context.filters.size(), 4u);
    EXPECT_EQ(context.filters[0].fileKind, FileKind::Score);
    EXPECT_EQ(std::u16string(context.filters[0].extension), u".mus");
    EXPECT_EQ(context.filters[2].fileKind, FileKind::MidiFile);

    // The open dialog of scores lists the kinds it names, first all of them at once; the other binary score kinds
    // only pass its check.
    FileDialogContext open;
    ASSERT_TRUE(LoadDialogKind(open, DialogKind::OpenScore));
    EXPECT_EQ(open.style, kOpenDialogStyle);
    const std::u16string listed = BuildFilterString(open);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), u'\0'), 2 * 8 + 1);
    EXPECT_GT(open.filters.size(), 8u);
    EXPECT_EQ(listed.substr(0, listed.find(u'\0')),
              u"All Readable Files (*.mus;*.stm;*.mid;*.midi;*.xml;*.musicxml;*.mxl;*.bak;*.asv)");

    // The trailing blank of the PostScript extension stays in the entry.
    FileDialogContext eps;
    ASSERT_TRUE(LoadDialogKind(eps, DialogKind::SaveEps));
    eps.filters[0].patternId = 405;
    BuildFilterString(eps);
    EXPECT_EQ(std::u16string(eps.filters[0].extension), u".ps ");

    FileDialogContext none;
    EXPECT_FALSE(LoadDialogKind(none, 150));
    EXPECT_TRUE(none.filters.empty());
}

TEST_F(FileDialogsTest, SaveAsAsksWithTheFiltersTitleFolderAndTheNameOfTheScore) {
    MENSORFILE file(Wide("music/Menuett.mus").c_str());
    file.fileType = FileKind::Score;
    ui->AnswerFile(Wide("music/Copy.mid"), 2);
    ASSERT_TRUE(ChooseFileToSave(nullptr, file, DialogKind::SaveScoreAs, 1));
    const FileQuestion& q = Asked();
    EXPECT_TRUE(q.save);
    EXPECT_EQ(q.dialogKind, DialogKind::SaveScoreAs);
    EXPECT_EQ(q.title, u"Save As");
    ASSERT_EQ(q.filters.size(), 4u);
    EXPECT_EQ(q.filters[0].description, u"Scorvo Documents");
    EXPECT_EQ(q.filters[0].patterns, u"*.mus");
    EXPECT_EQ(q.filters[0].extension, u"mus");
    EXPECT_EQ(q.filters[2].extension, u"mid");
    EXPECT_EQ(q.folder, Wide("music"));
    EXPECT_EQ(q.name, u"Menuett.mus") << "a file in the start folder shows its name alone";
    // The chosen filter gives the kind.
    EXPECT_EQ(std::u16string(file.path), Wide("music/Copy.mid"));
    EXPECT_EQ(file.fileType, FileKind::MidiFile);

    // A file elsewhere keeps its folder; a file of another kind than the dialog's first filter shows no name; without
    // keeping the name none is shown.
    MENSORFILE elsewhere(Wide("elsewhere/Menuett.mus").c_str());
    elsewhere.fileType = FileKind::Score;
    EXPECT_FALSE(ChooseFileToSave(nullptr, elsewhere, DialogKind::SaveScoreAs, 1));
    EXPECT_EQ(Asked().name, Wide("elsewhere/Menuett.mus"));
    EXPECT_EQ(std::u16string(elsewhere.path), Wide("elsewhere/Menuett.mus")) << "a cancel changes nothing";
    elsewhere.fileType = FileKind::MidiFile;
    EXPECT_FALSE(ChooseFileToSave(nullptr, elsewhere, DialogKind::SaveScoreAs, 1));
    EXPECT_EQ(Asked().name, u"");
    elsewhere.fileType = FileKind::Score;
    EXPECT_FALSE(ChooseFileToSave(nullptr, elsewhere, DialogKind::SaveScoreAs, 0));
    EXPECT_EQ(Asked().name, u"");
}

TEST_F(FileDialogsTest, ANameEndingInTheExtensionOfAnotherKindSavesThatKind) {
    // Save As lists scores, templates, MIDI files and transport files; the worksheet dialog worksheets, scores and
    // MIDI files, the first two both ".mus".
    struct Case {
        int dialog;
        const char* name;
        int filter;
        int32_t kind;
    } cases[] = {
        {DialogKind::SaveScoreAs, "a.mid", 0, FileKind::MidiFile},
        {DialogKind::SaveScoreAs, "a.MIDI", 0, FileKind::MidiFile},
        {DialogKind::SaveScoreAs, "a.mtf", 0, FileKind::Transport},
        {DialogKind::SaveScoreAs, "a.mid", 3, FileKind::MidiFile},
        {DialogKind::SaveScoreAs, "a.mus", 2, FileKind::Score},
        {DialogKind::SaveScoreAs, "a.stm", 2, FileKind::Score},
        {DialogKind::SaveScoreAs, "a.mid.mus", 2, FileKind::Score},
        {DialogKind::SaveScoreAs, "a.mid", 2, FileKind::MidiFile},
        // A name of no kind the dialog lists, or without an extension, keeps the chosen filter's kind.
        {DialogKind::SaveScoreAs, "a.txt", 2, FileKind::MidiFile},
        {DialogKind::SaveScoreAs, "a", 0, FileKind::Score},
        {DialogKind::SaveScoreAs, "mid", 3, FileKind::Transport},
        {DialogKind::SaveUnnamedScore, "a.mid", 0, FileKind::MidiFile},
        {DialogKind::SaveWorksheetAs, "a.mus", 0, FileKind::Worksheet},
        {DialogKind::SaveWorksheetAs, "a.mus", 1, FileKind::Score},
        {DialogKind::SaveWorksheetAs, "a.mid", 0, FileKind::MidiFile},
        {DialogKind::SaveUnnamedWorksheet, "a.mus", 2, FileKind::Worksheet},
    };
    for (const Case& c : cases) {
        MENSORFILE file;
        ui->AnswerFile(Wide(std::string("music/") + c.name), c.filter);
        ASSERT_TRUE(ChooseFileToSave(nullptr, file, c.dialog, 0)) << c.name;
        EXPECT_EQ(std::u16string(file.path), Wide(std::string("music/") + c.name)) << "the name is kept";
        EXPECT_EQ(file.fileType, c.kind) << c.dialog << " " << c.name << " filter " << c.filter;
    }
    // The extension of the settings names the kind too.
    ASSERT_TRUE(SafeWideStrCopy(FileKindExtensions[2], kExtensionLength, u".smf"));
    MENSORFILE file;
    ui->AnswerFile(Wide("music/a.smf"), 0);
    ASSERT_TRUE(ChooseFileToSave(nullptr, file, DialogKind::SaveScoreAs, 0));
    EXPECT_EQ(file.fileType, FileKind::MidiFile);
}

TEST_F(FileDialogsTest, TheFolderOfAConfirmedDialogIsRememberedForItsKind) {
    MENSORFILE file;
    // Scores: the music folder, also in "LastMusicDir".
    ui->AnswerFile(Wide("elsewhere/a.mus"));
    ASSERT_TRUE(ChooseFileToSave(nullptr, file, DialogKind::SaveScoreAs, 0));
    EXPECT_EQ(std::u16string(CurrentMusicFolder), Wide("elsewhere"));
    WCHAR last[MAX_PATH] = {};
    ReadSettingString(Setting::LastMusicDir, u"", last, MAX_PATH);
    EXPECT_EQ(std::u16string(last), Wide("elsewhere"));
    EXPECT_FALSE(ChooseFileToSave(nullptr, file, DialogKind::SaveEps, 0));
    EXPECT_EQ(Asked().folder, Wide("elsewhere"));

    // Libraries: their own folder and setting, which the score dialogs leave alone.
    EXPECT_FALSE(ChooseFileToSave(nullptr, file, DialogKind::SaveLibrary, 0));
    EXPECT_EQ(Asked().folder, Wide("libraries"));
    ui->AnswerFile(Wide("music/marks.lib"));
    ASSERT_TRUE(ChooseFileToSave(nullptr, file, DialogKind::SaveLibrary, 0));
    EXPECT_EQ(std::u16string(ProgramFolders.libraries), Wide("music"));
    WCHAR libraries[MAX_PATH] = {};
    ReadSettingString(Setting::LibDir, u"", libraries, MAX_PATH);
    EXPECT_EQ(std::u16string(libraries), Wide("music"));
    EXPECT_EQ(std::u16string(CurrentMusicFolder), Wide("elsewhere"));

    // Templates start in theirs and do not move it; a folder inside the program's root is never remembered.
    WCHAR start[MAX_PATH] = {};
    ASSERT_TRUE(GetDialogStartFolder(DialogKind::OpenTemplate, start, MAX_PATH));
    EXPECT_EQ(std::u16string(start), Wide("templates"));
    RememberDialogFolder(DialogKind::OpenTemplate, Wide("music").c_str(), false);
    EXPECT_EQ(std::u16string(ProgramFolders.templates), Wide("templates"));
    ui->AnswerFile(Wide("root/a.mus"));
    ASSERT_TRUE(ChooseFileToSave(nullptr, file, DialogKind::SaveScoreAs, 0));
    EXPECT_EQ(std::u16string(CurrentMusicFolder), Wide("elsewhere"));
    EXPECT_FALSE(GetDialogStartFolder(DialogKind::NewDocumentOptions, start, MAX_PATH));
}

TEST_F(FileDialogsTest, AnOpenDialogRefusesAFileOfAKindNoFilterTakesAndStaysOpen) {
    WriteScore("music/score.mus");
    scratch.Write("music/notes.txt", std::string(64, 'x'));
    ui->AnswerFile(Wide("music/notes.txt"));
    ui->AnswerFile(Wide("music/score.mus"));
    MENSORFILE file;
    ASSERT_TRUE(ChooseFileToOpen(nullptr, file, DialogKind::OpenScore, 0));
    EXPECT_EQ(ui->fileQuestions.size(), 1u) << "one dialog, answered twice";
    EXPECT_FALSE(Asked().save);
    EXPECT_EQ(std::u16string(file.path), Wide("music/score.mus"));
    EXPECT_EQ(file.fileType, FileKind::Score);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(Narrow(ui->messages[0].text).find("notes.txt\" is not of a kind"), std::string::npos)
        << Narrow(ui->messages[0].text);

    // Refused to the end: the dialog is cancelled and the context keeps its file.
    MENSORFILE kept(Wide("music/score.mus").c_str());
    ui->AnswerFile(Wide("music/notes.txt"));
    ui->AnswerFile(Wide("music/missing.mus"));
    EXPECT_FALSE(ChooseFileToOpen(nullptr, kept, DialogKind::OpenScore, 0));
    EXPECT_EQ(std::u16string(kept.path), Wide("music/score.mus"));
    EXPECT_EQ(ui->messages.size(), 3u) << "each refusal is told";

    // A dialog of any file takes the file as it is.
    ui->AnswerFile(Wide("music/notes.txt"));
    ASSERT_TRUE(ChooseFileToOpen(nullptr, file, DialogKind::OpenAnyFile, 0));
    EXPECT_EQ(file.fileType, kAnyFileKind);
}

TEST_F(FileDialogsTest, SeveralChosenScoresComeBackEachWithItsKind) {
    WriteScore("music/one.mus");
    WriteMidi("music/two.mid");
    ui->fileAnswers.push_back({{Wide("music/one.mus"), Wide("music/two.mid")}, 0, false});
    SCVLIST<MENSORFILE> files;
    ASSERT_TRUE(OpenFilesDialog(nullptr, MENSORFILE(), files, DialogKind::OpenScore));
    EXPECT_TRUE(Asked().multiSelect);
    ASSERT_EQ(files.GetSize(), 2);
    EXPECT_EQ(files[0].fileType, FileKind::Score);
    EXPECT_EQ(std::u16string(files[1].path), Wide("music/two.mid"));
    EXPECT_EQ(files[1].fileType, FileKind::MidiFile);

    // One file of a wrong kind refuses the whole choice.
    scratch.Write("music/notes.txt", std::string(64, 'x'));
    ui->fileAnswers.push_back({{Wide("music/two.mid"), Wide("music/notes.txt")}, 0, false});
    EXPECT_FALSE(OpenFilesDialog(nullptr, MENSORFILE(), files, DialogKind::OpenScore));
    EXPECT_EQ(files.GetSize(), 2);
}

TEST_F(FileDialogsTest, WhatNoDialogCanTakeIsRefused) {
    // A kind the resource library does not describe shows nothing.
    MENSORFILE file;
    ui->AnswerFile(Wide("music/a.mus"));
    EXPECT_FALSE(ChooseFileToSave(nullptr, file, 150, 0));
    EXPECT_TRUE(ui->fileQuestions.empty());
    // A path longer than a file context holds is told and refused.
    ui->fileAnswers.clear();
    ui->AnswerFile(Wide("music/" + std::string(300, 'n') + ".mus"));
    EXPECT_FALSE(ChooseFileToSave(nullptr, file, DialogKind::SaveScoreAs, 0));
    EXPECT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(file.path[0], 0);
}

TEST_F(FileDialogsTest, TheDialogsAskWithWhatEachKindGives) {
    struct Case {
        int kind;
        bool save;
        const char16_t* title;
        const char16_t* firstPatterns;
    } cases[] = {
        {DialogKind::OpenScore, false, u"Open", u"*.mus;*.stm;*.mid;*.midi;*.xml;*.musicxml;*.mxl;*.bak;*.asv"},
        {DialogKind::ImportMusicXml, false, u"Import MusicXML", u"*.xml;*.musicxml;*.mxl"},
        {DialogKind::SaveUnnamedScore, true, u"Save", u"*.mus"},
        {DialogKind::SaveWorksheetAs, true, u"Save As", u"*.mus"},
        {DialogKind::OpenLibrary, false, u"Load Library", u"*.lib"},
        {DialogKind::SaveLibrary, true, u"Save Library", u"*.lib"},
        {DialogKind::OpenTrackSetup, false, u"Load MIDI Track Setup", u"*.trk"},
        {DialogKind::SaveTrackSetup, true, u"Save MIDI Track Setup", u"*.trk"},
        {DialogKind::SaveEps, true, u"Export EPS", u"*.eps"},
        {DialogKind::SavePng, true, u"Export PNG", u"*.png"},
        {DialogKind::SaveJpeg, true, u"Export JPEG", u"*.jpg"},
        {DialogKind::SaveTiff, true, u"Export TIFF", u"*.tif"},
        {DialogKind::SavePdf, true, u"Export PDF", u"*.pdf"},
        {DialogKind::OpenPicture, false, u"Place Graphic", u"*.*"},
    };
    for (const Case& c : cases) {
        MENSORFILE file;
        EXPECT_FALSE(ChooseFileToSave(nullptr, file, c.kind, 0)) << c.kind;
        ASSERT_EQ(Asked().dialogKind, c.kind);
        EXPECT_EQ(Asked().save, c.save) << c.kind;
        EXPECT_EQ(Asked().title, c.title) << c.kind;
        ASSERT_FALSE(Asked().filters.empty()) << c.kind;
        EXPECT_EQ(Asked().filters[0].patterns, c.firstPatterns) << c.kind;
    }
}

TEST_F(FileDialogsTest, ThePicturesDialogAsksWhetherToLinkTheFile) {
    SetEmbedPicturesSetting(false);
    MENSORFILE file;
    ui->fileAnswers.push_back({{Wide("music/picture.png")}, 0, false});
    scratch.Write("music/picture.png", std::string(64, 'p'));
    ASSERT_TRUE(ChooseFileToOpen(nullptr, file, DialogKind::OpenPicture, 1));
    EXPECT_FALSE(Asked().optionText.empty());
    EXPECT_TRUE(Asked().optionChecked) << "linked while pictures are not embedded";
    EXPECT_TRUE(GetEmbedPicturesSetting()) << "the box cleared: embedded";
    EXPECT_FALSE(ChooseFileToOpen(nullptr, file, DialogKind::OpenScore, 0));
    EXPECT_TRUE(Asked().optionText.empty());
}

} // namespace
