#pragma once
// What text inserts show that page layout knows: the number of pages and the staves' names. Registered in
// front of the sources registered before, which answer everything else.

// Registers the page layout's answers once; a second call changes nothing.
void RegisterPageLayoutInsertSources();
