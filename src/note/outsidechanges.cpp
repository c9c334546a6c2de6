// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "note/outsidechanges.h"

#include "core/navigation.h"
#include "core/prompts.h"
#include "note/notefile.h"
#include "note/tabediting.h"
#include "settings/languagetexts.h"
#include "store/notebookfiles.h"
#include "widgets/noteeditor.h"

#include <QDir>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QTextCursor>

using namespace std::chrono_literals;

namespace {
// Long enough for an editor's write, rename and attribute change to come as one.
constexpr auto SettleTime = 150ms;
} // namespace

OutsideChanges::OutsideChanges(NotebookSession &session, NoteLifecycle &note, Navigation &navigation, TabEditing &tabs,
                               NoteEditor &editor, Prompts &prompts)
    : m_session(session)
    , m_note(note)
    , m_navigation(navigation)
    , m_tabs(tabs)
    , m_editor(editor)
    , m_prompts(prompts)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleTime);
    connect(&m_settle, &QTimer::timeout, this, &OutsideChanges::settled);
    m_folderArming.setSingleShot(true);
    m_folderArming.setInterval(0);
    connect(&m_folderArming, &QTimer::timeout, this, &OutsideChanges::armFolder);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] {
        m_fileSignalled = true;
        m_settle.start();
    });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_settle.start(); });
    // The file watched follows the note shown, and the tab when it moves.
    connect(&note, &NoteLifecycle::noteShown, this, &OutsideChanges::watchShownNote);
    connect(&navigation, &Navigation::positionChanged, this, &OutsideChanges::watchShownNote);
}

QString OutsideChanges::shownFile() const
{
    const ShownNote &note = m_session.note;
    if (note.saveTarget() == SaveTarget::Link)
        return note.linkPath();
    if (m_session.folders.working.isEmpty())
        return {};
    const NotebookPosition &pos = m_session.position();
    return m_session.folders.working + store::NoteFileName(pos.currentCategory, pos.currentTab);
}

void OutsideChanges::watchShownNote()
{
    m_folderReported = false;
    m_fileSignalled = false;
    m_declined = {};
    arm(false);
}

void OutsideChanges::arm(bool afresh)
{
    // The file's watch always afresh: after a rename over the file the old watch still names the
    // path but follows the file that was replaced.
    const QStringList oldFiles = m_watcher.files();
    if (!oldFiles.isEmpty())
        m_watcher.removePaths(oldFiles);
    m_file = shownFile();
    const QString folder = m_file.isEmpty() ? QString() : QFileInfo(m_file).absolutePath();
    // The folder too: a file renamed over the note, or written anew, shows there first. A rename
    // inside the folder does not replace it, so its watch stays while the notes shown are in it;
    // watching a folder of many thousand files costs milliseconds, so a new watch is armed from
    // the event loop, after the note has been painted.
    const bool keepFolder = !afresh && folder == m_folder && m_watcher.directories().contains(folder);
    if (!keepFolder) {
        const QStringList oldFolders = m_watcher.directories();
        if (!oldFolders.isEmpty())
            m_watcher.removePaths(oldFolders);
        m_folder = folder;
        m_folderArming.stop();
        if (afresh)
            armFolder();
        else if (!m_folder.isEmpty() && !m_folderHeld)
            m_folderArming.start();
    }
    if (!m_file.isEmpty() && QFileInfo::exists(m_file))
        m_watcher.addPath(m_file);
}

void OutsideChanges::holdFolderWatch(bool held)
{
    m_folderHeld = held;
    if (!held)
        armFolder();
}

void OutsideChanges::armFolder()
{
    if (!m_folder.isEmpty() && !m_watcher.directories().contains(m_folder) && QFileInfo(m_folder).isDir())
        m_watcher.addPath(m_folder);
}

