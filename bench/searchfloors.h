// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "harness.h"

#include <QString>
#include <QStringList>

namespace bench {

// The programs a search over a notebook folder is compared with: `grep -rF`, and `rg -F -uuu`
// (no ignore files, hidden and binary files searched too, so that it reads every file as grep
// does; its own choice of threads). Each is started as a process and waited for; it must find
// nothing (exit code 1).
class SearchFloors
{
public:
    explicit SearchFloors(const QString &folder, const QString &word);
    bool hasGrep() const { return !m_grep.isEmpty(); }
    // rg is optional: without it the rg rows are left out, and a line says so.
    bool hasRipgrep() const { return !m_rg.isEmpty(); }
    void timeGrep(Samples *samples) const;
    void timeRipgrep(Samples *samples) const;
    // The row of the same work against rg, its target 2×.
    static Row ripgrepRow(const QString &work);

private:
    void timeProgram(const QString &program, const QStringList &arguments, Samples *samples) const;

    QString m_grep;
    QString m_rg;
    QString m_folder;
    QString m_word;
};

} // namespace bench
