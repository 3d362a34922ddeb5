// Documents, windows, parts and folders for plug-ins: documents by number (their slot in the document list),
// parts by id (0 the score), windows by the handle of their score view.

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Platform/Mfc/AfxFrame.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/ExportGuard.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/KnownFolders.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Edits/PracticeParts.h"
#include "Scv/OpenSave/ScoreFileWorkers.h"
#include "Scv/PlugIns/Host/PlugInCallFrames.h"
#include "Scv/PlugIns/Host/PlugInShellServices.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "Scv/Win/Prefs/Folders.h"
#include "Scv/Win/Prefs/Settings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int16_t kDirtyMark = 2;
// Counted in UTF-16 units or in bytes, whichever the caller's buffer holds, with the terminator
// included: MAX_PATH is 260, so the longest path that fits has 259.
constexpr int kPathUnits = MAX_PATH;

bool SlotInUse(int16_t document) {
    EDOCREC record;
    // The record is looked at only once it has been read, so a number with no record gives false
    // and the uninitialised inUse is never consulted.
    return GetDocumentRecord(record, document) && record.inUse;
}

// The path of a kind of SX_GetScorvoPath; empty for a kind outside 1-15.
std::u16string ProgramPath(uint32_t kind) {
    const ProgramFolderSet& f = ProgramFolders;
    switch (kind) {
    case 1:
        return PathFromUtf8(std::string(DefaultMusicFontName) + " Font Default.FTM");
    case 2:
        return SettingsFilePath;
    case 3:
        return f.music;
    case 4:
        return f.libraries;
    case 5:
        return f.backups;
    case 6:
        return f.autoSaves;
    case 7:
        return f.plugIns;
    case 8:
        return f.templates;
    case 9: {
        // A temp folder set in the preferences wins; Windows is asked only when that setting is
        // empty.
        if (f.temp[0])
            return f.temp;
        WCHAR temp[kPathUnits] = {};
        GetTempPathW(kPathUnits, temp);
        return temp;
    }
    case 10:
        return f.fontAnnotation;
    case 11:
        return f.components;
    case 12:
        return GetProgramFilePath();
    case 13:
        return f.docStyles;
    case 14:
        return GetPercNoteTypesPath();
    case 15:
        return f.userDataSub;
    default:
        return {};
    }
}

// These two strings own the text whose pointers the part-name exports return. They must outlive
// the call, so they cannot be locals, and a pointer handed out holds good only until the next
// part-name call replaces the text.
std::u16string partName;
std::string partName8;

} // namespace

SX_EXPORT int16_t SX_CloseCurrentDocumentWindow(uint32_t) {
    return GuardExport("SX_CloseCurrentDocumentWindow", int16_t{0},
                       []() -> int16_t { return Subsystem<PlugInShellServices>().CloseCurrentWindow() ? 1 : 0; });
}

SX_EXPORT int16_t SX_GetCurrentMensorDocument(uint32_t) {
    // Document numbers in use by plug-ins start at 1, so 0 serves as the answer for no current
    // document, and a negative number is turned into 0 too.
    return GetCurrentDocumentNumber() > 0 ? GetCurrentDocumentNumber() : 0;
}

SX_EXPORT int16_t SX_SetCurrentMensorDocument(int16_t document, uint32_t) {
    return GuardExport("SX_SetCurrentMensorDocument", int16_t{0}, [&]() -> int16_t {
        const int16_t answer = SetCurrentDocument(document);
        // Only a negative result is passed on; zero and positive results both come back as 0, so
        // the caller tests for below zero.
        return answer < 0 ? answer : 0;
    });
}

SX_EXPORT int16_t SX_GetNextMensorDocument(int16_t document, uint32_t) {
    // The walk skips slots that are not in use. With five slots of which 1, 2 and 4 are in use,
    // passing 2 tests 3, skips it and returns 4; passing 4 returns 0, which ends the walk. Passing
    // 0 starts it at slot 1.
    const int count = CountDocumentSlots(false);
    if (document < 0 || document >= count || count == 0)
        return 0;
    for (int n = document + 1; n < count; ++n)
        if (SlotInUse(static_cast<int16_t>(n)))
            return static_cast<int16_t>(n);
    return 0;
}

SX_EXPORT int16_t SX_NewMensorDocument(uint32_t) {
    return GuardExport("SX_NewMensorDocument", int16_t{0}, [] { return NewEmptyDocument(true, true); });
}

