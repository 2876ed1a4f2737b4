#pragma once
// Where a block reference (an insert's, a table's) places its block: the
// insertion point, the scale (plain before R2000; from R2000 a flag for the
// common cases, then what they leave out), the rotation and the normal.

class DwgObjectFieldsOut;

void WriteDwgBlockPlacement(DwgObjectFieldsOut& f);
// The references to a block reference's attributes, where it has them:
// their first and last before R2004, every one from R2004, then the end of
// their sequence.
void WriteDwgAttributeLinks(DwgObjectFieldsOut& f, bool attributes);
