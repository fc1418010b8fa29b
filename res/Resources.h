// The program's resources: string table, dialog templates and icon.
#pragma once

#include "platform/Resources.h"

// The program's resource set, to hand to AfxSetResources before start-up.
const AFX_RESOURCES& KestroResources();
