// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The history of the notes shown, through the real main window: the two buttons of the vertical
// bar step back and forward, their right-click menus jump several notes, and a move that cannot
// happen leaves the history as it was.

#include "core/navigation.h"
#include "dialogs/categoriesdialog.h"
#include "note/notehistory.h"
#include "support/formfixture.h"
#include "support/testregistry.h"
#include "widgets/actions.h"
#include "widgets/noteeditor.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {
const QString NoRememberedTabs = u"[Pennard\\Options]\nRememberCurs=0\n"_s;

// Two categories of three tabs; each note names its numbers.
void writeNotebook(FormFixture &fx)
{
    fx.writeFile(u"categori"_s, "Work\r\nHome\r\n");
    fx.writeFile(u"tab0.tbs"_s, "w0\r\nw1\r\nw2\r\n");
    fx.writeFile(u"tab1.tbs"_s, "h0\r\nh1\r\nh2\r\n");
    for (int c = 0; c < 2; ++c)
        for (int t = 0; t < 3; ++t)
            fx.writeFile(u"%1-%2.txt"_s.arg(c).arg(t), QStringLiteral("note %1-%2").arg(c).arg(t).toLatin1());
}

// What the user does in the drop-down list: the list changes, then reports the choice.
void chooseCategory(MainWindow &form, int index)
{
    form.ui().Categories->setCurrentIndex(index);
    emit form.ui().Categories->activated(index);
}

// The commands a menu shows, as the user reads them.
QStringList shownCommands(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        if (action->isVisible())
            texts << action->iconText();
    return texts;
}

QAction *shownCommand(const QMenu *menu, int place)
{
    QList<QAction *> shown;
    for (QAction *action : menu->actions())
        if (action->isVisible())
            shown << action;
    return place < shown.size() ? shown[place] : nullptr;
}

// One step of what the user does: "tab N", "cat N", "back", "forward", "prevN" and "nextN" (the
// N-th command of a button's menu), "reload" (the note shown again, as after the Options dialog).
void doStep(MainWindow &form, const QString &step)
{
    NoteHistory &history = form.history();
    const int n = step.back().isDigit() ? step.back().digitValue() : 0;
    if (step.startsWith(u"tab "_s)) {
        clickTab(form, n);
    } else if (step.startsWith(u"cat "_s)) {
        chooseCategory(form, n);
    } else if (step == u"back"_s) {
        form.actions().prevWorkNote->trigger();
    } else if (step == u"forward"_s) {
        form.actions().nextWorkNote->trigger();
    } else if (step == u"reload"_s) {
        form.navigation().reload();
    } else {
        QAction *command = shownCommand(step.startsWith(u"prev"_s) ? history.backMenu() : history.forwardMenu(), n - 1);
        QVERIFY2(command, qPrintable(step));
        command->trigger();
    }
}

// The note on screen is note `tab` of category `category`.
void verifyShown(const MainWindow &form, int category, int tab)
{
    QCOMPARE(form.position().currentCategory, category);
    QCOMPARE(form.position().currentTab, tab);
    QCOMPARE(form.ui().memo1->noteText(), QStringLiteral("note %1-%2").arg(category).arg(tab));
}

// Both menus and both buttons say the same as the history.
void verifyHistory(MainWindow &form, const QStringList &back, const QStringList &forward)
{
    NoteHistory &history = form.history();
    QCOMPARE(shownCommands(history.backMenu()), back);
    QCOMPARE(shownCommands(history.forwardMenu()), forward);
    QCOMPARE(form.actions().prevWorkNote->isEnabled(), !back.isEmpty());
    QCOMPARE(form.actions().nextWorkNote->isEnabled(), !forward.isEmpty());
    QCOMPARE(history.list().count(), back.size() + 1 + forward.size());
    QCOMPARE(history.list().position(), back.size() + 1);
}
} // namespace

class HistoryTest : public QObject
{
    Q_OBJECT
private slots:
    void movesThroughTheNotesShown_data();
    void movesThroughTheNotesShown();
    void rightClickOnAButtonListsItsNotes();
    void tabDeletedSinceItWasRecordedShowsTheNearestTab();
    void categoryDeletedSinceItWasRecordedShowsTheNearestCategory();
    void aNoteThatCannotBeLeftKeepsTheHistory();
    void openingAWorkingFolderStartsANewHistory();
};

