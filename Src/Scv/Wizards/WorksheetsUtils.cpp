/*
 * Turns worksheet data into its stored forms and back: tagged text, sections of an INI file and a
 * block of 16-bit words in the document. An answer list loads or replaces its own section, while
 * the program-wide list and its lock share one function-local static. Grading works on the word
 * block: load it, let GradePercent fill in the score, then save it, since grading alone changes
 * only the record in memory.
 */
#include "Scv/Wizards/WorksheetsUtils.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Platform/Win32/GlobalResets.h"
#include "Tutorio/kvINIFile.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint16_t kRecordCmper = 1;
constexpr int kRecordIncis = 2;
// Keeps the section of a list without answers in the file.
constexpr char kEmptyListPlaceholder[] = "This list has no answers yet.";
// A value no answers file holds: the key is missing.
constexpr char kMissing[] = "\x01";

struct MultChoiceState {
    WorksheetAnswerList current;
    bool locked = false;
};
MultChoiceState& State() {
    static MultChoiceState state;
    return state;
}
// Puts back both the list and the lock, whereas ResetCurrentMultChoice leaves a locked list alone.
const GlobalReset stateReset([] { State() = MultChoiceState{}; });

// The sentinel default tells an absent key from one with an empty value: the empty value counts as
// found, the absent key leaves out unchanged.
bool ReadKey(const kvLib::kvINIFile& file, const std::string& section, const std::string& key, std::string& out) {
    const kvLib::CharString value =
        file.GetString(kvLib::CharString(section.c_str()), kvLib::CharString(key.c_str()), kvLib::CharString(kMissing));
    if (std::strcmp(value.GetText(), kMissing) == 0)
        return false;
    out = value.GetText();
    return true;
}

} // namespace

std::string WrapInXMLTag(const XmlTag& tag, const std::string& text) {
    return tag.GetStartTag() + text + tag.GetEndTag();
}

bool ParseXMLDataFromString(const std::string& text, const XmlTag& tag, std::string& out) {
    const std::string start = tag.GetStartTag();
    const size_t open = text.find(start);
    const size_t close = text.find(tag.GetEndTag());
    if (open == std::string::npos || close == std::string::npos || open + start.size() > close)
        return false;
    // With a tag named b around the text x, open is 0, the start tag is 3 long and close is 4, so
    // one character is taken from position 3.
    out = text.substr(open + start.size(), close - open - start.size());
    return true;
}

std::string BoolToString(bool value) {
    return value ? "T" : "F";
}

bool StringToBool(const std::string& text) {
    return text == "T";
}

XmlTag GetAnswerXMLTag(int n) {
    return XmlTag("answer" + std::to_string(n));
}

// File keys count from 1 while GetAnswerXMLTag uses n as it is: answer 0 has the key answer1 but
// the element answer0.
std::string AnswerKeyName(int n) {
    return "answer" + std::to_string(n < 0 ? 0 : n + 1);
}

std::string WorksheetAnswerList::GetAnswer(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= answers.size())
        return {};
    return answers[static_cast<size_t>(index)];
}

void WorksheetAnswerList::SetAnswer(int index, const std::string& text) {
    if (index < 0 || static_cast<size_t>(index) >= answers.size())
        return;
    answers[static_cast<size_t>(index)] = text;
    modified = true;
}

void WorksheetAnswerList::SetAnswers(const std::vector<std::string>& list) {
    if (list == answers)
        return;
    answers = list;
    modified = true;
}

int WorksheetAnswerList::RemoveAnswer(int index) {
    if (index >= 0 && static_cast<size_t>(index) < answers.size()) {
        answers.erase(answers.begin() + index);
        modified = true;
    }
    // With three answers, removing index 2 gives min(2, 1) = 1; removing index 0 gives 0, where
    // the next answer has moved in.
    return std::min(index, static_cast<int>(answers.size()) - 1);
}

int WorksheetAnswerList::FindCurrent() const {
    const auto found = std::find(answers.begin(), answers.end(), correct);
    return found == answers.end() ? 0 : static_cast<int>(found - answers.begin());
}

void WorksheetAnswerList::SetCurrentFromIndex(int index) {
    correct = GetAnswer(index);
}

