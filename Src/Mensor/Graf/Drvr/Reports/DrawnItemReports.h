#pragma once
// The items that the drawing passes keep as plain records (texts and ossia frames of staff-measures and of pages, the
// names and brackets of staff groups) as report objects, for the hit list and for the tools that find an item again
// after the page was drawn anew.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/HitListItem.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"

#include <memory>

Meas_Att_Text_Object ReportOfMeasureText(const MeasureTextReport& drawn);
Meas_Att_Ossia_Object ReportOfMeasureOssia(const MeasureOssiaReport& drawn);
// The page is the one the text was drawn on.
Page_Att_Text_Object ReportOfPageText(const PageTextReport& drawn, int16_t page);
Page_Att_Ossia_Object ReportOfPageOssia(const PageOssiaReport& drawn);
Group_Name_Object ReportOfGroupName(const GroupNameReport& drawn);
Group_Bracket_Object ReportOfGroupBracket(const GroupBracketReport& drawn);

// A copy of the current table's report of the item a hit list holds: its stored report, or the report made from the
// record of the same item; null when the item is no longer drawn.
std::unique_ptr<Report_Object> FindLiveReport(const HitList_Item& item);
