// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The notebook's HTML pages, compared byte for byte.

#include "output/htmlexport.h"
#include "support/faults.h"
#include "support/testfiles.h"
#include "support/testregistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {
// The bytes land on disk exactly as given, so a caller spells out its own "\r\n" and can store
// text in whatever encoding the case needs.
void put(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    writeFile(dir.filePath(name), bytes);
}

// Gives back undecoded bytes, so line ends and the encoding of a page take part in every
// comparison made with it.
QByteArray read(const QTemporaryDir &dir, const QString &name)
{
    return readFile(dir.filePath(name));
}

// The complete expected quillmark.html. It holds no category or tab name, which is why the same
// constant serves for different notebooks. Its wording and spacing, spelling included, are
// compared byte for byte, so a change to the page text must be made here too.
const QByteArray Frameset = "<html> <head> <meta charset=\"windows-1252\"> <title>Quillmark</title> </head>\r\n"
                            " <frameset framespacing=\"10\" frameborder=\"10\" border=\"true\" cols=\"20%,80%\">\r\n"
                            "    <frame name=\"frame0\" scrolling=\"auto\" src=\"category.html\">\r\n"
                            "    <frameset framespacing=\"10\" frameborder=\"10\" border=\"true\" rows=\"20%,80%\">\r\n"
                            "      <frame name=\"frame1\" scrolling=\"auto\" src=\"tab0.html\">\r\n"
                            "      <frame name=\"frame2\" scrolling=\"auto\" src=\"0-0.txt\">\r\n"
                            "    </frameset>\r\n"
                            " </frameset> \r\n"
                            "<noframes> <body>\r\n"
                            "<p>Sorry You can't see this page because your browser dosn't support frames</p>\r\n"
                            "</body> </noframes>  </html>\r\n";

// Three categories: tabs, no tab list file, an empty one; names with "&", "<" and a width suffix.
const QStringList Categories{u"Work"_s, u"A&B <x>%40"_s, u"Empty"_s};

// Must stay in step with Categories: a category's place in that list, counted from 0, is the
// number in its tab list's name. "A&B <x>%40" is number 1 and deliberately gets no tab1.tbs, while
// "Empty" has a tab2.tbs of zero bytes. The tests rely on these being two different cases.
void writeNotebook(const QTemporaryDir &dir)
{
    put(dir, u"categori"_s, "Work\r\nA&B <x>%40\r\nEmpty\r\n");
    put(dir, u"tab0.tbs"_s, "Plans\r\nR&D <2>\r\n");
    put(dir, u"tab2.tbs"_s, "");
}
} // namespace

// Each test builds a notebook in its own temporary folder, runs htmlexport::writePages on it, and
// examines the files left there and the error text. Category names are passed as an argument,
// whereas tab names come from the tabN.tbs files in the folder. Functions ending in _data supply
// the rows for the test of the same name, which Qt Test runs once per row.
class HtmlExportTest : public QObject
{
    Q_OBJECT
private slots:
    void pagesOfANotebook();
    void namesAreEscapedInEveryPlace();
    void eachPageDeclaresItsEncoding_data();
    void eachPageDeclaresItsEncoding();
    void unwritableFolderWritesNothing();
    void aPageThatCannotBeWrittenStopsTheRest();
    void anUnreadableTabListIsNamed_data();
    void anUnreadableTabListIsNamed();
};

void HtmlExportTest::pagesOfANotebook()
{
    QTemporaryDir dir;
    writeNotebook(dir);
    QString error;
    QVERIFY2(htmlexport::writePages(dir.path(), Categories, &error), qPrintable(error));
    QCOMPARE(read(dir, u"quillmark.html"_s), Frameset);
    QCOMPARE(read(dir, u"category.html"_s),
             QByteArray("<html> <head> <meta charset=\"windows-1252\"> <title>Categories</title> </head>\r\n"
                        "<body>\r\n"
                        "<a href=\"tab0.html\" target=\"frame1\">Work</a><br>\r\n"
                        "<a href=\"tab1.html\" target=\"frame1\">A&amp;B &lt;x&gt;%40</a><br>\r\n"
                        "<a href=\"tab2.html\" target=\"frame1\">Empty</a><br>\r\n"
                        "</body> </html>\r\n"));
    // The title is "Cat" joined directly to the category name. In a link such as "0-1.txt" the
    // first number is the category and the second the tab, both from 0. A lone "|" follows the
    // last tab.
    QCOMPARE(read(dir, u"tab0.html"_s),
             QByteArray("<html> <head> <meta charset=\"windows-1252\"> <title>CatWork</title> </head>\r\n"
                        "<body>\r\n"
                        "|<a href=\"0-0.txt\" target=\"frame2\">Plans</a>\r\n"
                        "|<a href=\"0-1.txt\" target=\"frame2\">R&amp;D &lt;2&gt;</a>\r\n"
                        "|\r\n"
                        "</body> </html>\r\n"));
    // Without a tab list file the category gets no page and the export still succeeds, although
    // category.html links to tab1.html.
    QVERIFY(!QFile::exists(dir.filePath(u"tab1.html"_s)));
    // A tab list that exists but is empty does give a page, holding just the closing "|".
    QCOMPARE(read(dir, u"tab2.html"_s),
             QByteArray("<html> <head> <meta charset=\"windows-1252\"> <title>CatEmpty</title> </head>\r\n"
                        "<body>\r\n"
                        "|\r\n"
                        "</body> </html>\r\n"));
    // Written again, the pages replace the old ones.
    QVERIFY(htmlexport::writePages(dir.path(), {u"Only"_s}, &error));
    QVERIFY(read(dir, u"category.html"_s).contains(">Only</a>"));
    QVERIFY(!read(dir, u"category.html"_s).contains(">Work</a>"));
}

