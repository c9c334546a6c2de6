// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "special/externalfiles.h"

#include "core/lockednotes.h"
#include "core/navigation.h"
#include "core/notelifecycle.h"
#include "core/prompts.h"
#include "note/notefile.h"
#include "note/notelimits.h"
#include "note/notestate.h"
#include "note/tabediting.h"
#include "settings/languagetexts.h"
#include "settings/settingsmodel.h"
#include "special/locking/encodedtext.h"
#include "special/locking/notecipher.h"
#include "special/pictures/imagenotes.h"
#include "store/filewrite.h"
#include "store/notebookfiles.h"
#include "store/textcodec.h"
#include "table/tablecommands.h"
#include "texttools/subtablist.h"
#include "widgets/noteeditor.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

using namespace Qt::StringLiterals;

ExternalFiles::ExternalFiles(NotebookSession &session, const SettingsModel &settings, Navigation &navigation,
                             TabEditing &tabEditing, NoteLifecycle &note, NoteEditor &editor, TableCommands &table,
                             SubTabList &subTabs, ImageNotes &images, EncodedText &encodedText, Prompts &prompts)
    : m_session(session)
    , m_settings(settings)
    , m_navigation(navigation)
    , m_tabEditing(tabEditing)
    , m_note(note)
    , m_editor(editor)
    , m_table(table)
    , m_subTabs(subTabs)
    , m_images(images)
    , m_encodedText(encodedText)
    , m_prompts(prompts)
{}

void ExternalFiles::chosenFolder(const QString &file)
{
    m_session.folders.lastDialog = store::withTrailingSlash(QFileInfo(file).absolutePath());
}

void ExternalFiles::openWithDialog(Mode mode, const QString &caption)
{
    const std::optional<QString> path = m_prompts.openFileName(caption, m_session.folders.lastDialog, QString(),
                                                               m_session.texts.text(lang::Message::OpenFilter));
    // Note files are found by their names in the working folder.
    QDir::setCurrent(m_session.folders.working);
    if (!path || path->isEmpty())
        return;
    chosenFolder(*path);
    openFile(*path, mode, QGuiApplication::queryKeyboardModifiers());
}

void ExternalFiles::askOpenFile()
{
    openWithDialog(Mode::File, m_session.texts.text(lang::Message::OpenCaption));
}

void ExternalFiles::askOpenAsLink()
{
    openWithDialog(Mode::FileLink, m_session.texts.text(lang::Message::OpenAsLinkCaption));
}

void ExternalFiles::filesDropped(const QList<QUrl> &urls, Qt::KeyboardModifiers modifiers)
{
    for (const QUrl &url : urls) {
        if (url.isLocalFile()) {
            openFile(url.toLocalFile(), Mode::Dropped, modifiers);
            return;
        }
    }
}

void ExternalFiles::openFile(const QString &path, Mode mode, Qt::KeyboardModifiers modifiers)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    if (modifiers & Qt::ShiftModifier)
        appendPathLine(file);
    else if ((modifiers & Qt::ControlModifier) || mode == Mode::FileLink)
        openAsLink(file);
    else if (notes::isPictureFile(file))
        addImageSubTab(file);
    else
        openAsText(file);
}

void ExternalFiles::appendPathLine(const QString &path)
{
    QTextCursor cursor(m_editor.document());
    cursor.movePosition(QTextCursor::End);
    const bool lineOpen = !m_editor.document()->lastBlock().text().isEmpty();
    cursor.insertText((lineOpen ? u"\n"_s : QString()) + path);
    m_note.markModified();
    if (m_session.note.view() == ViewMode::Table)
        m_table.appendRowWith({path});
}

void ExternalFiles::openAsLink(const QString &path)
{
    if (!m_navigation.leave() || !m_tabEditing.appendTab(QFileInfo(path).fileName()))
        return;
    // The new tab's note is the one line that names the file; shown again, it shows the file.
    m_note.replaceText(notes::FileLinkMarker + path);
    if (m_navigation.leave())
        m_navigation.reload();
}

void ExternalFiles::addImageSubTab(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    if (m_session.note.view() == ViewMode::Table) {
        m_table.appendRowWith({name, notes::ImageMarker + path});
        m_subTabs.insertEntry(m_subTabs.count() - 1,
                              subtabs::commandEntry(name, m_settings.values().charactersOnSubtabs));
    } else {
        const QList<qsizetype> before = m_subTabs.separatorStarts();
        QTextCursor cursor(m_editor.document());
        cursor.movePosition(QTextCursor::End);
        const int start = cursor.position();
        const bool lineOpen = !m_editor.document()->lastBlock().text().isEmpty();
        const QString text = (lineOpen ? u"\n"_s : QString()) + notes::imageSubTabText(path);
        cursor.insertText(text);
        m_note.markModified();
        m_subTabs.followEdit(before, {start, 0, text.size()});
    }
    m_subTabs.selectEntry(m_subTabs.count() - 2);
    m_images.showPictureFile(path);
}

