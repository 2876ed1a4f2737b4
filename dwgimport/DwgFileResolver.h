#pragma once
// The resolver of a drawing whose references are being looked up: it names
// the file a reference means, or nothing.

#include "framework/String.h"

class IDwgFileResolver
{
public:
    virtual ~IDwgFileResolver() = default;
    // True with the path when the name resolves to an existing file.
    [[nodiscard]] virtual bool Resolve(const CString& fileName, CString& path) = 0;
};

// References of a drawing stored in a document are looked up beside the
// drawing's own path, then in the current folder.
class XRefResolver : public IDwgFileResolver
{
public:
    explicit XRefResolver(const CString& drawingPath) : m_drawingPath(drawingPath) {}
    [[nodiscard]] bool Resolve(const CString& fileName, CString& path) override;

private:
    CString m_drawingPath;
};
