#include "Scv/Tools/ToolTable.h"

ToolTable::ToolTable() {
    size_t index = 0;
    tools_[index++] = &m_NullTool;
#define SCV_TOOL_FILL(name, base, id, menuId, flags)                                                                   \
    m_##name.SetIdentity(id, menuId, ToolFlags::flags);                                                                \
    tools_[index++] = &m_##name;
    SCV_TOOL_TABLE(SCV_TOOL_FILL)
#undef SCV_TOOL_FILL
}

ScorvoTool& ToolTable::GetTool(int toolId) {
    for (ScorvoTool* tool : tools_)
        if (tool->toolId == toolId)
            return *tool;
    return m_NullTool;
}

ToolTable& GetToolTable() {
    static ToolTable table;
    return table;
}
