/*
 * Turns the text of a road script into steps, or into one message for each line that does not
 * read. ParseRoadScript cuts the text into lines, Words cuts a line into words, and a LineParser,
 * built anew for the line, picks a reader by the first word and lets it fill the RoadStep. The
 * readers share the word list and a cursor, next_, and answer with an empty string for success or
 * with the text of the fault. A quoted text travels as a word that still has its opening quote,
 * which is how the readers tell texts from keywords. RoadStep's fields are shared by many kinds of
 * step, so what x, text or number holds depends on kind.
 */
#include "RoadScript.h"

#include "Platform/Mfc/WinUser.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <iterator>
#include <optional>

namespace {

// Key names, message answers and colours are compared through this, so they may be written in
// either case. Verbs and keywords such as "staff" or "with" are not, and have to be in small
// letters.
std::string Lower(std::string_view text) {
    std::string out(text);
    // The parameter is unsigned char because tolower is undefined for a negative value other than
    // EOF, which a char above 0x7F can be.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// The rest of a quoted text from i (past its opening quote) to its closing quote added to the word, \" and \\ taken as
// the character they escape; i then past the closing quote. False when the text is not closed.
bool TakeQuoted(std::string_view line, size_t& i, std::string& word) {
    while (i < line.size()) {
        // A backslash escapes just a quote or another backslash. Before other characters it stays
        // as written, so "a\b" keeps its backslash while "a\\b" comes out with one, too.
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
            word += line[i + 1];
            i += 2;
        } else if (line[i] == '"') {
            ++i;
            return true;
        } else {
            word += line[i++];
        }
    }
    // The line ended inside the quotes. The word then holds what was read so far, and the caller
    // drops it with the rest of the line.
    return false;
}

// The words of a line; a quoted text is one word (its quotes kept as the first character, so that "\"menu\"" is no
// keyword). Empty with an error for an unclosed quote.
std::vector<std::string> Words(std::string_view line, std::string& error) {
    // A word that begins with a quote ends at its closing quote even if no blank follows, so "a"b
    // is two words. A quote met later in a word does not end it: 60="String A" is one word.
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] == '"') {
            // With the quote kept, an empty text "" is still a word, one character long, and can
            // be told from a missing one.
            word = "\"";
            ++i;
            if (!TakeQuoted(line, i, word)) {
                error = "a text in double quotes is not closed";
                return {};
            }
        } else {
            // A quoted text inside a word (a dialog item's text, ID="a text") stays in it with its opening quote.
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) {
                if (line[i] != '"') {
                    word += line[i++];
                    continue;
                }
                // The opening quote goes into the word and the closing one is dropped by
                // TakeQuoted, so 60="a text" becomes 60="a text without its last character.
                // DialogItems counts on this form.
                word += line[i++];
                if (!TakeQuoted(line, i, word)) {
                    error = "a text in double quotes is not closed";
                    return {};
                }
            }
        }
        words.push_back(word);
    }
    return words;
}

// Holds for words made by Words, where a leading quote can come from nothing but a quoted text.
bool IsQuoted(const std::string& word) {
    return !word.empty() && word[0] == '"';
}

// The whole word has to be a decimal integer that fits an int. "12x" stops before the end, an
// empty word or "+5" does not start, and a number too large reports an error; all of them give
// nullopt, never a partial value.
std::optional<int> Number(const std::string& word) {
    int value = 0;
    const char* end = word.data() + word.size();
    auto [at, fault] = std::from_chars(word.data(), end, value);
    if (fault != std::errc() || at != end)
        return std::nullopt;
    return value;
}

// The names are in small letters because ParseRoadKey lowers its input before it compares; an
// entry with a capital would not be found.
struct NamedKey {
    const char* name;
    int vk;
};
// Several names may lead to one key, as delete and del do. Plus needs a name because "+" itself
// separates the modifiers: of "ctrl++" the bare "+" would be left, which is neither a letter, a
// digit nor a name here.
constexpr NamedKey kNamedKeys[] = {
    {"delete", VK_DELETE},
    {"del", VK_DELETE},
    {"backspace", VK_BACK},
    {"return", VK_RETURN},
    {"enter", VK_RETURN},
    {"escape", VK_ESCAPE},
    {"esc", VK_ESCAPE},
    {"tab", VK_TAB},
    {"space", VK_SPACE},
    {"up", VK_UP},
    {"down", VK_DOWN},
    {"left", VK_LEFT},
    {"right", VK_RIGHT},
    {"pageup", VK_PRIOR},
    {"pagedown", VK_NEXT},
    {"home", VK_HOME},
    {"end", VK_END},
    {"insert", VK_INSERT},
    {"plus", VK_OEM_PLUS},
    {"minus", VK_OEM_MINUS},
    {"apps", VK_APPS},
    // The keypad's keys, and the main keyboard's punctuation by its key caps.
    {"kp0", 0x60},
    {"kp1", 0x61},
    {"kp2", 0x62},
    {"kp3", 0x63},
    {"kp4", 0x64},
    {"kp5", 0x65},
    {"kp6", 0x66},
    {"kp7", 0x67},
    {"kp8", 0x68},
    {"kp9", 0x69},
    {"kpmultiply", 0x6A},
    {"kpplus", 0x6B},
    {"kpminus", 0x6D},
    {"kpperiod", 0x6E},
    {"kpslash", 0x6F},
    {"equals", 0xBB},
    {"period", 0xBE},
    {"slash", 0xBF},
    {"grave", 0xC0},
    {"backslash", 0xDC},
};

// A word of the script and the Windows button id it stands for.
struct Answer {
    const char* word;
    int id;
};
// The order matters: DialogAnswer passes the third and fourth entries, ok and cancel, by their
// position. An entry added before them, or a change of order, would alter which buttons
// answer-dialog takes.
constexpr Answer kMessageAnswers[] = {
    {"yes", IDYES}, {"no", IDNO}, {"ok", IDOK}, {"cancel", IDCANCEL}, {"retry", IDRETRY}};

// One line's step; an empty error when it reads.
class LineParser {
public:
    // The step is held by reference and filled in place, so it must outlive the parser. The list
    // must have at least one word, since Parse reads the first without asking.
    LineParser(std::vector<std::string> words, RoadStep& step) : words_(std::move(words)), step_(step) {}

