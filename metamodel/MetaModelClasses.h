#pragma once
// The meta-model's stored classes, made creatable by the names their
// records carry. Registration may run again.

void RegisterMetaModelClasses();
