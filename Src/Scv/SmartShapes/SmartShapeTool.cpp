/*
 * Receives the smart-shape tool's messages and passes them to the mouse, key, menu and editing
 * code, and decides the shape type, cursor and menu state. Activation comes first: it sets the
 * tool's flags, and other messages are refused until an edit context exists. ChooseShapeType turns
 * the current sub-tool and held keys into a type number, from which the attachment kind, the
 * cursor and the menu items are derived. The state lives in smartTool, and part of it is copied
 * into the handle tool state, so the setters must write both.
 */
#include "Scv/SmartShapes/SmartShapeTool.h"

#include "Mensor/File/Records/SmartLineStyle.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Accelerators.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/Selection/EditSelectCommands.h"
#include "Scv/SmartShapes/SmartShapeCommands.h"
#include "Scv/SmartShapes/SmartShapeDraggers.h"
#include "Scv/SmartShapes/SmartShapeEditContext.h"
#include "Scv/SmartShapes/SmartShapeEditDisplay.h"
#include "Scv/SmartShapes/SmartShapeMouse.h"
#include "Scv/SmartShapes/SmartShapeToolHandles.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolManager.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Win/Mfc/WindowMenuHelpers.h"

#include <cstdlib>
#include <memory>
#include <new>

namespace {

// Program cursors over the tool's handles and for the attachment kind of the chosen type.
constexpr UINT kEntryAttachCursor = 30, kNoteAttachCursor = 31;
// The cursors over control handles come in two sets, 40 to 46 for shapes directed below and 33 to
// 39 for the others. Subtracting the offset 7 moves from the first set to the second, as from 46
// to 39.
constexpr UINT kBreakCursorBelow = 46, kControlCursorOffset = 7;
// These commands are enabled without looking at the menu state, and they carry no check mark.
constexpr int32_t kAlwaysEnabledCommands[] = {24001, 24003, 24004, 58534, 58568, kCmdEditSelectAll};
// The keys that type "<" and ">" with Shift.
constexpr int kCommaKey = 0xBC, kPeriodKey = 0xBE;

// The context is a plain pointer set through SetSmartShapeEditContext; nothing here deletes it.
struct SmartShapeToolGlobals {
    SmartShapeEditContext* context = nullptr;
    bool delegated = false;
    bool lyricRequest = false;
    // System 0 means that no shape is remembered; ActivateForLyrics tests this before reopening.
    int16_t rememberedShape = 0, rememberedCenter = 0, rememberedSystem = 0;
    // -1 is under, 0 automatic and 1 over.
    int slurDirection = 0;
    // Table 1606 of the resource library, loaded at every activation.
    HACCEL keys = nullptr;
};
SmartShapeToolGlobals smartTool;
constexpr int kSmartShapeToolKeys = 1606;
const GlobalReset smartShapeToolReset([] {
    // Deactivation must run while smartTool still holds the context; clearing the fields first
    // would leave it nothing to close.
    SmartShapeDeactivate();
    smartTool = SmartShapeToolGlobals{};
});

// The solid and dashed slurs in their three directions. Type 27 is not among them, so callers that
// treat it like a slur test for it as well.
bool IsSlurType(int type) {
    return type == 0 || type == 1 || type == 8 || type == 9 || type == 15 || type == 16;
}

// Reads the key as it is at this moment, not as it was when the message being handled was posted.
bool KeyHeld(int key) {
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}

// The letter keys that choose a type whatever the sub-tool, in the order they are tested.
int TypeOfHeldLetter(bool above) {
    // The Shift pairs are tested before the letters, so Shift with the comma key gives 3 even if a
    // letter is also down.
    const bool shift = KeyHeld(VK_SHIFT);
    if (shift && KeyHeld(kCommaKey))
        return 3;
    if (shift && KeyHeld(kPeriodKey))
        return 2;
    struct LetterType {
        int key, above, below;
    };
    static constexpr LetterType kLetters[] = {{'S', 15, 15}, {'L', 11, 11}, {'G', 25, 25}, {'D', 10, 10}, {'O', 18, 19},
                                              {'K', 12, 13}, {'T', 14, 14}, {'E', 17, 17}, {'8', 5, 4}};
    // The first held key in table order wins: S and L together give 15. Only O, K and 8 have
    // different types above and below, as 8 gives 5 or 4.
    for (const LetterType& letter : kLetters)
        if (KeyHeld(letter.key))
            return above ? letter.above : letter.below;
    return -1;
}

// Slur tools take their type from the default direction: a solid slur is 0 under, 15 automatic and
// 1 over. Brackets take it from the above argument instead. A tool that draws no shape gives -1.
int TypeOfTool(int toolId, bool above) {
    const int direction = GetDefaultSlurDirection();
    switch (toolId) {
    case kCmdSmartSolidSlurTool:
        return direction == -1 ? 0 : direction == 0 ? 15 : direction == 1 ? 1 : -1;
    case kCmdSmartDashedSlurTool:
        return direction == -1 ? 8 : direction == 0 ? 16 : direction == 1 ? 9 : -1;
    case kCmdSmartDecrescendoTool:
        return 2;
    case kCmdSmartCrescendoTool:
        return 3;
    case kCmdSmartTrillTextTool:
        return 14;
    case kCmdSmartTrillNoTextTool:
        return 17;
    case kCmdSmart8vaBracketTool:
        return above ? 5 : 4;
    case kCmdSmartGlissandoTool:
        return 25;
    case kCmdSmartSolidDoubleBracketTool:
        // The two variants follow no common order: above is the lower number here, but the higher
        // one for 5 and 4. They have to be written out tool by tool.
        return above ? 18 : 19;
    case kCmdSmartSolidBracketTool:
        return above ? 12 : 13;
    case kCmdSmartSolidLineTool:
        return 11;
    case kCmdSmartDashedLineTool:
        return 10;
    case kCmdSmart15maBracketTool:
        return above ? 21 : 20;
    case kCmdSmartDashedDoubleBracketTool:
        return above ? 22 : 23;
    case kCmdSmartDashedBracketTool:
        return above ? 7 : 6;
    case kCmdSmartTabBendCurveTool:
        return 28;
    case kCmdSmartTabBendAngleTool:
        return 27;
    case kCmdSmartTabSlideTool:
        return 26;
    case kCmdSmartCustomLineTool:
        return 29;
    default:
        return -1;
    }
}

int CurrentSubTool() {
    ToolHost* host = GetToolHost();
    if (!host)
        return 0;
    const SVScvToolManager& manager = host->ToolManager();
    const int current = manager.CurrentToolID();
    // When the main tool itself is current, the manager holds the chosen sub-tool separately;
    // otherwise the current tool id already is the sub-tool.
    return current == kCmdSmartShapesTool ? manager.CurrentSmartShapeToolID() : current;
}

HWND ScoreViewOrNone() {
    ToolHost* host = GetToolHost();
    return host ? host->ActiveScoreView() : nullptr;
}

POINT ViewOrigin() {
    const IMTReportTable& table = GetCurrentReportTable();
    return POINT{table.drawOriginX, table.drawOriginY};
}

// False without a host or an active score view, which UpdateToolCursor hands on as its own answer
// that no cursor was set.
bool SetProgramCursor(UINT id) {
    ToolHost* host = GetToolHost();
    HWND view = ScoreViewOrNone();
    if (!host || !view)
        return false;
    host->SetViewCursor(view, host->LoadProgramCursor(id));
    return true;
}

bool SetSystemCursor(LPCWSTR id) {
    ToolHost* host = GetToolHost();
    HWND view = ScoreViewOrNone();
    if (!host || !view)
        return false;
    // A null instance makes LoadCursorW take one of the system's own cursors.
    host->SetViewCursor(view, LoadCursorW(nullptr, id));
    return true;
}

// The state of the tool menu's items, as the menu shows it.
struct SmartShapeMenuState {
    SmartShapeCapabilities can;
    int kind = SmartShapeAttach::Invalid;
    bool slur = false, flip = false, checks = true;
    int direction = 0;
};

// Slur items follow the open shape if there is one, then the selected handles, and last the type
// that would be drawn next.
SmartShapeMenuState GetSmartShapeMenuState() {
    SmartShapeMenuState state;
    // The attachment items describe the type chosen for drawing, even while a shape is open.
    const SmartShapeTypeKey key = ChooseShapeType(0, true);
    state.kind = GetAttachKind(key);
    state.can = GetShapeCapabilities(key);
    const SmartShapeEditContext* context = GetSmartShapeEditContext();
    state.direction = GetDefaultSlurDirection();
    SelectionHandleList* list = GetHandleList();
    if (context && context->active) {
        const SmartShape& shape = context->current.shape;
        state.slur = state.flip = shape.IsEntrySlurOrHat();
        int dir = 0;
        // A shape that reports no direction is shown as automatic.
        state.direction = shape.GetDirection(dir) ? dir : 0;
    } else if (list && list->NextSelectedHandle(nullptr)) {
        // Selected shapes can differ in direction, so the direction items get no check state in
        // this case.
        state.checks = false;
        // One entry slur or hat is enough to enable the items, so the loop stops at the first. A
        // handle whose shape fails to load does not count.
        for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h && !state.slur; h = list->NextSelectedHandle(h)) {
            SmartShape shape;
            state.slur = shape.Load(static_cast<int16_t>(h->GetItemKey())) && shape.IsEntrySlurOrHat();
        }
        state.flip = state.slur;
    } else {
        // Flip stays off here because there is no shape to flip, while the direction items remain
        // usable for a slur type or type 27.
        state.slur = key.valid && (IsSlurType(key.type) || key.type == 27);
    }
    return state;
}

