#pragma once
// The track set-up of a MIDI import: the dialog that shows the staff set-up records of the file as eight columns
// of rows (one row per staff of a record) and edits them before the measures are read, its dialogs for one record,
// the split modes, the staff spacing and the channels of a track, and the loading and saving of track set-up files.
// The import opens it when the program's track set-up mode asks for it (MIDI > MIDI File Track Setup turns that
// mode on).

#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class MidiFile;
struct MidiStaffSetup;

namespace TrackSetupIds {
inline constexpr int kDialog = 57383;
inline constexpr int kTrackCount = 4;
inline constexpr int kLoad = 5;
inline constexpr int kSave = 6;
inline constexpr int kSpacing = 7;
inline constexpr int kChannels = 8;
inline constexpr int kScrollBar = 20;
inline constexpr int kFirstPane = 30;
inline constexpr int kPanes = 8;
inline constexpr int kByTrack = 40;
inline constexpr int kByChannel = 50;

inline constexpr int kRecordDialog = 57377;
inline constexpr int kTwoHandsDialog = 57376;
inline constexpr int kTrackRangesDialog = 57378;
inline constexpr int kVoicesDialog = 57379;
inline constexpr int kKeyRangesDialog = 57380;
inline constexpr int kSpacingDialog = 57381;
inline constexpr int kChannelsDialog = 57382;
inline constexpr int kPasteOptionsDialog = 57384;
// The paste options' items.
inline constexpr int kPasteContinuousData = 10;
inline constexpr int kPasteTempoChanges = 11;
inline constexpr int kPasteQuantization = 12;

// The record dialog's items.
inline constexpr int kRecordNumber = 10;
inline constexpr int kFirstKeyQuestion = 302;
inline constexpr int kLaterKeyQuestion = 303;
inline constexpr int kKeyName = 10;
inline constexpr int kKeyMeasure = 30;
inline constexpr int kFirstTrackField = 20; // track n at 20 + 2n, its channel at 21 + 2n
inline constexpr int kFirstModeButton = 30;
inline constexpr int kFirstName = 40;
inline constexpr int kFirstTransposed = 50;
inline constexpr int kFirstClef = 60;
inline constexpr int kFirstDistance = 70;
inline constexpr int kFirstMap = 100;
} // namespace TrackSetupIds

// The dialog's rows: each visible row names a record and one of its staves (a missing record one row, staff 0).
struct TrackSetupRow {
    int record = 0;
    int staff = 0;
};

class TrackSetupDialog {
public:
    TrackSetupDialog(MidiFile& file, int trackCount);
    // True on OK; on Cancel the records are as the dialog left them.
    bool Run(HWND parent);

    // The first visible row (0 to 128 - visible rows) and the rows shown from it.
    int FirstRow() const { return firstRow_; }
    int VisibleRows() const { return visibleRows_; }
    int RowHeight() const { return rowHeight_; }
    const std::vector<TrackSetupRow>& Rows() const { return rows_; }
    // The text of a column (0-7) on a visible row.
    std::u16string PaneText(int column, int row) const;

    // The steps of the dialog's items, also run by its window.
    void ScrollTo(int row);
    void Scroll(int code, int thumb);
    // The staves of every record get the first distance, then the step more for each next staff, as long as the
    // step keeps them below the first (a step to 0 or above is not added).
    void SetSpacing(int16_t first, int16_t step);
    // Edits the record of a visible row on a copy (a row past the records adds the next record); true on OK.
    bool EditRow(int row);
    void Load();
    void Save();
    void AutoSetup(bool byChannel);
    void ShowChannels();

    // Used by the window procedures.
    void Init(HWND dialog);
    void Repaint();
    HWND Window() const { return dialog_; }

private:
    void BuildRows();
    int ExistingRecords() const;

    MidiFile& file_;
    int trackCount_;
    HWND dialog_ = nullptr;
    HWND panes_[TrackSetupIds::kPanes] = {};
    int firstRow_ = 0;
    int rowHeight_ = 1;
    int visibleRows_ = 1;
    std::vector<TrackSetupRow> rows_;
};

// The record dialog (57377) on a record; the track count bounds the track fields. True on OK.
bool EditStaffSetupRecord(HWND parent, MidiStaffSetup& setup, int number, int trackCount);
// The split sub-dialogs of the record dialog's mode buttons 31-34; true on OK.
bool EditKeyRanges(HWND parent, MidiStaffSetup& setup);
bool EditVoiceDigits(HWND parent, MidiStaffSetup& setup);
bool EditTwoHands(HWND parent, MidiStaffSetup& setup);
bool EditTrackRanges(HWND parent, MidiStaffSetup& setup);
// The key question of an import that analyses keys and asks (302 for the first measure, 303 with the measure number
// for a later one); true when the user takes the key.
bool AskImportKey(HWND parent, uint16_t& keyWord, int measure, bool firstMeasure);
// What a Standard MIDI File pasted into a region brings besides its notes (tempo changes, continuous data), and the
// quantisation settings behind a button; true on OK, which stores both choices.
bool RunMidiImportChecksDialog(HWND parent);
