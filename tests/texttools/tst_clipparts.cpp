// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/testregistry.h"
#include "texttools/clipbook/clipparts.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The cases write "|" for the line break so that a row reads as one line.
QString lines(const QString &text)
{
    // replace() changes the string in place, so it works on a copy of the const argument.
    QString withBreaks = text;
    return withBreaks.replace(u'|', u'\n');
}

// Keeps count and order, and an empty string stays an entry, because an empty part is still a
// part.
QStringList lines(const QStringList &texts)
{
    QStringList withBreaks;
    for (const QString &text : texts)
        withBreaks.append(lines(text));
    return withBreaks;
}
} // namespace

// Checks splitNote alone, without a window. It returns two lists of equal length, where names[k]
// is the title of texts[k] and index 0 is the text above the first SubTab.
class ClipPartsTest : public QObject
{
    Q_OBJECT

private slots:
    void split_data();
    void split();
    void manySubTabs();
};

// Each row gives a note, the title length n and the expected names and texts. Only notes and texts
// go through lines(), so names are written as they are.
void ClipPartsTest::split_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<int>("n");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("texts");

    const QString sep = u"__________"_s;
    const QString top = u"[TOP]"_s;
    QTest::newRow("empty note") << QString() << 8 << QStringList{top} << QStringList{QString()};
    QTest::newRow("no SubTab: the whole note") << u"a||b"_s << 8 << QStringList{top} << QStringList{u"a||b"_s};
    // One line break at the very end is dropped.
    QTest::newRow("no SubTab, break at the end") << u"a|b|"_s << 8 << QStringList{top} << QStringList{u"a|b"_s};
    QTest::newRow("two SubTabs") << (u"intro|"_s + sep + u"|Title A|a1|a2|"_s + sep + u"|Title B|b1"_s) << 8
                                 << QStringList{top, u"Title A"_s, u"Title B"_s}
                                 << QStringList{u"intro"_s, u"a1|a2"_s, u"b1"_s};
    // Even with nothing above the first separator the top part exists, with an empty text, so
    // SubTabs start at index 1.
    QTest::newRow("note starting with a separator")
        << (sep + u"|T|body"_s) << 8 << QStringList{top, u"T"_s} << QStringList{QString(), u"body"_s};
    QTest::newRow("empty parts") << (u"x|"_s + sep + u"|A|"_s + sep + u"|B"_s) << 8 << QStringList{top, u"A"_s, u"B"_s}
                                 << QStringList{u"x"_s, QString(), QString()};
    QTest::newRow("last SubTab to the end")
        << (u"x|"_s + sep + u"|A|l1|l2"_s) << 8 << QStringList{top, u"A"_s} << QStringList{u"x"_s, u"l1|l2"_s};
    QTest::newRow("a break at the very end")
        << (u"x|"_s + sep + u"|A|l1|l2|"_s) << 8 << QStringList{top, u"A"_s} << QStringList{u"x"_s, u"l1|l2"_s};
    // Only one final break goes: "l1||" keeps "l1|", so the empty last line survives.
    QTest::newRow("an empty last line before the final break")
        << (u"x|"_s + sep + u"|A|l1||"_s) << 8 << QStringList{top, u"A"_s} << QStringList{u"x"_s, u"l1|"_s};
    // The first break after "T" ends the title line; the second belongs to the text, which is
    // therefore "|c".
    QTest::newRow("blank lines inside parts are kept")
        << (u"a||b|"_s + sep + u"|T||c"_s) << 8 << QStringList{top, u"T"_s} << QStringList{u"a||b"_s, u"|c"_s};
    // A separator needs a title line after it. Without one it stays in the text above, together
    // with the break before it.
    QTest::newRow("separator on the last line opens none")
        << (u"x|"_s + sep) << 8 << QStringList{top} << QStringList{u"x|"_s + sep};
    QTest::newRow("separator, then the final break")
        << (u"x|"_s + sep + u"|"_s) << 8 << QStringList{top} << QStringList{u"x|"_s + sep};
    QTest::newRow("title on the last line")
        << (u"x|"_s + sep + u"|Title"_s) << 8 << QStringList{top, u"Title"_s} << QStringList{u"x"_s, QString()};
    QTest::newRow("long title cut to n") << (sep + u"|Shopping list|milk"_s) << 8 << QStringList{top, u"Shopping"_s}
                                         << QStringList{QString(), u"milk"_s};
    QTest::newRow("n other than 8") << (sep + u"|Shopping list|milk"_s) << 3 << QStringList{top, u"Sho"_s}
                                    << QStringList{QString(), u"milk"_s};
    // The second separator is the title of the first SubTab, its ten underscores cut to eight, and
    // also opens the SubTab "T".
    QTest::newRow("separators in a row") << (u"x|"_s + sep + u"|"_s + sep + u"|T|b"_s) << 8
                                         << QStringList{top, QString(8, u'_'), u"T"_s}
                                         << QStringList{u"x"_s, QString(), u"b"_s};
    // One character before the separator is accepted, and whatever else stands on that line is in
    // no part.
    QTest::newRow("separator with text around it")
        << (u" "_s + sep + u" old notes|T|b"_s) << 8 << QStringList{top, u"T"_s} << QStringList{QString(), u"b"_s};
    QTest::newRow("two characters before is no separator")
        << (u"  "_s + sep + u"|T|b"_s) << 8 << QStringList{top} << QStringList{u"  "_s + sep + u"|T|b"_s};
}

void ClipPartsTest::split()
{
    QFETCH(QString, note);
    QFETCH(int, n);
    QFETCH(QStringList, names);
    QFETCH(QStringList, texts);

    const clipbook::Parts parts = clipbook::splitNote(lines(note), n);
    QCOMPARE(parts.names, names);
    QCOMPARE(parts.texts, lines(texts));
}

// Splits 10000 SubTabs and checks each one, so a part lost, merged or shifted anywhere in a long
// note shows up.
void ClipPartsTest::manySubTabs()
{
    constexpr int count = 10000;
    QString note = u"top line\n"_s;
    for (int k = 1; k <= count; ++k)
        note += u"__________\nTitle number %1\nbody %1\n"_s.arg(k);

    // "Title number" has exactly 12 characters, so the cut removes the space and the number and
    // all names become equal. The bodies keep their number and prove the order.
    const clipbook::Parts parts = clipbook::splitNote(note, 12);
    QCOMPARE(parts.names.size(), count + 1);
    QCOMPARE(parts.texts.size(), count + 1);
    QCOMPARE(parts.texts.first(), u"top line"_s);
    // Starts at 1, as index 0 is the top part checked above.
    for (int k = 1; k <= count; ++k) {
        QCOMPARE(parts.names[k], u"Title number"_s);
        QCOMPARE(parts.texts[k], u"body %1"_s.arg(k));
    }
}

QUILLMARK_TEST(ClipPartsTest)
#include "tst_clipparts.moc"