// Returns false for a command it does not know and then leaves enabled untouched. A checked value
// of -1 means that the item has no check state to show.
bool ItemStateOf(const SmartShapeMenuState& state, int32_t command, bool& enabled, int& checked) {
    checked = -1;
    switch (command) {
    case kCmdSmartShapeAttachesToMeasures:
    case kCmdSmartShapeAttachesToEntries:
    case kCmdSmartShapeAttachesToNotes: {
        const int kind = command == kCmdSmartShapeAttachesToMeasures  ? SmartShapeAttach::Measure
                         : command == kCmdSmartShapeAttachesToEntries ? SmartShapeAttach::Entry
                                                                      : SmartShapeAttach::Note;
        enabled = kind == SmartShapeAttach::Measure ? state.can.measure
                  : kind == SmartShapeAttach::Entry ? state.can.entry
                                                    : state.can.note;
        checked = state.kind == kind ? 1 : 0;
        return true;
    }
    case kCmdSmartShapeSlurDirectionAutomatic:
    case kCmdSmartShapeSlurDirectionOver:
    case kCmdSmartShapeSlurDirectionUnder:
        enabled = state.slur;
        if (state.checks) {
            const int direction = command == kCmdSmartShapeSlurDirectionAutomatic ? 0
                                  : command == kCmdSmartShapeSlurDirectionOver    ? 1
                                                                                  : -1;
            checked = state.direction == direction ? 1 : 0;
        }
        return true;
    case kCmdSmartShapeFlipSlurDirection:
        enabled = state.flip;
        return true;
    default:
        for (int32_t always : kAlwaysEnabledCommands)
            if (command == always) {
                enabled = true;
                return true;
            }
        return false;
    }
}

