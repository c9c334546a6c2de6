// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/mainwindow.h"

#include "core/prompts.h"
#include "core/statusbar.h"
#include "dialogs/about.h"
#include "dialogs/movetocategorydialog.h"
#include "output/finddialog.h"
#include "output/searchcommands.h"
#include "settings/languagetexts.h"
#include "settings/optionsdialog.h"
#include "settings/tipsbar.h"
#include "settings/trayicon.h"
#include "texttools/clipbook/clipbook.h"
#include "widgets/accessiblenames.h"
#include "widgets/pictureview.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>

namespace {

// A hint with a bar shows the part before it as the tool tip.
QString toolTipOf(const QString &hint)
{
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.left(bar);
}

} // namespace

// The texts that the parts of the window show themselves, from the language in use. The commands
// and menus are done by applyLanguage(). Dialogs made for one use (the Edit dialog, Print Tabs)
// and the messages take their texts when they are shown.
void MainWindow::retranslateParts()
{
    using lang::Hint;
    using lang::Message;
    const lang::LanguageTexts &texts = m_session.texts;
    m_prompts.setTexts(texts);

    m_ui.Splitter1->setToolTip(texts.text(Message::ResizeTreeTip));
    m_ui.Splitter2->setToolTip(texts.text(Message::ResizeSubTabsTip));
    m_ui.Splitter4->setToolTip(texts.text(Message::ResizeTemporaryTip));
    m_ui.MemoTemporary->setToolTip(texts.text(Message::TemporaryWindowTip));
    m_ui.PasteToTemp1->setToolTip(toolTipOf(texts.text(Hint::PasteToTemp)));
    m_ui.PasteFromTemp->setToolTip(toolTipOf(texts.text(Hint::PasteFromTemp)));
    m_ui.Categories->setToolTip(toolTipOf(texts.text(Hint::Categories)));
    m_ui.StatusBar1->setToolTip(texts.text(Message::StatusBarHint));
    nameControls(m_ui, texts);

    m_ui.Panel1->retranslate(texts);
    m_status->retranslate();
    if (m_moveDialog)
        m_moveDialog->retranslate(texts);
    if (m_aboutBox)
        m_aboutBox->retranslate(texts);
    m_search->retranslate(texts);
    m_clipBook->retranslate(texts);
    if (m_options)
        m_options->retranslate(texts);
    m_tips->retranslate(texts);
    m_tray->retranslate(texts);
}
