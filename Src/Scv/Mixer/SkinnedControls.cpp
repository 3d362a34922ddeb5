/*
 * Draws the mixer's controls from bitmaps and ties them to the instrument playback model. Input
 * goes from a control's OnWndMsg to ApplyValue or WriteEnabledFlag, which write to the model by
 * the control's kind and track; values come back through AttachTrack or NotifyControls to
 * SetValue, which redraws. Controls are found through lists shared here, so the kind must be set
 * before Register, and Unregister must run before a control goes away. Pictures come from one
 * cache by resource number and are loaded when first needed. A drag of a fader or knob runs inside
 * one edit transaction, from button-down to button-up.
 */
#include "Scv/Mixer/SkinnedControls.h"

#include "Scv/Mixer/MixerText.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvList.h"
#include "Platform/Gdi/ResourceImages.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/PlaybackModel/InstrumentPlaybackModel.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <thread>

namespace {

constexpr char16_t kControlClass[] = u"ScvSkinnedControl";
// The right-click menu of the enabled flags: sub-menu 76 of the context-menu resource.
constexpr int kEnabledMenu = 76;
// Half the unity volume is 40 * log10(0.5), about -12 decibels.
constexpr double kDecibelsPerDecade = 40;
constexpr int kLowestCentibels = -14400;
// Stands for silence, which has no logarithm. It is the lowest 16-bit value, so it survives the
// cast to int16_t in ApplyValue.
constexpr int kNoCentibels = -32768;
constexpr int kFinePage = 10;
constexpr UINT kRepeatDelay = 500;

// The lists and the key map hold plain pointers and own nothing; a control takes itself out in
// Unregister.
SCVLIST<CBitCtrlBase*> allControls;
// Level meters are entered here as well as in the full list, so that NotifyControls can look for a
// meter without passing all other controls.
SCVLIST<CBitCtrlBase*> meters;
std::map<int, CBitCtrlBase*> keyedControls;
// Owns the pictures. A null entry records a picture that could not be loaded.
std::map<int, std::unique_ptr<GdiDC>> images;
void (*scrollHook)(int) = nullptr;
// One flag for all scroll buttons: the repeat loop dispatches messages, and a press arriving there
// must not start a second loop inside the first.
bool repeating = false;
bool playbackRunning = false;
// The control the pointer is over (its hover look), and the last value a dial drag reached.
CBitCtrlBase* hovered = nullptr;
int lastDialValue = -1;

void ResetControls() {
    allControls.SetSize(0);
    meters.SetSize(0);
    keyedControls.clear();
    images.clear();
    scrollHook = nullptr;
    repeating = false;
    playbackRunning = false;
    hovered = nullptr;
    lastDialValue = -1;
}
const GlobalReset controlsReset(ResetControls);

bool IsMeterKind(int kind) {
    return kind == MixerKind::kLevelLeft || kind == MixerKind::kLevelRight;
}

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
int RoundHalfAway(double x) {
    return static_cast<int>(x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5));
}

LRESULT ControlClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        // Windows keeps sending WM_PAINT while a region is invalid, so it is marked valid even
        // though nothing is drawn here.
        ValidateRect(window, nullptr);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Paints an image with its left edge at x, centred vertically in a control of the height.
void PaintImage(HDC dc, int id, int x, int height) {
    // Number 0 or a picture that failed to load draws nothing. A picture 20 high in a control 30
    // high starts at 5.
    if (const GdiDC* image = MixerImage(id))
        image->PaintOnto(WindowCore::CairoOf(dc), x, (height - image->Height()) / 2);
}

RECT ClientOf(HWND window) {
    RECT r{};
    ::GetClientRect(window, &r);
    return r;
}

// Fills the background before calling paint, which is needed because the controls answer
// WM_ERASEBKGND without erasing anything.
template <class Paint> void PaintControl(HWND window, Paint paint) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    const RECT client = ClientOf(window);
    WindowCore::FillSolid(dc, client, kMixerStripColour);
    paint(dc, client);
    EndPaint(window, &ps);
}

void Redraw(HWND window) {
    if (window) {
        InvalidateRect(window, nullptr, FALSE);
        // Paints at once instead of waiting for the message queue, so the control keeps up during
        // a drag.
        UpdateWindow(window);
    }
}

InstrumentPlaybackModel& Model() {
    return GetInstrumentPlaybackModel();
}

} // namespace

bool MixerKind::IsMasterKind(int kind) {
    // Relies on the numeric order of the kinds: one added between kAllSolo and kMasterEnabled
    // becomes a master kind, and NotifyControls then ignores its track.
    return kind == kReverbRoom || (kind >= kAllSolo && kind <= kMasterEnabled) || kind == kMasterStaffPlayback;
}

// Unity volume gives 0, half of it -1204 and a tenth of it -4000.
int VolumeToCentibels(int value) {
    if (value <= 0)
        return kNoCentibels;
    const double centibels = kDecibelsPerDecade * std::log10(static_cast<double>(value) / kUnityVolume) * 100;
    return centibels < kLowestCentibels ? kNoCentibels : RoundHalfAway(centibels);
}

// The way back: -4000 gives 10 to the power -1, a tenth of unity. Anything below -14400 gives 0,
// the silence marker included.
int CentibelsToVolume(int centibels) {
    if (centibels / 100.0 < kLowestCentibels / 100.0)
        return 0;
    return RoundHalfAway(kUnityVolume * std::pow(10.0, centibels / (kDecibelsPerDecade * 100)));
}

// The pointer belongs to the cache and dies when the cache is cleared, so callers ask again on
// each draw and keep just the number.
const GdiDC* MixerImage(int id) {
    if (id == 0)
        return nullptr;
    auto it = images.find(id);
    // A failed load is stored too, so it is not tried again until the cache is cleared.
    if (it == images.end())
        it = images.emplace(id, LoadResourceImage(ResourceLibraryHandle, static_cast<UINT>(id))).first;
    return it->second.get();
}

