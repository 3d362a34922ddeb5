#include "Mensor/File/DocumentOptions.h"

void SaveDocumentOptions() {}
void LoadDocumentOptions() {}
void LoadPartViewSettings() {}
