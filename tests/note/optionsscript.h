// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Running the Options dialog from a test, and reading what the window and the settings file show.

#include "settings/optionsdialog.h"
#include "store/inifile.h"
#include "support/formfixture.h"
#include "widgets/noteeditor.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

#include <functional>

namespace optionstest {

using namespace Qt::StringLiterals;

enum class Close { OK, Cancel, Escape, WindowClosed };

// Runs the Options dialog from the View menu: `clicks` works its controls while it is open, then
// it is closed as `how` says.
inline void runOptions(FormFixture &fx, const std::function<void(TFormOptions &)> &clicks, Close how = Close::OK)
{
    fx.prompts.answerDialog([clicks, how](QDialog &d) {
        auto &dialog = static_cast<TFormOptions &>(d);
        dialog.show();
        clicks(dialog);
        switch (how) {
        case Close::OK:
            dialog.OK->click();
            break;
        case Close::Cancel:
            dialog.Cancel->click();
            break;
        case Close::Escape:
            QTest::keyClick(&dialog, Qt::Key_Escape);
            break;
        case Close::WindowClosed:
            dialog.close();
            break;
        }
        return dialog.result();
    });
    fx.form().actions().options->trigger();
}

inline QString storedValue(const FormFixture &fx, const QString &group, const QString &key)
{
    ini::IniFile file(fx.settingsFile());
    if (!file.load() || !file.contains(group, key))
        return u"<missing>"_s;
    return file.value(group, key);
}

inline QRect placeOf(MainWindow &form, const QWidget *widget)
{
    return QRect(widget->mapTo(&form, QPoint(0, 0)), widget->size());
}

inline QColor base(const QWidget *widget)
{
    return widget->palette().color(QPalette::Base);
}

inline QColor swatchColor(const QFrame *shape)
{
    return shape->palette().color(QPalette::Window);
}

inline QTextCharFormat formatAt(const MainWindow &form, int block, int column)
{
    QTextCursor cursor(form.ui().memo1->document());
    cursor.setPosition(form.ui().memo1->document()->findBlockByNumber(block).position() + column + 1);
    return cursor.charFormat();
}

inline QStringList entries(const MainWindow &form)
{
    QStringList list;
    for (int i = 0; i < form.ui().ListBoxSubTabs->count(); ++i)
        list << form.ui().ListBoxSubTabs->item(i)->text();
    return list;
}

// The first note: a SubTab titled "Shopping list" and a web address.
inline const QByteArray FirstNote = "Intro http://example.com/x\r\n__________\r\nShopping list\r\nmilk\r\n";

struct Stored
{
    QString group;
    QString key;
    QString value;
};

inline const QString View = u"Pennard\\View"_s;
inline const QString Text = u"Pennard\\Text"_s;
inline const QString Colors = u"Pennard\\Colors"_s;
inline const QString SizesGroup = u"Pennard\\Sizes"_s;
inline const QString Tables = u"Pennard\\Tables"_s;
inline const QString Options = u"Pennard\\Options"_s;

} // namespace optionstest
