#pragma once
// Upgrades of the 2012 layouts that turn the names kept in records from the system code page into UTF-16: the
// names of expression definitions, of marking categories and of percussion maps.

void ConvertTextExprDefNames();
void ConvertShapeExprDefNames();
void ConvertRecords302Names();
void ConvertRecords131Names();
