#pragma once
// The classes that documents store as object records, made creatable by the
// names their records carry. Registration is explicit and must run before
// the first document is read; it may run again.

// The name under which older documents stored an XACADSymbol; it is
// registered as that class's alias.
inline constexpr char kOldSymbolClassName[] = "XLindleDrawing";

void RegisterStoredClasses();
