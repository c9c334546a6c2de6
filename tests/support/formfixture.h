// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "desktoplanguage.h"
#include "scriptedprompts.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class MainWindow;

// A fresh start folder and a fresh settings file for one test; the main window is built in it on
// the offscreen platform with scripted prompts.
class FormFixture
{
public:
    FormFixture();
    ~FormFixture();
    FormFixture(const FormFixture &) = delete;
    FormFixture &operator=(const FormFixture &) = delete;

    bool isValid() const { return m_start.isValid() && m_config.isValid() && m_state.isValid() && m_data.isValid(); }

    // The start folder, ending in "/".
    QString startFolder() const;
    QString path(const QString &relative) const;
    QString settingsFile() const;
    // The folders of the settings file and of the program's state ($XDG_CONFIG_HOME and
    // $XDG_STATE_HOME while the fixture lives).
    QString configFolder() const { return m_config.path(); }
    QString stateFolder() const { return m_state.path(); }
    // $XDG_DATA_HOME while the fixture lives: the notes' earlier versions are kept there.
    QString dataFolder() const { return m_data.path(); }

    void writeFile(const QString &relative, const QByteArray &bytes) const;
    QByteArray readFile(const QString &relative) const;
    bool exists(const QString &relative) const;
    // Writes the settings file with the given INI text (CR LF is added).
    void writeSettings(const QString &iniText) const;

    // Builds the main window; the start-up runs inside.
    MainWindow &start();
    // Builds it as the program does for a notebook named on the command line.
    MainWindow &start(const QString &requestedFolder);
    MainWindow &form() const { return *m_form; }
    // Closes the window the way the user does, which ends the program in order.
    void close();

    ScriptedPrompts prompts;

private:
    // A first start takes the desktop's language: the tests start in English wherever they run.
    DesktopLanguage m_desktopLanguage{QStringLiteral("LANG=C.UTF-8")};
    QString m_previousFolder;
    QByteArray m_previousConfig;
    QByteArray m_previousState;
    QByteArray m_previousData;
    QTemporaryDir m_start;
    QTemporaryDir m_config;
    QTemporaryDir m_state;
    QTemporaryDir m_data;
    std::unique_ptr<MainWindow> m_form;
};

// Types text into a widget one character at a time, including characters QTest::keyClicks
// cannot send.
void typeText(class QWidget *widget, const QString &text);

// Waits until the shown note is complete: a large note's text arrives from the event loop after
// it is shown. False when it is still loading after `timeoutMs`.
bool waitForNote(MainWindow &form, int timeoutMs = 120000);
// Runs the event loop until the calls put off so far with a zero timer have run: a call put off
// now runs after them. False when it has not after `timeoutMs`.
bool runDeferredCalls(int timeoutMs = 10000);

// What the user does with the window.
void clickTab(MainWindow &form, int index);            // a click on tab `index` of the tab row
void typeAtEnd(MainWindow &form, const QString &text); // typing at the end of the note
void activate(MainWindow &form);                       // the window becomes the active one
QString panel(const MainWindow &form, int i);          // the text of status bar panel i
// Keys go where the keyboard focus is, as they do for the user: in the grid the first one opens
// the cell's editor, the rest go to that editor.
void typeInGrid(const QString &text);
// A key pressed and released where the focus is; a cell's editor closes from the event loop
// between the two, as it does for the user.
void pressKey(Qt::Key key);
// A click on a cell of the shown table by the table's own numbering: row 0 is the header row, so
// gridRow counts from 1. A click on the selected cell opens its editor after the double-click
// time (in a table that can be edited), and keys typed before that are not taken: it waits for it
// as the user does.
void clickCell(MainWindow &form, int gridRow, int column);
// The text of a cell of the shown table, by the table's own numbering.
QString cell(MainWindow &form, int column, int gridRow);