void HistoryTest::movesThroughTheNotesShown_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("back");
    QTest::addColumn<QStringList>("forward");
    const QString w0 = u"Work - w0"_s, w1 = u"Work - w1"_s, w2 = u"Work - w2"_s, h0 = u"Home - h0"_s,
                  h1 = u"Home - h1"_s, h2 = u"Home - h2"_s;
    QTest::newRow("the first note") << QStringList{} << 0 << 0 << QStringList{} << QStringList{};
    QTest::newRow("three notes across categories")
        << QStringList{u"tab 1"_s, u"cat 1"_s} << 1 << 0 << QStringList{w1, w0} << QStringList{};
    QTest::newRow("back once") << QStringList{u"tab 1"_s, u"cat 1"_s, u"back"_s} << 0 << 1 << QStringList{w0}
                               << QStringList{h0};
    QTest::newRow("back and forward across categories") << QStringList{u"tab 1"_s, u"cat 1"_s, u"back"_s, u"forward"_s}
                                                        << 1 << 0 << QStringList{w1, w0} << QStringList{};
    QTest::newRow("a note shown after going back drops the notes ahead")
        << QStringList{u"tab 1"_s, u"cat 1"_s, u"back"_s, u"tab 2"_s} << 0 << 2 << QStringList{w1, w0} << QStringList{};
    QTest::newRow("the back menu's second command")
        << QStringList{u"tab 1"_s, u"cat 1"_s, u"prev2"_s} << 0 << 0 << QStringList{} << QStringList{w1, h0};
    QTest::newRow("the forward menu's second command") << QStringList{u"tab 1"_s, u"cat 1"_s, u"prev2"_s, u"next2"_s}
                                                       << 1 << 0 << QStringList{w1, w0} << QStringList{};
    QTest::newRow("the forward menu's first command")
        << QStringList{u"tab 1"_s, u"cat 1"_s, u"prev2"_s, u"next1"_s} << 0 << 1 << QStringList{w0} << QStringList{h0};
    const QStringList six{u"tab 1"_s, u"tab 2"_s, u"cat 1"_s, u"tab 1"_s, u"tab 2"_s};
    QTest::newRow("six notes drop the oldest") << six << 1 << 2 << QStringList{h1, h0, w2, w1} << QStringList{};
    QTest::newRow("back to the oldest kept")
        << six + QStringList{u"prev4"_s} << 0 << 1 << QStringList{} << QStringList{w2, h0, h1, h2};
    QTest::newRow("the same note shown twice")
        << QStringList{u"reload"_s} << 0 << 0 << QStringList{w0} << QStringList{};
    QTest::newRow("back at the oldest does nothing")
        << QStringList{u"tab 1"_s, u"back"_s, u"back"_s} << 0 << 0 << QStringList{} << QStringList{w1};
    QTest::newRow("forward at the newest does nothing")
        << QStringList{u"tab 1"_s, u"forward"_s} << 0 << 1 << QStringList{w0} << QStringList{};
}

void HistoryTest::movesThroughTheNotesShown()
{
    QFETCH(QStringList, steps);
    QFETCH(int, category);
    QFETCH(int, tab);
    QFETCH(QStringList, back);
    QFETCH(QStringList, forward);
    FormFixture fx;
    writeNotebook(fx);
    fx.writeSettings(NoRememberedTabs);
    MainWindow &form = fx.start();
    for (const QString &step : std::as_const(steps))
        doStep(form, step);
    verifyShown(form, category, tab);
    verifyHistory(form, back, forward);

    // Steps past either end are refused and change nothing.
    NoteHistory &history = form.history();
    QVERIFY(!history.GoBack(int(back.size()) + 1));
    QVERIFY(!history.GoForward(int(forward.size()) + 1));
    verifyShown(form, category, tab);
    verifyHistory(form, back, forward);
    QVERIFY(fx.prompts.failures().isEmpty());
}

