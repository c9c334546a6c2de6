// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/foregroundwindows.h"

// The window manager's view on X11 (EWMH), read through the X connection Qt already holds.
// Elsewhere (Wayland, offscreen) and without a window manager it is not available.
class X11ForegroundWindows final : public ForegroundWindows
{
public:
    bool available() const override;
    quintptr activeWindow() override;
    bool isMinimized(quintptr window) override;
    void activate(quintptr window) override;
};
