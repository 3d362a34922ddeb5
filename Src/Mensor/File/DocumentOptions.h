#pragma once
// Copying the document options between the option records and the program's option variables: the least
// the record database needs until the options are built (there are no option variables yet).

void SaveDocumentOptions();
void LoadDocumentOptions();
void LoadPartViewSettings();
