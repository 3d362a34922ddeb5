#include "Scv/PlugIns/VivenzaPlayback/dialogs/Ucontrol.h"

#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/PlugIns/VivenzaPlayback/dialogs/DialogControls.h"

#include <string>
#include <utility>

namespace vzp {
namespace {

constexpr int kReadTitleChars = 128;
constexpr int kReadItemChars = 1024;
constexpr uint32_t kReadButtonStyleBits = 0xF;
// A slider reads as a band this wide along its length.
constexpr LONG kReadSliderBand = 8;

UcontrolPart ReadTextPart(const std::string& text) {
    UcontrolPart part;
    part.rawText = DynString(text);
    part.text = part.rawText;
    part.text.CompactForMatch();
    return part;
}

std::string ReadListText(HWND list, UINT lengthMessage, UINT textMessage, int index) {
    if (SendMessageW(list, lengthMessage, static_cast<WPARAM>(index), 0) >= kReadItemChars)
        return std::string();
    WCHAR text[kReadItemChars] = {};
    SendMessageW(list, textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return WideToAnsi(text);
}

} // namespace

void UcontrolPart::Reset() {
    text.Clear();
    rawText.Clear();
    bounds = RECT{};
    key = 0;
    kind = 0;
    flags = 0;
}

void Ucontrol::Reset() {
    window = nullptr;
    id = 0;
    flags = 0;
    kind = 0;
    parts_.assign(1, UcontrolPart{});
}

void Ucontrol::SetMainPart(const UcontrolPart& part) {
    parts_[0] = part;
}

void Ucontrol::AddPart(const UcontrolPart& part) {
    parts_.push_back(part);
}

int Ucontrol::PartCount() const {
    return static_cast<int>(parts_.size()) - 1;
}

UcontrolPart* Ucontrol::PartAt(int index) {
    return index < 0 || index > PartCount() ? nullptr : &parts_[static_cast<size_t>(index)];
}

const UcontrolPart* Ucontrol::PartAt(int index) const {
    return index < 0 || index > PartCount() ? nullptr : &parts_[static_cast<size_t>(index)];
}

UcontrolPart* Ucontrol::PartByKey(int32_t key) {
    return const_cast<UcontrolPart*>(std::as_const(*this).PartByKey(key));
}

const UcontrolPart* Ucontrol::PartByKey(int32_t key) const {
    for (size_t i = 1; i < parts_.size(); ++i)
        if (parts_[i].key == key)
            return &parts_[i];
    return nullptr;
}

UcontrolPart* Ucontrol::PartByKind(uint32_t wanted) {
    for (size_t i = 1; i < parts_.size(); ++i)
        if (parts_[i].kind == wanted)
            return &parts_[i];
    return nullptr;
}

void Ucontrol::RefreshBounds() {
    parts_[0].bounds = RECT{};
    if (window)
        GetWindowRect(window, &parts_[0].bounds);
}

int Ucontrol::Width(int part) {
    UcontrolPart* p = PartAt(part);
    if (!p)
        return 0;
    if (part == 0 && p->bounds.left == 0 && p->bounds.top == 0 && p->bounds.right == 0 && p->bounds.bottom == 0)
        RefreshBounds();
    return static_cast<int>(p->bounds.right - p->bounds.left);
}

int Ucontrol::Height(int part) {
    UcontrolPart* p = PartAt(part);
    if (!p)
        return 0;
    if (part == 0 && p->bounds.left == 0 && p->bounds.top == 0 && p->bounds.right == 0 && p->bounds.bottom == 0)
        RefreshBounds();
    return static_cast<int>(p->bounds.bottom - p->bounds.top);
}

bool Ucontrol::ReadFromWindow(const HWND* handle) {
    if (handle) {
        Reset();
        window = *handle;
    }
    if (!window)
        return false;
    UcontrolPart main = ReadTextPart(WindowTitle(window).Text());
    if (main.rawText.EndsWithEllipsis())
        flags |= ControlFlag::kEllipsis;
    id = GetDlgCtrlID(window);
    WCHAR className[kReadTitleChars] = {};
    GetClassNameW(window, className, kReadTitleChars);
    DynString name(WideToAnsi(className));
    name.ToLower();
    GetWindowRect(window, &main.bounds);
    main.window = window;
    SetMainPart(main);
    if (!IsWindowVisible(window))
        flags |= ControlFlag::kHidden;
    if (!IsWindowEnabled(window))
        flags |= ControlFlag::kDisabled;
    const std::string& c = name.Text();
    const auto contains = [&c](const char* part) { return c.find(part) != std::string::npos; };
    if (c == "button") {
        const uint32_t style = static_cast<uint32_t>(GetWindowLongW(window, GWL_STYLE)) & kReadButtonStyleBits;
        if (style == BS_3STATE || style == BS_AUTO3STATE)
            flags |= ControlFlag::kThreeState;
        kind = ButtonKindOfStyle(style);
    } else if (c == "listbox") {
        kind = ControlKindCode::lbox;
        const int rows = static_cast<int>(SendMessageW(window, LB_GETCOUNT, 0, 0));
        for (int row = 0; row < rows; ++row)
            AddPart(ReadTextPart(ReadListText(window, LB_GETTEXTLEN, LB_GETTEXT, row)));
    } else if (c.rfind("combobox", 0) == 0) {
        kind = ControlKindCode::popb;
        const int rows = static_cast<int>(SendMessageW(window, CB_GETCOUNT, 0, 0));
        for (int row = 0; row < rows; ++row) {
            UcontrolPart part = ReadTextPart(ReadListText(window, CB_GETLBTEXTLEN, CB_GETLBTEXT, row));
            if (part.rawText.EndsWithEllipsis())
                part.flags |= static_cast<int32_t>(ControlFlag::kEllipsis);
            AddPart(part);
        }
    } else if (c == "systreeview32" || c == "ttreeview") {
        kind = ControlKindCode::datb;
    } else if (contains("static")) {
        kind = ControlKindCode::stxt;
    } else if (contains("edit")) {
        kind = ControlKindCode::etxt;
        if (contains("richedit"))
            flags |= ControlFlag::kRichText;
    } else if (contains("tlmd")) {
        kind = contains("button")             ? ControlKindCode::push
               : contains("radiogroupbutton") ? ControlKindCode::rdio
               : contains("radiogroup")       ? ControlKindCode::grpb
               : contains("checkbox")         ? ControlKindCode::cbox
                                              : 0;
    } else if (c == "tpagecontrol" || c == "systabcontrol32") {
        // The tabs' labels and places are not offered by this platform's tab control: each tab is an empty part.
        const int tabs = static_cast<int>(SendMessageW(window, TCM_GETITEMCOUNT, 0, 0));
        if (tabs > 0) {
            kind = ControlKindCode::tabs;
            for (int tab = 0; tab < tabs; ++tab)
                AddPart(ReadTextPart(std::string()));
        }
    } else if (c == "msctls_trackbar32") {
        kind = ControlKindCode::sldr;
        RECT& r = parts_[0].bounds;
        const LONG w = r.right - r.left, h = r.bottom - r.top;
        if (w > 0 && h / w > 1)
            r.right = r.left + kReadSliderBand;
        else
            r.bottom = r.top + kReadSliderBand;
    }
    return kind != 0;
}

} // namespace vzp
