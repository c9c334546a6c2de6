// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The order of a search through the real main window, over a notebook where it matters: the first
// match in the search's order is the one selected, also when an earlier match sits in a large note
// that takes longer to read than the small matching notes after it; the read-ahead leaves no thread
// behind.

#include "core/navigation.h"
#include "output/finddialog.h"
#include "output/searchcommands.h"
#include "support/formfixture.h"
#include "support/searchorderbook.h"
#include "support/testregistry.h"
#include "widgets/noteeditor.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The search's read-ahead workers alive in this process.
int readerThreads()
{
    int count = 0;
    const QDir tasks(u"/proc/self/task"_s);
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + u"/comm"_s));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "search reader")
            ++count;
    }
    return count;
}

} // namespace

class SearchOrderTest : public QObject
{
    Q_OBJECT
private slots:
    void firstMatchInOrderIsSelected_data();
    void firstMatchInOrderIsSelected();
};

void SearchOrderTest::firstMatchInOrderIsSelected_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("command"); // all, category or note
    QTest::addColumn<int>("foundCategory");
    QTest::addColumn<int>("foundTab");
    QTest::addColumn<int>("foundAt"); // -1: the end message instead
    QTest::addColumn<QString>("message");

    const QString endAll = u"End of search for \"needle\""_s;
    const QString endCategory = u"End of search for \"needle\" \nin this category"_s;
    const QString endNote = u"End of search for \"needle\"\nin this Note"_s;
    QTest::newRow("in the note itself, after the caret") << 0 << 1 << 0 << u"all"_s << 0 << 1 << 7 << QString();
    QTest::newRow("caret inside the first match") << 0 << 1 << 8 << u"all"_s << 0 << 1 << 20 << QString();
    QTest::newRow("large note before the small ones")
        << 0 << 1 << 26 << u"all"_s << 0 << searchorder::LargeTab << searchorder::NeedleInLarge << QString();
    QTest::newRow("past the large note's match, this category")
        << 0 << searchorder::LargeTab << searchorder::NeedleInLarge + 1 << u"category"_s << 0 << 12 << 6 << QString();
    QTest::newRow("last match of the category") << 0 << 17 << 15 << u"category"_s << 0 << 17 << -1 << endCategory;
    QTest::newRow("on into the next category") << 0 << 17 << 15 << u"all"_s << 1 << 0 << 0 << QString();
    QTest::newRow("linked note, in its target") << 1 << 0 << 1 << u"all"_s << 1 << 1 << 11 << QString();
    QTest::newRow("category without a tab list") << 1 << 1 << 12 << u"all"_s << 2 << 1 << 5 << QString();
    // The search never wraps: the notes before the start ("needle before the start") stay unseen.
    QTest::newRow("end of the notebook, no wrap") << 2 << 1 << 6 << u"all"_s << 2 << 1 << -1 << endAll;
    QTest::newRow("this note only") << 0 << 1 << 21 << u"note"_s << 0 << 1 << -1 << endNote;
}

void SearchOrderTest::firstMatchInOrderIsSelected()
{
    QFETCH(int, category);
    QFETCH(int, tab);
    QFETCH(int, caret);
    QFETCH(QString, command);
    QFETCH(int, foundCategory);
    QFETCH(int, foundTab);
    QFETCH(int, foundAt);
    QFETCH(QString, message);

    FormFixture fx;
    for (const auto &[name, bytes] : searchorder::files())
        fx.writeFile(name, bytes);
    MainWindow &form = fx.start();
    QVERIFY(form.navigation().goTo(category, tab));
    NoteEditor *editor = form.ui().memo1;
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(caret);
    editor->setTextCursor(cursor);

    QAction *start = command == u"all"_s        ? form.actions().searchAllCategories
                     : command == u"category"_s ? form.actions().searchThisCategory
                                                : form.actions().searchThisNote;
    start->trigger();
    FindDialog &dialog = form.searches().dialog();
    dialog.TextEdit->setText(searchorder::Word);
    QTest::mouseClick(dialog.FindButton, Qt::LeftButton);
    // The read-ahead's workers are joined before the step returns. A joined thread's entry in
    // /proc can outlive the join by a moment (the kernel wakes the joiner before it is reaped), so
    // the count is given that moment; a worker left running would stay.
    QTRY_COMPARE_WITH_TIMEOUT(readerThreads(), 0, 2000);
    // A large note found is loaded in the background; the match is selected once it is complete.
    QVERIFY(waitForNote(form));

    QCOMPARE(form.position().currentCategory, foundCategory);
    QCOMPARE(form.position().currentTab, foundTab);
    const auto informations = fx.prompts.askedOfKind(u"information"_s);
    if (foundAt < 0) {
        QCOMPARE(informations.size(), 1);
        QCOMPARE(informations.first().text, message);
        QCOMPARE(editor->textCursor().position(), caret);
        QVERIFY(!editor->textCursor().hasSelection());
    } else {
        QVERIFY(informations.isEmpty());
        QCOMPARE(editor->textCursor().selectionStart(), foundAt);
        QCOMPARE(editor->textCursor().selectedText(), searchorder::Word);
    }
    QVERIFY(fx.prompts.failures().isEmpty());
}

QUILLMARK_TEST(SearchOrderTest)

#include "tst_searchorder.moc"
