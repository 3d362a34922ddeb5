/*
 * Shows the document's graphics in a two-column list and lets the user refresh, relink, embed or
 * change the attributes of the selected one. The vector rows_ holds the id behind each table row
 * in the same order, so a row number leads to its graphic through the document's graphic group.
 * Most commands run through ProcessGraphicRow, which acts, updates the views and rewrites the row;
 * attributes are handled apart. The handlers then set the buttons from the selection, and changed_
 * becomes the dialog's result.
 */
#include "Scv/DataChecks/CheckGraphicsDialog.h"

#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicGroup.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/PlacedGraphics.h"
#include "Mensor/Output/FileReference.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/ScoreDialogs/GraphicAttributesDlg.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogItems.h"

#include <memory>

namespace {

constexpr int kNameColumn = 0, kFileColumn = 1;
constexpr char16_t kMissingMark[] = u"*";

GraphicID IdOf(const CellGraphicID& cell) {
    return GraphicID(cell.tag, cell.firstKey, cell.secondKey, cell.incident);
}

// The page key a graphic is drawn under: its page for a page graphic.
int16_t KeyOf(const CellGraphicID& cell) {
    return cell.tag == OtherTag::PageGraphic ? cell.firstKey : int16_t{0};
}

// A graphic without a file object counts as not embedded, and IsMissing counts it as missing, so
// the dialog treats it as linked and missing.
bool IsEmbedded(const XGraphic& graphic) {
    return graphic.File() && graphic.File()->EmbeddedNumber() != 0;
}

bool IsMissing(const XGraphic& graphic) {
    return !graphic.File() || graphic.File()->IsMissing();
}

ScvUString Units(const std::u16string& text) {
    return ScvUString(text.c_str(), static_cast<int>(text.size()));
}

// Shape graphics are listed too, but neither the Refresh button nor the refresh branch of
// ProcessGraphicRow acts on them.
bool CanRefresh(int16_t tag) {
    return tag == OtherTag::PageGraphic || tag == DetailTag::MeasureGraphic;
}

} // namespace

void CheckGraphicsRowTexts(const XGraphic& graphic, ScvUString& name, ScvUString& file) {
    const GraphicID& id = graphic.Id();
    UINT kind = 0;
    if (id.tag == OtherTag::PageGraphic)
        kind = LibraryString::CheckGraphicsPageKind;
    else if (id.tag == OtherTag::ShapeGraphic)
        kind = LibraryString::CheckGraphicsShapeKind;
    else if (id.tag == DetailTag::MeasureGraphic)
        kind = LibraryString::CheckGraphicsMeasureKind;
    std::u16string text = kind != 0 ? CachedStringResource(kind) : std::u16string();
    // The second key is shown when it is at least 1, otherwise the first: keys 4 and 12 show 12,
    // keys 4 and 0 show 4. If the chosen key is below 1, a text stands in for the number.
    const int16_t number = id.secondKey >= 1 ? id.secondKey : id.firstKey;
    text += u" ";
    if (number >= 1) {
        const std::string digits = std::to_string(number);
        text += std::u16string(digits.begin(), digits.end());
    } else {
        text += CachedStringResource(LibraryString::CheckGraphicsNoNumber);
    }
    name = Units(text);
    // An embedded graphic gets a fixed caption, so the mark and path below are for linked ones.
    if (IsEmbedded(graphic)) {
        file = Units(CachedStringResource(LibraryString::EmbeddedPictureCaption));
        return;
    }
    // The mark goes in front of the path. Without a file object the cell holds the mark alone.
    std::u16string path = IsMissing(graphic) ? std::u16string(kMissingMark) : std::u16string();
    if (graphic.File())
        path += graphic.File()->GetPath();
    file = Units(path);
}

// The table starts empty because AddRow appends a row for each graphic.
void CheckGraphicsDlgTable::GetInitialSize(int16_t& rows, int16_t& columns) {
    rows = 0;
    columns = CheckGraphics::kColumns;
}

bool CheckGraphicsDlgTable::SetColumnTitles() {
    SetColumnTitle(kNameColumn, static_cast<UINT>(LibraryString::CheckGraphicsNameColumn));
    SetColumnTitle(kFileColumn, static_cast<UINT>(LibraryString::CheckGraphicsFileColumn));
    return true;
}