void UpdateSmartShapeMenus(HWND window) {
    // Taken once for the whole loop, so the items agree with each other and the selected shapes
    // are not loaded again for each command.
    const SmartShapeMenuState state = GetSmartShapeMenuState();
    for (int32_t command :
         {kCmdSmartShapeAttachesToMeasures, kCmdSmartShapeAttachesToEntries, kCmdSmartShapeAttachesToNotes,
          kCmdSmartShapeSlurDirectionAutomatic, kCmdSmartShapeSlurDirectionOver, kCmdSmartShapeSlurDirectionUnder,
          kCmdSmartShapeFlipSlurDirection}) {
        bool enabled = false;
        int checked = -1;
        ItemStateOf(state, command, enabled, checked);
        EnableMenuItemOf(window, static_cast<UINT>(command), enabled);
        // With -1 the mark is left as it is, not cleared.
        if (checked >= 0)
            CheckMenuItemOf(window, static_cast<UINT>(command), checked == 1);
    }
    for (int32_t command : kAlwaysEnabledCommands)
        EnableMenuItemOf(window, static_cast<UINT>(command), true);
}

const HitList_Item* ItemOf(ToolParam param) {
    return reinterpret_cast<const HitList_Item*>(param);
}

template <typename Record> Record* RecordOf(ToolParam param) {
    // The parameter must have been made from a TM_DATA pointer, because reinterpret_cast adjusts
    // nothing. The dynamic_cast then gives null for a zero parameter or for a record of another
    // type.
    return dynamic_cast<Record*>(reinterpret_cast<TM_DATA*>(param));
}

