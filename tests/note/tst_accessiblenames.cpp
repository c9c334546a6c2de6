// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every control of the window and of its dialogs has a name a screen reader can say, from the
// language in use.

#include "dialogs/about.h"
#include "dialogs/categoriesdialog.h"
#include "dialogs/movetocategorydialog.h"
#include "history/trashcommands.h"
#include "history/versionsdialog.h"
#include "output/finddialog.h"
#include "output/printing/selecttabsdialog.h"
#include "output/searchcommands.h"
#include "settings/languagetexts.h"
#include "settings/optionsdialog.h"
#include "support/formfixture.h"
#include "support/testfiles.h"
#include "support/testregistry.h"
#include "texttools/clipbook/clipbook.h"
#include "widgets/actions.h"
#include "widgets/noteeditor.h"
#include "widgets/tabrow.h"
#include "window/mainwindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A control the user can reach or work: what takes the focus, every button and list, and the
// status bar's panels, which a reader speaks on request.
bool isControl(QWidget *w)
{
    if (qobject_cast<QMenu *>(w))
        return false;
    // A view's scroll bars and headers are spoken as part of the view; the hidden editor that
    // carries text elsewhere is never shown.
    if (qobject_cast<QScrollBar *>(w) || qobject_cast<QHeaderView *>(w) || w->objectName() == "memo3"_L1)
        return false;
    if (w->focusPolicy() != Qt::NoFocus)
        return true;
    if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractItemView *>(w) ||
        qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSlider *>(w))
        return true;
    return qobject_cast<QLabel *>(w) && qobject_cast<QStatusBar *>(w->parentWidget());
}

// A name of letters: not empty, not a bare symbol such as "v" or "^" or "...".
bool speakable(const QString &name)
{
    int letters = 0;
    for (const QChar c : name)
        letters += c.isLetter() ? 1 : 0;
    return letters >= 2;
}

QString describe(QWidget *w)
{
    return u"%1 \"%2\" (%3)"_s.arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                                   QAccessible::queryAccessibleInterface(w)
                                       ? QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name)
                                       : u"no interface"_s);
}

// The controls under a widget that a reader cannot name.
QStringList unnamedControls(QWidget *top)
{
    QStringList unnamed;
    QList<QWidget *> widgets = top->findChildren<QWidget *>();
    widgets.prepend(top);
    for (QWidget *w : std::as_const(widgets)) {
        if (!isControl(w))
            continue;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        // On Linux a combo box's name is its value, and it says what it is in its description.
        const bool named =
            iface &&
            speakable(iface->text(qobject_cast<QComboBox *>(w) ? QAccessible::Description : QAccessible::Name));
        if (!named)
            unnamed << describe(w);
    }
    return unnamed;
}

QAccessibleInterface *accessible(QWidget *w)
{
    return QAccessible::queryAccessibleInterface(w);
}

QByteArray germanFile()
{
    return readFile(QStringLiteral(QUILLMARK_DATA_DIR "/Language/Ldeutsch.ini"));
}

void writeNotebook(FormFixture &fx)
{
    fx.writeFile(u"categori"_s, "Work\r\n");
    fx.writeFile(u"tab0.tbs"_s, "Monday\r\n");
    fx.writeFile(u"0-0.txt"_s, "text");
}

} // namespace

class AccessibleNamesTest : public QObject
{
    Q_OBJECT
private slots:
    void everyControlOfTheWindowHasAName()
    {
        FormFixture fx;
        writeNotebook(fx);
        MainWindow &form = fx.start();
        const QStringList unnamed = unnamedControls(&form);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));

        QCOMPARE(accessible(form.ui().memo1)->text(QAccessible::Name), u"Note text"_s);
        QCOMPARE(accessible(form.ui().memo1)->text(QAccessible::Description),
                 u"The text of the note of the current tab"_s);
        QCOMPARE(accessible(form.ui().tabRow)->text(QAccessible::Name), u"Notes of the category"_s);
        QCOMPARE(accessible(form.ui().PasteToTemp1)->text(QAccessible::Name), u"Copy selected text from main window"_s);
        // A panel says what it is before what it shows, and follows what it shows.
        QCOMPARE(accessible(form.ui().panels[0])->text(QAccessible::Name), u"Cursor position: 1 : 1"_s);
        QTest::keyClick(form.ui().memo1, Qt::Key_End);
        QCOMPARE(accessible(form.ui().panels[0])->text(QAccessible::Name), u"Cursor position: 1 : 5"_s);
        QCOMPARE(accessible(form.ui().panels[2])->text(QAccessible::Name), u"Changes"_s);
    }

    void everyControlOfTheDialogsHasAName()
    {
        FormFixture fx;
        writeNotebook(fx);
        MainWindow &form = fx.start();
        // The Edit dialog takes its texts as it is shown.
        form.editForm().prepare({u"Work"_s}, 0);
        const QList<QWidget *> dialogs{&form.optionsDialog(), &form.searches().dialog(),    form.clipBook().window(),
                                       &form.editForm(),      &form.moveToCategoryDialog(), &form.aboutBox()};
        // The dialogs made for one use, as they are filled before they are shown.
        const lang::LanguageTexts &texts = form.session().texts;
        TFormTrash trash(texts, &form);
        TFormVersions versions(texts, &form);
        TSelectTabsForPrint printTabs(texts, fx.prompts, &form);
        printTabs.fill(u"Header"_s, {u"Monday"_s});
        for (QWidget *dialog : dialogs + QList<QWidget *>{&trash, &versions, &printTabs}) {
            QVERIFY(dialog);
            const QStringList unnamed = unnamedControls(dialog);
            QVERIFY2(unnamed.isEmpty(), qPrintable(dialog->objectName() + u":\n"_s + unnamed.join(u'\n')));
        }
    }

    void theNamesFollowTheLanguage()
    {
        FormFixture fx;
        writeNotebook(fx);
        fx.writeSettings(u"[Pennard\\Options]\nLanguage=Ldeutsch.ini\n"_s);
        fx.writeFile(u"Language/Ldeutsch.ini"_s, germanFile());
        MainWindow &form = fx.start();
        QCOMPARE(accessible(form.ui().memo1)->text(QAccessible::Name), u"Notiztext"_s);
        QCOMPARE(accessible(form.ui().tabRow)->text(QAccessible::Name), u"Notizen der Kategorie"_s);
        QCOMPARE(accessible(form.ui().panels[0])->text(QAccessible::Name), u"Cursorposition: 1 : 1"_s);

        form.actions().buildInEnglish->trigger();
        QCOMPARE(accessible(form.ui().memo1)->text(QAccessible::Name), u"Note text"_s);
        QCOMPARE(accessible(form.ui().panels[0])->text(QAccessible::Name), u"Cursor position: 1 : 1"_s);
    }
};

QUILLMARK_TEST(AccessibleNamesTest)
#include "tst_accessiblenames.moc"
