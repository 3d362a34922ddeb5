#pragma once
// Every tool of the program, once, for the whole run: the NullTool, the 28 main tools, the 29 Simple Entry
// sub-tools, the 19 smart-shape sub-tools and the 18 special sub-tools, each with its id (also its button's
// command id and its prompt's string id), its tool menu and its flags. The tools' own logic belongs to their
// subsystems: a subsystem with a class of its own for a tool installs it at start-up (ToolRegistration); the other
// rows' messages reach the procedure registered for the id.

#include "Mensor/Util/CommandIds.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/ToolProcedures.h"

#include <array>
#include <cstddef>
#include <memory>

namespace ToolFlags {
inline constexpr ScorvoTool::Flags None{};
inline constexpr ScorvoTool::Flags K{false, false, false, true, false};
inline constexpr ScorvoTool::Flags KU{false, false, false, true, true};
inline constexpr ScorvoTool::Flags RP{false, true, true, false, false};
} // namespace ToolFlags

// Messages to the NullTool are dropped.
class NullTool : public ScorvoTool {
public:
    bool HandleMessage(int, ToolParam) override { return false; }
};
// The row of a tool that its subsystem installs, until it does: its messages go to the procedure registered for its id.
class UninstalledTool : public ScorvoTool {};
// The tool-table entries of which the edit commands offer only Select All.
class SelectAllOnlyTool : public ScorvoTool {
public:
    bool IsEditCommandEnabled(int commandId) override { return commandId == kCmdEditSelectAll; }
};
// The tool-table entry of the note mover.
class NoteMoverTool : public SelectAllOnlyTool {};
// The smart-shape tool and its sub-tools.
class SmartShapesTool : public SelectAllOnlyTool {};
// The special tools and their sub-tools (SpecialTools.cpp has the rest).
class SpecialToolsTool : public SelectAllOnlyTool {};
// The page layout tool: its messages go to the procedure its subsystem registers.
class PageLayoutTool : public SelectAllOnlyTool {};
// The expression tool: its messages go to the procedure its subsystem registers.
class ExpressionTool : public SelectAllOnlyTool {};
// The chord tool: its messages go to the procedure its subsystem registers; the edit commands as it answers them.
class ChordTool : public ScorvoTool {
public:
    bool IsEditCommandEnabled(int commandId) override { return ChordEditCommandEnabled(commandId); }
};
// The lyric tool: its messages go to the procedure of the framework (LyricToolProc), which hands them on to its
// subsystem's; the edit commands as its subsystem answers them.
class LyricTool : public ScorvoTool {
public:
    bool IsEditCommandEnabled(int commandId) override { return LyricEditCommandEnabled(commandId); }
};

