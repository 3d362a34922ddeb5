#pragma once
// The framework document of one open score: a thin shell that names the score in the engine's document list by
// its key and does the framework's part of saving and closing.

#include "Platform/Mfc/AfxFrame.h"

#include <cstdint>

class ExportGraphic;

class CScorvoDoc : public CDocument {
public:
    DECLARE_DYNCREATE(CScorvoDoc)
    CScorvoDoc() = default;
    ~CScorvoDoc() override;

    int16_t GetDocumentKey() const { return documentKey_; }
    void SetDocumentKey(int16_t key) { documentKey_ = key; }

    // Saves the score (asking for a name with askName or when it is untitled); false when nothing was saved.
    bool Save(bool askName);
    // Asks whether to save a changed score: true when it may close; cancelled tells that the user chose Cancel. A score
    // that stays open keeps its changes marked after No.
    bool SaveModified(bool& cancelled, bool staysOpen = false);
    // Closes the score, asking to save unless saved; without force a Cancel keeps it open. False only when the
    // user cancelled and force was not given.
    bool CloseDocument(bool saved, bool force);

    BOOL SaveModified() override;
    // Every command goes to the tool manager first.
    BOOL OnCmdMsg(UINT id, int code, void* extra) override;

    DECLARE_MESSAGE_MAP()

private:
    void OnFileSave() { Save(false); }
    void OnFileSaveAs() { Save(true); }
    void OnFileClose();
    // The movie window is reset and hidden, and the Score Manager hidden, when the last score closes.
    void CloseWindowsOfLastScore();
    void OnWindowNew();
    void OnExportPdf();
    void OnExportGraphic();
    // Runs the export with the document's windows held still.
    void RunGraphicExport(ExportGraphic& exporter);
    void OnNothing() {}
    void OnLeftBarlineOption();
    void OnCategoryDesigner();
    void OnConvertNoteTypes();
    void OnSpacingWidths();
    void OnMeasureNumberRegions();
    void OnSlurContour();
    void OnTieContour();
    // Edit > Smart Find, over the selection of one staff.
    void OnSmartFind();
    void OnUpdateSmartFind(CCmdUI* ui);
    // Document > Check Graphics.
    void OnCheckGraphics();
    void OnFontUtilities();
    void OnChangeMusicFont();
    void OnPageFormatForScore();
    void OnPageFormatForParts();
    void OnDocumentOptions();
    void OnFileInfo();
    void OnSpecialStaff();
    void OnUpdateLeftBarlineOption(CCmdUI* ui);

    int16_t documentKey_ = 0;
};