    // Returns an empty string when the line reads, or else the message without its line number.
    // After a fault the step may be partly filled; ParseRoadScript then leaves it out of the
    // result.
    std::string Parse() {
        // The verbs read by a reader of their own, the verbs of one path (an answer that may be "cancel" or not), and
        // the verbs of no more words.
        struct Reader {
            const char* verb;
            // A pointer to a member function, called on this parser, so a reader in the table
            // takes no arguments. Verbs whose reader needs some, such as the verb itself or a
            // flag, are handled by the tests after the tables.
            std::string (LineParser::*read)();
        };
        // Whole words are compared, so "expect" does not catch "expect-menu" and the order of the
        // entries is free. A new verb without parameters needs an entry here and a method that
        // ends the line, mostly through Done.
        static constexpr Reader kReaders[] = {
            {"menu", &LineParser::Menu},
            {"command", &LineParser::Command},
            {"set-window", &LineParser::SetWindow},
            {"press", &LineParser::Press},
            {"click-cell", &LineParser::ClickCell},
            {"expect-cell", &LineParser::ExpectCell},
            {"view", &LineParser::ViewPart},
            {"type", &LineParser::Type},
            {"click", &LineParser::Click},
            {"drag", &LineParser::Drag},
            {"answer-menu", &LineParser::MenuAnswer},
            {"answer-file", &LineParser::FileAnswer},
            {"answer-audio-file", &LineParser::AudioAnswer},
            {"answer-color", &LineParser::ColorAnswer},
            {"expect", &LineParser::Expect},
            {"expect-menu", &LineParser::ExpectMenu},
            {"expect-command", &LineParser::ExpectCommand},
            {"expect-file-text", &LineParser::FileText},
            {"expect-file-start", &LineParser::FileStart},
            {"expect-pdf-text", &LineParser::PdfText},
            {"expect-pdf-page-size", &LineParser::PdfPageSize},
            {"expect-pdf-pages", &LineParser::PdfPages},
            {"midi-in", &LineParser::MidiIn},
            {"expect-audio", &LineParser::ExpectAudio},
            {"put-file", &LineParser::PutFile},
            {"expect-control-text", &LineParser::ExpectControlText},
            {"start", &LineParser::Start},
            {"expect-file-line", &LineParser::FileLine},
            {"expect-midi-texts", &LineParser::MidiTexts},
            {"run", &LineParser::RunProgram},
        };
        struct PathStep {
            const char* verb;
            RoadStep::Kind kind;
            // This changes the wording of the error alone. The word "cancel" is stored in text
            // like a path, and whoever runs the step has to recognise it.
            bool mayCancel;
        };
        // These verbs differ in kind and in nothing else that is read: one path and then the end
        // of the line.
        static constexpr PathStep kPathSteps[] = {
            {"answer-folder", RoadStep::Kind::AnswerFolder, true},
            {"expect-file", RoadStep::Kind::ExpectFile, false},
            {"expect-dump", RoadStep::Kind::ExpectDump, false},
            {"keep-dump", RoadStep::Kind::KeepDump, false},
            {"expect-playback", RoadStep::Kind::ExpectPlayback, false},
            {"expect-midi-capture", RoadStep::Kind::ExpectMidiCapture, false},
            {"expect-midi-events", RoadStep::Kind::ExpectMidiEvents, false},
            {"expect-midi-notes", RoadStep::Kind::ExpectMidiNotes, false},
            {"expect-midi-export", RoadStep::Kind::ExpectMidiExport, false},
            {"capture-wave", RoadStep::Kind::CaptureWave, false},
            {"save-view", RoadStep::Kind::SaveView, false},
            {"save-clipboard-midi", RoadStep::Kind::SaveClipboardMidi, false},
            {"put-clipboard-midi", RoadStep::Kind::PutClipboardMidi, false},
        };
        struct BareStep {
            const char* verb;
            RoadStep::Kind kind;
        };
        static constexpr BareStep kBareSteps[] = {
            // The auto-save interval passed: the main window's next timer tick runs the pass.
            {"auto-save-tick", RoadStep::Kind::AutoSaveTick},
            {"capture-midi", RoadStep::Kind::CaptureMidi},
            {"wait-microphone", RoadStep::Kind::WaitMicrophone},
            {"expect-view-as-redrawn", RoadStep::Kind::ExpectViewAsRedrawn},
        };
        // The verb is copied, not referred to, because some readers shorten the word list while
        // they work.
        const std::string verb = words_[0];
        next_ = 1;
        for (const auto& [name, read] : kReaders)
            if (verb == name)
                return (this->*read)();
        for (const auto& [name, kind, mayCancel] : kPathSteps)
            if (verb == name)
                return PathAnswer(kind, verb, mayCancel);
        for (const auto& [name, kind] : kBareSteps)
            if (verb == name) {
                // The kind is the whole step; Done refuses a line such as "capture-midi now".
                step_.kind = kind;
                return Done(verb);
            }
        if (verb == "keys" || verb == "key")
            return Keys(verb);
        if (verb == "double-click") {
            // Without "tool" the verb is an ordinary click with the double flag set, so
            // "double-click page 1 10 10" goes through Click and keeps the kind ClickPage.
            if (More() && Peek() == "tool") {
                ++next_;
                step_.kind = RoadStep::Kind::DoubleClickTool;
                if (!TakeNumber(step_.number, 1))
                    return "double-click tool: expected the tool's command id, found " + Found();
                // HeldKey answers with an empty string both when no key is named and when one was
                // read, so a non-empty answer is a real fault.
                if (std::string fault = HeldKey("double-click tool"); !fault.empty())
                    return fault;
                return Done("double-click tool");
            }
            step_.doubleClick = true;
            return Click();
        }
        if (verb == "wheel") {
            step_.kind = RoadStep::Kind::Wheel;
            // Taken before the number is read. TakeNumber accepts 0 and moves on, so asking
            // afterwards would name the following word: for "wheel 0" the message would speak of
            // the end of the line and not of "0".
            const std::string found = Found();
            // The range is that of a signed 16-bit number, the size in which Windows hands a wheel
            // delta to a window. 0 would be no movement and is refused.
            if (!TakeNumber(step_.number, -0x8000, 0x7FFF) || step_.number == 0)
                return "wheel: expected the wheel's delta (120 a notch, negative to scroll down), found " + found;
            return Done(verb);
        }
        if (verb == "right-click") {
            // Set before Click because the readers below it leave this flag alone; "right-click
            // ruler left 792" thus keeps the kind of a plain ruler click.
            step_.rightButton = true;
            return Click();
        }
        if (verb == "answer-message")
            return Button(RoadStep::Kind::AnswerMessage, verb, kMessageAnswers, std::size(kMessageAnswers));
        if (verb == "answer-dialog")
            return DialogAnswer(verb);
        if (verb == "expect-pdf-ink")
            return PdfArea(RoadStep::Kind::ExpectPdfInk, verb, false);
        if (verb == "expect-pdf-blank")
            return PdfArea(RoadStep::Kind::ExpectPdfBlank, verb, false);
        if (verb == "expect-pdf-differs")
            return PdfArea(RoadStep::Kind::ExpectPdfDiffers, verb, true);
        if (verb == "expect-pdf-same")
            return PdfArea(RoadStep::Kind::ExpectPdfSame, verb, true);
        if (verb == "mixer" || verb == "expect-mixer")
            return Mixer(verb);
        return "expected a step (menu, command, keys, type, click, answer-..., expect...), found \"" + verb + "\"";
    }

private:
    // The cursor may stand just past the last word. Peek does not check for that, so More has to
    // be asked first.
    bool More() const { return next_ < words_.size(); }
    const std::string& Peek() const { return words_[next_]; }
    // Names the word at the cursor, so a message is right only if the cursor still stands on the
    // word that failed. The Take methods keep to this by moving on after a success and staying put
    // otherwise. A quoted text appears with its opening quote, as the word carries it.
    std::string Found() const { return More() ? "\"" + Peek() + "\"" : "the end of the line"; }
    // Ends a reader: words left over are a fault, which catches a misspelt option that no branch
    // has taken.
    std::string Done(const std::string& verb) const {
        return More() ? verb + ": expected the end of the line, found \"" + Peek() + "\"" : std::string();
    }
    // A quoted text as the next word.
    bool TakeText(std::string& text) {
        // An unquoted word is refused even where it would be clear, so a forgotten quote is
        // reported at its place. An empty text "" is accepted here; callers that need content
        // check for it themselves.
        if (!More() || !IsQuoted(Peek()))
            return false;
        text = Peek().substr(1);
        ++next_;
        return true;
    }
    // The word as the next word.
    bool TakeWord(const char* word) {
        // A quoted word starts with its quote and so is not equal to a keyword: "\"in\"" is a
        // text, and in without quotes is the keyword.
        if (!More() || Peek() != word)
            return false;
        ++next_;
        return true;
    }
    // "with key K" next: a letter, a digit or space held down during the verb's click.
    std::string HeldKey(const std::string& verb) {
        // Both following words are checked before the cursor moves, because "with" also introduces
        // the modifiers of a click. For "with ctrl+shift" this returns empty-handed and leaves the
        // words for Click to read.
        if (!More() || Peek() != "with" || next_ + 1 >= words_.size() || words_[next_ + 1] != "key")
            return {};
        next_ += 2;
        const std::string key = More() ? Peek() : std::string();
        if (key == "space") {
            step_.clickHeldKey = VK_SPACE;
        } else if (key.size() != 1 || !std::isalnum(static_cast<unsigned char>(key[0]))) {
            // The cursor is still on the faulty word, since it moves past the key just after a
            // good one. For "with key ab" the message names "ab".
            return verb + " ... with key: expected a letter, a digit or space, found " + Found();
        } else {
            // Windows uses the capital's character code as the virtual key of a letter, and the
            // digit's own code for a digit, which toupper leaves as it is.
            step_.clickHeldKey = std::toupper(static_cast<unsigned char>(key[0]));
        }
        ++next_;
        return {};
    }
    // A number as the next word, taken only when it lies in the range.
    bool TakeNumber(int& value, int lowest = INT_MIN, int highest = INT_MAX) {
        if (!More())
            return false;
        // The value is written and the cursor moved after both checks, so on a failure the step
        // keeps what it had and Found names the word.
        const std::optional<int> n = Number(Peek());
        if (!n || *n < lowest || *n > highest)
            return false;
        value = *n;
        ++next_;
        return true;
    }

    // Reads to the end of the line, so ExpectMenu has to take its state word or key text off the
    // list before it calls this.
    std::string Menu() {
        step_.kind = RoadStep::Kind::Menu;
        std::string item;
        for (; More(); ++next_) {
            // A separator is a bare ">" standing as a word of its own. A quoted ">" arrives with
            // its quote in front and is joined into the item's text.
            if (Peek() == ">") {
                // Catches a line that starts with ">" and two separators in a row, either of which
                // would put an empty item into the path.
                if (item.empty())
                    return "menu: expected a menu item's text before \">\"";
                step_.path.push_back(item);
                item.clear();
            } else {
                // Unquoted words are joined by one blank however many the script had; a text in
                // quotes keeps its own blanks.
                item += (item.empty() ? "" : " ") + (IsQuoted(Peek()) ? Peek().substr(1) : Peek());
            }
        }
        // Nothing follows the last separator. An empty path means that the line had no items;
        // otherwise it ended in ">", as "menu File >" does.
        if (item.empty())
            return step_.path.empty() ? "menu: expected the items from the menu bar down, as in \"menu File > Open\""
                                      : "menu: expected a menu item's text after the last \">\"";
        step_.path.push_back(item);
        if (step_.path.size() < 2)
            return "menu: expected at least a menu of the bar and one of its items, as in \"menu File > Open\"";
        return {};
    }

    // The state word that ends an expect-menu or expect-command step.
    static bool IsItemState(const std::string& word) {
        // "absent" is left out because ExpectCommand uses this test too and does not take that
        // word; ExpectMenu asks for it separately.
        return word == "checked" || word == "unchecked" || word == "greyed" || word == "enabled";
    }

