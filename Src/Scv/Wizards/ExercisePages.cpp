/*
 * Lets the user pick exercises from a tree with a live preview, set key and articulation for one
 * of them, and turns an opened exercise file into a finished score. The pages share the global
 * exercise list: the first appends entries made from tree items, the second edits an entry in
 * place. The preview is a real document opened beside the wizard's own, so the code that opens,
 * draws or closes it must leave the right document current. The finishing function works on
 * whichever document is current.
 */
#include "Scv/Wizards/ExercisePages.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/DocumentScope.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ScvString.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Gdi/GdiFonts.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/ScrollBarSteps.h"
#include "Scv/Edits/SignatureServices.h"
#include "Scv/Instruments/InstrumentData.h"
#include "Scv/OpenSave/ScoreFileWorkers.h"
#include "Scv/Views/PreviewPaint.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <cmath>

namespace ExerciseIds = ExerciseWizardIds;

namespace {

constexpr int kExercisePreviewFontSize = 14;
constexpr const char* kExercisePreviewFont = "Arial";
constexpr int16_t kExercisePreviewPage = 1;
// The key signature's option that leaves the notes' tone codes as they are.
constexpr int kKeepNotesOnTheirSteps = 0;
// This bit is taken out of the page drawing options before the preview is drawn.
constexpr int32_t kExerciseNoDrawingFlag = 0x8000;
constexpr double kExercisePreviewBaseZoom = 61, kExercisePreviewBaseWidth = 411, kExerciseEnlargedFactor = 1.5,
                 kExerciseShrinkFactor = 0.81;

std::u16string ExerciseLibraryText(UINT id) {
    return Utf8ToUtf16(ScvString::FromStringId(id).GetText());
}

// The page is handed over as user data when the preview window is made; every message other than
// WM_PAINT is answered with 0.
int ExercisePreviewProc(HWND window, UINT message, WPARAM, LPARAM, void* userData) {
    auto* page = static_cast<WizardSelectExercise*>(userData);
    if (!page || message != WM_PAINT)
        return 0;
    page->PaintPreview(window);
    return 1;
}

// The buttons' captions by the pattern each gives, in the place of pictures of the slurs.
const char* ExercisePatternCaption(int32_t pattern) {
    // Indexed by pattern number, so the order must match the table of pattern shapes in
    // Exercises.cpp. Entry 9, "2-3, 4-1", for example, belongs to the shape with its second and
    // fourth flags set.
    static const char* const kCaptions[SlurPattern::kCount] = {
        "Detached", "1-2",      "3-4",      "2-3",      "1-2, 3-4", "1-3",      "2-4",     "1-4",
        "Measure",  "2-3, 4-1", "Detached", "1-2 of 3", "2-3 of 3", "1-3 of 3", "Measure", "1-2, 3-4"};
    return pattern >= 0 && pattern < SlurPattern::kCount ? kCaptions[pattern] : "";
}

// True for the buttons 1014 to 1016 and 1019 to 1021. Their choices, 2 to 4 and 7 to 9, are the
// ones whose pattern differs between the plain and the alternate set.
bool InAlternateButtonSet(int button) {
    const int choice = button - ExerciseIds::kFirstArticulation + 1;
    return (choice >= 2 && choice <= 4) || (choice >= 7 && choice <= 9);
}

// The index is checked here, so callers test for null to cover an empty list as well.
SVExercise* ExerciseAt(int index) {
    SCVLIST<SVExercise>& list = GetExerciseList();
    return index >= 0 && index < list.GetSize() ? &list[index] : nullptr;
}

} // namespace

// The selection page.

BEGIN_MESSAGE_MAP(WizardSelectExercise, SVWizardPage)
ON_NOTIFY(TVN_SELCHANGEDW, ExerciseIds::kTree, &WizardSelectExercise::OnTreeChanged)
END_MESSAGE_MAP()

WizardSelectExercise::WizardSelectExercise() : SVWizardPage(ExerciseIds::kSelectPage) {}

// The preview document is not owned by any window, so it has to be closed with the page.
WizardSelectExercise::~WizardSelectExercise() {
    ClosePreview();
}

// Closing may change the current document, so the one that was current is set again, unless it was
// the preview itself. The number is zeroed afterwards, which makes a repeated call harmless.
void WizardSelectExercise::ClosePreview() {
    if (previewDocument > 0) {
        const int16_t previous = GetCurrentDocumentNumber();
        CloseDocumentRecord(previewDocument);
        if (previous > 0 && previous != previewDocument)
            SetCurrentDocument(previous);
    }
    previewDocument = 0;
    previewLoaded = false;
}