bool CheckGraphicsDlgTable::SetupColumns() {
    SetFullRowSelect();
    RECT area{};
    GetDlgItemRect(owner_, controlId_, area);
    // Integer division may leave a few pixels over: a width of 401 gives columns of 300 and 100.
    const int width = area.right - area.left;
    SetColumnWidth(kNameColumn, static_cast<int16_t>(width * 3 / 4));
    SetColumnWidth(kFileColumn, static_cast<int16_t>(width / 4));
    return true;
}

BEGIN_MESSAGE_MAP(SVCheckGraphicsDlg, SVScorvoDialog)
ON_BN_CLICKED(CheckGraphics::Item::Refresh, &SVCheckGraphicsDlg::OnRefresh)
ON_BN_CLICKED(CheckGraphics::Item::Locate, &SVCheckGraphicsDlg::OnLocate)
ON_BN_CLICKED(CheckGraphics::Item::Linked, &SVCheckGraphicsDlg::OnLinked)
ON_BN_CLICKED(CheckGraphics::Item::EmbedAll, &SVCheckGraphicsDlg::OnEmbedAll)
ON_BN_CLICKED(CheckGraphics::Item::Attributes, &SVCheckGraphicsDlg::OnAttributes)
ON_NOTIFY(LVN_ITEMCHANGED, CheckGraphics::Item::List, &SVCheckGraphicsDlg::OnListChanged)
ON_NOTIFY(NM_CLICK, CheckGraphics::Item::List, &SVCheckGraphicsDlg::OnListChanged)
ON_NOTIFY(NM_DBLCLK, CheckGraphics::Item::List, &SVCheckGraphicsDlg::OnListDoubleClick)
END_MESSAGE_MAP()

SVCheckGraphicsDlg::SVCheckGraphicsDlg(CWnd* parent) : SVScorvoDialog(CheckGraphics::kTemplate, parent, false) {}

BOOL SVCheckGraphicsDlg::OnInitDialog() {
    // The base class runs first, so the list control is ready before the table is attached to it.
    SVScorvoDialog::OnInitDialog();
    table_.Fill(this, m_hWnd, CheckGraphics::Item::List);
    FillCheckGraphicsList(false);
    // One row is selected at the start, so that the buttons have a graphic to describe.
    if (table_.RowCount() > 0 && table_.SelectedCount() == 0)
        table_.SelectRow(0, false);
    UpdateCheckGraphicsButtons(true, false);
    return TRUE;
}

// Missing graphics are added first and so stand at the top. Rows are appended and nothing is
// cleared, so a second call would list the graphics again.
void SVCheckGraphicsDlg::FillCheckGraphicsList(bool missingOnly) {
    ListDocumentGraphics(GraphicListFilter::Missing, [this](XGraphic& graphic) { AddRow(graphic); });
    if (!missingOnly)
        ListDocumentGraphics(GraphicListFilter::Present, [this](XGraphic& graphic) { AddRow(graphic); });
}

void SVCheckGraphicsDlg::AddRow(const XGraphic& graphic) {
    const GraphicID& id = graphic.Id();
    // The id and the table row must be added together, because every later lookup uses the table's
    // row number as an index into rows_.
    rows_.push_back({id.tag, id.firstKey, id.secondKey, id.incident});
    // The count before appending is the index of the new row.
    const auto row = static_cast<int16_t>(table_.RowCount());
    table_.AppendRows(1);
    RewriteRow(row, graphic);
}

void SVCheckGraphicsDlg::RewriteRow(int row, const XGraphic& graphic) {
    ScvUString name, file;
    CheckGraphicsRowTexts(graphic, name, file);
    table_.SetCellText({static_cast<int16_t>(row), kNameColumn}, name);
    table_.SetCellText({static_cast<int16_t>(row), kFileColumn}, file);
}

// Gives -1 when no row or more than one is selected, so the commands act on exactly one graphic.
int SVCheckGraphicsDlg::SingleSelection() const {
    return table_.SelectedCount() == 1 ? table_.GetNextItem(-1, LVNI_SELECTED) : -1;
}