    std::string ExpectMenu() {
        // expect-menu Edit > Cut keys "Ctrl+X": the keys the item shows after its name.
        if (words_.size() >= 4 && words_[words_.size() - 2] == "keys" && IsQuoted(words_.back())) {
            step_.text2 = words_.back().substr(1);
            // Menu reads up to the end of the list, so "keys" and its text have to go first, or
            // they would become part of the last item's name.
            words_.resize(words_.size() - 2);
            const std::string error = Menu();
            // Menu's messages begin with "menu: ", so the prefix turns them into messages of
            // "expect-menu: ".
            if (!error.empty())
                return "expect-" + error;
            // Set after the call, since Menu has put its own kind into the step.
            step_.kind = RoadStep::Kind::ExpectMenu;
            step_.text = "keys";
            return {};
        }
        if (words_.size() < 2 || !(IsItemState(words_.back()) || words_.back() == "absent"))
            return "expect-menu: expected the items from the menu bar down and then checked, unchecked, greyed, "
                   "enabled or absent, as in \"expect-menu Simple > Play Entered Notes checked\"";
        // Three words are the verb, one menu and "absent". This case does not go through Menu,
        // which demands at least two items.
        if (words_.back() == "absent" && words_.size() == 3) {
            step_.kind = RoadStep::Kind::ExpectMenu;
            step_.path = {words_[1]};
            step_.text = "absent";
            return {};
        }
        // The state is copied before the word is removed, and removed before Menu runs, for "Dot
        // checked" would otherwise be taken as an item's name.
        const std::string state = words_.back();
        words_.pop_back();
        const std::string error = Menu();
        if (!error.empty())
            return "expect-" + error;
        step_.kind = RoadStep::Kind::ExpectMenu;
        step_.text = state;
        return {};
    }

    std::string ExpectCommand() {
        step_.kind = RoadStep::Kind::ExpectCommand;
        if (!TakeNumber(step_.number, 1, 0xFFFF))
            return "expect-command: expected a command id from 1 to 65535, found " + Found();
        // The word is looked at first and taken after, so that a wrong state such as "pressed" is
        // still at the cursor for the message.
        if (!More() || !IsItemState(Peek()))
            return "expect-command: expected checked, unchecked, greyed or enabled, found " + Found();
        step_.text = Peek();
        ++next_;
        return Done("expect-command");
    }

    std::string MenuAnswer() {
        step_.kind = RoadStep::Kind::AnswerMenu;
        // Takes the remaining words as one text, which is why no check for leftovers follows. For
        // "answer-menu Time Signature" the text grows from "Time" to "Time Signature".
        for (; More(); ++next_)
            step_.text += (step_.text.empty() ? "" : " ") + (IsQuoted(Peek()) ? Peek().substr(1) : Peek());
        return step_.text.empty() ? "answer-menu: expected the text of a popup menu's item" : std::string();
    }

    std::string Command() {
        step_.kind = RoadStep::Kind::Command;
        if (!TakeNumber(step_.number, 1, 0xFFFF))
            return "command: expected a command id from 1 to 65535, found " + Found();
        return Done("command");
    }

    // press ID in "WINDOW": the button of a window that is not a modal dialog (a modeless window such as the
    // Score Manager), clicked as the mouse clicks it.
    std::string Press() {
        step_.kind = RoadStep::Kind::Press;
        if (!TakeNumber(step_.number, 1, 0xFFFF))
            return "press: expected a control id from 1 to 65535, found " + Found();
        // The two tests run in order and stop at the first failure, so the message names "in" as
        // missing or the title as unquoted, whichever comes first.
        if (!TakeWord("in") || !TakeText(step_.text))
            return "press: expected in \"WINDOW TITLE\" after the id, found " + Found();
        return Done("press");
    }

    // set-window "WINDOW" ITEMS: the items of a window that is not a modal dialog (a modeless window such as the
    // virtual-instrument set-up), set as answer-dialog sets a dialog's, and the texts it must hold.
    std::string SetWindow() {
        step_.kind = RoadStep::Kind::SetWindow;
        if (!TakeText(step_.text))
            return "set-window: expected the window's title in double quotes, found " + Found();
        // The items are copied out before the list is cut. DialogItems then walks its own vector
        // and does not use the cursor.
        std::vector<std::string> items(words_.begin() + static_cast<std::ptrdiff_t>(next_), words_.end());
        words_.resize(next_);
        if (items.empty())
            return "set-window: expected the items after the title";
        // The same item forms as in a dialog's answer; the verb passed on is what the messages
        // begin with.
        return DialogItems("set-window", items);
    }

    // click-cell ID row R column C [at N%] in "WINDOW": a cell of a table (a list) of a window that is not a modal
    // dialog, clicked as the mouse clicks it: across the cell at the share of its width (50% unless given), in the
    // middle of its height.
    std::string ClickCell() {
        // The row goes to x and the column to y, both counted from 0, with the control's id in
        // number and the window's title in text.
        step_.kind = RoadStep::Kind::ClickCell;
        if (!TakeNumber(step_.number, 1, 0xFFFF))
            return "click-cell: expected a control id from 1 to 65535, found " + Found();
        if (!TakeWord("row") || !TakeNumber(step_.x, 0, 0x7FFF))
            return "click-cell: expected row N after the id, found " + Found();
        if (!TakeWord("column") || !TakeNumber(step_.y, 0, 0xFF))
            return "click-cell: expected column N after the row, found " + Found();
        if (More() && Peek() == "at") {
            ++next_;
            const std::string share = More() ? Peek() : std::string();
            // The share must end in "%" and have something before it: "25%" reads as 25, while
            // "25" and a lone "%" give no value. The cursor is still on the word, so the message
            // can name it.
            const std::optional<int> n =
                share.size() > 1 && share.back() == '%' ? Number(share.substr(0, share.size() - 1)) : std::nullopt;
            if (!n || *n < 0 || *n > 100)
                return "click-cell: expected a share of the cell's width from 0% to 100% after \"at\", found " +
                       Found();
            step_.percent = *n;
            ++next_;
        }
        if (!TakeWord("in") || !TakeText(step_.text))
            return "click-cell: expected in \"WINDOW TITLE\" after the column, found " + Found();
        return Done("click-cell");
    }

    // expect-cell ID row R column C in "WINDOW" "TEXT": the text a cell of a table shows.
    std::string ExpectCell() {
        step_.kind = RoadStep::Kind::ExpectCell;
        if (!TakeNumber(step_.number, 1, 0xFFFF))
            return "expect-cell: expected a control id from 1 to 65535, found " + Found();
        if (!TakeWord("row") || !TakeNumber(step_.x, 0, 0x7FFF))
            return "expect-cell: expected row N after the id, found " + Found();
        if (!TakeWord("column") || !TakeNumber(step_.y, 0, 0xFF))
            return "expect-cell: expected column N after the row, found " + Found();
        // The first text is the window's title and the second the cell's. The second may be empty,
        // which expects a cell that shows nothing.
        if (!TakeWord("in") || !TakeText(step_.text) || !TakeText(step_.text2))
            return "expect-cell: expected in \"WINDOW TITLE\" \"TEXT\" after the column, found " + Found();
        return Done("expect-cell");
    }

    // view part N: the active window shows the document's N-th linked part (0: the score), as its view's part
    // switch does.
    std::string ViewPart() {
        step_.kind = RoadStep::Kind::ViewPart;
        // 0 is accepted on purpose, as it selects the score and not a part.
        if (!TakeWord("part") || !TakeNumber(step_.number, 0, 512))
            return "view: expected part N (0: the score), found " + Found();
        return Done("view");
    }

    std::string Keys(const std::string& verb) {
        step_.kind = RoadStep::Kind::Keys;
        for (; More(); ++next_) {
            // A new key for each word, so the modifiers of one chord do not carry over to the
            // next: in "alt+f o" the o is plain.
            RoadKey key;
            if (!ParseRoadKey(Peek(), key))
                return verb +
                       ": expected a key (a letter, a digit, F1-F24, Delete, Return, Escape, Tab, Space, an "
                       "arrow, PageUp, PageDown, Home, End, Insert, Plus, Minus, Backspace, Kp0-Kp9, KpPlus, KpMinus, "
                       "KpMultiply, KpSlash, KpPeriod, Equals, Period, Slash, Grave, Backslash, with ctrl+, shift+ "
                       "or alt+ before it), found \"" +
                       Peek() + "\"";
            step_.keys.push_back(key);
        }
        if (step_.keys.empty())
            return verb + ": expected a key after it, as in \"keys ctrl+s\"";
        // "key" and "keys" share this reader and the same kind; the singular just adds the check
        // that one key was given.
        if (verb == "key" && step_.keys.size() > 1)
            return "key: expected one key (\"keys\" takes several)";
        return {};
    }

    // Makes one keystroke per character of the text, so the step can be played like a Keys step,
    // and keeps the text itself as well.
    std::string Type() {
        step_.kind = RoadStep::Kind::Type;
        if (!TakeText(step_.text) || step_.text.empty())
            return "type: expected a text in double quotes, found " + Found();
        for (const char c : step_.text) {
            // Compared as unsigned, because the bytes of a non-ASCII character may be negative in
            // a char. Such a byte is refused here, as are tabs and line breaks.
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
                return "type: expected printable ASCII characters (use \"keys\" for the others)";
            RoadKey key;
            // The character is set for each keystroke; the virtual key is added for letters,
            // digits and the space. Punctuation such as "/" keeps the key's initial value of 0 and
            // goes by its character.
            key.character = static_cast<char16_t>(c);
            if (std::isalpha(static_cast<unsigned char>(c)))
                key.virtualKey = std::toupper(static_cast<unsigned char>(c));
            // Shift is given to capitals alone: "Ab" becomes A with Shift and then B without, with
            // the characters 'A' and 'b'.
            if (std::isupper(static_cast<unsigned char>(c)))
                key.modifiers = MK_SHIFT;
            else if (std::isdigit(static_cast<unsigned char>(c)))
                key.virtualKey = c;
            else if (c == ' ')
                key.virtualKey = VK_SPACE;
            step_.keys.push_back(key);
        }
        return Done("type");
    }

