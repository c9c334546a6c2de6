// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The tray icon: a minimised window goes to the notification area and comes back from it; where
// the desktop has none, or the option is off, minimising works as usual.

#include "note/optionsscript.h"
#include "settings/languagetexts.h"
#include "settings/trayicon.h"
#include "support/testregistry.h"

#include <QCheckBox>
#include <QMenu>

using namespace Qt::StringLiterals;
using namespace optionstest;

// Starts a full window on a form fixture, minimises it and checks where it ends up: hidden behind
// a tray icon, or minimised on the task bar. Whether the desktop has a notification area is set on
// the fixture's prompts before each start, since the window and the option are checked against it
// right after. Clicks on the icon are imitated by emitting its activated signal, and menu choices
// by triggering the actions. Going to the tray is awaited with the event loop running, while
// coming back is checked at once.
class TrayIconTest : public QObject
{
    Q_OBJECT
private slots:
    void minimisedWindowGoesToTheTray_data();
    void minimisedWindowGoesToTheTray();
    void minimisingWorksAsUsualWithoutTray_data();
    void minimisingWorksAsUsualWithoutTray();
    void exitFromTheTray();
    void optionOffWhileInTheTrayBringsTheWindowBack();
};

void TrayIconTest::minimisedWindowGoesToTheTray_data()
{
    // "click" stands for the icon's signal; any other value is the object name of an action, which
    // the test looks up with findChild.
    QTest::addColumn<QString>("restoredBy");
    QTest::addColumn<bool>("maximised");
    QTest::newRow("left click") << u"click"_s << false;
    QTest::newRow("Restore in the tray menu") << u"Restore1"_s << false;
    QTest::newRow("maximised, left click") << u"click"_s << true;
}

void TrayIconTest::minimisedWindowGoesToTheTray()
{
    QFETCH(QString, restoredBy);
    QFETCH(bool, maximised);
    FormFixture fx;
    fx.prompts.trayAvailable = true;
    MainWindow &form = fx.start();
    TrayIcon &tray = form.trayIcon();
    QVERIFY(!tray.inTray());
    QVERIFY(form.optionsDialog().MinimizeonTray1->isEnabled());
    QCOMPARE(tray.icon().toolTip(), u"Quillmark"_s);
    QVERIFY(!tray.icon().icon().isNull());
    QStringList menu;
    for (QAction *action : tray.menu().actions())
        menu << (action->isSeparator() ? u"-"_s : action->text());
    QCOMPARE(menu, (QStringList{u"&Restore"_s, u"-"_s, u"E&xit"_s}));
    if (maximised) {
        form.showMaximized();
        QTRY_VERIFY(form.isMaximized());
    }

    form.showMinimized();
    QTRY_VERIFY(!form.isVisible());
    QVERIFY(tray.inTray());
    QVERIFY(tray.icon().isVisible());

    if (restoredBy == u"click"_s) {
        emit tray.icon().activated(QSystemTrayIcon::Context); // the right button opens the menu only
        QVERIFY(!form.isVisible());
        emit tray.icon().activated(QSystemTrayIcon::Trigger);
    } else {
        form.findChild<QAction *>(restoredBy)->trigger();
    }
    QVERIFY(form.isVisible());
    QVERIFY(!form.isMinimized());
    QCOMPARE(form.isMaximized(), maximised);
    QVERIFY(!tray.inTray());
    QVERIFY(!tray.icon().isVisible());

    // And again, as often as the user likes.
    form.showMinimized();
    QTRY_VERIFY(!form.isVisible());
    emit tray.icon().activated(QSystemTrayIcon::Trigger);
    QVERIFY(form.isVisible());
    QVERIFY(fx.prompts.failures().isEmpty());
}

void TrayIconTest::minimisingWorksAsUsualWithoutTray_data()
{
    QTest::addColumn<bool>("trayAvailable");
    QTest::addColumn<QString>("settings");
    QTest::newRow("no notification area") << false << QString();
    // The row above writes no settings and so runs with the default, which is on; this one has a
    // tray but turns the option off.
    QTest::newRow("Minimize on Tray off") << true << u"[Pennard\\View]\nMinTray=0\n"_s;
}

void TrayIconTest::minimisingWorksAsUsualWithoutTray()
{
    QFETCH(bool, trayAvailable);
    QFETCH(QString, settings);
    FormFixture fx;
    fx.prompts.trayAvailable = trayAvailable;
    if (!settings.isEmpty())
        fx.writeSettings(settings);
    MainWindow &form = fx.start();
    form.showMinimized();
    // With a tray the window would leave for it right after being minimised.
    QVERIFY(runDeferredCalls());
    QVERIFY(form.isMinimized());
    QVERIFY(form.isVisible()); // on the task bar, as usual
    QVERIFY(!form.trayIcon().inTray());
    QVERIFY(!form.trayIcon().icon().isVisible());

    // The option says why it cannot be used; it keeps its setting for a desktop that has one.
    QCheckBox *option = form.optionsDialog().MinimizeonTray1;
    QCOMPARE(option->isEnabled(), trayAvailable);
    QCOMPARE(option->toolTip(), trayAvailable ? QString() : lang::LanguageTexts().text(lang::Message::NoSystemTray));
    QCOMPARE(option->isChecked(), settings.isEmpty());
    fx.close();
    QCOMPARE(storedValue(fx, View, u"MinTray"_s), settings.isEmpty() ? u"1"_s : u"0"_s);
    QCOMPARE(storedValue(fx, View, u"WindowMin"_s), u"1"_s);
}

void TrayIconTest::exitFromTheTray()
{
    FormFixture fx;
    fx.prompts.trayAvailable = true;
    fx.writeFile(u"0-0.txt"_s, "note\r\n");
    MainWindow &form = fx.start();
    typeAtEnd(form, u" typed"_s);
    form.showMinimized();
    QTRY_VERIFY(!form.isVisible());

    form.trayIcon().menu().actions().last()->trigger(); // "Exit"
    // The normal exit: the note saved, the settings written, minimised.
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("note\r\n typed"));
    QCOMPARE(storedValue(fx, View, u"WindowMin"_s), u"1"_s);

    // The next start is minimised to the tray again.
    MainWindow &again = fx.start();
    QTRY_VERIFY(again.trayIcon().inTray());
    QVERIFY(!again.isVisible());
    emit again.trayIcon().icon().activated(QSystemTrayIcon::Trigger);
    QVERIFY(again.isVisible());
    QVERIFY(!again.isMinimized());
    QCOMPARE(again.ui().memo1->noteText(), u"note\n typed"_s);
}

void TrayIconTest::optionOffWhileInTheTrayBringsTheWindowBack()
{
    FormFixture fx;
    fx.prompts.trayAvailable = true;
    MainWindow &form = fx.start();
    form.showMinimized();
    QTRY_VERIFY(form.trayIcon().inTray());
    form.settings().change([](settings::Settings &s) { s.MinTray = false; });
    QVERIFY(!form.trayIcon().inTray());
    QVERIFY(form.isVisible());
    QVERIFY(!form.isMinimized());
}

QUILLMARK_TEST(TrayIconTest)
#include "tst_trayicon.moc"