// The handle makers read the tool's flags.
void SetToolFlags(bool delegated, bool lyricRequest) {
    smartTool.delegated = delegated;
    smartTool.lyricRequest = lyricRequest;
    // The flags are kept twice; without this copy the handle makers would go on using the previous
    // mode.
    SmartShapeHandleToolState& state = GetSmartShapeHandleToolState();
    state.delegated = delegated;
    state.lyricRequest = lyricRequest;
}

bool ActivateForLyrics(bool reopen) {
    // Set before SmartShapeActivate, so the new flags already hold while it runs.
    SetToolFlags(true, true);
    if (!SmartShapeActivate())
        return false;
    // The result of OpenShape is not used: the tool counts as activated even if the remembered
    // shape can no longer be opened.
    if (reopen && smartTool.rememberedSystem != 0 && smartTool.context)
        smartTool.context->OpenShape(smartTool.rememberedShape, smartTool.rememberedCenter, smartTool.rememberedSystem,
                                     SmartShapeHandleNumber::EndEnd);
    return true;
}

} // namespace

// Tool id 0 means the current sub-tool, and only then can a held letter override it. With T held
// the type is 14 whatever the sub-tool; holding Alt as well turns the letters off and the sub-tool
// decides.
SmartShapeTypeKey ChooseShapeType(int toolId, bool above) {
    int type = -1;
    const bool fromCurrent = toolId == 0;
    if (fromCurrent)
        toolId = CurrentSubTool();
    if (fromCurrent && !KeyHeld(VK_MENU))
        type = TypeOfHeldLetter(above);
    if (type < 0)
        type = TypeOfTool(toolId, above);
    // The key is marked valid even when no type was found. Its type is then -1, which
    // GetAttachKind and GetShapeCapabilities handle through their defaults.
    return SmartShapeTypeKey{true, type, 0};
}

// Gives the one kind a new shape of this type attaches to, while GetShapeCapabilities tells which
// kinds are allowed.
int GetAttachKind(const SmartShapeTypeKey& key) {
    if (!key.valid)
        return SmartShapeAttach::Invalid;
    switch (key.type) {
    case 25:
    case 26:
    case 28:
        return SmartShapeAttach::Note;
    case 27:
        return SmartShapeAttach::Entry;
    case SmartShapeType::LyricHyphen:
    case SmartShapeType::WordExtension:
        return SmartShapeAttach::Lyric;
    default:
        return IsSlurType(key.type) ? SmartShapeAttach::Entry : SmartShapeAttach::Measure;
    }
}

SmartShapeCapabilities GetShapeCapabilities(const SmartShapeTypeKey& key) {
    if (!key.valid)
        return {true, false, false};
    if (IsSlurType(key.type) || key.type == 27)
        return {true, true, false};
    if (key.type == 25 || key.type == 28)
        return {true, false, true};
    // Types 25, 26 and 28 all attach to notes by default, but only 26 lacks the first capability,
    // so it cannot share their line.
    if (key.type == 26)
        return {false, false, true};
    return {true, false, false};
}

bool IsSmartShapeSlurOrHatType(int type) {
    return IsSlurType(type) || type == SmartShapeType::BendHat;
}

