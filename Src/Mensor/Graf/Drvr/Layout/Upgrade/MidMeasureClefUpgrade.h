#pragma once
// The mid-measure clef lists of the layouts before 3.0: their first clef was the one in effect before the measure,
// kept nowhere; their changes stood at horizontal positions. Upgraded, each list begins with that clef and places
// its changes by duration; a list that keeps no change becomes the holder's own clef.

void ConvertMidMeasureClefLists();
