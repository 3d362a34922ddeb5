/*
 * Drives the whole program inside one process from a list of script steps and checks what it
 * shows, writes and plays. Walk applies the start steps, starts the program and hands each step to
 * Run; the handlers act through window messages or simulated input, let the program catch up with
 * Settle, and return an empty string for success or a text saying what went wrong. Modal dialogs
 * and popup menus are answered inside hooks that Start installs, so their faults are collected
 * aside and Walk adds them to the step that was running. Dump checks share CompareWithExpected,
 * and Stop takes the hooks away after the program has closed.
 */
#include "Robot.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/DocumentScope.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Entries/TieToggle.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/FrameReports.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/MidiDriver/PitchSlot.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/FontAnnotation.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/PlaybackRun.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Media/MmTimer.h"
#include "Platform/Mfc/Clipboard.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Mfc/WindowFonts.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/Checks.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/IniProfile.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Clipboard/ScvClipboard.h"
#include "Scv/Midi/MidiEcho.h"
#include "Scv/Midi/MidiFileWriter.h"
#include "Scv/Mixer/MixerDlg.h"
#include "Scv/Mixer/MixerListener.h"
#include "Scv/Mixer/MixerText.h"
#include "Scv/Mixer/SkinnedControls.h"
#include "Scv/Options/AutoSave.h"
#include "Scv/PlaybackModel/InstrumentPlaybackModel.h"
#include "Scv/ScoreManager/ScoreInstrumentTable.h"
#include "Scv/Selection/BeatAttachment.h"
#include "Scv/SimpleEntry/SimpleEntry.h"
#include "Scv/SimpleEntry/SimpleEntryTool.h"
#include "Scv/Tools/BaseLineWindow.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Prefs/Folders.h"
#include "Scv/Win/Prefs/UpdateCheck.h"
#include "Scv/Win/Shell/Bars/Rulers.h"
#include "Scv/Win/Shell/Bars/Toolbars.h"
#include "Scv/Win/Shell/ChildFrm.h"
#include "Scv/Win/Shell/DocTemplate.h"
#include "Scv/Win/Shell/MainFrm.h"
#include "Scv/Win/Shell/ScorvoApp.h"
#include "Scv/Win/Shell/ScorvoDoc.h"
#include "Scv/Win/Shell/ScorvoView.h"
#include "Scv/Win/Shell/WindowAccessors.h"
#include "Tutorio/MidiFileParser.h"
#include "Tutorio/kvAudioBuffer.h"
#include "Tutorio/kvAudioFileFormatMpeg.h"
#include "Tutorio/kvFile.h"
#include "support/Mensor/File/RecordDump.h"
#include "support/Mensor/Graf/Drvr/Layout/DisplayOverlaps.h"
#include "support/RunCommand.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// A linked file's path (Others 139) that lies in the build's fixtures folder is dumped as "<fixtures>/NAME", so that
// an expected dump holds wherever the tree is built.
std::string WithFixturesFolderNamed(const std::string& dump, const std::filesystem::path& fixtures) {
    std::error_code error;
    // The slash at the end keeps a folder whose name merely begins the same, such as "fixtures2"
    // beside "fixtures", from counting as this one.
    const std::string folder =
        std::filesystem::weakly_canonical(std::filesystem::absolute(fixtures), error).string() + "/";
    std::istringstream lines(dump);
    std::string result;
    for (std::string line; std::getline(lines, line);) {
        const size_t hex = line.find(": ");
        // Only record lines that start with "O 139 " and have a ": " are decoded; what follows the
        // colon is read as the record's bytes in hex, two digits each.
        if (line.rfind("O 139 ", 0) == 0 && hex != std::string::npos) {
            std::string path;
            // The pairs become characters up to the first zero byte: "2F6100" gives "/a". Bytes
            // after that zero are not part of the path, and a single digit left at the end is not
            // read.
            for (size_t i = hex + 2; i + 1 < line.size(); i += 2) {
                const char c = static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
                if (c == '\0')
                    break;
                path += c;
            }
            // The whole hex text gives way to the readable name, so padding behind the path's zero
            // byte drops out of the dump too. A path elsewhere leaves its line as it was.
            if (path.rfind(folder, 0) == 0)
                line = line.substr(0, hex + 2) + "<fixtures>/" + path.substr(folder.size());
        }
        result += line + "\n";
    }
    return result;
}

// An item of a dialog set as the user sets it, and the dialog told as the control tells it.
HTREEITEM TreeStep(HWND tree, UINT relation, HTREEITEM item) {
    // Gives null when the item has no such relative, which is what the walks below test for. The
    // root is asked for with a null item.
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

// The n-th item (from 1) of a tree control in the order it shows them, children after their parent.
HTREEITEM NthTreeItem(HWND tree, int n) {
    HTREEITEM item = TreeStep(tree, TVGN_ROOT, nullptr);
    // A walk in depth-first order: first child, else next sibling, else the next sibling of the
    // nearest ancestor that has one. With A holding B and C, and D after A, n = 3 goes A, B, C,
    // and n = 4 climbs from C to A and on to D. Collapsed children are counted as well, since
    // nothing here asks whether an item is open.
    while (item && --n > 0) {
        if (HTREEITEM child = TreeStep(tree, TVGN_CHILD, item)) {
            item = child;
            continue;
        }
        // The climb passes the top level as null when no ancestor has a next sibling. The outer
        // loop then ends, and the caller gets null for a number beyond the last item.
        while (item && !TreeStep(tree, TVGN_NEXT, item))
            item = TreeStep(tree, TVGN_PARENT, item);
        if (item)
            item = TreeStep(tree, TVGN_NEXT, item);
    }
    return item;
}

// The middle of a tree item's text, made visible first, in the tree's client coordinates.
LPARAM TreeItemPoint(HWND tree, HTREEITEM item) {
    // Must come before the rectangle is asked for: an item inside a closed parent has none, and
    // scrolling moves the rows.
    SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    RECT row{};
    // TVM_GETITEMRECT takes the item's handle in the first bytes of the rectangle it will fill,
    // hence the copy into row. The TRUE asks for the text's rectangle, not the whole line's.
    std::memcpy(&row, &item, sizeof item);
    if (!SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&row)))
        return -1;
    // Eight pixels into the text, at half the row's height: a text from 20 with its row from 32 to
    // 48 gives 28, 40. The failure value -1 is what the callers compare with.
    return MAKELPARAM(static_cast<WORD>(row.left + 8), static_cast<WORD>((row.top + row.bottom) / 2));
}

// A tree answered as a hand does it: "ctrl:N" or "shift:N" clicks the n-th item with the key held, "drag:N>M"
// presses the n-th item, moves it over the m-th and lets it go there (the window that took the mouse hears the
// move and the release). False for another text.
bool AnswerTreeByHand(HWND tree, const std::string& text) {
    int from = 0, to = 0;
    // "ctrl:3" splits into "ctrl" and "3". Without a colon the first part stays empty, which
    // matches no gesture, so the answer is false.
    const size_t colon = text.find(':');
    const std::string how = text.substr(0, colon == std::string::npos ? 0 : colon);
    const std::string rest = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    if (how == "ctrl" || how == "shift") {
        // atoi gives 0 for a text that is no number, and 0 or less is refused before the tree is
        // walked.
        HTREEITEM item = std::atoi(rest.c_str()) > 0 ? NthTreeItem(tree, std::atoi(rest.c_str())) : nullptr;
        const LPARAM at = item ? TreeItemPoint(tree, item) : -1;
        if (at == -1)
            return false;
        const int key = how == "ctrl" ? VK_CONTROL : VK_SHIFT;
        // The key is told twice: in the message's flags here and in the key state set below. Code
        // that reads the one and code that reads the other then see the same key held.
        const WPARAM held = MK_LBUTTON | (how == "ctrl" ? MK_CONTROL : MK_SHIFT);
        // The mouse stands where it clicks: the tree's parent reads the click's place from the cursor.
        POINT screen{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
        ClientToScreen(tree, &screen);
        SetCursorPos(screen.x, screen.y);
        WindowCore::SetKeyDown(key, true);
        SendMessageW(tree, WM_LBUTTONDOWN, held, at);
        // The release still carries the held key but no longer the left button. The key state goes
        // up only after it, so the whole click happens with the key down.
        SendMessageW(tree, WM_LBUTTONUP, held & ~MK_LBUTTON, at);
        WindowCore::SetKeyDown(key, false);
        return true;
    }
    const size_t arrow = rest.find('>');
    // For "drag:2>5" the first atoi stops at the arrow and gives 2, and the second starts behind
    // it and gives 5. Both numbers are set inside the condition, and a zero or missing one makes
    // the answer false before any mouse message is sent.
    if (how != "drag" || arrow == std::string::npos || (from = std::atoi(rest.c_str())) <= 0 ||
        (to = std::atoi(rest.c_str() + arrow + 1)) <= 0)
        return false;
    HTREEITEM dragged = NthTreeItem(tree, from), target = NthTreeItem(tree, to);
    const LPARAM start = dragged ? TreeItemPoint(tree, dragged) : -1;
    if (start == -1 || !target)
        return false;
    POINT pressed{GET_X_LPARAM(start), GET_Y_LPARAM(start)};
    ClientToScreen(tree, &pressed);
    SetCursorPos(pressed.x, pressed.y);
    SendMessageW(tree, WM_LBUTTONDOWN, MK_LBUTTON, start);
    // A short move first, because a tree takes a press for a drag only once the pointer has left
    // the spot. The drag has to be under way before the pointer goes to the target.
    SendMessageW(tree, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(GET_X_LPARAM(start) + 10, GET_Y_LPARAM(start) + 10));
    // Worked out only now: making the target visible can scroll the tree, and doing that before
    // the press would have moved the dragged item away from the start point.
    const LPARAM end = TreeItemPoint(tree, target);
    // A window that captured the mouse when the drag began gets the rest of it. The target point
    // therefore goes from the tree's coordinates through the screen's to those of that window;
    // without a capture both are the tree.
    HWND taker = GetCapture() ? GetCapture() : tree;
    POINT over{GET_X_LPARAM(end), GET_Y_LPARAM(end)};
    ClientToScreen(tree, &over);
    ScreenToClient(taker, &over);
    const LPARAM there = MAKELPARAM(static_cast<WORD>(over.x), static_cast<WORD>(over.y));
    SendMessageW(taker, WM_MOUSEMOVE, MK_LBUTTON, there);
    SendMessageW(taker, WM_LBUTTONUP, 0, there);
    return true;
}

// What a user sees of a header's title between pixels left and right of its column: the title cut where it runs
// past its column or past the window the header shows through.
std::u16string ShownTitle(HWND header, const WCHAR* title, int left, int right) {
    constexpr int kTitleIndent = 4;
    RECT bar{}, through{};
    GetWindowRect(header, &bar);
    // The parent's right edge is brought into the header's own coordinates: with the header at 100
    // on the screen and the parent ending at 300, nothing beyond 200 can be seen.
    if (HWND parent = GetParent(header); parent && GetWindowRect(parent, &through))
        right = std::min(right, static_cast<int>(through.right - bar.left));
    std::u16string shown = title;
    HDC dc = GetDC(header);
    if (!dc)
        return shown;
    // The title is measured in the header's own font, since the context's default font would give
    // other widths.
    HGDIOBJ before = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(header, WM_GETFONT, 0, 0)));
    SIZE size{};
    // Takes characters off the end until the rest fits. A column from 0 to 50 leaves 46 pixels for
    // the text after the indent of 4. The width is measured anew after each cut, and a title that
    // never fits ends up empty.
    while (!shown.empty() && GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size) &&
           left + kTitleIndent + size.cx > right)
        shown.pop_back();
    // The old font goes back in before the context is released.
    if (before)
        SelectObject(dc, before);
    ReleaseDC(header, dc);
    return shown;
}

