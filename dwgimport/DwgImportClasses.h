#pragma once
// The classes of the drawing import that documents store as object records,
// made creatable by their names. Runs before the first document is read, next
// to RegisterStoredClasses; it may run again.

void RegisterDwgImportClasses();
