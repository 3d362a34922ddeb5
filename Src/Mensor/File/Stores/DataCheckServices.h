#pragma once
// The data checks of a document, which the file upgrade runs on a document it read and which live with the
// program's document tools.

#include <string>

class DataCheckServices {
public:
    virtual ~DataCheckServices() = default;
    // The file maintenance check of the current document, its report shown when it found something (and with
    // reportAlways also when it found nothing); true when it found nothing. Nobody registered: nothing is checked.
    virtual bool CheckFileAfterOpen(const std::u16string& /*fileName*/, bool /*reportAlways*/) { return true; }
    // Whether to check a file that an early release created: 0 check it, 1 leave it (the user's remembered answer,
    // else the question). Nobody registered: it is left.
    virtual int AskScv2K1DataCheck(const std::u16string& /*fileName*/) { return 1; }
    // The clean-up of a score an import made (perMeasure: measure by measure, as after a MIDI file).
    virtual void CleanUpImportedScore(bool /*perMeasure*/) {}
    // The text block references checked: empty blocks removed (removeEmpty), or references to blocks that are gone
    // cleared; text expressions too with includeExpressions.
    virtual void CheckTextBlocks(bool /*removeEmpty*/, bool /*includeExpressions*/) {}
};
