#pragma once
// Files before 2003: the noteheads that notes on tablature staves had changed lose the character and font of their
// own (frets are drawn as numbers there).

void UpgradeMirrorAndTabStaves();