void WorksheetAnswerList::WriteAnswers(kvLib::kvINIFile& file, const std::vector<std::string>& list,
                                       const std::string& newName) {
    answers = list;
    if (!newName.empty())
        name = newName;
    const kvLib::CharString section(name.c_str());
    // Old keys must go first: after a list shrinks from five answers to three, answer4 would
    // otherwise linger and ReadAnswers would read on into it.
    file.DeleteSection(section);
    for (size_t i = 0; i < answers.size(); ++i)
        file.SetString(section, kvLib::CharString(AnswerKeyName(static_cast<int>(i)).c_str()),
                       kvLib::CharString(answers[i].c_str()));
    // Stored under answer0, which ReadAnswers does not ask for because it starts at answer1, so
    // the list reads back as empty.
    if (answers.empty())
        file.SetString(section, kvLib::CharString(AnswerKeyName(-1).c_str()), kvLib::CharString(kEmptyListPlaceholder));
    file.Save();
    modified = false;
}

// Appends without clearing, so it expects an empty list such as the fresh one in
// ReadAllAnswerLists.
void WorksheetAnswerList::ReadAnswers(const kvLib::kvINIFile& file) {
    std::string value;
    for (int i = 0; ReadKey(file, name, AnswerKeyName(i), value); ++i)
        answers.push_back(value);
    modified = false;
}

WorksheetAnswerList& CurrentMultChoice() {
    return State().current;
}

void ResetCurrentMultChoice() {
    if (!State().locked)
        State().current = WorksheetAnswerList{};
}

void SetMultChoiceLocked(bool locked) {
    State().locked = locked;
}

bool IsMultChoiceLocked() {
    return State().locked;
}

std::vector<WorksheetAnswerList> ReadAllAnswerLists(const kvLib::kvINIFile& file) {
    std::vector<WorksheetAnswerList> lists;
    for (const kvLib::INISection& section : file.GetSections()) {
        WorksheetAnswerList list;
        list.name = section.name.GetText();
        if (list.name.empty())
            continue;
        list.ReadAnswers(file);
        lists.push_back(std::move(list));
    }
    return lists;
}

WorksheetGradeRecord LoadWorksheetOptions() {
    WorksheetGradeRecord record;
    if (CountOtherIncis(OtherTag::WorksheetOptions, kRecordCmper) < kRecordIncis)
        return record;
    // Loaded into a local array first, so a short or failed load returns the defaults and not a
    // half-filled record.
    int16_t words[WorksheetGradeRecord::kWords] = {};
    if (LoadOtherMultiInci(OtherTag::WorksheetOptions, kRecordCmper, 0, words, sizeof words) !=
        static_cast<int>(sizeof words))
        return record;
    std::copy(std::begin(words), std::end(words), record.words);
    return record;
}

bool HasWorksheetOptions() {
    return CountOtherIncis(OtherTag::WorksheetOptions, kRecordCmper) >= kRecordIncis;
}

void SaveWorksheetOptions(const WorksheetGradeRecord& record) {
    SaveOtherMultiInci(OtherTag::WorksheetOptions, kRecordCmper, 0, record.words, sizeof record.words);
}

int16_t GradePercent(int16_t right, int16_t wrong, int16_t extra) {
    const int16_t total = static_cast<int16_t>(right + wrong);
    if (total == 0)
        return 0;
    // Extras cost half a point each, rounded up: 7 right, 3 wrong and 3 extra give (7 - 2) * 100 /
    // 10 = 50. Many extras push the score below zero, which the clamp turns into 0: 1 right, 1
    // wrong and 6 extra give -100.
    const int32_t score = (int32_t{right} - (int32_t{extra} + 1) / 2) * 100 / total;
    return static_cast<int16_t>(std::clamp<int32_t>(static_cast<int16_t>(score), 0, 100));
}

int16_t GradePercent(WorksheetGradeRecord& record) {
    using W = WorksheetGradeRecord;
    record.words[W::kScore] =
        GradePercent(record.words[W::kCorrect], record.words[W::kMissed], record.words[W::kExtra]);
    return record.words[W::kScore];
}
