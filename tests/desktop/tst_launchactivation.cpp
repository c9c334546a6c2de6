// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A window brought to the front for a start the launcher made, on a real X server (Xvfb). The test
// plays the window manager and the launcher: it takes the activation request and the startup
// notification's messages sent to the root window.

#include "app/launchactivation.h"
#include "support/formfixture.h"
#include "support/testregistry.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct FreeEvent
{
    void operator()(void *event) const { std::free(event); }
};

// What reaches the root window of the X server, as the window manager and the launcher see it.
class RootListener
{
public:
    RootListener()
        : m_c(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_c))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        const uint32_t mask =
            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        std::unique_ptr<xcb_generic_error_t, FreeEvent> error(
            xcb_request_check(m_c, xcb_change_window_attributes_checked(m_c, m_root, XCB_CW_EVENT_MASK, &mask)));
        m_listening = !error;
    }
    ~RootListener()
    {
        if (!xcb_connection_has_error(m_c)) {
            xcb_delete_property(m_c, m_root, atom("_NET_SUPPORTED"));
            xcb_delete_property(m_c, m_root, atom("_NET_SUPPORTING_WM_CHECK"));
            xcb_flush(m_c);
        }
        xcb_disconnect(m_c);
    }

    bool listening() const { return m_listening; }

    // The window manager says it takes activation requests, on the root window and on its check
    // window, as it does while it runs. One that `ended` leaves its hints behind on the root window,
    // naming a check window that is gone.
    void supportActivation(bool ended)
    {
        const xcb_atom_t hints[] = {atom("_NET_SUPPORTED"), atom("_NET_ACTIVE_WINDOW")};
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 32, 2, hints);
        const xcb_window_t check = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, check, m_root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        const xcb_atom_t checkAtom = atom("_NET_SUPPORTING_WM_CHECK");
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_root, checkAtom, XCB_ATOM_WINDOW, 32, 1, &check);
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, check, checkAtom, XCB_ATOM_WINDOW, 32, 1, &check);
        if (ended)
            xcb_destroy_window(m_c, check);
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    }

    xcb_atom_t atom(const char *name)
    {
        std::unique_ptr<xcb_intern_atom_reply_t, FreeEvent> reply(
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // The client messages the program has sent so far, in the order they came: those before a
    // mark it sends after them on the same connection, which the X server passes on in order.
    QList<xcb_client_message_event_t> messages()
    {
        QList<xcb_client_message_event_t> got;
        if (!runDeferredCalls())
            return got;
        xcb_connection_t *program = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        xcb_client_message_event_t mark = {};
        mark.response_type = XCB_CLIENT_MESSAGE;
        mark.format = 32;
        mark.window = m_root;
        mark.type = atom("_QUILLMARK_TEST_MARK");
        xcb_send_event(program, 0, m_root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char *>(&mark));
        xcb_flush(program);
        bool marked = false;
        [[maybe_unused]] const bool done = QTest::qWaitFor(
            [&] {
                while (std::unique_ptr<xcb_generic_event_t, FreeEvent> event{xcb_poll_for_event(m_c)}) {
                    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
                        continue;
                    const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event.get());
                    if (message->type == mark.type)
                        return marked = true;
                    got << *message;
                }
                return false;
            },
            10000);
        if (!marked)
            qWarning("the mark sent after the program's messages never came");
        return marked ? got : QList<xcb_client_message_event_t>();
    }

private:
    xcb_connection_t *m_c;
    xcb_window_t m_root = 0;
    bool m_listening = false;
};

} // namespace

class LaunchActivationTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void theStartupIdEndsTheFeedbackAndTimesTheRequest_data();
    void theStartupIdEndsTheFeedbackAndTimesTheRequest();
};

void LaunchActivationTest::initTestCase()
{
    if (QGuiApplication::platformName() != "xcb"_L1)
        QSKIP("no X server: this test runs under Xvfb");
}

void LaunchActivationTest::theStartupIdEndsTheFeedbackAndTimesTheRequest_data()
{
    QTest::addColumn<QByteArray>("startupId");
    QTest::addColumn<QByteArray>("removal");
    QTest::addColumn<QString>("manager"); // "runs" (and takes activation requests), "ended" or "none"
    QTest::addColumn<int>("time");        // of the request; 0: none of ours
    const QByteArray id = "launcher/quillmark-42-host_TIME1234567";
    const QByteArray removal = "remove: ID=\"" + id + '"';
    const QString runs = u"runs"_s;
    QTest::newRow("with the launch's time") << id << removal << runs << 1234567;
    QTest::newRow("quotes in the id") << QByteArray("a\"b\\c_TIME9") << QByteArray("remove: ID=\"a\\\"b\\\\c_TIME9\"")
                                      << runs << 9;
    QTest::newRow("no time in the id") << QByteArray("launch-7") << QByteArray("remove: ID=\"launch-7\"") << runs << 0;
    QTest::newRow("no window manager to ask") << id << removal << u"none"_s << 0;
    QTest::newRow("a window manager that ended") << id << removal << u"ended"_s << 0;
}

void LaunchActivationTest::theStartupIdEndsTheFeedbackAndTimesTheRequest()
{
    QFETCH(QByteArray, startupId);
    QFETCH(QByteArray, removal);
    QFETCH(QString, manager);
    QFETCH(int, time);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Listening from now on: a window manager that redirects the map request would have to map it.
    RootListener root;
    QVERIFY(root.listening());
    if (manager != u"none"_s)
        root.supportActivation(manager == u"ended"_s);

    activateForLaunch(window, QByteArray("not for X11"), startupId);
    const QList<xcb_client_message_event_t> messages = root.messages();
    QByteArray startupInfo;
    QList<xcb_client_message_event_t> activations;
    for (const xcb_client_message_event_t &message : messages) {
        if (message.type == root.atom("_NET_STARTUP_INFO_BEGIN")) {
            QVERIFY(startupInfo.isEmpty());
            startupInfo = QByteArray(reinterpret_cast<const char *>(message.data.data8), 20);
        } else if (message.type == root.atom("_NET_STARTUP_INFO")) {
            startupInfo += QByteArray(reinterpret_cast<const char *>(message.data.data8), 20);
        } else if (message.type == root.atom("_NET_ACTIVE_WINDOW")) {
            activations << message;
        }
    }
    // The message ends at its first NUL.
    QCOMPARE(QByteArray(startupInfo.constData()), removal);
    if (time == 0) {
        // Qt's own request, at the time of the last event it saw, or the focus set directly.
        for (const xcb_client_message_event_t &activation : std::as_const(activations))
            QVERIFY(activation.data.data32[1] != 1234567);
        return;
    }
    QCOMPARE(activations.size(), 1);
    QCOMPARE(activations.first().window, xcb_window_t(window.winId()));
    QCOMPARE(activations.first().data.data32[0], 1u); // a program's own request
    QCOMPARE(activations.first().data.data32[1], uint32_t(time));
}

QUILLMARK_TEST(LaunchActivationTest)
#include "tst_launchactivation.moc"
