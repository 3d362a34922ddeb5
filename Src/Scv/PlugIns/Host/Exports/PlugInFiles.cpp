// Document files and window lists for plug-ins: the path of an open document, score files opened and saved, the
// document windows. Paths are UTF-16 for callers of the host's layout on, else 8-bit text of the system code page.

#include "Scv/PlugIns/Host/Exports/PlugInFiles.h"

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/DocumentScope.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/ExportGuard.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/PathHelper.h"
#include "Scv/Clipboard/MusicClipboard.h"
#include "Scv/Midi/ClipMidiFile.h"
#include "Scv/Midi/RytmexMidiFile.h"
#include "Scv/OpenSave/ScoreFileWorkers.h"
#include "Scv/PlugIns/Host/PlugInCallFrames.h"
#include "Scv/PlugIns/Host/PlugInPaths.h"
#include "Scv/PlugIns/Host/PlugInShellServices.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "Scv/Win/Prefs/ProgramOptions.h"
#include "Scv/Win/Prefs/Settings.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gives plug-ins document paths and window records, opens and saves score files, and passes music
// on as clip files or imported MIDI. Paths come in through CallerPath as UTF-16 and go out through
// WriteCallerPath or a window record, with the version argument choosing the caller's layout. The
// list of clip files is the state this code keeps between calls: SX_CopyCutMusic adds a file and
// returns its token, SX_InsertMergeMusic pastes by that token, and SX_DisposeScvClipFileToken
// deletes the file and frees the token for reuse. Two tests at the end compare the path forms.
constexpr int kFilePathUnits = kPlugInPathUnits;

// The record of one window in the host's layout.
EXDocWindow2012 WindowRecord(const PlugInScoreWindow& window) {
    EXDocWindow2012 record{};
    const int16_t document = window.document;
    EDOCREC stored;
    // A window whose document has no record still gets its entry in the list, with the path left
    // empty by the zeroed record.
    if (GetDocumentRecord(stored, document))
        stored.file.GetPathWide(reinterpret_cast<WCHAR*>(record.path), kFilePathUnits);
    // The layout has 32 bits for the window, so only the low 32 bits of the pointer value reach
    // the plug-in.
    record.window = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window.frame));
    record.document = document;
    record.current = window.current ? 1 : 0;
    // Without a view state the three fields stay 0, which a caller cannot tell from a window that
    // is not in page view.
    if (window.hasState) {
        record.pageView = window.viewMode == ViewMode::Page ? 1 : 0;
        record.zoom = window.zoom;
        record.position = window.page;
    }
    record.scroll = window.scroll;
    return record;
}

// The 8-bit form of older callers.
PlugInDocWindowA Narrow(const EXDocWindow2012& wide) {
    PlugInDocWindowA record{};
    std::string path = WideToAnsi(std::u16string_view(wide.path));
    // Code pages with two-byte characters can make the text longer than its UTF-16 form: 200 such
    // characters take 400 bytes. Cutting at one byte below the limit leaves the last byte of the
    // zeroed field as the terminator.
    if (path.size() > kFilePathUnits - 1)
        path.resize(kFilePathUnits - 1);
    std::memcpy(record.path, path.c_str(), path.size());
    record.window = wide.window;
    record.document = wide.document;
    record.current = wide.current;
    record.pageView = wide.pageView;
    record.zoom = wide.zoom;
    record.position = wide.position;
    record.scroll = wide.scroll;
    return record;
}

// The index counts records of the caller's own layout, so the version decides the stride as well
// as the text form. It has to match the array the caller allocated, or later records land at wrong
// offsets.
void WriteWindowRecord(void* into, int index, const EXDocWindow2012& record, uint32_t version) {
    if (version >= kPlugInHostVersion) {
        static_cast<EXDocWindow2012*>(into)[index] = record;
    } else {
        static_cast<PlugInDocWindowA*>(into)[index] = Narrow(record);
    }
}

} // namespace

