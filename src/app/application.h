#pragma once

// The program-wide settings of the application object, for the program and its tests alike:
// its name as the desktop and the settings know it, its version, and what a fault in writing a
// file must not do to it.
void setUpApplication();
