// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "texttools/stamps.h"

#include "settings/languagetexts.h"

using namespace Qt::StringLiterals;

namespace stamps {

namespace {
// Formats stamps and lays out calendars as plain lines, without touching the editor or the clock:
// the caller passes the moment and the locale in. A calendar starts with calendarMonth, which
// turns the user's answer into the first day of a month; both layouts count on from that day, so
// they must be given a first of the month. In their result CalendarSeparator lines part the rows.
QString shortDay(const QDate &date, const QLocale &locale)
{
    return locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
}

QString shortMonth(const QDate &date, const QLocale &locale)
{
    return locale.monthName(date.month(), QLocale::ShortFormat);
}

QString hoursAndMinutes(const QTime &time)
{
    return QStringLiteral("%1:%2").arg(time.hour(), 2, 10, QChar(u'0')).arg(time.minute(), 2, 10, QChar(u'0'));
}

// The whole trimmed text must be a number: "3a" and "" give the fallback, but "0" stays 0 and is
// left for the caller to reject.
int numberOr(QStringView text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}
} // namespace

QString dateStamp(const QDateTime &now, const QLocale &locale)
{
    const QDate date = now.date();
    return shortDay(date, locale) + u", "_s + QString::number(date.day()) + u' ' + shortMonth(date, locale) + u' ' +
           QString::number(date.year()) + u' ';
}

QString compactDateStamp(const QDateTime &now, const QLocale &locale)
{
    return locale.toString(now.date(), QLocale::ShortFormat) + u' ';
}

QString timeStamp(const QDateTime &now)
{
    return hoursAndMinutes(now.time()) + u' ';
}

QString timeAndDateStamp(const QDateTime &now, const QLocale &locale)
{
    return timeStamp(now) + compactDateStamp(now, locale);
}

std::optional<QDate> calendarMonth(const QString &answer, const lang::LanguageTexts &texts, QString *error)
{
    const qsizetype slash = answer.indexOf(u'/');
    const QStringView text(answer);
    // Only the first slash divides: "/2001" gives January 2001, "3/" March 1998, and "3/2001/5"
    // also March 1998, as "2001/5" is no number.
    const int month = numberOr(slash < 0 ? text : text.first(slash), 1);
    const int year = slash < 0 ? 1998 : numberOr(text.sliced(slash + 1), 1998);
    const QDate first(year, month, 1);
    // QDate accepts negative years and years above 9999, hence the separate range check.
    if (!first.isValid() || year < 1 || year > 9999) {
        if (error)
            *error = texts.text(lang::Message::NotAMonth).arg(answer);
        return std::nullopt;
    }
    return first;
}

QString defaultCalendarAnswer(const QDate &today)
{
    return QString::number(today.month()) + u'/' + QString::number(today.year());
}

QString defaultCalendarTabName(const QDate &first, const QLocale &locale)
{
    return shortMonth(first, locale) + u' ' + QString::number(first.year()) + u' ';
}

QStringList calendarByDays(const QDate &first, const QLocale &locale)
{
    QStringList lines{u"day "_s, u"Notes for month "_s + locale.monthName(first.month(), QLocale::LongFormat) +
                                     u"  "_s + QString::number(first.year())};
    // The separator precedes each day, so none trails at the end: March 2001 gives 2 + 31 * 2 = 64
    // lines.
    for (int k = 0; k < first.daysInMonth(); ++k) {
        const QDate day = first.addDays(k);
        lines << CalendarSeparator
              << shortDay(day, locale) + u',' + QString::number(day.day()) + u' ' + shortMonth(day, locale) + u' ' +
                     QString::number(day.year()) + u' ';
    }
    return lines;
}

QStringList calendarByWeeks(const QDate &first, const QLocale &locale)
{
    QStringList lines{locale.monthName(first.month(), QLocale::LongFormat) + u" ,"_s + QString::number(first.year()) +
                      u' '};
    // The week runs from Sunday to Saturday.
    lines << locale.dayName(7, QLocale::ShortFormat);
    for (int day = 1; day <= 6; ++day)
        lines << locale.dayName(day, QLocale::ShortFormat);
    // Qt numbers Monday 1 to Sunday 7; the remainder moves Sunday to the front. 1 March 2001, a
    // Thursday, gives 4.
    const int w = first.dayOfWeek() % 7; // Sunday 0
    lines << CalendarSeparator;
    // One blank more than w, for the column under the month's name: with w = 4, five blanks put
    // day 1 under Thursday.
    for (int i = 0; i <= w; ++i)
        lines << u" "_s;
    for (int k = 0; k < first.daysInMonth(); ++k) {
        lines << QString::number(k + 1) + u"  "_s;
        // True on Saturdays: with w = 4 first at k = 2, the 3rd. The blank fills the month column
        // of the next week, and is written even when the month ends on that Saturday.
        if ((w + k) % 7 == 6)
            lines << CalendarSeparator << CalendarSeparator << u" "_s;
    }
    return lines;
}

} // namespace stamps
