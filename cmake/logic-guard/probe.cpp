// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Compiled as logic code by the test that proves the guard: it must fail.
#include <QtCore/QString>
#include <QtWidgets/QWidget>
