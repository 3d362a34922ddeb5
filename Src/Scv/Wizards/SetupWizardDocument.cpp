/*
 * Turns the open document into the score described by the pages of a finished wizard sheet. The
 * sheet is only read; the document is the state all steps share, so each step works on what the
 * earlier ones left there. Staves come first, then the number of measures, the title texts, the
 * paper with the fitting of the systems, and last the musical settings. An instrument that cannot
 * be added is reported and passed over, and the rest of the score is still made. The settings step
 * can also run by itself for a template, without touching the staves, the number of measures or
 * the paper.
 */
#include "Scv/Wizards/SetupWizardDocument.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSuffixes.h"
#include "Mensor/Graf/Drvr/Layout/Entries/FrameResave.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageFormat.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapUpkeep.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffRemoval.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Graf/Dyna/TextExpression.h"
#include "Mensor/Nutx/FileInfoTexts.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ScvUString.h"
#include "Scv/Edits/ScoreManagerServices.h"
#include "Scv/Edits/StaffSystemServices.h"
#include "Scv/Instruments/InstrumentDatabase.h"
#include "Scv/MeasureEdits/InsertDeleteMeasures.h"
#include "Scv/PlugIns/InternalPlugins.h"
#include "Scv/Text/TitlePageTexts.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Wizards/SetupWizard.h"
#include "Scv/Wizards/SystemFitting.h"

namespace {

// The paper of a choice as the page format takes it: size and both margin sets; left margin of one staff when
// asked.
void StorePaper(LayoutPageFormat& f, const PageSizeEntry& e, bool singleStaff) {
    // Both margin sets get the same values and facing pages are turned off, so left and right
    // pages are laid out alike. The margins are narrowed to 16 bits, so the values of a paper
    // entry have to fit that range.
    f.pageHeight = e.height;
    f.pageWidth = e.width;
    const auto left = static_cast<int16_t>(singleStaff ? e.singleStaffLeft : e.left);
    f.margTopA = f.margTopB = static_cast<int16_t>(e.top);
    f.margLeftA = f.margLeftB = left;
    f.margBottomA = f.margBottomB = static_cast<int16_t>(e.bottom);
    f.margRightA = f.margRightB = static_cast<int16_t>(e.right);
    f.facingPages = 0;
}

// The distance the document's options put between staves of different groups.
int32_t GetGroupStaffSeparation() {
    return GetDocOptions().groupStaffSeparation;
}

} // namespace

// Works on a copy of the current format, so fields that StorePaper leaves alone, such as the
// system scaling and the first system's top, keep their values. It neither saves the options nor
// remakes the pages; ApplyWizardPageSize does both afterwards.
void ApplyScorePageFormat(const PageSizeEntry& paper, bool singleStaff) {
    LayoutPageFormat f = GetScorePageFormat();
    StorePaper(f, paper, singleStaff);
    StoreScorePageFormat(f);
}

// Saves the options itself, because ApplyWizardPageSize calls it after its own save.
void SetPartsPageFormat(const PageSizeEntry& paper, bool singleStaff) {
    LayoutPageFormat f = GetPartsPageFormat();
    StorePaper(f, paper, singleStaff);
    StorePartsPageFormat(f);
    SaveDocumentOptions();
}

// A negative id stands for a blank staff and zero is a real instrument: 4, -1, 0 gives 2.
int16_t CountChosenInstruments(const std::vector<int32_t>& ids) {
    int16_t count = 0;
    for (const int32_t id : ids)
        count = static_cast<int16_t>(count + (id >= 0 ? 1 : 0));
    return count;
}

// Adds the instruments in list order. Without an available Score Manager the loop does not run,
// and the returned list is empty although no staff was added.
std::vector<std::u16string> AddChosenInstruments(const std::vector<int32_t>& ids) {
    std::vector<std::u16string> failed;
    ScoreManagerServices& manager = Notify<ScoreManagerServices>();
    const bool available = manager.IsAvailable();
    // The percussion instruments whose layout no staff got are named in the same message.
    const UnsetPercussionLayouts unsetLayouts;
    // Counts the blank staves since the last instrument. For 4, -1, -1, 9 the instrument 9 gets
    // twice the group separation as its adjustment; blanks at the end of the list have no effect,
    // as no instrument follows them.
    int blanks = 0;
    for (size_t i = 0; i < ids.size() && available; ++i) {
        if (ids[i] < 0) {
            ++blanks;
            continue;
        }
        // Each blank staff before the instrument adds the group separation above it.
        const int32_t distanceAdjustment = blanks * GetGroupStaffSeparation();
        // Reset before the attempt, so an instrument that fails uses up the blanks in front of it
        // and the next one does not inherit them.
        blanks = 0;
        if (!manager.AddInstrument(ids[i], distanceAdjustment)) {
            const SVInstrumentData* instrument = GetInstrumentDatabase()->GetInstrument(ids[i]);
            // An instrument the database does not know is named by its number.
            failed.push_back(instrument ? std::u16string(MakeListItemText(instrument->instrumentName).GetText())
                                        : std::u16string(ScvUString(std::to_string(ids[i]).c_str()).GetText()));
        }
    }
    if (available)
        manager.DocumentChanged();
    // One message carries the failed instruments and the percussion names, one to a line; the
    // returned list holds the failed instruments alone.
    std::u16string names;
    for (const std::u16string& name : failed)
        names += (names.empty() ? u"" : u"\n") + name;
    if (const char16_t* unset = unsetLayouts.Names().GetText(); unset && *unset)
        names += (names.empty() ? u"" : u"\n") + std::u16string(unset);
    if (!names.empty())
        AlertBox(nullptr, MB_ICONERROR, LibraryString::WizardInstrumentsNotAddedAlert, names.c_str());
    return failed;
}

