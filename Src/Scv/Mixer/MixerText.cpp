/*
 * Provides the text side of the mixer strips: the shared fonts, the shortening of long names, the
 * text control, and the pop-up menus behind the buttons. A CBitText keeps its whole text and a
 * font index; SetValue takes a new text from the playback model, and Paint shortens it to the
 * width on each draw. The fonts must be created before a text control is initialised, since Init
 * refuses a font that does not exist. The pop-ups read the track's route or channel, run a menu,
 * write the choice back to the model and return the focus to the main window.
 */
#include "Scv/Mixer/MixerText.h"

#include "Mensor/MidiDriver/MidiPorts.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Mfc/WindowFonts.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/MidiSetup/PatchMenus.h"
#include "Scv/MidiSetup/SetToPatchDialog.h"
#include "Scv/PlaybackModel/InstrumentPlaybackModel.h"
#include "Scv/Win/Mfc/DeviceTextHelpers.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace {

constexpr int kMaxFittedWords = 8;
constexpr int kMaxDots = 7;
constexpr int kLeastKept = 3;
// The reverb rooms: strings 8335-8340 name rooms 0-5.
constexpr int kReverbRooms = 6;
// A light panel lies under the route names, which are drawn in black without a box of their own.
constexpr COLORREF kRoutePanelColour = 0x00C8D2D8;

struct FontSpec {
    int stringSet; // 1: strings 9867-9869, 0: strings 9870-9872
    LONG weight;
    COLORREF colour;
};
constexpr COLORREF kCyan = 0x00FFCD42; // RGB(66, 205, 255)
constexpr FontSpec kFontSpecs[kMixerFontCount] = {
    {1, 700, kCyan}, {1, 400, kCyan}, {1, 400, 0x00000000}, {0, 400, kCyan}, {0, 400, kCyan}};

// Shared by the text controls, which hold an index and not a handle. The fonts are made all
// together or not at all.
std::array<HFONT, kMixerFontCount> fonts{};

// Takes the result of DeleteGdiObject back into the array, so no entry keeps a deleted handle and
// a second call finds nothing left to delete.
void ResetFonts() {
    for (HFONT& f : fonts)
        f = static_cast<HFONT>(DeleteGdiObject(f));
}
const GlobalReset fontsReset(ResetFonts);

// The search is by case and matches inside a word, and the whole word is then replaced: "Strings"
// contains "String" and becomes "Str".
struct Abbreviation {
    const char16_t* contains;
    const char16_t* becomes;
};
// In table order: the first column top to bottom, then the second, then the third.
constexpr Abbreviation kAbbreviations[] = {
    {u"Acoustic", u"Aco"},     {u"Guitar", u"Gtr"},     {u"Piano", u"Pno"},     {u"Horn", u"Hn"},
    {u"Flute", u"Fl"},         {u"Grand", u"Grd"},      {u"String", u"Str"},    {u"Xylophone", u"Xylo"},
    {u"Vibraphone", u"Vibes"}, {u"Trumpet", u"Tpt"},    {u"Saxophone", u"Sax"}, {u"Electric", u"El"},
    {u"Overdrive", u"Ov"},     {u"Pizzicato", u"Pizz"}, {u"Soprano", u"Sop"},   {u"Baritone", u"Bar"},
    {u"Drums", u"Dr"},         {u"Orchestra", u"Or"},   {u"Organ", u"Org"},     {u"Large", u"Lg"},
    {u"Room", u"Rm"},          {u"French", u"Fr"},      {u"steel", u"st"},      {u"jazz", u"Jz"},
    {u"muted", u"mut"},        {u"clean", u"cl"},
};