    // Reads what all clicks have in common around the reader of the target. Flags for the right
    // button or a double click have been set by Parse before this runs.
    std::string Click() {
        if (!More())
            return "click: expected \"page\", \"measure\", \"handle\" or \"ruler\", found the end of the line";
        // Copied because the cursor moves on, while the word is needed again for the "to" form and
        // for the message.
        const std::string where = Peek();
        ++next_;
        std::string fault;
        if (where == "page")
            fault = ClickPage();
        else if (where == "measure")
            fault = ClickMeasure();
        else if (where == "handle")
            fault = ClickHandle();
        else if (where == "ruler")
            fault = ClickRuler();
        else
            return "click: expected \"page\", \"measure\", \"handle\" or \"ruler\", found \"" + where + "\"";
        if (!fault.empty())
            return fault;
        // A second measure makes the click a drag from one place in the music to another. It is
        // offered for measures alone; after another target "to" is left over and Done reports it.
        if (where == "measure" && More() && Peek() == "to") {
            ++next_;
            if (!More() || Peek() != "measure")
                return "click measure ... to: expected \"measure\", found " + Found();
            ++next_;
            // ClickMeasure writes to the same fields for both ends, so the first end is saved
            // here, the second is read over it and moved to the to-fields, and the first is put
            // back. For "measure 1 staff 1 to measure 3 staff 2" number goes 1, 3, 1 and toMeasure
            // ends as 3.
            const RoadStep from = step_;
            if (fault = ClickMeasure(); !fault.empty())
                return fault;
            step_.dragToMeasure = true;
            // If the second measure has no share or pitch of its own, it takes over those of the
            // first, since ClickMeasure changes them just when they are named.
            step_.toMeasure = step_.number, step_.toStaff = step_.staff, step_.toPercent = step_.percent;
            step_.toHasPitch = step_.hasPitch, step_.toPitchStep = step_.pitchStep;
            step_.number = from.number, step_.staff = from.staff, step_.percent = from.percent;
            step_.hasPitch = from.hasPitch, step_.pitchStep = from.pitchStep;
        }
        // Must come before the test for "with" below, which would otherwise try to read "key" as a
        // modifier. When both are given, the held key therefore has to be written first.
        if (fault = HeldKey("click"); !fault.empty())
            return fault;
        if (More() && Peek() == "with") {
            ++next_;
            RoadKey held;
            // The held keys are named as a chord of modifiers on a letter: "with ctrl+shift" reads as such.
            if (!More() || !ParseRoadKey(Peek() + "+a", held) || held.modifiers == 0)
                return "click: expected the keys held after \"with\" (ctrl, shift, alt joined by +), found " + Found();
            // Just the modifiers are kept; the letter a was added so that ParseRoadKey had a key
            // to read. "ctrl+shift" is parsed as "ctrl+shift+a", and "hyper" fails as an unknown
            // modifier.
            step_.clickModifiers = held.modifiers;
            ++next_;
        }
        return Done("click");
    }

    // mixer staff N volume|pan to V; mixer master volume|reverb to V; mixer staff N click plays|solo|record; the
    // expect form names the control and its value, or a strip's route or sound name and its text.
    std::string Mixer(const std::string& verb) {
        // One reader serves both verbs: the plain form needs "to" before a value and "click"
        // before a switch, the expect form takes neither.
        const bool expect = verb == "expect-mixer";
        step_.kind = expect ? RoadStep::Kind::ExpectMixer : RoadStep::Kind::Mixer;
        // The window itself: shown (inside the screen, clear of the playback controls) or hidden.
        for (const char* state : {"shown", "hidden"})
            if (expect && TakeWord(state)) {
                // staff also tells what the step is about: -1 is the window, 0 the master strip,
                // and from 1 on a staff.
                step_.staff = -1;
                step_.text = state;
                return Done(verb);
            }
        if (TakeWord("master")) {
            step_.staff = 0;
        } else if (!TakeWord("staff") || !TakeNumber(step_.staff, 1)) {
            return verb + ": expected \"staff N\" or \"master\", found " + Found();
        }
        for (const char* name : {"route", "sound"})
            if (expect && step_.staff > 0 && More() && Peek() == name) {
                // The name asked for goes to text and the expected wording to text2. The master
                // strip, being staff 0, does not reach this.
                step_.text = name;
                ++next_;
                if (!TakeText(step_.text2))
                    return verb + ": expected the " + std::string(name) + "'s text in quotes, found " + Found();
                return Done(verb);
            }
        // In the expect form the word is not tried at all, so "expect-mixer staff 1 click solo"
        // stops at "click" with a fault.
        const bool click = !expect && TakeWord("click");
        static const char* kControls[] = {"volume", "pan", "reverb", "plays", "solo", "record"};
        for (const char* control : kControls)
            if (More() && Peek() == control) {
                step_.text = control;
                ++next_;
            }
        const bool isSwitch = step_.text == "plays" || step_.text == "solo" || step_.text == "record";
        // Outside the expect form, "click" and a switch have to come together: "solo to 1" and
        // "click volume" are both refused. The control's word has been taken by then, so for "solo
        // to 1" the message names "to".
        if (step_.text.empty() || (click != isSwitch && !expect))
            return verb + ": expected volume, pan or reverb (or \"click\" and plays, solo or record), found " + Found();
        if (click) {
            // Prefixed so that a click on solo is not the same text as the control solo that the
            // expect form checks.
            step_.text = "click-" + step_.text;
            return Done(verb);
        }
        if (!expect && !TakeWord("to"))
            return verb + ": expected \"to\" and the value, found " + Found();
        // One range serves all the controls, so a number that fits here need not suit the control
        // named.
        if (!TakeNumber(step_.number, -2, 215))
            return verb + ": expected the value, found " + Found();
        return Done(verb);
    }

    // The first path goes to text and the other to text2 in each form; the word between them
    // chooses the kind.
    std::string ExpectAudio() {
        step_.kind = RoadStep::Kind::ExpectAudio;
        if (!More())
            return "expect-audio: expected the audio file's path";
        step_.text = Peek();
        ++next_;
        if (More() && Peek() == "matches") {
            // The audio file object reads both: the same length and the same pitch, each within 1 %.
            step_.kind = RoadStep::Kind::ExpectAudioMatch;
            ++next_;
            if (!More())
                return "expect-audio: expected the other file's path after \"matches\"";
            step_.text2 = Peek();
            ++next_;
            return Done("expect-audio");
        }
        if (More() && Peek() == "differs") {
            // "differs" asks for "from", while the quieter forms ask for "than" and "matches" has
            // no such word. The path is read as the next word either way.
            step_.kind = RoadStep::Kind::ExpectAudioDiffers;
            ++next_;
            if (!TakeWord("from") || !More())
                return "expect-audio: expected \"from\" and the other file's path, found " + Found();
            step_.text2 = Peek();
            ++next_;
            return Done("expect-audio");
        }
        if (!More() || (Peek() != "quieter" && Peek() != "right-quieter"))
            return "expect-audio: expected \"quieter\", \"right-quieter\", \"matches\" or \"differs\", found " +
                   Found();
        // rightButton is borrowed to say that the right channel is compared; no mouse is involved
        // in this kind.
        step_.rightButton = Peek() == "right-quieter";
        ++next_;
        if (!TakeWord("than") || !More())
            return "expect-audio: expected \"than\" and the other file's path, found " + Found();
        step_.text2 = Peek();
        ++next_;
        return Done("expect-audio");
    }

    std::string ExpectControlText() {
        step_.kind = RoadStep::Kind::ExpectControlText;
        if (!TakeNumber(step_.number, 1, 0xFFFF))
            return "expect-control-text: expected a control id, found " + Found();
        // Two optional words in a fixed order, "selected" before "not". TakeWord leaves the cursor
        // alone when the word is another one, so a line with neither goes straight on to the text.
        step_.selected = TakeWord("selected");
        step_.negated = TakeWord("not");
        if (!TakeText(step_.text))
            return "expect-control-text: expected the text in double quotes, found " + Found();
        return Done("expect-control-text");
    }

    std::string ClickPage() {
        step_.kind = RoadStep::Kind::ClickPage;
        if (!TakeNumber(step_.number, 1))
            return "click page: expected a page number from 1, found " + Found();
        // Read into locals first, so the step's point changes when both numbers are there and not
        // by half. No bounds are set, as a point may lie outside the page.
        int x = 0, y = 0;
        if (!TakeNumber(x))
            return "click page: expected the point's x in page units, found " + Found();
        if (!TakeNumber(y))
            return "click page: expected the point's y in page units, found " + Found();
        step_.x = x, step_.y = y;
        return {};
    }

    // A ruler of the window, top or left, at page units from the edge of the page it shows.
    std::string ClickRuler() {
        step_.kind = RoadStep::Kind::ClickRuler;
        if (!More() || (Peek() != "top" && Peek() != "left"))
            return "click ruler: expected \"top\" or \"left\", found " + Found();
        step_.text = Peek();
        ++next_;
        int along = 0;
        if (!TakeNumber(along))
            return "click ruler: expected the page units from the page's edge, found " + Found();
        // The same field serves both rulers: for "left" it is the distance down the page, for
        // "top" the distance across.
        step_.x = along;
        return {};
    }

