#pragma once
// CCompoundFileSave: one save of a compound file as a scope. The stream
// operations run while it lives write into a staged copy of the document
// (CCompoundFile::BeginSave); Commit puts the copy in place, and a scope left
// without it, by an exception for example, abandons the copy and leaves the
// document's file as it was.

#include "kstIO/CompoundFile.h"

class CCompoundFileSave
{
public:
    CCompoundFileSave(CCompoundFile& file, const CString& strTargetPath) : m_file(file)
    {
        m_file.BeginSave(strTargetPath);
    }
    ~CCompoundFileSave() { m_file.CancelSave(); }
    CCompoundFileSave(const CCompoundFileSave&) = delete;
    CCompoundFileSave& operator=(const CCompoundFileSave&) = delete;

    void Commit() { m_file.CommitSave(); }

private:
    CCompoundFile& m_file;
};
