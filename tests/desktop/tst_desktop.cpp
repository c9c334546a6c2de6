// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program on a real X server (Xvfb): what the window manager and the user see of it.

#include "app/qtprompts.h"
#include "dialogs/categoriesdialog.h"
#include "support/formfixture.h"
#include "support/testregistry.h"
#include "window/mainwindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace {

xcb_connection_t *connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(const char *name)
{
    xcb_connection_t *c = connection();
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}

// The title the window manager shows: the window's _NET_WM_NAME property as set on the server.
QString titleOnTheServer(const QWidget *widget)
{
    xcb_connection_t *c = connection();
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(c, 0, xcb_window_t(widget->winId()), atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 1024);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr);
    QString title;
    if (reply) {
        title = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply)),
                                  xcb_get_property_value_length(reply));
        free(reply);
    }
    return title;
}

// The window manager hints of a window: flags, functions, decorations (Motif's layout).
QList<quint32> motifHints(const QWidget *widget)
{
    xcb_connection_t *c = connection();
    const xcb_atom_t hints = atom("_MOTIF_WM_HINTS");
    const xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, xcb_window_t(widget->winId()), hints, hints, 0, 5);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr);
    QList<quint32> values;
    if (reply) {
        const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply));
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            values << data[i];
        free(reply);
    }
    return values;
}

} // namespace

class DesktopTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void windowTitleIsTheProgramsOwn();
    void dialogCaptionsAreTheirOwn();
    void categoriesDialogHasNoCloseBox();
    void stayOnTopKeepsTheWindowInPlace();
};

void DesktopTest::initTestCase()
{
    if (!connection())
        QSKIP("no X server: this test runs under Xvfb");
}

void DesktopTest::windowTitleIsTheProgramsOwn()
{
    FormFixture fx;
    fx.writeFile(u"categori"_s, "Work%80\r\n");
    MainWindow &form = fx.start();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QString expected = u"Quillmark  [Work%80]  "_s + fx.startFolder();
    QCOMPARE(form.windowTitle(), expected);
    QTRY_COMPARE(titleOnTheServer(&form), expected);
}

void DesktopTest::dialogCaptionsAreTheirOwn()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QtPrompts prompts(&form);
    QString seen;
    // The input box is modal: look at it from the event loop it runs, then close it.
    QTimer::singleShot(0, &form, [&seen] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box)
            return;
        if (QTest::qWaitForWindowExposed(box))
            QTRY_VERIFY_WITH_TIMEOUT(!titleOnTheServer(box).isEmpty(), 5000);
        seen = titleOnTheServer(box);
        box->close();
    });
    QVERIFY(!prompts.inputBox(u"Add New Tab"_s, u"Enter the Name of the new Tab"_s, u"tab4"_s, false));
    QCOMPARE(seen, u"Add New Tab"_s);
}

void DesktopTest::categoriesDialogHasNoCloseBox()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QtPrompts prompts(&form);
    TEditForm &dialog = form.editForm();
    dialog.prepare(form.categoryList().entries, form.position().currentCategory);
    Qt::WindowFlags flags;
    QList<quint32> motif;
    QTimer::singleShot(0, &form, [&] {
        if (QTest::qWaitForWindowExposed(&dialog)) {
            flags = dialog.windowFlags();
            motif = motifHints(&dialog);
        }
        dialog.CloseChanges->click();
    });
    prompts.execDialog(dialog);
    // Close is the way out: the window manager is told the window has no close function
    // (Motif functions without "all" and without "close").
    QVERIFY(!(flags & Qt::WindowCloseButtonHint));
    QVERIFY2(motif.size() >= 2 && (motif[0] & 1u), "no window functions told");
    QCOMPARE(motif[1] & (1u | 32u), 0u);
    QVERIFY(!dialog.isVisible());
}

void DesktopTest::stayOnTopKeepsTheWindowInPlace()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.move(120, 90);
    form.resize(640, 470);
    QTRY_COMPARE(form.geometry().size(), QSize(640, 470));
    const QRect place = form.geometry();

    // The X window is made anew with the flag: it comes back shown, where it was and as large.
    for (const bool on : {true, false}) {
        form.actions().stayOnTop->trigger();
        QCOMPARE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint), on);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(form.geometry(), place);
    }
}

QUILLMARK_TEST(DesktopTest)

#include "tst_desktop.moc"
