#pragma once
// XStoredDrawing: a plain drawing stored under a class name of its own. Such
// objects come only from documents; the archive makes them by that name.

#include "kstIO/Drawing.h"

class XStoredDrawing : public IDrawing
{
    DECLARE_SERIAL(XStoredDrawing)

public:
    XStoredDrawing() = default;
    ~XStoredDrawing() override = default;
};
