#pragma once
// The document state that page-drawing tests start from: the room around measures' music that documents usually
// give, the document's font names (so that texts naming a font find the installed face), the page inserts, and the
// duration-allotment table a new document spaces its music by.

void SetUpPageLayoutDocument();