    // "drag handle N by DX DY" | "drag page P X Y by DX DY": the handle (the point of the page, where the user sees
    // what is taken) taken and let go DX, DY window pixels away.
    std::string Drag() {
        if (More() && Peek() == "baseline")
            return DragBaseline();
        if (!More() || (Peek() != "handle" && Peek() != "page"))
            return "drag: expected \"handle\" or \"page\", found " + Found();
        const bool page = Peek() == "page";
        ++next_;
        // The target's reader sets the kind, ClickPage or ClickHandle, and the cursor then stands
        // on "by". Its messages begin with "click page" or "click handle", even in a drag.
        if (std::string fault = page ? ClickPage() : ClickHandle(); !fault.empty())
            return fault;
        if (!More() || Peek() != "by")
            return "drag handle: expected \"by\" and the distance in window pixels, found " + Found();
        ++next_;
        int dx = 0, dy = 0;
        if (!TakeNumber(dx, -10000, 10000))
            return "drag handle: expected the distance across in window pixels, found " + Found();
        if (!TakeNumber(dy, -10000, 10000))
            return "drag handle: expected the distance down in window pixels, found " + Found();
        // This flag is what sets the step apart from a click at the same place, so it is raised
        // once both distances have been read. A distance of 0 0 is accepted.
        step_.drag = true;
        step_.dragX = dx, step_.dragY = dy;
        return Done("drag");
    }

    // "drag baseline N by DX DY": the open baseline window's handle N (0 or 1).
    std::string DragBaseline() {
        // Drag has looked at the word "baseline" without taking it.
        ++next_;
        step_.kind = RoadStep::Kind::DragBaseline;
        if (!TakeNumber(step_.number, 0, 1))
            return "drag baseline: expected the handle, 0 or 1, found " + Found();
        if (!More() || Peek() != "by")
            return "drag baseline: expected \"by\" and the distance in window pixels, found " + Found();
        ++next_;
        int dx = 0, dy = 0;
        // Both are read in one condition. If the second is missing, the cursor is already past the
        // first, so the message names the right word.
        if (!TakeNumber(dx, -10000, 10000) || !TakeNumber(dy, -10000, 10000))
            return "drag baseline: expected the distance across and down in window pixels, found " + Found();
        step_.drag = true;
        step_.dragX = dx, step_.dragY = dy;
        return Done("drag baseline");
    }

    std::string ClickHandle() {
        step_.kind = RoadStep::Kind::ClickHandle;
        if (!TakeNumber(step_.number, 1, 32767))
            return "click handle: expected the handle's number from 1, found " + Found();
        return {};
    }

    // Used for the target of a click and again for the far end of a drag between measures. It
    // therefore sets the share and the pitch just when the line names them, and leaves the check
    // for leftover words to Click.
    std::string ClickMeasure() {
        step_.kind = RoadStep::Kind::ClickMeasure;
        if (!TakeNumber(step_.number, 1, 32767))
            return "click measure: expected a measure number from 1, found " + Found();
        if (!More() || Peek() != "staff")
            return "click measure: expected \"staff\" and the staff's number, found " + Found();
        ++next_;
        if (!TakeNumber(step_.staff, 1, 32767))
            return "click measure: expected a staff number from 1, found " + Found();
        // "at" and "pitch" may come in either order. A repeated one is accepted, and the later
        // value stands.
        while (More() && (Peek() == "at" || Peek() == "pitch")) {
            const std::string word = Peek();
            ++next_;
            if (word == "at") {
                std::string share = More() ? Peek() : std::string();
                const std::optional<int> n =
                    share.size() > 1 && share.back() == '%' ? Number(share.substr(0, share.size() - 1)) : std::nullopt;
                if (!n || *n < 0 || *n > 100)
                    return "click measure: expected a share of the measure's width from 0% to 100% after \"at\", "
                           "found " +
                           Found();
                step_.percent = *n;
                ++next_;
            } else {
                const std::string name = More() ? Peek() : std::string();
                static const int kSteps[] = {5, 6, 0, 1, 2, 3, 4}; // A B C D E F G from C
                // Two characters exactly: a capital letter and one digit. There is no room for a
                // sharp or flat, and a small letter is refused.
                if (name.size() != 2 || name[0] < 'A' || name[0] > 'G' || name[1] < '0' || name[1] > '9')
                    return "click measure: expected a pitch as a letter A-G and an octave 0-9 (middle C is C4) "
                           "after \"pitch\", found " +
                           Found();
                step_.hasPitch = true;
                // Steps of the scale, not semitones, from C4 as 0. The octave changes at C: A4 is
                // 0 * 7 + 5 = 5, C5 is 1 * 7 + 0 = 7, and B3 is -1 * 7 + 6 = -1.
                step_.pitchStep = (name[1] - '4') * 7 + kSteps[name[0] - 'A'];
                ++next_;
            }
        }
        return {};
    }

    // Writes the path to text whatever the caller wants it for. A reader of two paths has to save
    // the first before the second call, as PutFile, FileAnswer and PdfArea do.
    std::string TakePath(const std::string& verb, bool mayCancel) {
        if (!More())
            return verb + ": expected a path" + (mayCancel ? " or \"cancel\"" : "") + ", found the end of the line";
        // Quotes are needed just for a path with blanks in it; the mark in front is removed here,
        // so the step holds the plain path.
        step_.text = IsQuoted(Peek()) ? Peek().substr(1) : Peek();
        if (step_.text.empty())
            return verb + ": expected a path, found an empty text";
        ++next_;
        return {};
    }

    // VERB PATH "TEXT": the text (not empty when asked) in text2; what names the text in the error.
    std::string PathAndText(RoadStep::Kind kind, const std::string& verb, bool notEmpty, const std::string& what) {
        step_.kind = kind;
        if (std::string fault = TakePath(verb, false); !fault.empty())
            return fault;
        // An empty text is let through for expect-file-text and expect-file-line, where it can be
        // the thing expected. Where the text is searched for or compared with the file's start, it
        // would fit too easily, and notEmpty is set.
        if (!TakeText(step_.text2) || (notEmpty && step_.text2.empty()))
            return verb + ": expected " + what + " after the path, found " + Found();
        return Done(verb);
    }

    // The word "cancel" is not treated apart here; it ends up in text as a path would.
    std::string PathAnswer(RoadStep::Kind kind, const std::string& verb, bool mayCancel) {
        step_.kind = kind;
        if (std::string fault = TakePath(verb, mayCancel); !fault.empty())
            return fault;
        return Done(verb);
    }

    // put-file FIXTURE to PATH: the user's own file put in place (text the fixture, folder the target).
    std::string PutFile() {
        step_.kind = RoadStep::Kind::PutFile;
        if (std::string fault = TakePath("put-file", false); !fault.empty())
            return fault;
        if (!More() || Peek() != "to")
            return "put-file: expected \"to\", found " + Found();
        ++next_;
        // The second TakePath overwrites text, so the source is held here and put back after the
        // target has moved to folder.
        const std::string source = step_.text;
        if (std::string fault = TakePath("put-file ... to", false); !fault.empty())
            return fault;
        step_.folder = step_.text;
        step_.text = source;
        return Done("put-file");
    }

    // The optional words have a fixed order: "from" with its folder, then "shown", then "refused".
    // Written the other way round, the word left over is reported by Done.
    std::string FileAnswer() {
        step_.kind = RoadStep::Kind::AnswerFile;
        if (std::string fault = TakePath("answer-file", true); !fault.empty())
            return fault;
        if (More() && Peek() == "from") {
            ++next_;
            // The same exchange as in PutFile: the answer itself stays in text and the path after
            // "from" goes to folder.
            const std::string path = step_.text;
            if (std::string fault = TakePath("answer-file ... from", false); !fault.empty())
                return fault;
            step_.folder = step_.text;
            step_.text = path;
        }
        if (More() && Peek() == "shown") {
            ++next_;
            step_.shownAtOpen = true;
        }
        if (More() && Peek() == "refused") {
            ++next_;
            step_.refusedAtOpen = true;
        }
        return Done("answer-file");
    }

    std::string AudioAnswer() {
        step_.kind = RoadStep::Kind::AnswerAudioFile;
        if (std::string fault = TakePath("answer-audio-file", true); !fault.empty())
            return fault;
        // Another word here is not examined further; it stays at the cursor and Done reports it,
        // so "mp3" is the one format that can be named.
        if (More() && Lower(Peek()) == "mp3") {
            step_.audioKind = 3;
            ++next_;
        }
        return Done("answer-audio-file");
    }

    std::string ColorAnswer() {
        step_.kind = RoadStep::Kind::AnswerColor;
        if (!More())
            return "answer-color: expected #RRGGBB or cancel, found the end of the line";
        const std::string word = Lower(Peek());
        ++next_;
        if (word == "cancel") {
            // Outside the range of colours, which runs from 0 to 0xFFFFFF, so it cannot be
            // confused with one.
            step_.number = -1;
            return Done("answer-color");
        }
        constexpr size_t kHexDigits = 6;
        // Seven characters, "#" first and hex digits after it. The check has to come before stoul,
        // which would throw on a word without digits and would quietly stop at a wrong one in the
        // middle.
        if (word.size() != kHexDigits + 1 || word[0] != '#' ||
            word.find_first_not_of("0123456789abcdef", 1) != std::string::npos)
            return "answer-color: expected #RRGGBB or cancel, found " + word;
        const unsigned long rgb = std::stoul(word.substr(1), nullptr, 16);
        // The script writes red first; the colour keeps red in its low byte.
        step_.number = static_cast<int>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
        return Done("answer-color");
    }

