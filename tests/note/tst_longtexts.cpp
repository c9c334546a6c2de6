// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Dialogs with texts of any length: a language file's very long values, a caption longer than
// its prompt. Every dialog stays on the screen with its buttons, and shows its caption.

#include "app/qtprompts.h"
#include "settings/optionsdialog.h"
#include "support/formfixture.h"
#include "support/testregistry.h"
#include "widgets/actions.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontMetrics>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Every value of the shipped language file made 5,000 characters long, in words.
QByteArray longLanguageFile()
{
    // An unreadable file gives an empty result instead of a failure here. The checks for texts
    // over 1,000 characters in two of the tests keep a run on short texts from passing.
    QFile shipped(QStringLiteral(QUILLMARK_DATA_DIR "/Language/Ldeutsch.ini"));
    if (!shipped.open(QIODevice::ReadOnly))
        return {};
    QByteArray words;
    // The phrase is 17 characters long, so 295 rounds give 5,015 characters and the cut below
    // brings them to exactly 5,000.
    while (words.size() < 5000)
        words += "Sehr langer Text ";
    words.truncate(5000);
    QByteArray out;
    // Splitting at the line feed leaves a carriage return on each line of a CRLF file. Trimming,
    // or replacing the value, drops it before the line end is added again.
    for (const QByteArray &line : shipped.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        // Only a line with a key before its equals sign gets the long value: "OK=Ja" keeps "OK="
        // and loses "Ja". Section headers and lines without a key pass through, so the file keeps
        // its structure.
        out += (eq > 0 && !line.startsWith('[') ? line.left(eq + 1) + words : line.trimmed()) + "\r\n";
    }
    return out;
}

// The answer to the file prompt is queued before the action is triggered, because the action asks
// for the file while it runs.
void loadLongLanguage(FormFixture &fx)
{
    fx.writeFile(u"Language/Llang.ini"_s, longLanguageFile());
    fx.prompts.answerFile(fx.path(u"Language/Llang.ini"_s));
    fx.form().actions().loadFromFile->trigger();
}

QRect available(const QWidget *widget)
{
    return widget->screen()->availableGeometry();
}

// A child's own geometry is relative to its parent. Mapping the corner to global coordinates makes
// the result comparable with available().
QRect onScreen(const QWidget *widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// What a real input box over the window looked like while it was open.
struct SeenBox
{
    QRect frame;
    QRect screen;
    QList<QRect> buttons;
    // Starts as false, so a box that never appeared fails the checks instead of passing with an
    // empty button list.
    bool buttonsShown = false;
};

// Runs ask, which must open a modal box and return once that box is closed, and hands back what
// was measured meanwhile. The timer is set first because ask blocks; its reference to seen holds
// because seen outlives that call.
SeenBox seeModal(MainWindow &form, const std::function<void(QtPrompts &)> &ask)
{
    SeenBox seen;
    QtPrompts real(&form);
    // The box is modal: look at it from the event loop it runs, then close it.
    QTimer::singleShot(0, &form, [&seen] {
        QWidget *box = QApplication::activeModalWidget();
        // Without a modal box the result keeps its defaults, and the callers' isValid() or
        // buttonsShown checks fail on them.
        if (!box)
            return;
        seen.frame = box->frameGeometry();
        seen.screen = available(box);
        seen.buttonsShown = true;
        for (const QPushButton *button : box->findChildren<QPushButton *>()) {
            seen.buttons << onScreen(button);
            seen.buttonsShown = seen.buttonsShown && button->isVisible();
        }
        // Closing the box ends its event loop. Without this, ask would wait for a user and the
        // test would hang.
        box->close();
    });
    ask(real);
    return seen;
}

// Replays a question that the scripted prompts recorded, so the real box is measured with the very
// texts the program passed.
SeenBox seeInputBox(MainWindow &form, const ScriptedPrompts::Asked &asked)
{
    return seeModal(form, [&asked](QtPrompts &real) { real.inputBox(asked.caption, asked.text, asked.value, false); });
}

} // namespace

class LongTextsTest : public QObject
{
    Q_OBJECT
private slots:
    void optionsDialogStaysOnTheScreen();
    void calendarPromptStaysOnTheScreen();
    void printHeaderPromptShowsItsCaption();
    void questionStaysOnTheScreen();
};

