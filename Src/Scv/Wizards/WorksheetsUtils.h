#pragma once
// The small parts worksheets share: the XML elements their description is written in (no blanks, no attributes,
// no escaping), the "T"/"F" booleans, the answer lists of multiple-choice questions (a named list of answer texts
// with the correct one, kept in the answers file and as the one program-wide list of the current worksheet), the
// grading record beside the worksheet text, and the grade in percent.

#include <cstdint>
#include <string>
#include <vector>

namespace kvLib {
class kvINIFile;
}

inline constexpr char kWorksheetAnswersFileName[] = "answers.txt";

class XmlTag {
public:
    explicit XmlTag(std::string tagName) : name(std::move(tagName)) {}
    std::string GetStartTag() const { return "<" + name + ">"; }
    std::string GetEndTag() const { return "</" + name + ">"; }
    const std::string& GetName() const { return name; }

private:
    std::string name;
};

std::string WrapInXMLTag(const XmlTag& tag, const std::string& text);
// The text between the first start tag and the first end tag; false (out untouched) when either is missing or the
// end tag comes first.
bool ParseXMLDataFromString(const std::string& text, const XmlTag& tag, std::string& out);

// "T" and "F"; only exactly "T" reads as true.
std::string BoolToString(bool value);
bool StringToBool(const std::string& text);

// The element of answer n: "answer" and n. The answers file's key of answer n: "answer" and n + 1 ("answer0" for
// -1, the key that keeps an empty list's section).
XmlTag GetAnswerXMLTag(int n);
std::string AnswerKeyName(int n);

// A multiple-choice answer list: its name (the section of the answers file), the correct answer's text, the
// answers in order, and whether it changed.
class WorksheetAnswerList {
public:
    std::string name;
    std::string correct;
    std::vector<std::string> answers;
    bool modified = false;

    // A copy of the answer; empty outside the list.
    std::string GetAnswer(int index) const;
    void SetAnswer(int index, const std::string& text);
    void SetAnswers(const std::vector<std::string>& list);
    // The index left current: the removed one, or the new last one (-1 when none is left).
    int RemoveAnswer(int index);
    // The first answer equal to the correct text; 0 when none is.
    int FindCurrent() const;
    void SetCurrentFromIndex(int index);

    // The section of the list's name replaced by the given answers (a new name renames the list first).
    void WriteAnswers(kvLib::kvINIFile& file, const std::vector<std::string>& list, const std::string& newName);
    // The answers of the list's section, up to the first missing key.
    void ReadAnswers(const kvLib::kvINIFile& file);
};
using WorksheetsAnswers = WorksheetAnswerList;

// The multiple-choice list of the current worksheet, for the program's run.
WorksheetAnswerList& CurrentMultChoice();
// Empties it, unless it is locked.
void ResetCurrentMultChoice();
void SetMultChoiceLocked(bool locked);
bool IsMultChoiceLocked();
// Every answer list of the answers file, in file order.
std::vector<WorksheetAnswerList> ReadAllAnswerLists(const kvLib::kvINIFile& file);

// The grading record kept beside the worksheet text: twelve 16-bit words.
struct WorksheetGradeRecord {
    enum Word { kRefCorrect = 0, kRefMissed, kRefExtra, kCorrect, kMissed, kExtra, kScore, kLayerFlags, kWords = 12 };
    int16_t words[kWords] = {0, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0, 0};
};
// The document's record; the defaults when either of its incidents is missing.
WorksheetGradeRecord LoadWorksheetOptions();
// Whether the document keeps a whole grading record.
bool HasWorksheetOptions();
void SaveWorksheetOptions(const WorksheetGradeRecord& record);

// (right - (extra + 1) / 2) x 100 / (right + wrong), 0 with nothing to grade, kept within 0..100.
int16_t GradePercent(int16_t right, int16_t wrong, int16_t extra);
// The grade of the record's own counts, stored in its score word too.
int16_t GradePercent(WorksheetGradeRecord& record);
