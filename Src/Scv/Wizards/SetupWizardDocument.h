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

// The current document made into the wizard's score.
void MakeDocumentFromWizard(const SetupWizardDialog& sheet);

// The instruments as staves after the last one (a blank staff adds a staff's distance above the next instrument);
// the names of those that could not be added.
std::vector<std::u16string> AddChosenInstruments(const std::vector<int32_t>& ids);
// Staves the instruments take (blank staves none).
int16_t CountChosenInstruments(const std::vector<int32_t>& ids);
// Measures appended or removed from the end until the document has n.
void SetMeasureCount(int16_t n);
// The papers chosen for the score and the parts; the pages made again from the score's page format.
void ApplyWizardPageSize(bool singleStaff, const WizardPageSize& choice);
// The title texts into the document's file information; with full, page texts that show the title, subtitle,
// composer and copyright when the document has no page texts at all.
void ApplyWizardFileInfo(const WizardFileInfoPage& page, bool full);
// The measure expressions of the document deleted: all of them, or (without all) the tempo marks when a new
// marking replaces them.
void DeleteWizardExpressions(bool tempoReplaced, bool all);