    // The caller passes the part of the answer table that fits, and the same entries make up the
    // message, so the two cannot drift apart.
    std::string Button(RoadStep::Kind kind, const std::string& verb, const Answer* answers, size_t count) {
        step_.kind = kind;
        std::string list;
        // Commas between the words and "or" before the last: the two dialog answers read "ok or
        // cancel", the five for messages "yes, no, ok, cancel or retry".
        for (size_t i = 0; i < count; ++i)
            list += (i ? (i + 1 == count ? " or " : ", ") : "") + std::string(answers[i].word);
        if (!More())
            return verb + ": expected " + list + ", found the end of the line";
        const std::string word = Lower(Peek());
        for (size_t i = 0; i < count; ++i)
            if (word == answers[i].word) {
                step_.number = answers[i].id;
                // The word is kept beside the id, in small letters whatever the script had.
                step_.text = word;
                ++next_;
                return Done(verb);
            }
        return verb + ": expected " + list + ", found \"" + Peek() + "\"";
    }

    // The button, then the items set before it.
    std::string DialogAnswer(const std::string& verb) {
        // The line is split in two, the button before and the items after, because the button's
        // reader ends with a check for leftover words and would take the items for them.
        const size_t words = words_.size();
        size_t buttonEnd = words;
        // Starts one word after the button, so the button itself is not tested. The first word
        // with "=" or "@", or ending in "~" or "!", opens the items, and the rest of the line goes
        // with it. In "answer-dialog ok 12=9 8=-2" that is the third word, so buttonEnd is 2.
        for (size_t i = next_ + 1; i < words; ++i)
            if (words_[i].find('=') != std::string::npos || words_[i].find('@') != std::string::npos ||
                (!words_[i].empty() && (words_[i].back() == '~' || words_[i].back() == '!'))) {
                buttonEnd = i;
                break;
            }
        std::vector<std::string> items(words_.begin() + static_cast<std::ptrdiff_t>(buttonEnd), words_.end());
        // With the list cut here, Done sees what stands between the button and the first item. In
        // "answer-dialog ok 12" the 12 has no mark, stays in this part and is reported as a
        // leftover.
        words_.resize(buttonEnd);
        // A button of the dialog's own, by its item id.
        int button = 0;
        if (More() && Peek() == "outside") {
            step_.kind = RoadStep::Kind::AnswerDialog;
            // Stored in number in place of a button's id; text keeps the word "outside".
            step_.number = kRoadDialogOutsideClick;
            step_.text = Peek();
            ++next_;
            if (const std::string done = Done(verb); !done.empty())
                return done;
        } else if (More() && ReadInt(Peek(), button) && button > 0) {
            step_.kind = RoadStep::Kind::AnswerDialog;
            // An id of the dialog's own has to be positive. 0 or a negative number goes on to
            // Button, which does not know it and lists ok and cancel.
            step_.number = button;
            step_.text = Peek();
            ++next_;
            const std::string done = Done(verb);
            if (!done.empty())
                return done;
        } else if (const std::string error = Button(RoadStep::Kind::AnswerDialog, verb, kMessageAnswers + 2, 2);
                   !error.empty()) {
            // The offset into the answer table picks ok and cancel; "yes" is a good answer to a
            // message but is refused here.
            return error;
        }
        return DialogItems(verb, items);
    }

    // The items of a dialog: texts it must hold (ID~ "TEXT"), buttons clicked (ID!), drags and values.
    std::string DialogItems(const std::string& verb, const std::vector<std::string>& items) {
        // The forms are tried from the most distinct mark down to "=". The tests for "!", "@" and
        // "^" first make sure that there is no "=" in the word, so that a text value may contain
        // those marks: 60=Stop! sets a text and clicks nothing.
        for (size_t k = 0; k < items.size(); ++k) {
            const std::string& item = items[k];
            if (!item.empty() && item.back() == '~') {
                int id = 0;
                // This form takes two words, the id and the quoted text after it. The bound is
                // checked before the next word is touched, for the "~" may be the last thing on
                // the line.
                if (!ReadInt(item.substr(0, item.size() - 1), id) || id <= 0 || k + 1 >= items.size() ||
                    !IsQuoted(items[k + 1]))
                    return verb + ": expected ID~ \"TEXT\" for an item's text, found \"" + item + "\"";
                // The index moves on inside the call, so the loop does not meet the text again as
                // an item.
                step_.dialogTexts.emplace_back(id, items[++k].substr(1));
                continue;
            }
            // A fresh item on each round, so flags such as press or drag do not pass from one item
            // to the next.
            RoadDialogItem answer;
            if (!item.empty() && item.back() == '!' && item.find('=') == std::string::npos) {
                // Ids begin at 1, so "0!" is refused as "x!" is. ReadInt gets the word without its
                // mark.
                if (!ReadInt(item.substr(0, item.size() - 1), answer.id) || answer.id <= 0)
                    return verb + ": expected ID! for a button clicked, found \"" + item + "\"";
                answer.press = true;
                step_.dialogItems.push_back(answer);
                continue;
            }
            if (const size_t at = item.find('@'); at != std::string::npos && item.find('=') == std::string::npos) {
                if (!ReadDialogDrag(item, at, answer))
                    return verb + ": expected ID@X,Y>DX,DY[,right] for a drag in an item, found \"" + item + "\"";
                step_.dialogItems.push_back(answer);
                continue;
            }
            if (const size_t caret = item.find('^');
                caret != std::string::npos && item.find('=') == std::string::npos) {
                // Something has to follow the caret, which also makes it valid to look at the
                // first character of the text below.
                if (!ReadInt(item.substr(0, caret), answer.id) || answer.id <= 0 || caret + 1 == item.size())
                    return verb + ": expected ID^TEXT for a text typed into a field, found \"" + item + "\"";
                answer.typed = answer.isText = true;
                answer.text = item.substr(caret + 1);
                // Like the values after "=", a quoted text still has its opening quote here. A
                // pair of quotes with nothing between them thus leaves an empty text.
                if (answer.text[0] == '"')
                    answer.text.erase(0, 1);
                step_.dialogItems.push_back(answer);
                continue;
            }
            // The first "=" divides the item, so the text may have more of them: 60=a=b sets
            // "a=b". With nothing before it, as in "=3", the id does not read and the item is
            // refused.
            const size_t equals = item.find('=');
            if (equals == std::string::npos || !ReadInt(item.substr(0, equals), answer.id) || answer.id <= 0)
                return verb + ": expected items as ID=VALUE or ID=TEXT after the button, found \"" + item + "\"";
            // A value that is no number is the text the item takes.
            answer.isText = !ReadInt(item.substr(equals + 1), answer.value);
            // 12=9 has been read as the value 9, and 1000=Flute becomes the text "Flute". Quotes
            // force a text: in 60="9" the quote keeps ReadInt from seeing a number, and the text
            // is "9".
            if (answer.isText)
                answer.text = item.substr(equals + 1);
            // A quoted text (ID="a text") keeps its blanks; the words keep only its opening quote.
            if (answer.isText && !answer.text.empty() && answer.text[0] == '"')
                answer.text.erase(0, 1);
            step_.dialogItems.push_back(answer);
        }
        return std::string();
    }

    // "ID@X,Y>DX,DY": the start in per cent of the item's client area (0 to 100), the distance in pixels;
    // "ID@X,Y>DX,DY,right" drags with the right button.
    static bool ReadDialogDrag(std::string item, size_t at, RoadDialogItem& answer) {
        constexpr std::string_view kRightButton = ",right";
        // Taken off before the numbers are read, as the last one would otherwise be "0,right" and
        // fail. The item is passed by value because it is shortened here, while the caller still
        // needs the full word for its message.
        if (item.size() > kRightButton.size() && item.ends_with(kRightButton)) {
            answer.rightButton = true;
            item.resize(item.size() - kRightButton.size());
        }
        // Both are sought from the "@" on: the comma parts the start's two numbers, ">" begins the
        // distance, and the second comma is the first one after it.
        const size_t comma = item.find(',', at), to = item.find('>', at);
        const size_t secondComma = to == std::string::npos ? to : item.find(',', to);
        // A comma that lies behind ">" means that the start has one number alone, as in
        // "50@50>20,0", and the distance's comma was found in its place.
        if (comma == std::string::npos || to == std::string::npos || comma > to || secondComma == std::string::npos)
            return false;
        // For "50@40,30>5,-2" the pieces are 50, 40, 30, 5 and -2. The first that is no integer
        // ends the chain with drag false, and the caller then discards the item.
        answer.drag = ReadInt(item.substr(0, at), answer.id) && answer.id > 0 &&
                      ReadInt(item.substr(at + 1, comma - at - 1), answer.fromX) &&
                      ReadInt(item.substr(comma + 1, to - comma - 1), answer.fromY) &&
                      ReadInt(item.substr(to + 1, secondComma - to - 1), answer.byX) &&
                      ReadInt(item.substr(secondComma + 1), answer.byY);
        // The start is a share of the item and is held to 0 to 100; the distance is in pixels and
        // may leave the item on either side.
        const auto inItem = [](int percent) { return percent >= 0 && percent <= 100; };
        return answer.drag && inItem(answer.fromX) && inItem(answer.fromY);
    }

    static bool ReadInt(const std::string& text, int& out) {
        // Nine characters at most keep the sum below 1,000,000,000, which fits an int, so the loop
        // below needs no test for overflow. A longer number counts as no number, and after "=" it
        // is then taken as text.
        if (text.empty() || text.size() > 9)
            return false;
        // A leading minus is skipped and applied at the end; a minus alone leaves no digits and is
        // refused.
        size_t at = text[0] == '-' ? 1 : 0;
        if (at == text.size())
            return false;
        int value = 0;
        for (; at < text.size(); ++at) {
            if (text[at] < '0' || text[at] > '9')
                return false;
            value = value * 10 + (text[at] - '0');
        }
        // Written on success alone, so a caller's variable keeps its value when the word is no
        // number.
        out = text[0] == '-' ? -value : value;
        return true;
    }

