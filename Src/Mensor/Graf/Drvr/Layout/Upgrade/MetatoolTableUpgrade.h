#pragma once
// The metatools of the layouts before 3.8: one table record per tool kind (Others ToolSettings, cmper = kind, one
// entry per key '1' to '9') become one metatool record per key under the key's number.

void ConvertMetatoolTables();
