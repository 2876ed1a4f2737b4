#pragma once
// CBOMOption: one selectable fabric, finish or option of a bill of
// materials, with the option ids it stands for (none: it goes with every
// selection).

#include "framework/String.h"

#include <vector>

struct CBOMOption
{
    CString name;
    std::vector<UINT> ids;
    bool selected = true;
};