void HistoryTest::rightClickOnAButtonListsItsNotes()
{
    // A name with an ampersand shows as it is, not as a mnemonic.
    FormFixture fx;
    fx.writeFile(u"categori"_s, "Work\r\nR&D\r\n");
    fx.writeFile(u"tab0.tbs"_s, "w0\r\nw1\r\n");
    fx.writeFile(u"tab1.tbs"_s, "r0\r\nr1\r\n");
    for (int c = 0; c < 2; ++c)
        for (int t = 0; t < 2; ++t)
            fx.writeFile(u"%1-%2.txt"_s.arg(c).arg(t), QStringLiteral("note %1-%2").arg(c).arg(t).toLatin1());
    fx.writeSettings(NoRememberedTabs);
    MainWindow &form = fx.start();
    clickTab(form, 1);
    chooseCategory(form, 1);
    clickTab(form, 1);

    // The right click opens the button's menu where the pointer is; a click on a command jumps.
    const auto rightClick = [&form](QAction *action, QMenu *menu, int place) {
        QWidget *button = form.ui().VerticalBar->widgetForAction(action);
        QVERIFY(button);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(button, &event);
        QTRY_VERIFY(menu->isVisible());
        QAction *command = shownCommand(menu, place);
        QVERIFY(command);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(command).center());
        QTRY_VERIFY(!menu->isVisible());
    };
    NoteHistory &history = form.history();
    QCOMPARE(shownCommands(history.backMenu()), (QStringList{u"R&D - r0"_s, u"Work - w1"_s, u"Work - w0"_s}));
    rightClick(form.actions().prevWorkNote, history.backMenu(), 1);
    verifyShown(form, 0, 1);
    verifyHistory(form, {u"Work - w0"_s}, {u"R&D - r0"_s, u"R&D - r1"_s});
    rightClick(form.actions().nextWorkNote, history.forwardMenu(), 1);
    verifyShown(form, 1, 1);
    verifyHistory(form, {u"R&D - r0"_s, u"Work - w1"_s, u"Work - w0"_s}, {});
    QVERIFY(fx.prompts.failures().isEmpty());
}

void HistoryTest::tabDeletedSinceItWasRecordedShowsTheNearestTab()
{
    // Work's third tab is shown, then deleted; the history still names it, and going back to it
    // from another category shows the tab that now stands last in its place.
    FormFixture fx;
    writeNotebook(fx);
    fx.writeSettings(NoRememberedTabs);
    MainWindow &form = fx.start();
    for (const QString &step : {u"tab 2"_s, u"cat 1"_s, u"cat 0"_s, u"tab 2"_s})
        doStep(form, step);
    fx.prompts.answerYes();
    form.actions().deleteTab->trigger();
    QCOMPARE(fx.readFile(u"tab0.tbs"_s), QByteArray("w0\r\nw1\r\n"));
    verifyShown(form, 0, 1);
    chooseCategory(form, 1);
    verifyHistory(form, {u"Work - w1"_s, u"Work - w2"_s, u"Work - w0"_s, u"Home - h0"_s}, {});

    doStep(form, u"prev2"_s);
    verifyShown(form, 0, 1);
    verifyHistory(form, {u"Work - w0"_s, u"Home - h0"_s}, {u"Work - w1"_s, u"Home - h0"_s});
    QCOMPARE(form.history().list().entries()[2].caption, u"Work - w2"_s);
    // From here the history goes on as usual.
    doStep(form, u"forward"_s);
    verifyShown(form, 0, 1);
    doStep(form, u"next1"_s);
    verifyShown(form, 1, 0);
    QVERIFY(fx.prompts.failures().isEmpty());
}

