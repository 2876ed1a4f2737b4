#pragma once
// The layer operations every drawing offers. Drawings without layers answer
// with nothing; imported drawings keep a LayerInformationMap.

#include "foundation/ColorRGBA.h"
#include "framework/String.h"

class LayerInformation;
class LayerInformationMap;

class IManageLayers
{
public:
    virtual ~IManageLayers() = default;

    // The layers as the source file gave them; null without layers.
    [[nodiscard]] virtual LayerInformationMap* GetSourceLayers() = 0;
    // The layers as the drawing shows them; null without layers.
    [[nodiscard]] virtual LayerInformationMap* GetLayers() = 0;
    virtual void SetLayers(LayerInformationMap* pLayers) = 0;
    virtual void HideLayer(const CString& layerName) = 0;
    virtual void ShowLayer(const CString& layerName) = 0;
    virtual void SetLayerColor(const CString& layerName, int colorValue) = 0;
    [[nodiscard]] virtual ColorRGBA GetLayerColor(const CString& layerName) = 0;
    [[nodiscard]] virtual LayerInformation* GetLayerInfo(const CString& layerName) = 0;
    [[nodiscard]] virtual LayerInformation* GetOrAddLayerInfo(const CString& layerName) = 0;
    // Frees what drawing the layers holds on to.
    virtual void ReleaseLayerResources() = 0;
    // Kept by every drawing kind; it always answers 0.
    [[nodiscard]] virtual int GetLayerReserved() = 0;
};
