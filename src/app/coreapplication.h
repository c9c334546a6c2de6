// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The id of the program's desktop entry, metainfo and icon.
inline constexpr char DesktopId[] = "io.github.quillmark.Quillmark";

// The settings of the application object that hold with windows or without: its name as the
// desktop and the settings know it, its version, and what a fault in writing a file must not do
// to it.
void setUpCoreApplication();
