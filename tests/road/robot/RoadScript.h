#pragma once
// The road scripts of the robot: one step a line, words apart by blanks, texts in double quotes ('\"' and '\\'
// inside), '#' starts a comment line. The steps:
//   menu File > Open               the menu bar's item by its shown text (no '&', no key, no "..."), chosen as the
//                                   menu bar chooses it; a greyed item fails
//   command 10007                  a command id to the main window, as a toolbar or palette button sends it
//   keys alt+f o                   key presses (with ctrl+, shift+, alt+) through the window system, one after the
//                                   other; "key" is the same word for one key
//   type "text"                    the characters typed
//   click page 1 300 450           a left click at a page point, in page units from the page's lower left corner
//   click measure 2 staff 1 at 25% pitch G4
//                                   a left click in a drawn staff-measure of the active window: across it at the
//                                   share of its width (50% unless given), on the line or space of the pitch (middle
//                                   C is C4) in the staff's clef, or the middle of the staff without one
//   click handle 2                 a left click on the second selection handle in use of the active window
//   ... with ctrl+shift            after a click: the keys held down during it
//   ... with key 1                 after a click: a letter or digit key held down during it (a metatool's key)
//   drag baseline 0 by 0 12        the baseline window's handle (0: the whole score's, 1: this staff in this
//                                   system) pressed, moved DX, DY window pixels and let go
//   wheel -120                     the mouse wheel turned over the active score window by the delta (120 a notch;
//                                   negative towards the user, scrolling down)
//   double-click measure 2 staff 1 a double-click, placed as a click
//   double-click tool 33001        a double-click on the tool palettes' button of the command id (with key K after
//                                   it: that key held down during it)
//   ... to measure 2 staff 1 at 60%  after a click in a measure: the button (the second press of a double-click)
//                                   held from there to the second staff-measure point and let go
//   right-click measure 2 staff 1 at 25%   the same point pressed with the right button (its context menu opens)
//   answer-menu Time Signature     answers the next popup menu: its item by the shown text; a greyed item fails
//   answer-menu General MIDI > 42 Viola   an item of a sub-menu of the popup
//   answer-menu #3                 the third item of the popup (items drawn as pictures have no text)
//   answer-file PATH | cancel      answers the next file question (open or save dialog)
//   answer-file PATH from FOLDER   the same, when the dialog starts in that folder and it exists (else a fault)
//   answer-file PATH refused       the same, and the open dialog must refuse the file, saying why: the command
//                                  that asked then chooses nothing
//   answer-folder PATH | cancel    the next folder question
//   answer-audio-file PATH [mp3]   the next audio file question (a standard audio file unless mp3)
//   answer-color #RRGGBB | cancel  the next colour question
//   answer-message yes|no|ok|cancel|retry   the next message box
//   answer-dialog ok|cancel|ID     the next dialog of the program's own: its button (a button of its own by its
//                                  item id)
//   answer-dialog outside          the same dialog answered by a left click on the window it belongs to, outside the
//                                  dialog; the click must close it
//   ... 12=9 16=1                  before the button: each item set, as the user sets it: a combo box's entry
//                                   (from 1), a list box's row (from 1; in a list of several choices the row
//                                   turns), a table's row (from 1) clicked in its first column after the row's
//                                   head (where a table of checks has its first check), a check box or radio
//                                   button checked (1) or cleared (0), a scroll bar's position, a tab (from 1),
//                                   an edit's number
//   ... 29~ "Links repaired: 2"    before the items are set: the item's text holds the text (a header's titles
//                                   between "|", each as much of it as shows; a tree's items, one a line)
//   ... 5=Flute 60="A text"        before the button: an edit's text, in double quotes when it has blanks; a
//                                   combo box's entry of that text (typed into a combo box that takes typing
//                                   when it has no such entry)
//   ... 1549^8                     before the button, in its turn: the field given the keyboard, Ctrl+A pressed and
//                                   the text typed key by key ("^" then the text, in double quotes when it has
//                                   blanks); the field must then hold exactly that text
//   ... 4!                         before the button, in its turn among the items: the dialog's button 4 clicked;
//                                   a dialog it opens takes the next answer-dialog, and the click ends with it
//   ... 10@25,50>8,-4              before the button, in its turn: the self-drawn item 10 pressed at 25 % across and
//                                   50 % down its client area, dragged 8 pixels right and 4 up and let go
//   midi-in chord 60 64 67         the MIDI keys (0-127) struck together on the MIDI input and let go, as a keyboard
//                                   plays them; the program's timers then run until it has read them
//   midi-in play 0 176 64 127 ...  a played passage: groups of four numbers, the time in milliseconds from now, the
//                                   status (its low four bits the channel) and the two data bytes, all put on the
//                                   MIDI input at once with their own time stamps; the timers then run as above
//   midi-in along 0 144 60 96 ...  the same, the times counted from the start of the music the program plays (the
//                                   robot first waits, up to three seconds, for the player to start)
//   expect title "x.mus"           the title of the active document window (the main window's without one)
//   expect message "text"          the last message box shown holds the text
//   expect documents 1             how many documents are open
//   expect window restored         the active document window is shown maximized or restored
//   expect page 2                  the page the active window shows (page view)
//   expect mark-overlaps 0         every page of the active document drawn anew holds that many pairs of drawn
//                                   objects of different kinds over each other, one of them a mark (expression,
//                                   smart shape, chord symbol, lyric, text repeat, measure text); the overlaps a
//                                   score means (a tie on its notehead, ...) left out
//   expect bookmarks "A, b"        the names of the active document's bookmarks as its list holds them
//   expect attachment-lines "L T R B"  the rectangles (page units, y up; "; " between them) of the attachment lines
//                                   the selected items show, or "none"
//   expect-menu Simple > Play Entered Notes checked
//                                   the menu bar's item, its menus opened as the menu bar opens them, is checked,
//                                   unchecked, greyed or enabled; "absent": the item (a menu of the bar too) is not
//                                   there; "keys \"Ctrl+X\"": the keys the item shows after its name
//   expect-command 33105 checked   the command's state as its buttons and menu items show it: checked,
//                                   unchecked, greyed or enabled
//   expect-file PATH               the file exists and is not empty
//   put-file FIXTURE to PATH       a file of the user's own put in place (scratch/data/... is the user's data folder)
//   expect-dump PATH               the record dump of the active document equals the file
//   expect-file-text PATH "text"   the file holds exactly the text (a text file the program wrote)
//   expect-playback PATH           what the active document plays (its packets as the MIDI file export generates
//                                   them: time, kind, route, count, values) equals the file
//   expect-pdf-text PATH "text"    the words of the PDF file's text (pdftotext) are the text's, every run of blanks
//                                   and line ends between them one blank
//   expect-pdf-page-size PATH "W x H"  the PDF file's page size (pdfinfo) in whole points
//   expect-pdf-pages PATH 3        the PDF file has that many pages
//   expect-pdf-ink PATH page 1 at 72 90 size 20 20   something is drawn in the area (points from the page's top
//                                   left), rendered at a pixel a point; expect-pdf-blank: nothing is
//   expect-pdf-differs PATH OTHER page 1 at 72 90 size 20 20   the two files' renderings of the area differ;
//                                   expect-pdf-same: they are the same
//   mixer staff 2 volume to 40     the mixer window's control of the staff's strip moved as a hand moves it: the
//                                   fader (volume) or the knob (pan) dragged to the value; "mixer master volume to
//                                   90" the master strip's; "mixer staff 2 click solo" a switch (plays, solo,
//                                   record) clicked
//   expect-mixer staff 2 volume 40 the value the control shows (volume, pan, plays, solo, record)
//   capture-midi                   from here on the events the program hands the MIDI driver are kept, not sent
//   expect-midi-capture PATH       the events kept since capture-midi, one a line, equal the file; capture ends
//   expect-midi-export PATH        the active document written as a Standard MIDI File by the program's writer
//                                   (the capture run of the MIDI export and the audio export): each track's channel,
//                                   its set-up controllers and programs and its count of notes equal the file
//   expect-midi-texts FILE PATH    the lyric and marker events of a Standard MIDI File on disk (one the program
//                                   saved), by track and tick, equal the file PATH
//   expect-audio PATH quieter than PATH2   the audio file's loudness (RMS of each channel) lies below the other's;
//                                   "right-quieter" compares the right channel alone
//   expect-audio PATH differs from PATH2   both sound, at one rate, and their first channels differ by more than 1 %
//                                   of the louder peak in at least a tenth of their common frames
//   expect-control-text 9914 "text"  the text of a window of the program with the control id
//   expect-control-text 9914 not "text"  the window's text is another
//   expect-control-text 5 selected "text"  the part of an edit's text that is selected
//   start setting "SECTION" "KEY" "VALUE"   before every other step: the setting the program starts with (a value
//                                   beginning with scratch/ or fixtures/ is that path)
//   start plug-in-scan             before every other step: the program scans its plug-in folder at start-up
//   start update-reply PATH        before every other step: the update check's version file, wherever the settings
//                                   say it lies, is this file (no network); answer steps right after the start steps
//                                   answer the questions of the start-up
//   expect-file-line PATH "text"   the text file holds the line; a * in the text stands for any characters
//   save-view PATH                 the active score window's picture as it stands, written as a PPM image
//   save-clipboard-midi PATH       the clipboard's Standard MIDI File written to the file (fails when there is none)
//   put-clipboard-midi PATH        the file put on the clipboard as a Standard MIDI File alone, as another program
//                                   copies one
//   expect-view-as-redrawn         the active score window shows what a drawing of its page anew shows: the edits
//                                   it drew in place left nothing behind and missed nothing
//   set-window "Virtual Instrument Set-up" 3=synthv1 9~ "100"   the items of a window that is not a modal dialog
//                                   set, and its texts checked, as answer-dialog does it (no button)
//   click-cell 1686 row 3 column 17 at 5% in "Score Manager"   a left click in the cell (row and column from 0)
//                                   of the table with the control id in a window that is not a modal dialog, across
//                                   it at the share of its width (50% unless given)
//   expect-cell 1686 row 1 column 8 in "Score Manager" "40"   the text of that cell of the table is the text
// Paths: "scratch/NAME" lies in the road's scratch folder, "fixtures/NAME" in the folder of the fixtures the build
// makes, "data/NAME" in the program's data folder; any other is relative to the script's folder.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct RoadKey {
    int virtualKey = 0;
    unsigned modifiers = 0; // MK_SHIFT, MK_CONTROL, kSystemInputAlt
    char16_t character = 0;
};