// Walks the tree depth first. The pointers collected in items_ belong to treeList_ and are good as
// long as that tree is neither rebuilt nor replaced.
void WizardSelectExercise::FillTree(HWND tree, const SVExerciseTreeItem& parent, HTREEITEM under) {
    for (const auto& child : parent.children) {
        const std::u16string text = Utf8ToUtf16(child->name.GetText());
        TVINSERTSTRUCTW insert{};
        insert.hParent = under;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = const_cast<WCHAR*>(text.c_str());
        // The index is taken before the push, so it is the place the child is about to get; the
        // selection handler finds the item by it.
        insert.item.lParam = static_cast<LPARAM>(items_.size());
        items_.push_back(child.get());
        auto* item =
            reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
        // The children go in before the folder is expanded, because a tree view does not expand an
        // item that has no children yet.
        FillTree(tree, *child, item);
        if (child->IsFolder())
            ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
    }
}

BOOL WizardSelectExercise::OnInitDialog() {
    SVWizardPage::OnInitDialog();
    treeList_ = std::make_unique<SVExerciseTreeList>();
    // A folder set beforehand is kept. It must end with a separator, since file names are appended
    // to it directly.
    if (rootFolder.empty())
        rootFolder = GetExercisesFolder() + u"/";
    treeList_->Build(rootFolder);
    HWND tree = ::GetDlgItem(m_hWnd, ExerciseIds::kTree);
    ::SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    // The indices start again from 0 together with the emptied tree control, so the two stay in
    // step.
    items_.clear();
    FillTree(tree, treeList_->Root(), TVI_ROOT);
    preview_ = ReplaceDlgItemWithDispWindow(&m_hWnd, ExerciseIds::kPreview, ExercisePreviewProc, this);
    message = ExerciseLibraryText(LibraryString::ExerciseChooseMessage);
    EnableItem(ExerciseIds::kAddExercise, false);
    return TRUE;
}

BOOL WizardSelectExercise::OnSetActive() {
    const BOOL result = SVWizardPage::OnSetActive();
    // While this page is active, a loaded preview is the current document.
    if (previewLoaded && previewDocument > 0)
        SetCurrentDocument(previewDocument);
    enlarged = false;
    return result;
}

void WizardSelectExercise::OnTreeChanged(NMHDR* header, LRESULT* result) {
    const auto* change = reinterpret_cast<const NMTREEVIEWW*>(header);
    const auto index = static_cast<size_t>(change->itemNew.lParam);
    // With no item selected, or an index out of range, null is passed on and handled like a
    // folder.
    OnTreeSelChanged(change->itemNew.hItem && index < items_.size() ? items_[index] : nullptr);
    *result = 0;
}

// Sets message, preview, button and choice together for the three cases: folder or nothing, locked
// exercise, and ordinary exercise. The choice is cleared first, so only the last case leaves
// chosenItem set.
void WizardSelectExercise::OnTreeSelChanged(const SVExerciseTreeItem* item) {
    enlarged = false;
    chosenItem = nullptr;
    if (!item || item->IsFolder()) {
        message = ExerciseLibraryText(LibraryString::ExerciseChooseMessage);
        ClosePreview();
        EnableItem(ExerciseIds::kAddExercise, false);
        exerciseChosen = false;
    } else {
        message = ExerciseLibraryText(LibraryString::ExercisePreviewMessage);
        // The item's file name already holds its subfolders below the root folder but no
        // extension.
        const bool loaded = LoadPreview(rootFolder + Utf8ToUtf16(GetTreeItemFileName(*item).GetText()) +
                                        Utf8ToUtf16(SVExerciseTreeList::kExerciseExtension));
        if (!loaded)
            message = ExerciseLibraryText(LibraryString::ExerciseChooseMessage);
        if (item->flags & ExerciseItemFlag::Locked) {
            // A locked exercise is only looked at, larger.
            EnableItem(ExerciseIds::kAddExercise, false);
            enlarged = true;
            exerciseChosen = false;
        } else {
            // The flag is kept on the tree item because FillFromTreeItem copies it from there into
            // the exercise. An exercise whose preview failed to load can still be added, just
            // without the flag.
            auto* changed = const_cast<SVExerciseTreeItem*>(item);
            changed->flags = static_cast<uint16_t>(loaded ? changed->flags | ExerciseItemFlag::PreviewLoaded
                                                          : changed->flags & ~ExerciseItemFlag::PreviewLoaded);
            EnableItem(ExerciseIds::kAddExercise, true);
            exerciseChosen = true;
            chosenItem = item;
        }
    }
    // The preview window exists only after OnInitDialog. UpdateWindow paints at once instead of
    // waiting for the message queue.
    if (preview_) {
        InvalidateRect(preview_, nullptr, TRUE);
        UpdateWindow(preview_);
    }
}