// Measures in whatever font the device context holds, so the caller has to select the right one
// first.
int MeasureInDc(const std::u16string& text, void* context) {
    SIZE size{};
    GetTextExtentPoint32W(static_cast<HDC>(context), text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// A decimal number of a string resource (0 when it holds none).
int ResourceNumber(UINT id) {
    int value = 0;
    // Reading stops at the first character that is not a digit: "12a" gives 12, and "-12" gives 0
    // because the sign already ends it.
    for (char16_t c : CachedStringResource(id)) {
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

bool CreateMixerFonts() {
    // Frees an earlier set first, so calling this again replaces the fonts without leaking them.
    ResetFonts();
    for (int i = 0; i < kMixerFontCount; ++i) {
        const bool first = kFontSpecs[i].stringSet == 1;
        const std::u16string face =
            CachedStringResource(first ? LibraryString::MixerFontFace : LibraryString::MixerSmallFontFace);
        const int height = ResourceNumber(first ? LibraryString::MixerFontHeight : LibraryString::MixerSmallFontHeight);
        const int width = ResourceNumber(first ? LibraryString::MixerFontWidth : LibraryString::MixerSmallFontWidth);
        LOGFONTW description{};
        // lfFaceName needs room for its closing zero, so a name as long as the array is refused
        // too. The fonts already made in this loop are dropped, which keeps the set whole or
        // empty.
        if (face.size() >= LF_FACESIZE) {
            ReportBufferOverrun(static_cast<intptr_t>(face.size()));
            ResetFonts();
            return false;
        }
        std::copy(face.begin(), face.end(), description.lfFaceName);
        // A negative height asks Windows for the height of the characters; a positive one would
        // mean the height of the whole cell.
        description.lfHeight = -height;
        description.lfWidth = width;
        description.lfWeight = kFontSpecs[i].weight;
        description.lfCharSet = DEFAULT_CHARSET;
        fonts[static_cast<size_t>(i)] = CreateFontIndirectW(&description);
        if (!fonts[static_cast<size_t>(i)]) {
            AlertBox(nullptr, MB_OK | MB_ICONEXCLAMATION, LibraryString::MixerFontsFailedAlert);
            ResetFonts();
            return false;
        }
    }
    return true;
}

void DeleteMixerFonts() {
    ResetFonts();
}

bool MixerFontsExist() {
    // The first font can stand for all five, because a failed creation empties the array.
    return fonts[0] != nullptr;
}

COLORREF MixerFontColour(int index) {
    return index >= 0 && index < kMixerFontCount ? kFontSpecs[index].colour : 0;
}

// Splits at spaces, replaces word by word and joins again: "Acoustic Grand Piano" becomes "Aco Grd
// Pno". Two spaces in a row give an empty word, which matches no rule and so keeps both spaces.
std::u16string AbbreviateWords(const std::u16string& text) {
    std::vector<std::u16string> words;
    size_t start = 0;
    // With <= a text that ends in a space still gets its last, empty word, and an empty text gives
    // one empty word.
    while (start <= text.size()) {
        const size_t space = text.find(u' ', start);
        words.push_back(text.substr(start, space == std::u16string::npos ? std::u16string::npos : space - start));
        if (space == std::u16string::npos)
            break;
        start = space + 1;
    }
    if (static_cast<int>(words.size()) > kMaxFittedWords)
        return text;
    std::u16string result;
    for (size_t i = 0; i < words.size(); ++i) {
        std::u16string word = words[i];
        for (const Abbreviation& rule : kAbbreviations)
            if (word.find(rule.contains) != std::u16string::npos) {
                word = rule.becomes;
                // Stops at the first matching rule, so the order of the table decides when a word
                // contains two search words.
                break;
            }
        if (i > 0)
            result += u' ';
        result += word;
    }
    return result;
}

// Tries three ways in turn: the abbreviated words, a numbered name without its leading words, and
// finally the two ends of the original text with dots between. Each result is cut to 127
// characters, the most a text control accepts.
std::u16string FitMixerText(const std::u16string& text, int width, int (*measure)(const std::u16string&, void*),
                            void* context) {
    const std::u16string words = AbbreviateWords(text);
    // One pixel more than the width still counts as fitting; Paint uses the same allowance when it
    // decides whether to call this.
    if (measure(words, context) <= width + 1)
        return words.substr(0, CBitText::kTextCapacity - 1);
    // A track's number and name ("1 Aco Grd Pno"): the number and the last words, which name the instrument, are
    // kept whole before anything is cut ("1 Grd Pno", "1 Pno").
    if (const size_t space = words.find(u' ');
        space != std::u16string::npos && space > 0 && words.find_first_not_of(u"0123456789") == space) {
        std::u16string rest = words.substr(space + 1);
        // Ends when one word is left in rest, so the last word is not dropped here; if the number
        // and that word are still too wide, the dots below take over.
        for (size_t next = rest.find(u' '); next != std::u16string::npos; next = rest.find(u' ')) {
            rest.erase(0, next + 1);
            const std::u16string kept = words.substr(0, space + 1) + rest;
            if (measure(kept, context) <= width + 1)
                return kept.substr(0, CBitText::kTextCapacity - 1);
        }
    }
    // From here on the text as given is used, not its abbreviated words.
    const int length = static_cast<int>(text.size());
    // 13 characters keep 4 at each end, and 8 or fewer keep 3. "Contrabassoon" at 6 pixels a
    // letter and 3 a dot in a width of 60 leaves 60 - 24 - 24 = 12 pixels, so it becomes
    // "Cont....soon".
    int n = length / 3 > 2 ? length / 3 : kLeastKept;
    // The two ends would meet or overlap, so a text of up to six characters is returned whole,
    // even when it is too wide.
    if (2 * n >= length)
        return text.substr(0, CBitText::kTextCapacity - 1);
    // At least 1, because the room is divided by it below.
    const int dot = std::max(1, measure(u".", context));
    // Fewer letters from each end while the two ends alone are still wider than the room.
    for (;; --n) {
        const std::u16string head = text.substr(0, static_cast<size_t>(n));
        const std::u16string tail = text.substr(static_cast<size_t>(length - n));
        const int room = width - measure(head, context) - measure(tail, context);
        // The continue runs the --n of the loop. At n = 1 the loop ends whatever the room, and a
        // negative room then gives no dots.
        if (room < 0 && n > 1)
            continue;
        const int dots = room > 0 ? std::min(kMaxDots, room / dot) : 0;
        return (head + std::u16string(static_cast<size_t>(dots), u'.') + tail).substr(0, CBitText::kTextCapacity - 1);
    }
}

bool CBitText::Init(CWnd* parent, int controlKind, int fontIndex, int width, const std::u16string& text) {
    // Checked before anything is stored or registered, so a refused control is not in the lists
    // that NotifyControls searches.
    if (fontIndex < 0 || fontIndex >= kMixerFontCount || !fonts[static_cast<size_t>(fontIndex)])
        return false;
    parentDialog = parent;
    kind = controlKind;
    // The control is its own owner: the enabled menu opens on this window.
    owner = this;
    font_ = fontIndex;
    width_ = width;
    if (!SetText(text))
        return false;
    ::ShowWindow(m_hWnd, SW_HIDE);
    // Comes last, since Register reads the kind set above.
    return Register();
}

bool CBitText::SetText(const std::u16string& text) {
    if (static_cast<int>(text.size()) >= kTextCapacity) {
        ReportBufferOverrun(static_cast<intptr_t>(text.size()));
        return false;
    }
    text_ = text;
    return true;
}

void CBitText::SetPosition(int x, int y) {
    rect_ = RECT{x, y, x + width_, y};
    HDC dc = GetDC(m_hWnd);
    SIZE size{};
    GetTextExtentPoint32W(dc, u"Ag", 2, &size);
    // At least one pixel high, even if the measurement failed and left the size at zero.
    ReleaseDC(m_hWnd, dc);
    ::SetWindowPos(m_hWnd, nullptr, x, y, width_, std::max<LONG>(size.cy, 1), SWP_NOZORDER | SWP_NOACTIVATE);
    PostMessage(WM_PAINT);
}

// The values passed in matter for the reverb room alone. The two name kinds ask the model again by
// track, so the track must be set before this is called. A room outside 0-5 leaves the old text.
void CBitText::SetValue(int value, int) {
    switch (GetKind()) {
    case MixerKind::kReverbRoom:
        if (value >= 0 && value < kReverbRooms)
            SetText(CachedStringResource(static_cast<UINT>(LibraryString::ReverbRoomSmall + value)));
        break;
    case MixerKind::kSoundName:
        SetText(TrackSoundName(track));
        break;
    case MixerKind::kRouteName:
        SetText(TrackRouteName(track));
        break;
    default:
        break;
    }
    InvalidateRect(m_hWnd, nullptr, FALSE);
    UpdateWindow(m_hWnd);
}

void CBitText::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // A route name lies on the light panel, while the other kinds get the strip colour with a
    // black box behind the text.
    const bool transparent = GetKind() == MixerKind::kRouteName;
    WindowCore::FillSolid(dc, client, transparent ? kRoutePanelColour : kMixerStripColour);
    if (!text_.empty()) {
        SIZE before{};
        if (!GetTextExtentPoint32W(dc, text_.c_str(), static_cast<int>(text_.size()), &before)) {
            // BeginPaint must be matched by EndPaint on this early way out as well.
            EndPaint(m_hWnd, &ps);
            return;
        }
        if (!transparent)
            WindowCore::FillSolid(dc, RECT{0, 0, client.right, std::max<LONG>(before.cy - 5, 0) + 5}, 0);
        // Selected before the measurement below, so the width compared and the width drawn come
        // from the same font.
        HGDIOBJ previous = SelectObject(dc, fonts[static_cast<size_t>(font_)]);
        SetTextColor(dc, MixerFontColour(font_));
        SIZE size{};
        GetTextExtentPoint32W(dc, text_.c_str(), static_cast<int>(text_.size()), &size);
        // The text is fitted each time from the whole of it: a fitted text fitted again would lose more letters.
        const std::u16string shown = size.cx > width_ + 1 ? FitMixerText(text_, width_, MeasureInDc, dc) : text_;
        RECT box{0, 0, width_, client.bottom};
        DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &box, DT_SINGLELINE);
        // The shared font must not stay selected in a device context that is about to be given
        // back.
        SelectObject(dc, previous);
    }
    EndPaint(m_hWnd, &ps);
}

UINT SelectPatchMessage() {
    // Windows picks the number at run time and returns the same one for the same name, so it is
    // asked for once. It is no compile-time constant, so a handler must compare it and cannot use
    // it as a case label.
    static const UINT message = RegisterWindowMessageW(u"SCORVO_SELECTGENMIDIPATCH");
    return message;
}

UINT SelectOutputChannelMessage() {
    static const UINT message = RegisterWindowMessageW(u"SCORVO_SELECTOUTPUTCHANNEL");
    return message;
}

UINT SelectReverbRoomMessage() {
    static const UINT message = RegisterWindowMessageW(u"SCORVO_SELECTREVERBROOM");
    return message;
}

std::u16string TrackSoundName(int track) {
    const int16_t route = GetInstrumentPlaybackModel().GetSlotRoute(track);
    // Tested before the sign, so that differing routes get their own text and not the one for no
    // route.
    if (route == ModelValue::kDiffering)
        return CachedStringResource(LibraryString::DifferingSoundsText);
    if (route < 0)
        return CachedStringResource(LibraryString::NoRouteText);
    const PlaybackRoute record = LoadRoute(route);
    return GetPatchName(record.patch, record.channel);
}

std::u16string TrackRouteName(int track) {
    // A staff's strip is named after its staff, as the score names it; the route's own name where it has none.
    ScvUString staffName;
    GetInstrumentPlaybackModel().GetSlotName(track, staffName);
    if (const std::u16string name = staffName.GetText(); !name.empty())
        return name;
    const int16_t route = GetInstrumentPlaybackModel().GetSlotRoute(track);
    if (route == ModelValue::kDiffering)
        return CachedStringResource(LibraryString::DifferingSoundsText);
    std::u16string name;
    if (route < 0 || !LoadRouteName(route, name))
        return CachedStringResource(LibraryString::NoRouteText);
    if (name.empty()) {
        // A route named by nothing shows its port and channel.
        const int16_t channel = LoadRoute(route).channel;
        char text[32];
        std::snprintf(text, sizeof text, "%d:%d", channel / kChannelsPerSlot + 1, channel % kChannelsPerSlot + 1);
        name.assign(text, text + std::char_traits<char>::length(text));
    }
    return name;
}

namespace {

// Returns the chosen command instead of sending it to the window, and 0 when the menu is
// dismissed. Screen coordinates below 0 are raised to 0.
UINT TrackMenu(HMENU menu, HWND button, POINT point) {
    POINT screen = point;
    ClientToScreen(button, &screen);
    return static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                            std::max<LONG>(screen.x, 0), std::max<LONG>(screen.y, 0), 0, button,
                                            nullptr));
}

} // namespace

