#pragma once
// Ids of the commands that the framework itself handles. Plain definitions,
// so that the resource script can include this header for its menus and
// accelerators.

#define ID_FILE_SAVE 0xE103
#define ID_FILE_SAVE_AS 0xE104
