/*
 * Turns dialog text into templates and templates back into text. The parser takes the text line by
 * line: the first word decides whether a line opens a dialog, ends it or adds a control, and one
 * shared field reader fills the item for dialogs and controls alike. The writer goes through a
 * single item formatter in the same way. Both directions rest on the same starting style for
 * controls, so a change to that style in the reader must be made in the writer's table too.
 */
#include "Platform/Win32/DialogTemplate.h"

#include "Platform/Win32/TemplateText.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WinMessages.h"
#include "Platform/Win32/WindowStyles.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace {

struct NamedStyle {
    std::string_view name;
    DWORD style;
};

// Searched from the top by exact, case-sensitive name. Names of different control classes share
// bits (BS_CHECKBOX, ES_RIGHT and SS_RIGHT have the same value), so a style cannot be turned back
// into names from this table alone, and a name is not checked against the control's class.
constexpr NamedStyle kStyles[] = {
    {"WS_POPUP", WS_POPUP},
    {"WS_CHILD", WS_CHILD},
    {"WS_VISIBLE", WS_VISIBLE},
    {"WS_DISABLED", WS_DISABLED},
    {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS},
    {"WS_CLIPCHILDREN", WS_CLIPCHILDREN},
    {"WS_CAPTION", WS_CAPTION},
    {"WS_BORDER", WS_BORDER},
    {"WS_DLGFRAME", WS_DLGFRAME},
    {"WS_VSCROLL", WS_VSCROLL},
    {"WS_HSCROLL", WS_HSCROLL},
    {"WS_SYSMENU", WS_SYSMENU},
    {"WS_THICKFRAME", WS_THICKFRAME},
    {"WS_GROUP", WS_GROUP},
    {"WS_TABSTOP", WS_TABSTOP},
    {"DS_SETFONT", DS_SETFONT},
    {"DS_MODALFRAME", DS_MODALFRAME},
    {"DS_CONTROL", DS_CONTROL},
    {"DS_CENTER", DS_CENTER},
    {"BS_PUSHBUTTON", BS_PUSHBUTTON},
    {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
    {"BS_CHECKBOX", BS_CHECKBOX},
    {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
    {"BS_RADIOBUTTON", BS_RADIOBUTTON},
    {"BS_3STATE", BS_3STATE},
    {"BS_AUTO3STATE", BS_AUTO3STATE},
    {"BS_GROUPBOX", BS_GROUPBOX},
    {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON},
    {"BS_OWNERDRAW", BS_OWNERDRAW},
    {"BS_NOTIFY", BS_NOTIFY},
    {"ES_CENTER", ES_CENTER},
    {"ES_RIGHT", ES_RIGHT},
    {"ES_MULTILINE", ES_MULTILINE},
    {"ES_PASSWORD", ES_PASSWORD},
    {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
    {"ES_READONLY", ES_READONLY},
    {"ES_WANTRETURN", ES_WANTRETURN},
    {"ES_NUMBER", ES_NUMBER},
    {"SS_LEFT", SS_LEFT},
    {"SS_CENTER", SS_CENTER},
    {"SS_RIGHT", SS_RIGHT},
    {"SS_BLACKRECT", SS_BLACKRECT},
    {"SS_BLACKFRAME", SS_BLACKFRAME},
    {"SS_GRAYFRAME", SS_GRAYFRAME},
    {"SS_WHITEFRAME", SS_WHITEFRAME},
    {"SS_ETCHEDHORZ", SS_ETCHEDHORZ},
    {"SS_LEFTNOWORDWRAP", SS_LEFTNOWORDWRAP},
    {"SS_NOPREFIX", SS_NOPREFIX},
    {"SS_NOTIFY", SS_NOTIFY},
    {"CBS_SIMPLE", CBS_SIMPLE},
    {"CBS_DROPDOWN", CBS_DROPDOWN},
    {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST},
    {"CBS_SORT", CBS_SORT},
    {"CBS_HASSTRINGS", CBS_HASSTRINGS},
    {"LBS_NOTIFY", LBS_NOTIFY},
    {"LBS_SORT", LBS_SORT},
    {"LBS_MULTIPLESEL", LBS_MULTIPLESEL},
    {"LBS_HASSTRINGS", LBS_HASSTRINGS},
    {"LBS_USETABSTOPS", LBS_USETABSTOPS},
    {"LBS_WANTKEYBOARDINPUT", LBS_WANTKEYBOARDINPUT},
    {"LBS_EXTENDEDSEL", LBS_EXTENDEDSEL},
    {"SBS_HORZ", SBS_HORZ},
    {"SBS_VERT", SBS_VERT},
    {"SBS_LEFTALIGN", SBS_LEFTALIGN},
    {"UDS_HORZ", UDS_HORZ},
    {"TBS_VERT", TBS_VERT},
    {"LVS_SINGLESEL", LVS_SINGLESEL},
    {"LVS_SHOWSELALWAYS", LVS_SHOWSELALWAYS},
    {"LVS_OWNERDRAWFIXED", LVS_OWNERDRAWFIXED},
};

// Applies the parts to the style the caller has put in, from left to right, so a later part
// overrules an earlier one. With WS_CHILD | WS_VISIBLE coming in, "WS_BORDER|~WS_VISIBLE" leaves
// WS_CHILD | WS_BORDER. On failure the parts before the bad one have already been applied.
bool ReadStyles(const std::string& word, DWORD& style) {
    size_t start = 0;
    // The test is <= so that a bar at the end of the word still yields one more part, an empty
    // one, which is refused as an unknown style.
    while (start <= word.size()) {
        size_t bar = word.find('|', start);
        std::string_view part(word.data() + start, (bar == std::string::npos ? word.size() : bar) - start);
        bool remove = !part.empty() && part[0] == '~';
        if (remove)
            part.remove_prefix(1);
        DWORD bits = 0;
        if (!DialogStyleByName(part, bits))
            return false;
        style = remove ? (style & ~bits) : (style | bits);
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return true;
}

bool ReadText(const std::string& word, DialogTemplateItem& item) {
    if (!word.empty() && word[0] == '"') {
        // Everything after the opening quote becomes the text, so the word must arrive without a
        // closing quote.
        item.text = Utf8ToUtf16(std::string_view(word).substr(1));
        return true;
    }
    int id = 0;
    // Id 0 is refused because a textStringId of 0 marks an item whose text is a literal.
    if (word.size() < 2 || word[0] != '#' || !ReadTemplateInt(word.substr(1), id) || id <= 0 || id > 0xFFFF)
        return false;
    item.textStringId = static_cast<UINT>(id);
    return true;
}

// ID [CLASS] X Y CX CY STYLES TEXT
bool ReadItem(TemplateLineReader& reader, bool withClass, DialogTemplateItem& item, std::string& error) {
    std::string words[8];
    // The words stay in line order and k walks over them; without a class every later field stands
    // one place earlier.
    if (!ReadTemplateFields(reader, words, withClass ? 8 : 7, error))
        return false;
    int k = 0;
    // -1 passes here for controls; the parser itself demands a positive id for a dialog.
    if (!ReadTemplateInt(words[k++], item.id) || item.id < -1 || item.id > 0xFFFF) {
        error = "bad id";
        return false;
    }
    if (withClass) {
        // A class is a bare word: a quoted one would be written back as no word at all.
        if (words[k][0] == '"') {
            error = "bad class " + words[k];
            return false;
        }
        item.className = Utf8ToUtf16(words[k++]);
        // Must be set before ReadStyles, which only adds to or takes from it. A dialog starts from
        // the style 0 of a new item.
        item.style = WS_CHILD | WS_VISIBLE;
    }
    int* fields[] = {&item.x, &item.y, &item.cx, &item.cy};
    for (int* f : fields)
        if (!ReadTemplateInt(words[k++], *f) || *f < -32768 || *f > 32767) {
            error = "bad position or size";
            return false;
        }
    if (!ReadStyles(words[k++], item.style)) {
        // k has already moved past the style word, hence k - 1.
        error = "unknown style in " + words[k - 1];
        return false;
    }
    if (!ReadText(words[k], item)) {
        error = "bad text " + words[k];
        return false;
    }
    return true;
}

} // namespace

// Names are tried before numbers, and style is written only on success. "0x10" gives 16 and "16"
// gives the same; a bare "0x", a sign, trailing characters or a value beyond 32 bits is refused.
bool DialogStyleByName(std::string_view name, DWORD& style) {
    for (const NamedStyle& s : kStyles)
        if (s.name == name) {
            style = s.style;
            return true;
        }
    if (name.empty())
        return false;
    int base = 10;
    if (name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
        base = 16;
        name.remove_prefix(2);
    }
    uint32_t value = 0;
    auto [p, ec] = std::from_chars(name.data(), name.data() + name.size(), value, base);
    if (ec != std::errc() || p != name.data() + name.size())
        return false;
    style = value;
    return true;
}

namespace {

// What a control's style has before its line adds to it; a bit of it the control lacks is taken away by name.
constexpr NamedStyle kControlBaseStyles[] = {{"WS_CHILD", WS_CHILD}, {"WS_VISIBLE", WS_VISIBLE}};

// Writes one line. A string id wins over the literal text, as the format has room for only one of
// them.
void FormatItem(std::string& out, const DialogTemplateItem& item, bool control) {
    // Four ints of at most 11 characters, their spaces and a 10-character style need 58, so
    // nothing is cut.
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "%d %d %d %d 0x%X", item.x, item.y, item.cx, item.cy,
                  static_cast<unsigned>(item.style));
    if (control) {
        out += "    " + std::to_string(item.id) + " " + Utf16ToUtf8(item.className) + " ";
    } else {
        out += "dialog " + std::to_string(item.id) + " ";
    }
    out += numbers;
    // The reader starts a control with these bits, so leaving them out of the number is not enough
    // to clear them. WS_CHILD | WS_TABSTOP is written as "0x40010000|~WS_VISIBLE" and reads back
    // unchanged.
    if (control)
        for (const NamedStyle& base : kControlBaseStyles)
            if (!(item.style & base.style))
                out += "|~" + std::string(base.name);
    out += ' ';
    if (item.textStringId) {
        out += "#" + std::to_string(item.textStringId) + "\n";
        return;
    }
    AppendTemplateLiteral(out, item.text);
    out += "\n";
}

} // namespace

std::string FormatDialogTemplate(const DialogTemplate& dialog) {
    std::string out;
    FormatItem(out, dialog.dialog, false);
    for (const DialogTemplateItem& c : dialog.controls)
        FormatItem(out, c, true);
    out += "end\n";
    return out;
}

// Appends to out without clearing it; dialogs ended before a fault stay there, while the one being
// read is dropped.
bool ParseDialogTemplates(std::string_view text, std::vector<DialogTemplate>& out, std::string& error) {
    TemplateLines lines(text);
    TemplateLineReader reader({});
    std::string word, fault;
    bool inDialog = false;
    DialogTemplate current;
    auto fail = [&](const std::string& what) {
        error = lines.Fault(what);
        return false;
    };
    while (lines.Next(word, reader, error)) {
        if (word == "dialog") {
            if (inDialog)
                return fail("dialog inside a dialog");
            // Starts afresh, since current was moved from when the dialog before it ended.
            current = DialogTemplate();
            // The id test runs only after a successful read, so an empty fault at this point means
            // the id was 0 or -1.
            if (!ReadItem(reader, false, current.dialog, fault) || current.dialog.id <= 0)
                return fail(fault.empty() ? "bad dialog id" : fault);
            inDialog = true;
        } else if (word == "end") {
            if (!inDialog)
                return fail("end without dialog");
            out.push_back(std::move(current));
            inDialog = false;
        } else {
            if (!inDialog)
                return fail("control outside a dialog");
            if (current.controls.size() >= kMaxDialogControls)
                return fail("too many controls");
            // A control has no keyword: its first word is the id, which Next has already taken.
            // The line is therefore read again from its start.
            TemplateLineReader again(lines.Line());
            DialogTemplateItem item;
            if (!ReadItem(again, true, item, fault))
                return fail(fault);
            current.controls.push_back(std::move(item));
        }
    }
    // Next answers false both at the end of the text and on a fault; a message in error marks the
    // fault.
    if (!error.empty())
        return false;
    if (inDialog) {
        error = "dialog without end";
        return false;
    }
    return true;
}
