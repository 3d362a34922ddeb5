/*
 * Lets the user save chosen kinds of definitions to a library file, or load such a file into the
 * current document. Both commands stop when no document is current or a chooser is cancelled.
 * Saving asks for the kinds first, on a copy of the list kept from the last confirmed choice.
 * Loading wraps the whole file in one edit transaction and then reports through a registered
 * status callback; while it runs, a second callback names the section reached.
 */
#include "Scv/EditDialogs/LibraryCommands.h"

#include "Mensor/File/ScoreFiles/LibraryFiles.h"
#include "Mensor/File/ScoreFiles/LibraryPackets.h"
#include "Mensor/File/ScoreFiles/PageLayoutLib.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/FileChoosers.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorErrors.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

namespace Kinds = LibraryKindsDialog;

// Pairs a check box of the kinds dialog with the library kind it stands for. A box id without a
// row is skipped when the choice is read.
struct KindBox {
    int box;
    int16_t kind;
};
constexpr KindBox kKindBoxes[] = {{Kinds::kDocumentOptionsBox, LibraryKind::DocumentOptions},
                                  {Kinds::kChordSuffixesBox, LibraryKind::ChordSuffixes},
                                  {Kinds::kClefDefinitionsBox, LibraryKind::ClefDefinitions},
                                  {Kinds::kArticulationsBox, LibraryKind::Articulations},
                                  {Kinds::kTextExpressionsBox, LibraryKind::TextExpressions},
                                  {Kinds::kShapeExpressionsBox, LibraryKind::ShapeExpressions},
                                  {Kinds::kFretboardStylesBox, LibraryKind::FretboardStyles},
                                  {Kinds::kPlaybackChannelsBox, LibraryKind::PlaybackChannels},
                                  {Kinds::kTextRepeatsBox, LibraryKind::TextRepeats},
                                  {Kinds::kStaffStylesBox, LibraryKind::StaffStyles},
                                  {Kinds::kKeyFormatsBox, LibraryKind::KeyFormats},
                                  {Kinds::kPercussionMapsBox, LibraryKind::PercussionMaps}};

// The kinds confirmed last, for as long as the program runs.
std::vector<int16_t>& KeptKinds() {
    // A function-local static is built at its first use, so code that runs during static
    // initialisation finds it constructed.
    static std::vector<int16_t> kinds;
    return kinds;
}
const GlobalReset keptKindsReset([] { KeptKinds().clear(); });

// Null until SetLibraryStatusShower is called; as long as it is, both status functions return
// without a message.
LibraryStatusShower statusShower = nullptr;

void ShowLibraryStatus(unsigned stringId, const MENSORFILE& file) {
    if (!statusShower)
        return;
    // The file by its name: the folder is the one the user just chose it from.
    const std::u16string path(file.path);
    // In C:\Lib\a.lib the last separator is at index 6, so the text starts at 7 with a.lib; a path
    // without a separator is shown whole. The pointer leads into the local string and is valid
    // only during the call.
    const size_t slash = path.find_last_of(u"/\\");
    statusShower(stringId, path.c_str() + (slash == std::u16string::npos ? 0 : slash + 1));
}

// The names the status bar gives the sections this program reads, by their first packet (a section of the default
// fonts or of the stem connections alone begins with its option block).
struct SectionName {
    int16_t firstPacket;
    unsigned name;
};
constexpr SectionName kSectionNames[] = {{LibraryKind::DocumentOptions, LibraryString::DocumentOptionsSectionName},
                                         {OtherTag::OptionBlock24, LibraryString::FontDefaultsSectionName},
                                         {OtherTag::OptionBlock40, LibraryString::StemConnectionsSectionName},
                                         {LibraryKind::ClefDefinitions, LibraryString::ClefDefinitionsSectionName},
                                         {LibraryKind::Articulations, LibraryString::ArticulationsSectionName},
                                         {LibraryKind::ChordSuffixes, LibraryString::ChordSuffixesSectionName},
                                         {LibraryKind::FretboardStyles, LibraryString::FretboardStylesSectionName},
                                         {LibraryKind::PlaybackChannels, LibraryString::PlaybackChannelsSectionName},
                                         {LibraryKind::TextExpressions, LibraryString::TextExpressionsSectionName},
                                         {LibraryKind::ShapeExpressions, LibraryString::ShapeExpressionsSectionName},
                                         {LibraryKind::TextRepeats, LibraryString::TextRepeatsSectionName},
                                         {LibraryKind::StaffStyles, LibraryString::StaffStylesSectionName},
                                         {LibraryKind::KeyFormats, LibraryString::KeyFormatsSectionName},
                                         {LibraryKind::Spacing, LibraryString::SpacingSectionName},
                                         {LibPacketType::PageFormat, LibraryString::PageFormatSectionName}};

