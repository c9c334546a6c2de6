// The notebook's HTML pages, compared byte for byte.

#include "output/htmlexport.h"
#include "support/faults.h"
#include "support/testregistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Runs the page export on small notebooks built in temporary folders and compares the files it
// leaves there with literal bytes. Each test writes the notebook with one helper, calls
// htmlexport::writePages on the folder, and reads pages back with another helper. One test covers
// the content of the pages, and the other two make the export fail, through a folder without write
// permission and through a page name that is taken, and look at which pages exist afterwards.
void put(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    // A failed check returns from this helper only; the calling test is marked as failed but runs
    // on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Gives empty bytes both for a missing file and for an empty one, so tests that care about absence
// ask QFile::exists instead. Opened without the Text flag, which keeps "\r\n" intact for the
// comparison.
QByteArray read(const QTemporaryDir &dir, const QString &name)
{
    QFile file(dir.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray Frameset = "<html> <head> <title>Quillmark</title> </head>\r\n"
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

// Category 1 gets no tab1.tbs, while tab2.tbs exists with zero bytes: the export has to tell a
// missing tab list from an empty one.
void writeNotebook(const QTemporaryDir &dir)
{
    put(dir, u"categori"_s, "Work\r\nA&B <x>%40\r\nEmpty\r\n");
    put(dir, u"tab0.tbs"_s, "Plans\r\nR&D <2>\r\n");
    put(dir, u"tab2.tbs"_s, "");
}
} // namespace

class HtmlExportTest : public QObject
{
    Q_OBJECT
private slots:
    void pagesOfANotebook();
    void unwritableFolderWritesNothing();
    void aPageThatCannotBeWrittenStopsTheRest();
};

void HtmlExportTest::pagesOfANotebook()
{
    QTemporaryDir dir;
    writeNotebook(dir);
    QString error;
    QVERIFY2(htmlexport::writePages(dir.path(), Categories, &error), qPrintable(error));
    QCOMPARE(read(dir, u"quillmark.html"_s), Frameset);
    QCOMPARE(read(dir, u"category.html"_s), QByteArray("<html> <head> <title>Categories</title> </head>\r\n"
                                                       "<body>\r\n"
                                                       "<a href=\"tab0.html\" target=\"frame1\">Work</a><br>\r\n"
                                                       "<a href=\"tab1.html\" target=\"frame1\">A&B <x>%40</a><br>\r\n"
                                                       "<a href=\"tab2.html\" target=\"frame1\">Empty</a><br>\r\n"
                                                       "</body> </html>\r\n"));
    // A bar precedes each link and one more closes the row. The second tab of category 0 links to
    // 0-1.txt, although no note file exists in this folder.
    QCOMPARE(read(dir, u"tab0.html"_s), QByteArray("<html> <head> <title>CatWork</title> </head>\r\n"
                                                   "<body>\r\n"
                                                   "|<a href=\"0-0.txt\" target=\"frame2\">Plans</a>\r\n"
                                                   "|<a href=\"0-1.txt\" target=\"frame2\">R&D <2></a>\r\n"
                                                   "|\r\n"
                                                   "</body> </html>\r\n"));
    // No tab list, no page, even though category.html links to tab1.html; the empty list below
    // still yields a page with the lone closing bar.
    QVERIFY(!QFile::exists(dir.filePath(u"tab1.html"_s)));
    QCOMPARE(read(dir, u"tab2.html"_s), QByteArray("<html> <head> <title>CatEmpty</title> </head>\r\n"
                                                   "<body>\r\n"
                                                   "|\r\n"
                                                   "</body> </html>\r\n"));
    // Written again, the pages replace the old ones.
    QVERIFY(htmlexport::writePages(dir.path(), {u"Only"_s}, &error));
    // The names come from the list passed in: "categori" on disk still says Work.
    QVERIFY(read(dir, u"category.html"_s).contains(">Only</a>"));
    QVERIFY(!read(dir, u"category.html"_s).contains(">Work</a>"));
}

void HtmlExportTest::unwritableFolderWritesNothing()
{
    QTemporaryDir dir;
    writeNotebook(dir);
    faults::PermissionsEnforced enforced;
    // A user such as root can write despite the permission bits, and then the export would
    // succeed.
    if (!enforced.isValid())
        QSKIP("permission bits cannot be enforced here");
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QString error;
    QVERIFY(!htmlexport::writePages(dir.path(), Categories, &error));
    QVERIFY(!error.isEmpty());
    // Write permission has to come back before QTemporaryDir can delete the files inside.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!QFile::exists(dir.filePath(u"quillmark.html"_s)));
    QVERIFY(!QFile::exists(dir.filePath(u"category.html"_s)));
}

// The pages are written in the order frameset, category list, tab pages. With tab0.html blocked,
// the first two stay on disk and tab2.html, the next page due, is not written.
void HtmlExportTest::aPageThatCannotBeWrittenStopsTheRest()
{
    QTemporaryDir dir;
    writeNotebook(dir);
    // Opening a folder for writing fails whatever the user's rights, so this test needs no
    // permission guard.
    QVERIFY(QDir(dir.path()).mkdir(u"tab0.html"_s)); // a folder stands where the page goes
    QString error;
    QVERIFY(!htmlexport::writePages(dir.path(), Categories, &error));
    QVERIFY2(error.contains(u"tab0.html"_s), qPrintable(error));
    QCOMPARE(read(dir, u"quillmark.html"_s), Frameset);
    QVERIFY(QFile::exists(dir.filePath(u"category.html"_s)));
    QVERIFY(!QFile::exists(dir.filePath(u"tab2.html"_s)));
}

QUILLMARK_TEST(HtmlExportTest)
#include "tst_htmlexport.moc"
