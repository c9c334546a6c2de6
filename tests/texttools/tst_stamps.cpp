// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Date and time stamps and calendar notes, in a pinned locale.

#include "settings/languagetexts.h"
#include "support/testregistry.h"
#include "texttools/stamps.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks the text that is inserted for dates, times and calendar notes, blank for blank. The stamp
// tests format one fixed moment, and the calendar tests build whole months as lists of lines, by
// days or by weeks. calendarMonth() covers the step before that, turning a typed month and year
// into the first day of a month or an error. Expected names come from a locale passed in
// explicitly, so the results do not depend on the machine's settings.
class StampsTest : public QObject
{
    Q_OBJECT
private slots:
    void stamps();
    void calendarMonth_data();
    void calendarMonth();
    void calendarByDays();
    void calendarByWeeks_data();
    void calendarByWeeks();
    void longMonthNames();
};

namespace {
const QLocale English(QLocale::English, QLocale::UnitedKingdom);
// A Thursday with a one-digit day, and with seconds that must not show up in a time stamp.
const QDateTime Moment(QDate(2001, 3, 1), QTime(14, 5, 33));
} // namespace

void StampsTest::stamps()
{
    QCOMPARE(stamps::dateStamp(Moment, English), u"Thu, 1 Mar 2001 "_s);
    QCOMPARE(stamps::timeStamp(Moment), u"14:05 "_s);
    // The short form is asked of the same locale instead of being written out, since its layout
    // comes from Qt's locale data.
    const QString shortDate = English.toString(QDate(2001, 3, 1), QLocale::ShortFormat);
    QCOMPARE(stamps::compactDateStamp(Moment, English), shortDate + u' ');
    QCOMPARE(stamps::timeAndDateStamp(Moment, English), u"14:05 "_s + shortDate + u' ');
    // Midnight shows that hours run from 00 and keep their leading zero.
    QCOMPARE(stamps::timeStamp(QDateTime(QDate(2001, 1, 1), QTime(0, 0))), u"00:00 "_s);
}

// The month must lie in 1 to 12 and the year in 1 to 9999. A part that is left out or is no number
// gets a default, while a number out of range is refused.
void StampsTest::calendarMonth_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QDate>("first"); // invalid: refused
    QTest::newRow("March 2001") << u"3/2001"_s << QDate(2001, 3, 1);
    QTest::newRow("no year: 1998") << u"3/"_s << QDate(1998, 3, 1);
    QTest::newRow("no month: January") << u"x/2005"_s << QDate(2005, 1, 1);
    QTest::newRow("December 9999") << u"12/9999"_s << QDate(9999, 12, 1);
    QTest::newRow("month 13") << u"13/2001"_s << QDate();
    QTest::newRow("month 0") << u"0/2001"_s << QDate();
    QTest::newRow("year 0") << u"1/0"_s << QDate();
    QTest::newRow("year 10000") << u"1/10000"_s << QDate();
}

void StampsTest::calendarMonth()
{
    QFETCH(QString, answer);
    QFETCH(QDate, first);
    QString error;
    const std::optional<QDate> month = stamps::calendarMonth(answer, lang::LanguageTexts(), &error);
    // An invalid date in the table stands for a refused answer, whose error text must then quote
    // what was typed.
    QCOMPARE(month.has_value(), first.isValid());
    if (month)
        QCOMPARE(*month, first);
    else
        QVERIFY(error.contains(answer));
}

