// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "note/notestate.h"

QString NotebookSession::currentTabName() const
{
    const int t = m_position.currentTab;
    return t >= 0 && t < tabList.entries.size() ? tabList.entries[t] : QString();
}

QString NotebookSession::currentCategoryEntry() const
{
    const int c = m_position.currentCategory;
    return c >= 0 && c < categoryList.entries.size() ? categoryList.entries[c] : QString();
}
