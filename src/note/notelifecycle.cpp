#include "note/notelifecycle.h"

#include "note/cursorpositions.h"
#include "note/navigation.h"
#include "note/noteeditor.h"
#include "note/statusbar.h"
#include "note/tabrow.h"
#include "note/tform1.h"
#include "special/cryptFile/lockednotes.h"
#include "store/filewrite.h"
#include "table/tablecommands.h"
#include "table/tablegrid.h"
#include "texttools/subtablist.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QStackedWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTextDocument>

using namespace Qt::StringLiterals;

NoteLifecycle::NoteLifecycle(TForm1 &form)
    : m_form(form)
{}

QString NoteLifecycle::resolved(const QString &path) const
{
    // Note files and relative link targets live in the working folder.
    return QDir::isAbsolutePath(path) ? path : m_form.folders().working + path;
}

bool NoteLifecycle::loadInto(const QString &path, bool *loaded)
{
    // Loads a file into the editor in the encoding it holds. False when it exists but cannot be
    // read: the error is reported and the editor left empty.
    *loaded = false;
    NoteEditor *editor = m_form.ui().memo1;
    if (!QFileInfo::exists(path)) {
        editor->setNoteText({});
        return true;
    }
    QByteArray bytes;
    QString error;
    if (!store::readFileBytes(path, &bytes, &error)) {
        editor->setNoteText({});
        m_form.reportError(error);
        m_form.note().readOnlyReason = error;
        return false;
    }
    showBytes(bytes);
    *loaded = true;
    return true;
}

void NoteLifecycle::showBytes(const QByteArray &bytes)
{
    store::DecodedText decoded = store::decodeEditorText(bytes);
    m_form.note().encoding = decoded.encoding;
    m_form.ui().memo1->setNoteText(decoded.text);
}

void NoteLifecycle::ShowCurrentNote()
{
    TForm1 &f = m_form;
    ShownNote &note = f.note();
    ListFlags &flags = f.flags();
    if (flags.treeSwitch || flags.navigating) {
        note.stale = true;
        return;
    }
    note.stale = false;
    flags.listsReady = false;
    note.changeTracking = false;

    if (f.ui().viewingPanel->currentWidget() == f.ui().Panel1)
        f.ui().viewingPanel->setCurrentWidget(f.ui().memo1);
    note.savePermission = true;
    note.readOnlyReason.clear();
    note.lockedOrigin = false;
    note.encoding = store::TextEncoding::Windows1252;

    const NotebookPosition &pos = f.position();
    note.shownFileName = store::NoteFileName(pos.currentCategory, pos.currentTab);
    const QString path = resolved(note.shownFileName);

    // A locked note is deciphered in memory only, and never shown or written without its key.
    bool loaded = false;
    if (QFileInfo::exists(path)) {
        QByteArray bytes;
        QString error;
        if (!store::readFileBytes(path, &bytes, &error)) {
            f.ui().memo1->setNoteText({});
            f.reportError(error);
            note.savePermission = false; // never write over a file we could not read
            note.readOnlyReason = error;
        } else if (cipher::isLockedNote(bytes)) {
            QByteArray plain;
            if (f.lockedNotes().unlockNote(bytes, &plain)) {
                showBytes(plain);
                note.lockedOrigin = true;
                loaded = true;
            } else {
                f.ui().memo1->setNoteText(WrongPasswordLine);
                note.savePermission = false;
                note.readOnlyReason = u"locked, and the key word does not open it"_s;
            }
        } else {
            showBytes(bytes);
            loaded = true;
        }
    } else {
        f.ui().memo1->setNoteText({});
    }

    note.saveTarget = SaveTarget::Normal;
    const QString first = loaded ? f.ui().memo1->document()->firstBlock().text() : QString();
    if (first.contains(FileLinkMarker)) {
        note.kind = NoteKind::Linked;
        note.linkTarget = first.mid(10);
        note.saveTarget = SaveTarget::Link;
        bool targetLoaded = false;
        if (!loadInto(resolved(note.linkTarget), &targetLoaded))
            note.savePermission = false;
    } else {
        note.kind = NoteKind::Simple;
    }

    f.ui().tabRow->setCurrentIndex(pos.currentTab);
    Actions &a = f.actions();
    if (f.navigation().currentTabName().endsWith(u'#')) {
        SetTableCommands(true);
        f.subTabs().BuildSubTabList();
        f.navigation().UpdateMoveCommands();
        f.tables().TextToGrid();
        note.kind = NoteKind::Table;
        f.setCommandEnabled(a.Copy1, true);
        f.setCommandEnabled(a.cut1, true);
        f.setCommandEnabled(a.PasteSpecial, false);
        f.setCommandEnabled(a.PasteSpecialUp, false);
    } else {
        SetTableCommands(false);
        f.subTabs().BuildSubTabList();
        f.navigation().UpdateMoveCommands();
        f.tables().HideGrid();
        f.setCommandEnabled(a.PasteSpecial, true);
        f.setCommandEnabled(a.PasteSpecialUp, true);
    }

    note.modified = false;
    note.changeTracking = true;
    applyEditable();
    f.status().UpdateKindPanels();
    setSaveCommands(false);
    f.cursorPositions().RestoreCursor();
    f.navigation().selectCurrentTabNode();
    flags.listsReady = true;
    f.ui().memo1->setFocus();
}

