/*
 * Runs the mixer window: a row of track strips with one master strip to their right, built from
 * two layout tables. Opening the window measures the tables into strip definitions, creates the
 * controls hidden and attaches tracks to the strips. Most later changes only record state and
 * invalidate; the next WM_PAINT then settles the strip count, resizes the window, places the
 * controls and paints the backgrounds behind them. The strip count and the first track are
 * remembered per document frame, in a map keyed by window handle, so that the one window can
 * follow different documents.
 */
#include "Scv/Mixer/MixerDlg.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Play/PlaybackState.h"
#include "Mensor/Play/StaffNotes.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Mixer/MixerText.h"
#include "Scv/PlaybackModel/InstrumentPlaybackModel.h"

#include <algorithm>
#include <map>

namespace {

// The layout's bitmaps: the strips' backgrounds, the controls' images.
constexpr int kTrackBackground = 1678, kMasterBackground = 1695;
constexpr int kPanFace = 1687, kReverbFace = 1750;
constexpr int kGroove = 1682, kThumb = 1683, kMeter = 1681, kPopupButton = 1771;
constexpr int kSetA[8] = {1676, 1677, 1674, 1675, 1672, 1673, 1676, 0};
constexpr int kSetB[6] = {1690, 1691, 1692, 1693, 1688, 1689};
constexpr int kTrackIndicator[4] = {1686, 1685, 1684, 1685};
constexpr int kMasterIndicator[4] = {1770, 1769, 1768, 1769};
constexpr int kScoreManagerImages[3] = {1748, 1749, 1747};
constexpr int kScrollLeftImages[2] = {1753, 1754};
constexpr int kScrollRightImages[2] = {1755, 1756};
constexpr SIZE kFaderSize{11, 113};
constexpr SIZE kDialSize{42, 42};
constexpr int kVolumeMax = 127;
constexpr int kDefaultVolume = 101, kDefaultPan = 64;

// One row of a strip's layout. The row's index is also the index of its window, its control and
// its measured rectangle, so the tables, TrackView and TrackPanelDef stay parallel. The font and
// width matter for text controls only; the others take their size from a constant or a picture.
struct Entry {
    int kind;
    int x; // -1: centred
    int top;
    int font = -1;
    int width = 0;
};
// TrackView walks 32 control places when it shows or destroys a strip, so neither table may grow
// beyond that. No kind appears twice in a table, as ControlOfKind answers with the first match.
constexpr Entry kTrackLayout[] = {
    {MixerKind::kPan, -1, 4},
    {MixerKind::kPlays, -1, 49},
    {MixerKind::kSolo, -1, 74},
    {MixerKind::kStaffPlayback, -1, 100},
    {MixerKind::kVolume, -1, 136},
    {MixerKind::kVolumeEnabled, 2, 136},
    {MixerKind::kLevelLeft, 45, 136},
    {MixerKind::kLevelRight, 51, 136},
    {MixerKind::kSoundName, 5, 263, 3, 40},
    {MixerKind::kPatchButton, 45, 261},
    {MixerKind::kRouteName, 3, 282, 2, 52},
    {MixerKind::kScrollLeft, 2, 302},
    {MixerKind::kScrollRight, 40, 302},
};
constexpr Entry kMasterLayout[] = {
    {MixerKind::kReverbLevel, -1, 4},    {MixerKind::kReverbRoom, 10, 60, 4, 50}, {MixerKind::kReverbButton, 62, 58},
    {MixerKind::kAllPlays, -1, 92},      {MixerKind::kAllSolo, -1, 118},          {MixerKind::kMasterVolume, -1, 150},
    {MixerKind::kMasterEnabled, 9, 149}, {MixerKind::kScoreManager, -1, 274},
};

uint8_t controlCounter = 0;
// An entry appears at the first lookup of a frame and stays until ForgetMixerFrame or the reset
// below.
std::map<HWND, MixerFrameState> frameStates;
HWND (*activeFrameQuery)() = nullptr;

// Puts the globals above back to their starting values; one added to them belongs here too.
void ResetMixerWindows() {
    controlCounter = 0;
    frameStates.clear();
    activeFrameQuery = nullptr;
}
const GlobalReset mixerWindowsReset(ResetMixerWindows);

// A picture that is not found counts as 0 by 0.
SIZE ImageSizeOf(int id) {
    const GdiDC* image = MixerImage(id);
    return image ? SIZE{image->Width(), image->Height()} : SIZE{0, 0};
}

// Makes one control of the layout as a hidden child of the dialog; null on failure.
std::unique_ptr<CWnd> MakeControl(CWnd* dialog, const Entry& e, int slot, CBitCtrlBase*& control) {
    // The counter wraps from 255 to 0. It fills the top byte of the id, the slot the next byte and
    // the kind the low word: counter 3 in slot 2 gives 0x03020000 plus the kind. The kind must
    // therefore fit in 16 bits.
    controlCounter = static_cast<uint8_t>(controlCounter + 1);
    const UINT id = static_cast<UINT>(controlCounter) << 24 | static_cast<UINT>(slot) << 16 | static_cast<UINT>(e.kind);
    // The window class has to be registered before CreateEx can name it, hence the order of the
    // two operands.
    auto create = [&](CWnd& window, SIZE size) {
        return RegisterSkinnedControlClass() &&
               window.CreateEx(0, u"ScvSkinnedControl", u"", WS_CHILD, RECT{0, 0, size.cx, size.cy}, dialog, id);
    };
    switch (e.kind) {
    case MixerKind::kPan:
    case MixerKind::kReverbLevel: {
        auto dial = std::make_unique<CBitDial>();
        if (!create(*dial, kDialSize))
            return nullptr;
        const bool pan = e.kind == MixerKind::kPan;
        if (!dial->Init(pan ? kPanFace : kReverbFace, dialog, 0, kVolumeMax, pan ? kDefaultPan : 0, e.kind))
            return nullptr;
        for (int i = 0; i < 6; ++i)
            dial->LoadImage(i, kSetB[i]);
        // The caller gets the same object twice: this borrowed pointer, and the owning one
        // returned. It is set only after everything has succeeded, so a failure leaves the
        // caller's pointer null and the half-made control dies with its unique_ptr.
        control = dial.get();
        return dial;
    }
    case MixerKind::kVolume:
    case MixerKind::kMasterVolume: {
        auto fader = std::make_unique<CBitSlider>();
        if (!create(*fader, kFaderSize) || !fader->Init(kGroove, kThumb, dialog, 0, kVolumeMax, kDefaultVolume, e.kind))
            return nullptr;
        control = fader.get();
        return fader;
    }
    case MixerKind::kVolumeEnabled:
    case MixerKind::kMasterEnabled: {
        auto indicator = std::make_unique<CBitMapCtrl>();
        const int* pictures = e.kind == MixerKind::kVolumeEnabled ? kTrackIndicator : kMasterIndicator;
        // The second picture of the set gives the window its size.
        if (!create(*indicator, ImageSizeOf(pictures[1])))
            return nullptr;
        for (int i = 0; i < 4; ++i)
            indicator->LoadImage(i, pictures[i]);
        if (!indicator->Init(dialog, 0, e.kind, 0, 0))
            return nullptr;
        control = indicator.get();
        return indicator;
    }
    case MixerKind::kLevelLeft:
    case MixerKind::kLevelRight: {
        auto meter = std::make_unique<CBitLevel>();
        if (!create(*meter, ImageSizeOf(kMeter)) || !meter->LoadImage(0, kMeter) || !meter->Init(dialog, e.kind))
            return nullptr;
        control = meter.get();
        return meter;
    }
    case MixerKind::kSoundName:
    case MixerKind::kRouteName:
    case MixerKind::kReverbRoom: {
        auto text = std::make_unique<CBitText>();
        if (!create(*text, SIZE{e.width, 12}) || !text->Init(dialog, e.kind, e.font, e.width, u""))
            return nullptr;
        control = text.get();
        return text;
    }
    default: {
        auto button = std::make_unique<CBitButton>();
        switch (e.kind) {
        case MixerKind::kPatchButton:
        case MixerKind::kReverbButton:
            button->SetImage(0, kPopupButton);
            button->SetImage(2, kPopupButton);
            break;
        case MixerKind::kScrollLeft:
        case MixerKind::kScrollRight:
            for (int i = 0; i < 2; ++i)
                button->SetImage(i, (e.kind == MixerKind::kScrollLeft ? kScrollLeftImages : kScrollRightImages)[i]);
            break;
        case MixerKind::kScoreManager:
            button->SetImage(0, kScoreManagerImages[0]);
            button->SetImage(1, kScoreManagerImages[1]);
            button->SetImage(7, kScoreManagerImages[2]);
            break;
        default:
            // kPlays, kSolo, kStaffPlayback, kAllPlays and kAllSolo end up here and share one set
            // of pictures.
            for (int i = 0; i < 8; ++i)
                button->SetImage(i, kSetA[i]);
            break;
        }
        // The pictures are set before the window is created because ImageSize supplies the
        // window's size.
        if (!create(*button, button->ImageSize()) || !button->Init(dialog, 0, e.kind))
            return nullptr;
        control = button.get();
        return button;
    }
    }
}

} // namespace

