// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The HTML view and the HTML pages, through the main window.

#include "support/formfixture.h"
#include "support/testregistry.h"
#include "widgets/noteeditor.h"
#include "widgets/tabrow.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QDirIterator>
#include <QStackedWidget>
#include <QTest>
#include <QTextBrowser>

using namespace Qt::StringLiterals;

namespace {
// Base settings for the tests in this class. The first test appends another section to it, so the
// text has to end in a line break.
const QString Plain = u"[Pennard\\Options]\nRememberCurs=0\n"_s;

// Every file below a folder, with its size and time, to see that nothing was written.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    // Hidden and system files are listed too, so a stray temporary file or backup would also show
    // up in the comparison.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // The time is kept in milliseconds beside the size, so a file rewritten with the same
        // bytes still changes its line.
        files << it.filePath() + u' ' + QString::number(it.fileInfo().size()) + u' ' +
                     QString::number(it.fileInfo().lastModified().toMSecsSinceEpoch());
    }
    // QDirIterator promises no order. Without the sort, two snapshots of an unchanged folder could
    // differ.
    files.sort();
    return files;
}
} // namespace

// Each test builds its own FormFixture. Settings and notes are written before start(), so the
// window finds them on disk when it opens, and actions are then triggered as a menu would trigger
// them.
class HtmlViewTest : public QObject
{
    Q_OBJECT
private slots:
    void viewShowsTheNoteRenderedAndWritesNothing();
    void viewFollowsTheShownNote();
    void linksOpenWithTheDesktop();
    void pagesAreWrittenAndOpened();
    void aTabListThatCannotBeReadIsTold();
};

void HtmlViewTest::viewShowsTheNoteRenderedAndWritesNothing()
{
    FormFixture fx;
    // Several tab rows are switched on so that both changes can be seen: a single row while the
    // HTML view is shown, several again after it is left.
    fx.writeSettings(Plain + u"[Pennard\\View]\nMultilinetabs=1\n"_s);
    fx.writeFile(u"tab0.tbs"_s, "page\r\n");
    fx.writeFile(u"0-0.txt"_s, "<h1>Title</h1>\r\n<p>Some <b>bold</b> words</p>");
    MainWindow &form = fx.start();
    QTextBrowser *browser = form.ui().PreviewHTML1;
    typeAtEnd(form, u"<p>typed</p>"_s);
    // Switching the view saves a changed note. Saving here first leaves nothing for the switch to
    // write, so the snapshot taken next can be compared exactly.
    form.actions().save->trigger();
    const QStringList before = filesBelow(fx.startFolder()) + filesBelow(form.folders().temporary);

    form.actions().htmlView->trigger();
    QVERIFY(form.actions().htmlView->isChecked());
    QCOMPARE(form.ui().viewingPanel->currentWidget(), form.ui().PanelHTML);
    // toPlainText() gives the rendered text without tags. "Some bold words" can be found as one
    // run only if the b tags were taken as markup.
    const QString shown = browser->toPlainText();
    QVERIFY2(shown.contains(u"Title"_s) && shown.contains(u"Some bold words"_s) && shown.contains(u"typed"_s),
             qPrintable(shown));
    QVERIFY(!shown.contains(u"<b>"_s));
    QVERIFY(!form.ui().tabRow->isMultiRow());
    // The two folders are joined in the same order as before, because the lists are compared entry
    // by entry.
    QCOMPARE(filesBelow(fx.startFolder()) + filesBelow(form.folders().temporary), before);

    form.actions().htmlView->trigger();
    QVERIFY(!form.actions().htmlView->isChecked());
    QCOMPARE(form.ui().viewingPanel->currentWidget(), form.ui().memo1);
    // The editor still holds the HTML source, with the file's CR LF as a single line feed and the
    // typed paragraph at the end.
    QCOMPARE(form.ui().memo1->noteText(), u"<h1>Title</h1>\n<p>Some <b>bold</b> words</p><p>typed</p>"_s);
    QVERIFY(!form.note().modified());
    QVERIFY(form.ui().tabRow->isMultiRow());
    // The browser is emptied on leaving, so no rendered copy of the note stays behind in the
    // hidden panel.
    QVERIFY(browser->toPlainText().isEmpty());
}

