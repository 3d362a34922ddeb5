#pragma once
// The exercise wizard's pages: the choice of an exercise from the tree of the exercises folder with a preview of its
// first page, then the key and the articulation of the chosen exercise; and what the wizard makes of an exercise
// once it has closed: its file as a new score in the chosen key, with the key's name on page 1 and its slurs.

#include "Scv/Wizards/Exercises.h"
#include "Scv/Wizards/WizardChoices.h"
#include "Scv/Wizards/WizardSheet.h"

#include <memory>
#include <string>
#include <vector>

namespace ExerciseWizardIds {
inline constexpr UINT kSelectPage = 6110, kKeyArticPage = 6111;
// The selection page.
inline constexpr int kTree = 1004, kAddExercise = 1005, kPreview = 1042;
// The key-and-articulation page.
inline constexpr int kKeyPreview = 1219, kKeyScrollBar = 1220, kKeyLabel = 1026;
inline constexpr int kFirstArticulation = 1013, kLastArticulation = 1022;
} // namespace ExerciseWizardIds

class WizardSelectExercise : public SVWizardPage {
public:
    WizardSelectExercise();
    ~WizardSelectExercise() override;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Next with nothing added takes the chosen exercise; with none chosen it stays.
    LRESULT OnWizardNext() override;
    void OnTreeChanged(NMHDR*, LRESULT* result);
    // A folder (or nothing) shows the message and offers nothing to add; an exercise file shows its first page.
    void OnTreeSelChanged(const SVExerciseTreeItem* item);
    // The file read into a document of its own, which only the preview shows; the earlier one closed first.
    bool LoadPreview(const std::u16string& path);
    // The preview window's zoom for its width.
    static int PreviewZoom(int width, bool enlarged);
    // The preview window's paint: page 1 of the preview document, or the message text.
    void PaintPreview(HWND window);

    // The folder the tree was built from (with its separator); a test may set it before the page opens.
    std::u16string rootFolder;
    int16_t previewDocument = 0;
    bool previewLoaded = false, enlarged = false, exerciseChosen = false;
    std::u16string message;
    const SVExerciseTreeItem* chosenItem = nullptr;

    DECLARE_MESSAGE_MAP()

private:
    void FillTree(HWND tree, const SVExerciseTreeItem& parent, HTREEITEM under);
    void AddChosenExercise();
    void ClosePreview();

    std::unique_ptr<SVExerciseTreeList> treeList_;
    std::vector<const SVExerciseTreeItem*> items_;
    HWND preview_ = nullptr;
};

class WizardExerciseKeyArtic : public SVWizardPage {
public:
    WizardExerciseKeyArtic();

    BOOL OnSetActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnVScroll(WPARAM wParam, LPARAM lParam);
    // The key controls and the articulation buttons of the current exercise.
    void UpdateControls();
    // The key controls off, or on (the key taken from the exercise when asked) over the key preview.
    void SetupKeyControls(bool disable, bool takeKeyFromExercise);

    int currentExercise = 0;
    WizardKeySig keyRecord;

    DECLARE_MESSAGE_MAP()

private:
    void ShowButtonSet(bool alternate);
};

class ExerciseWizardDialog : public SVWizardSheet {
public:
    ExerciseWizardDialog();

    WizardSelectExercise selectPage;
    WizardExerciseKeyArtic keyArticPage;
};

// The exercise's file path in the exercises folder.
std::u16string ExerciseFilePath(const SVExercise& exercise);
// On the current document, the exercise's file just opened: the chosen key with the notes moved to it, the key's
// name on page 1, and the slur pattern over every measure of every staff.
void MakeDocumentFromExercise(SVExercise& exercise);