void RunPatchPopup(HWND button, POINT point, int track) {
    InstrumentPlaybackModel& model = GetInstrumentPlaybackModel();
    const int16_t route = model.GetSlotRoute(track);
    // Without a route there is no patch to offer, but the focus still goes back.
    if (route < 0) {
        FocusMainWindow();
        return;
    }
    const PlaybackRoute record = LoadRoute(route);
    SVMenu& menu = GetChannelPatchMenu(std::max<int16_t>(record.channel, 0), true);
    const UINT chosen = TrackMenu(menu.GetHMenu(), button, point);
    ScvPatch patch;
    // A pick from the menu is set through the slot, while the dialog below writes to the route
    // that was read at the start.
    if (chosen >= kFirstPatchCommand && GetItemPatch(menu.GetHMenu(), chosen, patch)) {
        model.SetSlotPatch(track, patch);
    } else if (chosen == kPatchOtherCommand) {
        // Each word packs two bytes: type 1 and program 40 give 0x0128. The second word holds the
        // two bank numbers the same way.
        int16_t word0 = static_cast<int16_t>(record.patch.GetType() << 8 | record.patch.GetProgram());
        int16_t word1 = static_cast<int16_t>(record.patch.GetBankMSB() << 8 | record.patch.GetBankLSB());
        if (RunSetToPatchDialog(word0, word1, record.channel)) {
            patch.SetWords(word0, word1);
            model.SetRoutePatch(route, patch);
        }
    } else if (chosen == kPatchSynthSettingsCommand || chosen == kCmdMIDISetup || chosen == kPatchInstrumentCommand) {
        if (CWnd* main = AfxGetMainWnd())
            main->PostMessage(kProgramCommandMessage, chosen, 0);
    }
    FocusMainWindow();
}