bool WizardSelectExercise::LoadPreview(const std::u16string& path) {
    // The current document is noted before ClosePreview, which can change it.
    SetWizardPreviousDocument(GetCurrentDocumentNumber());
    ClosePreview();
    const int16_t previous = GetWizardPreviousDocument();
    MENSORFILE file(path.c_str());
    int16_t document = 0;
    int32_t kind = 0;
    // A document only looked at: no window, no untitled number, no edit steps.
    const bool opened = file.Exists() &&
                        OpenDocumentWorker(nullptr, file, document, true, 1, 0, false, false, &kind, true) == 0 &&
                        document >= 1;
    // The preview's layout is made in its document; the wizard's document is current again afterwards.
    const DocumentScope scope(opened ? document : GetCurrentDocumentNumber(), previous);
    if (!opened)
        return false;
    previewDocument = document;
    previewLoaded = true;
    // The pages must be laid out before PaintPreview can draw one. This runs inside the scope
    // above, so it applies to the preview document.
    UpdateLayout(false, 1, kToLastPage, true, false);
    return true;
}

// A width of 411 gives zoom 61, or 92 when enlarged (61 * 1.5 = 91.5, rounded). A width of 822
// gives factor 2, reduced to 1.62, and so zoom 99. The reduction never applies to an enlarged
// preview.
int WizardSelectExercise::PreviewZoom(int width, bool enlarged) {
    double factor = static_cast<double>(width) / kExercisePreviewBaseWidth;
    if (enlarged)
        factor *= kExerciseEnlargedFactor;
    else if (factor > 1)
        factor *= kExerciseShrinkFactor;
    return static_cast<int>(std::lround(kExercisePreviewBaseZoom * factor));
}

void WizardSelectExercise::PaintPreview(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    const int zoom = PreviewZoom(client.right - client.left, enlarged);
    if (previewLoaded && previewDocument > 0) {
        // Painting can be asked for at any time, so the preview document is made current just for
        // the drawing.
        const DocumentScope scope(previewDocument, DocumentScope::End::PreviousIfAny);
        PaintPreviewWindow(window, static_cast<float>(zoom), [&](const RECT&) {
            // The origin set below changes the shared graphics state; the saver puts the old state
            // back when the drawing ends.
            const GStateSaver saved;
            GetGState().SetOrigin(0, 0);
            IMTReportTable table;
            table.DrawPage(kExercisePreviewPage, GetPageDrawOptions() & ~kExerciseNoDrawingFlag, nullptr, true, 0,
                           nullptr, true);
        });
        return;
    }
    const std::string text = ScvString(Utf16ToUtf8(message).c_str()).GetText();
    // There is no score to draw here, so the first callback is empty and the text goes straight
    // onto the bitmap in the second.
    PaintPreviewWindow(
        window, static_cast<float>(zoom), [](const RECT&) {},
        [&](GdiDC& bitmap) {
            const std::shared_ptr<GdiFace> face = GdiFace::Find(kExercisePreviewFont, false, false);
            if (!face)
                return;
            // Without a device this call draws nothing and serves to get the text's width. In a
            // client area 400 wide, a text 100 wide then starts at 150.
            const double width = DrawFaceText(nullptr, *face, kExercisePreviewFontSize, text, 0, 0, 0);
            DrawFaceText(&bitmap, *face, kExercisePreviewFontSize, text, (client.right - width) / 2,
                         (client.bottom + kExercisePreviewFontSize / 2.0) / 2, 0);
        });
}

// Does nothing without a choice. The list grows by one and the exercise is copied into the new
// last place; if it cannot grow, nothing is added. Duplicates are not looked for, so adding twice
// gives two entries.
void WizardSelectExercise::AddChosenExercise() {
    if (!exerciseChosen || !chosenItem)
        return;
    SVExercise exercise;
    exercise.FillFromTreeItem(*chosenItem);
    SCVLIST<SVExercise>& list = GetExerciseList();
    if (list.SetSize(list.GetSize() + 1))
        list[list.GetSize() - 1].Copy(exercise);
}

BOOL WizardSelectExercise::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == ExerciseIds::kAddExercise) {
        AddChosenExercise();
        return TRUE;
    }
    return SVWizardPage::OnCommand(wParam, lParam);
}