void FreeSkinnedControlGdiObjects() {
    // Controls hold numbers and not pictures, so the next draw simply loads what it needs again.
    images.clear();
}

bool RegisterSkinnedControlClass() {
    WNDCLASSW existing{};
    // Calling this again when the class is already there counts as success.
    if (GetClassInfoW(nullptr, kControlClass, &existing))
        return true;
    WNDCLASSW wc{};
    // Makes Windows send WM_LBUTTONDBLCLK for the second press of a quick pair. That is why the
    // handlers below treat it like WM_LBUTTONDOWN; otherwise every second quick click would be
    // lost.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ControlClassProc;
    wc.lpszClassName = kControlClass;
    wc.hCursor = LoadCursorW(nullptr, IDC_HAND);
    return RegisterClassW(&wc) != 0;
}

void UnregisterSkinnedControlClass() {
    UnregisterClassW(kControlClass, nullptr);
}

void SetMixerScrollHook(void (*hook)(int)) {
    scrollHook = hook;
}

void SetMixerPlaybackRunning(bool running) {
    playbackRunning = running;
}

bool IsMixerPlaybackRunning() {
    return playbackRunning;
}

void FocusMainWindow() {
    if (CWnd* main = AfxGetMainWnd())
        ::SetFocus(main->m_hWnd);
}

// ---------------------------------------------------------------------------------------------------------------
// The base of every control

CBitCtrlBase::~CBitCtrlBase() {
    // The lists must not keep a pointer to a control that is gone.
    Unregister();
}

bool CBitCtrlBase::Register() {
    // If the second list refuses the control, it is taken out of the first again, so a failure
    // leaves no half entry.
    if (allControls.Append(this) < 0 || (IsMeterKind(GetKind()) && meters.Append(this) < 0)) {
        Unregister();
        return false;
    }
    return true;
}

bool CBitCtrlBase::Unregister() {
    // Otherwise the next MoveHover would call OnHover on a control that has left.
    if (hovered == this)
        hovered = nullptr;
    if (key != 0) {
        keyedControls.erase(key);
        key = 0;
    }
    // Runs from the end, because RemoveAt moves the later entries down. An entry made twice is
    // removed twice.
    for (SCVLIST<CBitCtrlBase*>* list : {&allControls, &meters})
        for (int i = list->GetSize() - 1; i >= 0; --i)
            if ((*list)[i] == this)
                list->RemoveAt(i);
    return true;
}

// A key already in use is refused and its holder stays. Key 0 means no key, both here and in
// NotifyControls, so callers need another number.
bool CBitCtrlBase::RegisterKey(int newKey) {
    if (keyedControls.count(newKey))
        return false;
    keyedControls[newKey] = this;
    key = newKey;
    return true;
}

// Hands a model value to the first control that matches. A master kind matches by kind alone;
// other kinds need the same track, and keyed tells controls with a registered key from those
// without, as both may show one track.
void NotifyControls(bool keyed, int kind, int track, int value, int value2) {
    const SCVLIST<CBitCtrlBase*>& list = IsMeterKind(kind) ? meters : allControls;
    const bool master = MixerKind::IsMasterKind(kind);
    for (int i = 0; i < list.GetSize(); ++i) {
        CBitCtrlBase* c = list[i];
        if (c->GetKind() != kind)
            continue;
        if (!master && (c->track == -1 || c->track != track || (c->key != 0) != keyed))
            continue;
        c->SetValue(value, value2);
        // Stops after one control, so the list is not read again after SetValue has run.
        return;
    }
}

int CountRegisteredControls() {
    return allControls.GetSize();
}

// Takes the first match in order of registration, with a key or without; null when there is none.
CBitCtrlBase* FindRegisteredControl(int kind, int track) {
    for (int i = 0; i < allControls.GetSize(); ++i) {
        CBitCtrlBase* c = allControls[i];
        if (c->GetKind() == kind && (MixerKind::IsMasterKind(kind) || c->track == track))
            return c;
    }
    return nullptr;
}

void CBitCtrlBase::ReadModelValues(int& value, int& value2) const {
    InstrumentPlaybackModel& model = Model();
    // Both stay at -1 for a control without a track or a kind that has no value. A button or a
    // level meter keeps its state on -1.
    value = value2 = -1;
    const int slot = track;
    switch (GetKind()) {
    case MixerKind::kReverbRoom:
        value = model.GetMasterReverbType();
        value2 = model.IsMasterReverbOn() ? 1 : 0;
        break;
    case MixerKind::kAllSolo:
        value = model.GetAllSolo();
        break;
    case MixerKind::kAllPlays:
        value = model.GetAllPlays();
        break;
    case MixerKind::kMasterVolume:
    case MixerKind::kMasterEnabled:
        value = model.GetMasterVolume();
        value2 = model.IsMasterVolumeOn() ? 1 : 0;
        break;
    case MixerKind::kReverbLevel:
        value = model.GetMasterReverbLevel();
        value2 = model.IsMasterReverbOn() ? 1 : 0;
        break;
    case MixerKind::kVolume:
    case MixerKind::kVolumeEnabled:
        if (slot < 0)
            break;
        value = model.GetSlotVolume(slot);
        // In this mode the model holds centibels and the control shows a volume. The markers for
        // none and for differing are not levels, so they must pass unconverted.
        if (volumeMode == 1 && value != ModelValue::kNone && value != ModelValue::kDiffering)
            value = CentibelsToVolume(value);
        value2 = model.IsSlotVolumeOn(slot);
        break;
    case MixerKind::kPan:
        if (slot < 0)
            break;
        value = model.GetSlotPan(slot);
        value2 = model.IsSlotPanOn(slot);
        break;
    case MixerKind::kPlays:
        if (slot >= 0)
            value = model.GetSlotPlays(slot);
        break;
    case MixerKind::kSolo:
        if (slot >= 0)
            value = model.GetSlotSolo(slot);
        break;
    case MixerKind::kStaffPlayback:
        if (slot >= 0)
            value = model.SlotArmIcon(slot);
        break;
    case MixerKind::kSoundName:
    case MixerKind::kRouteName:
        // The text controls look their names up by their own track, so no real value is needed.
        value = value2 = track;
        break;
    default:
        break;
    }
}