// X(class, base, tool id, tool menu id, flags), in table order after the NullTool. Base Installed: the row's subsystem
// installs its tool, of a class of its own (the Simple Entry sub-tools are Simple Entry's tools), and the name only
// names the row; empty: the class is declared above; else the table declares the class on that base.
#define SCV_TOOL_TABLE(X)                                                                                              \
    X(ArticulationTool, ScorvoTool, 33010, 0, None)                                                                    \
    X(ChordTool, , 33013, 23000, None)                                                                                 \
    X(ClefTool, Installed, 33004, 0, K)                                                                                \
    X(ExpressionTool, , 33011, 26000, None)                                                                            \
    X(GraphicsTool, ScorvoTool, 33076, 29500, None)                                                                    \
    X(HandGrabberTool, Installed, 33060, 0, KU)                                                                        \
    X(TapscribeTool, Installed, 33007, 22000, None)                                                                    \
    X(KeySignatureTool, Installed, 33002, 0, K)                                                                        \
    X(LyricTool, , 33014, 18000, K)                                                                                    \
    X(MeasureTool, Installed, 33005, 29800, K)                                                                         \
    X(MIDITool, Installed, 33072, 21000, KU)                                                                           \
    X(MirrorTool, Installed, 33074, 16500, K)                                                                          \
    X(NoteMoverTool, , 33071, 25000, None)                                                                             \
    X(OssiaTool, ScorvoTool, 33073, 0, None)                                                                           \
    X(PageLayoutTool, , 33018, 19000, RP)                                                                              \
    X(RepeatTool, Installed, 33012, 29750, K)                                                                          \
    X(ResizeTool, ScorvoTool, 33017, 0, None)                                                                          \
    X(SelectionTool, Installed, 33000, 0, K)                                                                           \
    X(SimpleEntryTool, Installed, 33006, 27000, None)                                                                  \
    X(SmartShapesTool, , 33009, 0, None)                                                                               \
    X(SpecialToolsTool, , 33070, 0, None)                                                                              \
    X(SpeedyEntryTool, ScorvoTool, 33019, 17000, None)                                                                 \
    X(StaffTool, Installed, 33001, 28000, K)                                                                           \
    X(TempoTool, ScorvoTool, 33075, 0, None)                                                                           \
    X(TextTool, Installed, 33015, 29600, None)                                                                         \
    X(TimeSignatureTool, Installed, 33003, 0, K)                                                                       \
    X(TupletTool, ScorvoTool, 33008, 0, None)                                                                          \
    X(ZoomTool, ScorvoTool, 33061, 0, None)                                                                            \
    X(SimpleDotTool, Installed, 33111, 27000, None)                                                                    \
    X(SimpleDoubleWholeNoteTool, Installed, 33102, 27000, None)                                                        \
    X(SimpleEighthNoteTool, Installed, 33106, 27000, None)                                                             \
    X(SimpleEraserTool, Installed, 33100, 27000, None)                                                                 \
    X(SimpleRepitchTool, Installed, 33101, 27000, None)                                                                \
    X(SimpleGraceNoteTool, Installed, 33119, 27000, None)                                                              \
    X(SimpleHalfNoteTool, Installed, 33104, 27000, None)                                                               \
    X(SimpleFlatTool, Installed, 33113, 27000, None)                                                                   \
    X(SimpleSharpTool, Installed, 33112, 27000, None)                                                                  \
    X(Simple128thNoteTool, Installed, 33110, 27000, None)                                                              \
    X(SimpleQuarterNoteTool, Installed, 33105, 27000, None)                                                            \
    X(SimpleNaturalTool, Installed, 33114, 27000, None)                                                                \
    X(SimpleSixteenthNoteTool, Installed, 33107, 27000, None)                                                          \
    X(Simple64thNoteTool, Installed, 33109, 27000, None)                                                               \
    X(Simple32ndNoteTool, Installed, 33108, 27000, None)                                                               \
    X(SimpleTieTool, Installed, 33117, 27000, None)                                                                    \
    X(SimpleTupletTool, Installed, 33118, 27000, None)                                                                 \
    X(SimpleWholeNoteTool, Installed, 33103, 27000, None)                                                              \
    X(SimpleHalfStepDownTool, Installed, 33116, 27000, None)                                                           \
    X(SimpleHalfStepUpTool, Installed, 33115, 27000, None)                                                             \
    X(SimpleDoubleWholeRestTool, Installed, 33120, 27000, None)                                                        \
    X(SimpleWholeRestTool, Installed, 33121, 27000, None)                                                              \
    X(SimpleHalfRestTool, Installed, 33122, 27000, None)                                                               \
    X(SimpleQuarterRestTool, Installed, 33123, 27000, None)                                                            \
    X(SimpleEighthRestTool, Installed, 33124, 27000, None)                                                             \
    X(SimpleSixteenthRestTool, Installed, 33125, 27000, None)                                                          \
    X(Simple32ndRestTool, Installed, 33126, 27000, None)                                                               \
    X(Simple64thRestTool, Installed, 33127, 27000, None)                                                               \
    X(Simple128thRestTool, Installed, 33128, 27000, None)                                                              \
    X(Smart15maBracketTool, SmartShapesTool, 33212, 24000, None)                                                       \
    X(Smart8vaBracketTool, SmartShapesTool, 33205, 24000, None)                                                        \
    X(SmartCrescendoTool, SmartShapesTool, 33202, 24000, None)                                                         \
    X(SmartDashedBracketTool, SmartShapesTool, 33214, 24000, None)                                                     \
    X(SmartDashedDoubleBracketTool, SmartShapesTool, 33213, 24000, None)                                               \
    X(SmartDashedLineTool, SmartShapesTool, 33210, 24000, None)                                                        \
    X(SmartDashedSlurTool, SmartShapesTool, 33211, 24000, None)                                                        \
    X(SmartDecrescendoTool, SmartShapesTool, 33201, 24000, None)                                                       \
    X(SmartTrillNoTextTool, SmartShapesTool, 33204, 24000, None)                                                       \
    X(SmartSolidBracketTool, SmartShapesTool, 33208, 24000, None)                                                      \
    X(SmartSolidDoubleBracketTool, SmartShapesTool, 33207, 24000, None)                                                \
    X(SmartSolidLineTool, SmartShapesTool, 33209, 24000, None)                                                         \
    X(SmartSolidSlurTool, SmartShapesTool, 33200, 24000, None)                                                         \
    X(SmartTrillTextTool, SmartShapesTool, 33203, 24000, None)                                                         \
    X(SmartGlissandoTool, SmartShapesTool, 33206, 24000, None)                                                         \
    X(SmartCustomLineTool, SmartShapesTool, 33218, 24000, None)                                                        \
    X(SmartTabBendAngleTool, SmartShapesTool, 33216, 24000, None)                                                      \
    X(SmartTabSlideTool, SmartShapesTool, 33217, 24000, None)                                                          \
    X(SmartTabBendCurveTool, SmartShapesTool, 33215, 24000, None)                                                      \
    X(SpecialAccidentalPositionTool, SpecialToolsTool, 33303, 29000, None)                                             \
    X(SpecialBeamAdjustTool, SpecialToolsTool, 33310, 29000, None)                                                     \
    X(SpecialBeamExtendTool, SpecialToolsTool, 33312, 29000, None)                                                     \
    X(SpecialCustomStemTool, SpecialToolsTool, 33309, 29000, None)                                                     \
    X(SpecialDotAdjustTool, SpecialToolsTool, 33315, 29000, None)                                                      \
    X(SpecialDoubleStemTool, SpecialToolsTool, 33307, 29000, None)                                                     \
    X(SpecialEntryPositionTool, SpecialToolsTool, 33300, 29000, None)                                                  \
    X(SpecialFlipStubTool, SpecialToolsTool, 33305, 29000, None)                                                       \
    X(SpecialFreezeStemTool, SpecialToolsTool, 33306, 29000, None)                                                     \
    X(SpecialNoteHeadPositionTool, SpecialToolsTool, 33301, 29000, None)                                               \
    X(SpecialNoteHeadShapeTool, SpecialToolsTool, 33302, 29000, None)                                                  \
    X(SpecialReverseStemTool, SpecialToolsTool, 33308, 29000, None)                                                    \
    X(SpecialSecondaryBeamAdjustTool, SpecialToolsTool, 33313, 29000, None)                                            \
    X(SpecialSecondaryBeamBreakTool, SpecialToolsTool, 33311, 29000, None)                                             \
    X(SpecialStemAdjustTool, SpecialToolsTool, 33304, 29000, None)                                                     \
    X(SpecialTieAdjustTool, SpecialToolsTool, 33314, 29000, None)                                                      \
    X(SpecialBeamWidthTool, SpecialToolsTool, 33316, 29000, None)                                                      \
    X(SpecialBeamStemAdjustTool, SpecialToolsTool, 33317, 29000, None)

