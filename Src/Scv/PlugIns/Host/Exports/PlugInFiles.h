#pragma once
// What the document-file services for plug-ins do to a document they open.

// The header copy the current document keeps takes the title, composer, copyright and description of the document's
// file information, in one undoable step of its own (none when nothing changed).
void RefreshDocumentHeaderTexts();
