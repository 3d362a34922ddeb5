#include "Scv/OpenSave/ScoreFileWorkers.h"

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/ScoreFiles/ScoreFile.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/ScoreFiles/TransportFile.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/DocumentScope.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/FileChoosers.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/PathHelper.h"
#include "Scv/Midi/MidiFileWriterServices.h"
#include "Scv/OpenSave/DocumentNaming.h"
#include "Scv/OpenSave/FileImports.h"
#include "Scv/OpenSave/PracticeExportPrompt.h"
#include "Scv/PlugIns/InternalPlugins.h"

#include <iterator>
#include <string>

namespace {

bool failNextReplace = false;
const GlobalReset failNextReplaceReset([] { failNextReplace = false; });

bool IsImportedKind(int32_t kind) {
    return kind == FileKind::Transport || kind == FileKind::MidiFile || kind == FileKind::TransportLower;
}

// Kinds this program writes: the binary score file and the formats built on it, the text transport file and the
// Standard MIDI File.
bool IsWritableKind(int32_t kind) {
    return kind == FileKind::Score || kind == FileKind::Transport || kind == FileKind::MidiFile ||
           kind == FileKind::Worksheet || kind == FileKind::Assessment || kind == FileKind::Practice ||
           kind == FileKind::PracticeWithAssessment;
}

bool IsPracticeKind(int32_t kind) {
    return kind == FileKind::Assessment || kind == FileKind::Practice || kind == FileKind::PracticeWithAssessment;
}

} // namespace

bool CheckPracticeFile(int32_t kind, MENSORFILE* file) {
    // The practice kind is checked by the plug-in's item 1, the two assessment kinds by item 0.
    constexpr int kCheckAssessment = 0, kCheckPractice = 1;
    if (!IsPracticeKind(kind))
        return false;
    return InvokeInternalPlugin(InternalPluginKind::PracticeFiles,
                                kind == FileKind::Practice ? kCheckPractice : kCheckAssessment, 0, file);
}

