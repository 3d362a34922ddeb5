#pragma once
// The placed-graphic files of a document by number, and the graphic operations of the current document. Every
// change of the list is recorded for undo.

#include "Mensor/File/Stores/FileNumberList.h"

class GraphicList : public FileNumberList {
public:
    GraphicList() = default;
    GraphicList& operator=(const GraphicList& other) {
        FileNumberList::operator=(other);
        return *this;
    }
    bool ClearGraphics() { return DeleteAll(); }

protected:
    bool Record(UndoTransactionList& undo, const FileUndoRecord& record) const override;
};

// Graphics of the current document. Without a document each answers 0 or false.
int CountGraphics();
uint16_t GetNewGraphicNumber();
bool GraphicExists(uint16_t number);
bool LoadGraphic(uint16_t number, MENSORFILE& out);
// As LoadGraphic, with out marked as the graphic's own file (nothing is copied on disk).
bool LoadGraphicFile(MENSORFILE& out, uint16_t number);
bool GraphicFileLoadable(uint16_t number);
// The next usable graphic above number (0: the first); false at the end, with number 0.
bool LoadNextGraphic(MENSORFILE& out, uint16_t& number);
// Stores a copy under a new number (growing) and answers it; 0 when the numbers are used up.
uint16_t AddGraphic(const MENSORFILE& file);
void SetGraphic(uint16_t number, const MENSORFILE& file);
bool DeleteGraphic(uint16_t number);
// Copies the source file into a new temporary file that the document owns and adds that (growing); with adopt
// the source takes the copy's path. 0 when the copy or the add fails.
uint16_t ImportGraphicFile(MENSORFILE& source, bool adopt);
