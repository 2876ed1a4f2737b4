#pragma once
// The recorded batch markers around segments and quadrilaterals. They carry
// nothing, and merging always absorbs them: merged geometry needs no batch.

#include "render/RenderCommand.h"

class XRenderStartSegments : public IRenderCommand
{
    DECLARE_SERIAL(XRenderStartSegments)

public:
    void Execute(IRenderer* pRenderer) override;
    bool MergeInto(IRenderOptimizer* pOptimizer) override;
};

class XRenderEndSegments : public IRenderCommand
{
    DECLARE_SERIAL(XRenderEndSegments)

public:
    void Execute(IRenderer* pRenderer) override;
    bool MergeInto(IRenderOptimizer* pOptimizer) override;
};

class XRenderStartQuads : public IRenderCommand
{
    DECLARE_SERIAL(XRenderStartQuads)

public:
    void Execute(IRenderer* pRenderer) override;
    bool MergeInto(IRenderOptimizer* pOptimizer) override;
};

class XRenderEndQuads : public IRenderCommand
{
    DECLARE_SERIAL(XRenderEndQuads)

public:
    void Execute(IRenderer* pRenderer) override;
    bool MergeInto(IRenderOptimizer* pOptimizer) override;
};
