#include "note/cursorpositions.h"

#include "note/noteeditor.h"
#include "note/tform1.h"
#include "store/positionfile.h"

#include <QScrollBar>

namespace {
void saveOrReport(TForm1 &form, store::PositionFile &file)
{
    QString error;
    if (!file.save(&error))
        form.reportError(error);
}
} // namespace

void CursorPositions::SaveCursor()
{
    store::PositionFile file(m_form.folders().working, m_form.held().RememberCurs);
    if (!file.enabled())
        return;
    file.load();
    const NotebookPosition &pos = m_form.position();
    file.setCursor(pos.currentCategory, pos.currentTab, int(m_form.ui().memo1->crlfCursorPosition()));
    saveOrReport(m_form, file);
}

void CursorPositions::RestoreCursor()
{
    store::PositionFile file(m_form.folders().working, m_form.held().RememberCurs);
    if (!file.enabled())
        return;
    file.load();
    const NotebookPosition &pos = m_form.position();
    NoteEditor *editor = m_form.ui().memo1;
    editor->setCrlfCursorPosition(file.cursor(pos.currentCategory, pos.currentTab));
    if (editor->crlfCursorPosition() > 300) {
        QScrollBar *bar = editor->verticalScrollBar();
        bar->setValue(bar->value() + 1);
    }
}

void CursorPositions::SaveLastTab()
{
    store::PositionFile file(m_form.folders().working, m_form.held().RememberCurs);
    if (!file.enabled())
        return;
    file.load();
    file.setLastTab(m_form.position().currentCategory, m_form.position().currentTab);
    saveOrReport(m_form, file);
}

void CursorPositions::LoadLastTab()
{
    store::PositionFile file(m_form.folders().working, m_form.held().RememberCurs);
    if (!file.enabled())
        return;
    file.load();
    m_form.position().rememberedTab = file.lastTab(m_form.position().currentCategory);
}

void CursorPositions::SaveLastCategory()
{
    store::PositionFile file(m_form.folders().working, m_form.held().RememberCurs);
    if (!file.enabled())
        return;
    file.load();
    file.setLastCategory(m_form.position().currentCategory);
    saveOrReport(m_form, file);
}

void CursorPositions::LoadLastCategory()
{
    store::PositionFile file(m_form.folders().working, m_form.held().RememberCurs);
    if (!file.enabled())
        return;
    file.load();
    m_form.position().rememberedCategory = file.lastCategory();
}