void StampsTest::calendarByDays()
{
    const QStringList lines = stamps::calendarByDays(QDate(2001, 3, 1), English);
    // Two heading lines, then a separator and a date line for each day: 2 + 2 * 31 = 64.
    QCOMPARE(lines.size(), 2 + 2 * 31);
    QCOMPARE(lines[0], u"day "_s);
    QCOMPARE(lines[1], u"Notes for month March  2001"_s);
    QCOMPARE(lines[2], u"______________"_s);
    // No blank follows the comma here, unlike in dateStamp().
    QCOMPARE(lines[3], u"Thu,1 Mar 2001 "_s);
    QCOMPARE(lines.last(), u"Sat,31 Mar 2001 "_s);
    // 2000 is divisible by 400 and so a leap year, which gives 29 days.
    QCOMPARE(stamps::calendarByDays(QDate(2000, 2, 1), English).size(), 2 + 2 * 29);
    QCOMPARE(stamps::calendarByDays(QDate(2001, 2, 1), English).size(), 2 + 2 * 28);
    QCOMPARE(stamps::calendarByDays(QDate(2001, 4, 1), English).size(), 2 + 2 * 30);
    QCOMPARE(stamps::calendarByDays(QDate(2001, 12, 1), English).last(), u"Mon,31 Dec 2001 "_s);
}

// A week opens with a line of one space, followed by one such line for each day before the first
// of the month. March 2001 therefore has five: the opening one and four for Sunday to Wednesday. A
// full week is closed by two separators and the opening line of the next, even when no days are
// left, as after Saturday 31 March. April ends on a Monday, so nothing follows the 30.
void StampsTest::calendarByWeeks_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QStringList>("start"); // the first lines after the day names and the separator
    QTest::addColumn<QStringList>("end");
    const QString sep = u"______________"_s;
    // 1 April 2001 is a Sunday: one space for the first column, then the days.
    QTest::newRow("April 2001, from a Sunday")
        << QDate(2001, 4, 1)
        << QStringList{u" "_s, u"1  "_s, u"2  "_s, u"3  "_s, u"4  "_s, u"5  "_s, u"6  "_s, u"7  "_s, sep, sep, u" "_s}
        << QStringList{u"29  "_s, u"30  "_s};
    // 1 March 2001 is a Thursday: four spaces, then Thursday to Saturday.
    QTest::newRow("March 2001, from a Thursday")
        << QDate(2001, 3, 1) << QStringList{u" "_s, u" "_s, u" "_s, u" "_s, u" "_s, u"1  "_s, u"2  "_s, u"3  "_s, sep}
        << QStringList{u"31  "_s, sep, sep, u" "_s};
}

void StampsTest::calendarByWeeks()
{
    QFETCH(QDate, first);
    QFETCH(QStringList, start);
    QFETCH(QStringList, end);
    const QStringList lines = stamps::calendarByWeeks(first, English);
    QCOMPARE(lines[0], English.monthName(first.month()) + u" ,"_s + QString::number(first.year()) + u' ');
    QCOMPARE(lines.mid(1, 7), (QStringList{u"Sun"_s, u"Mon"_s, u"Tue"_s, u"Wed"_s, u"Thu"_s, u"Fri"_s, u"Sat"_s}));
    QCOMPARE(lines[8], u"______________"_s);
    // Index 0 is the title, 1 to 7 are the day names and 8 is the separator, so the weeks begin at
    // 9.
    QCOMPARE(lines.mid(9, start.size()), start);
    QCOMPARE(lines.mid(lines.size() - end.size()), end);
}

void StampsTest::longMonthNames()
{
    const QLocale german(QLocale::German, QLocale::Germany);
    QCOMPARE(stamps::calendarByDays(QDate(2001, 3, 1), german)[1], u"Notes for month März  2001"_s);
    // QLocale counts days from Monday as 1, so 4 is Thursday.
    QVERIFY(stamps::dateStamp(Moment, german).startsWith(german.dayName(4, QLocale::ShortFormat) + u", 1 "_s));
    QCOMPARE(stamps::defaultCalendarTabName(QDate(2001, 3, 1), English), u"Mar 2001 "_s);
    // The day is dropped, which leaves the month/year form that calendarMonth() reads.
    QCOMPARE(stamps::defaultCalendarAnswer(QDate(2001, 3, 17)), u"3/2001"_s);
}

QUILLMARK_TEST(StampsTest)
#include "tst_stamps.moc"