// Works on the current document, so a caller has to make the wanted one current first, as
// SX_OpenDocument does with its DocumentScope. The header is loaded before the file information
// goes in, so that what FillFromFileInfo does not set is stored back as it was.
void RefreshDocumentHeaderTexts() {
    StartEditTransaction(LibraryString::ChangeCaption, EditRecording::Forced);
    SCOREFILEHEADER header;
    header.LoadFromDocument();
    header.FillFromFileInfo();
    header.StoreInDocument();
    EndEditTransaction(true, false);
}

// A result of 1 says that the document exists, not that it has a file: the path written can be
// empty. On 0 the buffer is not touched.
SX_EXPORT int16_t SX_GetDocumentPath(int16_t document, void* buffer, uint32_t version) {
    return GuardExport("SX_GetDocumentPath", int16_t{0}, [&]() -> int16_t {
        EDOCREC record;
        if (!buffer || document < 1 || !GetDocumentRecord(record, document))
            return 0;
        WCHAR wide[kFilePathUnits] = {};
        record.file.GetPathWide(wide, kFilePathUnits);
        WriteCallerPath(buffer, std::u16string_view(wide), version >= kPlugInHostVersion);
        return 1;
    });
}

SX_EXPORT int16_t SX_OpenDocument(const void* path, int16_t untitledOlder, int16_t untitledTemplates, int16_t open,
                                  int16_t confirmConversion, int16_t withWindow, uint32_t version) {
    return GuardExport("SX_OpenDocument", int16_t{0}, [&]() -> int16_t {
        const std::u16string wide = CallerPath(path, version >= kPlugInHostVersion);
        if (wide.empty())
            return 0;
        int16_t document = 0;
        if (withWindow) {
            // The shell's open call takes nothing but a path, so the caller's choices go in
            // through the program's own options. Each setter returns the former value, which is
            // put back after the call so that the user's settings do not change.
            const bool older = SetOpenOlderDocsAsUntitled(untitledOlder != 0);
            const bool templates = SetOpenTemplatesAsUntitled(untitledTemplates != 0);
            const bool confirm = SetConfirmConversion(confirmConversion != 0);
            const bool opened = Subsystem<PlugInShellServices>().OpenDocumentFile(wide.c_str());
            SetOpenOlderDocsAsUntitled(older);
            SetOpenTemplatesAsUntitled(templates);
            SetConfirmConversion(confirm);
            // The shell reports only success or failure, so the number is read from the document
            // that is current after the open.
            document = opened ? GetCurrentDocumentNumber() : 0;
        } else {
            MENSORFILE file(wide.c_str());
            // This worker returns 0 for success, unlike SaveDocumentWorker below, where a false
            // result is the failure. The number comes back through the document argument and is
            // reset on failure, so the check below sees one rule for both ways of opening. The
            // confirmConversion choice has no effect on this path, and the open flag none on the
            // other.
            if (OpenDocumentWorker(nullptr, file, document, open == 0, 0, 0, untitledOlder != 0, untitledTemplates != 0,
                                   nullptr, false) != 0)
                document = 0;
        }
        if (document <= 0)
            return 0;
        // Must stand before the header refresh, which writes to the current document; a document
        // opened without a window need not be that one.
        const DocumentScope scope(document, DocumentScope::End::PreviousIfAny);
        RefreshDocumentHeaderTexts();
        return document;
    });
}

SX_EXPORT int16_t SX_SaveDocument(int16_t document, const void* path, int16_t asTemplate, uint32_t version) {
    return GuardExport("SX_SaveDocument", int16_t{0}, [&]() -> int16_t {
        EDOCREC record;
        if (document < 1 || !GetDocumentRecord(record, document))
            return 0;
        WCHAR own[kFilePathUnits] = {};
        record.file.GetPathWide(own, kFilePathUnits);
        // A null path means a save to the document's own file. For a document that has no file yet
        // this gives an empty target, and the call ends with 0 before anything is written.
        const std::u16string target = path ? CallerPath(path, version >= kPlugInHostVersion) : std::u16string(own);
        if (target.empty())
            return 0;
        // The flag asks for a Standard MIDI File of the score, else the score file. Only a save over the document's
        // own file keeps a backup; file names compare exactly, as the file system tells them apart.
        MENSORFILE file(target.c_str());
        const bool backup =
            own[0] != 0 && file.SamePath(record.file) && GetProgramOptionSlot(OptionSlot::BackupOnSave) != 0;
        const int32_t kind = asTemplate != 0 ? FileKind::MidiFile : FileKind::Score;
        if (!SaveDocumentWorker(nullptr, document, file, false, backup, false, kind))
            return 0;
        // The record is read again because the copy above dates from before the save and may still
        // hold the former path.
        if (GetDocumentRecord(record, document)) {
            WCHAR saved[kFilePathUnits] = {};
            record.file.GetPathWide(saved, kFilePathUnits);
            if (saved[0])
                Subsystem<PlugInShellServices>().SetCurrentDocumentPath(saved);
        }
        return 1;
    });
}

