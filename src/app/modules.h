// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The program is a launcher (launcher.cpp) on the C library alone and two modules it loads: the
// modes without a window (commandlinemain.cpp), on Qt Core, and the window (windowmain.cpp). A
// command-line run loads none of the toolkit's graphical libraries; a window's start begins to
// read the font configuration before any of Qt is loaded.
//
// Each module is found beside the program (the build folder) and in the program's own folder of
// libraries once installed. This header is shared by the launcher and the modules, and so uses
// nothing of C++'s library nor of Qt.

// The status of a program that could not start.
inline constexpr int LaunchFailed = 2;

inline constexpr char CommandLineModuleFile[] = "quillmark-cli.so";
inline constexpr char CommandLineEntryName[] = "quillmark_cli_main";
// Runs the mode the command line asks for and returns the program's exit status, or WindowWanted
// when the command line asks for the window.
using CommandLineEntry = int (*)(int argc, char **argv);
inline constexpr int WindowWanted = -1;

inline constexpr char WindowModuleFile[] = "quillmark-window.so";
inline constexpr char WindowEntryName[] = "quillmark_window_main";
// The program's window, from the command line the program was given to the end of the window's
// event loop; its value is the program's exit status. awaitFontConfiguration returns once the
// system's font configuration, which the launcher starts reading before it loads the module, has
// been read.
using WindowEntry = int (*)(int argc, char **argv, void (*awaitFontConfiguration)());