// The track and the mode are stored first because ReadModelValues reads both.
void CBitCtrlBase::AttachTrack(int newTrack, int newSubIndex, int newVolumeMode) {
    track = static_cast<int16_t>(newTrack);
    subIndex = static_cast<int16_t>(newSubIndex);
    volumeMode = newVolumeMode;
    int value = 0, value2 = 0;
    ReadModelValues(value, value2);
    SetValue(value, value2);
}

// Shows a given value with the enabled flag from the model. The model's own volume is read but not
// shown, and nothing is written.
void CBitCtrlBase::ShowMasterVolume(int value) {
    int stored = 0, value2 = 0;
    ReadModelValues(stored, value2);
    SetValue(value, value2);
}

void CBitCtrlBase::DetachTrack() {
    // With track -1 NotifyControls passes this control over, and ApplyValue does nothing for the
    // kinds that need a track.
    track = -1;
    subIndex = -1;
    volumeMode = 0;
}

// The one way from a control's input to the model's values. The toggles and the buttons ignore the
// value and are called with -1; the faders and knobs pass theirs.
void CBitCtrlBase::ApplyValue(int value) {
    InstrumentPlaybackModel& model = Model();
    const int slot = track;
    const bool onTrack = slot >= 0;
    switch (GetKind()) {
    case MixerKind::kVolume:
        if (onTrack)
            model.SetSlotVolume(slot, static_cast<int16_t>(volumeMode == 1 ? VolumeToCentibels(value) : value));
        break;
    case MixerKind::kPan:
        if (onTrack)
            model.SetSlotPan(slot, static_cast<int16_t>(value));
        break;
    case MixerKind::kPlays:
        if (onTrack)
            model.TogglePlays(slot, -1);
        break;
    case MixerKind::kSolo:
        if (onTrack)
            model.ToggleSolo(slot, -1);
        break;
    case MixerKind::kStaffPlayback:
        if (onTrack)
            model.ToggleArm(slot, -1);
        break;
    case MixerKind::kScrollLeft:
    case MixerKind::kScrollRight:
        // The hook gets the kind, which tells left from right; without a hook the scroll buttons
        // do nothing.
        if (scrollHook)
            scrollHook(GetKind());
        break;
    case MixerKind::kPatchButton:
        if (owner)
            owner->PostMessage(SelectPatchMessage(), reinterpret_cast<WPARAM>(owner->m_hWnd),
                               reinterpret_cast<LPARAM>(&track));
        break;
    case MixerKind::kAllSolo:
        model.ToggleAllSolo();
        break;
    case MixerKind::kAllPlays:
        model.ToggleAllPlays();
        break;
    case MixerKind::kMasterVolume:
        model.SetMasterVolume(static_cast<int16_t>(value));
        break;
    case MixerKind::kReverbLevel:
        model.SetMasterReverbLevel(static_cast<int16_t>(value));
        break;
    case MixerKind::kScoreManager:
        ShowScoreManagerInstruments();
        break;
    case MixerKind::kReverbButton:
        if (owner)
            owner->PostMessage(SelectReverbRoomMessage(), reinterpret_cast<WPARAM>(owner->m_hWnd),
                               reinterpret_cast<LPARAM>(&track));
        break;
    default:
        break;
    }
}

// Gives kNone for a kind that has no switch and for a control without a track; ShowEnabledMenu
// then opens no menu.
int CBitCtrlBase::ReadEnabledFlag() const {
    InstrumentPlaybackModel& model = Model();
    switch (GetKind()) {
    case MixerKind::kVolume:
    case MixerKind::kVolumeEnabled:
        return track >= 0 ? model.IsSlotVolumeOn(track) : MixerFlag::kNone;
    case MixerKind::kPan:
        return track >= 0 ? model.IsSlotPanOn(track) : MixerFlag::kNone;
    case MixerKind::kMasterVolume:
    case MixerKind::kMasterEnabled:
        return model.IsMasterVolumeOn() ? MixerFlag::kOn : MixerFlag::kOff;
    case MixerKind::kReverbRoom:
    case MixerKind::kReverbLevel:
        return model.IsMasterReverbOn() ? MixerFlag::kOn : MixerFlag::kOff;
    default:
        return MixerFlag::kNone;
    }
}

// Does not check the track itself: ShowEnabledMenu comes here only after ReadEnabledFlag gave
// something other than kNone, which a control without a track cannot get.
void CBitCtrlBase::WriteEnabledFlag(bool on) {
    InstrumentPlaybackModel& model = Model();
    switch (GetKind()) {
    case MixerKind::kVolume:
    case MixerKind::kVolumeEnabled:
        model.SetSlotVolumeOn(track, on);
        break;
    case MixerKind::kPan:
        model.SetSlotPanOn(track, on);
        break;
    case MixerKind::kMasterVolume:
    case MixerKind::kMasterEnabled:
        model.SetMasterVolumeOn(on);
        break;
    case MixerKind::kReverbRoom:
    case MixerKind::kReverbLevel:
        model.SetMasterReverbOn(on);
        break;
    default:
        break;
    }
}

