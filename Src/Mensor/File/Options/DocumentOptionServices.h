#pragma once

// The program's settings that the document's option records hold (the grid and guide settings with the guide
// lists): told when the current document's options were read again.
class DocumentOptionServices {
public:
    virtual ~DocumentOptionServices() = default;
    // The option variables hold the current document's records again (a file read, a change of document, an undo).
    virtual void DocumentOptionsLoaded() {}
};