// The flags are tested in order: locate wins over switchEmbedding, and with both false the graphic
// is refreshed. skipEmbedded matters only when embedding is switched. Returns true when the action
// succeeded, false also for a row out of range or a graphic that cannot be obtained.
bool SVCheckGraphicsDlg::ProcessGraphicRow(int row, bool locate, bool switchEmbedding, bool skipEmbedded) {
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return false;
    const CellGraphicID& cell = rows_[static_cast<size_t>(row)];
    GraphicGroup& group = GetDocumentGraphicGroup();
    // Owns the graphic when the group does not, and is empty when the group does. It must live as
    // long as the graphic pointer is used.
    std::unique_ptr<XGraphic> held;
    XGraphic* graphic = group.Obtain(IdOf(cell), KeyOf(cell), kNoSecondKey, held);
    if (!graphic)
        return false;
    bool result = false;
    if (locate) {
        // An embedded graphic has no outside file to look for, so locating leaves it alone.
        if (!IsEmbedded(*graphic) && graphic->File()) {
            KeptEdit edit(LibraryString::CheckGraphicsCaption);
            result = graphic->File()->Relink(m_hWnd);
        }
    } else if (switchEmbedding) {
        // The check box holds the wanted state, not the present one, so callers must set it before
        // the call.
        const bool linked = IsDlgItemChecked(m_hWnd, CheckGraphics::Item::Linked) != 0;
        // Acts only when the two states differ. With the box checked and the graphic embedded both
        // sides are true, and it is switched to linked; with the box unchecked and the graphic
        // already embedded nothing happens.
        if (!(skipEmbedded && IsEmbedded(*graphic)) && IsEmbedded(*graphic) == linked) {
            KeptEdit edit(LibraryString::CheckGraphicsCaption);
            result = graphic->SetEmbedding(false, m_hWnd, !linked);
        }
    } else if (CanRefresh(cell.tag)) {
        // Dropped from the cache, the graphic is read from its file when it is drawn next.
        if (!held)
            held = group.RemoveFromGroup(*graphic);
        // A graphic taken out of the group now belongs to held, so it can still be read when the
        // row is rewritten below.
        result = true;
    }
    if (result) {
        changed_ = true;
        UpdateScoreViews(ViewUpdateHint::Full);
    }
    // Done after a failed or skipped action too, so the row shows the state the graphic is in now.
    RewriteRow(row, *graphic);
    return result;
}

// Without a single selected row the flags stay false: the Linked box is cleared and the buttons
// other than Embed All are disabled. Embed All depends only on there being rows.
void SVCheckGraphicsDlg::UpdateCheckGraphicsButtons(bool useSelection, bool rewriteRow) {
    SetDlgItemEnabled(m_hWnd, CheckGraphics::Item::EmbedAll, table_.RowCount() > 0);
    bool pageOrMeasure = false, linked = false, missing = false;
    const int row = useSelection ? SingleSelection() : -1;
    if (row >= 0 && row < static_cast<int>(rows_.size())) {
        const CellGraphicID& cell = rows_[static_cast<size_t>(row)];
        std::unique_ptr<XGraphic> held;
        if (XGraphic* graphic = GetDocumentGraphicGroup().Obtain(IdOf(cell), KeyOf(cell), kNoSecondKey, held)) {
            pageOrMeasure = CanRefresh(cell.tag);
            linked = !IsEmbedded(*graphic);
            missing = IsMissing(*graphic);
            if (rewriteRow)
                RewriteRow(row, *graphic);
        }
    }
    SetDlgItemEnabled(m_hWnd, CheckGraphics::Item::Refresh, pageOrMeasure);
    SetDlgItemEnabled(m_hWnd, CheckGraphics::Item::Attributes, row >= 0);
    CheckDlgButton(m_hWnd, CheckGraphics::Item::Linked, linked ? BST_CHECKED : BST_UNCHECKED);
    // Locate stays enabled for a linked graphic whose file is missing, since finding that file is
    // its use. The Linked box below is disabled in that case.
    SetDlgItemEnabled(m_hWnd, CheckGraphics::Item::Locate, linked);
    SetDlgItemEnabled(m_hWnd, CheckGraphics::Item::Linked, row >= 0 && !missing);
    SetDlgItemEnabled(m_hWnd, CheckGraphics::Item::FileFound, linked && !missing);
}

