// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program under a real window manager (openbox on Xvfb): frames, stacking and the transient
// dialogs the user sees.

#include "settings/optionsdialog.h"
#include "support/formfixture.h"
#include "support/testregistry.h"
#include "texttools/clipbook/clipbook.h"
#include "widgets/actions.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

xcb_connection_t *connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow()
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

xcb_atom_t atom(const char *name)
{
    xcb_connection_t *c = connection();
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

// The 32-bit values of a window's property.
QList<quint32> windowProperty(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    xcb_connection_t *c = connection();
    const xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, window, name, type, 0, 4096);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr);
    QList<quint32> values;
    if (reply) {
        const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply));
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            values << data[i];
        std::free(reply);
    }
    return values;
}

// The X window a widget has now: QWidget::winId() can still name the one a new window flag
// replaced.
quint32 liveWindow(const QWidget *widget)
{
    return widget->windowHandle() ? quint32(widget->windowHandle()->winId()) : 0;
}

// The window a dialog is transient for, as the window manager reads it.
quint32 transientFor(const QWidget *dialog)
{
    const QList<quint32> values =
        windowProperty(xcb_window_t(liveWindow(dialog)), XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
    return values.isEmpty() ? 0 : values.first();
}

// The program's managed windows from bottom to top, as the window manager stacks them.
QList<quint32> stacking()
{
    return windowProperty(rootWindow(), atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
}

// Whether the window manager keeps the window above the others (_NET_WM_STATE_ABOVE).
bool aboveOthers(const QWidget *widget)
{
    const QList<quint32> states = windowProperty(liveWindow(widget), atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
    return states.contains(atom("_NET_WM_STATE_ABOVE"));
}

// Where the X server has the window's inside, in root coordinates.
QPoint placeOnTheServer(const QWidget *widget)
{
    xcb_connection_t *c = connection();
    const xcb_translate_coordinates_cookie_t cookie =
        xcb_translate_coordinates(c, xcb_window_t(liveWindow(widget)), rootWindow(), 0, 0);
    xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(c, cookie, nullptr);
    QPoint place(-1, -1);
    if (reply) {
        place = QPoint(reply->dst_x, reply->dst_y);
        std::free(reply);
    }
    return place;
}

bool above(const QWidget *upper, const QWidget *lower)
{
    const QList<quint32> order = stacking();
    const qsizetype u = order.indexOf(liveWindow(upper));
    const qsizetype l = order.indexOf(liveWindow(lower));
    return u >= 0 && l >= 0 && u > l;
}

void clickX(MainWindow &form)
{
    form.clipBook().window()->findChild<QToolButton *>(u"SpeedButton1"_s)->click();
}

} // namespace

class WindowManagerTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void stayOnTopAndTheClipBookKeepTheWindowInPlace();
    void stayOnTopFromTheSettingsAtStart();
    void optionsStayAboveTheWindowAfterTheClipBook();

private:
    QProcess m_manager;
};

void WindowManagerTest::initTestCase()
{
    if (!connection())
        QSKIP("no X server: this test runs under Xvfb");
    const QString openbox = QStandardPaths::findExecutable(u"openbox"_s);
    if (openbox.isEmpty())
        QSKIP("openbox is not installed (make deps installs it)");
    m_manager.start(openbox, {u"--sm-disable"_s});
    QVERIFY(m_manager.waitForStarted());
    // The manager is there once it names its check window on the root.
    QTRY_VERIFY_WITH_TIMEOUT(!windowProperty(rootWindow(), atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW).isEmpty(),
                             10000);
    // It names the check window before it takes the first windows: a window mapped in between
    // is never framed. It takes them once it lists a window of ours; a probe shown too early is
    // left alone, and another is tried.
    bool managed = false;
    for (int probes = 0; probes < 15 && !managed; ++probes) {
        QWidget probe;
        probe.show(); // mapped by the manager, if ever: not exposed until then
        managed = QTest::qWaitFor(
            [&] {
                return windowProperty(rootWindow(), atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW)
                    .contains(liveWindow(&probe));
            },
            1000);
    }
    QVERIFY2(managed, "the window manager never took a window in");
}

void WindowManagerTest::cleanupTestCase()
{
    if (m_manager.state() == QProcess::NotRunning)
        return;
    m_manager.terminate();
    if (!m_manager.waitForFinished(5000))
        m_manager.kill();
    m_manager.waitForFinished(5000);
}

void WindowManagerTest::stayOnTopAndTheClipBookKeepTheWindowInPlace()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "intro\r\n__________\r\nTitle A\r\na1");
    MainWindow &form = fx.start();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const quint32 window = liveWindow(&form);
    // The window manager draws a frame, once it has taken the window in (on a busy machine a
    // moment after it is exposed).
    QTRY_VERIFY(placeOnTheServer(&form) != form.frameGeometry().topLeft());
    const QPoint inside = placeOnTheServer(&form);

    // Round after round: above the others while the flag says so, on the same X window, in its
    // place; "X" takes it off the top.
    for (int round = 0; round < 3; ++round) {
        form.actions().stayOnTop->trigger();
        QTRY_VERIFY(aboveOthers(&form));
        QCOMPARE(liveWindow(&form), window);
        QCOMPARE(placeOnTheServer(&form), inside);

        form.actions().clipBook->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(form.clipBook().window()));
        QTRY_VERIFY(!form.isVisible());
        clickX(form);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(!form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QTRY_VERIFY(!aboveOthers(&form));
        QCOMPARE(liveWindow(&form), window);
        QTRY_COMPARE(placeOnTheServer(&form), inside);
    }

    // Hidden and shown again while on top (the tray): still above the others.
    form.actions().stayOnTop->trigger();
    QTRY_VERIFY(aboveOthers(&form));
    form.hide();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY(aboveOthers(&form));
    QTRY_COMPARE(placeOnTheServer(&form), inside);
}