// The return value tells whether the type has a default line style setting at all. It can be true
// with id 0, when the setting is empty or names a style that does not exist.
bool GetDefaultLineStyle(int type, int16_t& id) {
    const DefaultLineStyleNumbers& numbers = GetDefaultLineStyleNumbers();
    id = 0;
    switch (type) {
    case SmartShapeType::Glissando:
        id = numbers.words[DefaultLineStyleNumbers::kCharLine];
        break;
    case SmartShapeType::TabSlide:
    case SmartShapeType::BendCurve:
    case SmartShapeType::CustomLine:
        id = numbers.words[DefaultLineStyleNumbers::kSolid];
        break;
    default:
        return false;
    }
    // A number without an existing line style becomes 0, so callers do not receive the id of a
    // missing record.
    if (id != 0 && !LineStyleExists(static_cast<uint16_t>(id)))
        id = 0;
    return true;
}

int GetDefaultSlurDirection() {
    return smartTool.slurDirection;
}

void SetDefaultSlurDirection(int direction) {
    // Other values are ignored and the old direction stays. TypeOfTool has no slur type for a
    // direction such as 2 and would return -1.
    if (direction >= -1 && direction <= 1)
        smartTool.slurDirection = direction;
}

int16_t GetRememberedShapeId() {
    return smartTool.rememberedShape;
}

int16_t GetRememberedShapeCenter() {
    return smartTool.rememberedCenter;
}

int16_t GetRememberedShapeSystem() {
    return smartTool.rememberedSystem;
}

void SetRememberedShape(int16_t shapeId, int16_t centerNum, int16_t system) {
    smartTool.rememberedShape = shapeId;
    smartTool.rememberedCenter = centerNum;
    // A negative system keeps the one remembered before: after 5, 2, 3 a call with 7, 2, -1
    // remembers shape 7 on system 3.
    if (system >= 0)
        smartTool.rememberedSystem = system;
    SmartShapeHandleToolState& state = GetSmartShapeHandleToolState();
    state.rememberedShape = smartTool.rememberedShape;
    state.rememberedSystem = smartTool.rememberedSystem;
}

SmartShapeEditContext* GetSmartShapeEditContext() {
    return smartTool.context;
}

// Setting null makes SmartShapeToolProc refuse everything but the three activation messages.
void SetSmartShapeEditContext(SmartShapeEditContext* context) {
    smartTool.context = context;
}

bool IsSmartShapeToolDelegated() {
    return smartTool.delegated;
}

void SetSmartShapeToolDelegated(bool on) {
    smartTool.delegated = on;
    // Both copies change together, as in SetToolFlags; the lyric request is left as it was.
    GetSmartShapeHandleToolState().delegated = on;
}

bool IsSmartShapeLyricRequest() {
    return smartTool.lyricRequest;
}

// A smart-shape handle under the point decides the cursor first; otherwise the attachment kind of
// the chosen type does. False means that no cursor was set, as for types that attach to measures.
bool UpdateToolCursor(POINT point) {
    SelectionHandleList* list = GetHandleList();
    const SELECTIONS* handle = list ? list->FindHandleAtPoint(point, ViewOrigin(), true) : nullptr;
    const SmartShapeEditContext* context = GetSmartShapeEditContext();
    const int number = handle && IsSmartShapeHandle(*handle) ? GetEditHandleNumber(*handle) : 0;
    if (number != 0) {
        const bool below = GetSmartShapeHandleFields(*handle).direction == -1;
        const bool alt = KeyHeld(VK_MENU), shift = KeyHeld(VK_SHIFT);
        const int piece = context ? context->current.pieceKind : SSSegmentKind::Whole;
        int kind = 0;
        switch (number) {
        case 1:
        case 2: {
            // On a shape split over systems, the first piece holds only the real start and the
            // last piece only the real end. Handle 2 of a first piece is therefore not an end and
            // gets kind 9.
            const bool isEnd = piece == SSSegmentKind::Whole || (piece == SSSegmentKind::First && number == 1) ||
                               (piece == SSSegmentKind::Last && number == 2);
            const bool horizontal = context && (context->current.shape.flags & SmartShapeFlag::Horizontal) != 0;
            // Only the real second end of a horizontal shape gets the left-right cursor of kind 8;
            // kinds 7 and 9 both lead to the four-way one.
            kind = !isEnd ? 9 : (number == 2 && horizontal ? 8 : 7);
            break;
        }
        case 3:
            kind = 10;
            break;
        case 4:
            kind = alt ? 5 : 1;
            break;
        case 5:
            kind = alt ? 6 : 2;
            break;
        case 6:
            kind = shift ? 4 : 3;
            break;
        case 7:
        case 8:
        case 9:
            // Handles 7, 8 and 9 become kinds 11, 12 and 13.
            kind = number + 4;
            break;
        default:
            break;
        }
        static constexpr UINT kCursorOfKind[] = {0, 41, 42, 40, 43, 44, 45};
        // For example, kind 1 gives cursor 41 on a shape directed below and 34 otherwise.
        if (kind >= 1 && kind <= 6)
            return SetProgramCursor(kCursorOfKind[kind] - (below ? 0 : kControlCursorOffset));
        if (kind == 13)
            return SetProgramCursor(kBreakCursorBelow - (below ? 0 : kControlCursorOffset));
        if (kind == 7 || kind == 9 || kind == 10)
            return SetSystemCursor(IDC_SIZEALL);
        if (kind == 8)
            return SetSystemCursor(IDC_SIZEWE);
        if (kind == 11)
            return SetProgramCursor(32);
        if (kind == 12)
            return SetProgramCursor(47);
    }
    const int attach = GetAttachKind(ChooseShapeType(0, true));
    if (attach == SmartShapeAttach::Entry)
        return SetProgramCursor(kEntryAttachCursor);
    if (attach == SmartShapeAttach::Note)
        return SetProgramCursor(kNoteAttachCursor);
    return false;
}

