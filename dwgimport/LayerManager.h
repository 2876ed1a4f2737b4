#pragma once
// XLayerManager: writes an imported item's layer states into the drawing's
// database before the drawing is regenerated for it.

class DWGHandle;

class XLayerManager
{
public:
    virtual ~XLayerManager() = default;
    // Nothing for empty overrides. Otherwise every layer without an entry is
    // frozen and off; a layer with one takes its frozen and on states (a
    // frozen entry for the current layer, which cannot be frozen, becomes
    // off) and its colour, as an index where one gives it exactly, else as
    // a true colour.
    void ApplyLayerStates(DWGHandle& handle);
};