// A header's column titles between "|" as a user sees them, or a tree's items' texts in the order it shows them
// (children after their parent), one a line.
std::string HeaderOrTreeLines(HWND item) {
    std::string lines;
    WCHAR text[1024] = {};
    WCHAR kind[32] = {};
    GetClassNameW(item, kind, 32);
    const bool header = std::u16string(kind) == WC_HEADER;
    // A window of another class gives an empty text, so a caller can try this on whatever item it
    // found.
    if (!header && std::u16string(kind) != WC_TREEVIEW)
        return lines;
    const auto columns = header ? static_cast<int>(SendMessageW(item, HDM_GETITEMCOUNT, 0, 0)) : 0;
    // left adds up the widths of the columns passed, which places each title: widths of 80 and 60
    // put the second column from 80 to 140. Columns are taken by index.
    for (int c = 0, left = 0; c < columns; ++c) {
        HDITEMW column{};
        column.mask = HDI_TEXT | HDI_WIDTH;
        column.pszText = text;
        column.cchTextMax = 1024;
        text[0] = 0;
        SendMessageW(item, HDM_GETITEMW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
        lines += (c ? "|" : "") + Utf16ToUtf8(ShownTitle(item, text, left, left + column.cxy));
        left += column.cxy;
    }
    if (header)
        return lines;
    // Each number is looked up from the root again, until there is no such item. The cost grows
    // with the square of the count, which is of no weight for a dialog's tree.
    for (int n = 1; HTREEITEM node = NthTreeItem(item, n); ++n) {
        TVITEMW it{};
        it.mask = TVIF_HANDLE | TVIF_TEXT;
        it.hItem = node;
        it.pszText = text;
        it.cchTextMax = 1024;
        // Emptied first, so that an item whose text cannot be read does not repeat the text before
        // it.
        text[0] = 0;
        SendMessageW(item, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
        lines += (n > 1 ? "\n" : "") + Utf16ToUtf8(text);
    }
    return lines;
}

// The item of the dialog, or of a window inside it (a page of a property sheet: the page shown).
HWND FindDialogItem(HWND window, int id) {
    if (HWND item = GetDlgItem(window, id))
        return item;
    // Only visible children are searched. The pages of a property sheet can use the same ids, and
    // a hidden page must not answer for the one shown.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child))
            if (HWND item = FindDialogItem(child, id))
                return item;
    return nullptr;
}

// A left click on the window a dialog belongs to, at a corner of its client area that the dialog does not cover;
// true when the dialog was closed by it.
bool ClickOutside(HWND dialog) {
    HWND owner = GetWindow(dialog, GW_OWNER);
    // A window without an owner may still have a parent, so that is tried next. The click goes to
    // the top-level window above whichever was found, and without one there is nowhere to click.
    if (!owner)
        owner = GetParent(dialog);
    HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    if (!root)
        return false;
    RECT covered{}, client{};
    GetWindowRect(dialog, &covered);
    GetClientRect(root, &client);
    constexpr int kInset = 2;
    for (const POINT corner :
         {POINT{kInset, kInset}, POINT{client.right - kInset, kInset}, POINT{kInset, client.bottom - kInset},
          POINT{client.right - kInset, client.bottom - kInset}}) {
        // The dialog's rectangle is in screen coordinates and the corners are in client ones, so
        // each corner is converted for the test and sent unconverted. In a client area of 800 by
        // 600 the corners tried are 2, 2, then 798, 2, then 2, 598, then 798, 598; the first one
        // left uncovered is clicked.
        POINT screen = corner;
        ClientToScreen(root, &screen);
        if (PtInRect(&covered, screen))
            continue;
        WindowCore::SendSystemMouse(root, WM_LBUTTONDOWN, corner, 0);
        WindowCore::SendSystemMouse(root, WM_LBUTTONUP, corner, 0);
        // The result is read straight after the release, so the dialog has to have gone by the
        // time the two mouse events return.
        return !IsWindowVisible(dialog);
    }
    return false;
}

// The keys a user presses: Ctrl+A in the field, then each character; the field must hold just the text typed.
std::string TypeIntoItem(HWND sheet, const RoadDialogItem& answer) {
    // Simulates real keys, where SetDialogItem puts the text in directly, so the dialog's keyboard
    // handling is put to the test as well. Gives an empty text on success, else the words that
    // FillDialog puts behind the item's name.
    HWND item = FindDialogItem(sheet, answer.id);
    if (!item)
        return "no such item";
    SetFocus(item);
    RoadKey selectAll;
    ParseRoadKey("ctrl+a", selectAll);
    std::vector<RoadKey> keys{selectAll};
    // One key for each UTF-16 unit, with no virtual key and no modifiers. A character outside the
    // basic plane is thus sent as its two halves, one after the other.
    for (const char16_t character : Utf8ToUtf16(answer.text))
        keys.push_back(RoadKey{0, 0, character});
    // The dialog manager is asked with the top-level window, since the item may lie on a page
    // inside it.
    HWND root = GetAncestor(item, GA_ROOT);
    for (const RoadKey& key : keys) {
        if (!WindowCore::SendSystemKey(key.virtualKey, true, key.modifiers, key.character))
            return "no window of the program has the keyboard";
        // The release follows at once and the queue is emptied after it, so one key's effects are
        // complete before the next key is pressed.
        WindowCore::SendSystemKey(key.virtualKey, false, key.modifiers, key.character);
        // The key's messages through the dialog manager, as the dialog's own loop takes them.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessageW(root, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
    }
    WCHAR shown[1024] = {};
    // The buffer takes 1023 characters, so a longer text would be read back cut off and would not
    // compare equal.
    GetWindowTextW(item, shown, 1024);
    const std::string held = Utf16ToUtf8(shown);
    return held == answer.text ? std::string()
                               : "holds \"" + held + "\" after Ctrl+A and typing \"" + answer.text + "\"";
}

// Sets one item by the means its window class calls for, and then sends the notification its
// holder would get from a user's hand. A press or a drag is looked at first and works for any
// class. An id that is not found in the dialog is passed over without a word.
void SetDialogItem(HWND sheet, const RoadDialogItem& answer) {
    const int id = answer.id, value = answer.value;
    HWND item = FindDialogItem(sheet, id);
    if (!item)
        return;
    // The item's notifications go to the window that holds it.
    HWND dialog = GetParent(item);
    WCHAR kind[32] = {};
    GetClassNameW(item, kind, 32);
    const std::u16string name(kind);
    const auto control = reinterpret_cast<LPARAM>(item);
    if (answer.press) {
        // Sent, not posted: a dialog the click opens runs (and is answered) before the next item.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), control);
        return;
    }
    if (answer.drag) {
        // The move and the release wait in the queue, so that the tracking loop of the press follows them.
        RECT client{};
        GetClientRect(item, &client);
        // The start is given in hundredths of the item's size and the way in pixels: an item 200
        // wide with fromX 25 and byX 30 is pressed at 50 and let go at 80.
        const int x = client.right * answer.fromX / 100, y = client.bottom * answer.fromY / 100;
        const LPARAM to = MAKELPARAM(static_cast<WORD>(x + answer.byX), static_cast<WORD>(y + answer.byY));
        // The right button needs its own flag and its own messages throughout; a press of one
        // button with the release of the other would leave a tracking loop waiting.
        const WPARAM held = answer.rightButton ? MK_RBUTTON : MK_LBUTTON;
        const UINT up = answer.rightButton ? WM_RBUTTONUP : WM_LBUTTONUP;
        PostMessageW(item, WM_MOUSEMOVE, held, to);
        PostMessageW(item, up, 0, to);
        SendMessageW(item, answer.rightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, held,
                     MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
        // The release the loop posted again reaches the item now, before a later drag's press.
        MSG release{};
        while (PeekMessageW(&release, item, up, up, PM_REMOVE))
            DispatchMessageW(&release);
        return;
    }
    if (answer.isText && name == u"ScvDisp") {
        // A self-drawn text editor: its whole text selected (the Select All its dialog's keys give) and the text
        // typed over it, character by character.
        SetFocus(item);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kCmdEditSelectAll, 0), 0);
        for (const char16_t character : Utf8ToUtf16(answer.text))
            SendMessageW(item, WM_CHAR, character, 0);
        return;
    }
    if (answer.isText && name == u"ComboBox") {
        // The entry of that text chosen.
        const std::u16string text = Utf8ToUtf16(answer.text);
        // Starts from -1, which searches the whole list. The exact search takes the full text of
        // an entry without regard to case, not just its beginning.
        const LRESULT entry =
            SendMessageW(item, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
        // The low two style bits tell the kinds apart, and only CBS_DROPDOWN goes this way. In a
        // list without typing a text that is not found stays CB_ERR, and choosing that index
        // clears the selection.
        if (entry == CB_ERR && (GetWindowLongW(item, GWL_STYLE) & 0x3) == CBS_DROPDOWN) {
            // A combo box that takes typing: the text typed into it.
            SetWindowTextW(item, text.c_str());
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_EDITCHANGE), control);
            return;
        }
        SendMessageW(item, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), control);
    } else if (answer.isText && name == u"SysTreeView32") {
        AnswerTreeByHand(item, answer.text);
    } else if (answer.isText) {
        // A field typed into and left.
        const std::u16string text = Utf8ToUtf16(answer.text);
        SetWindowTextW(item, text.c_str());
        // Some dialogs take a field's text as it changes and others when the field is left, so
        // both notifications are sent, in the order a user's typing gives them.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), control);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), control);
    } else if (name == u"SysTabControl32") {
        // The tab clicked (1 the first): the holder is told of the change as a click tells it.
        SendMessageW(item, TCM_SETCURSEL, static_cast<WPARAM>(value - 1), 0);
        // TCM_SETCURSEL moves the tab without telling anyone, so the notification is made by hand;
        // without it the page shown would stay the old one.
        NMHDR header{item, static_cast<uintptr_t>(id), TCN_SELCHANGE};
        SendMessageW(dialog, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&header));
    } else if (name == u"SysTreeView32") {
        // Selecting sends the tree's own notification to its parent, so nothing is sent by hand. A
        // number beyond the last item selects nothing.
        if (HTREEITEM chosen = NthTreeItem(item, value))
            SendMessageW(item, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(chosen));
    } else if (name == u"ComboBox") {
        // Scripts count entries from 1 and the control from 0; a value of 0 therefore gives -1,
        // which clears the choice. The message itself notifies nobody, hence the command after it.
        SendMessageW(item, CB_SETCURSEL, static_cast<WPARAM>(value - 1), 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), control);
    } else if (name == u"ListBox") {
        const auto row = static_cast<WPARAM>(value - 1);
        if (GetWindowLongW(item, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))
            // A click on a row of a list of several choices turns that row alone.
            SendMessageW(item, LB_SETSEL, SendMessageW(item, LB_GETSEL, row, 0) <= 0, static_cast<LPARAM>(row));
        else
            SendMessageW(item, LB_SETCURSEL, row, 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), control);
    } else if (name == u"SysListView32") {
        // The table clicked on the row's first cell after its head.
        RECT cell{LVIR_BOUNDS, 1, 0, 0};
        // The rectangle carries the question in: its first field asks for the bounds and its
        // second names column 1. A row the table does not have makes the message fail, and then
        // nothing is clicked.
        if (SendMessageW(item, LVM_GETSUBITEMRECT, static_cast<WPARAM>(value - 1), reinterpret_cast<LPARAM>(&cell))) {
            const LPARAM centre = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
            SendMessageW(item, WM_LBUTTONDOWN, MK_LBUTTON, centre);
            SendMessageW(item, WM_LBUTTONUP, 0, centre);
        }
    } else if (name == u"Button") {
        // Setting the check sends no notification, so the click is reported separately. The state
        // is set before that, because a handler may read it back from the button.
        SendMessageW(item, BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), control);
    } else if (name == u"ScvDisp") {
        // A self-drawn item (a clef button): clicked where it lies, the value ignored.
        SendMessageW(item, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        SendMessageW(item, WM_LBUTTONUP, 0, 0);
    } else if (name == u"msctls_trackbar32") {
        // The thumb dragged to the value and let go.
        SendMessageW(item, TBM_SETPOS, TRUE, static_cast<LPARAM>(value));
        // The first message carries the position in its high word, as while the thumb is dragged,
        // and the second ends the drag. A dialog that acts only at the end of a scroll is reached
        // too.
        SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, value), control);
        SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), control);
    } else if (name == u"msctls_updown32") {
        // The arrows pressed until the control shows the value.
        SendMessageW(item, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(value), 0));
        SendMessageW(dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, value), control);
    } else if (name == u"ScrollBar") {
        // The thumb dragged to the value and let go.
        SendMessageW(item, SBM_SETPOS, static_cast<WPARAM>(value), TRUE);
        // A vertical and a horizontal bar report to their parent by different messages, and the
        // style tells which this one is.
        const bool vertical = (GetWindowLongW(item, GWL_STYLE) & SBS_VERT) != 0;
        SendMessageW(dialog, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, value), control);
    } else {
        // What is left is taken for a number field: the value is written as signed text and the
        // field is then left. Here EN_CHANGE is not sent by hand, unlike for a text answer.
        SetDlgItemInt(dialog, id, static_cast<UINT>(value), TRUE);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), control);
    }
}

// Rounds of dispatching after one step: enough for any chain of posted messages, few enough to end a loop that
// never settles (a timer that posts on each round).
constexpr int kSettleRounds = 2000;
// Calls of the idle work while it asks for more.
constexpr long kIdleRounds = 100;

// Prints and returns, so a failed check does not end the walk; the step goes on and is judged by
// its own result.
void ReportCheck(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "  check failed: %s at %s:%d\n", condition, file, line);
}

// A menu item's text as the user reads it: no mnemonic mark, no key after the tab, no dots at the end.
std::string ShownItemText(const std::u16string& text) {
    std::u16string shown;
    // "&Save As...\tCtrl+Shift+S" becomes "Save As". A mark is skipped and the character after it
    // is taken whatever it is, so "&&" leaves one "&"; a mark at the very end has nothing to skip
    // to and stays.
    for (size_t i = 0; i < text.size() && text[i] != u'\t'; ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    while (!shown.empty() && (shown.back() == u'.' || shown.back() == u' '))
        shown.pop_back();
    return Utf16ToUtf8(shown);
}

// What an item's state differs in from the expected one ("checked", "unchecked", "greyed" or "enabled").
std::string ItemStateFault(const std::string& expected, bool greyed, bool checked) {
    // Looks at one property only: "checked" says nothing about greyed, and the other way round. A
    // word that is none of the first three is treated as "enabled". An empty result means that the
    // state holds.
    const bool holds = expected == "checked"     ? checked
                       : expected == "unchecked" ? !checked
                       : expected == "greyed"    ? greyed
                                                 : !greyed;
    if (holds)
        return {};
    return std::string("the item is ") + (greyed ? "greyed" : "enabled") + " and " +
           (checked ? "checked" : "unchecked");
}

// A command's state as its update sets it, recorded instead of shown.
class ProbeCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override { enabled = on != FALSE; }
    void SetCheck(int check) override { checked = check != 0; }
    void SetText(LPCWSTR) override {}
    // What holds when a command's handler sets nothing: enabled and unchecked. A probe must be a
    // fresh object for each question, since nothing puts these back.
    bool enabled = true;
    bool checked = false;
};

// Makes one word for the shell. A quote inside ends the quoted part, is given escaped and opens it
// again, so "it's" becomes 'it'\''s'; blanks and other special characters need nothing more.
std::string Quoted(const std::string& path) {
    std::string out = "'";
    for (const char c : path)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string ReadFile(const std::string& path, bool& found) {
    std::ifstream in(path, std::ios::binary);
    // Tells a missing file from an empty one, since both give an empty text.
    found = static_cast<bool>(in);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// The service keeps a function that holds this robot's address, so the robot must stay where it
// was built for as long as the service is in use.
Robot::Robot(RoadFolders folders)
    : folders_(std::move(folders)), ui_([this](const std::string& path) { return Resolve(path); }) {}

Robot::~Robot() {
    // Does next to nothing after a walk that ran to its end, because Walk has stopped the program
    // already; it matters when the robot goes earlier.
    Stop();
}

// Turns a script's name into a path: the first part picks the folder, and any other name is taken
// from the script's own folder. "scratch/a.mid" is a.mid in the scratch folder, while "a.mid" lies
// beside the script. An absolute path stays itself, since joining it to a folder drops that
// folder.
std::string Robot::Resolve(const std::string& path) const {
    if (path.rfind("data/", 0) == 0) {
        std::string folder;
        const WCHAR* data = GetProgramFolderPath(kFolderData);
        // Without a known data folder the name falls through to the last line and is looked for
        // beside the script.
        if (data && PathToUtf8(data, folder))
            return (std::filesystem::path(folder) / path.substr(5)).string();
    }
    if (path.rfind("scratch/", 0) == 0)
        return (folders_.scratch / path.substr(8)).string();
    if (path.rfind("fixtures/", 0) == 0)
        return (folders_.fixtures / path.substr(9)).string();
    return (folders_.script / path).lexically_normal().string();
}

namespace {

// Whether the line is the text, where a * of the text stands for any characters.
// Bytes as a message shows them: other than printable ASCII as \xNN.
std::string Printable(const std::string& bytes) {
    std::string text;
    for (const unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F) {
            text += static_cast<char>(c);
        } else {
            // A backslash, an x, two digits and the closing zero make the five characters.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        }
    }
    return text;
}

// Goes through both texts once and keeps only the latest star to go back to. On a mismatch that
// star takes in one more character and the comparison starts again behind it. For "abcbd" against
// "a*bd" the b at 1 fits but the c after it does not; the star grows to "bc", and "bd" then fits
// to the end. The whole line has to match, not a part of it.
bool MatchesWithStars(const std::string& line, const std::string& text) {
    size_t l = 0, t = 0, star = std::string::npos, resume = 0;
    while (l < line.size()) {
        if (t < text.size() && text[t] == '*') {
            star = t++;
            resume = l;
        } else if (t < text.size() && text[t] == line[l]) {
            ++t;
            ++l;
        } else if (star != std::string::npos) {
            t = star + 1;
            l = ++resume;
        } else {
            return false;
        }
    }
    // Stars left over at the end stand for nothing, so "abc*" matches "abc".
    while (t < text.size() && text[t] == '*')
        ++t;
    return t == text.size();
}

} // namespace

namespace {

// The answers the user-interface service keeps for the program's questions.
bool IsUiAnswer(RoadStep::Kind kind) {
    using Kind = RoadStep::Kind;
    // The answer to a popup menu is not among them: it waits in the robot's own list, which
    // ChooseFromPopup reads.
    return kind == Kind::AnswerFile || kind == Kind::AnswerFolder || kind == Kind::AnswerAudioFile ||
           kind == Kind::AnswerColor || kind == Kind::AnswerMessage || kind == Kind::AnswerDialog;
}

// The file that stands for the update check's version file on every address.
std::string updateReplyFile;
bool ReadUpdateReply(const std::string&, std::string& body) {
    // The address is ignored. A file that cannot be opened leaves the stream failed and gives
    // false, while an empty one succeeds with an empty body.
    std::ifstream in(updateReplyFile, std::ios::binary);
    body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.good() || in.eof();
}

} // namespace

bool Robot::Start() {
    // The start-up round of the program's main: its registrations, then our questions' answers.
    ResetRegisteredGlobals();
    // From here a failed check is printed and the run goes on.
    SetCheckFailureHandler(ReportCheck);
    SetUiService(&ui_);
    if (!updateReply_.empty()) {
        // The reply function has no parameter for the file's name, so the name is handed over in a
        // variable of this file.
        updateReplyFile = updateReply_;
        SetVersionFileFetch(ReadUpdateReply);
    }
    // Only a modal dialog asks the user: the bars and palettes made from templates, and the splash window, do not.
    WindowCore::SetMenuRobot([this](HMENU menu) { return ChooseFromPopup(menu); });
    WindowCore::SetDialogRobot([this](HWND dialog, int templateId) {
        CWnd* main = AfxGetMainWnd();
        // A dialog is modal when the window it belongs to waits for it: the main window, or a modeless window of
        // the program (the Score Manager) that opened it.
        HWND owner = GetWindow(dialog, GW_OWNER);
        if (!owner)
            owner = GetParent(dialog);
        // A window that has been disabled is taken as waiting for its dialog. The test is made on
        // the owner's top-level window, since that is the one a modal dialog disables.
        const bool ownerWaits = owner && GetAncestor(owner, GA_ROOT) && !IsWindowEnabled(GetAncestor(owner, GA_ROOT));
        // Child windows are never taken for modal, even while the main window is disabled. For the
        // rest a disabled main window is enough, or a disabled owner, so a dialog opened from
        // another dialog counts too.
        const bool modal = !(GetWindowLongPtrW(dialog, GWL_STYLE) & WS_CHILD) &&
                           ((main && main->m_hWnd && !IsWindowEnabled(main->m_hWnd)) || ownerWaits);
        if (!modal)
            return;
        std::vector<RoadDialogItem> items;
        std::vector<std::pair<int, std::string>> texts;
        // When no answer waits the lists stay empty and the button is Cancel, so an unexpected
        // dialog is closed and reported instead of holding up the whole run.
        const int button = ui_.AnswerDialog(templateId, &items, &texts);
        // Before the button, so that the dialog reads the answered values when it is closed.
        FillDialog(dialog, "the dialog " + std::to_string(templateId), texts, items);
        // This special number asks for a click beside the dialog in place of a button. No command
        // is posted then, and a dialog that stays open is recorded as a fault.
        if (button == kRoadDialogOutsideClick) {
            if (!ClickOutside(dialog))
                menuFaults_.push_back("the click outside the dialog " + std::to_string(templateId) +
                                      " did not close it");
            return;
        }
        // Posted, not sent: the hook has to return first, and the dialog's own loop then finds the
        // button in its queue.
        PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
    });
    // No MIDI driver (no sound card here) and no plug-in scan unless the script asks for them, settings of the road's
    // own, no start action (the scripts open the launch window from the Window menu when they walk it).
    const std::string settings = "-i" + (folders_.scratch / "scorvo.INI").string();
    // The second pointer of the two options refers to the text of settings, a local that lives
    // until Start returns.
    std::vector<const char*> argv = {"scorvo", "-x", settings.c_str()};
    if (!startMidiDriver_)
        argv.push_back("-n");
    if (!scanPlugIns_)
        argv.push_back("-z");
    app_ = std::make_unique<SVScorvoApp>();
    app_->SetArguments(static_cast<int>(argv.size()), argv.data());
    // InitInstance runs only when InitApplication succeeded. On false app_ stays set, so the
    // destructor's Stop still closes what had been started.
    if (!app_->InitApplication() || !app_->InitInstance())
        return false;
    // The built-in plug-ins came from the program's own folder; what they look up later comes from the script's.
    if (!components_.empty()) {
        if (!PathFromUtf8(components_, ProgramFolders.components, std::size(ProgramFolders.components)))
            return false;
    }
    Settle();
    // The start-up's own messages have been handled by now, so a program that closed its main
    // window during them counts as not started.
    return AfxGetMainWnd() != nullptr;
}

void Robot::Stop() {
    // The player is given plain pointers to queues that this robot owns, so they are taken back
    // first, before anything can end the queues' lives.
    SetPlayerCaptureQueue(nullptr);
    SetImmediateCaptureQueue(nullptr);
    if (!app_)
        return;
    // Closed in the order the program needs: the frame first, its messages handled next, then
    // ExitInstance, and the application object last, since Settle uses that object.
    if (CMainFrame* main = GetMainFrame())
        main->CloseMainFrame(true);
    Settle();
    app_->ExitInstance();
    app_.reset();
    // The hooks and the service are kept until the program is gone, so a question asked while it
    // closes is still answered from here.
    WindowCore::SetDialogRobot(nullptr);
    WindowCore::SetMenuRobot(nullptr);
    SetUiService(nullptr);
}

// Called while a popup menu is open; gives the id of the command to choose, or 0 to choose
// nothing. The answer is taken from the list before it is tried, so one that fails is used up and
// does not meet the next popup.
UINT Robot::ChooseFromPopup(HMENU menu) {
    if (menuAnswers_.empty()) {
        menuFaults_.push_back("a popup menu opened with no answer-menu before it");
        return 0;
    }
    RoadStep answer = menuAnswers_.front();
    menuAnswers_.erase(menuAnswers_.begin());
    // "Sub-menu > Item" chooses from a sub-menu of the popup.
    static constexpr char kLevel[] = " > ";
    // Goes down one level for each " > ". "Insert > Staff" has it at 6, so the head is "Insert"
    // and the rest starts at 6 + 4 - 1 = 9 with "Staff"; the size of kLevel includes the closing
    // zero, which is taken off.
    for (size_t split; (split = answer.text.find(kLevel)) != std::string::npos;) {
        const std::string head = answer.text.substr(0, split);
        HMENU sub = nullptr;
        // An item of the right name that opens no menu gives null, and the search goes on to the
        // next one.
        for (int i = 0; i < GetMenuItemCount(menu) && !sub; ++i) {
            WCHAR text[256] = {};
            GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
            if (ShownItemText(text) == head)
                sub = GetSubMenu(menu, i);
        }
        if (!sub) {
            menuFaults_.push_back("no sub-menu \"" + head + "\" in the popup menu");
            return 0;
        }
        menu = sub;
        answer.text = answer.text.substr(split + std::size(kLevel) - 1);
    }
    // "#2" means the second item from the top, for items that cannot be named by a text. A lone
    // "#" is taken as an item's text.
    const bool byPosition = answer.text.size() > 1 && answer.text[0] == '#';
    std::string items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        WCHAR text[256] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
        const std::string shown = ShownItemText(text);
        // The names passed are gathered for the fault's text, and separators, which have no text,
        // are left out of it. They still count as places for the "#" form.
        if (byPosition ? answer.text != "#" + std::to_string(i + 1) : shown != answer.text) {
            items += shown.empty() ? "" : (items.empty() ? "" : ", ") + shown;
            continue;
        }
        // Asked for explicitly, since giving back the id would run the command whether or not the
        // item is greyed.
        if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) {
            menuFaults_.push_back("the popup item \"" + answer.text + "\" is greyed");
            return 0;
        }
        return GetMenuItemID(menu, i);
    }
    menuFaults_.push_back("no item \"" + answer.text + "\" in the popup menu (" + items + ")");
    return 0;
}