bool CBitCtrlBase::ShowEnabledMenu(POINT client) {
    const int flag = ReadEnabledFlag();
    if (flag == MixerFlag::kNone || !owner)
        return false;
    // A mixed flag ticks neither entry, and either choice is then written. Choosing the entry that
    // is already ticked writes nothing.
    const int32_t chosen = TrackContextSubmenu(owner->m_hWnd, client, kEnabledMenu, 0, [flag](HMENU popup) {
        CheckMenuItem(popup, kCmdMixerOn, MF_BYCOMMAND | (flag == MixerFlag::kOn ? MF_CHECKED : MF_UNCHECKED));
        CheckMenuItem(popup, kCmdMixerOff, MF_BYCOMMAND | (flag == MixerFlag::kOff ? MF_CHECKED : MF_UNCHECKED));
    });
    if (chosen == static_cast<int32_t>(kCmdMixerOn) && flag != MixerFlag::kOn)
        WriteEnabledFlag(true);
    else if (chosen == static_cast<int32_t>(kCmdMixerOff) && flag != MixerFlag::kOff)
        WriteEnabledFlag(false);
    FocusMainWindow();
    return true;
}

void CBitCtrlBase::MoveHover(CBitCtrlBase* over) {
    if (hovered == over)
        return;
    CBitCtrlBase* left = hovered;
    // Changed before the two calls, so a call back into here for the same control returns at once.
    // A null argument just ends the hover look.
    hovered = over;
    if (left)
        left->OnHover(false);
    if (over)
        over->OnHover(true);
}

void CBitCtrlBase::SetHandCursor() {
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
}

template <class Window>
BOOL CBitControl<Window>::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    LRESULT ignored = 0;
    // The caller may pass no result, so the answer then goes to a local variable.
    LRESULT& out = result ? *result : ignored;
    switch (message) {
    case WM_PAINT:
        Paint();
        out = 0;
        return TRUE;
    case WM_ERASEBKGND:
        // Claims the background is erased, which avoids a flicker between erasing and painting;
        // the paint code fills it instead.
        out = 1;
        return TRUE;
    case WM_RBUTTONUP:
        ShowEnabledMenu(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        out = 0;
        return TRUE;
    default:
        break;
    }
    return Window::OnWndMsg(message, wParam, lParam, result);
}

template <class Window> BOOL CBitControl<Window>::DestroyWindow() {
    // Taken off the lists first, so that no notice reaches the control while its window is being
    // destroyed.
    Unregister();
    return Window::DestroyWindow();
}

// The member functions of the template are defined in this file, so each base window class used
// with it must be named here.
template class CBitControl<CButton>;
template class CBitControl<CWnd>;

// ---------------------------------------------------------------------------------------------------------------
// Buttons

namespace {
namespace ButtonState {
// The states are also indexes into images: the picture for state n is images[n].
inline constexpr int kNormal = 0, kHover = 1, kOn = 2, kOnHover = 3, kMixed = 4, kDisabled = 6, kPressed = 7;
} // namespace ButtonState
} // namespace

bool CBitButton::Init(CWnd* parent, int initialState, int controlKind) {
    parentDialog = parent;
    state = previousState = initialState;
    kind = controlKind;
    // Set so that messages posted for the pop-ups and the enabled menu go to this button's own
    // window.
    owner = this;
    ::ShowWindow(m_hWnd, SW_HIDE);
    return Register();
}

// Number 0 empties a place; any other number must load, or the old picture stays.
bool CBitButton::SetImage(int index, int bitmapId) {
    if (index < 0 || index > 7 || (bitmapId != 0 && !MixerImage(bitmapId)))
        return false;
    images[index] = bitmapId;
    return true;
}

// Taken from the first picture that loads, so all pictures of a button should have one size; 0 by
// 0 when none loads.
SIZE CBitButton::ImageSize() const {
    for (int id : images)
        if (const GdiDC* image = MixerImage(id))
            return SIZE{image->Width(), image->Height()};
    return SIZE{0, 0};
}

// 0 shows normal, 1, 4 and 6 on, and 2, 5 and 7 mixed. Other values, -1 among them, keep the state
// and just redraw.
void CBitButton::SetValue(int value, int) {
    using namespace ButtonState;
    int next = state;
    if (value == 0)
        next = kNormal;
    else if (value == 1 || value == 4 || value == 6)
        next = kOn;
    else if (value == 2 || value == 5 || value == 7)
        next = kMixed;
    if (next != state) {
        previousState = state;
        state = next;
    }
    Redraw(m_hWnd);
}

void CBitButton::Paint() {
    // A state without a picture of its own is drawn with the picture of the state before it.
    const int id =
        images[std::clamp(state, 0, 7)] ? images[std::clamp(state, 0, 7)] : images[std::clamp(previousState, 0, 7)];
    PaintControl(m_hWnd, [id](HDC dc, const RECT& client) { PaintImage(dc, id, 0, client.bottom); });
}

void CBitButton::OnHover(bool over) {
    using namespace ButtonState;
    int next = state;
    // The hover look is entered only when there is a picture for it. The mixed, disabled and
    // pressed states are left alone.
    if (over && state == kNormal && images[kHover])
        next = kHover;
    else if (over && state == kOn && images[kOnHover])
        next = kOnHover;
    else if (!over && state == kHover)
        next = kNormal;
    else if (!over && state == kOnHover)
        next = kOn;
    if (next != state) {
        state = next;
        Redraw(m_hWnd);
    }
}

