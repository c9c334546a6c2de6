// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The keys of a Linux desktop program, pressed where the keyboard focus is in the real main
// window: the file and view commands, Redo, the keys between tabs, and the focus from pane to pane
// with the tab row and the SubTab list working from the keyboard.

#include "core/navigation.h"
#include "settings/settings.h"
#include "support/formfixture.h"
#include "support/testregistry.h"
#include "table/tablemodel.h"
#include "texttools/subtablist.h"
#include "widgets/noteeditor.h"
#include "widgets/tablegrid.h"
#include "widgets/tabrow.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>

#include <set>

using namespace Qt::StringLiterals;

namespace {

// A key pressed and released where the focus is, as the user presses it; the focus may move
// between the two.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QWidget *target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyPress(target, key, modifiers);
    QCoreApplication::processEvents();
    if (QWidget *now = QApplication::focusWidget())
        QTest::keyRelease(now, key, modifiers);
}

QString focusName()
{
    const QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : u"(none)"_s;
}

// Three tabs, the middle one a table note; no remembered cursor, so each note opens at its start.
void writeNotebook(FormFixture &fx, const QString &moreSettings = QString())
{
    fx.writeSettings(u"[Pennard\\Options]\nRememberCurs=0\n"_s + moreSettings);
    fx.writeFile(u"tab0.tbs"_s, "one\r\ntwo#\r\nthree\r\n");
    fx.writeFile(u"0-0.txt"_s, "first\r\n__________\r\nsecond part\r\n__________\r\nthird part\r\n");
    fx.writeFile(u"0-1.txt"_s, "Name\r\nPrice\r\n__________\r\napple\r\n1\r\n__________\r\npear\r\n2\r\n");
    fx.writeFile(u"0-2.txt"_s, "note three");
}

enum class Effect { OpenAsked, SaveAsked, HelpOpened, Exited, FontLarger, FontSmaller };

} // namespace

class KeysTest : public QObject
{
    Q_OBJECT
private slots:
    void commandKeys_data();
    void commandKeys();
    void everyKeyHasOneCommand();
    void keysBetweenTabs_data();
    void keysBetweenTabs();
    void redoWhereTheFocusIs_data();
    void redoWhereTheFocusIs();
    void gridRedoEndsWithTheCell();
    void panesInOrder_data();
    void panesInOrder();
    void tabRowFromTheKeyboard();
    void subTabListFromTheKeyboard();
    void stampKeepsItsKey();
    void tabKeyFromACellEditor();
    void undoAndRedoLeaveALockedText_data();
    void undoAndRedoLeaveALockedText();
};

void KeysTest::commandKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("effect");
    QTest::newRow("Ctrl+O opens") << int(Qt::Key_O) << int(Qt::ControlModifier) << int(Effect::OpenAsked);
    QTest::newRow("Shift+Ctrl+S saves as")
        << int(Qt::Key_S) << int(Qt::ControlModifier | Qt::ShiftModifier) << int(Effect::SaveAsked);
    QTest::newRow("F1 opens the help") << int(Qt::Key_F1) << int(Qt::NoModifier) << int(Effect::HelpOpened);
    QTest::newRow("Ctrl+Q ends the program") << int(Qt::Key_Q) << int(Qt::ControlModifier) << int(Effect::Exited);
    QTest::newRow("Ctrl++ enlarges") << int(Qt::Key_Plus) << int(Qt::ControlModifier) << int(Effect::FontLarger);
    // "+" is Shift with "=" on most layouts; Ctrl+= does it without Shift.
    QTest::newRow("Ctrl+= enlarges") << int(Qt::Key_Equal) << int(Qt::ControlModifier) << int(Effect::FontLarger);
    QTest::newRow("Ctrl+- shrinks") << int(Qt::Key_Minus) << int(Qt::ControlModifier) << int(Effect::FontSmaller);
}