// A name is text to the browser: a category "C<D" does not open a tag, a tab "Beta & <b>" does not
// make the rest of the page bold.
void HtmlExportTest::namesAreEscapedInEveryPlace()
{
    QTemporaryDir dir;
    // The second tab is literally named "&amp;". It has to come out as "&amp;amp;", which shows
    // that text already looking like an entity is escaped again and not passed through.
    put(dir, u"tab0.tbs"_s, "Beta & <b>\r\n&amp;\r\n");
    QString error;
    QVERIFY2(htmlexport::writePages(dir.path(), {u"C<D"_s}, &error), qPrintable(error));
    // Splitting at "\n" leaves the "\r" on the end of each piece. Piece 0 is the head, 1 the body
    // tag and 2 the first link. value() yields an empty array past the end, so a page that is too
    // short fails the comparison instead of stopping the program.
    QCOMPARE(read(dir, u"category.html"_s).split('\n').value(2),
             QByteArray("<a href=\"tab0.html\" target=\"frame1\">C&lt;D</a><br>\r"));
    const QList<QByteArray> tabPage = read(dir, u"tab0.html"_s).split('\n');
    QCOMPARE(tabPage.value(0),
             QByteArray("<html> <head> <meta charset=\"windows-1252\"> <title>CatC&lt;D</title> </head>\r"));
    QCOMPARE(tabPage.value(2), QByteArray("|<a href=\"0-0.txt\" target=\"frame2\">Beta &amp; &lt;b&gt;</a>\r"));
    QCOMPARE(tabPage.value(3), QByteArray("|<a href=\"0-1.txt\" target=\"frame2\">&amp;amp;</a>\r"));
}

void HtmlExportTest::eachPageDeclaresItsEncoding_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QByteArray>("tabList");
    QTest::addColumn<QByteArray>("categoryCharset");
    QTest::addColumn<QByteArray>("categoryName"); // as written on the category page
    QTest::addColumn<QByteArray>("tabCharset");
    QTest::addColumn<QByteArray>("tabName"); // as written on the tab page
    QTest::newRow("plain ASCII") << u"Work"_s << QByteArray("Plans\r\n") << QByteArray("windows-1252")
                                 << QByteArray("Work") << QByteArray("windows-1252") << QByteArray("Plans");
    QTest::newRow("Windows-1252") << u"Caf\u00e9"_s << QByteArray("\x80 costs\r\n") << QByteArray("windows-1252")
                                  << QByteArray("Caf\xe9") << QByteArray("windows-1252") << QByteArray("\x80 costs");
    // Each page on its own: a tab name beyond Windows-1252 makes its tab page UTF-8 alone.
    QTest::newRow("a tab name beyond Windows-1252")
        << u"Caf\u00e9"_s << QByteArray("done \xe2\x9c\x93\r\n") << QByteArray("windows-1252") << QByteArray("Caf\xe9")
        << QByteArray("utf-8") << QByteArray("done \xe2\x9c\x93");
    // The category name also stands in the title of its tab page, so both pages turn to UTF-8 even
    // though the tab name is plain ASCII.
    QTest::newRow("a category name beyond Windows-1252")
        << u"Checks \u2713"_s << QByteArray("Plans\r\n") << QByteArray("utf-8") << QByteArray("Checks \xe2\x9c\x93")
        << QByteArray("utf-8") << QByteArray("Plans");
    // Its Windows-1252 bytes would read as UTF-8 ("\u00e9"), so the page is UTF-8 and says so.
    QTest::newRow("Windows-1252 bytes that read as UTF-8")
        << u"\u00c3\u00a9"_s << QByteArray("Plans\r\n") << QByteArray("utf-8") << QByteArray("\xc3\x83\xc2\xa9")
        << QByteArray("utf-8") << QByteArray("Plans");
}