void LongTextsTest::optionsDialogStaysOnTheScreen()
{
    FormFixture fx;
    fx.start();
    loadLongLanguage(fx);
    QVERIFY(fx.prompts.failures().isEmpty());

    QRect frame;
    QRect screen;
    QList<QRect> buttons;
    QString okTip;
    bool exposed = false;
    // The handler only collects values, and the checks follow after the trigger. QVERIFY leaves
    // its function with a plain return, which does not fit a lambda that returns the dialog's
    // result.
    fx.prompts.answerDialog([&](QDialog &d) {
        auto &dialog = static_cast<TFormOptions &>(d);
        dialog.show();
        // The frame is read only after the window is exposed, since the window system may settle
        // its size and place while showing it.
        exposed = QTest::qWaitForWindowExposed(&dialog);
        frame = dialog.frameGeometry();
        screen = available(&dialog);
        // A hidden button is stored as an empty rectangle, which the isEmpty() check below turns
        // into a failure.
        for (const QWidget *button : {dialog.OK, dialog.Cancel})
            buttons << (button->isVisible() ? onScreen(button) : QRect());
        okTip = dialog.OK->toolTip();
        dialog.Cancel->click();
        return dialog.result();
    });
    fx.form().actions().options->trigger();
    QVERIFY(fx.prompts.failures().isEmpty());
    QVERIFY(exposed);
    QVERIFY2(screen.contains(frame), qPrintable(u"%1 in %2"_s.arg(frame.width()).arg(screen.width())));
    for (const QRect &button : std::as_const(buttons))
        QVERIFY(!button.isEmpty() && screen.contains(button));
    // A text cut to fit is there whole in its tool tip.
    QVERIFY(okTip.contains(u"Sehr langer Text"_s));
    QVERIFY(okTip.size() > 1000);
}

void LongTextsTest::calendarPromptStaysOnTheScreen()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    loadLongLanguage(fx);
    fx.prompts.cancelText();
    form.actions().addMonthlyCalendar->trigger();
    const QList<ScriptedPrompts::Asked> asked = fx.prompts.askedOfKind(u"input"_s);
    QCOMPARE(asked.size(), 1);
    // Confirms that the long language reached this prompt; with a short text the size checks below
    // would prove nothing.
    QVERIFY(asked[0].text.size() > 1000);

    const SeenBox seen = seeInputBox(form, asked[0]);
    QVERIFY(seen.frame.isValid());
    QVERIFY2(seen.screen.contains(seen.frame),
             qPrintable(u"%1 in %2"_s.arg(seen.frame.width()).arg(seen.screen.width())));
    QVERIFY(seen.buttonsShown);
    QCOMPARE(seen.buttons.size(), 2);
    for (const QRect &button : seen.buttons)
        QVERIFY(seen.screen.contains(button));
}

// No long language is loaded here: the caption itself is the long text, and a box only as wide as
// its contents could cut it.
void LongTextsTest::printHeaderPromptShowsItsCaption()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    fx.prompts.cancelText();
    form.actions().printCurrentTab->trigger();
    const QList<ScriptedPrompts::Asked> asked = fx.prompts.askedOfKind(u"input"_s);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].caption, u"Print the current Tab"_s);

    const SeenBox seen = seeInputBox(form, asked[0]);
    // The title bar's font is approximated by the application font in bold. A caption 150 pixels
    // wide in it calls for a frame of at least 250.
    QFont bold = QApplication::font();
    bold.setBold(true);
    // Room for the caption beside the title bar's buttons, and the box on the screen.
    QVERIFY2(seen.frame.width() >= QFontMetrics(bold).horizontalAdvance(asked[0].caption) + 100,
             qPrintable(QString::number(seen.frame.width())));
    QVERIFY(seen.screen.contains(seen.frame));
    QVERIFY(seen.buttonsShown);
}

void LongTextsTest::questionStaysOnTheScreen()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    loadLongLanguage(fx);
    // Unticking the menu asks a question in the language's words, with its Yes and No.
    fx.prompts.answerDialog([](QDialog &d) {
        auto &dialog = static_cast<TFormOptions &>(d);
        dialog.ShowMenu2->click();
        dialog.OK->click();
        return dialog.result();
    });
    // Queued before the trigger, because the question comes up while the options action is still
    // running.
    fx.prompts.answerYes();
    form.actions().options->trigger();
    const QList<ScriptedPrompts::Asked> asked = fx.prompts.askedOfKind(u"yesNo"_s);
    QCOMPARE(asked.size(), 1);
    QVERIFY(fx.prompts.texts());

    const SeenBox seen = seeModal(form, [&](QtPrompts &real) {
        // The real prompts get the texts the program gave the scripted ones, so the buttons carry
        // the long words too. The check above keeps this pointer from being null.
        real.setTexts(*fx.prompts.texts());
        real.askYesNo(asked[0].text, asked[0].caption);
    });
    QVERIFY(seen.frame.isValid());
    QVERIFY2(seen.screen.contains(seen.frame),
             qPrintable(u"%1 in %2"_s.arg(seen.frame.width()).arg(seen.screen.width())));
    QVERIFY(seen.buttonsShown);
    QCOMPARE(seen.buttons.size(), 2);
    for (const QRect &button : seen.buttons)
        QVERIFY(seen.screen.contains(button));
}

QUILLMARK_TEST(LongTextsTest)

#include "tst_longtexts.moc"
