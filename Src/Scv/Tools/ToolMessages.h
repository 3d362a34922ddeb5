/*
 * Keeps the list of tool messages in one X-macro and makes a named integer constant from each row,
 * so a message's name and number cannot drift apart. A message travels as that number plus one
 * ToolParam, and a ToolProc reads the parameter by the form in the row: a plain value, or an
 * address to cast back to its record. ToolParam is pointer-sized because the address forms would
 * lose their upper half in a 32-bit integer on a 64-bit build. The list stays defined after its
 * use here, so an includer can expand it again with an X of its own that takes the same three
 * arguments.
 */
#pragma once
// The numbered messages of the tools: one operation of ScorvoTool per message, in slot order, each with the number
// it sends and the form of the parameter that reaches the tool procedure. Activate and Deactivate, and OnEndRedraw
// and Message61, send each other's neighbouring number: their slots are swapped against their numbers.

#include <cstdint>

// A tool procedure's parameter: the message's 32-bit value, sign- or zero-extended as its form says, or the
// address of the record it names.
using ToolParam = intptr_t;
// The procedure of a procedure-based tool: (message, parameter); true = handled or the answer asked for.
using ToolProc = bool (*)(int message, ToolParam param);

// X(operation, message number, parameter form), in slot order.
#define SCV_TOOL_MESSAGES(X)                                                                                           \
    X(OnAppActivate, 0, None)                                                                                          \
    X(OnAppDeactivate, 1, None)                                                                                        \
    X(UpdateMenus, 2, Window)                                                                                          \
    X(OnSuspend, 3, None)                                                                                              \
    X(OnResume, 4, None)                                                                                               \
    X(OnBaselineDragStart, 5, None)                                                                                    \
    X(OnBaselineDragEnd, 6, None)                                                                                      \
    X(OnPageDrawBegin, 7, IntAddress)                                                                                  \
    X(OnPageDrawEnd, 8, IntAddress)                                                                                    \
    X(OnViewModeChange, 9, Int)                                                                                        \
    X(OnPlaybackStart, 10, None)                                                                                       \
    X(OnPlaybackStop, 11, None)                                                                                        \
    X(Activate, 13, Int)                                                                                               \
    X(Deactivate, 12, Int)                                                                                             \
    X(OnKeyDown, 14, KeyRecord)                                                                                        \
    X(OnKeyUp, 15, KeyRecord)                                                                                          \
    X(Message16, 16, PointedValue)                                                                                     \
    X(OnAppKeyDown, 17, KeyRecord)                                                                                     \
    X(OnLayerChanging, 18, Short)                                                                                      \
    X(OnLayerChanged, 19, Short)                                                                                       \
    X(OnMenuCommand, 20, MenuRecord)                                                                                   \
    X(Message21, 21, Value)                                                                                            \
    X(OnAfterMidiChange, 22, None)                                                                                     \
    X(OnBeforeMidiChange, 23, None)                                                                                    \
    X(OnMouseDown, 24, MouseRecord)                                                                                    \
    X(OnItemCtrlClick, 25, Item)                                                                                       \
    X(OnContextMenu, 26, MouseRecord)                                                                                  \
    X(Message27, 27, None)                                                                                             \
    X(Message28, 28, None)                                                                                             \
    X(OnToolButtonClick, 29, TwoValues)                                                                                \
    X(OnToolButtonDoubleClick, 30, TwoValues)                                                                          \
    X(OnRedoCommand, 31, Pointer)                                                                                      \
    X(OnRedoCommandDone, 32, Pointer)                                                                                  \
    X(OnRedoApplied, 33, Pointer)                                                                                      \
    X(OnHideSelection, 34, None)                                                                                       \
    X(OnShowSelection, 35, None)                                                                                       \
    X(OnDocumentSaving, 36, None)                                                                                      \
    X(OnViewScrolled, 37, Flag)                                                                                        \
    X(OnSelectAll, 38, None)                                                                                           \
    X(SelectReportedItem, 39, Item)                                                                                    \
    X(OnItemClick, 40, Item)                                                                                           \
    X(OnItemDragBegin, 41, ItemRecord)                                                                                 \
    X(OnItemDrag, 42, ItemRecord)                                                                                      \
    X(OnItemDragEnd, 43, ItemRecord)                                                                                   \
    X(OnItemNudge, 44, ItemRecord)                                                                                     \
    X(OnItemDelete, 45, Item)                                                                                          \
    X(OnItemBackspace, 46, Item)                                                                                       \
    X(OnItemContextMenu, 47, Pointer)                                                                                  \
    X(OnItemContextCommand, 48, Pointer)                                                                               \
    X(Message49, 49, None)                                                                                             \
    X(Message50, 50, None)                                                                                             \
    X(OnBeginViewUpdate, 51, Int)                                                                                      \
    X(OnEndViewUpdate, 52, None)                                                                                       \
    X(OnMouseMove, 53, PointAddress)                                                                                   \
    X(OnItemMouseMove, 54, Item)                                                                                       \
    X(OnTimer, 55, Value)                                                                                              \
    X(OnUndoCommand, 56, Pointer)                                                                                      \
    X(OnUndoCommandDone, 57, Pointer)                                                                                  \
    X(OnUndoApplied, 58, Pointer)                                                                                      \
    X(OnMeasurementUnitChanged, 59, None)                                                                              \
    X(OnBeginRedraw, 60, None)                                                                                         \
    X(OnEndRedraw, 62, None)                                                                                           \
    X(Message61, 61, None)                                                                                             \
    X(OnZoomChanging, 63, Short)                                                                                       \
    X(OnZoomChanged, 64, Short)                                                                                        \
    X(Message65, 65, None)                                                                                             \
    X(OnSetFocus, 66, None)                                                                                            \
    X(OnKillFocus, 67, None)                                                                                           \
    X(OnModifierKey, 68, ModifierRecord)                                                                               \
    X(OnToolButtonContextMenu, 69, PointAddress)                                                                       \
    X(OnRightMouseDown, 70, MouseRecord)                                                                               \
    X(PreTranslateMessage, 71, MessageAddress)

// The message numbers by operation name.
namespace ToolMessage {
// Turns one row into one constant: X(OnTimer, 55, Value) becomes `inline constexpr int OnTimer =
// 55;`. The form is dropped because a constant has no use for it, yet the macro must accept it,
// since each row passes three arguments. The semicolon belongs to the macro because the list puts
// nothing between its rows. The constants are inline, so the header can be included in many source
// files and still define each of them once.
#define SCV_TOOL_MESSAGE_NUMBER(name, number, form) inline constexpr int name = number;
// The value comes from the row's number and not from its position: counted from 0, slot 12 holds
// Activate, which gets 13, and slot 13 holds Deactivate, which gets 12. Code that numbers messages
// by counting rows would mix up those two, and likewise OnEndRedraw (slot 61, number 62) and
// Message61 (slot 62, number 61). The numbers run from 0 to 71 without gap or repeat, so an array
// of kCount elements can be indexed by message number. kCount is written by hand and has to grow
// with the list. A repeated name fails to compile here, but a repeated number does not.
SCV_TOOL_MESSAGES(SCV_TOOL_MESSAGE_NUMBER)
#undef SCV_TOOL_MESSAGE_NUMBER
inline constexpr int kCount = 72;
} // namespace ToolMessage