SX_EXPORT int16_t SX_GetWindowInfoList(void* records, int16_t capacity, uint32_t version) {
    return GuardExport("SX_GetWindowInfoList", int16_t{0}, [&]() -> int16_t {
        if (!records)
            return 0;
        int index = 0;
        for (const PlugInScoreWindow& window : Subsystem<PlugInShellServices>().ScoreWindows()) {
            // Writes at most capacity records: with three windows and a capacity of 2, the first
            // two are stored. A capacity of 0 or less stores none.
            if (index >= capacity)
                break;
            WriteWindowRecord(records, index++, WindowRecord(window), version);
        }
        return 0;
    });
}

SX_EXPORT int16_t SX_GetCurrentWindowInfo(void* record, uint32_t version) {
    return GuardExport("SX_GetCurrentWindowInfo", int16_t{0}, [&]() -> int16_t {
        PlugInScoreWindow window;
        if (!record || !Subsystem<PlugInShellServices>().ActiveScoreWindow(window))
            return 0;
        WriteWindowRecord(record, 0, WindowRecord(window), version);
        return 1;
    });
}

namespace {

// The clip files handed out to plug-ins; a token is an entry's index + 1. A freed entry is emptied and taken again
// by the next copy; the files still held go at exit.
struct ClipFileList {
    // Entries are emptied but not erased one by one, so the index behind a token stays put while
    // other clips come and go. Holding them by pointer keeps each LIBFILE at its address when the
    // vector grows.
    std::vector<std::unique_ptr<LIBFILE>> entries;

    ~ClipFileList() { Clear(); }
    // Deletes the files themselves and then the entries, so tokens handed out earlier no longer
    // resolve. Numbering starts again at 1 with the next copy.
    void Clear() {
        for (std::unique_ptr<LIBFILE>& entry : entries)
            if (entry)
                entry->file.Delete();
        entries.clear();
    }
    // Takes any number a plug-in may pass: with three entries only 1 to 3 reach the vector, and 0,
    // negative or larger tokens give null. A token whose entry was freed gives null too.
    LIBFILE* At(int32_t token) {
        return token >= 1 && token <= static_cast<int32_t>(entries.size()) ? entries[token - 1].get() : nullptr;
    }
};

ClipFileList& PluginClipFiles() {
    // Built on first use and destroyed at exit, when the destructor deletes the files that no
    // plug-in disposed of.
    static ClipFileList list;
    return list;
}

const GlobalReset pluginClipFilesReset([] { PluginClipFiles().Clear(); });

} // namespace

SX_EXPORT int32_t SX_CopyCutMusic(const SCVREGION* region, int16_t cut, uint32_t) {
    return GuardExport("SX_CopyCutMusic", int32_t{0}, [&]() -> int32_t {
        if (!region)
            return 0;
        auto clip = std::make_unique<LIBFILE>();
        if (clip->file.MakeTempName() != 0)
            return 0;
        ClipFileList& list = PluginClipFiles();
        // The first emptied entry is used before the list grows. With entries 0 and 2 taken and 1
        // empty, the new clip goes to index 1 and its token is 2.
        auto free = std::find(list.entries.begin(), list.entries.end(), nullptr);
        if (free == list.entries.end())
            free = list.entries.insert(list.entries.end(), nullptr);
        *free = std::move(clip);
        const auto token = static_cast<int32_t>(free - list.entries.begin() + 1);
        // The copy runs once the list owns the clip, so the file is already among those that Clear
        // deletes when music is written to it.
        CopySelectionToClipFile(*region, cut != 0, **free);
        return token;
    });
}

