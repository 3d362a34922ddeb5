#pragma once
// The mirror tool's editors (MirrorTool.cpp), each one undo step: a mirror made in an empty layer, a mirror's
// segments and options, a frame's offset added or changed; the mirrors made by dropping dragged measures; and the
// icons of the mirrors and frame offsets of the drawn page.

#include "Mensor/File/Stores/SelectionRegion.h"
#include "Scv/Selection/EditSelectTool.h"

#include <cstdint>

inline constexpr int16_t kMirrorHandleKind = 146;

namespace MirrorCaption {
inline constexpr int32_t Options = 57553, Create = 57554, Segments = 57555, AddOffset = 57556, EditOffset = 57557,
                         Region = 5193;
} // namespace MirrorCaption

bool EditMirrorOptions(int16_t mirror, int16_t staff, int16_t measure);
bool CreateMirror(int16_t staff, int16_t measure);
bool EditMirrorSegments(int16_t staff, int16_t measure, int16_t mirror);
bool AddFrameOffset(int16_t staff, int16_t measure, int16_t frame);
bool EditFrameOffset(int16_t frame);
// The editor of what the staff-measure's current layer holds (a mirror: its segments, with shift its options).
bool EditMirrorMeasure(int16_t staff, int16_t measure, bool shift);
// The selection dropped at the destination becomes mirrors of its whole measures there, after the confirmation and
// the options shown once for them all.
bool MirrorSelectionDrop(const SCVREGION& source, const SCVMUSICPOINT& destination);
// The window's handles become the icons of the page's mirrors and frame offsets; drawn when asked.
void BuildMirrorHandles(bool draw);

// Shows the mirrors and frame offsets of the page as icons and edits them (MirrorTool.cpp): a double-click or Enter
// opens the editor of what the staff-measure's layer holds; in the mirror mode dragged measures become mirrors.
class MirrorTool : public EditSelectTool {
public:
    bool Activate(int mode) override;
    bool Deactivate(int mode) override;
    bool OnKeyDown(TM_KEYDOWN_DATA* record) override;
    bool OnMenuCommand(TM_MENU_DATA* record) override;
    bool OnMouseDown(TM_MOUSECLICK_DATA* record) override;
    bool OnShowSelection() override;
    bool OnEndViewUpdate() override;
    // The check mark of a command of the tool's menu: 1 or 0, -1 for a command without one.
    int MenuCheck(int commandId) const override;
};
