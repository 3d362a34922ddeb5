// The groove dialog: the grooves of the groove folder, the staff to fill (a staff playing on MIDI channel 10
// preselected) and the notation style. OK reads the groove and places it inside one undoable edit; a missing groove
// folder or an unsupported meter closes the dialog shortly after its message.

#include "Scv/PlugIns/Notation/GrooveMaker/GrooveMaker.h"

#include "Scv/PlugIns/Notation/GrooveMaker/GrooveRecords.h"

#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/Support/PdkObjects.h"
#include "Scv/PlugIns/Support/PdkTyped.h"

#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/FindFiles.h"
#include "Platform/Win32/GlobalMemory.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"

#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace groove {
namespace {

// The ids 1 and 2 are the Windows ids for OK and Cancel, so Enter and Escape can arrive as clicks
// on them.
enum Item : int32_t {
    kOk = 1,
    kCancel = 2,
    kNewStaffRadio = 21,
    kExistingStaffRadio = 22,
    kStyleCombo = 1019,
    kStaffCombo = 1020,
    kGrooveList = 2002,
};
constexpr int16_t kCloseTimer = 1;
constexpr uint32_t kCloseDelay = 100;
constexpr char kEditName[] = "groovemaker Plug-In";
constexpr uint32_t kComponentsPathKind = 11;

constexpr uint32_t kCompositeMeterFlag = 0x80;
constexpr uint32_t kNoteEntryFlag = 0x40000000;
constexpr uint32_t kPercussionMapTag = pdk::FourCC('o', 't', 'D', 'L');
constexpr int32_t kPercussionMapBytes = 12;
constexpr uint16_t kDrumChannelWord = 0x8009;

LRESULT Send(HWND dialog, int32_t item, UINT message, WPARAM w = 0, LPARAM l = 0) {
    return SendMessageW(pdk::SX_GetDlgCntl(dialog, item, kVersion), message, w, l);
}

// SendMessageW returns only after the control has handled the message, so the local wide string
// lives long enough.
void AddText(HWND dialog, int32_t item, UINT message, const std::string& text) {
    const std::u16string wide = AnsiToWide(text);
    Send(dialog, item, message, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

// The staff's full name, else its abbreviated name, else "[Staff n]", without its text's commands.
std::string StaffName(int16_t staff) {
    pdk::CStaffSpec spec;
    pdk::CTextObject text;
    spec.LoadRecord(staff);
    if (spec.GetFullName(text) != 0)
        spec.GetAbbrevName(text);
    return text.GetPlainText();
}

// Whether the staff's first layer plays through an instrument definition on MIDI channel 10.
bool PlaysOnDrumChannel(int16_t staff) {
    int16_t spec[kPlaySpecBytes / 2] = {};
    if (!LoadRecord(kPlaySpecTag, staff, 0, spec, sizeof spec, kPlaySpecVersion))
        return false;
    // The play record counts instruments from 0 while their records count from 1, hence the added
    // 1. A missing record of either kind means no.
    uint16_t instrument[kInstrumentBytes / 2] = {};
    return pdk::LoadOthers(kInstrumentTag, static_cast<int16_t>(spec[0] + 1), 0, instrument, sizeof instrument) &&
           instrument[0] == kDrumChannelWord;
}

// Each slot gets a row, even one without a valid staff, because ExistingMusicCheck turns row r
// back into slot r + 1. That needs a document region starting at slot 1. When several staves play
// on the drum channel the last one is preselected; when none does, the first row is.
void FillStaffList(HWND dialog, GrooveState& state) {
    Send(dialog, kStaffCombo, CB_RESETCONTENT);
    int32_t preselected = 0, row = 0;
    // The lower bound leaves the list empty for a zeroed document region and also ends the loop if
    // the slot number wraps to negative.
    for (int16_t slot = state.document.start.iuSlot; slot >= 1 && slot <= state.document.end.iuSlot; ++slot, ++row) {
        const int16_t staff = pdk::SX_SlotToInst(slot, 0, kVersion);
        AddText(dialog, kStaffCombo, CB_ADDSTRING, StaffName(staff));
        if (staff > 0 && PlaysOnDrumChannel(staff))
            preselected = row;
    }
    pdk::SX_SetDlgCntlVal(dialog, kNewStaffRadio, nullptr, 0, kVersion);
    pdk::SX_SetDlgCntlVal(dialog, kExistingStaffRadio, nullptr, 1, kVersion);
    pdk::SX_EnableDlgItem(dialog, kStaffCombo, 1, kVersion);
    Send(dialog, kStaffCombo, CB_SETCURSEL, static_cast<WPARAM>(preselected));
}

// The list box and grooveFiles grow together, and the selected row later indexes grooveFiles, so
// the box has to keep the order in which names are added.
bool FillGrooveList(HWND dialog, GrooveState& state) {
    Send(dialog, kGrooveList, LB_RESETCONTENT);
    Send(dialog, kStyleCombo, CB_RESETCONTENT);
    state.grooveFolder = ProgramFolder(kComponentsPathKind) + kGrooveFolderName + '/';
    state.grooveFiles.clear();
    WIN32_FIND_DATAW found{};
    const std::u16string pattern = AnsiToWide(state.grooveFolder + "*" + kGrooveExtension);
    // A failed search gives INVALID_HANDLE_VALUE, not null, and such a handle must not reach
    // FindClose.
    if (HANDLE search = FindFirstFileW(reinterpret_cast<LPCWSTR>(pattern.c_str()), &found);
        search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name =
                WideToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(found.cFileName)));
            if (!IsListedGroove(name))
                continue;
            state.grooveFiles.push_back(name);
            AddText(dialog, kGrooveList, LB_ADDSTRING, GrooveName(name));
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    if (state.grooveFiles.empty()) {
        Alert(kNoGrooveFiles, kExclamationBox);
        return false;
    }
    // The order must follow NotationStyle, 0 to 2, since PressOk stores the selected row as the
    // style.
    for (unsigned id : {kPercussionStyleName, kNormalStyleName, kSlashStyleName})
        AddText(dialog, kStyleCombo, CB_ADDSTRING, pdk::LoadPlugInStringStatic(id));
    Send(dialog, kStyleCombo, CB_SETCURSEL, static_cast<WPARAM>(state.notationStyle));
    return true;
}

// Only the presence of record 1 counts; its contents are not looked at.
bool HasPercussionMap() {
    uint8_t map[kPercussionMapBytes] = {};
    return pdk::LoadOthers(kPercussionMapTag, 1, 0, map, sizeof map);
}

// Music in any layer of the staff's measures asks first whether to replace it.
bool ExistingMusicCheck(const GrooveState& state) {
    const int16_t slot = static_cast<int16_t>(state.chosenStaff + 1);
    const int32_t layers = pdk::SX_GetMaxLayers(kVersion);
    // Stops at the first layer with music, so the question comes up at most once however many
    // measures are filled.
    for (int16_t m = state.working.start.meas; m >= 1 && m <= state.working.end.meas; ++m)
        for (int32_t layer = 0; layer < layers; ++layer) {
            EXTGF2005a* frame = pdk::SX_LoadTGF(0, slot, m, static_cast<int16_t>(layer), 1, kVersion);
            if (!frame)
                continue;
            // Two or more entries count as music even if all are rests. A single entry is opened
            // below and counts only if it is a note, so a measure with one rest is replaced
            // without asking.
            bool music = frame->entryCount > 1;
            if (frame->entryCount == 1 && frame->entries) {
                if (const auto* bytes = static_cast<const uint8_t*>(
                        GlobalLock(reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(frame->entries))))) {
                    // The entries follow a four-byte integer at the start of the block. Copying
                    // the entry out avoids relying on its alignment.
                    EXENTRY entry;
                    std::memcpy(&entry, bytes + sizeof(int32_t), sizeof entry);
                    music = (entry.flags & kNoteEntryFlag) != 0;
                    GlobalUnlock(reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(frame->entries)));
                }
            }
            // The frame is released before the question, so both ways out of the loop leave
            // nothing loaded.
            pdk::SX_FreeTGF(frame, kVersion);
            if (music)
                return Alert(kReplaceNotes, kQuestionBox) == IDYES;
        }
    return true;
}

