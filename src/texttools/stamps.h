// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace lang {
class LanguageTexts;
}

// Date and time stamps and monthly calendar notes. Day and month names and the short date form are
// the locale's; the patterns fix only the order, the separators and the spacing.
namespace stamps {

QString dateStamp(const QDateTime &now, const QLocale &locale);        // "Thu, 1 Mar 2001 "
QString compactDateStamp(const QDateTime &now, const QLocale &locale); // the short date and a space
QString timeStamp(const QDateTime &now);                               // "14:05 "
QString timeAndDateStamp(const QDateTime &now, const QLocale &locale); // "14:05 " + the short date + " "

// The row separator the calendars write: fourteen underscores, which tables read as a row break.
inline const QString CalendarSeparator = QStringLiteral("______________");

// The month a calendar answer asks for: "m/yyyy", the month 1 and the year 1998 where they are no
// numbers. Nothing, with a message in the language of `texts`, when they form no date.
std::optional<QDate> calendarMonth(const QString &answer, const lang::LanguageTexts &texts, QString *error);
QString defaultCalendarAnswer(const QDate &today);                         // "3/2001"
QString defaultCalendarTabName(const QDate &first, const QLocale &locale); // "Mar 2001 "

// A day per row: a header of "day " and the month, then one row per day.
QStringList calendarByDays(const QDate &first, const QLocale &locale);
// A sheet of weeks: the month and the seven day names, then a row per week under them.
QStringList calendarByWeeks(const QDate &first, const QLocale &locale);

} // namespace stamps