// The classes whose base is named in the table; the palette tools are declared above.
#define SCV_TOOL_CLASS(name, base, id, menuId, flags) SCV_TOOL_CLASS_##base(name, base)
#define SCV_TOOL_CLASS_(name, base)
#define SCV_TOOL_CLASS_ScorvoTool(name, base)                                                                          \
    class name : public base {};
#define SCV_TOOL_CLASS_EditSelectTool SCV_TOOL_CLASS_ScorvoTool
#define SCV_TOOL_CLASS_Installed(name, base)
#define SCV_TOOL_CLASS_SmartShapesTool SCV_TOOL_CLASS_ScorvoTool
#define SCV_TOOL_CLASS_SpecialToolsTool SCV_TOOL_CLASS_ScorvoTool
SCV_TOOL_TABLE(SCV_TOOL_CLASS)
#undef SCV_TOOL_CLASS

class ToolTable {
public:
    static constexpr size_t kToolCount = 95;

    ToolTable();
    ToolTable(const ToolTable&) = delete;
    ToolTable& operator=(const ToolTable&) = delete;

    // The member with the id; the NullTool for 0 and for an id no member has.
    ScorvoTool& GetTool(int toolId);
    // The members in table order, the NullTool first.
    const std::array<ScorvoTool*, kToolCount>& Tools() const { return tools_; }

    // Installs the tool of a subsystem in every row whose id lies in first..last, a tool that make gives for each;
    // the tool takes its identity (id, menu, flags) from its row.
    using ToolMaker = std::unique_ptr<ScorvoTool> (*)();
    void Install(int firstTool, int lastTool, ToolMaker make);

    // The rows' tools of the framework's own classes, and the stand-ins of the rows their subsystems install.
#define SCV_TOOL_MEMBER(name, base, id, menuId, flags) SCV_TOOL_MEMBER_##base(name)
#define SCV_TOOL_MEMBER_(name) name m_##name;
#define SCV_TOOL_MEMBER_ScorvoTool SCV_TOOL_MEMBER_
#define SCV_TOOL_MEMBER_SmartShapesTool SCV_TOOL_MEMBER_
#define SCV_TOOL_MEMBER_SpecialToolsTool SCV_TOOL_MEMBER_
#define SCV_TOOL_MEMBER_Installed(name) UninstalledTool standIn_##name;
    NullTool m_NullTool;
    SCV_TOOL_TABLE(SCV_TOOL_MEMBER)
#undef SCV_TOOL_MEMBER

private:
    std::array<ScorvoTool*, kToolCount> tools_{};
    std::array<std::unique_ptr<ScorvoTool>, kToolCount> installed_{};
};

// The one tool table of the program.
ToolTable& GetToolTable();

// Installs a Tool in the rows first..last of the table where the tool's class is defined:
// `const ToolRegistration<MeasureTool> measureTool(kCmdMeasureTool, kCmdMeasureTool);`.
template <class Tool> struct ToolRegistration {
    ToolRegistration(int firstTool, int lastTool) {
        GetToolTable().Install(firstTool, lastTool,
                               []() -> std::unique_ptr<ScorvoTool> { return std::make_unique<Tool>(); });
    }
};

// The tool installed for the id as its class; null while its subsystem installed none.
template <class Tool> Tool* InstalledTool(int toolId) {
    return dynamic_cast<Tool*>(&GetToolTable().GetTool(toolId));
}