void HistoryTest::categoryDeletedSinceItWasRecordedShowsTheNearestCategory()
{
    // The last category is shown, then deleted in the Edit dialog; going back to it shows the
    // category now last, at the same tab, and writes no list for a category that is gone.
    FormFixture fx;
    fx.writeFile(u"categori"_s, "A\r\nB\r\nC\r\nD\r\n");
    for (int c = 0; c < 4; ++c) {
        fx.writeFile(u"tab%1.tbs"_s.arg(c), QByteArray("x") + char('0' + c) + "\r\ny" + char('0' + c) + "\r\n");
        for (int t = 0; t < 2; ++t)
            fx.writeFile(u"%1-%2.txt"_s.arg(c).arg(t), QStringLiteral("note %1-%2").arg(c).arg(t).toLatin1());
    }
    fx.writeSettings(NoRememberedTabs);
    MainWindow &form = fx.start();
    for (const QString &step : {u"cat 3"_s, u"tab 1"_s, u"cat 1"_s})
        doStep(form, step);
    fx.prompts.answerDialog([&fx](QDialog &d) {
        auto &dialog = static_cast<TEditForm &>(d);
        dialog.ListBox1->setCurrentRow(3);
        fx.prompts.answerYes();
        dialog.DeleteTabName->click();
        dialog.CloseChanges->click();
        return dialog.result();
    });
    form.actions().editCategories->trigger();
    QCOMPARE(fx.readFile(u"categori"_s), QByteArray("A\r\nB\r\nC\r\n"));
    QCOMPARE(form.history().list().count(), 5);

    QMenu *back = form.history().backMenu();
    const QStringList commands = shownCommands(back);
    const qsizetype place = commands.indexOf(u"D - y3"_s);
    QVERIFY2(place >= 0, qPrintable(commands.join(u", "_s)));
    shownCommand(back, int(place))->trigger();
    // The fourth category's numbers fall to the third, whose notes still hold their old names.
    QCOMPARE(form.position().currentCategory, 2);
    QCOMPARE(form.position().currentTab, 1);
    QCOMPARE(form.ui().memo1->noteText(), u"note 2-1"_s);
    QVERIFY(!fx.exists(u"tab3.tbs"_s));
    QCOMPARE(form.history().list().position(), 5 - int(place) - 1);
    QVERIFY(fx.prompts.failures().isEmpty());
}

void HistoryTest::aNoteThatCannotBeLeftKeepsTheHistory()
{
    FormFixture fx;
    writeNotebook(fx);
    fx.writeSettings(NoRememberedTabs);
    MainWindow &form = fx.start();
    clickTab(form, 1);
    typeAtEnd(form, u"!"_s);
    // The note's file becomes a folder: the save cannot replace it.
    QVERIFY(QFile::remove(fx.path(u"0-1.txt"_s)));
    QVERIFY(QDir().mkdir(fx.path(u"0-1.txt"_s)));
    form.actions().prevWorkNote->trigger();
    QCOMPARE(fx.prompts.askedOfKind(u"error"_s).size(), 1);
    QCOMPARE(form.position().currentTab, 1);
    QCOMPARE(form.ui().memo1->noteText(), u"note 0-1!"_s);
    QVERIFY(form.note().modified());
    verifyHistory(form, {u"Work - w0"_s}, {});

    // Once the note can be written, the next note shown is recorded as usual.
    QVERIFY(QDir().rmdir(fx.path(u"0-1.txt"_s)));
    clickTab(form, 2);
    QCOMPARE(fx.readFile(u"0-1.txt"_s), QByteArray("note 0-1!"));
    verifyShown(form, 0, 2);
    verifyHistory(form, {u"Work - w1"_s, u"Work - w0"_s}, {});
    doStep(form, u"back"_s);
    QCOMPARE(form.position().currentTab, 1);
    QCOMPARE(form.ui().memo1->noteText(), u"note 0-1!"_s);
    verifyHistory(form, {u"Work - w0"_s}, {u"Work - w2"_s});
    QCOMPARE(fx.prompts.askedOfKind(u"error"_s).size(), 1);
}

void HistoryTest::openingAWorkingFolderStartsANewHistory()
{
    FormFixture fx;
    writeNotebook(fx);
    fx.writeSettings(NoRememberedTabs);
    fx.writeFile(u"second/categori"_s, "Other\r\n");
    fx.writeFile(u"second/tab0.tbs"_s, "o0\r\no1\r\n");
    MainWindow &form = fx.start();
    clickTab(form, 1);
    chooseCategory(form, 1);
    verifyHistory(form, {u"Work - w1"_s, u"Work - w0"_s}, {});
    doStep(form, u"back"_s);

    form.settings().change([&fx](auto &s) { s.WorkingDir = fx.path(u"second/"_s); });
    form.OpenWorkingFolder();
    QCOMPARE(form.folders().working, fx.path(u"second/"_s));
    verifyHistory(form, {}, {});
    QCOMPARE(form.history().list().entries().first().caption, u"Other - o0"_s);
    clickTab(form, 1);
    verifyHistory(form, {u"Other - o0"_s}, {});
    QVERIFY(fx.prompts.failures().isEmpty());
}

#include "tst_history.moc"
QUILLMARK_TEST(HistoryTest)