namespace {

// The playback controls' counter, whose bar the mixer must leave uncovered.
constexpr int kPlaybackCounterControl = 9914;

HWND FindControl(HWND window, int id) {
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // A hidden control with the id is passed over and the search goes on, so among several
        // with one id the first visible one is found. Each child is tried before the windows
        // inside it.
        if (GetDlgCtrlID(child) == id && IsWindowVisible(child))
            return child;
        if (HWND found = FindControl(child, id))
            return found;
    }
    return nullptr;
}

// The control of the step's number in the shown window of the step's text, or why there is none.
std::string FindShownControl(const RoadStep& step, HWND& control) {
    const std::u16string title = Utf8ToUtf16(step.text);
    // The first visible window whose title is exactly the text decides. When it lacks the control
    // the search ends there, without trying another window of the same title.
    for (HWND top : WindowCore::TopLevelWindows()) {
        WCHAR caption[256] = {};
        GetWindowTextW(top, caption, 256);
        if (!IsWindowVisible(top) || title != caption)
            continue;
        control = FindControl(top, step.number);
        if (!control)
            return "no control " + std::to_string(step.number) + " in the window \"" + step.text + "\"";
        return {};
    }
    return "no window \"" + step.text + "\" is shown";
}

} // namespace

std::string Robot::ClickCell(const RoadStep& step) {
    HWND table = nullptr;
    if (std::string why = FindShownControl(step, table); !why.empty())
        return why;
    // The message reads its question from the rectangle: the kind of bounds in the first field and
    // the column in the second. The row goes in the message itself; both are the table's own
    // numbers, counted from 0.
    RECT cell{LVIR_BOUNDS, step.y, 0, 0};
    if (!SendMessageW(table, LVM_GETSUBITEMRECT, static_cast<WPARAM>(step.x), reinterpret_cast<LPARAM>(&cell)))
        return "the table " + std::to_string(step.number) + " has no cell at row " + std::to_string(step.x) +
               ", column " + std::to_string(step.y);
    // The height is the middle of the row, and the place across is a part of the cell's width: a
    // cell from 100 to 180 with 25 percent is clicked at 120. That reaches one of several parts
    // drawn in a cell.
    const POINT centre{cell.left + (cell.right - cell.left) * step.percent / 100, (cell.top + cell.bottom) / 2};
    // The pointer is moved there before it presses, so the table has followed it to the cell by
    // the time the button goes down.
    WindowCore::SendSystemMouse(table, WM_MOUSEMOVE, centre, 0);
    WindowCore::SendSystemMouse(table, WM_LBUTTONDOWN, centre, 0);
    WindowCore::SendSystemMouse(table, WM_LBUTTONUP, centre, 0);
    Settle();
    return {};
}

std::string Robot::ExpectCell(const RoadStep& step) {
    HWND table = nullptr;
    if (std::string why = FindShownControl(step, table); !why.empty())
        return why;
    // "value N": the value of a drawn cell (an icon's code), read from the Score Manager table's cell control.
    constexpr std::string_view kValue = "value ";
    if (step.text2.rfind(kValue, 0) == 0) {
        // FromHandlePermanent gives only an object that already belongs to the window, and the
        // cast then tests its type. Any other table gives null here and ends in the message about
        // a missing cell control.
        const auto* cells = dynamic_cast<SVScoreInstrumentTable*>(CWnd::FromHandlePermanent(table));
        const SVTableCellCtrl* cell = cells ? cells->FindCellControl(step.x, step.y) : nullptr;
        if (!cell)
            return "the table " + std::to_string(step.number) + " has no cell control at row " +
                   std::to_string(step.x) + ", column " + std::to_string(step.y);
        // Compared as text with the number in plain decimal, so "value 07" would not equal a cell
        // that holds 7.
        const std::string shown = std::string(kValue) + std::to_string(cell->GetValue());
        return shown == step.text2 ? std::string() : "the cell holds \"" + shown + "\"";
    }
    WCHAR text[256] = {};
    LVITEMW item{};
    item.iSubItem = step.y;
    item.pszText = text;
    item.cchTextMax = 256;
    // An empty or missing cell leaves the buffer empty, so expecting an empty text passes for
    // both.
    SendMessageW(table, LVM_GETITEMTEXTW, static_cast<WPARAM>(step.x), reinterpret_cast<LPARAM>(&item));
    const std::string shown = Utf16ToUtf8(text);
    return shown == step.text2 ? std::string() : "the cell shows \"" + shown + "\"";
}

std::string Robot::Press(const RoadStep& step) {
    HWND button = nullptr;
    if (std::string why = FindShownControl(step, button); !why.empty())
        return why;
    // Needed because the command below goes straight to the parent and would be carried out even
    // for a greyed button, which a user could not press.
    if (!IsWindowEnabled(button))
        return "the control " + std::to_string(step.number) + " is greyed";
    SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(step.number, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    Settle();
    return {};
}

// Shared by the modal dialog hook and by SetWindow. The expected texts are checked before any item
// is set, so they speak of the window as it was opened. Faults go into menuFaults_ instead of a
// result, because the hook has no step to return them to.
void Robot::FillDialog(HWND dialog, const std::string& name, const std::vector<std::pair<int, std::string>>& texts,
                       const std::vector<RoadDialogItem>& items) {
    for (const auto& [id, text] : texts) {
        WCHAR shown[4096] = {};
        std::string held;
        if (HWND item = FindDialogItem(dialog, id)) {
            GetWindowTextW(item, shown, 4096);
            held = Utf16ToUtf8(shown);
            // A list holds its lines, one after the other.
            const auto lines = held.empty() ? static_cast<int>(SendMessageW(item, LB_GETCOUNT, 0, 0)) : 0;
            // The lines are joined by line ends, so an expected text can span several of them. A
            // window that is no list does not know the count's message, and the loop then does not
            // run.
            for (int line = 0; line < lines; ++line) {
                WCHAR text[1024] = {};
                // A longer line would not fit the buffer and is left empty in the joined text.
                if (SendMessageW(item, LB_GETTEXTLEN, static_cast<WPARAM>(line), 0) < 1024)
                    SendMessageW(item, LB_GETTEXT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(text));
                held += (line ? "\n" : "") + Utf16ToUtf8(text);
            }
            // Headers and trees have no text of their own, so their contents are asked for when
            // the two other ways gave nothing.
            if (held.empty())
                held = HeaderOrTreeLines(item);
        }
        // The expected text only has to occur somewhere in what the item holds. An item that was
        // not found counts as holding nothing and fails for any text but an empty one.
        if (held.find(text) == std::string::npos)
            menuFaults_.push_back("item " + std::to_string(id) + " of " + name + " holds \"" + held + "\", not \"" +
                                  text + "\"");
    }
    for (const RoadDialogItem& item : items) {
        // A typed answer goes through the keyboard and reports when the field does not hold the
        // text afterwards; the others are set directly and report nothing themselves.
        if (item.typed) {
            if (const std::string fault = TypeIntoItem(dialog, item); !fault.empty())
                menuFaults_.push_back("item " + std::to_string(item.id) + " of " + name + ": " + fault);
            continue;
        }
        SetDialogItem(dialog, item);
    }
}

std::string Robot::SetWindow(const RoadStep& step) {
    const std::u16string title = Utf8ToUtf16(step.text);
    for (HWND top : WindowCore::TopLevelWindows()) {
        WCHAR caption[256] = {};
        GetWindowTextW(top, caption, 256);
        if (!IsWindowVisible(top) || title != caption)
            continue;
        // Anything wrong with the items is added to the step's result by Walk, from menuFaults_.
        // The text returned here tells only whether the window was there.
        FillDialog(top, "the window \"" + step.text + "\"", step.dialogTexts, step.dialogItems);
        Settle();
        return {};
    }
    return "no window \"" + step.text + "\" is shown";
}

// Lets the program come to rest: rounds of platform events, queued messages and idle work, until a
// round finds no message. The handlers call it after they act, so that what they read next is the
// finished state. Once the program has quit it does nothing more.
void Robot::Settle() {
    for (int round = 0; round < kSettleRounds && !quit_; ++round) {
        WindowCore::ProcessPlatformEvents();
        bool any = false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            any = true;
            // Taking the message removes it from the queue, so the end of the program has to be
            // remembered here; Walk fails the steps that follow.
            if (msg.message == WM_QUIT) {
                quit_ = true;
                break;
            }
            // The application sees each message first, as in its own loop, so that keyboard
            // shortcuts and the like are not lost.
            if (!app_->PreTranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        // The idle work of the message loop: the commands' states (menus, toolbars) brought up to date.
        if (!quit_ && !app_->suspendIdle)
            for (long count = 0; count < kIdleRounds && app_->OnIdle(count); ++count) {
            }
        // After a round that had messages another one follows, since handling them or the idle
        // work may have posted more.
        if (!any)
            return;
    }
}

// Runs the whole script and gives the number of failed steps, with the start-up counted as one
// more when it asked something that found no answer. The start steps have to be applied before the
// program exists, which is why they are read in a loop of their own ahead of the main one.
int Robot::Walk(const std::vector<RoadStep>& steps) {
    // The steps of the start, before every other step: the settings and the plug-in scan the program starts with.
    const std::string settings = (folders_.scratch / "scorvo.INI").string();
    size_t afterStart = 0;
    for (const RoadStep& step : steps) {
        if (step.kind == RoadStep::Kind::StartPlugInScan) {
            scanPlugIns_ = true;
        } else if (step.kind == RoadStep::Kind::StartMidiDriver) {
            startMidiDriver_ = true;
        } else if (step.kind == RoadStep::Kind::StartComponents) {
            components_ = Resolve(step.text);
        } else if (step.kind == RoadStep::Kind::StartUpdateReply) {
            updateReply_ = Resolve(step.text);
        } else if (step.kind == RoadStep::Kind::StartSetting) {
            const std::string value = step.path.empty() ? std::string() : step.path[0];
            // The program reads these settings itself and knows nothing of the script's folder
            // names, so a value that begins with one is written as a real path. Other values are
            // written as they stand.
            const bool isPath = value.rfind("scratch/", 0) == 0 || value.rfind("fixtures/", 0) == 0;
            WritePrivateProfileStringW(Utf8ToUtf16(step.text).c_str(), Utf8ToUtf16(step.text2).c_str(),
                                       Utf8ToUtf16(isPath ? Resolve(value) : value).c_str(),
                                       Utf8ToUtf16(settings).c_str());
        } else {
            // The first step of another kind ends the start steps. One that comes later is not
            // applied, and Run reports it.
            break;
        }
        // Run tells start steps that were applied from late ones by this line number.
        startLine_ = step.line;
        ++afterStart;
    }
    // The answers right after the start steps wait for the start-up's questions; what they leave is the next step's.
    size_t startAnswers = afterStart;
    for (; startAnswers < steps.size() && IsUiAnswer(steps[startAnswers].kind); ++startAnswers)
        ui_.Queue(steps[startAnswers]);
    if (!Start()) {
        std::printf("the program did not start\n");
        // At least 1, so that even a script without steps counts as failed when the program does
        // not start.
        return std::max<int>(1, static_cast<int>(steps.size()));
    }
    int failed = 0;
    // What the program asked before the first step found no answer.
    if (const std::vector<std::string> faults = ui_.TakeFaults(); !faults.empty()) {
        // Counted as one failure, however many questions went without an answer.
        ++failed;
        for (const std::string& f : faults)
            std::printf("start-up: FAILED: %s\n", f.c_str());
    }
    // Begins at the first step again: the start steps pass through Run as well, which only checks
    // their place, so each line of the script gets a line in the report.
    for (size_t index = 0; index < steps.size(); ++index) {
        const RoadStep& step = steps[index];
        // These answers went to the service before the start. Running them would put them in the
        // queue a second time.
        const bool queued = index >= afterStart && index < startAnswers;
        // After the program has ended no handler is called, since its windows are gone; the
        // remaining steps are all reported as failed.
        std::string fault = quit_ ? "the program has ended" : queued ? std::string() : Run(step);
        // The faults of questions and popups are taken after each step, so they are charged to the
        // step that raised them and join its own text behind a semicolon.
        for (const std::string& f : ui_.TakeFaults())
            fault += (fault.empty() ? "" : "; ") + f;
        for (const std::string& f : menuFaults_)
            fault += (fault.empty() ? "" : "; ") + f;
        menuFaults_.clear();
        // An answer is for the step after it: answers left over when an action step is done were never asked for.
        if (index >= afterStart && !IsUiAnswer(step.kind) && step.kind != RoadStep::Kind::AnswerMenu) {
            std::vector<RoadStep> unusedAnswers = ui_.TakeUnused();
            unusedAnswers.insert(unusedAnswers.end(), menuAnswers_.begin(), menuAnswers_.end());
            // Emptied with the others, so that one forgotten menu answer is reported once and not
            // again after each later step.
            menuAnswers_.clear();
            for (const RoadStep& unused : unusedAnswers)
                fault += (fault.empty() ? "" : "; ") + std::string("the answer of line ") +
                         std::to_string(unused.line) + " (" + unused.source + ") was never asked for";
        }
        if (fault.empty()) {
            std::printf("line %d: %s: ok\n", step.line, step.source.c_str());
        } else {
            ++failed;
            std::printf("line %d: %s: FAILED: %s\n", step.line, step.source.c_str(), fault.c_str());
        }
        // Written out at once, so the report is complete up to the step before if the program
        // takes the process down.
        std::fflush(stdout);
    }
    Stop();
    return failed;
}

std::string Robot::Run(const RoadStep& step) {
    using Kind = RoadStep::Kind;
    // Looked up anew for each step, because the step before may have closed the window.
    HWND main = AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr;
    switch (step.kind) {
    case Kind::StartSetting:
    case Kind::StartPlugInScan:
    case Kind::StartMidiDriver:
    case Kind::StartComponents:
    case Kind::StartUpdateReply:
        // A start step placed after another kind has a line beyond the last one that Walk applied,
        // and it is reported since it had no effect.
        return step.line <= startLine_ ? std::string() : "a start step comes before every other step";
    case Kind::ExpectFileLine: {
        std::ifstream in(Resolve(step.text), std::ios::binary);
        if (!in)
            return "there is no file " + Resolve(step.text);
        std::string line, lines;
        // One matching line is enough. A carriage return at the end is taken off first, so files
        // with either kind of line end match the same text. The lines read are gathered to show
        // what the file did hold.
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (MatchesWithStars(line, step.text2))
                return {};
            lines += (lines.empty() ? "" : " | ") + line;
        }
        return "no such line in " + Resolve(step.text) + ": " + lines;
    }
    case Kind::Menu:
        return Menu(step);
    case Kind::Press:
        return Press(step);
    case Kind::SetWindow:
        return SetWindow(step);
    case Kind::ClickCell:
        return ClickCell(step);
    case Kind::ExpectCell:
        return ExpectCell(step);
    case Kind::ViewPart: {
        CScorvoView* score = GetActiveScoreView();
        if (!score)
            return "no score window";
        int32_t part = 0;
        int16_t chosen = 0;
        for (int n = 0; n < step.number && GetNextPartID(part); ++n)
            chosen = static_cast<int16_t>(part);
        if (step.number > 0 && chosen == 0)
            return "the document has no linked part " + std::to_string(step.number);
        score->SwitchPart(chosen, 0, 0);
        Settle();
        return {};
    }
    case Kind::Wheel: {
        // The window system hands the wheel to the window with the keyboard, the score window after a click there.
        CScorvoView* score = GetActiveScoreView();
        if (!score)
            return "no score window";
        // The distance lies in the high word; the cast keeps the bits of a negative number, so the
        // wheel can turn either way.
        PostMessageW(score->m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(step.number)), 0);
        Settle();
        return {};
    }
    case Kind::Command:
        if (!main)
            return "no main window";
        // Posted as a menu would do it, and Settle then carries it out and whatever follows from
        // it.
        PostMessageW(main, WM_COMMAND, static_cast<WPARAM>(step.number), 0);
        Settle();
        return {};
    case Kind::Keys:
    case Kind::Type:
        return Keys(step);
    case Kind::ClickPage:
    case Kind::ClickMeasure:
    case Kind::ClickHandle:
    case Kind::ClickRuler:
        return Click(step);
    case Kind::DragBaseline:
        return DragBaseline(step);
    case Kind::AnswerFile:
    case Kind::AnswerFolder:
    case Kind::AnswerAudioFile:
    case Kind::AnswerColor:
    case Kind::AnswerMessage:
    case Kind::AnswerDialog:
        ui_.Queue(step);
        return {};
    case Kind::AnswerMenu:
        menuAnswers_.push_back(step);
        return {};
    case Kind::ExpectTitle: {
        WCHAR title[512] = {};
        CFrameWnd* child = GetActiveChildFrame();
        if (HWND shown = child && child->m_hWnd ? child->m_hWnd : main)
            GetWindowTextW(shown, title, 512);
        const std::string shown = Utf16ToUtf8(title);
        return shown == step.text ? std::string() : "the title is \"" + shown + "\"";
    }
    case Kind::ExpectStatus: {
        CMainFrame* frame = GetMainFrame();
        if (!frame)
            return "no main window";
        const std::string shown = Utf16ToUtf8(frame->GetStatusText().Str());
        return shown == step.text ? std::string() : "the status line says \"" + shown + "\"";
    }
    case Kind::ExpectMessage: {
        if (ui_.Messages().empty())
            return "no message box was shown";
        // The list is not emptied between steps, so this is the latest box of the whole run, which
        // may have been shown some steps ago. Part of its text is enough.
        const std::string last = Utf16ToUtf8(ui_.Messages().back());
        return last.find(step.text) != std::string::npos ? std::string() : "the last message box said \"" + last + "\"";
    }
    case Kind::ExpectAddress: {
        if (ui_.Addresses().empty())
            return "no page was opened in the browser";
        const std::string last = Utf16ToUtf8(ui_.Addresses().back());
        return last.find(step.text) != std::string::npos ? std::string() : "the last page opened was " + last;
    }
    case Kind::ExpectRefusedAddress: {
        if (ui_.RefusedAddresses().empty())
            return "no address was refused";
        const std::string last = Utf16ToUtf8(ui_.RefusedAddresses().back());
        return last.find(step.text) != std::string::npos ? std::string() : "the last address refused was " + last;
    }
    case Kind::ExpectDocuments: {
        const size_t open = app_->GetDocTemplate() ? app_->GetDocTemplate()->Documents().size() : 0;
        return static_cast<int>(open) == step.number ? std::string() : std::to_string(open) + " documents are open";
    }
    case Kind::ExpectWindow: {
        CMainFrame* frame = GetMainFrame();
        BOOL maximized = FALSE;
        // MDIGetActive also fills in whether the window is maximized, which is the one thing
        // compared here.
        if (!frame || !frame->MDIGetActive(&maximized))
            return "no document window is active";
        const std::string shown = maximized ? "maximized" : "restored";
        return shown == step.text ? std::string() : "the document window is " + shown;
    }
    case Kind::ExpectPage: {
        CScorvoView* score = GetActiveScoreView();
        CScorvoChildFrame* frame = score ? score->GetChildFrame() : nullptr;
        if (!frame)
            return "no score window is active";
        const int16_t page = frame->Bars().page;
        return page == step.number ? std::string() : "the window shows page " + std::to_string(page);
    }
    case Kind::ExpectPageSystems: {
        if (!GetActiveScoreView())
            return "no score window is active";
        // The layout has to be finished before the pages are counted.
        Settle();
        const std::string shown = PageSystems();
        return shown == step.text ? std::string() : "the pages hold \"" + shown + "\" systems";
    }
    case Kind::DoubleClickTool:
        return DoubleClickTool(step);
    case Kind::ExpectBookmarks: {
        BookmarkList* list = GetDocumentBookmarks(GetCurrentDocumentNumber());
        if (!list)
            return "no document is open";
        std::string names;
        for (int i = 0; i < list->GetSize(); ++i)
            names +=
                (i ? ", " : "") + Utf16ToUtf8(std::u16string_view((*list)[i].name.GetText(),
                                                                  static_cast<size_t>((*list)[i].name.GetStrLength())));
        return names == step.text ? std::string() : "the bookmarks are \"" + names + "\"";
    }
    case Kind::ExpectAnnotation: {
        // The stored set of the music font, as the notation reads it.
        FontAnnotation set;
        GetFontAnnotations().GetForFont(0, &set);
        // step.x is a character's code, made unsigned so that codes above 127 index correctly, and
        // step.y is the place in that character's record.
        const int32_t value = set.GetCharRecord(static_cast<unsigned char>(step.x))[step.y];
        return value == step.number ? std::string() : "the value is " + std::to_string(value);
    }
    case Kind::ExpectFile: {
        std::error_code error;
        const auto size = std::filesystem::file_size(Resolve(step.text), error);
        return error ? "there is no file " + Resolve(step.text) : size == 0 ? "the file is empty" : std::string();
    }
    case Kind::RunProgram: {
        // The program beside the robot; arguments naming the road's folders are given as paths there.
        WCHAR self[MAX_PATH] = {};
        std::string folder;
        if (!GetModuleFileNameW(nullptr, self, MAX_PATH) || !PathToUtf8(self, folder))
            return "the robot's own folder is not known";
        // The robot's path up to and including its last slash, with the program's name behind it:
        // "/build/robot" gives "/build/" and then the name. Each part is quoted on its own for the
        // shell.
        std::string command = Quoted(folder.substr(0, folder.rfind('/') + 1) + step.text);
        for (const std::string& argument : step.path) {
            const bool isPath = argument.rfind("scratch/", 0) == 0 || argument.rfind("fixtures/", 0) == 0;
            command += " " + Quoted(isPath ? Resolve(argument) : argument);
        }
        int status = 0;
        const std::string said = RunCommand(command, &status);
        // What the program said is shown when it succeeds too; on a failure it is repeated in the
        // fault.
        std::printf("%s", said.c_str());
        return status == 0 ? std::string() : step.text + " ended with status " + std::to_string(status) + ": " + said;
    }
    case Kind::ExpectFileText: {
        std::ifstream in(Resolve(step.text), std::ios::binary);
        if (!in)
            return "there is no file " + Resolve(step.text);
        const std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return held == step.text2 ? std::string() : "the file holds \"" + held + "\"";
    }
    case Kind::ExpectFileStart: {
        std::ifstream in(Resolve(step.text), std::ios::binary);
        if (!in)
            return "there is no file " + Resolve(step.text);
        // Only as many bytes are read as the script expects. A shorter file leaves the rest
        // unread, and the text is cut to what came, so it compares unequal instead of being padded
        // with zeros.
        std::string start(step.text2.size(), '\0');
        in.read(start.data(), static_cast<std::streamsize>(start.size()));
        start.resize(static_cast<size_t>(in.gcount()));
        return start == step.text2 ? std::string() : "the file begins with \"" + Printable(start) + "\"";
    }
    case Kind::ExpectMenu:
        return Menu(step, true);
    case Kind::ExpectCommand:
        return ExpectCommand(step);
    case Kind::ExpectDump:
        return ExpectDump(step);
    case Kind::KeepDump:
        return KeepDump(step);
    case Kind::ExpectPlayback:
        return ExpectPlayback(step);
    case Kind::ExpectPdfText:
        return ExpectPdfText(step);
    case Kind::ExpectPdfPageSize:
        return ExpectPdfPageSize(step);
    case Kind::ExpectPdfInk:
    case Kind::ExpectPdfBlank:
    case Kind::ExpectPdfDiffers:
    case Kind::ExpectPdfSame:
        return ExpectPdfArea(step);
    case Kind::ExpectPdfPages:
        return ExpectPdfPages(step);
    case Kind::ExpectSimpleCaret: {
        const SimpleEntryState& caret = GetSimpleEntryState();
        if (caret.caretStaff == step.staff && caret.caretMeasure == step.number && caret.caretPosition == step.x)
            return {};
        return "the Simple Entry caret stands at staff " + std::to_string(caret.caretStaff) + ", measure " +
               std::to_string(caret.caretMeasure) + ", position " + std::to_string(caret.caretPosition);
    }
    case Kind::ExpectSimpleSelection:
        return ExpectSimpleSelection(step);
    case Kind::MidiIn:
        return MidiIn(step);
    case Kind::ExpectMidiThru:
        return ExpectMidiThru(step);
    case Kind::ExpectAttachmentLines:
        return ExpectAttachmentLines(step);
    case Kind::SaveView:
        return SaveView(step);
    case Kind::SaveClipboardMidi:
        return SaveClipboardMidi(step);
    case Kind::PutClipboardMidi:
        return PutClipboardMidi(step);
    case Kind::ExpectViewAsRedrawn:
        return ExpectViewAsRedrawn();
    case Kind::ExpectMarkOverlaps:
        return ExpectMarkOverlaps(step);
    case Kind::ExpectDrawnOverlaps:
        return ExpectDrawnOverlaps(step);
    case Kind::Mixer:
        return Mixer(step);
    case Kind::ExpectMixer:
        return ExpectMixer(step);
    case Kind::AutoSaveTick:
        if (!main)
            return "no main window";
        // The save is made due before the timer's message is posted, so the tick finds it due
        // without any waiting for the real interval.
        MakeAutoSaveDue();
        PostMessageW(main, WM_TIMER, kAutoSaveTimerId, 0);
        Settle();
        return {};
    case Kind::CaptureMidi:
        // Two queues, one for what the player sends and one for what is sent at once. The robot
        // owns them and the player gets plain pointers, which ExpectMidiCapture or Stop takes back
        // before the queues go.
        captured_ = std::make_unique<std::deque<MIDIPACKET>>();
        capturedNow_ = std::make_unique<std::deque<MIDIPACKET>>();
        SetPlayerCaptureQueue(captured_.get());
        SetImmediateCaptureQueue(capturedNow_.get());
        return {};
    case Kind::ExpectMidiCapture:
        return ExpectMidiCapture(step);
    case Kind::ExpectMidiExport:
    case Kind::ExpectMidiEvents:
    case Kind::ExpectMidiNotes:
    case Kind::ExpectMidiTexts:
        return ExpectMidiExport(step);
    case Kind::ExpectAudio:
        return ExpectAudio(step);
    case Kind::ExpectAudioMatch:
        return ExpectAudioMatch(step);
    case Kind::ExpectAudioDiffers:
        return ExpectAudioDiffers(step);
    case Kind::CaptureWave:
        // The microphone slot hears this file in place of the capture device from its next start.
        SetPitchInputWaveFile(Resolve(step.text));
        return {};
    case Kind::PutFile: {
        const std::filesystem::path target = Resolve(step.folder);
        std::error_code error;
        // The target's folders are made as needed and an existing file is replaced. A failure here
        // shows up again in the copy, which reports it.
        std::filesystem::create_directories(target.parent_path(), error);
        if (!std::filesystem::copy_file(Resolve(step.text), target, std::filesystem::copy_options::overwrite_existing,
                                        error))
            return "cannot put " + Resolve(step.text) + " at " + target.string() + ": " + error.message();
        return {};
    }
    case Kind::WaitMicrophone:
        return WaitMicrophone();
    case Kind::ExpectControlText:
        return ExpectControlText(step);
    }
    // Reached for a kind that has no case above, so a step that is parsed but not carried out is
    // not passed as ok.
    return "a step the robot does not know";
}