LRESULT WizardSelectExercise::OnWizardNext() {
    if (GetExerciseList().GetSize() == 0)
        AddChosenExercise();
    // The list is counted again because the call above may have added nothing; -1 keeps the wizard
    // on this page.
    return GetExerciseList().GetSize() == 0 ? -1 : SVWizardPage::OnWizardNext();
}

// The key-and-articulation page.

BEGIN_MESSAGE_MAP(WizardExerciseKeyArtic, SVWizardPage)
ON_WINDOW_MESSAGE(WM_VSCROLL, &WizardExerciseKeyArtic::OnVScroll)
END_MESSAGE_MAP()

WizardExerciseKeyArtic::WizardExerciseKeyArtic() : SVWizardPage(ExerciseIds::kKeyArticPage) {
    keyRecord.key = WizardKeySig::kNoKey;
    keyRecord.mode = WizardKeySig::kMajorMode;
}

BOOL WizardExerciseKeyArtic::OnSetActive() {
    // Each time the page is entered it starts again with the first exercise of the list.
    currentExercise = 0;
    UpdateControls();
    return SVWizardPage::OnSetActive();
}

// Captions come from the same mapping that OnCommand uses, so a button shows the pattern it will
// set. Hidden buttons get their captions too.
void WizardExerciseKeyArtic::ShowButtonSet(bool alternate) {
    for (int button = ExerciseIds::kFirstArticulation; button <= ExerciseIds::kLastArticulation; ++button) {
        const int choice = button - ExerciseIds::kFirstArticulation + 1;
        const bool shown = !alternate || InAlternateButtonSet(button);
        HWND item = ::GetDlgItem(m_hWnd, button);
        ::ShowWindow(item, shown ? SW_SHOW : SW_HIDE);
        SetItemTextW(button, Utf8ToUtf16(ExercisePatternCaption(SlurPatternForChoice(choice, alternate))).c_str());
    }
}

// An exercise with a fixed key, or no exercise at all, takes the second path, which hides the
// articulation buttons together with the key controls.
void WizardExerciseKeyArtic::UpdateControls() {
    const SVExercise* exercise = ExerciseAt(currentExercise);
    if (exercise && (exercise->flags & ExerciseFlag::KeyChoosable)) {
        ShowButtonSet(exercise->flags & ExerciseFlag::AlternateSet);
        // Every button is set explicitly, so the mark of an exercise shown earlier does not
        // remain.
        for (int button = ExerciseIds::kFirstArticulation; button <= ExerciseIds::kLastArticulation; ++button)
            SetItemCheck(button, button - ExerciseIds::kFirstArticulation + 1 == exercise->articulationButton
                                     ? BST_CHECKED
                                     : BST_UNCHECKED);
        ::ShowWindow(::GetDlgItem(m_hWnd, ExerciseIds::kKeyScrollBar), SW_SHOW);
        ::ShowWindow(::GetDlgItem(m_hWnd, ExerciseIds::kKeyPreview), SW_SHOW);
        SetupKeyControls(false, true);
        EnableItem(ExerciseIds::kKeyScrollBar, true);
        return;
    }
    for (int button = ExerciseIds::kFirstArticulation; button <= ExerciseIds::kLastArticulation; ++button)
        ::ShowWindow(::GetDlgItem(m_hWnd, button), SW_HIDE);
    for (int id : {ExerciseIds::kKeyScrollBar, ExerciseIds::kKeyPreview}) {
        ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
        EnableItem(id, false);
    }
    // The key record holds a preview window of its own, which has to be hidden besides the dialog
    // item.
    if (keyRecord.preview)
        ::ShowWindow(keyRecord.preview, SW_HIDE);
}

// Disabling returns before the key record is touched. Otherwise the record first takes key and
// mode, when asked and when there is an exercise, and is then attached to the controls, so that
// they start from the right key.
void WizardExerciseKeyArtic::SetupKeyControls(bool disable, bool takeKeyFromExercise) {
    if (disable) {
        EnableItem(ExerciseIds::kKeyScrollBar, false);
        EnableItem(ExerciseIds::kKeyLabel, false);
        return;
    }
    EnableItem(ExerciseIds::kKeyLabel, true);
    if (const SVExercise* exercise = ExerciseAt(currentExercise); exercise && takeKeyFromExercise) {
        keyRecord.key = static_cast<uint16_t>(exercise->key);
        keyRecord.mode = (exercise->flags & ExerciseFlag::Minor) ? WizardKeySig::kMinorMode : WizardKeySig::kMajorMode;
    }
    keyRecord.AttachControls(m_hWnd, ExerciseIds::kKeyPreview, ::GetDlgItem(m_hWnd, ExerciseIds::kKeyScrollBar));
    if (keyRecord.preview)
        ::ShowWindow(keyRecord.preview, SW_SHOW);
}

