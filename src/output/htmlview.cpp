// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/htmlview.h"

#include "core/navigation.h"
#include "core/notelifecycle.h"
#include "core/prompts.h"
#include "note/notestate.h"
#include "output/htmlexport.h"
#include "settings/settingsmodel.h"
#include "widgets/noteeditor.h"
#include "widgets/tabrow.h"

#include <QAction>
#include <QFileInfo>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QUrl>

using namespace Qt::StringLiterals;

HtmlView::HtmlView(const NotebookSession &session, const SettingsModel &settings, Navigation &navigation,
                   const NoteLifecycle &lifecycle, const NoteEditor &editor, QStackedWidget &viewingPanel,
                   QWidget &panel, QTextBrowser &browser, TabRow &tabRow, QAction &toggle, Prompts &prompts)
    : m_session(session)
    , m_settings(settings)
    , m_navigation(navigation)
    , m_editor(editor)
    , m_viewingPanel(viewingPanel)
    , m_panel(panel)
    , m_browser(browser)
    , m_tabRow(tabRow)
    , m_toggle(toggle)
    , m_prompts(prompts)
{
    // Links open with the desktop, never inside the view.
    browser.setOpenLinks(false);
    browser.setOpenExternalLinks(false);
    connect(&browser, &QTextBrowser::anchorClicked, this, &HtmlView::linkClicked);
    connect(&lifecycle, &NoteLifecycle::noteShown, this, &HtmlView::noteShown);
}

void HtmlView::makeHtmlPage()
{
    QString error;
    if (!htmlexport::writePages(m_session.folders.working, m_session.categoryList.entries, &error))
        m_prompts.error(error);
}

void HtmlView::testHtmlPage()
{
    // Before any export there is nothing to open, and nothing is said.
    const QString page = m_session.folders.working + htmlexport::FramesetPage;
    if (QFileInfo::exists(page))
        m_prompts.openWithDesktop(QUrl::fromLocalFile(page));
}

void HtmlView::toggleHtmlView()
{
    // The note is saved before it is shown again; one that cannot be saved keeps the view as it was.
    if (!m_navigation.leave()) {
        m_toggle.setChecked(m_on);
        return;
    }
    m_on = !m_on;
    m_toggle.setChecked(m_on);
    // Only the tab row stays above the view, on one row.
    m_tabRow.setMultiRow(m_on ? false : m_settings.values().Multilinetabs);
    if (!m_on)
        m_browser.clear();
    m_navigation.reload();
}

void HtmlView::noteShown()
{
    if (!m_on)
        return;
    // Relative links and pictures of the note are found in the notebook folder.
    m_browser.document()->setBaseUrl(QUrl::fromLocalFile(m_session.folders.working));
    m_browser.setSearchPaths({m_session.folders.working});
    m_browser.setHtml(m_editor.noteText());
    m_viewingPanel.setCurrentWidget(&m_panel);
}

void HtmlView::linkClicked(const QUrl &url)
{
    const QUrl target = url.isRelative() ? QUrl::fromLocalFile(m_session.folders.working).resolved(url) : url;
    m_prompts.openWithDesktop(target);
}
