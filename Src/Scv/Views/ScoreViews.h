#pragma once
// What edits ask of the views of the document and of the Score Manager once they changed the document.

#include <cstdint>
#include <deque>

// Update hints of the views.
namespace ViewUpdateHint {
inline constexpr uint32_t Full = 0;
// The layout of the pages changed.
inline constexpr uint32_t Layout = 4104;
// Only the document's other windows; drawn again at once.
inline constexpr uint32_t OtherWindows = 0x10;
inline constexpr uint32_t PaintNow = 0x1000;
} // namespace ViewUpdateHint

// View-mode request flags: 1 or 4 ask for scroll and third view, 2 or 8 for page view, 0xFFFF always.
namespace ViewRequest {
inline constexpr uint16_t ScrollViews = 0x1;
inline constexpr uint16_t PageView = 0x2;
inline constexpr uint16_t ScrollViewsToo = 0x4;
inline constexpr uint16_t PageViewToo = 0x8;
inline constexpr uint16_t Always = 0xFFFF;
} // namespace ViewRequest

// The document window's answer to a view request (SwitchViewIfNeeded of the shell), registered at start-up.
using ViewSwitchHandler = int (*)(uint16_t request);
void SetViewSwitchHandler(ViewSwitchHandler handler);
// The current document window updates its view when the request and its view mode call for it; without a window
// to ask, the current view's mode, unchanged.
int RequestViewSwitch(uint16_t request);

// Redraws the document views: until the views read the hint's bits, every hint has the current document's score
// view drawn again from the score.
void UpdateScoreViews(uint32_t hint);

// What the Score Manager hears of the edits of the views' layer, and what the tools and the mixer ask of it;
// registered while the Score Manager exists.
class ScoreManagerListener {
public:
    virtual ~ScoreManagerListener() = default;
    virtual void OnDocumentChanged() = 0;
    virtual void ShowInstrumentsPage() {}
    virtual bool ChangeInstrument(int32_t /*instrument*/, const std::deque<int16_t>& /*staves*/) { return false; }
    virtual void AssignStaffDefaultSound(int16_t /*staffOrStyle*/, bool /*isStyle*/) {}
};
void SetScoreManagerListener(ScoreManagerListener* listener);
// Tells the Score Manager, when there is one, that the document changed.
void NotifyScoreManagerOfChange();
// Shows the Score Manager at its instruments page (the staff tool's and the mixer's command); nothing without one.
void ShowScoreManagerInstruments();
// The staves take the instrument through the Score Manager, as one edit (the staff tool's command); false without a
// Score Manager or when nothing changed.
bool ChangeInstrumentThroughScoreManager(int32_t instrument, const std::deque<int16_t>& staves);
// A new staff (or staff style) plays its instrument's default sound on a route of its own; nothing without a Score
// Manager.
void AssignDefaultSoundThroughScoreManager(int16_t staffOrStyle, bool isStyle);
