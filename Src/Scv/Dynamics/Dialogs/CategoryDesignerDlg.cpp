/*
 * Supplies the designer's entry point, whose body does nothing and returns.
 */
#include "Scv/Dynamics/Dialogs/CategoryDesignerDlg.h"

void RunCategoryDesigner() {}
