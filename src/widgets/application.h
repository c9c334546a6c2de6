// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/coreapplication.h"

// The program-wide settings of the application object, for the program's window and its tests
// alike: those of setUpCoreApplication, and where there are windows the desktop entry, the icon
// and the style.
void setUpApplication();