namespace {

void SetUntitledTitle(EDOCREC& record) {
    record.untitledNumber = MakeUntitledName(record.title, std::size(record.title), true);
}

bool IsReadOnly(const MENSORFILE& file) {
    DWORD attributes = GetFileAttributesW(file.path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

} // namespace

void FailNextSaveBeforeReplace() {
    failNextReplace = true;
}

void SetTitleFromFileName(EDOCREC& record, const MENSORFILE& file) {
    const std::u16string name = file.GetFileName();
    const size_t n = std::min<size_t>(name.size(), std::size(record.title) - 1);
    name.copy(record.title, n);
    record.title[n] = 0;
}

void ResetUntitledCounter() {
    ResetUntitledNameCounter();
}

int16_t NewEmptyDocument(bool allocate, bool title) {
    UndoRecordingScope loading(kUndoRecordingBulk);
    int16_t slot = GetCurrentDocumentNumber();
    if (allocate) {
        DocumentScope making;
        slot = CreateDocumentSlot();
        if (slot <= 0)
            return 0;
        making.Keep();
    } else if (slot <= 0) {
        return 0;
    }
    ResetDocumentOptions();
    LoadDefaultFontsFromSettings();
    SaveDocumentOptions();
    CreateDefaultDurationAllotment();
    if (allocate) {
        EDOCREC record;
        GetDocumentRecord(record, slot);
        if (title)
            SetUntitledTitle(record);
        record.file.ClearPath();
        record.dirty = kDocumentUnchanged;
        record.inUse = 1;
        record.StoreAt(slot);
        SetDocumentDirtyValue(slot, kDocumentUnchanged);
    }
    return slot;
}

int TrimTrailingBackslashes(WCHAR* text) {
    int last = -1;
    for (int i = 0; text[i]; ++i)
        last = i;
    while (last >= 0 && (text[last] == u'\\' || text[last] == u' '))
        text[last--] = 0;
    return last;
}

int GetFileSaveType(bool saveAs) {
    bool worksheet = CountOtherIncis(OtherTag::WorksheetText, 1) > 0;
    if (worksheet)
        return saveAs ? SAVEAS_WANT_QM : SAVE_WANT_QM;
    return saveAs ? SAVEAS_WANT_MUS : SAVE_WANT_MUS_MID;
}

int OpenDocumentWorker(HWND owner, MENSORFILE& file, int16_t& documentOut, bool asTemplate, int upgradeOption1,
                       int upgradeOption2, bool untitledIfOld, bool untitledIfTemplate, int32_t* kindOut, bool quiet) {
    documentOut = 0;
    if (file.path[0] == 0) {
        if (!ChooseFileToOpen(owner, file, DialogKind::OpenScore, 0))
            return 0;
    }
    UndoRecordingScope loading(kUndoRecordingBulk);
    // A failed open makes the document current before current again.
    DocumentScope opening;
    int16_t slot = CreateDocumentSlot();
    if (slot <= 0)
        return 0;
    int32_t kind = FileKind::Unknown;
    int status = OpenFileByKind(owner, file, &kind, upgradeOption1 != 0, upgradeOption2 != 0, quiet);
    if (status != 0) {
        CloseDocumentRecord(slot);
        if (kindOut)
            *kindOut = kind;
        return status;
    }
    bool imported = IsImportedKind(kind);
    // The staves of a MIDI file take the catalogue's instruments that their track names name: clefs, transpositions,
    // abbreviated names and the groups of keyboards and ensembles. A transport file keeps the staves it describes.
    if (kind == FileKind::MidiFile && FitStavesToCatalogueInstruments() > 0)
        UpdateLayout(false, 1, kToLastPage, false, true);
    bool isTemplate = asTemplate;
    if (isTemplate)
        DeleteScoreFileHeaderFromDocument();
    SCOREFILEHEADER header;
    bool old = !isTemplate && header.LoadFromDocument() >= 0 &&
               header.fields.blocks[kSavedBlock].dataVersion < kCurrentLayoutVersion;
    EDOCREC record;
    GetDocumentRecord(record, slot);
    record.file = file;
    record.file.fileType = kind;
    bool untitled = imported || (isTemplate && untitledIfTemplate) || (old && untitledIfOld);
    if (untitled && imported && !isTemplate) {
        // An imported file's window is named after the file; with no path of its own, saving asks for a name.
        record.untitledNumber = 0;
        SetTitleFromFileName(record, file);
        record.file.ClearPath();
    } else if (untitled) {
        SetUntitledTitle(record);
        if (isTemplate)
            record.file.ClearPath();
    } else {
        record.untitledNumber = 0;
        SetTitleFromFileName(record, file);
    }
    record.dirty = isTemplate ? kDocumentUnchanged : (imported || old) ? kDocumentChanged : kDocumentUnchanged;
    record.inUse = 1;
    record.StoreAt(slot);
    SetDocumentDirtyValue(slot, record.dirty);
    documentOut = slot;
    if (kindOut)
        *kindOut = kind;
    opening.Keep();
    return 0;
}

bool SaveDocumentWorker(HWND owner, int16_t document, MENSORFILE& file, bool saveAs, bool backup, bool autoSave,
                        int32_t kind) {
    if (autoSave && (kind == FileKind::Assessment || kind == FileKind::PracticeWithAssessment ||
                     file.fileType == FileKind::Assessment || file.fileType == FileKind::PracticeWithAssessment))
        return false;
    const int32_t dirtyBefore = GetDocumentDirtyValue(document);
    const DocumentScope scope(document);
    auto done = [&](int status, const MENSORFILE* about) {
        // A MIDI file whose writing the user stopped is no error.
        if (status != 0 && status != MensorError::Cancelled)
            ReportMensorError(status, about);
        return status == 0;
    };
    bool hadPath = file.path[0] != 0;
    MENSORFILE target = file;
    if (saveAs || !hadPath) {
        // A document never saved is offered the name its window shows.
        if (!hadPath) {
            EDOCREC record(document);
            target.SetPath(record.title);
            target.fileType = kind;
        }
        if (!ChooseFileToSave(owner, target, GetFileSaveType(saveAs), 1))
            return false;
        // The kind the dialog gives the chosen name (its filter's, or the one its extension names); none saves
        // nothing.
        kind = target.fileType;
        if (kind == 0)
            return false;
    }
    target.fileType = kind;
    // A kind this program cannot write is refused before anything is touched.
    if (!IsWritableKind(kind))
        return done(MensorError::UnknownKind, &target);
    if (IsReadOnly(target)) {
        ReportMensorError(MensorError::ReadOnlyTarget, target.path);
        return false;
    }
    // The practice formats are saved only when their built-in plug-in agrees; it shows its own messages. Without
    // the plug-in this program cannot write them.
    if (IsPracticeKind(kind) && !IsInternalPluginLoaded(InternalPluginKind::PracticeFiles))
        return done(MensorError::UnknownKind, &target);
    if (IsPracticeKind(kind) && (!ShowPracticeExportMessage(nullptr) || !CheckPracticeFile(kind, &target)))
        return false;
    if (*FindPathFileName(target.path) == 0)
        return done(MensorError::NoFileName, &target);
    MENSORFILE temp = target;
    int status = temp.CreateBeside(target);
    temp.fileType = kind;
    if (status == 0) {
        SaveDocumentOptions();
        status = kind == FileKind::Transport  ? WriteTransportFile(temp)
                 : kind == FileKind::MidiFile ? Subsystem<MidiFileWriterServices>().WriteMidiFile(temp)
                                              : SaveScoreFile(temp, target.path);
        int closed = temp.Close();
        if (status == 0)
            status = closed;
    }
    if (status != 0) {
        if (temp.path[0])
            temp.Delete();
        return done(status, &target);
    }
    // The previous file's content is kept whole beside the backup, and takes the backup's name only once the target
    // is replaced: a save that fails never costs the older backup.
    MENSORFILE backupFile, pendingBackup;
    bool backingUp = backup && hadPath && !saveAs && target.Exists();
    if (backingUp) {
        MakeBackupName(target, backupFile, nullptr, u".bak");
        backingUp = !backupFile.SamePath(target);
        if (backingUp) {
            if (pendingBackup.MakeNameBeside(backupFile) != 0 || target.KeepContentAs(pendingBackup) != 0) {
                target.win32Error = pendingBackup.win32Error;
                ReportMensorError(MensorError::NoBackupCopy, &target);
                backingUp = false;
            }
        }
    }
    const bool failingReplace = failNextReplace;
    failNextReplace = false;
    if (failingReplace || temp.ReplaceFile(target) != 0) {
        temp.Delete();
        if (backingUp)
            pendingBackup.Delete();
        return done(MensorError::RenameFailed, &target);
    }
    if (backingUp && pendingBackup.RenameOver(backupFile) != 0) {
        pendingBackup.Delete();
        target.win32Error = backupFile.win32Error;
        ReportMensorError(MensorError::NoBackupCopy, &target);
    }
    // A transport or Standard MIDI File is a copy of the music: the document keeps its own file, title and unsaved
    // changes, so that its next save still writes the score and closing it still asks.
    if (IsImportedKind(kind)) {
        SetDocumentDirtyValue(document, dirtyBefore);
        file = target;
        return done(0, nullptr);
    }
    EDOCREC record;
    GetDocumentRecord(record, document);
    // An automatic copy leaves the document its own file and title: the next save goes where the user saved it.
    if (!autoSave) {
        record.file = target;
        record.file.fileType = kind;
        record.untitledNumber = 0;
    }
    record.inUse = 1;
    record.dirty = autoSave ? kDocumentAutoSaved : kDocumentUnchanged;
    record.StoreAt(document);
    SetDocumentDirtyValue(document, record.dirty);
    file = target;
    return done(0, nullptr);
}

void MakeBackupName(const MENSORFILE& file, MENSORFILE& backup, const WCHAR* backupFolder, const WCHAR* pattern) {
    backup = file;
    if (backupFolder && backupFolder[0]) {
        std::u16string_view folder(backupFolder);
        std::u16string_view path(file.path);
        if (path.substr(0, folder.size()) != folder)
            backup.SetPath(JoinPath(folder, FindPathFileName(file.path)).c_str());
    }
    ApplyExtensionPattern(pattern, backup.path, MAX_PATH);
}

bool ApplyExtensionPattern(const WCHAR* pattern, WCHAR* path, int size) {
    if (!pattern || !path)
        return false;
    std::u16string text(path);
    size_t nameAt = static_cast<size_t>(FindPathFileName(path) - path);
    size_t dot = text.find_last_of(u'.');
    if (dot == std::u16string::npos || dot < nameAt)
        dot = text.size();
    std::u16string old = dot < text.size() ? text.substr(dot) : std::u16string(u".");
    std::u16string rebuilt;
    for (size_t i = 0; pattern[i]; ++i) {
        if (pattern[i] == u'*')
            return true;
        if (pattern[i] == u'?') {
            if (i < old.size())
                rebuilt += old[i];
        } else {
            rebuilt += pattern[i];
        }
    }
    std::u16string result = text.substr(0, dot) + rebuilt;
    if (result.size() >= static_cast<size_t>(size))
        return false;
    result.copy(path, result.size());
    path[result.size()] = 0;
    return EqualsNoCaseAscii(rebuilt, old);
}

// A document without a worksheet text saves as a score or MIDI file; one with any text as a worksheet.
SCV_TEST(GetFileSaveType, SaveScorvoFile) {
    constexpr uint16_t kTextCmper = 1;
    DeleteOtherRecords(OtherTag::WorksheetText, kTextCmper);
    LONGS_EQUAL(SAVE_WANT_MUS_MID, GetFileSaveType(false));
    LONGS_EQUAL(SAVEAS_WANT_MUS, GetFileSaveType(true));
    SaveOtherString(OtherTag::WorksheetText, kTextCmper, 0, "<RizorevSegment></RizorevSegment>");
    LONGS_EQUAL(SAVE_WANT_QM, GetFileSaveType(false));
    LONGS_EQUAL(SAVEAS_WANT_QM, GetFileSaveType(true));
}
