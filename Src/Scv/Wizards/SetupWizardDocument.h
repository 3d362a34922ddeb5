#pragma once
// The score a finished setup wizard makes: the document style opened as a new document (by the caller) loses its
// staves, takes the chosen instruments, the number of measures, the paper, the title texts (and, when the style
// shows none, page texts that show them) and the score settings.

#include <cstdint>
#include <string>
#include <vector>

class SetupWizardDialog;
class WizardFileInfoPage;
class WizardPageSize;
struct PageSizeEntry;

// The current document made into the wizard's score.
void MakeDocumentFromWizard(const SetupWizardDialog& sheet);
// The title texts and the score settings of the sheet's pages; full for the whole wizard (page texts for the title
// when the document has none, every measure expression replaced, the instruments page's score order as an edit of
// the Score Manager), else the template run (only tempo markings make room for a new one).
void ApplyWizardSettings(const SetupWizardDialog& sheet, bool full);

// The instruments as staves after the last one (a blank staff adds the group separation above the next instrument);
// the names of those that could not be added, which one message names (an unknown one by its number).
std::vector<std::u16string> AddChosenInstruments(const std::vector<int32_t>& ids);
// Staves the instruments take (blank staves none).
int16_t CountChosenInstruments(const std::vector<int32_t>& ids);
// Measures appended or removed from the end until the document has n.
void SetMeasureCount(int16_t n);
// The papers chosen for the score and the parts; the pages made again from the score's page format and the systems
// fitted to them.
void ApplyWizardPageSize(bool singleStaff, const WizardPageSize& choice);
// The score's (the parts') page format takes the paper's size and margins, the left margin of one staff when asked;
// the parts' is saved with the document options.
void ApplyScorePageFormat(const PageSizeEntry& paper, bool singleStaff);
void SetPartsPageFormat(const PageSizeEntry& paper, bool singleStaff);
// The title texts into the document's file information; with full, page texts that show the title, subtitle,
// composer and copyright when the document has no page texts at all.
void ApplyWizardFileInfo(const WizardFileInfoPage& page, bool full);
// The measure expressions of the document deleted: all of them, or (without all) the tempo marks when a new
// marking replaces them.
void DeleteWizardExpressions(bool tempoReplaced, bool all);
// The markings' staff lists (score lists of the first four categories) gain the staff that begins each group: a
// staff set off from the one above by at least the group separation more than the default staff separation, or,
// when some are set off by twice that, those alone.
void SetGroupStaffLists();
