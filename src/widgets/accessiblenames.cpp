// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/accessiblenames.h"

#include "settings/languagetexts.h"
#include "widgets/mainwidgets.h"
#include "widgets/noteeditor.h"
#include "widgets/pictureview.h"
#include "widgets/tablegrid.h"
#include "widgets/tabrow.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// A panel of the status bar: its meaning (the widget's accessible description) and then its text.
class StatusPanelAccessible : public QAccessibleWidget
{
public:
    // The StaticText role makes a reader treat the panel as plain text, not as a control to
    // operate.
    explicit StatusPanelAccessible(QLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {}

    // Only the Name is composed here. Description, value and the other kinds come from the base
    // class, as does the Name while no description has been set.
    QString text(QAccessible::Text t) const override
    {
        const QString meaning = widget()->accessibleDescription();
        if (t != QAccessible::Name || meaning.isEmpty())
            return QAccessibleWidget::text(t);
        // The label's text is read at each query, so the name follows what the panel shows. Outer
        // spaces are cut and inner runs become one space: "Cursor position" with " 1 :  1 " gives
        // "Cursor position: 1 : 1". A blank panel gives the meaning alone, without a dangling
        // colon.
        const QString shown = static_cast<QLabel *>(widget())->text().simplified();
        return shown.isEmpty() ? meaning : meaning + u": "_s + shown;
    }
};

bool isStatusPanel(QObject *object)
{
    // The order matters: isWidgetType must hold before the static_cast to QWidget. The label has
    // to sit directly in the status bar, as only its immediate parent is looked at.
    return object && object->isWidgetType() &&
           qobject_cast<QStatusBar *>(static_cast<QWidget *>(object)->parentWidget()) &&
           object->objectName().startsWith("panel"_L1);
}

QAccessibleInterface *statusPanelFactory(const QString &className, QObject *object)
{
    // Qt offers an object under its own class name and then under those of its base classes, so a
    // subclass of QLabel gets here as well. Returning null leaves the object to the other
    // factories.
    if (className == "QLabel"_L1 && isStatusPanel(object))
        return new StatusPanelAccessible(static_cast<QLabel *>(object));
    return nullptr;
}

// The panels' interfaces may have been made by the toolkit's factory before ours was installed (a
// label's first text announces itself); they are made again by ours.
void useStatusPanelInterface(QLabel *panel)
{
    // The query creates an interface if there is none and caches it, so one made earlier keeps
    // coming back until it is deleted by its id. The second query then goes through the factories
    // again.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(panel);
    if (iface && !dynamic_cast<StatusPanelAccessible *>(iface)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
        QAccessible::queryAccessibleInterface(panel);
    }
}

// A null widget is skipped, so callers pass findChild results and optional controls unchecked. An
// empty description leaves the one already set in place.
void name(QWidget *widget, const QString &name, const QString &description = {})
{
    if (!widget)
        return;
    widget->setAccessibleName(name);
    if (!description.isEmpty())
        widget->setAccessibleDescription(description);
}

// The tool bars' and the menu bar's buttons for what does not fit, which the toolkit adds itself.
void nameOverflowButtons(QWidget *bar, const QString &text)
{
    if (!bar)
        return;
    // Qt names these buttons with this ending. Only direct children are searched, so buttons
    // nested deeper in the bar keep their names.
    for (QAbstractButton *button : bar->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly)) {
        if (button->objectName().endsWith("_ext_button"_L1))
            name(button, text);
    }
}

} // namespace

void nameControls(const MainWidgets &ui, const lang::LanguageTexts &texts)
{
    using lang::Hint;
    using lang::Message;
    using lang::Option;

    name(ui.memo1, texts.text(Message::AccNoteEditor), texts.text(Message::AccNoteEditorInfo));
    name(ui.tabRow, texts.text(Message::AccTabRow), texts.text(Message::AccTabRowInfo));
    if (ui.tabRow) {
        name(ui.tabRow->findChild<QAbstractButton *>(u"scrollLeft"_s), texts.text(Message::AccScrollLeft));
        name(ui.tabRow->findChild<QAbstractButton *>(u"scrollRight"_s), texts.text(Message::AccScrollRight));
    }
    name(ui.ListBoxSubTabs, texts.text(Message::AccSubTabs), texts.text(Message::AccSubTabsInfo));
    name(ui.TreeView1, texts.text(Message::AccTree), texts.text(Message::AccTreeInfo));
    name(ui.Categories, texts.text(Message::AccCategories), texts.text(Message::AccCategoriesInfo));
    // The combo box's drop-down list is a widget of its own and does not take over the name of the
    // box.
    if (ui.Categories)
        name(ui.Categories->view(), texts.text(Message::AccCategories));
    name(ui.TableStringGrid1, texts.text(Message::AccGrid));
    if (ui.TableStringGrid1) {
        // The grid's corner button, which selects every cell.
        for (QAbstractButton *corner : ui.TableStringGrid1->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly))
            name(corner, texts.text(Message::AccSelectAllCells));
    }
    name(ui.PreviewHTML1, texts.text(Hint::HTMLView));
    // In a caption "&" marks the shortcut letter; it is taken out so that it does not become part
    // of the spoken name.
    name(ui.MemoTemporary, texts.text(Option::TempWindow).remove(u'&'), texts.text(Message::TemporaryWindowTip));
    // Their captions are arrows: the reader says what they do.
    name(ui.PasteToTemp1, texts.text(Hint::PasteToTemp));
    name(ui.PasteFromTemp, texts.text(Hint::PasteFromTemp));
    for (QToolBar *bar : {ui.ToolBar, ui.ToolBar1, ui.VerticalBar})
        nameOverflowButtons(bar, texts.text(Message::AccMoreTools));
    // The menu bar is reached through the status bar's window. If there is none, findChild gives
    // null and nothing is named.
    if (ui.StatusBar1 && ui.StatusBar1->window())
        nameOverflowButtons(ui.StatusBar1->window()->findChild<QMenuBar *>(), texts.text(Message::AccMoreMenus));

    // The static is initialised once per process, so later calls for another language do not
    // install the factory again. It has to stand before the loop, whose new interfaces come from
    // it.
    static const bool installed = (QAccessible::installFactory(&statusPanelFactory), true);
    Q_UNUSED(installed);
    // The order must match ui.panels, as both are read with the same index.
    const Message meanings[6] = {Message::AccCursorPanel, Message::AccSizePanel, Message::AccModifiedPanel,
                                 Message::AccInsertPanel, Message::AccKindPanel, Message::AccFilePanel};
    for (int i = 0; i < 6; ++i) {
        if (!ui.panels[i])
            continue;
        // The interface reads this description at each query, so on a later call the new language
        // takes effect without a new interface.
        ui.panels[i]->setAccessibleDescription(texts.text(meanings[i]));
        useStatusPanelInterface(ui.panels[i]);
    }
}
