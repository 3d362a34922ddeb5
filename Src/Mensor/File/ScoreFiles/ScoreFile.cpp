/*
 * Opens a score file into the current document, finishes imported music and saves the document as
 * a binary score. Opening finds the kind from the file's content, lets ReadFileByKind choose the
 * reader, closes the file and only then reports an error or finishes the document. Both readers
 * fill a header object that is stored in the document once the rest has been read. Saving runs the
 * other way: graphics packed, header built and written, header stored, then the body's chunks.
 */
#include "Mensor/File/ScoreFiles/ScoreFile.h"

#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/TextConversionOptions.h"
#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/ScoreFiles/OlderBlockFile.h"
#include "Mensor/File/ScoreFiles/ScoreFileBody.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/Stores/DataCheckServices.h"
#include "Mensor/File/Stores/LayoutServices.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/MensorFile.h"

#include <cmath>

namespace {

// A MIDI file's systems at the size engravers give a score's staves: 6.8 mm, where the full size is 8.5 mm.
constexpr int16_t kFullSystemPercent = 100, kImportedSystemPercent = 80;

bool IsBinaryScoreKind(int32_t kind) {
    switch (kind) {
    case FileKind::Score:
    case FileKind::ScoreWithoutEntries:
    case FileKind::Worksheet:
    case FileKind::Assessment:
    case FileKind::Practice:
    case FileKind::PracticeWithAssessment:
        return true;
    default:
        return false;
    }
}

// A file whose first bytes named its kind and whose data then ran out was cut short.
int CutShortIsDamage(int status) {
    // Other codes pass through unchanged, 0 among them, so any reader's result can be wrapped in
    // this.
    return status == MensorError::EndOfFile ? MensorError::CutShort : status;
}

} // namespace

void MarkSymbolFontsAfterRead(bool binaryScore) {
    TextEngineServices& text = Subsystem<TextEngineServices>();
    bool unlistedSeen = false;
    // The marks are set for every kind of source; the encoding pass after them is kept for binary
    // scores and depends on the program option.
    text.MarkSymbolFonts(true, false, unlistedSeen);
    if (binaryScore && FixSymbolFontsOnOpen())
        text.FixSymbolFontEncodings();
}

void FinishImportedScore() {
    Notify<DataCheckServices>().CleanUpImportedScore(true);
    RefreshFontData();
    // A reference into the live options: both page steps change them in place, and the save at the
    // end stores the result.
    ScorePageFormat& format = GetDocOptions().pageFormat;
    int16_t lastTextPage = 0;
    FormatImportedMidiPages(format, GetLastOtherCmper(OtherTag::PageTextAssign, lastTextPage));
    // Has to follow the step above, which may lower the system percentage from 100 to 80; the fit
    // scales the staves by that percentage.
    FitPageReductionToStaves(format, Subsystem<LayoutServices>().GetScoreLowestStaffBottom());
    SaveDocumentOptions();
}

void FormatImportedMidiPages(ScorePageFormat& format, bool pageTexts) {
    // Only exactly 100 is replaced, so a size that was chosen otherwise stays, and a second call
    // changes nothing more.
    if (format.Word(ScorePageFormat::kSystemPercentWord) == kFullSystemPercent)
        format.Word(ScorePageFormat::kSystemPercentWord) = kImportedSystemPercent;
    if (!pageTexts)
        format.Word(ScorePageFormat::kFirstSystemSwitchWord) = 0;
}

// The staff bottom is 0 or negative, so subtracting it makes the sum grow with the depth of the
// staves, and a larger sum gives a smaller reduction. The product is taken in 64 bits because a
// 32-bit depth times a percentage can pass the 32-bit range.
void FitPageReductionToStaves(ScorePageFormat& format, int32_t lowestStaffBottom) {
    constexpr int kReductionWord = 4;
    // The page height the staves may take: page word 7 less words 5, 13 and 15.
    constexpr int kRoomWord = 7, kRoomLessWords[] = {5, 13, 15};
    // The staves as tall as the systems' scaling draws them.
    int64_t room = int64_t{format.Word(kRoomWord)} -
                   int64_t{lowestStaffBottom} * format.Word(ScorePageFormat::kSystemPercentWord) / kFullSystemPercent;
    for (int word : kRoomLessWords)
        room -= format.Word(word);
    // Without room for the staves the reduction stays: a negative one would turn the page over.
    if (room <= 0)
        return;
    // With word 7 at 160, a staff bottom of -4750 at 80 % and the three other words 0, the sum is
    // 160 + 3800 = 3960. A page height of 3168 then turns a reduction of 100 into 80.
    const double fitted = std::round(double(format.Word(kReductionWord)) * format.height / double(room));
    if (fitted < format.Word(kReductionWord))
        format.Word(kReductionWord) = static_cast<int16_t>(fitted);
}

