#pragma once
// A worksheet's description as the document keeps it: the question, a comment, the kind of question (notation:
// the student writes in layer 1 and the answer key lies in layer 4; true/false; multiple choice), the playbacks
// allowed, the tempo and true/false answers and the multiple-choice list, written as one XML element. A document
// is a worksheet while it holds such a text.

#include <cstdint>
#include <string>

struct WorksheetData {
    enum Type : int32_t { NotationType = 0, TrueFalse = 1, MultChoice = 2 };

    std::string question;
    std::string comment;
    int32_t type = NotationType;
    int32_t numPlaybacks = -1; // not set
    bool playEntry = false;
    bool tempo = false;
    bool tfAnswer = true;

    // "N", "T" or "M"; "M" reads as multiple choice, "T" as true/false, anything else as notation.
    std::string GetTypeStr() const;
    void SetTypeByStr(const std::string& text);
    // The playbacks a question allows (-1 when not set), and the same as its decimal text.
    int32_t GetNumPlaybacks() const { return numPlaybacks; }
    std::string GetNumPlaybacksStr() const;
    // The leading decimal number (blanks and a sign before it allowed); 0 without one.
    int32_t SetNumPlaybacksStr(const std::string& text);
};

// The whole "RizorevSegment" element of the data and of the current multiple-choice list, with the version text
// of the current document (or the one given).
std::string MakeWorksheetXML(const WorksheetData& data);
std::string MakeWorksheetXML(const WorksheetData& data, const std::string& version);
std::string MakeMultChoiceXML();
// The data of a worksheet text, each element missing left at its default; the text's multiple-choice list becomes
// the current one.
WorksheetData ParseWorksheetXML(const std::string& text);
void ParseMultChoiceXML(const std::string& text);

// The current document's worksheet text (empty when it is none); saving an empty text removes it.
std::string LoadWorksheetText();
void SaveWorksheetText(const std::string& text);
bool HasWorksheetText();
// The program that saved the document, as its file header describes it.
std::string GetWorksheetVersionText();