BOOL CBitButton::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    using namespace ButtonState;
    LRESULT ignored = 0;
    LRESULT& out = result ? *result : ignored;
    const int k = GetKind();
    // These numbers are known at run time only, so they are compared here and not in the switch
    // below.
    if (message == SelectPatchMessage() || message == SelectReverbRoomMessage() ||
        message == SelectOutputChannelMessage()) {
        // The pop-up opens where the pointer is.
        POINT at{};
        GetCursorPos(&at);
        ScreenToClient(m_hWnd, &at);
        if (message == SelectPatchMessage())
            RunPatchPopup(m_hWnd, at, track);
        else if (message == SelectReverbRoomMessage())
            RunReverbRoomPopup(m_hWnd, at);
        else
            RunOutputChannelPopup(m_hWnd, at, track);
        out = 0;
        return TRUE;
    }
    switch (message) {
    case WM_SETCURSOR:
        SetHandCursor();
        // TRUE ends the handling, so the default code does not put another cursor in its place.
        out = TRUE;
        return TRUE;
    case WM_MOUSEMOVE:
        MoveHover(this);
        out = 0;
        return TRUE;
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONDOWN: {
        // A scroll button in the normal state, which SetValue gives it for 0, ignores the click.
        if (state == kDisabled || (state == kNormal && (k == MixerKind::kScrollLeft || k == MixerKind::kScrollRight)))
            return TRUE;
        // Done before the pressed look is set: if the model answers with a new value, that state
        // is the one saved and shown again on release.
        ApplyValue(-1);
        if (images[kPressed]) {
            previousState = state;
            state = kPressed;
            Redraw(m_hWnd);
        }
        if ((k == MixerKind::kScrollLeft || k == MixerKind::kScrollRight) && !repeating) {
            // Held, the scroll buttons repeat: every 500 ms another step while the button stays down.
            repeating = true;
            repeat_ = true;
            const HWND self = m_hWnd;
            DWORD deadline = GetTickCount() + kRepeatDelay;
            // The high bit of GetKeyState tells that the button is down. The window is checked on
            // every round, since a message dispatched inside may destroy or hide it.
            while (repeat_ && IsWindow(self) && IsWindowVisible(self) && (GetKeyState(VK_LBUTTON) & 0x8000)) {
                MSG msg;
                while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                    // The loop holds up the normal message handling, so it passes messages on
                    // itself; that is how the scrolled strips get painted and the button-up
                    // arrives.
                    TranslateMessage(&msg);
                    DispatchMessageW(&msg);
                    if (msg.message == WM_LBUTTONUP || msg.message == WM_QUIT)
                        repeat_ = false;
                }
                if (!repeat_ || !IsWindow(self))
                    break;
                if (GetTickCount() >= deadline) {
                    ApplyValue(-1);
                    deadline = GetTickCount() + kRepeatDelay;
                }
                // Keeps the wait from using a whole processor core.
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            repeating = false;
        }
        out = 0;
        return TRUE;
    }
    case WM_LBUTTONUP:
        // If a new value changed the state while the button was down, that state is kept and not
        // overwritten by the saved one.
        if (images[kPressed] && state == kPressed) {
            state = previousState;
            Redraw(m_hWnd);
        }
        repeat_ = false;
        FocusMainWindow();
        out = 0;
        return TRUE;
    case WM_MOUSEWHEEL:
        out = 0;
        return TRUE;
    default:
        break;
    }
    return CBitControl::OnWndMsg(message, wParam, lParam, result);
}

// ---------------------------------------------------------------------------------------------------------------
// The fader

bool CBitSlider::Init(int grooveBitmap, int thumbBitmap, CWnd* parent, int minimum, int maximum, int initial,
                      int controlKind) {
    groove_ = grooveBitmap;
    images[0] = images[2] = thumbBitmap;
    minimum_ = minimum;
    // At least one above the minimum, so the range is not zero when Measure divides by it.
    maximum_ = std::max(minimum + 1, maximum);
    range_ = maximum_ - minimum_;
    value_ = std::clamp(initial, minimum_, maximum_);
    last_ = POINT{-1, -1};
    Measure();
    return CBitButton::Init(parent, 2, controlKind);
}

// Works out pixels per step and the thumb's limits. A vertical groove 105 high with a thumb 20
// high and a range of 0-160 gives an extent of 101, a scale of 80 / 160 = 0.5 and a travel of 84,
// so the thumb runs from 4 at the top to 84 at the bottom.
void CBitSlider::Measure() {
    const GdiDC* groove = MixerImage(groove_);
    const GdiDC* thumb = MixerImage(images[0]);
    grooveWidth_ = groove ? groove->Width() : 0;
    grooveHeight_ = groove ? groove->Height() : 0;
    thumbWidth_ = thumb ? thumb->Width() : 0;
    thumbHeight_ = thumb ? thumb->Height() : 0;
    const int thumbExtent = vertical_ ? thumbHeight_ : thumbWidth_;
    const int grooveExtent = vertical_ ? grooveHeight_ - 4 : grooveWidth_;
    scale_ = range_ > 0 ? static_cast<double>(grooveExtent - 1 - thumbExtent) / range_ : 1;
    travel_ = grooveExtent - 1 - thumbExtent + (vertical_ ? 4 : 0);
    offset_ = OffsetOfValue(value_);
}

void CBitSlider::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = std::max(minimum + 1, maximum);
    range_ = maximum_ - minimum_;
    // Scale and thumb position both depend on the range.
    Measure();
}

// On a vertical fader the maximum lies at the top. With the numbers given at Measure, 160 gives 4
// and 0 gives 80 + 4 = 84.
int CBitSlider::OffsetOfValue(int value) const {
    const double raw = vertical_ ? (maximum_ - value) * scale_ : value * scale_;
    const int offset = std::clamp(static_cast<int>(raw), 0, std::max(0, travel_));
    return offset + (vertical_ ? 4 : 0);
}

