#pragma once
// The document's instruments as the instrument list window shows them: the playback routes (instrument number =
// route number, 0-127) sorted by name without regard to letter case, kept in step with a drop-down list that shows
// the same names below two fixed items (a new instrument, no instrument). Each entry also remembers whether its
// group of rows is open in the window's instrument view and how many rows the group has.

#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/ScvPatch.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#pragma pack(push, 1)
struct INSTINFO {
    int16_t instrument = 0;
    uint8_t expanded = 0;
    int32_t rowCount = 0;
};
#pragma pack(pop)
static_assert(sizeof(INSTINFO) == 7, "an entry is seven bytes");

class DocumentInstrumentList {
public:
    // The two fixed items of the drop-down before the names.
    static constexpr int kFixedItems = 2;
    static constexpr int kNameUsed = -1;
    static constexpr int kFailed = -2;

    // Null when the drop-down cannot be made or does not take every name.
    static std::unique_ptr<DocumentInstrumentList> Create(HWND parent, int comboId);
    DocumentInstrumentList() = default;
    DocumentInstrumentList(const DocumentInstrumentList&) = delete;
    DocumentInstrumentList& operator=(const DocumentInstrumentList&) = delete;
    ~DocumentInstrumentList();

    bool Build(HWND parent, int comboId);
    HWND GetCombo() const { return combo_; }
    int GetCount() const { return static_cast<int>(entries_.size()); }
    void ClearComboItems();

    int16_t GetInstrumentNumber(int position) const;
    bool IsExpanded(int position) const;
    int GetRowCount(int position) const;
    void SetInstrumentNumber(int position, int16_t instrument);
    void SetExpanded(int position, bool expanded);
    void SetRowCount(int position, int rows);

    int TotalRows() const;
    int FirstRowOf(int position) const;
    // The entry whose group holds the row and the row's index in it; (-1, 0) past the last row.
    std::pair<int, int> RowToEntry(int row) const;
    int FindEntry(int16_t instrument) const;
    std::u16string GetName(int position) const;
    // The first position whose name sorts at or after the name, and how the name compares with it (0: equal).
    int FindInsertPosition(const std::u16string& name, int& comparison) const;

    // Each the entry's position, kNameUsed when another instrument has the name, kFailed when none could be made.
    int AddInstrument(int16_t instrument, const std::u16string& name, int16_t channel, const ScvPatch& patch);
    int AddNewInstrument(const std::u16string& name, int16_t channel, const ScvPatch& patch);
    // An instrument under its default name on channel 1 with the patch that port 1 plays: the wanted number when it
    // is free, else the first free one; kFailed when all are taken.
    int AddDefaultInstrument(int16_t wanted);
    // Instrument 1 (number 0) on channel 1 with an empty patch under its default name, as one undo step.
    static bool CreateFirstInstrument();
    int RenameInstrument(int position, const std::u16string& name);
    int MoveEntry(int from, int to);
    void RemoveInstrument(int position);

private:
    bool InsertEntry(int position, const INSTINFO& entry);
    void RemoveEntry(int position);

    std::vector<INSTINFO> entries_;
    HWND combo_ = nullptr;
};

// One instrument definition as the document stores it: its name and its route record (channel -1 and the rest
// zero when the number is not defined).
struct InstrumentDefinition {
    explicit InstrumentDefinition(int16_t number);
    std::u16string name;
    PlaybackRoute record;
};
// An instrument is the route of the same number: its name and record, the first free number (kNoRoute when all are
// taken), and the patch of the lowest instrument that plays on a port (zero when none does).
bool LoadInstrumentName(int16_t instrument, std::u16string& name);
bool SaveInstrumentName(int16_t instrument, const std::u16string& name);
PlaybackRoute LoadInstrumentRecord(int16_t instrument);
bool SaveInstrumentRecord(int16_t instrument, const PlaybackRoute& record);
int16_t FirstFreeInstrumentNumber();
ScvPatch GetSlotInstrumentPatch(int slot);

// The document's instrument definitions.
// The smallest defined instrument above the one given (start with -1); -1 when none.
int16_t NextInstrumentNumber(int16_t after);
// The stored name, or the default name ("Instrument n") when it is empty.
std::u16string GetInstrumentName(int16_t instrument);
std::u16string DefaultInstrumentName(int16_t instrument);
// The channel and patch of an instrument's record (the rest kept; a new record otherwise default).
bool SetInstrumentDefinition(int16_t instrument, int16_t channel, const ScvPatch& patch);
bool DefineInstrument(int16_t instrument, int16_t channel, const ScvPatch& patch, const std::u16string& name);
void DeleteInstrumentDefinition(int16_t instrument);