BOOL WizardExerciseKeyArtic::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (id >= ExerciseIds::kFirstArticulation && id <= ExerciseIds::kLastArticulation) {
        if (SVExercise* current = ExerciseAt(currentExercise)) {
            SVExercise exercise;
            exercise.Copy(*current);
            // Button 1015 is choice 3, which gives pattern 2 in the plain set and 11 in the
            // alternate one. The choice is stored beside the pattern so that UpdateControls can
            // check the right button again.
            exercise.articulationButton = id - ExerciseIds::kFirstArticulation + 1;
            exercise.SetPattern(
                SlurPatternForChoice(exercise.articulationButton, exercise.flags & ExerciseFlag::AlternateSet));
            // The changes are made on a copy and written back to the list entry in one step.
            current->Copy(exercise);
        }
        return TRUE;
    }
    return SVWizardPage::OnCommand(wParam, lParam);
}

void WizardExerciseKeyArtic::OnVScroll(WPARAM wParam, LPARAM lParam) {
    if (reinterpret_cast<HWND>(lParam) != ::GetDlgItem(m_hWnd, ExerciseIds::kKeyScrollBar) ||
        GetExerciseList().GetSize() == 0)
        return;
    // The bar runs opposite to the accidentals: two sharps are position -2, two flats position 2.
    // Positions can therefore be negative, and the cast to int16_t restores the sign lost in the
    // unsigned message word.
    const std::optional<int> position =
        SteppedScrollPosition(LOWORD(wParam), -keyRecord.Accidentals(), static_cast<int16_t>(HIWORD(wParam)));
    // No position means that this scroll message moves nothing.
    if (!position)
        return;
    keyRecord.SetFromScrollPosition(*position);
    ::SendDlgItemMessageW(m_hWnd, ExerciseIds::kKeyScrollBar, SBM_SETPOS, static_cast<WPARAM>(-keyRecord.Accidentals()),
                          TRUE);
    // The bar was first set from the record rather than from the requested position, so bar,
    // preview and stored key all show the same value.
    keyRecord.RedrawPreview();
    if (SVExercise* current = ExerciseAt(currentExercise)) {
        SVExercise exercise;
        exercise.Copy(*current);
        // SetKey also renews the key's name, which is later written on the score.
        exercise.SetKey(static_cast<int16_t>(keyRecord.key));
        current->Copy(exercise);
    }
}

// The sheet.

ExerciseWizardDialog::ExerciseWizardDialog() : SVWizardSheet(LibraryString::ExerciseWizardCaption, nullptr) {
    // The pages are members of the sheet, so the pointers live as long as it does. They are shown
    // in the order added.
    AddPage(&selectPage);
    AddPage(&keyArticPage);
}

std::u16string ExerciseFilePath(const SVExercise& exercise) {
    return GetExercisesFolder() + u"/" + Utf8ToUtf16(exercise.fileName.GetText()) +
           Utf8ToUtf16(SVExerciseTreeList::kExerciseExtension);
}

// Applies the exercise's choices to the current document in order: key, key text, slurs. A
// document without measures is left alone.
void MakeDocumentFromExercise(SVExercise& exercise) {
    const auto last = static_cast<int16_t>(MSPEC::CountMeasures());
    if (last < 1)
        return;
    // The file is written in C major (A minor); its notes are steps of the scale from the key's tonic, so with the
    // key alone changed they move to the chosen key.
    MSPEC first(1);
    // An exercise with a fixed key, or one whose key is that of measure 1 already, skips the
    // change.
    if ((exercise.flags & ExerciseFlag::KeyChoosable) && static_cast<uint16_t>(exercise.key) != first.key)
        Subsystem<SignatureServices>().ApplyKeySignature(static_cast<uint16_t>(exercise.key), 1, last, false, false,
                                                         kKeepNotesOnTheirSteps, 0, true);
    // The result is not used: the slurs are added whether or not the text could be made.
    exercise.CreateKeyText(kExercisePreviewPage);
    // Slots count from 1, and the first slot that gives staff 0 ends the loop.
    for (int slot = 1; int16_t staff = SlotToInst(kScoreIUList, slot, -1); ++slot)
        exercise.ApplyPattern(1, last, staff);
}