// An item that answer-dialog sets before its button: a number (a choice, a check, a field's value) or a text.
// The answer of a dialog closed by a click outside it, in place of a button's id.
inline constexpr int kRoadDialogOutsideClick = -1;

struct RoadDialogItem {
    int id = 0;
    int value = 0;
    bool isText = false;
    bool press = false; // a button clicked there and then: the dialogs it opens take the next answers
    std::string text;
    // A drag in a self-drawn item: from a point (per cent of its client area) by a distance (pixels, y down).
    bool drag = false;
    int fromX = 0, fromY = 0, byX = 0, byY = 0;
    // The drag with the right button (",right" after the distance).
    bool rightButton = false;
    // "ID^TEXT": the field given the keyboard, Ctrl+A pressed and the text typed key by key; it must then hold
    // exactly that text (what a user's select-all and typing gives).
    bool typed = false;
};

struct RoadStep {
    enum class Kind {
        Menu,
        Command,
        Keys,
        Type,
        ClickPage,
        ClickMeasure,
        ClickHandle,
        ClickRuler,
        AnswerFile,
        AnswerFolder,
        AnswerAudioFile,
        AnswerColor,
        AnswerMessage,
        AnswerDialog,
        AnswerMenu,
        ExpectTitle,
        ExpectStatus,
        ExpectMessage,
        ExpectAddress,
        ExpectRefusedAddress,
        ExpectDocuments,
        ExpectWindow,
        ExpectPage,
        ExpectBookmarks,
        DoubleClickTool,
        ExpectAnnotation,
        ExpectMenu,
        ExpectCommand,
        ExpectFile,
        ExpectFileText,
        ExpectFileStart,
        ExpectDump,
        KeepDump,
        ExpectPlayback,
        ExpectPdfText,
        ExpectPdfPageSize,
        ExpectSimpleCaret,
        ExpectSimpleSelection,
        MidiIn,
        ExpectMidiThru,
        DragBaseline,
        ExpectAttachmentLines,
        ExpectPdfInk,
        ExpectPdfBlank,
        ExpectPdfDiffers,
        ExpectPdfSame,
        ExpectPdfPages,
        Mixer,
        ExpectMixer,
        CaptureMidi,
        ExpectMidiCapture,
        ExpectMidiExport,
        ExpectMidiEvents,
        ExpectMidiNotes,
        ExpectMidiTexts,
        ExpectAudio,
        ExpectAudioMatch,
        ExpectAudioDiffers,
        CaptureWave,
        PutFile,
        WaitMicrophone,
        ExpectControlText,
        StartSetting,
        StartPlugInScan,
        StartMidiDriver,
        // The program's component-files folder after the start (the built-in plug-ins loaded from its own).
        StartComponents,
        StartUpdateReply,
        ExpectFileLine,
        SaveView,
        SaveClipboardMidi,
        PutClipboardMidi,
        ExpectViewAsRedrawn,
        ExpectMarkOverlaps,
        ExpectDrawnOverlaps,
        ExpectPageSystems,
        Press,
        SetWindow,
        ClickCell,
        ExpectCell,
        ViewPart,
        AutoSaveTick,
        RunProgram,
        Wheel,
    };
    Kind kind = Kind::Menu;
    int line = 0;
    std::string source;            // the line as written
    std::vector<std::string> path; // menu: the items from the bar down
    std::vector<RoadKey> keys;     // keys, type
    std::string text;              // a text, a file path, an answer's word, an item's state or a program
    std::string folder;            // the folder a file question must start in (answer-file ... from)
    bool shownAtOpen = false;      // answer-file ... shown: the filter the open dialog starts with lists the file
    bool refusedAtOpen = false;    // answer-file ... refused: the open dialog refuses the file (with its reason)
    std::string text2;             // expect-pdf-text, expect-file-text: the text sought; expect-pdf-page-size: the
                                   // size; expect-pdf-differs and -same: the second file
    int number = 0;                // command id, page, measure, handle, documents; answer: the button (IDOK ...);
                                   // answer-color: the colour (COLORREF), -1 to cancel
    int staff = 0;
    int32_t x = 0, y = 0;  // click page: the page point
    int percent = 50;      // click measure: across the measure
    bool hasPitch = false; // click measure: on a pitch's line or space
    int pitchStep = 0;     // diatonic steps from middle C
    unsigned clickModifiers = 0;
    // click ... with key K: a letter or digit key held down during the click (a metatool's key), 0 for none.
    int clickHeldKey = 0;
    bool doubleClick = false; // click: the second press of a double-click follows the first
    int audioKind = 1;        // 1: standard audio file, 3: MP3
    // answer-dialog: the items set before the button, as (item id, value).
    std::vector<RoadDialogItem> dialogItems;
    // answer-dialog: the texts items must hold (each contains its text) before the items are set.
    std::vector<std::pair<int, std::string>> dialogTexts;
    bool rightButton = false; // right-click
    bool negated = false;     // expect-control-text ... not: the text is another
    bool selected = false;    // expect-control-text ... selected: the edit's selected text
    // drag handle: the button held from the handle to a point this far off (window pixels, y down).
    bool drag = false;
    int32_t dragX = 0, dragY = 0;
    // click measure ... to measure: the point the button is held to, placed as a click in a measure.
    bool dragToMeasure = false;
    int toMeasure = 0, toStaff = 0, toPercent = 50;
    bool toHasPitch = false;
    int toPitchStep = 0;
    // expect simple-caret: staff, number (measure), x (position); expect simple-selection: staff, number (measure),
    // x (the entry's place in its frame from 1, 0: no selection), y (the selection bits).
    std::vector<int> midiKeys; // midi-in: the keys of the chord
    // midi-in play: milliseconds from the first, status, data 1 and data 2 of each message, in groups of four.
    std::vector<int> midiPlay;
    // midi-in along: the times count from the start of the music the program plays.
    bool midiAlong = false;
    // midi-in taps: the times count from the first message on a multimedia clock that moves only as they ask; a
    // status of 0 presses (data 1 = 1) or releases (0) the Space bar.
    bool midiTaps = false;
    // expect midi-thru: x (the input channel, from 0) and y (the output channel its echo plays on).
    // expect-pdf-ink: number (the page), x and y (the area's top left corner in points from the page's top left)
    // and the area's size in points.
    int32_t width = 0, height = 0;
};

// Parses a script; false when a line is faulty, with one message per faulty line ("line N: what was expected").
bool ParseRoadScript(std::string_view text, std::vector<RoadStep>& steps, std::vector<std::string>& errors);

// A key as a script names it ("ctrl+shift+a", "Delete", "F5", "alt+f"); false for an unknown name.
bool ParseRoadKey(std::string_view name, RoadKey& key);
