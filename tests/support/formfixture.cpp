// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "formfixture.h"

#include "core/notelifecycle.h"
#include "table/tablemodel.h"
#include "widgets/noteeditor.h"
#include "widgets/tablegrid.h"
#include "widgets/tabrow.h"
#include "window/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// Runs the main window in folders of the fixture's own and drives it as a user would. The
// constructor points the XDG variables and the current folder there, and the destructor puts the
// earlier ones back. A test usually writes its files and settings first, then calls start(), which
// replaces any window still open. The free functions send key and mouse events to that window,
// wait for its pending work, or read what it shows.
FormFixture::FormFixture()
    : m_previousFolder(QDir::currentPath())
    , m_previousConfig(qgetenv("XDG_CONFIG_HOME"))
    , m_previousState(qgetenv("XDG_STATE_HOME"))
    , m_previousData(qgetenv("XDG_DATA_HOME"))
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_state.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
    QDir::setCurrent(m_start.path());
}

FormFixture::~FormFixture()
{
    // The window goes first, so that whatever it does while closing still meets the test's folders
    // and variables.
    close();
    QDir::setCurrent(m_previousFolder);
    // qgetenv() gives an empty array for an unset variable, so empty here means the variable is
    // removed again.
    if (m_previousConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_previousConfig);
    if (m_previousState.isEmpty())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", m_previousState);
    if (m_previousData.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", m_previousData);
}

QString FormFixture::startFolder() const
{
    return m_start.path() + u'/';
}

QString FormFixture::path(const QString &relative) const
{
    return m_start.filePath(relative);
}

QString FormFixture::settingsFile() const
{
    return m_config.filePath(u"Orvane.ini"_s);
}

void FormFixture::writeFile(const QString &relative, const QByteArray &bytes) const
{
    const QString target = path(relative);
    // Parent folders are made as needed: "a/b.txt" first creates "a".
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write test file %s", qPrintable(target));
}

QByteArray FormFixture::readFile(const QString &relative) const
{
    QFile file(path(relative));
    // A file that cannot be opened reads as empty, just like one without content; exists() tells a
    // missing file apart.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool FormFixture::exists(const QString &relative) const
{
    return QFileInfo::exists(path(relative));
}

void FormFixture::writeSettings(const QString &iniText) const
{
    QString text = iniText;
    // The text is expected with bare \n: "[A]\nB=1" is written as "[A]\r\nB=1", while an existing
    // \r\n would gain a second \r.
    text.replace(u"\n"_s, u"\r\n"_s);
    QFile file(settingsFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the settings file");
    file.write(text.toUtf8());
}

MainWindow &FormFixture::start()
{
    // References from an earlier start() end here. The folders stay, so a second start meets the
    // files and settings the first one left.
    close();
    QDir::setCurrent(m_start.path());
    m_form = std::make_unique<MainWindow>(prompts);
    m_form->show();
    m_form->OpenWorkingFolder();
    return *m_form;
}

MainWindow &FormFixture::start(const QString &requestedFolder)
{
    close();
    QDir::setCurrent(m_start.path());
    m_form = std::make_unique<MainWindow>(prompts);
    m_form->setStartFolder(requestedFolder);
    // The order of the program's own start: the notebook is claimed before the window is shown.
    if (m_form->ClaimWorkingFolder()) {
        m_form->show();
        m_form->OpenWorkingFolder();
    }
    // When the claim is refused, the window returned exists but was neither shown nor given its
    // folder to open.
    return *m_form;
}

void FormFixture::close()
{
    if (!m_form)
        return;
    m_form->close();
    m_form.reset();
}

void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c == u'\n')
            QTest::keyClick(widget, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void clickTab(MainWindow &form, int index)
{
    QTest::mouseClick(form.ui().tabRow, Qt::LeftButton, {}, form.ui().tabRow->tabRect(index).center());
}

void typeAtEnd(MainWindow &form, const QString &text)
{
    form.ui().memo1->moveCursor(QTextCursor::End);
    typeText(form.ui().memo1, text);
}

void activate(MainWindow &form)
{
    QApplication::setActiveWindow(&form);
    // A failed QVERIFY leaves only this helper: the test is marked as failed, but its function
    // runs on after the call.
    QVERIFY(QTest::qWaitForWindowActive(&form));
}

QString panel(const MainWindow &form, int i)
{
    return form.ui().panels[i]->text();
}

void typeInGrid(const QString &text)
{
    for (const QChar c : text) {
        // Focus is looked up for every character, because the first one may open a cell editor
        // that must receive the rest. The text should be ASCII, as each character is narrowed to
        // char.
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, char(c.unicode()));
    }
}

void pressKey(Qt::Key key)
{
    QWidget *target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyPress(target, key);
    QCoreApplication::processEvents();
    // The press may have closed an editor or moved the focus, so the release goes to whichever
    // widget has it now; the earlier pointer may no longer be valid.
    target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyRelease(target, key);
}

bool waitForNote(MainWindow &form, int timeoutMs)
{
    return QTest::qWaitFor([&form] { return !form.lifecycle().loading(); }, timeoutMs);
}

bool runDeferredCalls(int timeoutMs)
{
    bool ran = false;
    // Queued last, so zero-delay calls queued before it have had their turn once the flag is set.
    QTimer::singleShot(0, qApp, [&ran] { ran = true; });
    return QTest::qWaitFor([&ran] { return ran; }, timeoutMs);
}

void clickCell(MainWindow &form, int gridRow, int column)
{
    TableGrid *grid = form.ui().TableStringGrid1;
    // Grid rows count from 1 below the heading: row 1 is model row 0, and row 0 gives -1, an
    // invalid index that fails the check below.
    const QModelIndex index = grid->model()->index(gridRow - 1, column);
    QVERIFY(index.isValid());
    grid->scrollTo(index);
    // Read before the click, which itself selects the cell.
    const bool wasSelected = grid->selectionModel()->isSelected(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    QCOMPARE(grid->currentIndex(), index);
    // A click on a cell already selected is expected to open its editor, perhaps after a delay, so
    // the check is retried until a line edit has the focus.
    if (wasSelected && grid->editTriggers() != QAbstractItemView::NoEditTriggers)
        QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
}

QString cell(MainWindow &form, int column, int gridRow)
{
    // Here gridRow is passed unshifted, unlike the model row in clickCell(), and the column comes
    // first.
    return form.ui().TableStringGrid1->tableModel()->grid().cell(column, gridRow);
}