int ReadFileByKind(HWND owner, MENSORFILE& file, int32_t* kindOut, bool showStatus, bool wait) {
    int32_t kind = FileKind::Unknown;
    int status = DetermineFileType(file, kind);
    // Stored before any check, so the caller learns the kind even when the read is refused or
    // fails.
    if (kindOut)
        *kindOut = kind;
    // These kinds have errors of their own, which go ahead of whatever status the kind test gave.
    if (kind == FileKind::Transport || kind == FileKind::TransportLower)
        return MensorError::TransportFile;
    if (kind == FileKind::Lesson)
        return MensorError::LessonFile;
    if (status != 0 || kind == FileKind::MidiFile)
        return status;
    // Lasts until the function returns, by whichever path, so the failing reads are covered too.
    UndoRecordingScope reading(kUndoRecordingBulk);
    // The kind test has read from the file, and both readers expect to begin at its first byte.
    if ((status = file.Seek(0)) != 0)
        return status;
    if (IsBinaryScoreKind(kind)) {
        SCOREFILEHEADER header;
        if ((status = header.Read(file)) != 0)
            return CutShortIsDamage(status);
        // Tested before the body is read, because that read empties the document: a file of a
        // newer layout leaves it untouched.
        if (header.fields.blocks[kSavedBlock].dataVersion > kCurrentLayoutVersion)
            return MensorError::NewerVersion;
        // The header is stored after the body, which clears the document's records first, and only
        // when the body was read whole or with parts left out.
        if ((status = ReadScoreFileBody(file, header, owner, showStatus, wait)) == 0)
            header.StoreInDocument();
        return CutShortIsDamage(status);
    }
    if (kind == FileKind::OldBlockFormat) {
        SCOREFILEHEADER header;
        if ((status = ReadBlockFile(owner, file, header, showStatus, wait)) == 0)
            header.StoreInDocument();
        return CutShortIsDamage(status);
    }
    // Kinds without a reader here also end with 0; OpenScoreFile turns that into UnknownKind by
    // looking at the kind.
    return 0;
}

int OpenScoreFile(HWND owner, MENSORFILE& file, int32_t* kindOut, bool showStatus, bool wait, bool quiet) {
    (void)quiet;
    int status = file.Open(0);
    if (status != 0) {
        ReportMensorError(status, &file);
        return status;
    }
    // A local kind is used because the checks below need it even when the caller passes no
    // kindOut.
    int32_t kind = FileKind::Unknown;
    status = ReadFileByKind(owner, file, &kind, showStatus, wait);
    file.Close();
    // A Standard MIDI File is left to the program's importer.
    if (status == 0 && kind != FileKind::MidiFile && kind != FileKind::Score && kind != FileKind::OldBlockFormat &&
        kind != FileKind::Worksheet && kind != FileKind::Assessment && kind != FileKind::Practice)
        status = MensorError::UnknownKind;
    // A file named as a MIDI file that is not one is told so.
    if (status == MensorError::UnknownKind && HasMidiFileName(file))
        status = MensorError::NotMidiFile;
    if (kind != FileKind::MidiFile) {
        if (status != 0) {
            ReportMensorError(status, &file);
        } else {
            // Runs only for a document that was read without error, and after the file is closed.
            LoadDocumentOptions();
            CheckMusicFont();
            SaveDocumentOptions();
            Notify<LayoutServices>().RunStaffGroupPassAfterRead();
        }
    }
    if (kindOut)
        *kindOut = kind;
    return status;
}

int SaveScoreFile(MENSORFILE& file, const WCHAR*) {
    // Comes first because it renumbers graphic files and the records that name them; the sections
    // written later must hold the new numbers.
    PackGraphicFiles();
    int status = file.Seek(0);
    if (status != 0)
        return status;
    SCOREFILEHEADER header;
    header.LoadFromDocument();
    // The header names the document as its file information names it now.
    header.FillFromFileInfo();
    // A file without a type of its own is saved as an ordinary score.
    header.Prepare(false, file.fileType ? file.fileType : FileKind::Score);
    // Must be set before the header is written. With this flag the reader insists on an end chunk
    // and takes a file that stops between two chunks as cut short; without it, that would count as
    // a proper end.
    header.fields.flags[0] |= kHeaderEndMarkerWritten;
    if ((status = header.Write(file)) != 0)
        return status;
    {
        // Recording is off for this block alone, so that storing the header leaves no undo step
        // behind a save.
        UndoRecordingScope storing(kUndoRecordingOff);
        header.StoreInDocument();
    }
    // The body starts where the header's write left the file position, so nothing may move it in
    // between.
    return WriteScoreFileBody(file);
}