void SVCheckGraphicsDlg::OnRefresh() {
    if (const int row = SingleSelection(); row >= 0)
        ProcessGraphicRow(row, false, false, false);
    UpdateCheckGraphicsButtons(true, true);
}

void SVCheckGraphicsDlg::OnLocate() {
    if (const int row = SingleSelection(); row >= 0)
        ProcessGraphicRow(row, true, false, false);
    UpdateCheckGraphicsButtons(true, false);
}

void SVCheckGraphicsDlg::OnLinked() {
    // Toggled first because ProcessGraphicRow reads the box as the wanted state. The button update
    // afterwards sets it from the graphic itself, so a switch that did not happen shows the old
    // state again.
    ToggleDlgItemCheck(m_hWnd, CheckGraphics::Item::Linked);
    if (const int row = SingleSelection(); row >= 0)
        ProcessGraphicRow(row, false, true, false);
    UpdateCheckGraphicsButtons(true, false);
}

void SVCheckGraphicsDlg::OnEmbedAll() {
    DisableDlgItem(m_hWnd, CheckGraphics::Item::Locate);
    DisableDlgItem(m_hWnd, CheckGraphics::Item::FileFound);
    for (int row = 0; row < table_.RowCount(); ++row) {
        // An unchecked box is what makes ProcessGraphicRow embed instead of link, so it is set
        // before each row.
        CheckDlgButton(m_hWnd, CheckGraphics::Item::Linked, BST_UNCHECKED);
        ProcessGraphicRow(row, false, true, true);
    }
    CheckDlgButton(m_hWnd, CheckGraphics::Item::Linked, BST_UNCHECKED);
    // Sets the box and buttons for the selected row again, after the loop used the box for its own
    // purpose.
    UpdateCheckGraphicsButtons(true, false);
}

// The graphic may move to another page or measure: its row follows it.
void SVCheckGraphicsDlg::OnAttributes() {
    const int row = SingleSelection();
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return;
    // A reference into rows_, so the assignment below stores the new id there and later commands
    // on this row find the graphic under its new keys.
    CellGraphicID& cell = rows_[static_cast<size_t>(row)];
    std::unique_ptr<XGraphic> held;
    XGraphic* graphic = GetDocumentGraphicGroup().Obtain(IdOf(cell), KeyOf(cell), kNoSecondKey, held);
    // When the attributes dialog reports no change, the row, the views and changed_ stay as they
    // are.
    if (!graphic || !EditGraphicAttributesFromList(m_hWnd, *graphic))
        return;
    const GraphicID& id = graphic->Id();
    cell = {id.tag, id.firstKey, id.secondKey, id.incident};
    changed_ = true;
    UpdateScoreViews(ViewUpdateHint::Full);
    RewriteRow(row, *graphic);
    UpdateCheckGraphicsButtons(true, false);
}

// Serves both selection changes and plain clicks, which may leave the selection as it was; the
// update only reads the present state, so running it twice does no harm.
void SVCheckGraphicsDlg::OnListChanged(NMHDR*, LRESULT* result) {
    UpdateCheckGraphicsButtons(true, false);
    *result = 0;
}

// The high bit of GetKeyState is set while the key is down. Ctrl therefore makes locate false, and
// with the other flags false too ProcessGraphicRow takes its refresh branch.
void SVCheckGraphicsDlg::OnListDoubleClick(NMHDR*, LRESULT* result) {
    // A double-click locates the file; with Ctrl it reads the graphic again.
    if (const int row = SingleSelection(); row >= 0)
        ProcessGraphicRow(row, (GetKeyState(VK_CONTROL) & 0x8000) == 0, false, false);
    UpdateCheckGraphicsButtons(true, false);
    *result = 0;
}

// Returns whether anything was changed, not how the dialog was closed, because the edits take
// effect while it is open. An owner without a permanent CWnd gives a null parent.
bool RunCheckGraphicsDialog(HWND owner) {
    SVCheckGraphicsDlg dialog(CWnd::FromHandlePermanent(owner));
    dialog.DoModal();
    return dialog.Changed();
}