void WindowManagerTest::stayOnTopFromTheSettingsAtStart()
{
    FormFixture fx;
    fx.writeSettings(u"[Pennard\\View]\nStayonTop=1\n"_s);
    MainWindow &form = fx.start();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.actions().stayOnTop->isChecked());
    QTRY_VERIFY(aboveOthers(&form));
}

void WindowManagerTest::optionsStayAboveTheWindowAfterTheClipBook()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.actions().stayOnTop->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.actions().clipBook->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(form.clipBook().window()));
    clickX(form);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // "X" took the window out of the always-on-top state; the menu says so.
    QVERIFY(!form.actions().stayOnTop->isChecked());

    // Unticking the menu asks whether to ask again; the dialog stays above the window after it.
    bool dialogShown = false;
    bool windowOnTop = true;
    quint32 dialogTransientFor = 0;
    quint32 window = 0;
    bool dialogAbove = false;
    bool deferredRan = false;
    fx.prompts.answerDialog([&](QDialog &dialog) {
        dialog.show();
        dialogShown = QTest::qWaitForWindowExposed(&dialog);
        static_cast<TFormOptions &>(dialog).ShowMenu2->click();
        deferredRan = runDeferredCalls();
        windowOnTop = form.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        window = liveWindow(&form);
        dialogTransientFor = transientFor(&dialog);
        dialogAbove = QTest::qWaitFor([&] { return above(&dialog, &form); }, 2000);
        dialog.accept();
        return int(QDialog::Accepted);
    });
    fx.prompts.answerNo();
    form.actions().options->trigger();
    QVERIFY(dialogShown);
    QVERIFY(deferredRan);
    QVERIFY(!windowOnTop);
    QCOMPARE(dialogTransientFor, window);
    QVERIFY(dialogAbove);
    QVERIFY(fx.prompts.failures().isEmpty());
    QVERIFY(!form.actions().stayOnTop->isChecked());
}

QUILLMARK_TEST(WindowManagerTest)

#include "tst_windowmanager.moc"
