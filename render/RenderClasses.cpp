/*
 * Hands the class records of the render model to CRuntimeClass::Register in two calls, a list for
 * the cache object, its table and the commands, then a single one for the camera.
 */
#include "render/RenderClasses.h"

#include "framework/RuntimeClass.h"
#include "render/CacheObject.h"
#include "render/OptimizedCommandInfo.h"
#include "render/RenderBatchCommands.h"
#include "render/RenderCamera.h"
#include "render/RenderMaterialCommand.h"
#include "render/RenderOptimizedCommand.h"
#include "render/RenderPolygon.h"
#include "render/RenderPolyline.h"
#include "render/RenderQuad.h"
#include "render/RenderSegment.h"
#include "render/RenderShapeCommands.h"
#include "render/RenderStateCommands.h"
#include "render/RenderTransformCommands.h"

void RegisterRenderClasses()
{
    // A new command class that documents store has to be added to this list, or reading cannot
    // find it by name. IRenderCommand itself is left out: it is abstract and only
    // IMPLEMENT_DYNAMIC, so no object of it can be created.
    CRuntimeClass::Register({
        RUNTIME_CLASS(XCacheObject),          RUNTIME_CLASS(OptimizedCommandInfo),
        RUNTIME_CLASS(XRenderColor),          RUNTIME_CLASS(XRenderMaterialCommand),
        RUNTIME_CLASS(XRenderCullFace),       RUNTIME_CLASS(XRenderLineWidth),
        RUNTIME_CLASS(XRenderEnableAlpha),    RUNTIME_CLASS(XRenderTranslate),
        RUNTIME_CLASS(XRenderPushXform),      RUNTIME_CLASS(XRenderPopXform),
        RUNTIME_CLASS(XRenderStartSegments),  RUNTIME_CLASS(XRenderSegment),
        RUNTIME_CLASS(XRenderEndSegments),    RUNTIME_CLASS(XRenderStartQuads),
        RUNTIME_CLASS(XRenderQuad),           RUNTIME_CLASS(XRenderEndQuads),
        RUNTIME_CLASS(XRenderPolyline),       RUNTIME_CLASS(XRenderPolygon),
        RUNTIME_CLASS(XRenderComplexPolygon), RUNTIME_CLASS(XRenderCylinder),
        RUNTIME_CLASS(XRenderCircle),         RUNTIME_CLASS(XRenderOptimizedCommand),
    });
    CRuntimeClass::Register(RUNTIME_CLASS(XRenderCamera));
}