std::string Robot::MidiIn(const RoadStep& step) {
    int16_t capacity = 0, waiting = 0;
    // A queue without room means that nothing in the program has opened its MIDI input, and
    // messages sent now would go nowhere.
    if (!ScvReportMQ(kInputQueue, &capacity, &waiting) || capacity == 0)
        return "the program does not listen to the MIDI input";
    if (step.midiTaps)
        return MidiTaps(step);
    // The road's program starts no MIDI system: the keys reach the driver's input path as an input port hands a
    // keyboard's messages on, stamped with the multimedia clock, on the first channel.
    constexpr uint8_t kVelocity = 100;
    auto send = [](uint8_t status, int key, uint8_t velocity) {
        MIDIPACKET packet{};
        packet.time = static_cast<int32_t>(timeGetTime());
        packet.status = status;
        packet.dataBytes = 2;
        packet.data[0] = static_cast<uint8_t>(key);
        packet.data[1] = velocity;
        ProcessMIDIInput(packet, kInputFromMidi);
    };
    // All the keys go down before the first comes up, so they sound together as a chord.
    for (int key : step.midiKeys)
        send(DriverStatus::kNoteOn, key, kVelocity);
    for (int key : step.midiKeys)
        send(DriverStatus::kNoteOff, key, 0);
    // A played passage arrives at once, each message stamped with its own time from now on, so that what the
    // program makes of it does not hang on the machine's speed.
    int32_t now = static_cast<int32_t>(timeGetTime());
    if (step.midiAlong) {
        // Played along, the times count from the moment the player's clock started (its driver time 0).
        constexpr auto kLongestStart = std::chrono::seconds(3);
        const auto deadline = std::chrono::steady_clock::now() + kLongestStart;
        // The player starts on the program's own timers, so Settle has to run while this waits.
        // After three seconds without music the step fails.
        while (!GetPlayerClock().playRunning && std::chrono::steady_clock::now() < deadline) {
            Settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!GetPlayerClock().playRunning)
            return "the program plays no music to play along with";
        // Puts the player's zero on the multimedia clock: with that clock at 50000 and the player
        // at 1200 the result is 48800, and a message of the passage at 2000 is stamped 50800.
        now = static_cast<int32_t>(timeGetTime()) - ScvTimeMIDI(false);
    }
    // Four numbers make a message: time, status and two data bytes. An incomplete group at the end
    // is not sent.
    for (size_t i = 0; i + 3 < step.midiPlay.size(); i += 4) {
        MIDIPACKET packet{};
        packet.time = now + step.midiPlay[i];
        // A system message (MIDI clock, Start) keeps its whole status; a channel message's low bits are its channel.
        const int status = step.midiPlay[i + 1];
        const bool system = status >= DriverStatus::kSystem;
        // The driver keeps the channel apart from the status: 147, which is hex 93, is split into
        // status hex 90 and channel 3.
        packet.status = static_cast<uint8_t>(system ? status : status & 0xF0);
        packet.virtChannel = static_cast<int16_t>(system ? 0 : status & 0x0F);
        packet.dataBytes = 2;
        packet.data[0] = static_cast<uint8_t>(step.midiPlay[i + 2]);
        packet.data[1] = static_cast<uint8_t>(step.midiPlay[i + 3]);
        ProcessMIDIInput(packet, kInputFromMidi);
    }
    // The program reads its input on a timer of the score view: the timers run until the input is read.
    constexpr auto kLongestWait = std::chrono::seconds(3);
    const auto limit = std::chrono::steady_clock::now() + kLongestWait;
    // Asking for the queue's count also refreshes waiting, which the result at the end looks at.
    // The limit of three seconds ends the wait when nobody reads.
    while (ScvReportMQ(kInputQueue, &capacity, &waiting) && waiting > 0 && std::chrono::steady_clock::now() < limit) {
        Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Played along, the beats come with the music: the timers run until it has passed the last message.
    if (step.midiAlong && !step.midiPlay.empty()) {
        constexpr int32_t kPastLast = 300;
        // The time of the last group, four numbers from the end, and a little more, so that the
        // beat after the last message has been played as well.
        const int32_t until = step.midiPlay[step.midiPlay.size() - 4] + kPastLast;
        const auto latest = std::chrono::steady_clock::now() + std::chrono::milliseconds(until) + kLongestWait;
        // Ends as soon as the player stops by itself. The third condition is for a player whose
        // clock no longer moves on.
        while (GetPlayerClock().playRunning && ScvTimeMIDI(false) < until &&
               std::chrono::steady_clock::now() < latest) {
            Settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    Settle();
    return waiting == 0 ? std::string() : "the program left " + std::to_string(waiting) + " MIDI messages unread";
}

// Taps on the driver's tap clock are timed by the multimedia clock at the moment they come. So that the tempo they
// give does not hang on the machine's speed, the clock stands still for the passage and moves only as its times
// ask, in small steps that keep up with the real time (the driver's timer plays the music at each step, the
// program's timers read the input in between); it runs on its own again once the real time has caught up.
// midi-in taps: a status of 0 stands for the Space bar (no MIDI message has it).
constexpr int kSpaceBarStatus = 0;

std::string Robot::MidiTaps(const RoadStep& step) {
    using std::chrono::steady_clock;
    constexpr int64_t kStepMs = 10;
    constexpr int32_t kPastLast = 300;
    const auto realStart = steady_clock::now();
    // Starts at the real clock's present reading, so putting it in place makes no jump in time.
    ManualMmClock clock(std::chrono::duration_cast<std::chrono::microseconds>(realStart.time_since_epoch()).count());
    SetMmClock(&clock);
    int64_t at = 0;
    // Moves the stood clock to a time of the passage in steps of at most 10 ms: from 0 to 25 these
    // are 10, 10 and 5. Each step waits for the real time, lets the program read its input, and
    // only then moves the clock on. A time already reached moves nothing.
    auto moveTo = [&](int64_t until) {
        while (at < until) {
            const int64_t stride = std::min(kStepMs, until - at);
            std::this_thread::sleep_until(realStart + std::chrono::milliseconds(at + stride));
            Settle();
            clock.Advance(stride);
            at += stride;
        }
    };
    for (size_t i = 0; i + 3 < step.midiPlay.size(); i += 4) {
        moveTo(step.midiPlay[i]);
        const int status = step.midiPlay[i + 1];
        // The Space bar, pressed (data 1 = 1) or released: the driver's timer finds it at the clock's next step.
        if (status == kSpaceBarStatus) {
            WindowCore::SetKeyDown(VK_SPACE, step.midiPlay[i + 2] != 0);
            // No packet is sent for the Space bar; the key's state is all that the driver's timer
            // looks at.
            continue;
        }
        MIDIPACKET packet{};
        // Read from the clock that was set above, which has just been moved to this message's
        // time.
        packet.time = static_cast<int32_t>(timeGetTime());
        packet.status = static_cast<uint8_t>(status & 0xF0);
        packet.virtChannel = static_cast<int16_t>(status & 0x0F);
        packet.dataBytes = 2;
        packet.data[0] = static_cast<uint8_t>(step.midiPlay[i + 2]);
        packet.data[1] = static_cast<uint8_t>(step.midiPlay[i + 3]);
        ProcessMIDIInput(packet, kInputFromMidi);
    }
    // Some time after the last tap, so the driver and the program can act on it before the queue
    // is looked at.
    moveTo(at + kPastLast);
    int16_t capacity = 0, waiting = 0;
    const auto limit = steady_clock::now() + std::chrono::seconds(3);
    // The stood clock is not moved in here; only the program's own message handling goes on while
    // the rest is read.
    while (ScvReportMQ(kInputQueue, &capacity, &waiting) && waiting > 0 && steady_clock::now() < limit) {
        Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    }
    // The clock never runs back: the real time is past the stood clock's when it takes over.
    std::this_thread::sleep_until(realStart + std::chrono::milliseconds(at + 1));
    // Must come before the function ends, because the clock is a local that would otherwise stay
    // in use after it is gone.
    SetMmClock(nullptr);
    Settle();
    return waiting == 0 ? std::string() : "the program left " + std::to_string(waiting) + " MIDI messages unread";
}

// The recogniser hears its file faster than real time; its notes reach the input path on the driver's timer and the
// score view's timer reads them: the timers run until no note has come for a second.
std::string Robot::WaitMicrophone() {
    if (!PitchEnabled())
        return "microphone note entry is off";
    // Long enough for the gap between two sung notes on a loaded machine.
    constexpr auto kQuiet = std::chrono::seconds(3);
    constexpr auto kLongestWait = std::chrono::seconds(20);
    const auto start = std::chrono::steady_clock::now();
    auto lastSeen = start;
    int16_t capacity = 0, waiting = 0;
    // Each time messages are found waiting the quiet time starts again. Three seconds without any
    // end the wait with success, while notes that still come after twenty seconds in all are a
    // fault.
    while (std::chrono::steady_clock::now() - lastSeen < kQuiet) {
        if (std::chrono::steady_clock::now() - start > kLongestWait)
            return "the microphone's notes kept coming for " + std::to_string(kLongestWait.count()) + " seconds";
        Settle();
        if (ScvReportMQ(kInputQueue, &capacity, &waiting) && waiting > 0)
            lastSeen = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Settle();
    return {};
}

std::string Robot::ExpectAttachmentLines(const RoadStep& step) {
    UpdateRectList lines;
    CollectAttachmentLineBounds(lines);
    std::string shown;
    // Each rectangle is written as left, top, right and bottom with blanks between, and "; "
    // stands between two of them. The order is that of the list, and the script has to give the
    // same one.
    lines.ForEach([&shown](const RECT& r) {
        shown += (shown.empty() ? "" : "; ") + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
                 std::to_string(r.right) + " " + std::to_string(r.bottom);
    });
    if (shown.empty())
        shown = "none";
    return shown == step.text ? std::string() : "the attachment lines are \"" + shown + "\"";
}

std::string Robot::ExpectMidiThru(const RoadStep& step) {
    // A note on the input channel, echoed as the driver echoes it.
    MIDIPACKET packet{};
    packet.status = DriverStatus::kNoteOn;
    packet.dataBytes = 2;
    packet.virtChannel = static_cast<int16_t>(step.x);
    // The echo's channel is written into the same packet, so virtChannel holds the input channel
    // before this call and the output channel after it.
    QMCB_GetEchoPacket(&packet);
    if (packet.virtChannel == step.y)
        return {};
    return "the echo of channel " + std::to_string(step.x) + " plays on channel " + std::to_string(packet.virtChannel);
}

// Goes down the menu bar by the names in the step's path. Without expectState it chooses the last
// item as a click does; with it the last item is only looked at, for its state, its keys or its
// absence, and no command is posted.
std::string Robot::Menu(const RoadStep& step, bool expectState) {
    CWnd* mainWindow = AfxGetMainWnd();
    if (!mainWindow)
        return "no main window";
    HWND main = mainWindow->m_hWnd;
    HMENU menu = GetMenu(main);
    for (size_t level = 0; level < step.path.size(); ++level) {
        const bool last = level + 1 == step.path.size();
        const int count = GetMenuItemCount(menu);
        int found = -1;
        std::string items;
        // Stops at the first item of the name. The others are kept for the fault's text, which
        // then lists what the menu did offer.
        for (int i = 0; i < count && found < 0; ++i) {
            WCHAR text[256] = {};
            GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
            const std::string shown = ShownItemText(text);
            if (shown == step.path[level])
                found = i;
            else if (!shown.empty())
                items += (items.empty() ? "" : ", ") + shown;
        }
        // Only the last name may be absent. A menu missing on the way there is a fault even then,
        // since it says nothing about the item.
        const bool absent = last && expectState && step.text == "absent";
        if (found < 0)
            return absent ? std::string() : "no item \"" + step.path[level] + "\" in the menu (" + items + ")";
        if (absent)
            return "the item \"" + step.path[level] + "\" is in the menu";
        const UINT state = GetMenuState(menu, static_cast<UINT>(found), MF_BYPOSITION);
        // The keys are what stands behind the tab in the item's text. An item without a tab has
        // none, and an empty expectation fits that.
        if (last && expectState && step.text == "keys") {
            WCHAR text[256] = {};
            GetMenuStringW(menu, static_cast<UINT>(found), text, 256, MF_BYPOSITION);
            const std::u16string_view shown(text);
            const size_t tab = shown.find(u'\t');
            const std::string keys =
                tab == std::u16string_view::npos ? std::string() : Utf16ToUtf8(shown.substr(tab + 1));
            return keys == step.text2 ? std::string() : "the item shows the keys \"" + keys + "\"";
        }
        // Comes before the test for greyed below, because a greyed item can be just what the
        // script expects.
        if (last && expectState)
            return ItemStateFault(step.text, (state & (MF_GRAYED | MF_DISABLED)) != 0, (state & MF_CHECKED) != 0);
        if (state & (MF_GRAYED | MF_DISABLED))
            return "the item \"" + step.path[level] + "\" is greyed";
        if (HMENU sub = GetSubMenu(menu, found)) {
            if (last)
                return "\"" + step.path[level] + "\" opens a menu; name one of its items";
            // The menu opens: its owner sets its items' states, as the menu bar asks it each time.
            SendMessageW(main, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), found);
            // The next name is looked for in the opened menu, after its owner has brought its
            // items up to date.
            menu = sub;
            continue;
        }
        if (!last)
            return "\"" + step.path[level] + "\" is a command, not a menu";
        // The menu bar's choice: the command posted to its owner.
        PostMessageW(main, WM_COMMAND, GetMenuItemID(menu, found), 0);
        // The flags 0xFFFF with no menu mean that the menu has closed, which lets the program take
        // its help text for the item away.
        SendMessageW(main, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        Settle();
    }
    return {};
}

std::string Robot::ExpectCommand(const RoadStep& step) {
    CWnd* main = AfxGetMainWnd();
    if (!main)
        return "no main window";
    ProbeCmdUI probe;
    probe.m_nID = static_cast<UINT>(step.number);
    // Asks the program's update handlers as a menu or toolbar would, with a probe that keeps what
    // they set. False means that no handler took the command.
    if (!probe.DoUpdate(main))
        return "no part of the program updates command " + std::to_string(step.number);
    return ItemStateFault(step.text, !probe.enabled, probe.checked);
}

std::string Robot::Keys(const RoadStep& step) {
    // The keyboard's window is found anew for each key, and the program settles in between, so a
    // key that opens a window sends the following keys to that window.
    for (const RoadKey& key : step.keys) {
        if (!WindowCore::SendSystemKey(key.virtualKey, true, key.modifiers, key.character))
            return "no window of the program has the keyboard";
        Settle();
        WindowCore::SendSystemKey(key.virtualKey, false, key.modifiers, key.character);
        Settle();
    }
    return {};
}

// Works out the window to click and the point in its client coordinates for the four kinds of
// place: a point on a page, a point on a ruler, a selection handle, or a part of a measure. Click
// uses it for the start of a drag and for its end. The point may lie outside the visible area;
// Click tests that.
std::string Robot::ClickPoint(const RoadStep& step, HWND& view, POINT& point) {
    CScorvoView* score = GetActiveScoreView();
    if (!score || !score->GetWindowState())
        return "no score window is active";
    view = score->m_hWnd;
    if (step.kind == RoadStep::Kind::ClickPage) {
        CScorvoChildFrame* frame = score->GetChildFrame();
        const ScoreView& state = score->GetWindowState()->view;
        if (state.viewMode != ViewMode::Page)
            return "the window shows no pages (not the page view)";
        POINT device{};
        // Gives the place in device units of the laid-out pages. The scrolled distance is then
        // taken off and the view's origin added, which makes it a place in the window.
        PageToDeviceInView(state, static_cast<int16_t>(step.number), POINT{step.x, step.y}, device);
        const DocumentBarValues bars = frame ? frame->Bars() : DocumentBarValues{};
        point = POINT{device.x - bars.horizontal + state.origin.x, device.y - bars.vertical + state.origin.y};
        return {};
    }
    if (step.kind == RoadStep::Kind::ClickRuler) {
        CScorvoChildFrame* frame = score->GetChildFrame();
        const bool top = step.text == "top";
        SVRuler* ruler =
            frame && frame->RulersShown() ? (top ? frame->HorizontalRuler() : frame->VerticalRuler()) : nullptr;
        if (!ruler || !ruler->m_hWnd)
            return "the window shows no rulers";
        const ScoreView& state = score->GetWindowState()->view;
        // A ruler that belongs to no particular page gives 0, and the view's current page is used
        // for it.
        const int16_t page = ruler->GetPage() != 0 ? ruler->GetPage() : state.currentPage;
        POINT corner{}, at{};
        PageToDeviceInView(state, page, POINT{0, 0}, corner);
        // The distance is put into both coordinates, since it runs across for the top ruler and
        // down for the other; just the one that applies is used below.
        PageToDeviceInView(state, page, POINT{step.x, step.x}, at);
        view = ruler->m_hWnd;
        const int across = ruler->Thickness() / 2;
        // The distance along the page is measured between two converted points, so the view's zoom
        // is in it. With the corner at 40, the point at 140 and the page's edge at 20 on the
        // ruler, the click falls at 120. Across the ruler it is the middle.
        point = top ? POINT{ruler->PageEdge() + std::abs(at.x - corner.x), across}
                    : POINT{across, ruler->PageEdge() + std::abs(at.y - corner.y)};
        return {};
    }
    if (step.kind == RoadStep::Kind::ClickHandle) {
        SelectionHandleList* list = GetHandleList();
        // Starting from -1 finds the first handle in use, and each further call finds the one
        // after. Handles that are not in use are not counted, so the script's number can differ
        // from the index in the list.
        const int index = list ? list->NextHandleIndex(-1, false, nullptr, true) : -1;
        int found = index;
        for (int n = 1; found >= 0 && n < step.number; ++n)
            found = list->NextHandleIndex(found, false, nullptr, true);
        if (found < 0)
            return "the window has no handle " + std::to_string(step.number) + " in use";
        const IMTReportTable& table = GetCurrentReportTable();
        // Handles are kept relative to the drawing's origin, which is added to get a point in the
        // window.
        point = POINT{(*list)[found].x + table.drawOriginX, (*list)[found].y + table.drawOriginY};
        return {};
    }
    const auto staff = static_cast<int16_t>(step.staff), measure = static_cast<int16_t>(step.number);
    // Only what has been drawn has a report. A measure on a page that is not shown gives a
    // negative index and the fault below.
    const int32_t index = FindIMTReport(staff, measure, nullptr);
    const IMTREPORT* report = index >= 0 ? GetIMTReportAt(index) : nullptr;
    if (!report)
        return "measure " + std::to_string(measure) + " of staff " + std::to_string(staff) + " is not drawn";
    const RECT drawn = ReportRectToWindow(report->GetHiResRect());
    // A hundredth part of the measure's width from its left edge: a measure from 200 to 400 with
    // 25 percent gives 250. Without a pitch the height is the middle.
    point.x = drawn.left + (drawn.right - drawn.left) * step.percent / 100;
    point.y = (drawn.top + drawn.bottom) / 2;
    if (step.hasPitch) {
        // The pitch's line or space: half spaces from the staff's top line, as its clef writes it.
        const StaffSpec spec(staff, MeasPoint{measure, 0});
        const int16_t clef = GetStaffClefAtPoint(staff, measure, 0);
        const int position = StepToStaffPosition(clef, GetCMajorKeySigInfo(), spec, step.pitchStep);
        // The top line is brought to the finer unit and the position's half spaces are added, and
        // the sum is then scaled in percent. The products are taken in 64 bits, because in 32 they
        // could overflow before the division by 100.
        const auto y64 = static_cast<int32_t>(
            (int64_t{report->topLine} * kHiResPerMVPU + int64_t{position} * spec.GetStepSize()) * report->vScale / 100);
        // A flat rectangle carries the height through the conversion to window coordinates, and
        // only its top is read.
        point.y = ReportRectToWindow(EHRECT{0, y64, 1, y64}).top;
    }
    return {};
}

std::string Robot::DoubleClickTool(const RoadStep& step) {
    CMainFrame* frame = GetMainFrame();
    if (!frame)
        return "no main window";
    for (UINT bar :
         {kMainPaletteId, kSimplePaletteId, kSimpleRestsPaletteId, kSmartShapesPaletteId, kNavigationPaletteId}) {
        SVToolBar* palette = frame->GetPalette(bar);
        // A palette that was never made or has no window is treated like one without the button,
        // and the search goes on with the next.
        const int index = palette && palette->m_hWnd ? palette->CommandToIndex(static_cast<UINT>(step.number)) : -1;
        if (index < 0)
            continue;
        // The first palette that has the command decides. A user cannot click on a hidden one, so
        // that is a fault and not a reason to search on.
        if (!IsWindowVisible(palette->m_hWnd))
            return "the palette of the tool " + std::to_string(step.number) + " is hidden";
        RECT r{};
        palette->GetItemRect(index, &r);
        const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        if (step.clickHeldKey != 0) {
            // Held over both clicks and let go at the end; each time the program settles, so that
            // it knows of the key before the mouse comes.
            if (!WindowCore::SendSystemKey(step.clickHeldKey, true, 0, 0))
                return "no window of the program has the keyboard";
            Settle();
        }
        // A double click begins with a whole single click, which may already choose the tool; the
        // second press then comes as WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN.
        WindowCore::SendSystemMouse(palette->m_hWnd, WM_LBUTTONDOWN, at, 0);
        WindowCore::SendSystemMouse(palette->m_hWnd, WM_LBUTTONUP, at, 0);
        Settle();
        WindowCore::SendSystemMouse(palette->m_hWnd, WM_LBUTTONDBLCLK, at, 0);
        WindowCore::SendSystemMouse(palette->m_hWnd, WM_LBUTTONUP, at, 0);
        Settle();
        if (step.clickHeldKey != 0) {
            WindowCore::SendSystemKey(step.clickHeldKey, false, 0, 0);
            Settle();
        }
        return {};
    }
    return "no palette has a button of the command " + std::to_string(step.number);
}

// Clicks, double-clicks or drags in the window that ClickPoint names. A drag to another measure, a
// drag by a distance and a plain click go separate ways, and the first two end the step on their
// own. The fault for a point outside the window comes before any mouse event is sent.
std::string Robot::Click(const RoadStep& step) {
    HWND view = nullptr;
    POINT point{};
    if (std::string fault = ClickPoint(step, view, point); !fault.empty())
        return fault;
    RECT client{};
    GetClientRect(view, &client);
    if (!PtInRect(&client, point))
        return "the point " + std::to_string(point.x) + ", " + std::to_string(point.y) +
               " lies outside the window's client area";
    const UINT held = step.clickModifiers;
    if (!WindowCore::SendSystemMouse(view, WM_MOUSEMOVE, point, held))
        return "the score window is not on the screen";
    Settle();
    POINT to = point;
    if (step.dragToMeasure) {
        // A copy of the step with the end's values in place of the start's, so the end point is
        // worked out by exactly the same rules. This happens before the button goes down, so a bad
        // end point leaves no button pressed.
        RoadStep target = step;
        target.number = step.toMeasure, target.staff = step.toStaff, target.percent = step.toPercent;
        target.hasPitch = step.toHasPitch, target.pitchStep = step.toPitchStep;
        HWND targetView = nullptr;
        if (std::string fault = ClickPoint(target, targetView, to); !fault.empty())
            return fault;
    }
    // A hand's drag passes the points between: the button is first moved halfway.
    const POINT halfway{(point.x + to.x) / 2, (point.y + to.y) / 2};
    // A double click with a drag is left to the code further down, where it is the second press
    // that is held.
    if (step.dragToMeasure && !step.doubleClick) {
        WindowCore::SendSystemMouse(view, WM_LBUTTONDOWN, point, held);
        WindowCore::SendSystemMouse(view, WM_MOUSEMOVE, halfway, held | MK_LBUTTON);
        WindowCore::SendSystemMouse(view, WM_MOUSEMOVE, to, held | MK_LBUTTON);
        WindowCore::SendSystemMouse(view, WM_LBUTTONUP, to, held);
        Settle();
        return {};
    }
    if (step.drag) {
        // The press finds the move and the release waiting: a tracking loop follows the button to the end point.
        const POINT to{point.x + step.dragX, point.y + step.dragY};
        WindowCore::SendSystemMouse(view, WM_LBUTTONDOWN, point, held);
        WindowCore::SendSystemMouse(view, WM_MOUSEMOVE, to, held | MK_LBUTTON);
        WindowCore::SendSystemMouse(view, WM_LBUTTONUP, to, held);
        Settle();
        return {};
    }
    // A held key is pressed before the click and let go after it.
    if (step.clickHeldKey != 0) {
        // Only a click or a double click holds this key; the two drags above have returned by now.
        if (!WindowCore::SendSystemKey(step.clickHeldKey, true, 0, 0))
            return "no window of the program has the keyboard";
        Settle();
    }
    // The button comes up while the press is handled, as a quick click's does: a tracking loop of the press finds
    // the release waiting.
    WindowCore::SendSystemMouse(view, step.rightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, point, held);
    WindowCore::SendSystemMouse(view, step.rightButton ? WM_RBUTTONUP : WM_LBUTTONUP, point, held);
    Settle();
    if (step.doubleClick) {
        // The second press is held to the drag's end point when there is one.
        WindowCore::SendSystemMouse(view, WM_LBUTTONDBLCLK, point, held);
        if (step.dragToMeasure) {
            WindowCore::SendSystemMouse(view, WM_MOUSEMOVE, halfway, held | MK_LBUTTON);
            WindowCore::SendSystemMouse(view, WM_MOUSEMOVE, to, held | MK_LBUTTON);
        }
        // Without a drag the end point is still the point clicked, so the release falls where the
        // press was.
        WindowCore::SendSystemMouse(view, WM_LBUTTONUP, to, held);
        Settle();
    }
    if (step.clickHeldKey != 0) {
        WindowCore::SendSystemKey(step.clickHeldKey, false, 0, 0);
        Settle();
    }
    return {};
}

std::string Robot::DragBaseline(const RoadStep& step) {
    BaseLineWindow* shown = nullptr;
    // The four windows are tried in the order lyrics, chords, expressions above and expressions
    // below, and the first that is open is taken.
    for (BaseLineWindow* w :
         {&LyricBaseLineWindow, &ChordBaseLineWindow, &ExprAboveBaseLineWindow, &ExprBelowBaseLineWindow})
        if (!shown && w->IsOpen())
            shown = w;
    if (!shown)
        return "no baseline window is open";
    HWND window = shown->GetWindow();
    const POINT from = shown->HandleCentre(step.number);
    const POINT to{from.x + step.dragX, from.y + step.dragY};
    if (!WindowCore::SendSystemMouse(window, WM_MOUSEMOVE, from, 0))
        return "the baseline window is not on the screen";
    Settle();
    // Pressed, moved and let go: the window follows the button through its capture.
    WindowCore::SendSystemMouse(window, WM_LBUTTONDOWN, from, 0);
    // Settled after each event, so that the window has captured the mouse before the move comes
    // and has handled the move before the release.
    Settle();
    WindowCore::SendSystemMouse(window, WM_MOUSEMOVE, to, MK_LBUTTON);
    Settle();
    WindowCore::SendSystemMouse(window, WM_LBUTTONUP, to, 0);
    Settle();
    // A handle still active would mean that the release did not reach the window.
    return shown->GetActiveHandle() < 0 ? std::string() : "the baseline drag did not end";
}

std::string Robot::ExpectSimpleSelection(const RoadStep& step) {
    const NoteSelection& selection = GetNoteSelection();
    const PendingSimpleEntry& pending = GetPendingSimpleEntry();
    // The selected entry's place in the frame of its staff-measure and the current layer, from 1.
    int place = 0;
    // Without a selected entry or a place for it the number stays 0, which no expected entry has,
    // as they count from 1.
    if (selection.entry != 0 && pending.staff != 0 && pending.measure != 0) {
        TGRAF frame;
        frame.LoadFrame(pending.staff, pending.measure, GetCurrentLayer(), false, nullptr, false, false, nullptr);
        // Counts the entries that are valid and notes the count at the selected one. With the
        // second of three entries not valid, the third is entry 2.
        for (int i = 0, valid = 0; i < frame.GetEntryCount(); ++i) {
            if (!frame.GetEntry(i)->IsValid())
                continue;
            ++valid;
            if (frame.GetEntry(i)->entnum == selection.entry)
                place = valid;
        }
    }
    // Something other than the entry can be selected, so the mask has to be empty too before
    // nothing counts as selected.
    const bool none = selection.entry == 0 && selection.mask == 0;
    if (step.staff == 0)
        return none ? std::string() : "an entry is selected";
    // Staff, measure, place and mask must all agree. The mask is compared as a whole, so a further
    // selected bit is a fault.
    if (!none && pending.staff == step.staff && pending.measure == step.number && place == step.x &&
        selection.mask == static_cast<uint32_t>(step.y))
        return {};
    return none ? std::string("nothing is selected")
                : "the selection is entry " + std::to_string(place) + " of staff " + std::to_string(pending.staff) +
                      ", measure " + std::to_string(pending.measure) + ", bits " + std::to_string(selection.mask);
}

bool Robot::ActiveDump(std::string& dump) {
    CScorvoDoc* document = GetActiveScoreDocument();
    if (!document)
        return false;
    // Makes the active score's document the current one while its records are written out; the
    // scope's end puts the previous one back if there is one.
    const DocumentScope scope(document->GetDocumentKey(), DocumentScope::End::PreviousIfAny);
    dump = WithFixturesFolderNamed(DumpDocumentRecords(), folders_.fixtures);
    return true;
}

std::string Robot::ExpectDump(const RoadStep& step) {
    std::string dump;
    if (!ActiveDump(dump))
        return "no score window is active";
    return CompareWithExpected(dump, step.text);
}

// The active score's records kept in a file, for a later expect-dump of another document to compare with.
std::string Robot::KeepDump(const RoadStep& step) {
    std::string dump;
    if (!ActiveDump(dump))
        return "no score window is active";
    const std::string path = Resolve(step.text);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The stream is a temporary that closes at the end of the statement; writing to a path that
    // could not be opened leaves it failed, which is what the ! tests.
    if (!(std::ofstream(path, std::ios::binary) << dump))
        return "the dump could not be written to " + path;
    return {};
}

std::string Robot::ExpectPlayback(const RoadStep& step) {
    CScorvoDoc* document = GetActiveScoreDocument();
    if (!document)
        return "no score window is active";
    // What the program would play, generated as the MIDI file export does, without sounding; what the capture
    // needs of the document is taken back.
    PLAYPACKET_LIST packets;
    OfflineRender rendered{};
    {
        const DocumentScope scope(document->GetDocumentKey(), DocumentScope::End::PreviousIfAny);
        // Opened before the routes are assigned, so that the cancel below undoes all that this
        // capture changes in the document. The script's later dumps and the undo list are to stay
        // as they were.
        StartEditTransaction(LibraryString::ChangeCaption, true, 0, nullptr, nullptr);
        AssignDefaultRoutes(kFirstSpecialIUList);
        RunRequest request;
        ApplyPlaybackSettings(request);
        request.runType = RunType::kCaptureLast;
        request.capture = &packets;
        request.list = kFirstSpecialIUList;
        // From the start of measure 1. The packets land in the local list that the request points
        // to, which therefore has to outlive this call.
        rendered = RenderPlaybackOffline(MusicPoint{1, 0}, 1, request);
        CancelEditTransaction();
    }
    // Tested only after the transaction has been cancelled, so that a failed run leaves nothing
    // behind in the document either.
    if (rendered != OfflineRender::kDone)
        return "the playback could not be generated";
    // One packet a line: time, kind, route, count and the values.
    std::string dump;
    for (int i = 0; i < packets.GetSize(); ++i) {
        const PLAYPACKET& p = packets[i];
        dump += std::to_string(p.time) + " " + std::to_string(p.kind) + " " + std::to_string(p.route) + " " +
                std::to_string(p.count) + " " + std::to_string(p.value1) + " " + std::to_string(p.value2) + " " +
                std::to_string(p.value3) + " " + std::to_string(p.value4) + "\n";
    }
    return CompareWithExpected(dump, step.text);
}

// Compares a dump with the file of the expected one, byte for byte. With the environment variable
// SCV_UPDATE_EXPECTED beginning with 1 it writes the dump as the new expected file and reports
// success, so in such a run a pass says nothing about the contents.
std::string Robot::CompareWithExpected(const std::string& dump, const std::string& file) {
    const std::string path = Resolve(file);
    if (const char* update = std::getenv("SCV_UPDATE_EXPECTED"); update && *update == '1') {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << dump;
        return {};
    }
    bool found = false;
    const std::string expected = ReadFile(path, found);
    if (!found)
        return "missing expected file " + path;
    if (dump == expected)
        return {};
    // The first line that differs, and the whole dump beside the scratch folder's settings for a look.
    std::istringstream a(dump), b(expected);
    std::string lineA, lineB;
    int line = 1;
    while (std::getline(a, lineA) && std::getline(b, lineB) && lineA == lineB)
        ++line;
    // Goes to the working directory under the expected file's name without its ending: "song.txt"
    // gives "song.actual.txt". Two expected files of the same name in different folders share this
    // one, and the later overwrites the earlier.
    const std::string actual =
        (std::filesystem::current_path() / (std::filesystem::path(path).stem().string() + ".actual.txt")).string();
    std::ofstream(actual, std::ios::binary) << dump;
    return "the dump differs from " + path + " at line " + std::to_string(line) + " (the dump is in " + actual + ")";
}

std::string Robot::ExpectPdfText(const RoadStep& step) {
    const std::string path = Resolve(step.text);
    if (!std::filesystem::exists(path))
        return "there is no file " + path;
    int status = 0;
    // The dash as the target makes pdftotext write to its output, which RunCommand collects.
    const std::string text = RunCommand("pdftotext -q " + Quoted(path) + " -", &status);
    if (status != 0)
        return "pdftotext could not read " + path + ": " + text;
    // The words, each run of blanks and line ends between them one blank.
    std::string words;
    std::istringstream read(text);
    for (std::string word; read >> word;)
        words += (words.empty() ? "" : " ") + word;
    // A * of the text stands for any words.
    const bool starred = step.text2.find('*') != std::string::npos;
    // Without a star the whole text has to be equal, not just contain the words; stars at both
    // ends turn it into a search for a part.
    return (starred ? MatchesWithStars(words, step.text2) : words == step.text2)
               ? std::string()
               : "the PDF's text is \"" + words + "\"";
}

// Renders the step's page and area out of the given file. The file is a parameter of its own, so
// that ExpectPdfArea can take the same area from two files. The picture goes through one fixed
// name in the scratch folder and is removed again, so a later rendering that fails cannot find an
// older picture.
std::string Robot::RenderPdfArea(const std::string& file, const RoadStep& step, std::string& pixels) {
    const std::string path = Resolve(file);
    if (!std::filesystem::exists(path))
        return "there is no file " + path;
    // The area rendered in grey at one pixel a point, into the scratch folder.
    const std::filesystem::path root = Resolve("scratch/pdf-ink");
    const std::string page = std::to_string(step.number);
    int status = 0;
    // At 72 pixels an inch one pixel is one point, so the step's numbers go in unchanged. With
    // -singlefile the name gets no page number, which is why just ".pgm" is added below.
    const std::string said =
        RunCommand("pdftoppm -q -gray -r 72 -f " + page + " -l " + page + " -x " + std::to_string(step.x) + " -y " +
                       std::to_string(step.y) + " -W " + std::to_string(step.width) + " -H " +
                       std::to_string(step.height) + " -singlefile " + Quoted(path) + " " + Quoted(root.string()),
                   &status);
    const std::filesystem::path image = root.string() + ".pgm";
    std::ifstream in(image, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, most = 0;
    in >> magic >> width >> height >> most;
    // One blank stands between the header and the pixels. Reading it with >> would also skip pixel
    // bytes that happen to look like blanks.
    in.get();
    // A header that could not be read leaves 0 here, and a negative size is held at 0, so the
    // buffer is never given a senseless length.
    pixels.assign(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)), '\0');
    in.read(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    // Everything has to hold: the program succeeded, the file is a binary grey picture with one
    // byte a pixel, and as many bytes came as its size calls for.
    const bool read = status == 0 && magic == "P5" && most == 255 && width > 0 && height > 0 &&
                      in.gcount() == static_cast<std::streamsize>(pixels.size());
    in.close();
    std::filesystem::remove(image);
    return read ? std::string() : "pdftoppm could not render page " + page + " of " + path + ": " + said;
}

std::string Robot::ExpectPdfArea(const RoadStep& step) {
    using Kind = RoadStep::Kind;
    std::string pixels;
    if (std::string fault = RenderPdfArea(step.text, step, pixels); !fault.empty())
        return fault;
    const std::string area = "the area at " + std::to_string(step.x) + ", " + std::to_string(step.y) + " of " +
                             std::to_string(step.width) + " by " + std::to_string(step.height) + " points on page " +
                             std::to_string(step.number);
    if (step.kind == Kind::ExpectPdfDiffers || step.kind == Kind::ExpectPdfSame) {
        std::string other;
        if (std::string fault = RenderPdfArea(step.text2, step, other); !fault.empty())
            return fault;
        const bool same = pixels == other;
        // One test serves both kinds: equal pictures satisfy the one and different ones the other.
        // Pictures of different sizes count as different when their pixel counts differ.
        if (same == (step.kind == Kind::ExpectPdfSame))
            return std::string();
        return area + (same ? " is the same in both files" : " differs between the files");
    }
    // Ink: a pixel darker than mid grey.
    constexpr unsigned char kInkLevel = 128;
    // The bytes are made unsigned first; where char is signed a light pixel such as 200 would
    // otherwise be negative and count as ink.
    const bool inked = std::any_of(pixels.begin(), pixels.end(),
                                   [](char pixel) { return static_cast<unsigned char>(pixel) < kInkLevel; });
    if (inked == (step.kind == Kind::ExpectPdfInk))
        return std::string();
    return inked ? "something is drawn in " + area : "nothing is drawn in " + area;
}

std::string Robot::ExpectPdfPages(const RoadStep& step) {
    const std::string path = Resolve(step.text);
    if (!std::filesystem::exists(path))
        return "there is no file " + path;
    int status = 0;
    const std::string info = RunCommand("pdfinfo " + Quoted(path), &status);
    const size_t at = info.find("Pages:");
    int pages = 0;
    // Reading starts at the word itself, and a blank in the pattern takes any number of blanks, so
    // the columns of pdfinfo's output do not matter.
    if (status != 0 || at == std::string::npos || std::sscanf(info.c_str() + at, "Pages: %d", &pages) != 1)
        return "pdfinfo could not read " + path + ": " + info;
    return pages == step.number ? std::string() : "the PDF has " + std::to_string(pages) + " pages";
}

std::string Robot::ExpectPdfPageSize(const RoadStep& step) {
    const std::string path = Resolve(step.text);
    if (!std::filesystem::exists(path))
        return "there is no file " + path;
    int status = 0;
    const std::string info = RunCommand("pdfinfo " + Quoted(path), &status);
    if (status != 0)
        return "pdfinfo could not read " + path + ": " + info;
    const size_t at = info.find("Page size:");
    double width = 0, height = 0;
    if (at == std::string::npos || std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &width, &height) != 2)
        return "pdfinfo tells no page size of " + path;
    // Rounded to whole points, so a page of 595.276 by 841.89 is written "595 x 842".
    const std::string size = std::to_string(std::lround(width)) + " x " + std::to_string(std::lround(height));
    return size == step.text2 ? std::string() : "the PDF's page is " + size + " points";
}

namespace {

void WritePicture(const std::string& path, int width, int height, const std::vector<DWORD>& pixels) {
    std::ofstream out(path, std::ios::binary);
    // A binary PPM: a short text header and then three bytes for each pixel, red, green and blue.
    // The value 0x00FF8000 is written as FF 80 00.
    out << "P6\n" << width << " " << height << "\n255\n";
    for (DWORD p : pixels)
        out.put(static_cast<char>((p >> 16) & 0xFF))
            .put(static_cast<char>((p >> 8) & 0xFF))
            .put(static_cast<char>(p & 0xFF));
}

// The pixels (0x00RRGGBB) of a window's picture, row after row.
std::vector<DWORD> WindowPicture(HWND window, int& width, int& height) {
    RECT client{};
    GetClientRect(window, &client);
    width = client.right - client.left, height = client.bottom - client.top;
    std::vector<DWORD> pixels;
    pixels.reserve(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)));
    // Read from the window's stored picture, not from the screen, so other windows on top do not
    // matter. The pixel at x, y lies at y * width + x, which ExpectViewAsRedrawn uses to turn an
    // index back into a place.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(WindowCore::BackingPixel(window, x, y));
    return pixels;
}

// The mixer's control of a strip: the strip showing the staff's slot (staff 0: the master strip).
CBitCtrlBase* MixerControl(int16_t staff, int kind, std::string& fault) {
    Mixer* mixer = GetMixer();
    MixerDlg* window = mixer ? mixer->Window() : nullptr;
    if (!window || !IsMixerShown()) {
        fault = "the mixer window is not shown";
        return nullptr;
    }
    // The master strip has no slot of a staff; -1 stands for it.
    const int slot = staff == 0 ? -1 : GetInstrumentPlaybackModel().SlotOfStaff(staff);
    for (int i = 0; i <= kMasterStripSlot; ++i) {
        const TrackView& strip = window->Strip(i);
        // The second condition keeps the two sorts apart: a staff is never looked for in the
        // master strip, and another strip whose track is -1 does not pass for the master.
        if (strip.track != slot || (staff == 0) != (i == kMasterStripSlot))
            continue;
        if (CBitCtrlBase* control = strip.ControlOfKind(kind))
            return control;
    }
    fault = staff == 0 ? std::string("the master strip has no such control")
                       : "no strip of the mixer shows staff " + std::to_string(staff);
    return nullptr;
}

// The master strip has kinds of its own for volume, plays and solo. A name that is none of those
// listed gives the staff playback control.
int MixerKindOf(const std::string& name, bool master) {
    if (name == "route")
        return MixerKind::kRouteName;
    if (name == "sound")
        return MixerKind::kSoundName;
    if (name == "volume")
        return master ? MixerKind::kMasterVolume : MixerKind::kVolume;
    if (name == "pan")
        return MixerKind::kPan;
    if (name == "reverb")
        return MixerKind::kReverbLevel;
    if (name == "plays")
        return master ? MixerKind::kAllPlays : MixerKind::kPlays;
    if (name == "solo")
        return master ? MixerKind::kAllSolo : MixerKind::kSolo;
    return MixerKind::kStaffPlayback;
}

std::string Hex(const MIDIPACKET& p) {
    char text[64];
    int n = std::snprintf(text, sizeof text, "%02X", p.status);
    // At most six data bytes are written, which the buffer holds easily: two digits for the status
    // and three characters for each further byte. n is where the next one goes.
    for (int i = 0; i < p.dataBytes && i < 6; ++i)
        n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), " %02X", p.data[i]);
    return text;
}

