#pragma once
// The practice-file settings a document can carry, which live with the program's wizards: the file upgrade hands
// their texts over when it converts a document's 8-bit texts.

class PracticeFileServices {
public:
    virtual ~PracticeFileServices() = default;
    // The settings' texts of the current document rewritten in the layout being written. Nobody registered: they
    // stay as they are.
    virtual void ConvertPracticeFileTexts() {}
};
