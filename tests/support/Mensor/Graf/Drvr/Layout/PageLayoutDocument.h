#pragma once
// The document state that page-drawing tests start from: the room around measures' music that documents usually
// give, the document's font names (so that texts naming a font find the installed face) and the page inserts.

void SetUpPageLayoutDocument();
