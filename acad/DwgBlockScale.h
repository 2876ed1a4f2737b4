#pragma once
// The scale of a block reference (an insert's, a table's) as R2000 on
// writes it: a flag for the common cases, then what they leave out.

class DwgBitWriter;

void WriteDwgBlockScale(DwgBitWriter& w, double sx, double sy, double sz);
