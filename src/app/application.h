#pragma once

// The program-wide settings of the application object, for the program and its tests alike:
// its name as the desktop and the settings know it, its version, its icon, and what a fault in
// writing a file must not do to it.
void setUpApplication();

// The id of the program's desktop entry, metainfo and icon.
inline constexpr char DesktopId[] = "io.github.quillmark.Quillmark";

// Registers the icons compiled into the program (the program's own and the tool bars'); safe to
// call more than once.
void loadIconResources();