// A count below 1 is ignored, so the document is never emptied of measures here.
void SetMeasureCount(int16_t n) {
    const int count = MSPEC::CountMeasures();
    if (n < 1 || count == n)
        return;
    if (count < n) {
        AppendMeasuresUpTo(n);
        return;
    }
    // The region keeps the whole document's end and moves only its start. With 40 measures and n =
    // 31 it begins at measure 32, position 0, and the last nine measures go.
    SCVREGION surplus = WholeDocumentRegion();
    surplus.start.meas = static_cast<int16_t>(n + 1);
    surplus.start.duraPos = 0;
    DeleteMeasuresInRegion(surplus);
}

// The score's paper is stored before the pages are remade, since they are built from that format.
// A paper the list cannot supply for the chosen entry and orientation leaves the format as it was.
void ApplyWizardPageSize(bool singleStaff, const WizardPageSize& choice) {
    const PageSizeList& papers = choice.Papers();
    PageSizeEntry paper;
    if (choice.ScoreChoice().changed &&
        papers.GetPageSize(choice.ScoreChoice().entry, choice.ScoreChoice().landscape, paper))
        ApplyScorePageFormat(paper, singleStaff);
    // Done even when the paper is unchanged: the staves and measures are new by now, and the pages
    // have to follow them.
    SaveDocumentOptions();
    Subsystem<StaffSystemServices>().RedefinePages(kCmdPageLayoutRedefinePagesFromThePageFormatAllPages, 1,
                                                   kThroughLastPage, true);
    if (choice.PartsChoice().changed &&
        papers.GetPageSize(choice.PartsChoice().entry, choice.PartsChoice().landscape, paper)) {
        // The parts keep equal margins left and right.
        paper.left = paper.singleStaffLeft = -paper.right;
        // Both left values are equal by now, so singleStaff makes no difference: a right margin of
        // -36 gives a left margin of 36 either way.
        SetPartsPageFormat(paper, singleStaff);
    }
    // FitSystems begins by looking for the first page that is not blank, so the pages have to be
    // current before it runs.
    UpdateLayout(false, 1, kToLastPage, true, true);
    FitSystems();
}

void ApplyWizardFileInfo(const WizardFileInfoPage& page, bool full) {
    const auto u = [](const std::u16string& text) { return ScvUString(text.c_str(), static_cast<int>(text.size())); };
    SetFileInfoTexts(u(page.title), u(page.composer), u(page.copyright), u(page.subtitle), u(page.lyricist),
                     u(page.arranger), ScvUString());
    // A style without page texts would not show the title: the made score shows what was typed.
    if (full)
        AddTitlePageTexts();
}

void DeleteWizardExpressions(bool tempoReplaced, bool all) {
    int16_t measure = 0;
    int n = 0;
    while (ScoreExpression::GetNext(measure, n)) {
        ScoreExpression assignment;
        if (!assignment.Load(measure, n))
            continue;
        // A shape expression, or one whose definition does not load, skips the tempo test below
        // and is deleted only when all are.
        bool remove = all;
        // Tempo markings (kinds 1 and 10) go when the new one replaces them.
        if (TextExpression definition;
            !(assignment.flag & ScoreExpressionFlag::Shape) && definition.LoadDefinitionOnly(assignment.dynumber)) {
            const int kind = definition.flag & TextExprFlag::KindMask;
            if (kind == ExprPlaybackKind::Tempo || kind == ExprPlaybackKind::TempoChange)
                remove = remove || tempoReplaced;
        }
        if (remove) {
            ScoreExpression::DeleteAndMark(measure, n);
            // The walk goes on at the same place.
            --n;
        }
    }
}