// The little-endian integer of count bytes at the place.
uint32_t LittleEndian(const std::string& bytes, size_t at, int count) {
    uint32_t value = 0;
    // Starts at the last byte, which weighs the most: the bytes 34 12 give 0x1234. The caller has
    // to see to it that all of them lie inside the text.
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

// The RMS of each channel of a WAVE file's samples (PCM 16, 24 or 32 bits, or 32-bit floats); false when it cannot
// be read.
bool WaveLoudness(const std::string& path, std::vector<double>& rms) {
    bool found = false;
    const std::string bytes = ReadFile(path, found);
    if (!found || bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return false;
    int channels = 0, bits = 0, format = 0;
    // Goes from chunk to chunk: four letters, a length and the contents. The first data chunk that
    // follows a format ends the search, and other chunks are passed by.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const uint32_t size = LittleEndian(bytes, at + 4, 4);
        const size_t body = at + 8;
        // A chunk that claims to reach beyond the file makes the file unreadable, so the reads
        // below stay inside it.
        if (body + size > bytes.size())
            return false;
        if (id == "fmt " && size >= 16) {
            // The format's fields by their place in the chunk: the coding at 0, the channels at 2
            // and the bits of a sample at 14.
            format = static_cast<int>(LittleEndian(bytes, body, 2));
            channels = static_cast<int>(LittleEndian(bytes, body + 2, 2));
            bits = static_cast<int>(LittleEndian(bytes, body + 14, 2));
        } else if (id == "data" && channels > 0 && bits > 0) {
            const int frameBytes = channels * bits / 8;
            std::vector<double> sums(static_cast<size_t>(channels), 0.0);
            size_t frames = 0;
            // Whole frames only: with two channels of 16 bits a frame has 4 bytes, and a part of
            // one at the end is left out.
            for (size_t f = body; f + static_cast<size_t>(frameBytes) <= body + size;
                 f += static_cast<size_t>(frameBytes), ++frames)
                for (int c = 0; c < channels; ++c) {
                    const size_t place = f + static_cast<size_t>(c * bits / 8);
                    double sample = 0;
                    if (format == 3 && bits == 32) {
                        const uint32_t word = LittleEndian(bytes, place, 4);
                        float value = 0;
                        std::memcpy(&value, &word, sizeof value);
                        sample = value;
                    } else {
                        const uint32_t word = LittleEndian(bytes, place, bits / 8);
                        const int shift = 32 - bits;
                        // The sample is moved to the top of a 32-bit word, so its sign comes out
                        // right and all widths share one scale. In 16 bits 0x8000 is shifted by 16
                        // and gives -1.0, and 0x4000 gives 0.5.
                        sample = static_cast<int32_t>(word << shift) / 2147483648.0;
                    }
                    sums[static_cast<size_t>(c)] += sample * sample;
                }
            if (frames == 0)
                return false;
            // The mean of the squares comes first and its root after, one value for each channel
            // in the file's order. The values are added to the caller's list, which should be
            // empty.
            for (double sum : sums)
                rms.push_back(std::sqrt(sum / static_cast<double>(frames)));
            return true;
        }
        // A chunk of odd length is followed by one padding byte that its length does not count.
        at = body + size + (size & 1);
    }
    return false;
}

} // namespace