void KeysTest::commandKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, effect);
    FormFixture fx;
    writeNotebook(fx, u"[Pennard\\Text]\nFontSize=12\n"_s);
    fx.writeFile(u"quillmark-help.html"_s, "<html>help</html>");
    MainWindow &form = fx.start();
    activate(form);
    QCOMPARE(QApplication::focusWidget(), form.ui().memo1);
    typeAtEnd(form, u" typed"_s);
    const int size = form.ui().memo1->font().pointSize();
    QCOMPARE(size, 12);
    fx.prompts.cancelFile();

    press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    switch (Effect(effect)) {
    case Effect::OpenAsked:
        QCOMPARE(fx.prompts.askedOfKind(u"open"_s).size(), 1);
        break;
    case Effect::SaveAsked:
        QCOMPARE(fx.prompts.askedOfKind(u"save"_s).size(), 1);
        break;
    case Effect::HelpOpened:
        QCOMPARE(fx.prompts.openedTargets(), QList<QUrl>{QUrl::fromLocalFile(fx.path(u"quillmark-help.html"_s))});
        break;
    case Effect::Exited:
        // The orderly end: the typed text and the settings are on disk, the window is gone.
        QVERIFY(!form.isVisible());
        QCOMPARE(fx.readFile(u"0-0.txt"_s),
                 QByteArray("first\r\n__________\r\nsecond part\r\n__________\r\nthird part\r\n typed"));
        QVERIFY(QFile::exists(fx.settingsFile()));
        return;
    case Effect::FontLarger:
    case Effect::FontSmaller: {
        // In steps, in the setting the font dialog keeps.
        const int expected = Effect(effect) == Effect::FontLarger ? size + 2 : size - 2;
        QCOMPARE(form.ui().memo1->font().pointSize(), expected);
        QCOMPARE(form.held().FontSize, expected);
        break;
    }
    }
    // Only Ctrl+Q ends the program.
    QVERIFY(form.isVisible());
}

void KeysTest::everyKeyHasOneCommand()
{
    // Two commands on one key make Qt run neither of them.
    FormFixture fx;
    MainWindow &form = fx.start();
    std::set<QString> seen;
    for (const QAction *action : form.findChildren<QAction *>()) {
        for (const QKeySequence &key : action->shortcuts()) {
            const QString name = key.toString(QKeySequence::PortableText);
            QVERIFY2(seen.insert(name).second, qPrintable(name + u" twice, the second on "_s + action->objectName()));
        }
    }
    for (const char *key : {"Ctrl+O", "Ctrl+Shift+S", "Ctrl+Q", "F1", "Ctrl++", "Ctrl+-", "Ctrl+Shift+Z", "Ctrl+Y",
                            "Ctrl+Tab", "Ctrl+PgDown", "Ctrl+PgUp", "F8", "Shift+F6", "F6"})
        QVERIFY2(seen.count(QString::fromLatin1(key)), key);
}

void KeysTest::keysBetweenTabs_data()
{
    QTest::addColumn<int>("fromTab");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("toTab");
    const int ctrl = int(Qt::ControlModifier);
    const int ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
    // Tab 1 is a table note: there the keys come from the grid.
    QTest::newRow("Ctrl+Tab from the note") << 0 << int(Qt::Key_Tab) << ctrl << 1;
    QTest::newRow("Ctrl+Tab from the grid") << 1 << int(Qt::Key_Tab) << ctrl << 2;
    QTest::newRow("Ctrl+PgDown from the note") << 0 << int(Qt::Key_PageDown) << ctrl << 1;
    QTest::newRow("Ctrl+PgDown from the grid") << 1 << int(Qt::Key_PageDown) << ctrl << 2;
    QTest::newRow("Ctrl+PgUp from the note") << 2 << int(Qt::Key_PageUp) << ctrl << 1;
    QTest::newRow("Ctrl+PgUp from the grid") << 1 << int(Qt::Key_PageUp) << ctrl << 0;
    // Shift+Tab arrives as Backtab from the desktop, as Tab from some input methods.
    QTest::newRow("Ctrl+Shift+Backtab from the note") << 2 << int(Qt::Key_Backtab) << ctrlShift << 1;
    QTest::newRow("Ctrl+Shift+Tab from the note") << 2 << int(Qt::Key_Tab) << ctrlShift << 1;
    QTest::newRow("Ctrl+Shift+Backtab from the grid") << 1 << int(Qt::Key_Backtab) << ctrlShift << 0;
    QTest::newRow("Ctrl+Tab at the last tab") << 2 << int(Qt::Key_Tab) << ctrl << 2;
    QTest::newRow("Ctrl+PgUp at the first tab") << 0 << int(Qt::Key_PageUp) << ctrl << 0;
}

