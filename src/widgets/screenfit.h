// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

namespace screenfit {

// Keeps a dialog inside the screen it opens on, whatever the length of its texts (a language
// file may hold very long ones): long labels wrap; the texts of buttons, group boxes and tabs that
// would still be too wide are cut with an ellipsis and shown whole in their tool tip. The dialog
// is also made wide enough to show its caption, as far as the screen allows. Call it before the
// dialog is shown, after its texts are set.
void fitWithinScreen(QWidget &dialog);
// Whether the dialog as it stands fits on the screen it opens on.
bool fitsScreen(const QWidget &dialog);

} // namespace screenfit
