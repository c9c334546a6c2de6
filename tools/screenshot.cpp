// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Saves a picture of the main window on a copy of the sample notebook:
// quillmark_screenshot SAMPLE_NOTEBOOK OUT.png. Run under an X server (make screenshot).
#include "app/qtprompts.h"
#include "widgets/application.h"
#include "window/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: quillmark_screenshot SAMPLE_NOTEBOOK OUT.png\n");
        return 2;
    }
    const QString out = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    const QString sample = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    // A user of its own, so that no stored settings change the picture.
    QTemporaryDir home;
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        qputenv(name, home.path().toLocal8Bit() + '/' + name);
    const QString notebook = home.path() + QStringLiteral("/start/notes1");
    QDir().mkpath(notebook);
    if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), sample + u"/."_s, notebook}) != 0)
        return 1;
    QDir::setCurrent(home.path() + QStringLiteral("/start"));

    QApplication app(argc, argv);
    setUpApplication();
    QtPrompts prompts;
    MainWindow form(prompts);
    prompts.setParent(&form);
    if (!form.ClaimWorkingFolder())
        return 1;
    form.resize(1000, 700);
    form.show();
    if (!form.OpenWorkingFolder())
        return 1;
    QTest::qWait(800);
    const bool saved = form.grab().save(out, "PNG");
    std::fprintf(stderr, "icon theme: %s; %s %s\n", qUtf8Printable(QIcon::themeName()),
                 saved ? "saved" : "cannot write", qUtf8Printable(out));
    form.FormDestroy();
    return saved ? 0 : 1;
}