// Looking up an unknown frame, even a null one, creates a default state for it. The reference
// stays good while other frames come and go, until this frame itself is forgotten or the map is
// cleared.
MixerFrameState& GetMixerFrameState(HWND frame) {
    return frameStates[frame];
}

int SetMixerFrameStripCount(HWND frame, int count) {
    MixerFrameState& state = GetMixerFrameState(frame);
    // Only the upper end is held. Relayout takes a count of zero or less as none chosen and
    // measures the window instead.
    state.strips = std::min(count, kMaxMixerStrips);
    return state.strips;
}

// Windows can reuse a handle for a later window, which would inherit the strip count and first
// track of an entry left behind. Forgetting an unknown frame does nothing.
void ForgetMixerFrame(HWND frame) {
    frameStates.erase(frame);
}

void SetActiveFrameQuery(HWND (*query)()) {
    activeFrameQuery = query;
}

HWND ActiveDocumentFrame() {
    return activeFrameQuery ? activeFrameQuery() : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// One strip

TrackView::~TrackView() {
    DestroyControls();
}

// The strip's form picks the table and its slot goes into the control ids, so both must be set
// before this call. It is all or nothing: when one control fails, those already made are
// destroyed. Only the definition's address is kept, so it has to outlive the strip's use of it.
bool TrackView::CreateControls(CWnd* dialog, const TrackPanelDef& def) {
    def_ = &def;
    parent = dialog;
    const Entry* layout = form == 0 ? kTrackLayout : kMasterLayout;
    for (int i = 0; i < def.controlCount; ++i) {
        CBitCtrlBase* control = nullptr;
        windows[i] = MakeControl(dialog, layout[i], slot, control);
        if (!windows[i]) {
            DestroyControls();
            return false;
        }
        controls[i] = control;
        ::ShowWindow(windows[i]->m_hWnd, SW_HIDE);
    }
    return true;
}

// The control pointer refers to the object that the window pointer owns, so Unregister has to come
// before the reset that deletes it. Empty places are skipped, which lets this run on a half-built
// strip and run again on an empty one.
void TrackView::DestroyControls() {
    for (int i = 0; i < 32; ++i) {
        if (windows[i] && windows[i]->m_hWnd)
            windows[i]->DestroyWindow();
        if (controls[i])
            controls[i]->Unregister();
        windows[i].reset();
        controls[i] = nullptr;
    }
    shown = false;
}

CBitCtrlBase* TrackView::ControlOfKind(int kind) const {
    for (CBitCtrlBase* c : controls)
        if (c && c->GetKind() == kind)
            return c;
    return nullptr;
}

// Volume mode 0 leaves out the right meter and mode 1 the sound name. The scroll arrows are shown
// with everything else, so UpdateArrows has to follow wherever they may not belong.
void TrackView::ShowControls(bool show) {
    for (int i = 0; i < 32; ++i) {
        if (!windows[i])
            continue;
        // CreateControls fills both arrays in pairs, so a window here implies a control.
        const int kind = controls[i]->GetKind();
        const bool hidden =
            (kind == MixerKind::kLevelRight && volumeMode == 0) || (kind == MixerKind::kSoundName && volumeMode == 1);
        ::ShowWindow(windows[i]->m_hWnd, show && !hidden ? SW_SHOW : SW_HIDE);
        if (show && !hidden)
            ::EnableWindow(windows[i]->m_hWnd, TRUE);
    }
    shown = show;
}

void TrackView::AttachTrack(int newTrack, int newSubIndex, int newVolumeMode) {
    const bool modeChanged = newVolumeMode != volumeMode;
    track = static_cast<int16_t>(newTrack);
    subIndex = static_cast<int16_t>(newSubIndex);
    volumeMode = newVolumeMode;
    // The fader's range depends on the mode: 0 to 127 in mode 0, up to kHighestCentibelVolume in
    // mode 1. It is changed before the controls are attached below.
    if (modeChanged) {
        if (auto* fader = dynamic_cast<CBitSlider*>(ControlOfKind(MixerKind::kVolume)))
            fader->SetRange(0, newVolumeMode == 1 ? kHighestCentibelVolume : kVolumeMax);
        // A change to mode 1 hides the whole strip and clears its shown flag, so the next Layout
        // shows it again under the new mode's rule. A change to mode 0 keeps a shown strip shown
        // and a hidden one hidden.
        ShowControls(newVolumeMode == 0 && shown);
    }
    for (CBitCtrlBase* c : controls)
        if (c)
            c->AttachTrack(newTrack, newSubIndex, newVolumeMode);
}

void TrackView::DetachTrack() {
    // Track -1 marks a strip without a track; RefreshMeters passes over it and UpdateArrows gives
    // it no arrows.
    track = -1;
    subIndex = -1;
    volumeMode = 0;
    for (CBitCtrlBase* c : controls)
        if (c)
            c->DetachTrack();
}

// Only the outermost visible strips carry arrows, and only when some tracks do not fit. With 4
// strips showing tracks 3 to 6 of 10, slot 0 gets the left arrow because 3 > 0, and slot 3 the
// right one because 6 + 1 < 10. A single visible strip may have both.
void TrackView::UpdateArrows(int visibleCount, int tracks) {
    CBitCtrlBase* left = ControlOfKind(MixerKind::kScrollLeft);
    CBitCtrlBase* right = ControlOfKind(MixerKind::kScrollRight);
    bool showLeft = false, showRight = false;
    if (visibleCount < tracks) {
        showLeft = slot == 0 && track > 0;
        showRight = slot == visibleCount - 1 && track >= 0 && track + 1 < tracks;
    }
    if (left && left->Window())
        ::ShowWindow(left->Window()->m_hWnd, showLeft ? SW_SHOW : SW_HIDE);
    if (right && right->Window())
        ::ShowWindow(right->Window()->m_hWnd, showRight ? SW_SHOW : SW_HIDE);
    // Bit 1 stands for the left arrow and bit 2 for the right, so 3 means both.
    arrows = static_cast<int16_t>((showLeft ? 1 : 0) | (showRight ? 2 : 0));
}

void TrackView::PaintBackground(HDC dc, const TrackPanelDef& def, int trackStripWidth) const {
    if (const GdiDC* background = MixerImage(def.background))
        background->PaintOnto(WindowCore::CairoOf(dc), slot * trackStripWidth, 0);
}

bool TrackView::Layout(const TrackPanelDef& def, int visibleCount, int trackStripWidth, int tracks) {
    // The master follows the last visible track strip, whatever its own slot: with 3 strips of 60
    // pixels it starts at 180.
    const int origin = form == 0 ? slot * trackStripWidth : visibleCount * trackStripWidth;
    // Showing comes before UpdateArrows, since it would otherwise bring back arrows that had just
    // been hidden.
    if (!shown)
        ShowControls(true);
    if (form == 0)
        UpdateArrows(visibleCount, tracks);
    for (int i = 0; i < def.controlCount; ++i) {
        if (!windows[i] || !controls[i])
            return false;
        const RECT& r = def.controls[i].rect;
        // Text controls place themselves; they take only a position and skip the move below.
        if (auto* text = dynamic_cast<CBitText*>(controls[i])) {
            text->SetPosition(origin + r.left, r.top);
            continue;
        }
        ::MoveWindow(windows[i]->m_hWnd, origin + r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
        // The move was made without a repaint, so each control is asked to paint itself.
        windows[i]->PostMessage(WM_PAINT);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// The window

MixerDlg::MixerDlg() : CDialog(kMixerTemplate, nullptr) {
    // The slot is the strip's place in the row, from which its x position is worked out.
    for (int i = 0; i < kMaxMixerStrips; ++i)
        strips_[i].slot = static_cast<int16_t>(i);
    strips_[kMasterStripSlot].slot = kMasterStripSlot;
    strips_[kMasterStripSlot].form = 1;
}

MixerDlg::~MixerDlg() {
    // The window must go while this is still a MixerDlg; in the base destructor the override that
    // destroys the strips' controls would no longer be called.
    if (m_hWnd)
        DestroyWindow();
    FreeLayout();
}

// OnInitDialog runs inside the base Create, and its FALSE does not make that call fail. The flag
// it sets at its end is what tells a complete window from a broken one.
BOOL MixerDlg::Create() {
    // Owned by the main window, so that it stays above it while it is open, as the other tool windows do.
    return CDialog::Create(kMixerTemplate, AfxGetMainWnd()) && initialised_;
}

// Finds each control's rectangle by creating a real strip of each form and reading the client
// sizes. The probe's destructor removes those controls at the end of each pass. On failure the
// definitions may be left half filled, and the caller frees them.
bool MixerDlg::BuildLayout() {
    FreeLayout();
    trackDef_ = new TrackPanelDef;
    masterDef_ = new TrackPanelDef;
    for (int form = 0; form < 2; ++form) {
        TrackPanelDef& def = form == 0 ? *trackDef_ : *masterDef_;
        const Entry* layout = form == 0 ? kTrackLayout : kMasterLayout;
        // CreateControls loops up to this count, so it has to be set before the probe is built.
        def.controlCount = static_cast<int16_t>(form == 0 ? std::size(kTrackLayout) : std::size(kMasterLayout));
        def.background = static_cast<int16_t>(form == 0 ? kTrackBackground : kMasterBackground);
        const GdiDC* background = MixerImage(def.background);
        if (!background)
            return false;
        def.stripWidth = static_cast<int16_t>(background->Width());
        def.stripHeight = static_cast<int16_t>(background->Height());
        TrackView probe;
        probe.form = form;
        probe.slot = 0;
        if (!probe.CreateControls(this, def))
            return false;
        for (int i = 0; i < def.controlCount; ++i) {
            TrackCtrlDef& c = def.controls[i];
            c.kind = layout[i].kind;
            c.top = static_cast<int16_t>(layout[i].top);
            c.x = layout[i].x;
            RECT client{};
            ::GetClientRect(probe.windows[i]->m_hWnd, &client);
            int x = layout[i].x;
            // A dial 42 pixels wide in a track strip of 58 gets 29 - 1 - 21 = 7 and so covers 7 to
            // 49.
            if (x == -1) {
                // Centred; the master's switches, fader and button stand one pixel further right.
                const bool even = form == 1 && c.kind != MixerKind::kReverbLevel;
                x = def.stripWidth / 2 - (even ? 0 : 1) - client.right / 2;
            }
            // The rectangle is relative to the strip's own left edge; Layout adds the strip's
            // origin.
            c.rect = RECT{x, c.top, x + client.right, c.top + client.bottom};
        }
    }
    return true;
}

// The null pointers let this run repeatedly and tell the other methods that there is no layout.
void MixerDlg::FreeLayout() {
    delete trackDef_;
    delete masterDef_;
    trackDef_ = masterDef_ = nullptr;
}

// One instrument of the count is not taken as a track: 5 give 4 tracks, and 0 stays 0. Without a
// current document there are none.
void MixerDlg::ReadTrackCount() {
    trackCount_ = static_cast<int16_t>(
        GetCurrentDocumentNumber() > 0 ? std::max(0, CountInstruments(kFirstSpecialIUList, -1) - 1) : 0);
}

// The answer 0 without a layout is what StripsForWidth tests before it divides.
int MixerDlg::TrackStripWidth() const {
    return trackDef_ ? trackDef_->stripWidth : 0;
}

int MixerDlg::MasterStripWidth() const {
    return masterDef_ ? masterDef_->stripWidth : 0;
}

BOOL MixerDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!trackDef_ && !BuildLayout()) {
        AlertBox(nullptr, MB_OK | MB_ICONEXCLAMATION, LibraryString::MixerLayoutFailedAlert);
        FreeLayout();
        return FALSE;
    }
    // The bound is inclusive, so the last pass builds the master strip.
    for (int i = 0; i <= kMasterStripSlot; ++i) {
        TrackView& strip = strips_[i];
        if (!strip.CreateControls(this, i == kMasterStripSlot ? *masterDef_ : *trackDef_)) {
            for (TrackView& s : strips_)
                s.DestroyControls();
            FreeLayout();
            AlertBox(nullptr, MB_OK | MB_ICONEXCLAMATION,
                     i == kMasterStripSlot ? LibraryString::MixerMasterStripFailedAlert
                                           : LibraryString::MixerTrackStripFailedAlert);
            return FALSE;
        }
    }
    ReadTrackCount();
    FillStrips(0);
    focused_ = false;
    // From here on Relayout, the resize handling and the arrow updates are live. The strips have
    // their controls and tracks by now.
    initialised_ = true;
    FitToStripCount(trackCount_);
    InvalidateRect(m_hWnd, nullptr, FALSE);
    if (HWND frame = ActiveDocumentFrame()) {
        SetMixerFrameStripCount(frame, trackCount_);
        GetMixerFrameState(frame).firstTrack = 0;
        frame_ = frame;
    }
    return TRUE;
}

BOOL MixerDlg::DestroyWindow() {
    // Cleared first, so that messages arriving during the teardown no longer lay out strips. The
    // controls go before the definitions their strips point to.
    initialised_ = false;
    for (TrackView& s : strips_)
        s.DestroyControls();
    FreeLayout();
    return CDialog::DestroyWindow();
}

// Only the tracks are exchanged at once; the layout waits for the paint that the invalidation
// brings.
void MixerDlg::AttachToDocumentWindow(HWND frame, int firstTrack) {
    frame_ = frame;
    relayout_ = true;
    // With no previous count, the next Relayout hides every strip beyond the new one.
    previousVisible_ = -1;
    ReadTrackCount();
    FillStrips(firstTrack);
    // The meters would otherwise keep showing the levels of the tracks attached before.
    for (int i = 0; i < kMaxMixerStrips; ++i)
        for (int kind : {MixerKind::kLevelLeft, MixerKind::kLevelRight})
            if (CBitCtrlBase* meter = strips_[i].ControlOfKind(kind))
                meter->SetValue(0, 0);
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

int MixerDlg::GetFirstTrack() const {
    return frame_ ? GetMixerFrameState(frame_).firstTrack : 0;
}

void MixerDlg::FillStrips(int firstTrack) {
    ReadTrackCount();
    const int shown = std::max(1, visible_);
    // Keeps the last strips filled: with 10 tracks and 4 strips shown, a request for 8 becomes 6,
    // which shows 6 to 9. When all tracks fit, the first is 0.
    firstTrack = std::clamp(firstTrack, 0, std::max(0, trackCount_ - shown));
    if (frame_)
        GetMixerFrameState(frame_).firstTrack = firstTrack;
    InstrumentPlaybackModel& model = GetInstrumentPlaybackModel();
    // Strips beyond the visible ones get their tracks too, so a wider window finds them already
    // attached.
    for (int i = 0; i < kMaxMixerStrips; ++i) {
        const int track = firstTrack + i;
        if (track < trackCount_)
            strips_[i].AttachTrack(track, -1, model.IsAudioTrack(track) ? 1 : 0);
        else
            strips_[i].DetachTrack();
    }
    strips_[kMasterStripSlot].AttachTrack(-1, -1, 0);
    // The arrows depend on the track numbers just assigned, so they come last.
    if (initialised_ && visible_ > 0)
        for (int i = 0; i < visible_; ++i)
            strips_[i].UpdateArrows(visible_, trackCount_);
}

void MixerDlg::FitToStripCount(int count) {
    if (!trackDef_)
        return;
    count = std::clamp(count, 0, kMaxMixerStrips);
    RECT outer{}, client{};
    ::GetWindowRect(m_hWnd, &outer);
    ::GetClientRect(m_hWnd, &client);
    // Borders and caption are the difference between the outer and client sizes; they are added
    // back to the client size the strips need.
    const int frameWidth = (outer.right - outer.left) - client.right;
    const int frameHeight = (outer.bottom - outer.top) - client.bottom;
    const int width = count * TrackStripWidth() + MasterStripWidth() + frameWidth;
    const int height = masterDef_->stripHeight + frameHeight;
    // Recorded before SetWindowPos, which sends WM_SIZE while it runs. The handler ignores a width
    // equal to this one and so does not mistake the window's own resize for the user's.
    laidOutWidth_ = width - frameWidth;
    if (outer.right - outer.left != width || outer.bottom - outer.top != height)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    windowRect_ = RECT{outer.left, outer.top, outer.left + width, outer.top + height};
}

// Rounds to the nearest whole strip. With strips of 60 and a master of 100, a client width of 250
// gives (150 + 30) / 60 = 3, and 249 gives 2. The answer is at least 1 even without tracks;
// Relayout then lowers it to 0.
int MixerDlg::StripsForWidth(int clientWidth) const {
    const int track = TrackStripWidth();
    if (track <= 0)
        return 0;
    return std::clamp((clientWidth - MasterStripWidth() + track / 2) / track, 1,
                      std::max(1, std::min<int>(trackCount_, kMaxMixerStrips)));
}

// The value -1 asks for the level each track's staff and channel are playing at; any other value
// goes to all visible strips alike. A track whose channel is negative shows 0.
void MixerDlg::RefreshMeters(int value) {
    InstrumentPlaybackModel& model = GetInstrumentPlaybackModel();
    for (int i = 0; i < visible_; ++i) {
        const TrackView& strip = strips_[i];
        if (strip.track < 0)
            continue;
        if (value != -1) {
            NotifyControls(false, MixerKind::kLevelLeft, strip.track, value, 0);
            continue;
        }
        const int16_t staff = model.GetSlotStaff(strip.track);
        const int16_t channel = model.GetSlotChannel(strip.track);
        NotifyControls(false, MixerKind::kLevelLeft, strip.track,
                       channel >= 0 ? StaffLevel(PlaybackStaffIndex(staff), channel) : 0, 0);
    }
}

void MixerDlg::SetMasterVolumeControls(int value) {
    if (CBitCtrlBase* fader = strips_[kMasterStripSlot].ControlOfKind(MixerKind::kMasterVolume))
        fader->ShowMasterVolume(value);
}

int MixerDlg::MasterFaderValue() const {
    const auto* fader =
        dynamic_cast<const CBitSlider*>(strips_[kMasterStripSlot].ControlOfKind(MixerKind::kMasterVolume));
    // The fader's range starts at 0, so -1 can only mean that there is no fader.
    return fader ? fader->Value() : -1;
}

// Lays out immediately, unlike AttachToDocumentWindow, and starts from the first track remembered
// for the frame.
int MixerDlg::LayOutForFrame(HWND frame) {
    frame_ = frame;
    relayout_ = true;
    previousVisible_ = -1;
    ReadTrackCount();
    FillStrips(frame ? GetMixerFrameState(frame).firstTrack : 0);
    Relayout();
    InvalidateRect(m_hWnd, nullptr, FALSE);
    return 0;
}

void MixerDlg::Relayout() {
    if (!initialised_ || !trackDef_)
        return;
    int count = 0;
    // A count remembered for the frame wins over the window's present width, which is how a user's
    // resize and a change of document take effect.
    if (frame_ && GetMixerFrameState(frame_).strips > 0) {
        count = GetMixerFrameState(frame_).strips;
    } else {
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        count = StripsForWidth(client.right);
    }
    count = std::min({count, kMaxMixerStrips, static_cast<int>(trackCount_)});
    if (count == 0 && trackCount_ > 0)
        count = 1;
    FitToStripCount(count);
    // Once every track fits, a scrolled position makes no sense and the strips start from track 0
    // again.
    if (count == trackCount_) {
        FillStrips(0);
        if (frame_)
            GetMixerFrameState(frame_).firstTrack = 0;
    }
    if (relayout_) {
        // Going from 6 strips to 5 hides just strip 5. A larger drop, or an unknown previous
        // count, hides everything from the new count on. An ordinary repaint hides nothing and
        // leaves the frame's count as it is.
        const bool shrankMuch = previousVisible_ < 0 || previousVisible_ - count > 1;
        for (int i = 0; i < kMaxMixerStrips; ++i)
            if (i >= count && (shrankMuch || i < previousVisible_))
                strips_[i].ShowControls(false);
        if (frame_)
            GetMixerFrameState(frame_).strips = count;
    }
    // PaintBackgrounds, which follows in the same WM_PAINT, draws this many strips.
    visible_ = count;
    for (int i = 0; i < count; ++i)
        strips_[i].Layout(*trackDef_, count, TrackStripWidth(), trackCount_);
    strips_[kMasterStripSlot].Layout(*masterDef_, count, TrackStripWidth(), trackCount_);
    relayout_ = false;
    previousVisible_ = count;
}

void MixerDlg::PaintBackgrounds() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    if (!dc)
        return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // The whole client area is filled first, and the strip pictures are drawn over it.
    WindowCore::FillSolid(dc, client, kMixerStripColour);
    if (trackDef_) {
        for (int i = 0; i < visible_; ++i)
            strips_[i].PaintBackground(dc, *trackDef_, TrackStripWidth());
        // The master's picture is placed by the visible count, because PaintBackground would place
        // it by its slot, beyond the strips that are hidden.
        if (const GdiDC* master = MixerImage(masterDef_->background))
            master->PaintOnto(WindowCore::CairoOf(dc), visible_ * TrackStripWidth(), 0);
    }
    EndPaint(m_hWnd, &ps);
}

BOOL MixerDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The range runs from IDOK (1) to IDNO (7). Answering TRUE keeps these ids from the base
    // class, whose handling of IDOK and IDCANCEL ends the dialog.
    const UINT id = LOWORD(wParam);
    // Enter and Esc do not close the window.
    if (id >= IDOK && id <= 7)
        return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

BOOL MixerDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_PAINT:
        // An ordinary repaint lays out again too, except during a border click or a sizing; a
        // pending relayout goes ahead regardless.
        if (relayout_ || (initialised_ && !borderClick_ && !sizing_))
            Relayout();
        PaintBackgrounds();
        *result = 0;
        return TRUE;
    case WM_ERASEBKGND:
        // Nothing is erased here, as the paint covers the whole client area itself; claiming it as
        // erased avoids a flicker.
        InvalidateRect(m_hWnd, nullptr, FALSE);
        *result = 1;
        return TRUE;
    case WM_SIZE:
        // A user's resize keeps whole strips: the window snaps to the strips its new width holds.
        if (initialised_ && trackDef_ && laidOutWidth_ >= 0 && LOWORD(lParam) != laidOutWidth_) {
            // The window is not resized here. The count is stored for the frame, and the Relayout
            // of the next paint fits the window to it. Without a frame, Relayout measures the
            // width itself.
            const int count = StripsForWidth(LOWORD(lParam));
            if (frame_)
                GetMixerFrameState(frame_).strips = count;
            relayout_ = true;
            InvalidateRect(m_hWnd, nullptr, FALSE);
        }
        *result = 0;
        return TRUE;
    case WM_SHOWWINDOW:
        if (wParam && trackCount_ == 0 && initialised_)
            AlertBox(m_hWnd, MB_OK | MB_ICONEXCLAMATION, LibraryString::MixerNoTracksAlert);
        break;
    case WM_CLOSE:
        // The window does not close itself: the request is posted to the active document frame as
        // a menu command. Without such a frame the message is simply consumed and the window
        // stays.
        if (HWND frame = ActiveDocumentFrame())
            ::PostMessageW(frame, WM_COMMAND, kCmdWindowMixer, 0);
        *result = 0;
        return TRUE;
    case WM_MOUSEMOVE:
        // The child controls receive their own mouse messages, so a move that arrives here means
        // that the pointer is over none of them.
        CBitCtrlBase::MoveHover(nullptr);
        break;
    case WM_SETFOCUS:
        focused_ = true;
        break;
    case WM_KILLFOCUS:
        focused_ = false;
        break;
    case WM_LBUTTONUP:
        borderClick_ = false;
        sizingEdge_ = 0;
        break;
    case WM_CAPTURECHANGED:
        sizing_ = false;
        sizingEdge_ = 0;
        break;
    default:
        break;
    }
    return CDialog::OnWndMsg(message, wParam, lParam, result);
}
