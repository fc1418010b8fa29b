// The program's resources: string table, dialog templates and icon.
#pragma once

#include <span>

#include "platform/Resources.h"

// The program's resource set, to hand to AfxSetResources before start-up.
const AFX_RESOURCES& KestroResources();

// Its parts, each kept in a file of its own.
std::span<const AFX_STRING_ENTRY> KestroStrings();
std::span<const AFX_DLGTEMPLATE> KestroTemplates();
std::span<const AFX_ICON> KestroIcons();