// An empty file fails like one that cannot be opened, so the caller never has a zero-length
// buffer.
bool ReadFile(const std::string& path, std::vector<uint8_t>& data) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !data.empty();
}

// Runs the checks that need no file first, then reads, parses and places the groove. A false
// result keeps the dialog open, and state.changed is set only once the placement has succeeded.
bool CreateGroove(GrooveState& state) {
    if (!CheckTimeSignatures(state.working) || !ExistingMusicCheck(state))
        return false;
    if (state.chosenGroove < 0 || state.chosenGroove >= static_cast<int32_t>(state.grooveFiles.size()))
        return false;
    std::vector<uint8_t> file;
    if (!ReadFile(state.grooveFolder + state.grooveFiles[static_cast<size_t>(state.chosenGroove)], file)) {
        Alert(kFileError, kExclamationBox);
        return false;
    }
    // Twice the file's size: room for the bytes the reader's edits insert.
    auto size = static_cast<int32_t>(file.size());
    // The vector is now the capacity while size stays the count of bytes in use: a 400-byte file
    // gives 800 and 400. The reader holds pointers to both, so the vector must not be resized
    // again while the reader is in use.
    file.resize(2 * file.size());
    GrooveMidiReader reader(file.data(), &size, static_cast<int32_t>(file.size()), [&state](const std::string& text) {
        pdk::SX_AlertMessage(state.owner, kPlainBox, 0, text.c_str(), kVersion);
    });
    GrooveReadResult read;
    if (!reader.ReadGroove(read))
        return false;
    if (!read.drumsFound || read.lastDrumMeasure == 0) {
        Alert(kNoDrumNotes, kExclamationBox);
        return false;
    }
    if (!PlaceGroove(state, read, file.data(), size))
        return false;
    state.changed = 1;
    return true;
}

