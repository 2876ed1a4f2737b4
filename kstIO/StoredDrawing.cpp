#include "kstIO/StoredDrawing.h"

#include "framework/Archive.h"

IMPLEMENT_SERIAL(XStoredDrawing, IDrawing, VERSIONABLE_SCHEMA | IDrawing::kCurrentSchema)