SX_EXPORT int16_t SX_InsertMergeMusic(int32_t token, const SCVREGION* region, int16_t flag, uint32_t) {
    return GuardExport("SX_InsertMergeMusic", int16_t{0}, [&]() -> int16_t {
        LIBFILE* clip = PluginClipFiles().At(token);
        if (!clip || !region)
            return 0;
        // Region and file are both handed over as copies. The caller's region stays as it was, and
        // the list keeps its own LIBFILE, so the same token can be pasted again until it is
        // disposed of.
        SCVREGION destination = *region;
        LIBFILE file;
        file.file = clip->file;
        PasteClipFile(destination, true, flag != 0, nullptr, file);
        return 1;
    });
}

namespace {

// A Standard MIDI File imported into a region: the record holds the region's two points, then the file's path.
int32_t ImportMidiIntoRegion(const char* name, const void* record, uint32_t version, bool allowTwoStaffSplit) {
    return GuardExport(name, int32_t{0}, [&]() -> int32_t {
        if (!record)
            return 0;
        // The record is a run of bytes with the path directly behind the region, so the region is
        // copied out instead of being read in place through a cast pointer.
        PlugInRegion region;
        std::memcpy(&region, record, sizeof region);
        const std::u16string path =
            CallerPath(static_cast<const uint8_t*>(record) + sizeof region, version >= kPlugInHostVersion);
        if (path.empty())
            return 0;
        MENSORFILE file;
        file.AssignPath(reinterpret_cast<const WCHAR*>(path.c_str()));
        ClipMidiFile midi(file, ToFullRegion(region), allowTwoStaffSplit);
        if (midi.File().Open(0) != 0)
            return 0;
        bool imported = false;
        {
            // The frame covers the import alone and ends with this block, before the file is
            // closed and the display refreshed.
            PlugInExportFrame frame(true);
            imported = midi.Import();
        }
        midi.File().Close();
        if (imported)
            RefreshAfterPlugInChange();
        return imported ? 1 : 0;
    });
}

// The accompaniment import record: the region's two points, the path (UTF-16 from the host's version on, else
// 8-bit), then the part settings: the new-staves byte, and for piano, bass and drums an int16 staff and an int32
// mode.
constexpr size_t kAccompanimentPathBytesWide = 520, kAccompanimentPathBytesNarrow = 260;
// An int16 staff and an int32 mode without padding, 2 + 4 bytes. No struct is laid over them, as a
// compiler would normally align the mode to 4 bytes.
constexpr size_t kAccompanimentPartBytes = 6;

RytmexImportSettings AccompanimentSettings(const uint8_t* record, bool wide) {
    RytmexImportSettings settings;
    PlugInRegion region;
    std::memcpy(&region, record, sizeof region);
    settings.region = ToFullRegion(region);
    const uint8_t* parts =
        record + sizeof region + (wide ? kAccompanimentPathBytesWide : kAccompanimentPathBytesNarrow);
    settings.createNewStaves = parts[0] != 0;
    for (int part = 0; part < RytmexPart::kCount; ++part) {
        // The parts follow the one new-staves byte. Part 1 starts at 1 + 6 = 7, with its staff in
        // bytes 7 and 8 and its mode in bytes 9 to 12, which is unaligned and so read by memcpy.
        const uint8_t* at = parts + 1 + kAccompanimentPartBytes * static_cast<size_t>(part);
        std::memcpy(&settings.staves[part], at, sizeof settings.staves[part]);
        std::memcpy(&settings.modes[part], at + sizeof settings.staves[part], sizeof settings.modes[part]);
    }
    return settings;
}

} // namespace