void KeysTest::keysBetweenTabs()
{
    QFETCH(int, fromTab);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, toTab);
    FormFixture fx;
    writeNotebook(fx);
    MainWindow &form = fx.start();
    activate(form);
    QVERIFY(form.navigation().goToTab(fromTab));
    QWidget *from = fromTab == 1 ? static_cast<QWidget *>(form.ui().TableStringGrid1) : form.ui().memo1;
    from->setFocus();
    QCOMPARE(QApplication::focusWidget(), from);
    const QString before = form.ui().memo1->noteText();

    press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(form.position().currentTab, toTab);
    QCOMPARE(form.ui().tabRow->currentIndex(), toTab);
    // The key moved and typed nothing: no tab character, no page moved in the note left.
    if (toTab == fromTab)
        QCOMPARE(form.ui().memo1->noteText(), before);
    QVERIFY(!form.note().modified());
    fx.close();
    QCOMPARE(fx.readFile(u"0-2.txt"_s), QByteArray("note three"));
}

void KeysTest::redoWhereTheFocusIs_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("key"); // 0: the Edit menu's command
    QTest::addColumn<int>("modifiers");
    const int ctrl = int(Qt::ControlModifier);
    const int ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
    for (const QString &where : {u"note"_s, u"temporary window"_s, u"grid"_s, u"cell editor"_s}) {
        QTest::addRow("%s, Shift+Ctrl+Z", qPrintable(where)) << where << int(Qt::Key_Z) << ctrlShift;
        QTest::addRow("%s, Ctrl+Y", qPrintable(where)) << where << int(Qt::Key_Y) << ctrl;
        QTest::addRow("%s, menu", qPrintable(where)) << where << 0 << 0;
    }
}

void KeysTest::redoWhereTheFocusIs()
{
    QFETCH(QString, where);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    FormFixture fx;
    writeNotebook(fx, u"[Pennard\\View]\nTempMemoVis=1\n"_s);
    MainWindow &form = fx.start();
    activate(form);
    Actions &a = form.actions();
    auto redo = [&] {
        if (key == 0)
            a.redo->trigger();
        else
            press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    };

    if (where == u"note"_s || where == u"temporary window"_s) {
        QPlainTextEdit *edit = where == u"note"_s ? form.ui().memo1 : form.ui().MemoTemporary;
        QPlainTextEdit *other = edit == form.ui().memo1 ? form.ui().MemoTemporary : form.ui().memo1;
        const QString before = edit->toPlainText();
        const QString otherBefore = other->toPlainText();
        edit->setFocus();
        edit->moveCursor(QTextCursor::End);
        typeText(edit, u" more"_s);
        a.undo->trigger();
        QCOMPARE(edit->toPlainText(), before);
        redo();
        QCOMPARE(edit->toPlainText(), before + u" more"_s);
        QCOMPARE(other->toPlainText(), otherBefore);
        return;
    }

    QVERIFY(form.navigation().goToTab(1));
    clickCell(form, 1, 1);
    typeInGrid(u"99"_s);
    if (where == u"grid"_s) {
        pressKey(Qt::Key_Return);
        QCOMPARE(cell(form, 1, 1), u"99"_s);
        a.undo->trigger();
        QCOMPARE(cell(form, 1, 1), u"1"_s);
        QCOMPARE(QApplication::focusWidget(), form.ui().TableStringGrid1);
        redo();
        QCOMPARE(cell(form, 1, 1), u"99"_s);
        // Once given back, Redo has nothing more to give; Undo takes it back again.
        redo();
        QCOMPARE(cell(form, 1, 1), u"99"_s);
        a.undo->trigger();
        QCOMPARE(cell(form, 1, 1), u"1"_s);
    } else {
        auto *cellEditor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(cellEditor);
        const QString typed = cellEditor->text();
        a.undo->trigger();
        QVERIFY(cellEditor->text() != typed);
        redo();
        QCOMPARE(cellEditor->text(), typed);
        pressKey(Qt::Key_Return);
        QCOMPARE(cell(form, 1, 1), typed);
    }
    const QByteArray kept = "apple\r\n" + cell(form, 1, 1).toLatin1() + "\r\n";
    fx.close();
    QVERIFY(fx.readFile(u"0-1.txt"_s).contains(kept));
}

