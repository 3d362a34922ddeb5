#pragma once
// The editor of one smart-line style (dialog 5036) with its live preview, and the preview of a style drawn into a
// rectangle, which the line-style select dialog also draws its cells with.

#include "Mensor/File/Records/SmartLineStyle.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

class GdiDC;

namespace LineStyleEditor {
inline constexpr unsigned kTemplate = 5036;
// The start and end decorations: none, a preset arrowhead, a custom arrowhead shape, a hook.
inline constexpr int16_t kDecorationNone = 0, kDecorationPreset = 1, kDecorationCustom = 2, kDecorationHook = 3;
// Values a line switched to another kind starts with (1/64 MVPU).
inline constexpr int16_t kCharacterLineWidth = 224, kDefaultDash = 1152;
// Controls of the template.
inline constexpr int kLineKind = 5, kWidth = 7, kDash = 9, kGap = 11, kCharacter = 13, kChooseCharacter = 14,
                     kCharacterValue = 16, kChooseFont = 17, kFontDescription = 18, kStartNone = 19,
                     kStartPresetNumber = 23, kStartPresetChoose = 24, kStartCustomNumber = 25, kStartCustomChoose = 26,
                     kStartHookLength = 27, kEndNone = 28, kEndPresetNumber = 32, kEndPresetChoose = 33,
                     kEndCustomNumber = 34, kEndCustomChoose = 35, kEndHookLength = 36, kFirstText = 38,
                     kFirstEditText = 39, kTextStep = 3, kFirstTextPosition = 54, kPreview = 59, kFirstFlag = 62,
                     kFirstAdjustment = 64, kFlagStep = 3;
// The check boxes 62, 65, 68 and 71 hold these flag bits; setting the first clears kOverriddenFlag.
inline constexpr int16_t kFlagBits[4] = {0x1, 0x2, 0x8, 0x4};
inline constexpr int16_t kOverriddenFlag = 0x10;
// The caption of the edits around a text's editor.
inline constexpr int32_t kTextEditCaption = 5707;
// The preview's argument that keeps every text; 3 leaves text 4 out, 4 leaves text 3 out.
inline constexpr int kAllTexts = 0;
// The margin of the preview's line inside its rectangle (pixels).
inline constexpr int kPreviewMargin = 10;
} // namespace LineStyleEditor

// Edits the style in the dialog; true for OK, the edited style then in style. The score views are redrawn either
// way.
bool EditSmartLineStyle(HWND owner, SmartLineStyle& style);
// The position editor of text i of a style (true when it changed the style's offsets), registered at start-up by
// the tools' position dialogs; the editor before is handed back.
using LineStyleTextPositionEditor = bool (*)(int textIndex, SmartLineStyle& style, HWND parent);
LineStyleTextPositionEditor SetLineStyleTextPositionEditor(LineStyleTextPositionEditor editor);
// Makes the start (start set) or end decoration a hook of length (1/64 MVPU).
void SetHookDecoration(SmartLineStyle& style, bool start, int32_t length);
// The decoration at one end: its kind and value (a hook's length, an arrowhead's number).
int16_t DecorationKind(const SmartLineStyle& style, bool start);
int32_t DecorationValue(const SmartLineStyle& style, bool start);
void SetDecoration(SmartLineStyle& style, bool start, int16_t kind, int32_t value);
// Draws the style's preview into rect (pixels of the canvas): with text 1 a start piece over a continuation piece,
// else one whole line through the middle.
void DrawLineStylePreview(GdiDC& canvas, const SmartLineStyle& style, const RECT& rect,
                          int suppressedText = LineStyleEditor::kAllTexts);