// Commands not named here, the automatic direction among them, give 1, so the result does not show
// whether the command was a slur command.
int SlurCommandCode(int32_t command) {
    switch (command) {
    case kCmdSmartShapeFlipSlurDirection:
    case kCmdSmartShapeFlip:
        return 4;
    case kCmdSmartShapeSlurDirectionOver:
    case kCmdSmartShapeDirectionOver:
        return 2;
    case kCmdSmartShapeSlurDirectionUnder:
    case kCmdSmartShapeDirectionUnder:
        return 3;
    default:
        return 1;
    }
}

// -1 means that the command is neither of the two.
int HorizontalCommandValue(int32_t command) {
    return command == 15091 ? 0 : command == 15092 ? 1 : -1;
}

namespace {
int32_t RoundedStep(int32_t value64) {
    // Rounds sixty-fourths to the nearest whole, with halves away from zero. Working on the
    // absolute value treats both signs alike: 31 gives 0, 32 gives 1, and -96 gives (96 + 32) / 64
    // = 2 and so -2.
    const int32_t whole = (std::abs(value64) + 32) / 64;
    return value64 < 0 ? -whole : whole;
}
} // namespace

// A step that rounds to 0 still moves by one unit in the direction of rawStep: dx64 20 with
// rawStep 5 gives 1. Without this, small nudges would do nothing.
int32_t NudgeStepX(int32_t dx64, int32_t rawStep) {
    const int32_t step = RoundedStep(dx64);
    if (step == 0 && rawStep != 0)
        return rawStep > 0 ? 1 : -1;
    return step;
}

int32_t NudgeStepY(int32_t dy64, int32_t rawStep) {
    const int32_t step = RoundedStep(dy64);
    // The sign is opposite to that in NudgeStepX, because dy64 runs against rawStep: dy64 -20 with
    // rawStep 5 gives -1. A step that does not round to 0 already has its sign from dy64.
    if (step == 0 && rawStep != 0)
        return rawStep > 0 ? -1 : 1;
    return step;
}

