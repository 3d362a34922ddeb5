#pragma once
// What edits ask of the views of the document and of the Score Manager once they changed the document.

#include <cstdint>

// Update hints of the views.
namespace ViewUpdateHint {
inline constexpr uint32_t Full = 0;
// The layout of the pages changed.
inline constexpr uint32_t Layout = 4104;
// Only the document's other windows; drawn again at once.
inline constexpr uint32_t OtherWindows = 0x10;
inline constexpr uint32_t PaintNow = 0x1000;
} // namespace ViewUpdateHint

// Redraws the document views: until the views read the hint's bits, every hint has the current document's score
// view drawn again from the score.
void UpdateScoreViews(uint32_t hint);

// The Score Manager's controller, registered while the Score Manager exists.
class ScoreManagerController {
public:
    virtual ~ScoreManagerController() = default;
    virtual void OnDocumentChanged() = 0;
};
void SetScoreManagerController(ScoreManagerController* controller);
// Tells the Score Manager's controller, when there is one, that the document changed.
void NotifyScoreManagerOfChange();
