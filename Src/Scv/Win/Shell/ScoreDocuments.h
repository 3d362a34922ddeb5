#pragma once
// What the window shell asks of the engine about a score, in one place: its layout brought up to date as one edit,
// its pages and measures counted, the page of a measure, and every page printed into a PDF file.

#include <cstdint>
#include <string>

// The layout of the whole current score brought up to date inside one edit captioned by the string id.
void UpdateWholeLayout(int32_t captionId);
// The same with the wait cursor and the Update Layout command's caption, then the score's views redrawn unless
// skipRedraw (the main frame's commands, ProgramCommands.cpp).
void UpdateLayoutWithWait(bool skipRedraw);
int CountScorePages();
int CountScoreMeasures();
// The page that shows the measure; 0 when none does.
int16_t FindPageOfScoreMeasure(int16_t measure);
// The current score's page size in points; false when the page has no record.
bool GetScorePageSize(int16_t page, double& widthPoints, double& heightPoints);
// Every page of the current score printed through the "file" printer into one PDF file at the path, without the print
// dialog; false when nothing or not all was printed.
bool PrintScorePagesToPdf(const std::string& path);
