/*
 * Builds the table of tools, lets subsystems replace rows and finds a tool by its id. Each row
 * starts with a member of the table and is repointed when a subsystem installs its own tool, which
 * the table then owns. Lookups go through the same row pointers, so they see an installed tool at
 * once.
 */
#include "Scv/Tools/ToolTable.h"

// Row 0 is the NullTool and the 94 rows of the list follow, which makes the 95 of kToolCount. The
// two must change together, because the index is not checked against the array size.
ToolTable::ToolTable() {
    size_t index = 0;
    tools_[index++] = &m_NullTool;
#define SCV_TOOL_FILL(name, base, id, menuId, flags)                                                                   \
    SCV_TOOL_SLOT_##base(name).SetIdentity(id, menuId, ToolFlags::flags);                                              \
    tools_[index++] = &SCV_TOOL_SLOT_##base(name);
// The base column picks the member by token pasting: an empty base gives m_ChordTool, while
// Installed gives standIn_ClefTool. A new base name needs its own line here, or the expansion does
// not compile.
#define SCV_TOOL_SLOT_(name) m_##name
#define SCV_TOOL_SLOT_ScorvoTool SCV_TOOL_SLOT_
#define SCV_TOOL_SLOT_SmartShapesTool SCV_TOOL_SLOT_
#define SCV_TOOL_SLOT_SpecialToolsTool SCV_TOOL_SLOT_
#define SCV_TOOL_SLOT_Installed(name) standIn_##name
    SCV_TOOL_TABLE(SCV_TOOL_FILL)
#undef SCV_TOOL_FILL
}

// Works on rows by id and not by position, since the list is not sorted by id. A range that
// matches no row installs nothing.
void ToolTable::Install(int firstTool, int lastTool, ToolMaker make) {
    // The NullTool's row takes no tool.
    for (size_t row = 1; row < kToolCount; row++) {
        const ScorvoTool& standIn = *tools_[row];
        if (standIn.toolId < firstTool || standIn.toolId > lastTool)
            continue;
        // Each matching row gets a separate object, as every tool carries its own id. The result
        // is used at once, so make must not answer null.
        std::unique_ptr<ScorvoTool> tool = make();
        // The identity is copied before the row changes hands: on a second installation `standIn`
        // is the tool installed earlier, which the move into installed_ destroys.
        tool->SetIdentity(standIn.toolId, standIn.toolMenuId, standIn.flags);
        tools_[row] = tool.get();
        installed_[row] = std::move(tool);
    }
}

// An unknown id gives the NullTool, which drops messages, so callers need no null check.
ScorvoTool& ToolTable::GetTool(int toolId) {
    for (ScorvoTool* tool : tools_)
        if (tool->toolId == toolId)
            return *tool;
    return m_NullTool;
}

ToolTable& GetToolTable() {
    // Built on first use, so the table is complete before the first ToolRegistration object
    // installs into it during start-up.
    static ToolTable table;
    return table;
}