// The slot is tested first, so an empty one is never handed to CloseDocumentRecord. That function
// signals success with 0, which the comparison turns into the 1 that plug-ins expect.
SX_EXPORT int16_t SX_CloseMensorDocument(int16_t document, uint32_t) {
    return GuardExport("SX_CloseMensorDocument", int16_t{0},
                       [&]() -> int16_t { return SlotInUse(document) && CloseDocumentRecord(document) == 0; });
}

SX_EXPORT int16_t SX_IsMensorDocumentDirty(int16_t document, uint32_t) {
    // Anything other than zero counts as dirty, not just the mark that SX_SetMensorDocumentDirty
    // stores.
    return GetDocumentDirtyValue(document) != 0 ? 1 : 0;
}

SX_EXPORT int32_t SX_SetMensorDocumentDirty(int16_t document, int16_t flag, uint32_t) {
    // Every nonzero flag is stored as the same mark, so a caller's 1 or -1 does not reach the
    // document as such.
    SetDocumentDirtyValue(document, flag ? kDirtyMark : 0);
    return 1;
}

// Three answers: -1 when no document is current or its header does not record an encoding, 1 when
// the text comes from the other platform, 0 when it does not.
SX_EXPORT int32_t SX_GetTextEncoding(uint32_t) {
    return GuardExport("SX_GetTextEncoding", int32_t{-1}, []() -> int32_t {
        if (GetCurrentDocumentNumber() < 1)
            return -1;
        SCOREFILEHEADER header;
        header.LoadFromDocument();
        // The second flag word means something only if this bit is set, so it has to be tested
        // before the platform bit is read.
        if (!(header.fields.flags[0] & kHeaderEncodingRecorded))
            return -1;
        return header.fields.flags[1] & kHeaderOtherPlatformText ? 1 : 0;
    });
}

SX_EXPORT int16_t SX_GetWindowCount(uint32_t) {
    return GuardExport("SX_GetWindowCount", int16_t{0},
                       [] { return static_cast<int16_t>(Subsystem<PlugInShellServices>().ScoreWindows().size()); });
}

SX_EXPORT int32_t SX_SetCurrentWindow(HWND window, uint32_t) {
    return GuardExport("SX_SetCurrentWindow", int32_t{0},
                       [&]() -> int32_t { return Subsystem<PlugInShellServices>().ActivateWindow(window) ? 1 : 0; });
}

SX_EXPORT HWND SX_GetCurrentWindow(uint32_t) {
    return Subsystem<PlugInShellServices>().CurrentScorePane();
}

SX_EXPORT int16_t SX_GetCurrentPartID(uint32_t) {
    return static_cast<int16_t>(GetCurrentPartId());
}

SX_EXPORT int16_t SX_SetCurrentPartID(int16_t part, uint32_t) {
    return GuardExport("SX_SetCurrentPartID", int16_t{0}, [&]() -> int16_t {
        // Only the current part changes here; SX_SetCurrentPartInView is the call that also has
        // the window show it.
        SetCurrentPart(static_cast<uint16_t>(part), false);
        return 1;
    });
}

SX_EXPORT int16_t SX_SetCurrentPartInView(int16_t part, uint32_t) {
    return GuardExport("SX_SetCurrentPartInView", int16_t{0}, [&]() -> int16_t {
        SetCurrentPart(static_cast<uint16_t>(part), true);
        // The part is made current before the window is asked to show it, so the window service
        // runs with the new part already in force.
        Subsystem<PlugInShellServices>().ShowPartInCurrentWindow(part);
        return 1;
    });
}

SX_EXPORT int32_t SX_GetNextPartID(int16_t part, uint32_t) {
    return GuardExport("SX_GetNextPartID", int32_t{-1}, [&]() -> int32_t {
        // The id goes in as the starting point and comes back as the next part's id. The end is -1
        // because 0 is already the score's id.
        int32_t id = part;
        return GetNextPartID(id) ? id : -1;
    });
}

SX_EXPORT int32_t SX_CountParts(uint32_t) {
    return GuardExport("SX_CountParts", int32_t{0}, [] { return static_cast<int32_t>(CountParts()); });
}