// An accompaniment file merged into the score as one undoable step.
SX_EXPORT int32_t SXP_ProcessRytmexMidiData(const void* record, uint32_t version) {
    return GuardExport("SXP_ProcessRytmexMidiData", int32_t{0}, [&]() -> int32_t {
        if (!record)
            return 0;
        const bool wide = version >= kPlugInHostVersion;
        const auto* bytes = static_cast<const uint8_t*>(record);
        const std::u16string path = CallerPath(bytes + sizeof(PlugInRegion), wide);
        if (path.empty())
            return 0;
        MENSORFILE file;
        file.AssignPath(reinterpret_cast<const WCHAR*>(path.c_str()));
        RytmexMidiFile midi(file, AccompanimentSettings(bytes, wide));
        if (midi.File().Open(0) != 0)
            return 0;
        {
            // The block ends the edit before the file is closed and the refresh runs, so the
            // refresh is not part of the undoable step.
            const KeptEdit edit(LibraryString::AccompanimentImportCaption);
            midi.Import();
        }
        midi.File().Close();
        RefreshAfterPlugInChange();
        return 0;
    });
}

SX_EXPORT int32_t SX_ProcessMidiData(const void* record, uint32_t version) {
    return ImportMidiIntoRegion("SX_ProcessMidiData", record, version, true);
}

SX_EXPORT int32_t SX_ProcessMidiDataNoSplit(const void* record, uint32_t version) {
    return ImportMidiIntoRegion("SX_ProcessMidiDataNoSplit", record, version, false);
}

SX_EXPORT int16_t SX_DisposeScvClipFileToken(int32_t token, uint32_t) {
    return GuardExport("SX_DisposeScvClipFileToken", int16_t{0}, [&]() -> int16_t {
        ClipFileList& list = PluginClipFiles();
        LIBFILE* clip = list.At(token);
        if (!clip)
            return 0;
        clip->file.Delete();
        // Emptied in place, as erasing the entry would shift the tokens behind it. A second call
        // with the same token finds null and returns 0, unless a new copy has taken the entry
        // meanwhile.
        list.entries[static_cast<size_t>(token - 1)].reset();
        return 1;
    });
}

namespace {

// The two forms of the open documents' paths and of the program's paths agree.
bool PathFormsMatch(uint32_t wideVersion, uint32_t narrowVersion, bool bytes) {
    auto same = [&](auto ask) {
        char16_t wide[kFilePathUnits] = {};
        char narrow[kFilePathUnits] = {};
        char older[kFilePathUnits] = {};
        if (bytes) {
            ask(narrow, wideVersion);
            ask(older, narrowVersion);
            // Compares the whole buffers, including what lies behind the terminator, so both must
            // start zeroed.
            return std::memcmp(narrow, older, kFilePathUnits) == 0;
        }
        ask(wide, wideVersion);
        ask(narrow, narrowVersion);
        // The narrow text is widened for the comparison, so a path matches only if the system code
        // page can represent all its characters.
        return AnsiToWide(narrow) == std::u16string(wide);
    };
    for (int16_t document = SX_GetNextMensorDocument(0, kPlugInHostVersion); document > 0;
         document = SX_GetNextMensorDocument(document, kPlugInHostVersion))
        if (!same([&](void* buffer, uint32_t version) { SX_GetDocumentPath(document, buffer, version); }))
            return false;
    // Asks for the program's paths by their kind numbers, 1 to 13. The results of the calls are
    // not looked at, so a kind that leaves both buffers empty counts as a match.
    for (uint32_t kind = 1; kind <= 13; ++kind)
        if (!same([&](void* buffer, uint32_t version) { SX_GetScorvoPath(kind, buffer, version); }))
            return false;
    return true;
}

} // namespace

// The source file a mismatch of the path forms is reported from.
constexpr char kPathChecksSource[] = "EXUTILS";

// Registered as TestScvPathSpec2012Test: the UTF-16 and the 8-bit forms name the same paths.
SCV_TEST(TestScvPathSpec2012, Scorvo) {
    const bool matched = PathFormsMatch(kPlugInHostVersion, 0x10000000, false);
    CheckCondition(result_, matched == true, "matched == true", name, kPathChecksSource, __LINE__);
}

// Registered as TestScvPathSpec2009Test: the 8-bit forms of the two older layouts are byte for byte the same.
SCV_TEST(TestScvPathSpec2009, Scorvo) {
    const bool matched = PathFormsMatch(0x10000000, 0x0D000000, true);
    CheckCondition(result_, matched == true, "matched == true", name, kPathChecksSource, __LINE__);
}