    // The word after "expect" selects the kind and the fields. Each branch reads its own arguments
    // and ends with Done under its full name, so the messages tell the forms apart.
    std::string Expect() {
        if (!More())
            return "expect: expected \"title\", \"message\" or \"documents\", found the end of the line";
        const std::string what = Peek();
        ++next_;
        if (what == "title" || what == "message") {
            step_.kind = what == "title" ? RoadStep::Kind::ExpectTitle : RoadStep::Kind::ExpectMessage;
            if (!TakeText(step_.text))
                return "expect " + what + ": expected a text in double quotes, found " + Found();
            return Done("expect " + what);
        }
        if (what == "address" || what == "refused-address") {
            step_.kind = what == "address" ? RoadStep::Kind::ExpectAddress : RoadStep::Kind::ExpectRefusedAddress;
            if (!TakeText(step_.text))
                return "expect " + what + ": expected a text in double quotes, found " + Found();
            return Done("expect " + what);
        }
        if (what == "status") {
            step_.kind = RoadStep::Kind::ExpectStatus;
            if (!TakeText(step_.text))
                return "expect status: expected a text in double quotes, found " + Found();
            return Done("expect status");
        }
        if (what == "bookmarks") {
            step_.kind = RoadStep::Kind::ExpectBookmarks;
            if (!TakeText(step_.text))
                return "expect bookmarks: expected the names in double quotes, \", \" between them, found " + Found();
            return Done("expect bookmarks");
        }
        if (what == "mark-overlaps") {
            step_.kind = RoadStep::Kind::ExpectMarkOverlaps;
            // The count expected may be 0, which is how a script says that nothing overlaps.
            if (!TakeNumber(step_.number, 0))
                return "expect mark-overlaps: expected a number from 0, found " + Found();
            return Done("expect mark-overlaps");
        }
        if (what == "drawn-overlaps") {
            step_.kind = RoadStep::Kind::ExpectDrawnOverlaps;
            if (!TakeNumber(step_.number, 0))
                return "expect drawn-overlaps: expected a number from 0, found " + Found();
            return Done("expect drawn-overlaps");
        }
        if (what == "documents") {
            step_.kind = RoadStep::Kind::ExpectDocuments;
            if (!TakeNumber(step_.number, 0))
                return "expect documents: expected a number from 0, found " + Found();
            return Done("expect documents");
        }
        if (what == "window") {
            // expect window maximized|restored: how the active document window is shown.
            step_.kind = RoadStep::Kind::ExpectWindow;
            // The word is checked before it is taken and is stored as written, so a runner can
            // compare text with these two words.
            if (!More() || (Peek() != "maximized" && Peek() != "restored"))
                return "expect window: expected \"maximized\" or \"restored\", found " + Found();
            step_.text = Peek();
            ++next_;
            return Done("expect window");
        }
        if (what == "page-systems") {
            step_.kind = RoadStep::Kind::ExpectPageSystems;
            // The numbers are one quoted text and not separate words, so the parser does not check
            // them; "4 4 3" goes into the step as it stands.
            if (!TakeText(step_.text))
                return "expect page-systems: expected the systems of each page in double quotes, as \"4 4 3\", found " +
                       Found();
            return Done("expect page-systems");
        }
        if (what == "page") {
            step_.kind = RoadStep::Kind::ExpectPage;
            if (!TakeNumber(step_.number, 1))
                return "expect page: expected a page number from 1, found " + Found();
            return Done("expect page");
        }
        if (what == "simple-caret") {
            step_.kind = RoadStep::Kind::ExpectSimpleCaret;
            // Read in the order staff, measure, position into staff, number and x. The chain stops
            // at the first one that fails, and the message names that word.
            if (!TakeNumber(step_.staff, 1) || !TakeNumber(step_.number, 1) || !TakeNumber(step_.x, 0))
                return "expect simple-caret: expected a staff, a measure and a position (MDUR), found " + Found();
            return Done("expect simple-caret");
        }
        if (what == "simple-selection") {
            step_.kind = RoadStep::Kind::ExpectSimpleSelection;
            // "none" leaves staff, number, x and y at their initial values; a real selection has a
            // staff of at least 1.
            if (More() && Peek() == "none") {
                ++next_;
                return Done("expect simple-selection");
            }
            // The entry's place goes to x, counted from 1, and the selection bits to y, where 0 is
            // allowed.
            if (!TakeNumber(step_.staff, 1) || !TakeNumber(step_.number, 1) || !TakeNumber(step_.x, 1) ||
                !TakeNumber(step_.y, 0))
                return "expect simple-selection: expected \"none\" or a staff, a measure, the entry's place from 1 "
                       "and the selection bits, found " +
                       Found();
            return Done("expect simple-selection");
        }
        if (what == "attachment-lines") {
            step_.kind = RoadStep::Kind::ExpectAttachmentLines;
            if (!TakeText(step_.text))
                return "expect attachment-lines: expected the rectangles or \"none\" in double quotes, found " +
                       Found();
            return Done("expect attachment-lines");
        }
        if (what == "annotation") {
            step_.kind = RoadStep::Kind::ExpectAnnotation;
            // x holds the character's code, y the place of the value and number the value itself,
            // which has no bounds and may be negative.
            if (!TakeNumber(step_.x, 0, 255) || !TakeNumber(step_.y, 0, 5) || !TakeNumber(step_.number))
                return "expect annotation: expected a character of the music font, a value's place from 0 to 5 and "
                       "the value in 1/64 MVPU, found " +
                       Found();
            return Done("expect annotation");
        }
        if (what == "midi-thru") {
            step_.kind = RoadStep::Kind::ExpectMidiThru;
            // The input channel is kept in x and the output channel in y.
            if (!TakeNumber(step_.x, 0) || !TakeNumber(step_.y, 0))
                return "expect midi-thru: expected an input channel and the output channel of its echo, found " +
                       Found();
            return Done("expect midi-thru");
        }
        return "expect: expected \"title\", \"message\" or \"documents\", found \"" + what + "\"";
    }

    // start setting "SECTION" "KEY" "VALUE" | start plug-in-scan | start components PATH | start update-reply PATH:
    // what the program starts with.
    std::string Start() {
        // The keywords are tried one after another; a failed TakeWord does not move the cursor, so
        // the next test sees the same word, and so does the message at the end.
        if (TakeWord("components"))
            return PathAnswer(RoadStep::Kind::StartComponents, "start components", false);
        if (TakeWord("update-reply"))
            return PathAnswer(RoadStep::Kind::StartUpdateReply, "start update-reply", false);
        if (TakeWord("plug-in-scan")) {
            step_.kind = RoadStep::Kind::StartPlugInScan;
            return Done("start");
        }
        if (TakeWord("midi-driver")) {
            step_.kind = RoadStep::Kind::StartMidiDriver;
            return Done("start");
        }
        if (!TakeWord("setting"))
            return "start: expected setting, plug-in-scan, midi-driver, components or update-reply, found " + Found();
        step_.kind = RoadStep::Kind::StartSetting;
        // The step has two text fields and this form has three texts, so the value is read into a
        // local and stored as the one element of path. All three may be empty.
        std::string value;
        if (!TakeText(step_.text) || !TakeText(step_.text2) || !TakeText(value))
            return "start setting: expected the section, the key and the value in double quotes, as in start setting "
                   "\"Program Options\" \"Tavik\" \"1\"";
        step_.path = {value};
        return Done("start setting");
    }

    // run PROGRAM ARG...: a program of the build's own folder with its arguments, words or quoted texts.
    std::string RunProgram() {
        step_.kind = RoadStep::Kind::RunProgram;
        // The program is given by a bare name: a quoted text or a word with a "/" in it is
        // refused, so the script cannot name a path here.
        if (!More() || IsQuoted(Peek()) || Peek().find('/') != std::string::npos)
            return "run: expected the name of a program of the build, found " + Found();
        step_.text = Peek();
        ++next_;
        // The arguments are as many as the line has, so there is no check for leftovers. Quoted
        // ones lose their mark and keep their blanks; with none, path stays empty.
        for (; More(); ++next_)
            step_.path.push_back(IsQuoted(Peek()) ? Peek().substr(1) : Peek());
        return {};
    }

    std::string FileLine() {
        // An empty line can be looked for, hence false for notEmpty.
        return PathAndText(RoadStep::Kind::ExpectFileLine, "expect-file-line", false, "the line in double quotes");
    }

    std::string PdfText() {
        return PathAndText(RoadStep::Kind::ExpectPdfText, "expect-pdf-text", true, "the text sought in double quotes");
    }

    std::string FileText() {
        return PathAndText(RoadStep::Kind::ExpectFileText, "expect-file-text", false,
                           "the file's text in double quotes");
    }

    // expect-midi-texts FILE PATH: the MIDI file's lyrics and markers (text) against the expected dump (text2).
    std::string MidiTexts() {
        step_.kind = RoadStep::Kind::ExpectMidiTexts;
        if (std::string fault = TakePath("expect-midi-texts", false); !fault.empty())
            return fault;
        if (!More())
            return "expect-midi-texts: expected the path of the expected dump after the file, found " + Found();
        // Taken by hand and not through TakePath, which would write over the first path in text.
        step_.text2 = Peek();
        ++next_;
        return Done("expect-midi-texts");
    }

    // expect-file-start PATH "text": the file's first bytes, as a reader of its kind checks them.
    std::string FileStart() {
        return PathAndText(RoadStep::Kind::ExpectFileStart, "expect-file-start", true,
                           "the file's first bytes in double quotes");
    }

