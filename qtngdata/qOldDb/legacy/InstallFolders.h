#pragma once
// The folders of the installation as paths with an empty file name, each
// built on its first call and kept unchanged until the process ends.

#include "foundation/FilePath.h"

// The program's own folder (C:/Programs/Viewer/).
[[nodiscard]] const CFilePath& GetProgramFolder();
// The runtime folder of the environment (D:/Family/runtime_en/).
[[nodiscard]] const CFilePath& GetRuntimeFolder();
// The runtime folder's texture folder (D:/Family/runtime_en/data/texture/).
[[nodiscard]] const CFilePath& GetTextureFolder();