void ExternalFiles::openAsText(const QString &path)
{
    // The file is read first: one that cannot be read, that is not text, or that the editor could
    // not show (too large, or a line too long), adds no tab.
    const notes::ShowLimits limits = notes::ShowLimits::fromEnvironment();
    QByteArray bytes;
    QString error;
    if (!notes::readTextFileBytes(path, m_session.texts, &bytes, &error, limits.noteBytes)) {
        m_prompts.error(error);
        return;
    }
    if (const store::TextCheck check = store::checkText(bytes); check.fault != store::NotText::No) {
        m_prompts.error(notes::notText(m_session.texts, path, check));
        return;
    }
    // A long text is not put into the editor in one go, which would hold the window: the copy is
    // written as the new tab's note at once and shown the way a large note is, in the
    // background. A text marked as encoded takes the usual way, as its decoding needs it whole.
    // A file of plain ASCII needs no decoding for that: its copy is its bytes with CR LF breaks.
    if (bytes.size() > limits.backgroundBytes && store::isPlainAscii(bytes)) {
        if (!refuseOverlongLine(path, store::longestAsciiLine(bytes), limits)) {
            // The first line as the editor would hold it: up to its CR or LF, at most 4096 characters.
            const QByteArrayView start = QByteArrayView(bytes).first(qMin(bytes.size(), qsizetype(4096)));
            qsizetype firstEnd = start.size();
            for (const char brk : {'\r', '\n'})
                if (const qsizetype at = start.indexOf(brk); at >= 0)
                    firstEnd = qMin(firstEnd, at);
            const QByteArrayView firstLine = start.first(firstEnd);
            if (cipher::encodedMarkerIndex(QString::fromLatin1(firstLine)) >= 0)
                openDecoded(path, store::decodeEditorText(bytes), limits, false);
            else
                openCopy(
                    path, [&bytes] { return store::asciiWithCrlfBreaks(bytes); },
                    [&bytes] { return store::decodeEditorText(bytes); });
        }
        return;
    }
    store::DecodedText text = store::decodeEditorText(bytes);
    bytes = QByteArray();
    if (refuseOverlongLine(path, notes::longestLine(text.text), limits))
        return;
    openDecoded(path, std::move(text), limits, true);
}

bool ExternalFiles::refuseOverlongLine(const QString &path, qsizetype longest, const notes::ShowLimits &limits)
{
    if (longest <= limits.lineCharacters)
        return false;
    m_prompts.error(notes::lineTooLong(m_session.texts, path, longest, limits.lineCharacters));
    return true;
}

void ExternalFiles::openDecoded(const QString &path, store::DecodedText text, const notes::ShowLimits &limits,
                                bool mayLoadInBackground)
{
    const qsizetype firstEnd = text.text.indexOf(u'\n');
    if (mayLoadInBackground && text.text.size() > limits.backgroundBytes &&
        cipher::encodedMarkerIndex(text.text.left(firstEnd < 0 ? 4096 : qMin(firstEnd, qsizetype(4096)))) < 0) {
        openCopy(
            path,
            [&text] {
                store::TextEncoding used = text.encoding;
                return store::encodeFileText(text.text, u'\n', text.encoding, &used);
            },
            [&text] { return std::move(text); });
        return;
    }
    if (!m_navigation.leave() || !m_tabEditing.appendTab(QFileInfo(path).fileName()))
        return;
    putIntoEditor(std::move(text));
}

void ExternalFiles::openCopy(const QString &path, const std::function<QByteArray()> &copyBytes,
                             const std::function<store::DecodedText()> &decoded)
{
    if (!m_navigation.leave() || !m_tabEditing.appendTab(QFileInfo(path).fileName()))
        return;
    const NotebookPosition &pos = m_session.position();
    const QString file =
        store::withTrailingSlash(m_session.folders.working) + store::NoteFileName(pos.currentCategory, pos.currentTab);
    QString writeError;
    if (store::writeFileAtomically(file, copyBytes(), &writeError)) {
        m_navigation.showWithoutSaving(pos.currentCategory, pos.currentTab);
        return;
    }
    // Not written: the text goes into the editor, so that nothing of it is lost.
    m_prompts.error(writeError);
    putIntoEditor(decoded());
}

void ExternalFiles::putIntoEditor(store::DecodedText text)
{
    // The copy keeps the file's encoding and is written to the tab's note at the next save.
    m_note.replaceText(text.text, text.encoding);
    // The list shows the copy's SubTabs, as it will when the tab is next shown.
    m_subTabs.BuildSubTabList();
    m_encodedText.checkOpenedFile();
}

void ExternalFiles::saveAs()
{
    const lang::LanguageTexts &texts = m_session.texts;
    const std::optional<QString> chosen =
        m_prompts.saveFileName(texts.text(lang::Message::SaveAsCaption), m_session.folders.lastDialog,
                               m_session.currentTabName(), texts.text(lang::Message::SaveFilter));
    QDir::setCurrent(m_session.folders.working);
    if (!chosen || chosen->isEmpty())
        return;
    QString file = *chosen;
    if (QFileInfo(file).suffix().isEmpty())
        file += u".txt"_s;
    chosenFolder(file);
    if (QFileInfo::exists(file) && !m_prompts.askYesCancel(texts.text(lang::Message::OverwriteFile)))
        return;
    const QByteArray bytes = store::encodeFileText(m_note.shownText(), u'\n', m_session.note.encoding());
    QString error;
    if (!store::writeFileAtomically(file, bytes, &error))
        m_prompts.error(error);
}
