// The worksheet text that score files carry: whatever the text, the kind of question is one of the three, and the
// description written again from what was read reads back the same (the typed texts escaped, so no text of a
// question can open or end an element).

#include "FuzzSupport.h"

#include "Scv/Wizards/WorksheetData.h"
#include "Scv/Wizards/WorksheetsUtils.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const WorksheetData read = ParseWorksheetXML(text);
    FUZZ_CHECK(read.type >= WorksheetData::NotationType && read.type <= WorksheetData::MultChoice);
    const WorksheetAnswerList list = CurrentMultChoice();
    const std::string written = MakeWorksheetXML(read, "version");
    const WorksheetData again = ParseWorksheetXML(written);
    FUZZ_CHECK(again.question == read.question && again.comment == read.comment && again.type == read.type);
    FUZZ_CHECK(again.numPlaybacks == read.numPlaybacks && again.playEntry == read.playEntry);
    FUZZ_CHECK(again.tempo == read.tempo && again.tfAnswer == read.tfAnswer);
    const WorksheetAnswerList& back = CurrentMultChoice();
    FUZZ_CHECK(back.name == list.name && back.correct == list.correct && back.answers == list.answers);
    ResetCurrentMultChoice();
    return 0;
}