void HtmlViewTest::viewFollowsTheShownNote()
{
    FormFixture fx;
    fx.writeSettings(Plain);
    fx.writeFile(u"tab0.tbs"_s, "one\r\ntwo\r\n");
    fx.writeFile(u"0-0.txt"_s, "<i>first</i>");
    fx.writeFile(u"0-1.txt"_s, "<i>second</i>");
    MainWindow &form = fx.start();
    typeAtEnd(form, u" edited"_s);
    // Switching the view saves the note first.
    form.actions().htmlView->trigger();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("<i>first</i> edited"));
    // The view is still on when the tab changes. The browser has to render the second note by
    // itself, and the panel has to stay in front.
    form.actions().nextTab->trigger();
    QCOMPARE(form.ui().PreviewHTML1->toPlainText(), u"second"_s);
    QCOMPARE(form.ui().viewingPanel->currentWidget(), form.ui().PanelHTML);
}

void HtmlViewTest::linksOpenWithTheDesktop()
{
    FormFixture fx;
    fx.writeSettings(Plain);
    fx.writeFile(u"0-0.txt"_s, "<a href=\"other.html\">near</a> <a href=\"https://example.org/\">far</a>");
    MainWindow &form = fx.start();
    form.actions().htmlView->trigger();
    QTextBrowser *browser = form.ui().PreviewHTML1;
    // The signal is emitted directly, which tests the handler without needing the link's place on
    // the screen.
    emit browser->anchorClicked(QUrl(u"other.html"_s));
    emit browser->anchorClicked(QUrl(u"https://example.org/"_s));
    // The relative link is resolved against the working folder, whose path ends in a separator
    // since the name is simply appended. The web address is passed on unchanged, and the targets
    // are in click order.
    QCOMPARE(fx.prompts.openedTargets(), (QList<QUrl>{QUrl::fromLocalFile(form.folders().working + u"other.html"_s),
                                                      QUrl(u"https://example.org/"_s)}));
    // The view itself went nowhere.
    QVERIFY(browser->toPlainText().contains(u"near"_s));
}

void HtmlViewTest::pagesAreWrittenAndOpened()
{
    FormFixture fx;
    fx.writeSettings(Plain);
    fx.writeFile(u"categori"_s, "Work\r\n");
    fx.writeFile(u"tab0.tbs"_s, "Plans\r\n");
    MainWindow &form = fx.start();
    form.actions().testHtmlPage->trigger();
    QVERIFY(fx.prompts.openedTargets().isEmpty()); // nothing exported yet
    form.actions().makeHtmlPage->trigger();
    // The pages form a chain: a category links to its tab page in frame1, and the tab page links
    // to the note file in frame2.
    QVERIFY(fx.readFile(u"category.html"_s).contains("<a href=\"tab0.html\" target=\"frame1\">Work</a><br>"));
    QVERIFY(fx.readFile(u"tab0.html"_s).contains("|<a href=\"0-0.txt\" target=\"frame2\">Plans</a>"));
    form.actions().testHtmlPage->trigger();
    // One target in the whole list also shows that the first trigger, before the export, added
    // none.
    QCOMPARE(fx.prompts.openedTargets(), QList<QUrl>{QUrl::fromLocalFile(fx.path(u"quillmark.html"_s))});
    QVERIFY(fx.prompts.askedOfKind(u"error"_s).isEmpty());
}

// The export stops at a tab list it cannot read and says which one, rather than writing a tab
// page without tabs.
void HtmlViewTest::aTabListThatCannotBeReadIsTold()
{
    FormFixture fx;
    fx.writeSettings(Plain);
    fx.writeFile(u"categori"_s, "Work\r\nHome\r\n");
    fx.writeFile(u"tab0.tbs"_s, "Plans\r\n");
    // A folder with the tab list's name exists but cannot be opened as a file, so reading the
    // second category's list fails even for root.
    QVERIFY(QDir(fx.path(QString())).mkdir(u"tab1.tbs"_s));
    MainWindow &form = fx.start();
    form.actions().makeHtmlPage->trigger();
    const auto errors = fx.prompts.askedOfKind(u"error"_s);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().text.contains(fx.path(u"tab1.tbs"_s)), qPrintable(errors.first().text));
    // The first category comes before the unreadable list, so its page is complete. The second one
    // gets no page at all.
    QVERIFY(fx.readFile(u"tab0.html"_s).contains("|<a href=\"0-0.txt\" target=\"frame2\">Plans</a>"));
    QVERIFY(!QFile::exists(fx.path(u"tab1.html"_s)));
}

QUILLMARK_TEST(HtmlViewTest)
#include "tst_htmlview.moc"
