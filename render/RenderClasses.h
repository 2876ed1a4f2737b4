#pragma once
// Makes every stored class of the render model creatable by the name an
// archive stores: the cache object, its table of merged geometry and every
// render command. Called once at start-up with the program's other stored
// classes, before any document is read.

void RegisterRenderClasses();
