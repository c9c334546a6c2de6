// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "searchfloors.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace bench {

// Times outside search programs looking for one word in one folder. Both programs are looked up
// once, here, and the timing methods pass the stored paths to a shared routine that runs the
// process and adds a sample. A missing rg makes its timing do nothing.
SearchFloors::SearchFloors(const QString &folder, const QString &word)
    : m_grep(QStandardPaths::findExecutable(u"grep"_s))
    , m_rg(QStandardPaths::findExecutable(u"rg"_s))
    , m_folder(folder)
    , m_word(word)
{
    check(hasGrep(), u"grep is installed"_s);
    if (!hasRipgrep())
        progress(u"rg (ripgrep) is not installed: the rows against `rg -F` are left out"_s);
}

void SearchFloors::timeProgram(const QString &program, const QStringList &arguments, Samples *samples) const
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    // The sample covers process start-up as well as the search, with a limit of ten minutes.
    samples->add(timed([&] {
        process.start(program, arguments);
        process.waitForFinished(600000);
    }));
    // Exit code 0 would mean a match and 2 an error, so both fail the check.
    check(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 1,
          QFileInfo(program).fileName() + u" finds nothing"_s);
}

void SearchFloors::timeGrep(Samples *samples) const
{
    timeProgram(m_grep, {u"-rF"_s, m_word, m_folder}, samples);
}

void SearchFloors::timeRipgrep(Samples *samples) const
{
    if (hasRipgrep())
        timeProgram(m_rg, {u"-F"_s, u"-uuu"_s, m_word, m_folder}, samples);
}

Row SearchFloors::ripgrepRow(const QString &work)
{
    return Row{work, {}, u"`rg -F -uuu`, same folder"_s, {}, 2.0};
}

} // namespace bench