SX_EXPORT const char16_t* SX_GetPartName_UTF16(int16_t part, uint32_t) {
    return GuardExport("SX_GetPartName_UTF16", static_cast<const char16_t*>(u""), [&]() -> const char16_t* {
        // The score has no part definition to load, so its name comes from elsewhere. A part whose
        // definition cannot be loaded gets an empty name, not a null pointer.
        if (part == 0) {
            partName = GetScoreName();
        } else {
            SVPartDefinition definition;
            partName = definition.LoadPartDefinition(static_cast<uint16_t>(part)) ? definition.GetPartName(true, false)
                                                                                  : std::u16string();
        }
        return partName.c_str();
    });
}

// A null record is refused with 0. With no practice parts the answer is still 1, with a count of
// 0.
SX_EXPORT int32_t SX_GetTKPParts(PlugInPartList* parts, uint32_t) {
    return GuardExport("SX_GetTKPParts", int32_t{0}, [&]() -> int32_t {
        if (!parts)
            return 0;
        PlugInExportFrame frame(false);
        const std::vector<int16_t> ids = GetPracticePartIds();
        // The caller's record holds every linked part.
        parts->count = static_cast<int16_t>(ids.size());
        int16_t* out = parts->parts;
        std::copy(ids.begin(), ids.end(), out);
        return 1;
    });
}

SX_EXPORT int16_t SX_GetScorvoPath(uint32_t kind, void* buffer, uint32_t version) {
    return GuardExport("SX_GetScorvoPath", int16_t{0}, [&]() -> int16_t {
        if (kind < 1 || kind > 15 || !buffer)
            return 0;
        PlugInExportFrame frame(false);
        const std::u16string path = ProgramPath(kind);
        // The version decides what the buffer holds: callers from kPlugInHostVersion on get
        // UTF-16, older ones text in the ANSI code page.
        if (version >= kPlugInHostVersion) {
            // A path of exactly 260 units is already too long, as the terminator needs one more.
            // In that case the overrun is reported and the buffer is left as it was.
            if (path.size() >= static_cast<size_t>(kPathUnits)) {
                ReportBufferOverrun(static_cast<intptr_t>(path.size()));
                return 1;
            }
            std::memcpy(buffer, path.c_str(), (path.size() + 1) * sizeof(char16_t));
        } else {
            const std::string narrow = WideToAnsi(path);
            // The length is checked again after conversion because the byte count can exceed the
            // unit count: on a double-byte code page, 150 Japanese characters become 300 bytes and
            // do not fit.
            if (narrow.size() >= static_cast<size_t>(kPathUnits)) {
                ReportBufferOverrun(static_cast<intptr_t>(narrow.size()));
                return 1;
            }
            std::memcpy(buffer, narrow.c_str(), narrow.size() + 1);
        }
        return 1;
    });
}

SX_EXPORT int16_t SX_SetDefaultMusicFont(int16_t font, int16_t size, int32_t effects, uint32_t) {
    return GuardExport("SX_SetDefaultMusicFont", int16_t{1}, [&]() -> int16_t {
        // The default is set first, since SaveDocumentOptions then writes the option globals into
        // the current document. With no document open, only the global default changes. Just the
        // low 16 bits of effects are used.
        SetDefaultFont(FontKind::Music, font, size, static_cast<uint16_t>(effects));
        if (GetCurrentDocumentNumber() > 0)
            SaveDocumentOptions();
        return 1;
    });
}

SX_EXPORT const char* SX_GetPartName(int16_t part, uint32_t) {
    return GuardExport("SX_GetPartName", static_cast<const char*>(nullptr), [&]() -> const char* {
        // This call also replaces the text behind any pointer that SX_GetPartName_UTF16 returned
        // earlier, since both go through partName.
        const char16_t* wide = SX_GetPartName_UTF16(part, kPlugInHostVersion);
        partName8 = WideToAnsi(std::u16string_view(wide ? wide : u""));
        return partName8.c_str();
    });
}

SX_EXPORT void SX_OpenHelpItem(const char* topic, uint32_t) {
    GuardExport("SX_OpenHelpItem", 0, [&] {
        // The topic is a decimal number as text. atoi stops at the first character that is not a
        // digit, so "12a" opens topic 12, and text with no leading number asks for topic 0.
        if (topic)
            Subsystem<PlugInShellServices>().OpenHelpTopic(std::atoi(topic));
        return 0;
    });
}

SX_EXPORT void SX_OpenHelpItem_UTF16(const char16_t* topic, uint32_t version) {
    // This test must come before the string_view is built, because building one from a null
    // pointer is undefined.
    if (!topic)
        return;
    const std::string narrow = WideToAnsi(std::u16string_view(topic));
    SX_OpenHelpItem(narrow.c_str(), version);
}
