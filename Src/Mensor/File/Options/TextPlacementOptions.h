#pragma once
// The program option of the text menus, kept with the program options: new texts placed in page view attach to
// measures (else to the page). The text menus set it; the text tool reads it.

bool& NewTextAttachesToMeasure();