std::string Robot::SaveView(const RoadStep& step) {
    CScorvoView* score = GetActiveScoreView();
    if (!score)
        return "no score window";
    // Any drawing still waiting is done first, so the picture shows the finished view.
    Settle();
    int width = 0, height = 0;
    const std::vector<DWORD> pixels = WindowPicture(score->m_hWnd, width, height);
    WritePicture(Resolve(step.text), width, height, pixels);
    return std::filesystem::exists(Resolve(step.text)) ? std::string()
                                                       : "the picture could not be written to " + Resolve(step.text);
}

std::string Robot::SaveClipboardMidi(const RoadStep& step) {
    ScvClipboard& clipboard = ScvClipboard::Get();
    if (!clipboard.Open())
        return "the clipboard does not open";
    // The bytes are copied out before the clipboard is closed, and closed it is before the result
    // is looked at, so no way out leaves it open.
    const std::vector<uint8_t> bytes = clipboard.GetBytes(ScvClipFormat::kMidi);
    clipboard.Close();
    if (bytes.empty())
        return "the clipboard holds no Standard MIDI File";
    std::ofstream out(Resolve(step.text), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out ? std::string() : "the file could not be written to " + Resolve(step.text);
}

// The file as another program copies MIDI: on the system clipboard by its media type.
std::string Robot::PutClipboardMidi(const RoadStep& step) {
    bool found = false;
    const std::string bytes = ReadFile(Resolve(step.text), found);
    if (!found || bytes.empty())
        return "no MIDI file at " + Resolve(step.text);
    // The type's name is what lets the program's paste find it as music from elsewhere, not as a
    // copy of its own.
    return PutSystemClipboardData("audio/midi", bytes.data(), bytes.size()) ? std::string()
                                                                            : "there is no system clipboard";
}

std::string Robot::ExpectViewAsRedrawn() {
    CScorvoView* score = GetActiveScoreView();
    if (!score)
        return "no score window";
    Settle();
    int width = 0, height = 0;
    // Taken before the full redraw: this is what the program's partial updates have left on the
    // window, and the check is whether that equals a page drawn from scratch.
    const std::vector<DWORD> shown = WindowPicture(score->m_hWnd, width, height);
    UpdateScoreViews(ViewUpdateHint::Full);
    Settle();
    int width2 = 0, height2 = 0;
    const std::vector<DWORD> redrawn = WindowPicture(score->m_hWnd, width2, height2);
    if (width != width2 || height != height2)
        return "the window changed its size when its page was drawn anew";
    // Edges drawn in another order blend a little differently; a missed or stale item differs by whole strokes.
    constexpr int kChannelTolerance = 96;
    constexpr int kStrayPixels = 24;
    int differing = 0, firstX = -1, firstY = -1;
    for (size_t i = 0; i < shown.size(); ++i) {
        const DWORD a = shown[i], b = redrawn[i];
        // The largest difference among red, green and blue decides for the pixel, so a change of
        // colour alone counts even when the brightness is alike.
        const int d =
            std::max({std::abs(int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF)),
                      std::abs(int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF)), std::abs(int(a & 0xFF) - int(b & 0xFF))});
        // The count goes up only for pixels beyond the tolerance, and the first of them is
        // remembered. In a picture 800 wide the index 1650 is the place 50, 2.
        if (d > kChannelTolerance && differing++ == 0)
            firstX = static_cast<int>(i % static_cast<size_t>(width)),
            firstY = static_cast<int>(i / static_cast<size_t>(width));
    }
    // Up to 24 such pixels are let pass.
    if (differing <= kStrayPixels)
        return {};
    // Both pictures beside the dumps, for a look.
    const std::filesystem::path here = std::filesystem::current_path();
    WritePicture((here / "view-shown.ppm").string(), width, height, shown);
    WritePicture((here / "view-redrawn.ppm").string(), width, height, redrawn);
    return std::to_string(differing) + " pixels differ from the page drawn anew, the first at " +
           std::to_string(firstX) + ", " + std::to_string(firstY) + " (view-shown.ppm and view-redrawn.ppm show both)";
}

