// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

class QWidget;

// Brings `window` to the front for a start the desktop's launcher made, which handed its launch
// over to this window. On Wayland the compositor lets a window to the front only with the
// launch's activation token; on X11 the window manager weighs the request by the time of the
// launch, which the startup id carries, and the launcher's busy feedback waits for that id.
// Without a token (or elsewhere) the window is activated as usual.
void activateForLaunch(QWidget &window, const QByteArray &activationToken, const QByteArray &startupId);
