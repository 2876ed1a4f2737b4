#pragma once
// XCommonFile: the compound file of every file the suite shares; it adds
// nothing of its own to CCompoundFile.

#include "kstIO/CompoundFile.h"

class XCommonFile : public CCompoundFile
{
public:
    using CCompoundFile::CCompoundFile;
};
