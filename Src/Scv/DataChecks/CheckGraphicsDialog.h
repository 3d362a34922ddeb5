#pragma once
// The placed graphics of the document in one list (Document > Check Graphics): each with its file, or a mark that
// it is embedded, those whose file is missing first with a "*". A graphic is read again from its file (Refresh),
// pointed at another file (Locate, or a double-click), switched between linked and embedded (Linked), its attributes
// edited (Attributes), or every linked graphic is embedded at once (Embed All). Every change is made in the
// document at once.

#include "Mensor/Util/ScvUString.h"
#include "Scv/Dialogs/DlgTable.h"
#include "Scv/Dialogs/ScorvoDialog.h"

#include <cstdint>
#include <vector>

class XGraphic;

namespace CheckGraphics {
inline constexpr UINT kTemplate = 1660;
namespace Item {
inline constexpr int Refresh = 3, List = 4, Locate = 7, EmbedAll = 8, Linked = 9, FileFound = 10, Attributes = 11;
} // namespace Item
inline constexpr int kColumns = 2;
} // namespace CheckGraphics

// The record a row stands for: its tag and its three keys.
struct CellGraphicID {
    int16_t tag = 0;
    int16_t firstKey = 0;
    int16_t secondKey = 0;
    int16_t incident = 0;
    bool operator==(const CellGraphicID&) const = default;
};

// The two texts of a graphic's row: its kind and number, and its file (or the embedded mark).
void CheckGraphicsRowTexts(const XGraphic& graphic, ScvUString& name, ScvUString& file);

class CheckGraphicsDlgTable : public UDlgTable {
public:
    void GetInitialSize(int16_t& rows, int16_t& columns) override;
    bool SetColumnTitles() override;
    bool SetupColumns() override;
};

class SVCheckGraphicsDlg : public SVScorvoDialog {
public:
    explicit SVCheckGraphicsDlg(CWnd* parent);
    BOOL OnInitDialog() override;

    // Whether a graphic was relocated, refreshed or switched.
    bool Changed() const { return changed_; }
    int RowCount() const { return table_.RowCount(); }
    const CellGraphicID& RowGraphic(int row) const { return rows_[static_cast<size_t>(row)]; }
    // The row's work: locate its file, switch its embedding (skipping embedded graphics when asked), else read it
    // again from its file; whether something changed.
    bool ProcessGraphicRow(int row, bool locate, bool switchEmbedding, bool skipEmbedded);
    void UpdateCheckGraphicsButtons(bool useSelection, bool rewriteRow);
    // The table's rows: the graphics whose files are missing, then (unless missingOnly) those whose files are there.
    void FillCheckGraphicsList(bool missingOnly);

    void OnRefresh();
    void OnLocate();
    void OnLinked();
    void OnEmbedAll();
    void OnAttributes();
    void OnListChanged(NMHDR*, LRESULT* result);
    void OnListDoubleClick(NMHDR*, LRESULT* result);

    DECLARE_MESSAGE_MAP()

private:
    void AddRow(const XGraphic& graphic);
    void RewriteRow(int row, const XGraphic& graphic);
    // The selected row when exactly one is selected, else -1.
    int SingleSelection() const;

    CheckGraphicsDlgTable table_;
    std::vector<CellGraphicID> rows_;
    bool changed_ = false;
};

bool RunCheckGraphicsDialog(HWND owner);