bool NoteLifecycle::writeNote(const QString &path, bool locked)
{
    ShownNote &note = m_form.note();
    store::TextEncoding used = note.encoding;
    QByteArray bytes = m_form.ui().memo1->fileBytes(note.encoding, &used);
    // A note shown from a locked file goes back locked; its plain text never reaches the disk.
    if (locked)
        bytes = m_form.lockedNotes().lockNote(bytes);
    QString error;
    if (!store::writeFileAtomically(path, bytes, &error)) {
        m_form.reportError(error);
        return false;
    }
    note.encoding = used;
    return true;
}

bool NoteLifecycle::SaveCurrentNote()
{
    TForm1 &f = m_form;
    ShownNote &note = f.note();
    if (!note.savePermission || note.stale)
        return true;
    f.cursorPositions().SaveCursor();
    if (note.saveTarget == SaveTarget::Link) {
        if (note.modified && !writeNote(resolved(note.linkTarget), false))
            return false;
    } else {
        // The view on screen decides, not the tab's name: a renamed tab changes its kind only
        // when it is next shown.
        if (tableViewOn())
            f.tables().GridToText();
        if (!note.modified)
            return true;
        note.shownFileName = store::NoteFileName(f.position().currentCategory, f.position().currentTab);
        if (!writeNote(resolved(note.shownFileName), note.lockedOrigin))
            return false;
    }
    note.modified = false;
    setSaveCommands(false);
    return true;
}

void NoteLifecycle::memo1Change()
{
    ShownNote &note = m_form.note();
    if (!note.changeTracking)
        return;
    note.modified = true;
    setSaveCommands(true);
}

void NoteLifecycle::setSaveCommands(bool modified)
{
    m_form.status().setModifiedPanel(modified);
    m_form.setCommandEnabled(m_form.actions().Save1, modified);
}

void NoteLifecycle::SaveClick()
{
    SaveCurrentNote();
}

void NoteLifecycle::LockText1Click()
{
    applyEditable();
}

void NoteLifecycle::applyEditable()
{
    // Typing into a note that cannot be saved would be thrown away when it is left.
    const bool readOnly = m_form.actions().LockText1->isChecked() || !m_form.note().savePermission;
    m_form.ui().memo1->setReadOnly(readOnly);
    m_form.ui().TableStringGrid1->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                                           : TableGrid::EditTriggersWhenWritable);
}

void NoteLifecycle::SetTableCommands(bool on)
{
    Actions &a = m_form.actions();
    a.ShowInTableForm1->setChecked(on);
    for (QAction *command : a.tableCommands())
        m_form.setCommandEnabled(command, on);
}

bool NoteLifecycle::tableViewOn() const
{
    return m_form.actions().ShowInTableForm1->isChecked() &&
           m_form.ui().viewingPanel->currentWidget() == m_form.ui().TableStringGrid1;
}
