/*
 * Turns a worksheet's data into one XML element and back, and keeps that text in the current
 * document. The multiple-choice list is no part of WorksheetData: writing takes it from
 * CurrentMultChoice() and parsing replaces it there, so the right list must be current before a
 * text is made. Free texts pass through Escaped and Unescaped, while the type letter, the numbers
 * and the flags are written as they are. The stored text is also the mark of a worksheet, so
 * saving an empty one removes the record instead of leaving a blank one.
 */
#include "Scv/Wizards/WorksheetData.h"

#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/ScvString.h"
#include "Scv/Wizards/WorksheetsUtils.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr uint16_t kTextCmper = 1;
constexpr size_t kMostVersionText = 255;

const XmlTag kSegment("RizorevSegment"), kVersion("version"), kQuestion("question"), kComment("comment"), kType("type"),
    kNumPlays("numPlays"), kPlayEntry("playEntry"), kTempo("tempo"), kTFAnswer("TFAnswer"), kMultChoice("multChoice"),
    kListName("listName"), kCorrect("correct");

// Typed texts are escaped, so that a "<" in a question cannot end or open an element.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// Undoes Escaped in a single pass. Text already replaced is not looked at again, so "&amp;lt;"
// gives the typed "&lt;" and not "<". An ampersand that starts none of the three entities is
// copied as it stands.
std::string Unescaped(const std::string& text) {
    static const std::pair<const char*, char> kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}};
    std::string out;
    for (size_t at = 0; at < text.size();) {
        bool replaced = false;
        for (const auto& [entity, c] : kEntities) {
            if (text.compare(at, std::strlen(entity), entity) == 0) {
                out += c;
                at += std::strlen(entity);
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += text[at++];
    }
    return out;
}

std::string TextElement(const XmlTag& tag, const std::string& text) {
    return WrapInXMLTag(tag, Escaped(text));
}

// Leaves out untouched when the element is missing, so that the caller's default stands.
bool ParseText(const std::string& text, const XmlTag& tag, std::string& out) {
    std::string raw;
    if (!ParseXMLDataFromString(text, tag, raw))
        return false;
    out = Unescaped(raw);
    return true;
}

} // namespace

std::string WorksheetData::GetTypeStr() const {
    switch (type) {
    case TrueFalse:
        return "T";
    case MultChoice:
        return "M";
    default:
        return "N";
    }
}

void WorksheetData::SetTypeByStr(const std::string& text) {
    // "M" is tested first; for the rest StringToBool decides between true/false and notation.
    type = text == "M" ? MultChoice : StringToBool(text) ? TrueFalse : NotationType;
}

std::string WorksheetData::GetNumPlaybacksStr() const {
    return std::to_string(GetNumPlaybacks());
}

int32_t WorksheetData::SetNumPlaybacksStr(const std::string& text) {
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    int64_t value = 0;
    // The value is held at INT32_MAX at each digit, so a long number cannot overflow: " -12x"
    // gives -12, "99999999999" gives 2147483647. The "-1" written for a count not set reads back
    // as -1.
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
        value = std::min<int64_t>(value * 10 + (text[at] - '0'), INT32_MAX);
    numPlaybacks = static_cast<int32_t>(negative ? -value : value);
    return numPlaybacks;
}

std::string MakeMultChoiceXML() {
    const WorksheetAnswerList& list = CurrentMultChoice();
    std::string body = TextElement(kListName, list.name) + TextElement(kCorrect, list.correct);
    // The tag of each answer is made from its index, counting from 0, because the reader finds the
    // answers again by counting up the same way.
    for (size_t i = 0; i < list.answers.size(); ++i)
        body += TextElement(GetAnswerXMLTag(static_cast<int>(i)), list.answers[i]);
    return WrapInXMLTag(kMultChoice, body);
}

std::string MakeWorksheetXML(const WorksheetData& data) {
    return MakeWorksheetXML(data, GetWorksheetVersionText());
}

std::string MakeWorksheetXML(const WorksheetData& data, const std::string& version) {
    std::string body = TextElement(kVersion, version);
    body += TextElement(kQuestion, data.question) + TextElement(kComment, data.comment);
    body += WrapInXMLTag(kType, data.GetTypeStr()) + WrapInXMLTag(kNumPlays, data.GetNumPlaybacksStr());
    body += WrapInXMLTag(kPlayEntry, BoolToString(data.playEntry)) + WrapInXMLTag(kTempo, BoolToString(data.tempo));
    body += WrapInXMLTag(kTFAnswer, BoolToString(data.tfAnswer)) + MakeMultChoiceXML();
    return WrapInXMLTag(kSegment, body);
}

// Builds the list aside and then replaces the current one whole, so that nothing of the former
// list remains, even when the text holds no list at all.
void ParseMultChoiceXML(const std::string& text) {
    WorksheetAnswerList list;
    ParseText(text, kListName, list.name);
    ParseText(text, kCorrect, list.correct);
    std::string answer;
    // Ends at the first index without an element: with answers 0, 1 and 3 in the text, only 0 and
    // 1 are read.
    for (int i = 0; ParseText(text, GetAnswerXMLTag(i), answer); ++i) {
        list.answers.push_back(answer);
        list.modified = true;
    }
    CurrentMultChoice() = std::move(list);
}

// Parsing has a side effect: the last step replaces the current multiple-choice list, even for a
// caller that only wants to know the type.
WorksheetData ParseWorksheetXML(const std::string& text) {
    WorksheetData data;
    std::string value;
    ParseText(text, kQuestion, data.question);
    ParseText(text, kComment, data.comment);
    if (ParseXMLDataFromString(text, kType, value))
        data.SetTypeByStr(value);
    if (ParseXMLDataFromString(text, kNumPlays, value))
        data.SetNumPlaybacksStr(value);
    if (ParseXMLDataFromString(text, kPlayEntry, value))
        data.playEntry = StringToBool(value);
    if (ParseXMLDataFromString(text, kTempo, value))
        data.tempo = StringToBool(value);
    if (ParseXMLDataFromString(text, kTFAnswer, value))
        data.tfAnswer = StringToBool(value);
    ParseMultChoiceXML(text);
    return data;
}

std::string LoadWorksheetText() {
    ScvString text;
    // A result of 0 or below counts as no text, and the document then is no worksheet.
    if (LoadOtherScvString(OtherTag::WorksheetText, kTextCmper, 0, text) <= 0)
        return {};
    return text.GetText();
}

void SaveWorksheetText(const std::string& text) {
    if (text.empty())
        DeleteOtherRecords(OtherTag::WorksheetText, kTextCmper);
    else
        SaveOtherString(OtherTag::WorksheetText, kTextCmper, 0, text.c_str());
}

bool HasWorksheetText() {
    return !LoadWorksheetText().empty();
}

std::string GetWorksheetVersionText() {
    SCOREFILEHEADER header;
    header.LoadFromDocument();
    ScvString code, date, program;
    header.GetVersionTexts(kSavedBlock, code, date, program);
    std::string text = program.GetText();
    // Cuts by bytes, before the text is escaped for the XML.
    if (text.size() > kMostVersionText)
        text.resize(kMostVersionText);
    return text;
}
