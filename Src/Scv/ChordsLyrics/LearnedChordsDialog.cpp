/*
 * Lets the user step through, delete and extend a working copy of the document's learned chords.
 * RunLearnedChordsDialog loads the copy and runs the window, whose procedure edits that copy and
 * redraws the shown line after each command. Learning and finding go through LearnChordFromMidi,
 * which runs a second dialog that listens until a chord is complete or the user cancels. The
 * document is written once, inside an undoable edit, after OK with a changed list.
 */
#include "Scv/ChordsLyrics/LearnedChordsDialog.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Scv/ChordsLyrics/ChordMidiInput.h"
#include "Scv/MidiSetup/MidiListenDialogs.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cstdio>

namespace {

namespace LearnedItem {
inline constexpr WORD kTemplate = 189;
inline constexpr int kPrevious = 10, kNext = 20, kDelete = 30, kDeleteAll = 70, kShown = 80;
inline constexpr int kFindListen = 184, kLearnListen = 187;
} // namespace LearnedItem

constexpr int kLineBytes = 128;

// Shared by LearnChordFromMidi and the listening dialog's handler: complete stays false after a
// cancel, which is how the caller tells a played chord from none.
struct LearnListening {
    PlayedChord played;
    bool complete = false;
};

// Nonzero is returned for Cancel and for a completed chord, zero for everything else. The chord
// builds up in played over several timer messages.
int LearnListenHandler(HWND, UINT message, WPARAM wParam, LPARAM, void* data) {
    auto& l = *static_cast<LearnListening*>(data);
    if (message == WM_COMMAND)
        return LOWORD(wParam) == IDCANCEL;
    if (message != WM_TIMER)
        return 0;
    bool endEvent = false;
    MIDIPACKET packet{};
    // Takes the waiting packets until none is left or Hear reports the end, so packets after the
    // end event are not added to this chord.
    while (!endEvent && ScvRcv(&packet, false))
        endEvent = l.played.Hear(packet);
    l.complete = l.played.Complete(endEvent);
    return l.complete;
}

bool AskLearnQuestion(LearnQuestion question, void* data) {
    const UINT id = question == LearnQuestion::kReplace ? LibraryString::LearnedChordReplaceQuestion
                                                        : LibraryString::LearnedChordAddQuestion;
    return AlertBox(static_cast<HWND>(data), MB_YESNO | MB_ICONQUESTION, id) == IDYES;
}

// Also called with an empty list: current is then out of range, all four buttons are disabled and
// the line shows the text for no chords.
void ShowLearnedChords(HWND dialog, const LearnedChordList& list) {
    const int count = static_cast<int>(list.chords.size());
    const bool shown = list.current >= 0 && list.current < count;
    SetDlgItemEnabled(dialog, LearnedItem::kPrevious, shown && list.current > 0);
    // With 3 chords and current 2, Previous is enabled and Next is not.
    SetDlgItemEnabled(dialog, LearnedItem::kNext, shown && list.current < count - 1);
    SetDlgItemEnabled(dialog, LearnedItem::kDelete, shown);
    SetDlgItemEnabled(dialog, LearnedItem::kDeleteAll, shown);
    char line[kLineBytes] = {};
    if (shown) {
        ChordAssign chord;
        list.chords[static_cast<size_t>(list.current)].ToChordAssign(chord);
        char symbol[kLineBytes] = {};
        chord.ToText(symbol, kLineBytes, false, list.key);
        char format[kLineBytes] = {};
        LoadStringResourceA(LibraryString::LearnedChordLineFormat, format, kLineBytes);
        // The position is shown counting from one: current 0 of 3 chords gives 1 and 3. A line
        // longer than the buffer is cut.
        std::snprintf(line, kLineBytes, format, list.current + 1, count, symbol);
    } else {
        LoadStringResourceA(LibraryString::NoLearnedChordsText, line, kLineBytes);
    }
    SetDlgItemTextA(dialog, LearnedItem::kShown, line);
    InvalidateDlgItem(dialog, LearnedItem::kShown, true, false);
}

struct LearnedChordsWindow {
    LearnedChordList list;
    bool changed = false;
};

int LearnedChordsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    auto& w = *static_cast<LearnedChordsWindow*>(data);
    if (message == WM_INITDIALOG) {
        ShowLearnedChords(dialog, w.list);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    LearnedChordList& list = w.list;
    const int id = LOWORD(wParam);
    switch (id) {
    case LearnedItem::kPrevious:
    case LearnedItem::kNext: {
        const int to = list.current + (id == LearnedItem::kNext ? 1 : -1);
        if (to >= 0 && to < static_cast<int>(list.chords.size()))
            list.current = to;
        ShowLearnedChords(dialog, list);
        return 1;
    }
    case LearnedItem::kDelete:
        if (list.current >= 0 && list.current < static_cast<int>(list.chords.size())) {
            list.chords.erase(list.chords.begin() + list.current);
            // The following chord moves into the deleted one's place. Deleting the last of 3
            // (current 2) gives min(2, 1) = 1, and deleting a single chord gives -1, the value for
            // nothing shown.
            list.current = std::min(list.current, static_cast<int>(list.chords.size()) - 1);
            w.changed = true;
        }
        ShowLearnedChords(dialog, list);
        return 1;
    case LearnedItem::kDeleteAll:
        // Clearing an empty list counts as no change, but an earlier change is kept.
        w.changed = w.changed || !list.chords.empty();
        list.chords.clear();
        list.current = -1;
        ShowLearnedChords(dialog, list);
        return 1;
    case LearnChordCommand::kLearn:
    case LearnChordCommand::kFind: {
        // Finding a chord the list holds only shows it; everything else learning does changes the list.
        const size_t before = list.chords.size();
        // A find counts as a change only when the list grew, that is when the chord was added.
        if (LearnChordFromMidi(list, dialog, id) && (id == LearnChordCommand::kLearn || list.chords.size() != before))
            w.changed = true;
        return 1;
    }
    case IDOK:
        EndDialog(dialog, IDOK);
        return 1;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return 1;
    default:
        return 0;
    }
}

} // namespace

bool LearnChordFromMidi(LearnedChordList& list, HWND dialog, int command) {
    LearnListening listening;
    listening.played.Clear();
    const int listenTemplate =
        command == LearnChordCommand::kFind ? LearnedItem::kFindListen : LearnedItem::kLearnListen;
    RunMidiInputDialog(listenTemplate, LearnListenHandler, dialog, &listening);
    LearnedChord chord;
    if (!listening.complete || !LearnedChordOfPitches(list, listening.played.pitches, kChordPitchListSize, chord))
        return false;
    const bool changed = LearnChordIntoList(list, chord, command, AskLearnQuestion, dialog);
    // The dialog may be null; the list is then changed with no window to bring up to date.
    if (changed && dialog)
        ShowLearnedChords(dialog, list);
    return changed;
}

bool RunLearnedChordsDialog(HWND parent, const KeySigInfo& key) {
    LearnedChordsWindow w;
    LoadLearnedChordList(w.list);
    w.list.key = key;
    // Cancel, or OK without a change, drops the copy and leaves the document as it was.
    if (RunModalDialog(LearnedItem::kTemplate, LearnedChordsProc, parent, &w, ResourceLibraryHandle) != IDOK ||
        !w.changed)
        return false;
    KeptEdit edit(LibraryString::LearnedChordsCaption);
    StoreLearnedChordList(w.list);
    return true;
}