// The inverse of OffsetOfValue: in the same example 84 gives 0 and 4 gives 80 / 0.5 = 160.
// Fractions are cut off.
int CBitSlider::ValueOfOffset(int offset) const {
    offset = vertical_ ? std::clamp(offset, 4, std::max(4, travel_)) : std::clamp(offset, 0, std::max(0, travel_));
    // A thumb as long as the groove leaves no travel, and the division below would fail.
    if (scale_ <= 0)
        return minimum_;
    const int value = static_cast<int>(vertical_ ? (travel_ - offset) / scale_ : offset / scale_);
    return std::clamp(value, minimum_, maximum_);
}

void CBitSlider::SetValue(int value, int value2) {
    enabled_ = value2 != MixerFlag::kNone;
    // During a drag the pointer rules: a notice caused by the fader's own ApplyValue must not move
    // the thumb under it. A value outside the range leaves the thumb where it is.
    if (value != value_ && value >= minimum_ && value <= maximum_ && !dragging_) {
        value_ = value;
        offset_ = OffsetOfValue(value_);
    }
    Redraw(m_hWnd);
}

void CBitSlider::Paint() {
    PaintControl(m_hWnd, [this](HDC dc, const RECT& client) {
        PaintImage(dc, groove_, 0, client.bottom);
        // A disabled fader shows its groove without a thumb.
        if (!enabled_)
            return;
        if (const GdiDC* thumb = MixerImage(images[std::clamp(state, 0, 7)] ? images[state & 7] : images[0])) {
            if (vertical_)
                thumb->PaintOnto(WindowCore::CairoOf(dc), 2, offset_ - 1);
            else
                thumb->PaintOnto(WindowCore::CairoOf(dc), offset_, client.bottom / 2 + 2 - thumb->Height() / 2);
        }
    });
}

std::u16string CBitSlider::TipText() const {
    char text[32];
    if (volumeMode == 1) {
        // Zero has no logarithm. Half of unity gives "-12 dB", as three digits are kept and
        // trailing zeros dropped.
        if (value_ <= 0)
            std::snprintf(text, sizeof text, "-inf dB");
        else
            std::snprintf(text, sizeof text, "%.3g dB", kDecibelsPerDecade * std::log10(value_ / double(kUnityVolume)));
    } else {
        std::snprintf(text, sizeof text, "%d", value_);
    }
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// Used by the keys. The value stops at the ends of the range, and ApplyValue is called even when
// it did not change.
void CBitSlider::Step(int delta) {
    if (!enabled_)
        return;
    value_ = std::clamp(value_ + delta, minimum_, maximum_);
    offset_ = OffsetOfValue(value_);
    Redraw(m_hWnd);
    ApplyValue(value_);
}

BOOL CBitSlider::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    LRESULT ignored = 0;
    LRESULT& out = result ? *result : ignored;
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (enabled_) {
            ::SetCapture(m_hWnd);
            // Groups the many changes of one drag; the matching end is at button-up. The capture
            // above keeps the moves coming when the pointer leaves the narrow control.
            StartEditTransaction(LibraryString::SetVolumeCaption);
            dragging_ = true;
            last_ = point;
        }
        out = 0;
        return TRUE;
    case WM_MOUSEMOVE:
        if (dragging_ && last_.x != -1) {
            // Moves by the distance since the last message, so the thumb does not jump to the
            // pointer when the drag starts beside its centre.
            offset_ += vertical_ ? point.y - last_.y : point.x - last_.x;
            offset_ = vertical_ ? std::clamp(offset_, 4, std::max(4, travel_)) : std::clamp(offset_, 0, travel_);
            // Stored even when the offset was held at an end, so the thumb turns back as soon as
            // the pointer does.
            last_ = point;
            value_ = ValueOfOffset(offset_);
            Redraw(m_hWnd);
            ApplyValue(value_);
            out = 0;
            return TRUE;
        }
        break;
    case WM_LBUTTONUP:
        if (enabled_) {
            // Applied while the drag still counts as running, so the last value belongs to the
            // transaction and a notice it causes does not move the thumb.
            ApplyValue(value_);
            if (parentDialog)
                parentDialog->ShowWindow(SW_SHOW);
            last_ = POINT{-1, -1};
            // Ends just what button-down began; a button-up without a drag has no transaction to
            // close.
            if (dragging_) {
                dragging_ = false;
                EndEditTransaction(true, true);
                ::ReleaseCapture();
            }
        }
        // Goes on to CBitButton, which gives the focus back to the main window.
        break;
    case WM_KEYDOWN:
        if (wParam == VK_PRIOR)
            Step(kFinePage);
        else if (wParam == VK_NEXT)
            Step(-kFinePage);
        else if (wParam == VK_UP)
            Step(1);
        else if (wParam == VK_DOWN)
            Step(-1);
        out = 0;
        return TRUE;
    case WM_RBUTTONUP:
        // A disabled fader swallows the right click, so the enabled menu does not open.
        if (!enabled_) {
            out = 0;
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CBitButton::OnWndMsg(message, wParam, lParam, result);
}

// ---------------------------------------------------------------------------------------------------------------
// The knob

namespace {
namespace DialState {
// Spaced by two, so that the state plus 1 is the index of its hover picture.
inline constexpr int kOff = 0, kOn = 2, kMixed = 4, kDisabled = 6;
} // namespace DialState
constexpr double kPi = std::numbers::pi;
} // namespace

bool CBitDial::Init(int faceBitmap, CWnd* parent, int minimum, int maximum, int initial, int controlKind) {
    face_ = faceBitmap;
    const GdiDC* face = MixerImage(face_);
    // Without its face the knob has no size, so it fails before it is registered.
    if (!face)
        return false;
    size_ = std::min(face->Width(), face->Height());
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, face->Width(), face->Height(), SWP_NOMOVE | SWP_NOZORDER);
    parentDialog = parent;
    minimum_ = minimum;
    maximum_ = std::max(minimum + 1, maximum);
    value_ = std::clamp(initial, minimum_, maximum_);
    kind = controlKind;
    owner = this;
    dialState_ = DialState::kOn;
    state = dialState_;
    ::ShowWindow(m_hWnd, SW_HIDE);
    return Register();
}