void KeysTest::gridRedoEndsWithTheCell()
{
    // The text an undo took belongs to its cell alone, and typing over it ends it.
    FormFixture fx;
    writeNotebook(fx);
    MainWindow &form = fx.start();
    activate(form);
    Actions &a = form.actions();
    QVERIFY(form.navigation().goToTab(1));
    clickCell(form, 1, 1);
    typeInGrid(u"99"_s);
    pressKey(Qt::Key_Return);
    a.undo->trigger();
    QCOMPARE(cell(form, 1, 1), u"1"_s);
    clickCell(form, 2, 1);
    a.redo->trigger();
    QCOMPARE(cell(form, 1, 2), u"2"_s);
    QCOMPARE(cell(form, 1, 1), u"1"_s);

    clickCell(form, 1, 1);
    typeInGrid(u"5"_s);
    pressKey(Qt::Key_Return);
    a.undo->trigger();
    QCOMPARE(cell(form, 1, 1), u"1"_s);
    typeInGrid(u"7"_s);
    pressKey(Qt::Key_Return);
    QCOMPARE(cell(form, 1, 1), u"7"_s);
    a.redo->trigger();
    QCOMPARE(cell(form, 1, 1), u"7"_s);
}

void KeysTest::panesInOrder_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("as the program starts")
        << QString() << 0 << QStringList{u"memo1"_s, u"ListBoxSubTabs"_s, u"tabRow"_s, u"Categories"_s};
    QTest::newRow("every pane shown") << u"[Pennard\\View]\nTreeBar=1\nTempMemoVis=1\n"_s << 0
                                      << QStringList{u"memo1"_s,     u"ListBoxSubTabs"_s, u"tabRow"_s,
                                                     u"TreeView1"_s, u"Categories"_s,     u"MemoTemporary"_s};
    QTest::newRow("no SubTab list") << u"[Pennard\\View]\nShowSubtabsOnNote=0\nTempMemoVis=1\n"_s << 0
                                    << QStringList{u"memo1"_s, u"tabRow"_s, u"Categories"_s, u"MemoTemporary"_s};
    QTest::newRow("a table note") << QString() << 1
                                  << QStringList{u"TableStringGrid1"_s, u"ListBoxSubTabs"_s, u"tabRow"_s,
                                                 u"Categories"_s};
}

void KeysTest::panesInOrder()
{
    QFETCH(QString, settings);
    QFETCH(int, tab);
    QFETCH(QStringList, order);
    FormFixture fx;
    writeNotebook(fx, settings);
    MainWindow &form = fx.start();
    activate(form);
    QVERIFY(form.navigation().goToTab(tab));
    QWidget *note = tab == 1 ? static_cast<QWidget *>(form.ui().TableStringGrid1) : form.ui().memo1;
    note->setFocus();
    QCOMPARE(focusName(), order.first());

    // Round the panes forward, back to the note.
    QStringList forward;
    for (qsizetype i = 0; i < order.size(); ++i) {
        press(Qt::Key_F8);
        forward << focusName();
    }
    QCOMPARE(forward, order.mid(1) << order.first());

    // And back with Shift+F6, and Shift+F8.
    QStringList backward;
    for (qsizetype i = 0; i < order.size(); ++i) {
        press(i % 2 ? Qt::Key_F8 : Qt::Key_F6, Qt::ShiftModifier);
        backward << focusName();
    }
    QStringList reversed(order.rbegin(), order.rend());
    QCOMPARE(backward, reversed);
    QCOMPARE(form.position().currentTab, tab);
    QVERIFY(!form.note().modified());
}

void KeysTest::tabRowFromTheKeyboard()
{
    FormFixture fx;
    writeNotebook(fx);
    fx.writeFile(u"tab0.tbs"_s, "one\r\ntwo\r\nthree\r\nfour\r\n");
    fx.writeFile(u"0-1.txt"_s, "note two");
    fx.writeFile(u"0-3.txt"_s, "note four");
    MainWindow &form = fx.start();
    activate(form);
    TabRow *row = form.ui().tabRow;
    // A click on a tab gives the row the focus, as it does in other programs.
    QCOMPARE(row->focusPolicy(), Qt::StrongFocus);
    press(Qt::Key_F8);
    press(Qt::Key_F8);
    QCOMPARE(QApplication::focusWidget(), row);

    // Each key shows its note as a click does, and the next key still moves in the row.
    const std::pair<Qt::Key, int> moves[] = {
        {Qt::Key_Right, 1}, {Qt::Key_End, 3}, {Qt::Key_Left, 2}, {Qt::Key_Home, 0}, {Qt::Key_Home, 0}};
    for (const auto &[key, tab] : moves) {
        press(key);
        QCOMPARE(form.position().currentTab, tab);
        QCOMPARE(row->currentIndex(), tab);
        QCOMPARE(QApplication::focusWidget(), row);
    }
    press(Qt::Key_End);
    QCOMPARE(form.ui().memo1->noteText(), u"note four"_s);

    // Return goes into the note shown.
    press(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), form.ui().memo1);
    QCOMPARE(form.position().currentTab, 3);
}

