#pragma once
// The upgrade of the font-name records to the layouts of 2012, which record a fixed encoding for the faces whose
// texts are never translated.

void ConvertFontEncodings2012();
