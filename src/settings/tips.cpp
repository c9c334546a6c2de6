// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/tips.h"

#include "settings/languagetexts.h"
#include "store/textcodec.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <limits>

using namespace Qt::StringLiterals;

namespace tips {

namespace {
// A tips file is a few kilobytes of short lines; a file far larger is some other file.
constexpr qint64 LargestTipsFile = 1024 * 1024;
} // namespace

std::optional<QStringList> readTipsFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > LargestTipsFile)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte past the limit is asked for, so a file that grew after the size check still shows
    // itself as too large.
    const QByteArray bytes = file.read(LargestTipsFile + 1);
    if (bytes.size() > LargestTipsFile || file.error() != QFileDevice::NoError)
        return std::nullopt;
    QString text = store::decodeText(bytes).text;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return store::splitLines(text);
}

QStringList builtInTips(const lang::LanguageTexts &texts)
{
    return {texts.text(lang::Message::BuiltInTipHelp), texts.text(lang::Message::BuiltInTipHide)};
}

int drawAtRandom(int lowest, int highest)
{
    // `bounded` leaves out its upper end: for 1 to 4 it is asked for 1 to 5.
    return QRandomGenerator::global()->bounded(lowest, highest + 1);
}

std::optional<int> nextTip(int previous, qsizetype count, bool random, const Draw &draw)
{
    if (count <= 0)
        return std::nullopt;
    if (count == 1)
        return 0;
    const qint64 last = count - 1;
    // Counted in 64 bits, so a `previous` at the top of `int` does not overflow. In a list of
    // five, -1 gives 0, 3 gives 4, and 4 gives 5, which is past the last and becomes 1.
    qint64 next = qint64(qMax(previous, -1)) + 1;
    if (next > last)
        next = 1;
    if (random)
        next = draw(1, int(qMin<qint64>(last, std::numeric_limits<int>::max())));
    return int(next);
}

int previousForJump(const QString &typed)
{
    bool isNumber = false;
    const qlonglong number = typed.trimmed().toLongLong(&isNumber);
    if (!isNumber || number <= 0)
        return -1;
    // Typing 7 gives 6, from which `nextTip` steps to 7. A huge number is held at the `int`
    // maximum, which `nextTip` then takes as past the end.
    return int(qMin<qlonglong>(number - 1, std::numeric_limits<int>::max()));
}

QString shownTip(int number, const QStringList &tips)
{
    if (number < 0 || number >= tips.size())
        return {};
    return QString::number(number) + u". "_s + tips.at(number);
}

} // namespace tips
