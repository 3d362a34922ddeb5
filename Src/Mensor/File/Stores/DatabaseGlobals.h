#pragma once
// Test hook: puts every global of the record database back to its start-up state (no documents, no
// current document, recording on, no open step, depth 0). The subsystems' registrations are reset apart.

void ResetDatabaseGlobals();