bool CBitDial::LoadImage(int index, int bitmapId) {
    if (index < 0 || index > 7 || !MixerImage(bitmapId))
        return false;
    overlays_[index] = bitmapId;
    return true;
}

// The mode picks the look, and the value moves the dot. A negative value or a disabled knob leaves
// the dot's value alone, and an unknown mode keeps the look.
void CBitDial::SetValue(int value, int mode) {
    if (mode == MixerFlag::kMixed || (mode == MixerFlag::kOn && value == MixerFlag::kMixed))
        dialState_ = DialState::kMixed;
    else if (mode == MixerFlag::kOn)
        dialState_ = DialState::kOn;
    else if (mode == MixerFlag::kOff)
        dialState_ = DialState::kOff;
    else if (mode == MixerFlag::kNone)
        dialState_ = DialState::kDisabled;
    state = dialState_;
    if (value >= 0 && dialState_ != DialState::kDisabled)
        value_ = std::clamp(value, minimum_, maximum_);
    Redraw(m_hWnd);
}

// The dot turns through 270 degrees: the minimum lies at 225 degrees, lower left, the middle
// straight up and the maximum at -45, lower right. With size 40 the radius is 15 and the dot's
// distance 7, so the middle value lands at 20, 11.
POINT CBitDial::DotCentre(int value) const {
    const double theta = (maximum_ - value) * 1.5 * kPi / (maximum_ - minimum_) - kPi / 4;
    const int centre = size_ / 2;
    const int r = size_ / 2 - 5;
    const int d = r * 50 / 100;
    return POINT{centre + static_cast<int>(d * std::cos(theta)), centre - static_cast<int>(d * std::sin(theta)) - 2};
}

// The inverse of DotCentre, by the angle alone; the distance from the centre does not matter. A
// point straight to the right is a sixth of the range below the maximum: 127 - 21 = 106 for 0-127.
int CBitDial::ValueAtPoint(POINT point) const {
    const int centre = size_ / 2;
    int dx = point.x - centre;
    const int dy = centre - point.y;
    // The exact centre has no direction, so it is taken as pointing right.
    if (dx == 0 && dy == 0)
        dx = 1;
    double theta = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
    // Moves the lower left quarter from below -90 degrees to between 180 and 270, so the angle
    // runs on without a break from the maximum to the minimum.
    if (theta < -kPi / 2)
        theta += 2 * kPi;
    // The gap at the bottom is split in the middle: its left half gives the minimum and its right
    // half the maximum.
    if (theta >= 1.25 * kPi)
        return minimum_;
    if (theta < -kPi / 4)
        return maximum_;
    return maximum_ - static_cast<int>((maximum_ - minimum_) * (theta + kPi / 4) / (1.5 * kPi));
}

void CBitDial::Paint() {
    PaintControl(m_hWnd, [this](HDC dc, const RECT& client) {
        // Face and dot are put together in memory and copied in one go. If the bitmap cannot be
        // made, only the background shows.
        auto offscreen = GdiDC::CreateBitmap(std::max(1, size_), std::max(1, size_));
        if (!offscreen)
            return;
        offscreen->FillRect(0, 0, size_, size_, kMixerStripColour);
        if (const GdiDC* face = MixerImage(face_))
            face->PaintOnto(offscreen->CairoContext(), 0, 0);
        if (dialState_ != DialState::kDisabled) {
            const POINT dot = DotCentre(value_);
            const int u = std::min(size_ / 2 - 5, 2);
            offscreen->NewPath();
            offscreen->EllipsePath(dot.x - u, dot.y - u + 1, dot.x + u, dot.y + u + 1);
            offscreen->FillPath(0x00FFFFFF, true, true);
            GdiPen pen;
            pen.color = GetSysColor(COLOR_BTNSHADOW);
            offscreen->StrokePath(pen);
        }
        offscreen->PaintOnto(WindowCore::CairoOf(dc), 0, 0);
        if (const GdiDC* overlay = MixerImage(overlays_[std::clamp(state, 0, 7)])) {
            // The place is worked out once, from the first overlay drawn, and used for later ones,
            // so the overlays should share one size.
            if (overlayAt_.x == -1)
                overlayAt_ =
                    POINT{client.right / 2 - overlay->Width() / 2 + 1, client.bottom / 2 - overlay->Height() / 2 - 1};
            overlay->PaintOnto(WindowCore::CairoOf(dc), overlayAt_.x, overlayAt_.y);
        }
    });
}

void CBitDial::OnHover(bool over) {
    // The mixed and disabled looks have no hover form, so they are shown unchanged.
    const int lit = dialState_ + 1;
    const int next =
        over && (dialState_ == DialState::kOff || dialState_ == DialState::kOn) && overlays_[lit] ? lit : dialState_;
    if (next != state) {
        state = next;
        Redraw(m_hWnd);
    }
}

void CBitDial::Apply(int value) {
    // Clamped here, so the keys may pass a value beyond either end.
    value_ = std::clamp(value, minimum_, maximum_);
    Redraw(m_hWnd);
    ApplyValue(value_);
}