    // expect-pdf-page-size PATH "W x H": the first page's size in whole points.
    std::string PdfPageSize() {
        return PathAndText(RoadStep::Kind::ExpectPdfPageSize, "expect-pdf-page-size", true,
                           "the size as \"width x height\" in points");
    }

    // expect-pdf-ink PATH page P at X Y size W H: something is drawn in the area of page P whose top left corner
    // lies X, Y points from the page's top left and that is W by H points; expect-pdf-blank: nothing is; with a
    // second path (expect-pdf-differs, expect-pdf-same) the two files' areas differ or are the same.
    std::string PdfArea(RoadStep::Kind kind, const std::string& verb, bool twoFiles) {
        step_.kind = kind;
        if (std::string fault = TakePath(verb, false); !fault.empty())
            return fault;
        if (twoFiles) {
            // TakePath puts the second file into text, so the two are exchanged afterwards: text
            // is the first file named and text2 the second.
            const std::string first = step_.text;
            if (std::string fault = TakePath(verb, false); !fault.empty())
                return fault;
            step_.text2 = step_.text;
            step_.text = first;
        }
        // The corner may be at 0, but the width and height must be at least 1, so the area is not
        // empty. The keywords and numbers are one chain, and Found names the word at which it
        // broke.
        if (!TakeWord("page") || !TakeNumber(step_.number, 1) || !TakeWord("at") || !TakeNumber(step_.x, 0) ||
            !TakeNumber(step_.y, 0) || !TakeWord("size") || !TakeNumber(step_.width, 1) || !TakeNumber(step_.height, 1))
            return verb + ": expected \"page P at X Y size W H\" (points from the page's top left) after the " +
                   (twoFiles ? "paths" : "path") + ", found " + Found();
        return Done(verb);
    }

    // expect-pdf-pages PATH N: the PDF file has N pages.
    std::string PdfPages() {
        step_.kind = RoadStep::Kind::ExpectPdfPages;
        if (std::string fault = TakePath("expect-pdf-pages", false); !fault.empty())
            return fault;
        if (!TakeNumber(step_.number, 1))
            return "expect-pdf-pages: expected the number of pages after the path, found " + Found();
        return Done("expect-pdf-pages");
    }

    std::string MidiIn() {
        step_.kind = RoadStep::Kind::MidiIn;
        if (More() && (Peek() == "play" || Peek() == "along" || Peek() == "taps")) {
            // "along" and "taps" set a flag each, and "play" sets neither; the events are read
            // alike for the three.
            step_.midiAlong = Peek() == "along";
            step_.midiTaps = Peek() == "taps";
            const std::string verb = "midi-in " + Peek();
            ++next_;
            int value = 0;
            // Takes numbers until a word is not one. The four places of a group share one range,
            // made wide for the times: 600000 ms are ten minutes.
            while (TakeNumber(value, 0, 600000))
                step_.midiPlay.push_back(value);
            // Events come in fours, so "0 144 60 90 500 128 60 0" is two of them. A count that is
            // not a multiple of four means that a number is missing, or that the run of numbers
            // was broken off.
            if (step_.midiPlay.empty() || step_.midiPlay.size() % 4 != 0)
                return verb + ": expected groups of time (ms), status, data 1 and data 2, found " + Found();
            return Done(verb);
        }
        if (!More() || Peek() != "chord")
            return "midi-in: expected \"chord\" and its keys, as in \"midi-in chord 60 64 67\", found " + Found();
        ++next_;
        int key = 0;
        // The loop ends at the first word that is no key from 0 to 127. If that is the first word,
        // as in "chord 128", the list is empty and the word is named; after some good keys, as in
        // "60 64 soft", Done reports it.
        while (TakeNumber(key, 0, 127))
            step_.midiKeys.push_back(key);
        if (step_.midiKeys.empty())
            return "midi-in chord: expected MIDI keys from 0 to 127, found " + Found();
        return Done("midi-in chord");
    }

    // ExpectMenu, SetWindow and DialogAnswer shorten this list while they read, so a place or
    // length remembered from before such a cut is no longer valid.
    std::vector<std::string> words_;
    RoadStep& step_;
    // The index of the next word to read. It starts behind the verb and is moved past a word once
    // that word has been accepted.
    size_t next_ = 1;
};

} // namespace

// Reads one chord, such as "ctrl+shift+z", without regard to case. False means that a modifier or
// the key is unknown; the key may then already hold modifiers, so callers should not use it.
bool ParseRoadKey(std::string_view name, RoadKey& key) {
    key = RoadKey{};
    std::string rest = Lower(name);
    for (;;) {
        const size_t plus = rest.find('+');
        // A "+" at the very end is no separator, which ends the loop for a word such as "ctrl+":
        // it is then looked up as a key name and not found.
        if (plus == std::string::npos || plus + 1 == rest.size())
            break;
        const std::string modifier = rest.substr(0, plus);
        // One modifier is taken off the front on each round: "ctrl+shift+z" leaves "shift+z" and
        // then "z". Their order is free, and a repeated one changes nothing, as the bits are
        // combined with "or".
        if (modifier == "ctrl")
            key.modifiers |= MK_CONTROL;
        else if (modifier == "shift")
            key.modifiers |= MK_SHIFT;
        else if (modifier == "alt")
            key.modifiers |= WindowCore::kSystemInputAlt;
        else
            return false;
        rest = rest.substr(plus + 1);
    }
    if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
        const char c = rest[0];
        // For 'z' the key is 'Z', and the character is 26 with Ctrl, 'Z' with Shift and 'z'
        // otherwise; Ctrl wins when both are held. A digit keeps its own character unless Shift is
        // held, in which case it has none.
        key.virtualKey = std::toupper(static_cast<unsigned char>(c));
        // The character typed: a control character with Ctrl, the capital with Shift.
        if (std::isalpha(static_cast<unsigned char>(c)))
            key.character = (key.modifiers & MK_CONTROL) ? static_cast<char16_t>(c - 'a' + 1)
                            : (key.modifiers & MK_SHIFT) ? static_cast<char16_t>(key.virtualKey)
                                                         : static_cast<char16_t>(c);
        else if (!(key.modifiers & MK_SHIFT))
            key.character = static_cast<char16_t>(c);
        return true;
    }
    // The letter f alone has been handled above, so here a number must follow. "f5" gives VK_F1 +
    // 5 - 1; "f25" is out of range and falls through to the named keys, where it is not found.
    if (rest.size() >= 2 && rest[0] == 'f') {
        const std::optional<int> n = Number(rest.substr(1));
        if (n && *n >= 1 && *n <= 24) {
            key.virtualKey = VK_F1 + *n - 1;
            return true;
        }
    }
    // The keypad's digits: keypad0 … keypad9 (no character: the keypad is read as keys).
    if (constexpr std::string_view kKeypad = "keypad"; rest.size() == kKeypad.size() + 1 && rest.starts_with(kKeypad)) {
        const std::optional<int> n = Number(rest.substr(kKeypad.size()));
        if (n && *n >= 0 && *n <= 9) {
            key.virtualKey = VK_NUMPAD0 + *n;
            return true;
        }
    }
    // Reached by names such as "delete" or "kp5". The character set below is what the key types;
    // for keys without one, like the arrows, it keeps the 0 expected for Delete by the tests.
    for (const NamedKey& k : kNamedKeys)
        if (rest == k.name) {
            key.virtualKey = k.vk;
            if (k.vk == VK_SPACE)
                key.character = u' ';
            else if (k.vk == VK_RETURN)
                key.character = u'\r';
            else if (k.vk == VK_TAB)
                key.character = u'\t';
            else if (k.vk == VK_ESCAPE)
                key.character = u'\x1b';
            else if (k.vk == VK_BACK)
                key.character = u'\b';
            return true;
        }
    return false;
}

// Goes through the whole text even after a fault, so errors has one entry for each line that
// failed. The good lines are in steps even when the result is false, and a caller should test the
// result before it runs them.
bool ParseRoadScript(std::string_view text, std::vector<RoadStep>& steps, std::vector<std::string>& errors) {
    // Both lists are emptied first, so the result does not depend on what the caller passed in.
    steps.clear();
    errors.clear();
    int number = 0;
    size_t at = 0;
    while (at <= text.size()) {
        // find gives npos when there is no further newline, and the smaller of the two is then the
        // end of the text; a last line without a newline is read like the others.
        const size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // Counted before blank lines and comments are skipped, so the numbers agree with those of
        // an editor.
        ++number;
        // A script saved with CR LF ends its lines in a carriage return, which would otherwise
        // stay in the step's source.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const size_t first = line.find_first_not_of(" \t");
        // "#" makes a comment when it is the first thing on a line. Later in the line it is an
        // ordinary character, which "answer-color #FF8000" needs.
        if (first == std::string_view::npos || line[first] == '#') {
            if (end == text.size())
                break;
            continue;
        }
        std::string fault;
        std::vector<std::string> words = Words(line, fault);
        RoadStep step;
        // Kept with the step, together with its text without the indentation, so that a message
        // can point back to the script.
        step.line = number;
        step.source = std::string(line.substr(first));
        // With an unclosed quote the word list is empty, and LineParser must not be given an empty
        // list.
        if (fault.empty())
            fault = LineParser(std::move(words), step).Parse();
        if (!fault.empty())
            errors.push_back("line " + std::to_string(number) + ": " + fault);
        else
            steps.push_back(std::move(step));
        if (end == text.size())
            break;
    }
    // A script of comments and blank lines alone is a success with no steps.
    return errors.empty();
}