// Takes the choices from the controls, settles what can be settled without an edit, then runs
// CreateGroove between the start and end of one edit.
void PressOk(HWND dialog, GrooveState& state) {
    state.chosenGroove = static_cast<int32_t>(Send(dialog, kGrooveList, LB_GETCURSEL));
    state.chosenStaff = static_cast<int32_t>(Send(dialog, kStaffCombo, CB_GETCURSEL));
    state.notationStyle = static_cast<int32_t>(Send(dialog, kStyleCombo, CB_GETCURSEL));
    // An empty selection reads as -1. Style and staff then fall back to their first choice, but a
    // groove has to be picked, so that case gets a message.
    if (state.notationStyle < kPercussionMapStyle || state.notationStyle > kSlashStyle)
        state.notationStyle = kPercussionMapStyle;
    if (state.chosenStaff < 0)
        state.chosenStaff = 0;
    if (state.chosenGroove < 0) {
        Alert(kChooseGroove, kErrorBox);
        return;
    }
    // Only the percussion style needs the map; the other two go on without it.
    if (state.notationStyle == kPercussionMapStyle && !HasPercussionMap()) {
        Alert(kNoPercussionMap, kErrorBox);
        return;
    }
    if (state.grooveFiles.empty())
        return;
    // Both buttons stay off during the import, so a click handled while a message is showing
    // cannot start a second one or close the dialog.
    pdk::SX_EnableDlgItem(dialog, kOk, 0, kVersion);
    pdk::SX_EnableDlgItem(dialog, kCancel, 0, kVersion);
    pdk::SX_StartScorvoEdit(kEditName, kVersion);
    bool created = false;
    // A standard exception, such as one from a failed allocation, is treated as a failed import,
    // so the edit is still ended and the buttons come back.
    try {
        created = CreateGroove(state);
    } catch (const std::exception&) {
        created = false;
    }
    pdk::SX_EndScorvoEdit(kVersion);
    pdk::SX_EnableDlgItem(dialog, kOk, 1, kVersion);
    pdk::SX_EnableDlgItem(dialog, kCancel, 1, kVersion);
    if (created)
        pdk::SX_EndDialog(dialog, kVersion);
}

} // namespace

// Each measure is compared with the one before it, and both numbers must agree: two beats of 1536
// followed by three of 1024 are refused although both measures last 3072. Measures whose record
// cannot be loaded are passed over.
bool CheckTimeSignatures(const PlugInRegion& region) {
    int16_t beats = 0, beatDuration = 0;
    for (int16_t m = region.start.meas; m >= 1 && m <= region.end.meas; ++m) {
        uint8_t spec[pdk::kMeasureSpecBytes] = {};
        if (!pdk::LoadMeasureSpec(m, spec))
            continue;
        const int16_t b = Word(spec, 4), d = Word(spec, 6);
        if (static_cast<uint16_t>(Word(spec, 8)) & kCompositeMeterFlag) {
            Alert(kCompositeMeter, kErrorBox);
            return false;
        }
        // The first measure has no predecessor, so its values are only stored.
        if (m > region.start.meas && (b != beats || d != beatDuration)) {
            Alert(kMeterChanges, kErrorBox);
            return false;
        }
        beats = b;
        beatDuration = d;
    }
    return true;
}

// The state arrives as the user pointer on every call. A result of 1 marks the message as handled,
// 0 leaves it to the default handling.
intptr_t GrooveDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* user) {
    auto* state = static_cast<GrooveState*>(user);
    if (!state)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        state->dialog = dialog;
        state->closeTimerSet = false;
        FillStaffList(dialog, *state);
        // A missing groove folder skips the meter check, so only one message appears. The dialog
        // is not ended during its own set-up; the timer ends it afterwards.
        if (!FillGrooveList(dialog, *state) || !CheckTimeSignatures(state->working)) {
            pdk::SX_SetTimer(dialog, kCloseTimer, kCloseDelay, kVersion);
            state->closeTimerSet = true;
        }
        return 1;
    case WM_TIMER:
        // Stopping the timer first makes it fire once, and clearing the flag keeps the closing
        // messages from stopping it again.
        pdk::SX_KillTimer(dialog, kCloseTimer, kVersion);
        state->closeTimerSet = false;
        pdk::SX_EndDialog(dialog, kVersion);
        return 1;
    case WM_COMMAND:
        // The high word carries the notification code, so selection changes in the lists are left
        // alone here.
        if (HIWORD(wParam) != BN_CLICKED)
            return 0;
        if (LOWORD(wParam) == kOk) {
            PressOk(dialog, *state);
            return 1;
        }
        if (LOWORD(wParam) == kCancel) {
            pdk::SX_EndDialog(dialog, kVersion);
            return 1;
        }
        return 0;
    case WM_DESTROY:
    case WM_CLOSE:
        // Covers a dialog closed before the timer has fired. The flag makes the second of the two
        // closing messages do nothing.
        if (state->closeTimerSet) {
            pdk::SX_KillTimer(dialog, kCloseTimer, kVersion);
            state->closeTimerSet = false;
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace groove