// While a library loads: the section reached, by its name, or without one.
void ShowLibrarySectionStatus(int16_t firstPacket) {
    if (!statusShower)
        return;
    const auto* found = std::find_if(std::begin(kSectionNames), std::end(kSectionNames),
                                     [firstPacket](const SectionName& s) { return s.firstPacket == firstPacket; });
    // A section without a row gets the general loading text and a null name, so a shower has to
    // accept null.
    if (found == std::end(kSectionNames)) {
        statusShower(LibraryString::LoadingLibrarySectionStatus, nullptr);
        return;
    }
    const std::u16string name = LoadWideString(found->name);
    statusShower(LibraryString::LoadingNamedSectionStatus, name.c_str());
}

// Registers the section callback in the StartUp round; left unregistered, it would not name the
// sections of a load.
const GlobalReset sectionNoticeSet([] { SetLibrarySectionNotice(ShowLibrarySectionStatus); }, ResetRound::StartUp);

// The kind of a box; 0 for a box of no kind.
int16_t KindOfBox(int box) {
    const auto* found =
        std::find_if(std::begin(kKindBoxes), std::end(kKindBoxes), [box](const KindBox& k) { return k.box == box; });
    return found != std::end(kKindBoxes) ? found->kind : int16_t{0};
}

// userData is the caller's working list: read when the dialog opens, rebuilt on OK. The result is
// 1 for a handled message and 0 otherwise.
int LibraryKindsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* kinds = static_cast<std::vector<int16_t>*>(userData);
    if (!kinds)
        return 0;
    if (message == WM_INITDIALOG) {
        for (const KindBox& k : kKindBoxes)
            if (std::find(kinds->begin(), kinds->end(), k.kind) != kinds->end())
                CheckDlgButton(dialog, k.box, BST_CHECKED);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case IDOK:
        // The list is rebuilt from nothing in rising box id, and the save receives the kinds in
        // that order. Ids 17 to 24 have no row in kKindBoxes, so KindOfBox gives 0 and the dialog
        // is not asked about them.
        kinds->clear();
        for (int box = Kinds::kFirstBox; box <= Kinds::kLastBox; ++box)
            if (const int16_t kind = KindOfBox(box); kind != 0 && IsDlgItemChecked(dialog, box))
                kinds->push_back(kind);
        // OK with no box checked ends the dialog like Cancel, so an empty choice is neither kept
        // nor saved.
        EndDialogBool(dialog, kinds->empty() ? FALSE : TRUE);
        return 1;
    case IDCANCEL:
        EndDialogBool(dialog, FALSE);
        return 1;
    default:
        return 0;
    }
}

} // namespace

bool ChooseLibraryKinds(HWND owner, int preset, std::vector<int16_t>& kinds) {
    // The dialog edits a copy, so Cancel leaves the kept kinds as they were.
    std::vector<int16_t> working = KeptKinds();
    // The sheet's library holds the document options.
    if (preset == kDocumentOptionsLibraryPreset)
        working = {LibraryKind::DocumentOptions};
    if (!RunModalDialogBool(Kinds::kTemplate, LibraryKindsDialogProc, owner, &working, ResourceLibraryHandle))
        return false;
    // A confirmed choice becomes the next starting point even when it began from the preset, or
    // when the user goes on to cancel the file chooser in SaveLibraryFile.
    KeptKinds() = working;
    kinds = working;
    return true;
}

void SaveLibraryFile(HWND owner, int preset) {
    if (GetCurrentDocumentNumber() <= 0)
        return;
    std::vector<int16_t> kinds;
    if (!ChooseLibraryKinds(owner, preset, kinds))
        return;
    MENSORFILE file;
    if (!ChooseFileToSave(owner, file, DialogKind::SaveLibrary, 1))
        return;
    if (const int error = SaveDocumentLibrary(file, kinds))
        ReportMensorError(error, &file);
}

bool LoadLibraryCommand(HWND owner) {
    if (GetCurrentDocumentNumber() <= 0)
        return false;
    MENSORFILE file;
    if (!ChooseFileToOpen(owner, file, DialogKind::OpenLibrary, 0))
        return false;
    // Opened only after a file was chosen, so a cancelled chooser leaves no transaction behind.
    // From here on, a return before EndEditTransaction would leave it open. It is closed before
    // the messages and the redraw, so neither happens in the middle of the edit.
    StartEditTransaction(LibraryString::LoadLibraryCaption);
    const int error = LoadLibraryFile(file);
    // A library that stopped part way leaves the document as it was.
    EndEditTransaction(error == 0, true);
    // A cancelled choice of a font is the user's own answer, not a failure to report.
    if (error != 0 && FontChoiceCancelled())
        ShowLibraryStatus(LibraryString::LibraryFontCancelledStatus, file);
    else if (error != 0)
        ReportMensorError(error, &file);
    else {
        ShowLibraryStatus(LibraryString::LibraryLoadedStatus, file);
        // Clef definitions and maps change how the music is drawn.
        UpdateScoreViews(0);
    }
    // False also covers a cancelled font choice, which gets a status message instead of an error
    // report.
    return error == 0;
}

// Passing null turns the messages off. A shower that needs its text later has to copy it, since
// the pointer refers to a local string of the caller.
void SetLibraryStatusShower(LibraryStatusShower shower) {
    statusShower = shower;
}
