#pragma once
// All of the framework's collections: arrays, lists, maps and their typed
// pointer views.

#include "framework/Array.h"
#include "framework/List.h"
#include "framework/Map.h"
#include "framework/TypedPtr.h"

namespace kst
{

// Makes the serializable collections creatable by name, so that an archive
// can read one stored as an object record.
void RegisterCollectionClasses();

} // namespace kst