// The systems of each page of the active score that holds music, "4 4 3".
std::string Robot::PageSystems() {
    std::vector<int16_t> firsts;
    // A page takes part only when it has a first system, so blank pages leave no number in the
    // result.
    for (int16_t page = 1; page <= PageSpec::CountPages(); ++page)
        if (const PageSpec spec(page); spec.stavestr > 0)
            firsts.push_back(spec.stavestr);
    int16_t last = 0;
    // The last system that holds a measure, so that systems without music at the end are not
    // counted to the last page.
    for (int16_t n = 0; StaffSystemSpec::StepNext(n);)
        if (StaffSystemSpec(n).mestart > 0)
            last = std::max(last, n);
    std::string text;
    for (size_t i = 0; i < firsts.size(); ++i) {
        // A page's systems reach up to the first one of the next page, and those of the last page
        // up to the last system. Firsts of 1, 5 and 9 with a last system of 11 give 4, 4 and 12 -
        // 9 = 3.
        const int next = i + 1 < firsts.size() ? firsts[i + 1] : last + 1;
        text += (text.empty() ? "" : " ") + std::to_string(std::max(0, next - firsts[i]));
    }
    return text;
}

// Every page of the active score drawn anew into a list of its own, each list handed to look.
void Robot::SurveyPages(const std::function<void(const DISPLIST&)>& look) {
    Settle();
    {
        // The inner block ends before the views are drawn again, so the graphics state and the
        // paint made for the survey are gone by then.
        const GStateSaver saved;
        const SCVPAINT paint(100);
        // All pages are drawn from the same origin, so the places in the lists do not depend on
        // how the window is scrolled.
        GetGState().SetOrigin(0, 0);
        for (int16_t page = 1; page <= PageSpec::CountPages(); ++page) {
            DISPLIST list;
            list.BeginRecording(100);
            // Goes through the same report table as the score's windows, which is why the views
            // get a full update after the survey.
            GetCurrentReportTable().DrawPage(page, 0, nullptr, true, 0, nullptr, true);
            list.EndRecording();
            // The list lives for this one page, so look has to copy what it wants to keep.
            look(list);
        }
    }
    UpdateScoreViews(ViewUpdateHint::Full);
    Settle();
}

// SCV_OVERLAP_LOG, for a survey of many scores: the figure and the overlaps of each step go to the file.
void Robot::LogOverlaps(const std::string& figure, const std::string& overlaps) {
    if (const char* log = std::getenv("SCV_OVERLAP_LOG"); log && *log) {
        WCHAR title[512] = {};
        if (CFrameWnd* child = GetActiveChildFrame(); child && child->m_hWnd)
            GetWindowTextW(child->m_hWnd, title, 512);
        // Opened to append, so the figures of many runs gather in one file. Nothing is written
        // when the variable is missing or empty.
        std::ofstream(log, std::ios::app) << Utf16ToUtf8(title) << ": " << figure << "\n" << overlaps;
    }
}

std::string Robot::ExpectMarkOverlaps(const RoadStep& step) {
    if (!GetActiveScoreView())
        return "no score window";
    std::vector<DrawnOverlap> found;
    SurveyPages([&](const DISPLIST& list) {
        const std::vector<DrawnOverlap> marks = FindMarkOverlaps(list);
        found.insert(found.end(), marks.begin(), marks.end());
    });
    // Logged before the comparison, so a survey gets its figure whether the step passes or not.
    LogOverlaps(std::to_string(found.size()), DescribeOverlaps(found));
    // The number has to be exact: fewer overlaps than expected fail as well, so an improvement
    // also has to be entered in the script.
    if (static_cast<int>(found.size()) == step.number)
        return {};
    return std::to_string(found.size()) + " marks lie over other drawn items, not " + std::to_string(step.number) +
           ":\n" + DescribeOverlaps(found);
}

std::string Robot::ExpectDrawnOverlaps(const RoadStep& step) {
    if (!GetActiveScoreView())
        return "no score window";
    OverlapSurvey survey;
    // The pages' surveys are added up into one, whose faults are then counted for the whole score.
    SurveyPages([&](const DISPLIST& list) { survey.Add(SurveyDrawnOverlaps(list)); });
    LogOverlaps("drawn " + DescribeSurvey(survey), DescribeOverlaps(survey.faults));
    if (static_cast<int>(survey.faults.size()) == step.number)
        return {};
    return std::to_string(survey.faults.size()) + " drawn items of different kinds lie over each other, not " +
           std::to_string(step.number) + ": " + DescribeSurvey(survey) + "\n" + DescribeOverlaps(survey.faults);
}

std::string Robot::Mixer(const RoadStep& step) {
    const bool master = step.staff == 0;
    // "click-solo" clicks the control named "solo". Without that beginning the control is dragged
    // to the step's number.
    const bool click = step.text.rfind("click-", 0) == 0;
    std::string fault;
    CBitCtrlBase* control = MixerControl(static_cast<int16_t>(step.staff),
                                         MixerKindOf(click ? step.text.substr(6) : step.text, master), fault);
    if (!control)
        return fault;
    HWND window = control->Window()->m_hWnd;
    if (click) {
        RECT r{};
        GetClientRect(window, &r);
        const POINT centre{r.right / 2, r.bottom / 2};
        WindowCore::SendSystemMouse(window, WM_MOUSEMOVE, centre, 0);
        WindowCore::SendSystemMouse(window, WM_LBUTTONDOWN, centre, 0);
        WindowCore::SendSystemMouse(window, WM_LBUTTONUP, centre, 0);
        Settle();
        return {};
    }
    POINT from{}, to{};
    if (auto* fader = dynamic_cast<CBitSlider*>(control)) {
        // The thumb is taken in its middle and moved along the groove to where the value lies.
        const int now = fader->OffsetOfValue(fader->Value());
        int target = now;
        // Tries the offsets from 0 upwards and takes the first that gives the wanted value, since
        // several neighbouring ones may give the same.
        for (int offset = 0; offset <= 255; ++offset)
            if (fader->ValueOfOffset(offset) == step.number) {
                target = offset;
                break;
            }
        from = POINT{5, now + 5};
        to = POINT{5, target + 5};
    } else if (auto* dial = dynamic_cast<CBitDial*>(control)) {
        // The knob is taken at its dot and turned round to a point of the value.
        from = dial->DotCentre(dial->Value());
        bool found = false;
        for (int radius = 8; radius <= 20 && !found; ++radius)
            for (int degree = 0; degree < 360 && !found; ++degree) {
                const double a = degree * 3.14159265358979 / 180;
                // A point on a circle round 21, 21, with the height taken off because a window
                // counts downwards: radius 10 at 90 degrees is 21, 11. Circles of 8 to 20 pixels
                // are tried until the control gives the value, since a larger one separates the
                // values more finely.
                const POINT p{21 + static_cast<LONG>(radius * std::cos(a)),
                              21 - static_cast<LONG>(radius * std::sin(a))};
                if (dial->ValueAtPoint(p) == step.number) {
                    to = p;
                    found = true;
                }
            }
        // Reported before anything is pressed, as there is nowhere to turn the knob to.
        if (!found)
            return "no point of the knob gives " + std::to_string(step.number);
    } else {
        return "the mixer's " + step.text + " is not a fader or a knob";
    }
    if (!WindowCore::SendSystemMouse(window, WM_MOUSEMOVE, from, 0))
        return "the mixer window is not on the screen";
    Settle();
    // Pressed, moved halfway and on, and let go: the control follows the button through its capture.
    const POINT halfway{(from.x + to.x) / 2, (from.y + to.y) / 2};
    // The program settles after each of the four, so the control holds the mouse before the first
    // move and has followed that before the next one.
    for (const auto& [message, at, buttons] :
         {std::tuple{WM_LBUTTONDOWN, from, 0u}, std::tuple{WM_MOUSEMOVE, halfway, static_cast<unsigned>(MK_LBUTTON)},
          std::tuple{WM_MOUSEMOVE, to, static_cast<unsigned>(MK_LBUTTON)}, std::tuple{WM_LBUTTONUP, to, 0u}}) {
        WindowCore::SendSystemMouse(window, message, at, buttons);
        Settle();
    }
    return {};
}

std::string Robot::ExpectMixer(const RoadStep& step) {
    // A staff below 0 asks about the mixer window itself, whether it is hidden or well placed, and
    // not about a control in it.
    if (step.staff < 0) {
        ::Mixer* mixer = GetMixer();
        const bool shown = mixer && mixer->Window() && IsMixerShown();
        if (step.text == "hidden")
            return shown ? "the mixer window is shown" : std::string();
        if (!shown)
            return "the mixer window is not shown";
        RECT place{}, controls{};
        GetWindowRect(mixer->GetWindowHandle(), &place);
        const std::string at = std::to_string(place.left) + "," + std::to_string(place.top) + " to " +
                               std::to_string(place.right) + "," + std::to_string(place.bottom);
        // All four edges have to lie on the screen; a window that is only partly outside is a
        // fault as well.
        if (place.left < 0 || place.top < 0 || place.right > GetSystemMetrics(SM_CXSCREEN) ||
            place.bottom > GetSystemMetrics(SM_CYSCREEN))
            return "the mixer window lies at " + at + ", outside the screen";
        CMainFrame* frame = GetMainFrame();
        HWND counter = frame ? FindControl(frame->m_hWnd, kPlaybackCounterControl) : nullptr;
        const auto overlaps = [](const RECT& a, const RECT& b) {
            // Two rectangles overlap when each starts before the other ends, both across and down.
            // Edges that merely touch do not count, so the mixer may stand right beside the
            // controls.
            return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
        };
        // The counter's parent is the whole bar of the controls, and that is what must stay free.
        // When the counter is not shown there is nothing to cover.
        if (counter && GetWindowRect(GetParent(counter), &controls) && overlaps(place, controls))
            return "the mixer window at " + at + " covers the playback controls";
        return {};
    }
    const bool master = step.staff == 0;
    std::string fault;
    CBitCtrlBase* control = MixerControl(static_cast<int16_t>(step.staff), MixerKindOf(step.text, master), fault);
    if (!control)
        return fault;
    if (!step.text2.empty()) {
        const auto* text = dynamic_cast<CBitText*>(control);
        // A control that shows no text counts as showing an empty one, so a text asked of it is
        // reported as different.
        const std::string shown = text ? Utf16ToUtf8(text->Text()) : std::string();
        return shown == step.text2 ? std::string() : "the mixer's " + step.text + " shows \"" + shown + "\"";
    }
    // A switch or button is compared by its state; a fader or a knob has a value of its own, which
    // takes that place.
    int shown = control->state;
    if (auto* fader = dynamic_cast<CBitSlider*>(control))
        shown = fader->Value();
    else if (auto* dial = dynamic_cast<CBitDial*>(control))
        shown = dial->Value();
    return shown == step.number ? std::string() : "the mixer's " + step.text + " shows " + std::to_string(shown);
}

std::string Robot::ExpectMidiCapture(const RoadStep& step) {
    if (!captured_)
        return "no capture-midi came before";
    // The player lets go of both queues before they are read, so nothing is added meanwhile and
    // nothing is written to them after they are gone.
    SetPlayerCaptureQueue(nullptr);
    SetImmediateCaptureQueue(nullptr);
    std::string dump;
    // First the whole of the player's queue, then the whole of the other. The dump keeps the order
    // within each queue but not the order in time between the two.
    for (const auto& [queue, events] : {std::pair{"main", captured_.get()}, std::pair{"at once", capturedNow_.get()}})
        for (const MIDIPACKET& p : *events)
            dump += std::string(queue) + " channel " + std::to_string(p.virtChannel) + ": " + Hex(p) + "\n";
    captured_.reset();
    capturedNow_.reset();
    // Silence is written out as a line, so an expected file for it is not simply empty.
    return CompareWithExpected(dump.empty() ? "nothing\n" : dump, step.text);
}

