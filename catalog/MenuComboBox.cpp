/*
 * Registers the catalog's combo box with the framework's run-time class information.
 */
#include "catalog/MenuComboBox.h"

IMPLEMENT_DYNAMIC(CMenuComboBox, CComboBox)
