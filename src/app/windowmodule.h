#pragma once

// The program's window is a module of its own, loaded only when the command line asks for the
// window: the modes without one start on the core library alone, without the toolkit's
// graphical libraries.

// The module's file, beside the program in the build folder and in the program's own folder of
// libraries once installed.
inline constexpr char WindowModuleFile[] = "quillmark-window.so";

// The module's one entry: the program's window, from the command line the program was given to
// the end of the window's event loop; its value is the program's exit status.
inline constexpr char WindowEntryName[] = "quillmark_window_main";
// awaitFontConfiguration returns once the system's font configuration, which the program starts
// reading before it loads the module, has been read.
using WindowEntry = int (*)(int argc, char **argv, void (*awaitFontConfiguration)());
