// Everything the program uses of the framework.
#pragma once

#include "App.h"
#include "Clock.h"
#include "Collections.h"
#include "Console.h"
#include "Controls.h"
#include "Dialog.h"
#include "MessageBox.h"
#include "Resources.h"
#include "Socket.h"
#include "String.h"
#include "Timer.h"
#include "Types.h"
#include "Wnd.h"
