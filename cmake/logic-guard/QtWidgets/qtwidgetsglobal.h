// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Found before Qt's own header only when the logic library is compiled: every header of QtWidgets
// includes this one, so a QtWidgets include in logic code stops the build here.
#error "The logic library uses Qt Core only: this file includes a QtWidgets header."
