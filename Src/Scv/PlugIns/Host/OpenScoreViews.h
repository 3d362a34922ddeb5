#pragma once
// The score views of the open documents, as the host's window and file calls walk them.

#include <vector>

class CScorvoView;

// Every score view of the open documents, first document first; none without the program's document template.
std::vector<CScorvoView*> OpenScoreViews();
