#pragma once
// The File > New commands. Document With Setup Wizard (and the launch window's Setup Wizard): the setup wizard runs,
// and on Finish the document style it chose opens as a new untitled document that becomes the wizard's score.

#include "Platform/Win32/WinTypes.h"

#include <string>

// The wizard and the score it makes; nothing when a configuration file it needs is missing or it is cancelled.
void NewDocumentWithSetupWizard();
// The main frame's command and the launch window's choice: the setup wizard for a new document.
void RunNewDocumentWizard();
// The document style chosen as a new untitled document (the program's own new document for an empty path), its
// imported data cleaned up; false when it did not open.
bool OpenWizardDocument(const std::u16string& path, HWND owner);
// File > New > Exercise: the exercise wizard, and on Finish each exercise it chose opens from the exercises folder
// as a new untitled score in its key, with its key's name and its articulation's slurs.
void NewExerciseWithWizard();
// File > New > Document From Template: a template chosen in the open dialog opens as a new untitled document; then
// (unless the program option says not to) the wizard's title and score-settings pages, whose Finish gives it the
// number of measures, the title texts and the score settings.
void NewDocumentFromTemplateWithWizard();
// The template chosen in the open dialog, opened as a new untitled document; false when none was chosen or it did
// not open.
bool ChooseAndOpenTemplate();
// The wizard's title and score-settings pages on the current document, applied with Finish; nothing while the
// program option that runs them after a template is off. Whether they were applied.
bool RunSetupWizardOnDocument();
// File > New > Default Document (and the launch window's New Default Document): the default document file opens as
// a new untitled document; a missing one is named in an information box when reportMissing is set, and the built-in
// default document is made instead. Whether a document was made.
bool OpenDefaultFileChecked(bool reportMissing);