void OutsideChanges::settled()
{
    // The program's own write in flight is no change made outside: the check runs once it has
    // ended, against the stamp it took.
    if (m_asking || m_held || m_note.saveInFlight()) {
        m_settle.start();
        return;
    }
    const bool fileSignalled = std::exchange(m_fileSignalled, false);
    const bool wasWatched = m_watcher.files().contains(m_file);
    const QString before = m_file;
    arm(true);
    if (m_file.isEmpty())
        return;
    if (!QFileInfo(m_folder).isDir()) {
        // Once, not at every signal or save: the user knows after the first message.
        if (!m_folderReported) {
            m_folderReported = true;
            m_prompts.error(
                m_session.texts.text(lang::Message::ShownFolderGone).arg(QDir::toNativeSeparators(m_folder)));
        }
        return;
    }
    m_folderReported = false;
    // Another file of the folder changed (the position file, a neighbour note): the note's own
    // watch stood and said nothing.
    if (!fileSignalled && wasWatched && before == m_file)
        return;
    const ShownNote &note = m_session.note;
    // A large note still loading may have read the file before the change: it starts again.
    if (note.loading()) {
        m_navigation.reload();
        return;
    }
    if (!note.savePermission())
        return;
    notes::FileStamp now;
    // The watch saw the file change: times within a clock tick of the stamp are not trusted here.
    if (notes::fileUnchanged(note.readStamp(), m_file, &now, notes::Trust::SettledTimes)) {
        // Touched, or written with what it held: its new times need no second read next time.
        m_note.takeStamp(now);
        return;
    }
    // A file gone is no text to show; the next save writes it again.
    if (!now.exists || (note.modified() && now.sameBytes(m_declined)))
        return;
    if (!note.modified()) {
        reloadKeepingCaret();
        return;
    }
    if (ask(Asked::WhileEdited, m_file) == NoteLifecycle::BeforeWrite::Write)
        m_note.SaveCurrentNote();
}

NoteLifecycle::BeforeWrite OutsideChanges::beforeWrite()
{
    // The answer's own saves (the user's text going into a new tab) are not asked about again.
    if (m_asking)
        return NoteLifecycle::BeforeWrite::Write;
    const QString path = shownFile();
    // Read only when its metadata cannot tell: a large note's save would otherwise read and hash
    // all of it first.
    notes::FileStamp now;
    if (notes::fileUnchanged(m_session.note.readStamp(), path, &now)) {
        m_note.takeStamp(now);
        return NoteLifecycle::BeforeWrite::Write;
    }
    // A file deleted meanwhile loses nothing when it is written again.
    if (!now.exists)
        return NoteLifecycle::BeforeWrite::Write;
    return ask(Asked::BeforeSave, path);
}

NoteLifecycle::BeforeWrite OutsideChanges::ask(Asked when, const QString &path)
{
    const QScopedValueRollback asking(m_asking, true);
    const lang::LanguageTexts &texts = m_session.texts;
    const QString question = texts.text(when == Asked::WhileEdited ? lang::Message::ChangedOutsideWhileEdited
                                                                   : lang::Message::ChangedOutsideBeforeSave);
    const int choice =
        m_prompts.askChoice(question.arg(QDir::toNativeSeparators(path)),
                            {texts.text(lang::Message::KeepMyText), texts.text(lang::Message::LoadFileText),
                             texts.text(lang::Message::MyTextToNewTab)},
                            texts.text(lang::Message::ChangedOutsideCaption));
    switch (choice) {
    case 0:
        // The file as it is now counts as read: the save that follows writes over it.
        m_note.takeStamp(notes::FileStamp::onDisk(path));
        return NoteLifecycle::BeforeWrite::Write;
    case 1:
        emit editsDropped();
        reloadKeepingCaret();
        return NoteLifecycle::BeforeWrite::Done;
    case 2:
        return saveToNewTab(when) ? NoteLifecycle::BeforeWrite::Done : NoteLifecycle::BeforeWrite::Stop;
    default:
        // Cancel: the note stays as it is, modified, and the file untouched.
        m_declined = notes::FileStamp::onDisk(path);
        return NoteLifecycle::BeforeWrite::Stop;
    }
}

void OutsideChanges::reloadKeepingCaret()
{
    const NoteEditor::Place place = m_editor.place();
    m_navigation.reload();
    m_editor.returnTo(place);
}

bool OutsideChanges::saveToNewTab(Asked when)
{
    const QString text = m_note.shownText();
    // A locked note's text stays locked in its new tab: its plain text never reaches the disk.
    const NoteLifecycle::TextForm form = m_note.textForm();
    const NotebookPosition from = m_session.position();
    const std::optional<QString> name = m_tabs.askTabName(m_session.currentTabName());
    if (!name || !m_tabs.appendTab(*name))
        return false;
    // The new tab takes the text in the editor's form; the grid shows it again when it is reloaded.
    m_note.setViewMode(ViewMode::Text);
    m_note.replaceText(text, form);
    if (!m_note.SaveCurrentNote())
        return false;
    if (when == Asked::WhileEdited)
        m_navigation.reload(); // the user goes on with the text in its new tab
    else
        m_navigation.showWithoutSaving(from.currentCategory, from.currentTab); // the save's caller goes on here
    return true;
}