void KeysTest::subTabListFromTheKeyboard()
{
    FormFixture fx;
    writeNotebook(fx);
    MainWindow &form = fx.start();
    activate(form);
    QListWidget *list = form.ui().ListBoxSubTabs;
    QVERIFY(list->isVisible());
    QCOMPARE(list->count(), 4); // [TOP], two SubTabs, [BOTTOM]
    press(Qt::Key_F8);
    QCOMPARE(QApplication::focusWidget(), list);

    list->setCurrentRow(0);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    QCOMPARE(list->currentRow(), 2);
    // Moving in the list picks nothing yet.
    QCOMPARE(form.ui().memo1->textCursor().blockNumber(), 0);
    QCOMPARE(QApplication::focusWidget(), list);

    // Return picks the SubTab as a click does: the note at its line, with the focus.
    press(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), form.ui().memo1);
    QCOMPARE(form.ui().memo1->textCursor().block().text(), u"__________"_s);
    QCOMPARE(form.ui().memo1->textCursor().blockNumber(), 3);
    QCOMPARE(form.subTabs().lastEntry(), 2);

    press(Qt::Key_F8);
    press(Qt::Key_End);
    QCOMPARE(list->currentRow(), 3);
    press(Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(form.ui().memo1->textCursor().atEnd());
    press(Qt::Key_F8);
    press(Qt::Key_Home);
    press(Qt::Key_Return);
    QCOMPARE(form.ui().memo1->textCursor().position(), 0);
    QVERIFY(!form.note().modified());
}

void KeysTest::stampKeepsItsKey()
{
    // F6 was Time and Date Stamp before the panes had keys, and stays so.
    FormFixture fx;
    writeNotebook(fx);
    MainWindow &form = fx.start();
    activate(form);
    const QString before = form.ui().memo1->noteText();
    press(Qt::Key_F6);
    QCOMPARE(QApplication::focusWidget(), form.ui().memo1);
    QVERIFY(form.ui().memo1->noteText().size() > before.size());
    QVERIFY(form.note().modified());
}

void KeysTest::tabKeyFromACellEditor()
{
    // The text typed into a cell goes with the note it leaves.
    FormFixture fx;
    writeNotebook(fx);
    MainWindow &form = fx.start();
    activate(form);
    QVERIFY(form.navigation().goToTab(1));
    clickCell(form, 1, 1);
    typeInGrid(u"99"_s);
    QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(form.position().currentTab, 2);
    QVERIFY(fx.readFile(u"0-1.txt"_s).contains("apple\r\n99"));
}

void KeysTest::undoAndRedoLeaveALockedText_data()
{
    QTest::addColumn<bool>("table");
    QTest::newRow("note") << false;
    QTest::newRow("table") << true;
}

void KeysTest::undoAndRedoLeaveALockedText()
{
    // Lock Text keeps the text as it is: the edits made before it are not undone or redone into it.
    QFETCH(bool, table);
    FormFixture fx;
    writeNotebook(fx);
    MainWindow &form = fx.start();
    activate(form);
    Actions &a = form.actions();
    auto shown = [&] { return table ? cell(form, 1, 1) : form.ui().memo1->noteText(); };
    if (table) {
        QVERIFY(form.navigation().goToTab(1));
        clickCell(form, 1, 1);
        typeInGrid(u"99"_s);
        pressKey(Qt::Key_Return);
    } else {
        typeAtEnd(form, u" more"_s);
    }
    a.save->trigger();
    const QString typed = shown();

    // Locked with an edit to undo: Undo leaves it.
    a.lockText->trigger();
    QVERIFY(form.held().LockText);
    a.undo->trigger();
    QCOMPARE(shown(), typed);
    QVERIFY(!form.note().modified());

    // Unlocked, Undo takes the edit back; locked again, Redo does not bring it.
    a.lockText->trigger();
    QVERIFY(!form.held().LockText);
    a.undo->trigger();
    const QString undone = shown();
    QVERIFY(undone != typed);
    a.save->trigger();
    a.lockText->trigger();
    a.redo->trigger();
    QCOMPARE(shown(), undone);
    QVERIFY(!form.note().modified());
    fx.close();
    QCOMPARE(fx.readFile(table ? u"0-1.txt"_s : u"0-0.txt"_s).contains(table ? "99" : "more"), false);
}

QUILLMARK_TEST(KeysTest)
#include "tst_keys.moc"
