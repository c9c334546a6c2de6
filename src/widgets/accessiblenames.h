// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

struct MainWidgets;

namespace lang {
class LanguageTexts;
}

// The names and descriptions a screen reader says of the window's controls, in the language in
// use. The status bar's panels say what they are before what they show ("Cursor position: 1 : 1"),
// as most of them show a bare number or nothing.
void nameControls(const MainWidgets &ui, const lang::LanguageTexts &texts);