// Distances run downward as negative numbers, so a wider gap is a smaller value and the tests
// below use <=.
void SetGroupStaffLists() {
    constexpr int kFirstMarkingList = 1, kLastMarkingList = 4;
    const IULIST staves(kScoreIUList);
    const DOCOPTIONBLOCK& options = GetDocOptions();
    // With a default separation of -240 and a group separation of 80, single is -320 and twice is
    // -400: a gap of -330 begins a group, one of -400 a family as well.
    const int32_t single = options.defaultStaffSeparation - options.groupStaffSeparation;
    const int32_t twice = options.defaultStaffSeparation - 2 * options.groupStaffSeparation;
    std::vector<int16_t> groupTops, familyTops;
    int32_t previous = 0;
    // Slot 1 is the reference at distance zero and is never listed itself.
    for (int slot = 2; slot <= staves.GetSize(); ++slot) {
        const int32_t gap = staves.GetDistance(slot) - previous;
        // Updated before the skip below, so the next gap is still measured from the slot directly
        // above.
        previous = staves.GetDistance(slot);
        const int16_t staff = staves.GetEntry(slot, 0);
        if (staff == 0)
            continue;
        if (gap <= single)
            groupTops.push_back(staff);
        if (gap <= twice)
            familyTops.push_back(staff);
    }
    // A single family gap is enough to drop all plain group tops from the lists.
    const std::vector<int16_t>& taken = familyTops.empty() ? groupTops : familyTops;
    if (taken.empty())
        return;
    for (int number = kFirstMarkingList; number <= kLastMarkingList; ++number) {
        ShowStaffList list(SL_TYPE_CATEGORY, number, true);
        const int16_t tag = list.GetTag(ShowStaffList::kScoreList);
        // The test keeps a staff that the style's list already holds from being entered twice.
        for (const int16_t staff : taken)
            if (!list.Contains(staff, tag))
                list.AppendToList(tag, staff);
        list.Save(number);
    }
}

void ApplyWizardSettings(const SetupWizardDialog& sheet, bool full) {
    const SetupWizardScoreSettings& settings = sheet.scoreSettingsPage;
    // In a full run this is the second call. The page texts made by the first one are there by
    // now, so no second set is added.
    ApplyWizardFileInfo(sheet.fileInfoPage, full);
    // The sheet is const, so the time signature is applied from a local copy.
    WizardTimeSig timeSig = settings.timeSig;
    timeSig.ApplyToDocument();
    settings.keySig.ApplyToDocument();
    // Has to come before the tempo is applied, or the new marking would be deleted with the old
    // ones.
    DeleteWizardExpressions(settings.tempo.addMarking, full);
    settings.tempo.ApplyToDocument();
    settings.pickup.ApplyToDocument();
    // The chords a document style brings show and play their suffixes in the new score.
    if (full)
        ResetChordSuffixFlags();
    // The new staves get their pan positions by their places in the ensemble.
    InvokeInternalPlugin(InternalPluginKind::VivenzaPlayback, VivenzaPlaybackCommand::kAutoPan, 0, nullptr);
    if (!full)
        return;
    const int order = sheet.instrumentsPage.scoreOrder;
    // The score order is passed through the Score Manager when there is one; otherwise the choice
    // is written straight into the document options and saved.
    if (ScoreManagerServices& manager = Notify<ScoreManagerServices>(); manager.IsAvailable()) {
        manager.SelectScoreOrder(order);
    } else {
        GetDocOptions().scoreOrderChoice = static_cast<int16_t>(order);
        SaveDocumentOptions();
    }
}

// The style's own staves go first, so that only the chosen instruments remain. The result of
// AddChosenInstruments is not needed, because that function has already shown its message.
void MakeDocumentFromWizard(const SetupWizardDialog& sheet) {
    ClearStaves();
    const std::vector<int32_t>& ids = sheet.instrumentsPage.chosenIds;
    AddChosenInstruments(ids);
    SetMeasureCount(sheet.scoreSettingsPage.measureCount);
    // The title texts stand before the systems are fitted, so that the first system is not raised into them (a
    // document style without page texts gets them from the file information).
    ApplyWizardFileInfo(sheet.fileInfoPage, true);
    // One real instrument selects the single-staff left margin, however many blank staves were
    // chosen with it.
    ApplyWizardPageSize(CountChosenInstruments(ids) == 1, sheet.templatePage.pageSizes);
    ApplyWizardSettings(sheet, true);
    Notify<PlaybackServices>().RefreshPlaybackModelAndMixer(true);
    UpdateLayout(false, 1, kToLastPage, true, true);
    // Runs after the fitting, which may have narrowed the staff distances, so groups are found
    // from the gaps of the finished score.
    SetGroupStaffLists();
    UpdateScoreViews(ViewUpdateHint::Full);
    Notify<ScoreManagerServices>().DocumentChanged();
}
