// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

// The foreground window of the desktop, as far as the platform tells it. Window ids are the
// platform's own; 0 stands for none.
class ForegroundWindows
{
public:
    virtual ~ForegroundWindows() = default;
    // False where the platform does not say which window is in front: nothing is tracked then.
    virtual bool available() const = 0;
    virtual quintptr activeWindow() = 0;
    virtual bool isMinimized(quintptr window) = 0;
    virtual void activate(quintptr window) = 0;
};