// The tracks of the MIDI file the export writes; with expect-midi-events each track's tempo changes (microseconds a
// quarter), note starts (key, velocity), later controllers and pitch bends by tick too; with expect-midi-notes the
// tempo changes and each note's start, key, velocity and length in ticks (to its note-off, or to the next start of
// its key, which ends it).
std::string Robot::ExpectMidiExport(const RoadStep& step) {
    const bool notesOnly = step.kind == RoadStep::Kind::ExpectMidiNotes;
    const bool events = step.kind == RoadStep::Kind::ExpectMidiEvents;
    // With expect-midi-texts the file the program saved, its lyrics and markers alone.
    const bool texts = step.kind == RoadStep::Kind::ExpectMidiTexts;
    std::filesystem::path file = Resolve("scratch/export.mid");
    if (texts) {
        file = Resolve(step.text);
    } else {
        CScorvoDoc* document = GetActiveScoreDocument();
        if (!document)
            return "no score window is active";
        // The writer works on the current document, so the active score is made that first.
        SetCurrentDocument(document->GetDocumentKey());
        const std::u16string wide = Utf8ToUtf16(file.string());
        MENSORFILE target(wide.c_str());
        if (const int status = WriteStandardMidiFile(target, MidiExportMode::kAudioExport); status != 0)
            return "the MIDI writer answered " + std::to_string(status);
    }
    bool found = false;
    const std::string bytes = ReadFile(file.string(), found);
    // Fourteen bytes are the whole header: four letters, a length and three numbers of two bytes.
    // The tracks begin behind it.
    if (!found || bytes.size() < 14 || bytes.compare(0, 4, "MThd") != 0)
        return "the MIDI writer wrote no Standard MIDI File";
    // Reads a track byte by byte and stops at its end, so a damaged length cannot lead into the
    // next track or beyond the file. The place is open to the loop below, which steps back over a
    // byte or jumps over a block.
    struct Source {
        const std::string& bytes;
        size_t at, end;
        bool Next(uint8_t& b) {
            if (at >= end)
                return false;
            b = static_cast<uint8_t>(bytes[at++]);
            return true;
        }
        uint32_t Remaining() const { return static_cast<uint32_t>(end - at); }
    };
    std::string dump;
    int track = 0;
    for (size_t at = 14; at + 8 <= bytes.size(); ++track) {
        // MIDI files put the highest byte first, the opposite of the WAVE files read by
        // LittleEndian.
        const uint32_t length = static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 4])) << 24 |
                                static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 5])) << 16 |
                                static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 6])) << 8 |
                                static_cast<uint8_t>(bytes[at + 7]);
        // The end is held at the file's end, in case the track claims more bytes than there are.
        Source source{bytes, at + 8, std::min(bytes.size(), at + 8 + length)};
        std::string name, setup, timeline;
        int channel = -1, notes = 0;
        uint32_t tick = 0;
        uint8_t running = 0;
        // Notes sounding by key: their start, velocity and line in the list; the list in start order.
        struct Sounding {
            uint32_t start;
            int velocity;
            size_t line;
        };
        std::map<int, Sounding> sounding;
        std::vector<std::string> noteLines;
        // Finishes a sounding note by writing its length into the line it was given when it
        // started, so the lines stay in the order of the starts. Started at 480 and ended at 960
        // it gets the length 480. A key that is not sounding is passed over.
        auto endNote = [&](int key) {
            const auto it = sounding.find(key);
            if (it == sounding.end())
                return;
            noteLines[it->second.line] = "  " + std::to_string(it->second.start) + " note " + std::to_string(key) +
                                         " velocity " + std::to_string(it->second.velocity) + " length " +
                                         std::to_string(tick - it->second.start) + "\n";
            sounding.erase(it);
        };
        while (source.Remaining() > 0) {
            uint32_t delta = 0;
            if (!ReadMidiVarLen([&source](uint8_t& b) { return source.Next(b); }, delta))
                break;
            // The file stores distances between events, and the dump shows the sum of them, the
            // time from the track's start.
            tick += delta;
            uint8_t status = 0;
            if (!source.Next(status))
                break;
            if (status < kMidiStatusBit) {
                // A byte below the status range is already data: the event repeats the last
                // channel status. The byte is given back and the remembered status used. System
                // and meta events do not change what is remembered.
                --source.at;
                status = running;
            } else if (status < MidiStatus::kSysex) {
                running = status;
            }
            if (status == MidiStatus::kMeta) {
                uint8_t type = 0;
                uint32_t size = 0;
                // A block said to be longer than the rest of the track ends the reading of this
                // track; what was read before is still dumped.
                if (!source.Next(type) || !ReadMidiVarLen([&source](uint8_t& b) { return source.Next(b); }, size) ||
                    size > source.Remaining())
                    break;
                if (type == MidiMeta::kTrackName)
                    name = bytes.substr(source.at, size);
                if (texts && (type == MidiMeta::kLyric || type == MidiMeta::kMarker))
                    timeline += "  " + std::to_string(tick) + (type == MidiMeta::kLyric ? " lyric \"" : " marker \"") +
                                bytes.substr(source.at, size) + "\"\n";
                // Three bytes with the highest first: 07 A1 20 makes 500000 microseconds, which is
                // 120 quarters a minute.
                if ((events || notesOnly) && type == MidiMeta::kTempo && size == 3)
                    timeline += "  " + std::to_string(tick) + " tempo " +
                                std::to_string(static_cast<uint8_t>(bytes[source.at]) << 16 |
                                               static_cast<uint8_t>(bytes[source.at + 1]) << 8 |
                                               static_cast<uint8_t>(bytes[source.at + 2])) +
                                "\n";
                source.at += size;
                continue;
            }
            // Read for its length only and jumped over; nothing of it comes into the dump.
            if (status == MidiStatus::kSysex || status == MidiStatus::kSysexContinue) {
                uint32_t size = 0;
                if (!ReadMidiVarLen([&source](uint8_t& b) { return source.Next(b); }, size) ||
                    size > source.Remaining())
                    break;
                source.at += size;
                continue;
            }
            const uint8_t kind = status & MidiStatus::kKindBits;
            // A program change and a channel pressure carry one data byte and the other channel
            // messages two. With a wrong count here the rest of the track would be read out of
            // step.
            const int count = kind == MidiStatus::kProgram || kind == MidiStatus::kChannelPressure ? 1 : 2;
            uint8_t d[2] = {};
            for (int i = 0; i < count; ++i)
                source.Next(d[i]);
            // The track is named after the channel of its first channel message, counted from 1;
            // later messages on other channels do not change it.
            if (channel < 0)
                channel = (status & MidiStatus::kChannelBits) + 1;
            if (notesOnly && (kind == MidiStatus::kNoteOn || kind == MidiStatus::kNoteOff)) {
                // Both a note-on and a note-off end what sounds on the key, and a note-on with
                // velocity 0 is a note-off by the standard. A repeated start thus closes the note
                // before it.
                endNote(d[0]);
                if (kind == MidiStatus::kNoteOn && d[1] > 0) {
                    sounding[d[0]] = Sounding{tick, d[1], noteLines.size()};
                    // Stands in the list until endNote replaces it, so a note that is still
                    // sounding when the track ends keeps these words.
                    noteLines.push_back("  " + std::to_string(tick) + " note " + std::to_string(d[0]) + " velocity " +
                                        std::to_string(d[1]) + " never ends\n");
                }
            }
            if (kind == MidiStatus::kNoteOn && d[1] > 0) {
                ++notes;
                if (events)
                    timeline += "  " + std::to_string(tick) + " note " + std::to_string(d[0]) + " velocity " +
                                std::to_string(d[1]) + "\n";
            }
            // Controllers and programs at tick 0 go into the track's heading as its setup; later
            // ones are listed by time, and only for expect-midi-events.
            if (tick == 0 && kind == MidiStatus::kController)
                setup += " CC" + std::to_string(d[0]) + "=" + std::to_string(d[1]);
            else if (events && kind == MidiStatus::kController)
                timeline +=
                    "  " + std::to_string(tick) + " CC" + std::to_string(d[0]) + "=" + std::to_string(d[1]) + "\n";
            // Programs are stored from 0 and shown from 1.
            if (tick == 0 && kind == MidiStatus::kProgram)
                setup += " program " + std::to_string(d[0] + 1);
            else if (events && kind == MidiStatus::kProgram)
                timeline += "  " + std::to_string(tick) + " program " + std::to_string(d[0] + 1) + "\n";
            // A pitch bend as its signed distance from the centre.
            constexpr int kBendCentre = 8192;
            // The second byte is the upper one of seven bits: 00 40 makes 64 * 128 = 8192, which
            // is the centre and shown as 0.
            if (events && kind == MidiStatus::kPitchBend)
                timeline +=
                    "  " + std::to_string(tick) + " bend " + std::to_string((d[1] << 7 | d[0]) - kBendCentre) + "\n";
        }
        // The notes follow the tempo changes gathered before, each sort in its own order of time;
        // with the other step kinds this list is empty.
        for (const std::string& line : noteLines)
            timeline += line;
        dump += "track " + std::to_string(track) + " \"" + name + "\"";
        if (channel > 0 && !texts)
            dump += " channel " + std::to_string(channel) + ":" + setup + ", " + std::to_string(notes) + " notes";
        dump += "\n" + timeline;
        // Goes by the length the track states, not by where the reading stopped, so a track broken
        // off early does not shift the next one.
        at += 8 + length;
    }
    return CompareWithExpected(dump, texts ? step.text2 : step.text);
}

std::string Robot::ExpectAudio(const RoadStep& step) {
    std::vector<double> a, b;
    if (!WaveLoudness(Resolve(step.text), a))
        return "cannot read the audio file " + step.text;
    // The loudness is compared channel by channel, so both files need the same number of them.
    if (!WaveLoudness(Resolve(step.text2), b) || b.size() != a.size())
        return "cannot read the audio file " + step.text2 + " with as many channels";
    auto describe = [](const std::vector<double>& rms) {
        std::string text;
        // A root mean square of 1 is 0 dB. The lower limit keeps silence from asking for the
        // logarithm of 0; it is shown as -180 dB.
        for (double v : rms)
            text += (text.empty() ? "" : " / ") + std::to_string(20 * std::log10(std::max(v, 1e-9))) + " dB";
        return text;
    };
    // Quieter by more than a tenth of a decibel: the channel (or every channel) loses some of its loudness.
    constexpr double kLeastDrop = 0.9886;
    bool quieter = true;
    // rightButton is used here to ask for the last channel alone; otherwise the loop starts at the
    // first, and all channels have to be quieter. The factor 0.9886 is a drop of about 0.1 dB.
    for (size_t c = step.rightButton ? a.size() - 1 : 0; c < a.size(); ++c)
        quieter = quieter && a[c] < b[c] * kLeastDrop;
    return quieter ? std::string()
                   : step.text + " (" + describe(a) + ") is not quieter than " + step.text2 + " (" + describe(b) + ")";
}

namespace {

// What HearAudio learns about a file. The two checks below compare these figures, so files of
// different coding can be held against each other by their sound.
struct HeardAudio {
    int32_t frames = 0;
    float rate = 0;
    double crossingsPerSecond = 0;
    float peak = 0;
    std::vector<float> samples; // the first channel
};

// The file through the audio file object: its frames, and how often its first channel swings from below -1 % to
// above +1 % of its peak (a pitch measure that quantisation noise near silence does not move).
constexpr int32_t kHearBlockBytes = 0x8000;

bool HearAudio(const std::string& path, HeardAudio& heard) {
    // Has to come before the format is probed, so that MP3 files are recognised too.
    kvLib::RegisterMpegFormat();
    kvLib::kvFile file(path.c_str());
    if (!file.Exists() || !file.OpenRead())
        return false;
    // The format as the audio file object chooses it: by the header, else by the name.
    std::unique_ptr<kvLib::kvAudioFileFormat> format(kvLib::kvAudioFileFormat::ProbeFormat(file));
    if (!format || !format->Open(file))
        return false;
    // Read as a recording is played: through the read-ahead stream (the MP3 decoder reads the file itself).
    format->SetReadBuffering(true, kHearBlockBytes);
    heard.rate = format->GetSampleRate();
    std::vector<float>& samples = heard.samples;
    // The buffer has one channel, which is the one that the samples are taken from. ReadFrames
    // gives the count it delivered, and 0 or less ends the reading.
    kvLib::kvAudioBuffer block(4096, 1, heard.rate);
    for (int32_t got; (got = format->ReadFrames(block)) > 0;)
        samples.insert(samples.end(), block.Channel(0), block.Channel(0) + got);
    format->Close();
    file.Close();
    heard.frames = static_cast<int32_t>(samples.size());
    float peak = 0;
    for (float v : samples)
        peak = std::max(peak, std::fabs(v));
    heard.peak = peak;
    int64_t swings = 0;
    bool below = false;
    // A swing counts when the signal has been below the lower limit and then passes the upper one;
    // what lies between changes nothing. With a peak of 1 the samples -0.5, 0.005 and 0.5 make one
    // swing, and noise within 0.01 makes none.
    for (float v : samples) {
        if (v < -peak / 100)
            below = true;
        else if (below && v > peak / 100) {
            below = false;
            ++swings;
        }
    }
    // Swings over the length in seconds: 440 of them in 44100 frames at a rate of 44100 give 440 a
    // second. Without frames the division is not made.
    heard.crossingsPerSecond = heard.frames > 0 ? double(swings) * heard.rate / heard.frames : 0;
    // Silence counts as not heard, since the limits taken from a peak of 0 would measure nothing.
    return heard.frames > 0 && peak > 0;
}

} // namespace

std::string Robot::ExpectAudioDiffers(const RoadStep& step) {
    HeardAudio a, b;
    if (!HearAudio(Resolve(step.text), a))
        return "the audio file object cannot read any sound from " + step.text;
    if (!HearAudio(Resolve(step.text2), b))
        return "the audio file object cannot read any sound from " + step.text2;
    if (a.rate != b.rate)
        return step.text + " and " + step.text2 + " have different rates";
    // Only the part that both have is compared; a longer tail in one file is not counted as a
    // difference. HearAudio gives no empty file, so there is at least one frame.
    const size_t common = std::min(a.samples.size(), b.samples.size());
    const float threshold = std::max(a.peak, b.peak) / 100;
    size_t differing = 0;
    for (size_t f = 0; f < common; ++f)
        differing += std::fabs(a.samples[f] - b.samples[f]) > threshold ? 1 : 0;
    // At least a tenth of the frames have to differ by more than a hundredth of the louder peak:
    // of 1000 common frames, 100. Small differences from coding the same music twice do not reach
    // that.
    if (differing * 10 < common)
        return step.text + " differs from " + step.text2 + " in only " + std::to_string(differing) + " of " +
               std::to_string(common) + " frames";
    return {};
}

std::string Robot::ExpectAudioMatch(const RoadStep& step) {
    HeardAudio a, b;
    if (!HearAudio(Resolve(step.text), a))
        return "the audio file object cannot read any sound from " + step.text;
    if (!HearAudio(Resolve(step.text2), b))
        return "the audio file object cannot read any sound from " + step.text2;
    constexpr double kTolerance = 0.01;
    // Within a hundredth of the second file's figure: against 44100 frames a difference of 441 is
    // let pass. The second file is the measure, so exchanging the two can change the result at the
    // very edge.
    auto near = [](double x, double y) { return std::fabs(x - y) <= kTolerance * std::fabs(y); };
    // The rates have to be equal, while the length and the pitch may differ a little. The samples
    // themselves are not compared, so a shift in time does not matter.
    if (a.rate != b.rate || !near(a.frames, b.frames) || !near(a.crossingsPerSecond, b.crossingsPerSecond))
        return step.text + " (" + std::to_string(a.frames) + " frames at " + std::to_string(a.rate) + " Hz, " +
               std::to_string(a.crossingsPerSecond) + " swings a second) does not match " + step.text2 + " (" +
               std::to_string(b.frames) + " frames at " + std::to_string(b.rate) + " Hz, " +
               std::to_string(b.crossingsPerSecond) + " swings a second)";
    return {};
}

std::string Robot::ExpectControlText(const RoadStep& step) {
    struct Search {
        int id;
        HWND found = nullptr;
    } search{step.number};
    // Captures nothing, so it can serve as the system's callback; the search goes in and comes out
    // through the extra parameter.
    auto visit = [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (static_cast<int>(GetWindowLongPtrW(window, GWLP_ID)) == s->id) {
            s->found = window;
            // Ends the listing at the first window with the id, so a later one does not replace
            // it.
            return FALSE;
        }
        return TRUE;
    };
    // The main window is searched first, so a control there wins over one of the same id in
    // another window.
    if (CWnd* main = AfxGetMainWnd())
        EnumChildWindows(main->m_hWnd, visit, reinterpret_cast<LPARAM>(&search));
    // A modeless window of the program's own (the movie window) lies beside the main window.
    for (HWND top : WindowCore::TopLevelWindows())
        if (!search.found && IsWindowVisible(top))
            EnumChildWindows(top, visit, reinterpret_cast<LPARAM>(&search));
    if (!search.found)
        return "no window of the program has the control id " + std::to_string(step.number);
    WCHAR text[256] = {};
    GetWindowTextW(search.found, text, 256);
    std::u16string whole(text);
    if (step.selected) {
        DWORD first = 0, last = 0;
        // The two ends are taken through pointers, because the message's own result has just 16
        // bits for each.
        SendMessageW(search.found, EM_GETSEL, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&last));
        // The ends are tested against the text that was read, which holds at most 255 characters,
        // so a selection beyond that gives an empty text instead of an exception.
        whole = first <= last && last <= whole.size() ? whole.substr(first, last - first) : std::u16string();
    }
    const std::string shown = Utf16ToUtf8(whole);
    // For the negated form just the one text is ruled out; any other passes, an empty one
    // included.
    if (step.negated)
        return shown != step.text ? std::string() : "the control still shows \"" + shown + "\"";
    return shown == step.text ? std::string() : "the control shows \"" + shown + "\"";
}
