// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "texttools/linkcommands.h"

#include "core/prompts.h"
#include "note/notestate.h"
#include "settings/languagetexts.h"
#include "settings/settingsmodel.h"
#include "texttools/linkrules.h"
#include "widgets/noteeditor.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QTableView>
#include <QTextBlock>
#include <QUrl>

using namespace Qt::StringLiterals;

// Turns a click, a selection or a table cell into something the desktop opens. Clicks and short
// selections go through SelectWordAtCaret and then OpenLinkInSelection, in that order, because the
// second reads only what the editor has selected. ShellOpen sorts a target into mail, existing
// file or web address, and openUrl checks its length before handing it over.
LinkCommands::LinkCommands(const NotebookSession &session, const SettingsModel &settings, NoteEditor &editor,
                           const QTableView &grid, Prompts &prompts)
    : m_session(session)
    , m_settings(settings)
    , m_editor(editor)
    , m_grid(grid)
    , m_prompts(prompts)
{
    connect(&editor, &NoteEditor::pressed, this, &LinkCommands::followEditorPress);
}

void LinkCommands::SelectWordAtCaret()
{
    NoteEditor *editor = &m_editor;
    QTextCursor cursor = editor->textCursor();
    const QTextBlock block = cursor.block();
    const links::Span word = links::wordAt(block.text(), cursor.positionInBlock());
    // wordAt counts within the line, so the block's position is added: column 4, length 5 in a
    // block starting at 10 selects 14 to 19.
    cursor.setPosition(block.position() + word.start);
    cursor.setPosition(block.position() + word.start + word.length, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
}

bool LinkCommands::OpenLinkInSelection()
{
    NoteEditor *editor = &m_editor;
    QTextCursor cursor = editor->textCursor();
    const QString selected = cursor.selectedText();
    const QTextBlock line = editor->document()->findBlock(cursor.selectionStart());
    const QTextBlock next = line.next();
    const QTextBlock second = next.isValid() ? next.next() : QTextBlock();
    const links::LinkTarget target = links::targetOfSelection(selected, next.isValid() ? next.text() : QString(),
                                                              second.isValid() ? second.text() : QString());
    switch (target.kind) {
    case links::LinkTarget::None:
        return false;
    case links::LinkTarget::Web:
        ShellOpen(selected);
        return true;
    case links::LinkTarget::Mail:
        if (target.bracketsRemoved) {
            const int start = cursor.selectionStart() + 1;
            const int end = cursor.selectionEnd() - 1;
            cursor.setPosition(start);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            editor->setTextCursor(cursor);
        }
        openMail(target.address, target.subject);
        return true;
    }
    return false;
}

// `length` is the target's size before encoding: 400 characters pass, 401 bring the message. An
// invalid URL is dropped silently.
void LinkCommands::openUrl(const QUrl &url, int length)
{
    if (length > links::MaxTargetLength) {
        m_prompts.information(m_session.texts.text(lang::Message::AddressTooLong)
                                  .arg(QString::number(length), QString::number(links::MaxTargetLength)));
        return;
    }
    if (url.isValid())
        m_prompts.openWithDesktop(url);
}

void LinkCommands::openMail(const QString &address, const std::optional<QString> &subject)
{
    // The length limit counts the target as written, before any percent-encoding.
    const QString plain = u"mailto:"_s + address + (subject ? u"?Subject=Re: "_s + *subject : QString());
    openUrl(links::mailUrl(address, subject), int(plain.size()));
}

void LinkCommands::ShellOpen(const QString &target)
{
    const QString text = target.trimmed();
    if (text.isEmpty())
        return; // an empty target opens nothing
    // Mail and files are tested before web addresses because the last step takes whatever remains:
    // fromUserInput would make a URL of a plain file name too.
    if (const std::optional<links::MailTarget> mail = links::parseMailTarget(text)) {
        openMail(mail->address, mail->subject);
        return;
    }
    // A file or folder the note names, relative to the notebook or absolute, opens as a file.
    const QString local = QDir::isAbsolutePath(text) ? text : m_session.folders.working + text;
    if (!text.contains(u"://"_s) && QFileInfo::exists(local)) {
        openUrl(QUrl::fromLocalFile(QFileInfo(local).absoluteFilePath()), int(text.size()));
        return;
    }
    // A web address: from its scheme on when it carries one, else as the desktop would read it.
    qsizetype scheme = text.indexOf(u"://"_s);
    QString address = text;
    if (scheme > 0) {
        qsizetype begin = scheme;
        while (begin > 0 && text[begin - 1].isLetter())
            --begin;
        address = text.mid(begin);
    }
    const QUrl url = scheme > 0 ? QUrl(address, QUrl::TolerantMode) : QUrl::fromUserInput(address);
    openUrl(url, int(text.size()));
}

void LinkCommands::followEditorPress(Qt::KeyboardModifiers modifiers)
{
    // Alt + click, and Ctrl + click as in other Linux editors: many window managers take
    // Alt + button for moving windows, so the click would never arrive.
    if (!(modifiers & (Qt::AltModifier | Qt::ControlModifier)))
        return;
    // The word is found from the caret, not the mouse, so the caret must already stand at the
    // click. With DblClkMail set, a word that is no link just stays selected.
    SelectWordAtCaret();
    if (m_settings.values().DblClkMail)
        OpenLinkInSelection();
    else
        QGuiApplication::clipboard()->setText(m_editor.textCursor().selectedText());
}

QString LinkCommands::focusedCellText() const
{
    return m_grid.model() ? m_grid.currentIndex().data(Qt::EditRole).toString() : QString();
}

void LinkCommands::sendMail()
{
    if (m_session.note.view() == ViewMode::Table) {
        ShellOpen(u"mailto:"_s + focusedCellText());
        return;
    }
    const QString selected = m_editor.textCursor().selectedText();
    // Under three characters count as no selection: the word at the caret is tried, then a blank
    // mail. A longer selection is the address as it stands, without a subject.
    if (selected.size() < 3) {
        SelectWordAtCaret();
        if (!OpenLinkInSelection())
            m_prompts.openWithDesktop(QUrl(u"mailto:"_s));
        return;
    }
    openMail(selected, std::nullopt);
}

void LinkCommands::openHtmlPage()
{
    if (m_session.note.view() == ViewMode::Table) {
        ShellOpen(focusedCellText());
        return;
    }
    const QString selected = m_editor.textCursor().selectedText();
    if (selected.size() < 3) {
        SelectWordAtCaret();
        if (!OpenLinkInSelection())
            ShellOpen(QString());
        return;
    }
    ShellOpen(selected);
}
