#pragma once
// IRendererFactory: how views obtain renderers. A view never constructs its
// renderer itself; it asks its factory, which picks the implementation from
// the settings.

template <typename Renderer>
class IRendererFactory
{
public:
    virtual ~IRendererFactory() = default;

    // Makes a new renderer that the caller owns. The renderer is stored
    // through the out pointer (null when none could be made); the answer is
    // the factory's own (see the implementations).
    virtual bool Create(Renderer** ppRenderer) = 0;
};