BOOL CBitDial::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    LRESULT ignored = 0;
    LRESULT& out = result ? *result : ignored;
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_SETCURSOR:
        if (dialState_ != DialState::kDisabled)
            SetHandCursor();
        out = TRUE;
        return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (dialState_ != DialState::kDisabled) {
            ::SetCapture(m_hWnd);
            StartEditTransaction(GetKind() == MixerKind::kReverbLevel ? LibraryString::SetReverbCaption
                                                                      : LibraryString::SetPanCaption);
            dragging_ = true;
            // No earlier value yet, so the first move is accepted wherever the pointer is.
            lastDialValue = -1;
        }
        out = 0;
        return TRUE;
    case WM_MOUSEMOVE:
        if (dragging_) {
            const int value = ValueAtPoint(point);
            // Across the gap at the bottom the value would jump from one end to the other.
            if (lastDialValue == -1 || std::abs(value - lastDialValue) < maximum_ - minimum_) {
                // Only a jump over the whole range is refused: with 0-127, going from 0 to 127 is
                // a distance of 127 and is skipped, while 0 to 126 passes.
                lastDialValue = value;
                Apply(value);
            }
        } else {
            MoveHover(this);
        }
        out = 0;
        return TRUE;
    case WM_LBUTTONUP:
        if (dragging_) {
            // Applied before the transaction ends, so the last value is still part of it.
            Apply(ValueAtPoint(point));
            dragging_ = false;
            EndEditTransaction(true, true);
            ::ReleaseCapture();
            FocusMainWindow();
        }
        out = 0;
        return TRUE;
    case WM_KEYDOWN:
        if (dialState_ != DialState::kDisabled) {
            const int delta = wParam == VK_PRIOR   ? kFinePage
                              : wParam == VK_NEXT  ? -kFinePage
                              : wParam == VK_RIGHT ? 1
                              : wParam == VK_LEFT  ? -1
                                                   : 0;
            // Other keys give 0 and do not touch the model.
            if (delta != 0)
                Apply(value_ + delta);
        }
        out = 0;
        return TRUE;
    case WM_RBUTTONUP:
        if (dialState_ == DialState::kDisabled) {
            out = 0;
            return TRUE;
        }
        break;
    case WM_MOUSEWHEEL:
        out = 0;
        return TRUE;
    default:
        break;
    }
    return CBitControl::OnWndMsg(message, wParam, lParam, result);
}

// ---------------------------------------------------------------------------------------------------------------
// The level meter and the indicator

bool CBitLevel::Init(CWnd* parent, int controlKind) {
    parentDialog = parent;
    kind = controlKind;
    owner = this;
    state = 0;
    ::ShowWindow(m_hWnd, SW_HIDE);
    return Register();
}

bool CBitLevel::LoadImage(int index, int bitmapId) {
    if (index < 0 || index > 1 || !MixerImage(bitmapId))
        return false;
    // Picture 0 is the lit meter that Paint draws.
    if (index == 0)
        meter_ = bitmapId;
    images[index] = bitmapId;
    return true;
}

void CBitLevel::SetValue(int value, int) {
    // A negative value means no level, so the meter stays as it is.
    if (value < 0)
        return;
    // The state holds the level itself, 0-127. Without a running playback it is 0, so a late
    // notice cannot light the meter.
    state = IsMixerPlaybackRunning() ? std::min(value, 127) : 0;
    Redraw(m_hWnd);
}

void CBitLevel::Paint() {
    const int level = IsMixerPlaybackRunning() ? state : 0;
    PaintControl(m_hWnd, [this, level](HDC dc, const RECT& client) {
        const GdiDC* meter = MixerImage(meter_);
        if (!meter)
            return;
        const int top = (client.bottom - meter->Height()) / 2;
        meter->PaintOnto(WindowCore::CairoOf(dc), 0, top);
        // The whole meter is drawn first, and black then covers the unlit part from the top. Level
        // 32 on a meter 100 high covers 74 pixels and leaves 26 lit; level 0 covers everything and
        // 127 nothing.
        const double unlit = level == 0 ? 1.0 : 1.0 - level / 127.0;
        WindowCore::FillSolid(dc, RECT{0, top, client.right, top + static_cast<LONG>(unlit * meter->Height())}, 0);
    });
}

BOOL CBitLevel::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // The meter is drawn whole again whenever its background would be.
    if (message == WM_ERASEBKGND)
        InvalidateRect(m_hWnd, nullptr, FALSE);
    return CBitControl::OnWndMsg(message, wParam, lParam, result);
}

// The window takes the greatest width and height of the loaded pictures, so LoadImage must be
// called before this.
bool CBitMapCtrl::Init(CWnd* parent, int imageIndex, int controlKind, int x, int y) {
    parentDialog = parent;
    kind = controlKind;
    owner = this;
    index_ = std::clamp(imageIndex, 0, 3);
    int width = 0, height = 0;
    for (int id : pictures_)
        if (const GdiDC* image = MixerImage(id)) {
            width = std::max(width, image->Width());
            height = std::max(height, image->Height());
        }
    ::SetWindowPos(m_hWnd, nullptr, x, y, width, height, SWP_NOZORDER);
    ::ShowWindow(m_hWnd, SW_HIDE);
    return Register();
}

bool CBitMapCtrl::LoadImage(int index, int bitmapId) {
    if (index < 0 || index > 3 || !MixerImage(bitmapId))
        return false;
    pictures_[index] = bitmapId;
    images[index] = bitmapId;
    return true;
}

// The pictures stand in the order on, off, mixed and none. A mode that matches none of these keeps
// the present picture.
void CBitMapCtrl::SetValue(int value, int mode) {
    if (mode == MixerFlag::kMixed || (mode == MixerFlag::kOn && value == MixerFlag::kMixed))
        index_ = 2;
    else if (mode == MixerFlag::kOn)
        index_ = 0;
    else if (mode == MixerFlag::kOff)
        index_ = 1;
    else if (mode == MixerFlag::kNone)
        index_ = 3;
    Redraw(m_hWnd);
}

void CBitMapCtrl::Paint() {
    const int id = pictures_[index_];
    PaintControl(m_hWnd, [id](HDC dc, const RECT& client) { PaintImage(dc, id, 0, client.bottom); });
}