void HtmlExportTest::eachPageDeclaresItsEncoding()
{
    QFETCH(QString, category);
    QFETCH(QByteArray, tabList);
    QFETCH(QByteArray, categoryCharset);
    QFETCH(QByteArray, categoryName);
    QFETCH(QByteArray, tabCharset);
    QFETCH(QByteArray, tabName);
    QTemporaryDir dir;
    put(dir, u"tab0.tbs"_s, tabList);
    QString error;
    QVERIFY2(htmlexport::writePages(dir.path(), {category}, &error), qPrintable(error));
    // The frameset page stays the same in every row, whatever encoding the other pages need.
    QCOMPARE(read(dir, u"quillmark.html"_s), Frameset);
    const QList<QByteArray> categoryPage = read(dir, u"category.html"_s).split('\n');
    QCOMPARE(categoryPage.value(0),
             "<html> <head> <meta charset=\"" + categoryCharset + "\"> <title>Categories</title> </head>\r");
    QCOMPARE(categoryPage.value(2), "<a href=\"tab0.html\" target=\"frame1\">" + categoryName + "</a><br>\r");
    const QList<QByteArray> tabPage = read(dir, u"tab0.html"_s).split('\n');
    // The category's name in the title is written in the tab page's encoding.
    const QByteArray title = tabCharset == "utf-8" ? category.toUtf8() : categoryName;
    QCOMPARE(tabPage.value(0),
             "<html> <head> <meta charset=\"" + tabCharset + "\"> <title>Cat" + title + "</title> </head>\r");
    QCOMPARE(tabPage.value(2), "|<a href=\"0-0.txt\" target=\"frame2\">" + tabName + "</a>\r");
}

void HtmlExportTest::unwritableFolderWritesNothing()
{
    QTemporaryDir dir;
    writeNotebook(dir);
    // Permission bits do not hold back a privileged user such as root, so the test is skipped
    // where they cannot be made to count. The object stays alive until the test ends, which covers
    // the export below.
    faults::PermissionsEnforced enforced;
    if (!enforced.isValid())
        QSKIP("permission bits cannot be enforced here");
    // Done after the notebook is written, because no file can be created in the folder from here
    // on. Reading and entering it remain allowed, so the tab lists are still within reach and
    // writing is what fails.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QString error;
    QVERIFY(!htmlexport::writePages(dir.path(), Categories, &error));
    QVERIFY(!error.isEmpty());
    // The temporary folder can delete its contents at the end only if its owner may write to it
    // again.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!QFile::exists(dir.filePath(u"quillmark.html"_s)));
    QVERIFY(!QFile::exists(dir.filePath(u"category.html"_s)));
}

void HtmlExportTest::aPageThatCannotBeWrittenStopsTheRest()
{
    QTemporaryDir dir;
    writeNotebook(dir);
    QVERIFY(QDir(dir.path()).mkdir(u"tab0.html"_s)); // a folder stands where the page goes
    QString error;
    QVERIFY(!htmlexport::writePages(dir.path(), Categories, &error));
    QVERIFY2(error.contains(u"tab0.html"_s), qPrintable(error));
    QCOMPARE(read(dir, u"quillmark.html"_s), Frameset);
    QVERIFY(QFile::exists(dir.filePath(u"category.html"_s)));
    QVERIFY(!QFile::exists(dir.filePath(u"tab2.html"_s)));
}

void HtmlExportTest::anUnreadableTabListIsNamed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("no right to read it") << u"unreadable"_s;
    QTest::newRow("a folder of that name") << u"folder"_s;
    QTest::newRow("a link to nowhere") << u"link"_s;
}

// A tab list that cannot be read gives no tab page that looks empty: the export stops and says
// which file it could not read.
void HtmlExportTest::anUnreadableTabListIsNamed()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    writeNotebook(dir);
    // Optional because just one of the three kinds needs it, and declared out here so that it
    // outlives the branch that creates it and still holds during the export.
    std::optional<faults::PermissionsEnforced> enforced;
    if (kind == u"folder"_s) {
        QVERIFY(QFile::remove(dir.filePath(u"tab2.tbs"_s)));
        QVERIFY(QDir(dir.path()).mkdir(u"tab2.tbs"_s));
    } else if (kind == u"link"_s) {
        // The real file has to go first, since QFile::link does not replace an existing name.
        // QFile::exists follows links and reports a dangling one as absent, so this case could
        // easily pass for a category without a tab list, which is skipped without an error.
        QVERIFY(QFile::remove(dir.filePath(u"tab2.tbs"_s)));
        QVERIFY(QFile::link(dir.filePath(u"gone.tbs"_s), dir.filePath(u"tab2.tbs"_s)));
    } else {
        enforced.emplace();
        if (!enforced->isValid())
            QSKIP("permission bits cannot be enforced here");
        // The file is still there but its owner may not read it, which sets it apart from the
        // missing tab1.tbs.
        QVERIFY(QFile::setPermissions(dir.filePath(u"tab2.tbs"_s), QFileDevice::WriteOwner));
    }
    QString error;
    QVERIFY(!htmlexport::writePages(dir.path(), Categories, &error));
    enforced.reset();
    // The message must carry the full path of the tab list, not just its name.
    QVERIFY2(error.contains(dir.filePath(u"tab2.tbs"_s)), qPrintable(error));
    // Category 0 was exported before the bad list was reached, so a failed export can leave
    // earlier pages behind.
    QVERIFY(QFile::exists(dir.filePath(u"tab0.html"_s)));
    QVERIFY(!QFile::exists(dir.filePath(u"tab2.html"_s)));
}

// The class with Q_OBJECT is defined in this .cpp file, so the code moc generates for it has to be
// included here, below the class definition.
QUILLMARK_TEST(HtmlExportTest)
#include "tst_htmlexport.moc"