void RunReverbRoomPopup(HWND button, POINT point) {
    InstrumentPlaybackModel& model = GetInstrumentPlaybackModel();
    HMENU menu = CreatePopupMenu();
    const int current = model.GetMasterReverbType();
    // The commands are the room plus 1, because 0 is what a dismissed menu returns. Room 2 is
    // command 3, and the choice of 3 stores 2.
    for (int room = 0; room < kReverbRooms; ++room)
        AppendMenuW(menu, MF_STRING | (room == current ? MF_CHECKED : 0), static_cast<UINT_PTR>(room + 1),
                    CachedStringResource(static_cast<UINT>(LibraryString::ReverbRoomSmall + room)).c_str());
    const UINT chosen = TrackMenu(menu, button, point);
    DestroyMenu(menu);
    if (chosen >= 1 && chosen <= kReverbRooms)
        model.SetMasterReverbType(static_cast<int16_t>(chosen - 1));
    FocusMainWindow();
}

void RunOutputChannelPopup(HWND button, POINT point, int track) {
    InstrumentPlaybackModel& model = GetInstrumentPlaybackModel();
    const int16_t channel = model.GetSlotChannel(track);
    if (channel < 0) {
        FocusMainWindow();
        return;
    }
    constexpr UINT kChannelCommandBase = 1000;
    HMENU menu = CreatePopupMenu();
    std::vector<HMENU> subs;
    for (int d = 0; d < ScvCountMIDIDevices(); ++d) {
        MIDIDEVICEINFO info{};
        ScvGetMIDIDeviceInfo(d, &info);
        const std::u16string name(info.name);
        // A device with a negative base has no channels to offer; it is listed in grey with no
        // sub-menu.
        if (info.base < 0) {
            AppendMenuW(menu, MF_STRING | MF_GRAYED, 0, name.c_str());
            continue;
        }
        HMENU sub = CreatePopupMenu();
        bool checked = false;
        for (int j = 0; j < kChannelsPerSlot; ++j) {
            const int value = info.base + j;
            char16_t label[8];
            const std::string number = std::to_string(j + 1);
            std::copy(number.begin(), number.end(), label);
            label[number.size()] = 0;
            const bool current = value == channel;
            // Remembered so that the device holding the current channel is ticked too, not just
            // the channel within its sub-menu.
            checked |= current;
            // A base of 16 and j = 2 give channel 18 and command 1019; the choice is turned back
            // below by 1019 - 1000 - 1 = 18.
            AppendMenuW(sub, MF_STRING | (current ? MF_CHECKED : 0), kChannelCommandBase + value + 1, label);
        }
        AppendMenuW(menu, MF_POPUP | (checked ? MF_CHECKED : 0), reinterpret_cast<UINT_PTR>(sub), name.c_str());
    }
    const UINT chosen = TrackMenu(menu, button, point);
    // Destroys the attached sub-menus with it, so they are not destroyed one by one.
    DestroyMenu(menu);
    if (chosen > kChannelCommandBase)
        model.SetSlotRouteChannel(track, static_cast<int16_t>(chosen - kChannelCommandBase - 1));
    FocusMainWindow();
}
