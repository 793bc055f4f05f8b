#pragma once

#include <OISPrereqs.h>

namespace OIS
{
    class InputManager;
}

// Makes the input library's manager for the X11 window named by the
// parameter list's "WINDOW" (the window id in decimal). The library itself
// opens the display only when a device is made and takes any window id on
// trust, so a missing display or a window that does not exist (closed, or
// never an X window) is refused here first. Throws, like the library: a
// std::exception whose text says what was wrong.
OIS::InputManager * createInputManagerForX11Window( OIS::ParamList & _params );