// Handles messages in two stages: activation works without a context, and the rest need one. The
// result tells the sender whether the tool dealt with the message.
bool SmartShapeToolProc(int message, ToolParam param) {
    switch (message) {
    case ToolMessage::Activate:
        SetToolFlags(static_cast<int>(param) == ToolMode::Delegation, false);
        // The lyric activations load no table, so PreTranslateMessage then uses the one from an
        // earlier activation, or none.
        smartTool.keys = LoadAcceleratorsW(ResourceLibraryHandle, MAKEINTRESOURCEW(kSmartShapeToolKeys));
        return SmartShapeActivate();
    case ToolMessage::Message49:
        return ActivateForLyrics(false);
    case ToolMessage::Message50:
        return ActivateForLyrics(true);
    default:
        break;
    }
    // Read after the activation messages have returned, since those must work while no context is
    // set.
    SmartShapeEditContext* context = smartTool.context;
    if (!context)
        return false;
    switch (message) {
    case ToolMessage::UpdateMenus:
        UpdateSmartShapeMenus(reinterpret_cast<HWND>(param));
        return true;
    case ToolMessage::Deactivate:
        return SmartShapeDeactivate();
    case ToolMessage::OnKeyDown:
        return param != 0 && SmartShapeKeyDown(*reinterpret_cast<const TM_KEYDOWN_DATA*>(param));
    case ToolMessage::OnAppKeyDown: {
        const auto* key = reinterpret_cast<const TM_KEYDOWN_DATA*>(param);
        // Only claims Escape while a shape is open; nothing is closed at this point.
        return key && key->key == kEscapeKeyCode && context->active;
    }
    case ToolMessage::OnMenuCommand:
        return param != 0 && SmartShapeMenuCommand(*reinterpret_cast<const TM_MENU_DATA*>(param));
    case ToolMessage::OnMouseDown:
        return param != 0 && SmartShapeMouseDown(*reinterpret_cast<const TM_MOUSECLICK_DATA*>(param));
    // Accepted without any work.
    case ToolMessage::OnToolButtonClick:
    case ToolMessage::OnToolButtonDoubleClick:
    case ToolMessage::OnBeginViewUpdate:
    case ToolMessage::OnBeginRedraw:
        return true;
    case ToolMessage::OnSelectAll:
        EndEditing(true);
        SelectAllShapes();
        return true;
    case ToolMessage::SelectReportedItem:
        return param != 0 && SelectReportedShape(*ItemOf(param));
    case ToolMessage::OnItemDelete: {
        // SelectReportedShape also returns true when opening the shape failed, so context->active
        // must be tested too.
        if (param == 0 || !SelectReportedShape(*ItemOf(param)) || !context->active)
            return false;
        DeleteShape(context->current.shapeId);
        return true;
    }
    case ToolMessage::OnItemDragBegin: {
        auto* record = RecordOf<TM_ITEM_DRAG_BEGIN_DATA>(param);
        if (!record || !SelectReportedShape(record->item) || !context->active)
            return false;
        context->PrepareCentreTemplates(context->current);
        // Both snapshots are taken after the templates are prepared and before the helper can move
        // anything, so they hold the state at the start of the drag.
        context->previous = context->current;
        context->initial = context->previous;
        // The record carries the helper until OnItemDragEnd frees it. If memory runs out the
        // pointer is null, and the message is still answered with true.
        record->dragHelper = new (std::nothrow) SegmentDragHelper(*context, false);
        return true;
    }
    case ToolMessage::OnItemDrag:
        // Moves nothing itself; it only confirms that the record is of the expected type.
        return RecordOf<TM_ITEM_DRAG_DATA>(param) != nullptr;
    case ToolMessage::OnItemDragEnd: {
        auto* record = RecordOf<TM_ITEM_DRAG_END_DATA>(param);
        if (!record)
            return false;
        // Takes over the helper from OnItemDragBegin and deletes it on return. Clearing the
        // record's pointer keeps it from being used or deleted again; a null helper does no harm.
        std::unique_ptr<ScvDragHelper> helper(record->dragHelper);
        record->dragHelper = nullptr;
        return true;
    }
    case ToolMessage::OnItemNudge: {
        auto* record = RecordOf<TM_ITEM_NUDGE_DATA>(param);
        if (!record || !SelectReportedShape(record->item) || !context->active)
            return false;
        // Keeps the state before the nudge, so it must come before NudgeEditedShape.
        context->previous = context->current;
        TM_KEYDOWN_DATA key;
        key.key = record->key;
        // The modifiers are read from the keyboard because only the key itself is taken from the
        // record.
        key.shift = KeyHeld(VK_SHIFT);
        key.alt = KeyHeld(VK_MENU);
        NudgeEditedShape(key);
        return true;
    }
    case ToolMessage::OnContextMenu:
        return param != 0 && SmartShapeContextMenu(*reinterpret_cast<const TM_MOUSECLICK_DATA*>(param));
    case ToolMessage::OnItemContextMenu: {
        auto* record = RecordOf<TM_ITEM_CONTEXTMENU_DISPLAY_DATA>(param);
        if (!record || !SelectReportedShape(record->item) || !context->active)
            return false;
        record->command = ShowShapeContextMenu(record->window, POINT{record->x, record->y}, false, false);
        // Editing the shape is the smart-shape tool's own work: the selection tool hands the tool over.
        record->switchTool = record->command == kCmdSmartShapeEdit;
        return true;
    }
    case ToolMessage::OnItemContextCommand: {
        auto* record = RecordOf<TM_ITEM_CONTEXTMENU_COMMAND_DATA>(param);
        if (!record || !SelectReportedShape(record->item) || !context->active)
            return false;
        // Other commands are carried out on the opened shape; the edit command just shows its
        // handles, with the main one selected.
        if (record->command != kCmdSmartShapeEdit) {
            DoShapeContextCommand(record->command);
            return true;
        }
        const SmartShapeEditState& s = context->current;
        ShowShapeHandles(s.drawnSystem.system, s.shapeId);
        SelectActiveHandle(s.shapeId, s.drawnSystem.system, SmartShapeHandleNumber::Main);
        DrawSmartShapeHandles();
        return true;
    }
    case ToolMessage::OnMouseMove: {
        const auto* point = reinterpret_cast<const POINT*>(param);
        return point && UpdateToolCursor(*point);
    }
    case ToolMessage::OnEndRedraw:
        // The handles and the open shape's drawing depend on where the systems were drawn, so both
        // are renewed once the redraw has ended.
        RefreshShapeHandles();
        if (context->active)
            context->RecomputeSystemDraws(context->current);
        return true;
    // Alt and Shift change the cursor over handles 4, 5 and 6, so it has to be chosen again
    // although the mouse has not moved. The screen position is converted because the hit test
    // expects view coordinates.
    case ToolMessage::OnModifierKey: {
        POINT point{0, 0};
        GetCursorPos(&point);
        if (HWND view = ScoreViewOrNone())
            ScreenToClient(view, &point);
        UpdateToolCursor(point);
        return true;
    }
    case ToolMessage::OnRightMouseDown: {
        const auto* click = reinterpret_cast<const TM_MOUSECLICK_DATA*>(param);
        SelectionHandleList* list = GetHandleList();
        // The press is claimed only over a handle; elsewhere the answer is false.
        return click && list && list->FindHandleAtPoint(POINT{click->x, click->y}, ViewOrigin(), true);
    }
    case ToolMessage::PreTranslateMessage: {
        auto* msg = reinterpret_cast<MSG*>(param);
        ToolHost* host = GetToolHost();
        HWND main = host ? host->MainWindow() : nullptr;
        // True when the message was one of the tool's shortcuts and has been sent to the main
        // window as a command.
        return msg && smartTool.keys && main && TranslateAcceleratorW(main, smartTool.keys, msg) != 0;
    }
    default:
        return false;
    }
}

namespace {
// The tool manager sends the tool's messages here.
const ToolProcedureRegistration smartShapeToolProc(kCmdSmartShapesTool, kCmdSmartShapesTool, &SmartShapeToolProc);
// The sub-tools share the procedure of the main tool, so CurrentSubTool has to find out which one
// is active.
const ToolProcedureRegistration smartShapeToolProcSubTools(kCmdSmartSolidSlurTool, kCmdSmartCustomLineTool,
                                                           &SmartShapeToolProc);
} // namespace

// Works the state out anew for each query, so the answer follows the current selection and held
// keys.
bool SmartShapeMenuItemState(int32_t command, bool& enabled, int& checked) {
    return ItemStateOf(GetSmartShapeMenuState(), command, enabled, checked);
}

namespace {
// The tool manager asks it for the tool's menu.
const ToolMenuStateRegistration smartShapeMenuState(kCmdSmartShapesTool, &SmartShapeMenuItemState);
} // namespace
