/*
 * Edits a notebook's categories, each known by its row number in a list box, in the category files
 * and in the tree of the main window. Adding and renaming touch only the list box until the dialog
 * closes. A confirmed deletion instead changes the files, the saved cursor positions, the form's
 * category list, the tree and the list box one after another, so that the row numbers in all of
 * them keep matching. Closing writes the list box as the new category list, or goes back to the
 * list on disk if that fails, and then rebuilds what the form shows. prepare() has to run before
 * each showing, since it sets the captions and copies the categories in.
 */
#include "dialogs/edittab1.h"

#include "note/cursorpositions.h"
#include "note/navigation.h"
#include "note/notelifecycle.h"
#include "note/prompts.h"
#include "note/tform1.h"
#include "store/filewrite.h"
#include "store/positionfile.h"
#include "store/renumber.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

// `form` is kept as a reference and must outlive the dialog; texts, prompts and lists are fetched
// from it at each use.
TEditForm::TEditForm(TForm1 &form, QWidget *parent)
    : QDialog(parent)
    , m_form(form)
{
    setObjectName(u"EditForm"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QHBoxLayout(this);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(u"ListBox1"_s);
    layout->addWidget(ListBox1, 1);
    auto *buttons = new QVBoxLayout;
    auto button = [&](const char *name) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        // Keeps Enter in the list from pressing a button, as auto-default buttons of a QDialog
        // would.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    AddTabName = button("AddTabName");
    DeleteTabName = button("DeleteTabName");
    EditTabName = button("EditTabName");
    buttons->addStretch();
    CloseChanges = button("CloseChanges");
    layout->addLayout(buttons);
    connect(AddTabName, &QPushButton::clicked, this, &TEditForm::AddTabNameClick);
    connect(DeleteTabName, &QPushButton::clicked, this, &TEditForm::DeleteTabNameClick);
    connect(EditTabName, &QPushButton::clicked, this, &TEditForm::EditTabNameClick);
    connect(CloseChanges, &QPushButton::clicked, this, &TEditForm::CloseChangesClick);
}

void TEditForm::prepare()
{
    const lang::LanguageTexts &t = m_form.texts();
    setWindowTitle(u"Categories"_s);
    AddTabName->setText(t.text(u"AddCat"_s));
    DeleteTabName->setText(t.text(u"DeleteCat"_s));
    EditTabName->setText(t.text(u"RenameCat"_s));
    CloseChanges->setText(t.text(u"CloseButton"_s));
    ListBox1->clear();
    ListBox1->addItems(m_form.categoryList().entries);
    // A current category outside the list leaves no row selected.
    ListBox1->setCurrentRow(m_form.position().currentCategory);
}

int TEditForm::selectedRow() const
{
    // The current row may be unselected, so the selection decides; -1 stands for none.
    const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
    return selected.isEmpty() ? -1 : ListBox1->row(selected.first());
}

void TEditForm::AddTabNameClick()
{
    const lang::LanguageTexts &t = m_form.texts();
    const std::optional<QString> name =
        m_form.prompts().inputBox(t.text(u"NewCat"_s), t.text(u"NewNameCatMes"_s), QString());
    // The form's category list is not touched here; the new row reaches it through
    // ApplyCategoryEdits().
    if (name)
        ListBox1->addItem(*name);
}

void TEditForm::EditTabNameClick()
{
    const lang::LanguageTexts &t = m_form.texts();
    const int row = selectedRow();
    if (row < 0) {
        m_form.prompts().information(t.text(u"SelCatFirstMes"_s));
        return;
    }
    const std::optional<QString> name =
        m_form.prompts().inputBox(t.text(u"RenameCatMes"_s), t.text(u"NewNameCatMes"_s), ListBox1->item(row)->text());
    if (name)
        ListBox1->item(row)->setText(*name);
}

void TEditForm::DeleteTabNameClick()
{
    const lang::LanguageTexts &t = m_form.texts();
    const int row = selectedRow();
    if (row < 0) {
        m_form.prompts().information(t.text(u"SelCatFirstMes"_s));
        return;
    }
    const QString question =
        t.text(u"DelCatMes"_s) + u" "_s + ListBox1->item(row)->text() + u"\n"_s + t.text(u"DelCatMes2"_s);
    // The question is asked here and not in DeleteCategory(), which deletes without asking.
    if (m_form.prompts().askYesCancel(question))
        DeleteCategory(row);
}

// `d` is a row of the list box, counted from 0. The rows may include categories added since
// prepare() that are in neither the form's list nor the tree, so each of those is checked for row
// `d` before it is changed.
void TEditForm::DeleteCategory(int d)
{
    TForm1 &f = m_form;
    const int n = ListBox1->count();
    const QString folder = f.folders().working;
    store::PositionFile &positions = f.cursorPositions().file();
    QString error;
    // Comes before any change, so a notebook that cannot be written is left as it is, with its row
    // still in the list.
    if (!store::checkNotebookWritable(folder, positions, &error)) {
        f.reportError(error);
        return;
    }
    // `n` still counts the row being deleted. A failure is reported but does not end the method:
    // the positions are saved and the category leaves the lists all the same.
    const bool done = store::deleteCategoryFiles(folder, d, n, positions, &error);
    if (!done)
        f.reportError(error);
    f.cursorPositions().save();

    // The category list on disk follows at once, so the notebook stays whole even if the program
    // ends before the dialog is closed.
    store::ListFile &list = f.categoryList();
    // With three categories in the form's list and a fourth just added in the dialog, deleting row
    // 3 finds 3 < 3 false: nothing is removed or written here, and only the row in the list box
    // goes.
    if (d < list.entries.size()) {
        list.entries.removeAt(d);
        if (!store::writeListFile(folder + store::CategoryListFile, list, &error))
            f.reportError(error);
    }
    if (QTreeWidgetItem *node = f.ui().TreeView1->topLevelItem(d)) {
        // Removing a node can change the tree's current item; blocked signals keep handlers from
        // acting on that halfway through the deletion.
        const QSignalBlocker blocker(f.ui().TreeView1);
        // Has to be done before the node is deleted, or the navigation would be left with a
        // pointer to a freed item.
        if (node == f.navigation().currentCategoryNode())
            f.navigation().forgetCategoryNode();
        delete f.ui().TreeView1->takeTopLevelItem(d);
    }
    delete ListBox1->takeItem(d);
    // Drops the selection that may have moved to a neighbour, so the next deletion needs a fresh
    // choice.
    ListBox1->clearSelection();
    ListBox1->setCurrentRow(-1);
}

void TEditForm::CloseChangesClick()
{
    // Applied before hiding, since the selected row decides which category the form opens next.
    ApplyCategoryEdits();
    hide();
    setResult(QDialog::Accepted);
    done(QDialog::Accepted);
}

// Bypasses QDialog::reject(), so Esc applies the edits and gives Accepted too.
void TEditForm::reject()
{
    CloseChangesClick();
}

// Settles the form's list first, by writing it or by reloading it, and only then fills the combo
// box, the tree, the tabs and the note from it, so that all show the same categories.
void TEditForm::ApplyCategoryEdits()
{
    TForm1 &f = m_form;
    store::ListFile &list = f.categoryList();
    QStringList edited;
    for (int row = 0; row < ListBox1->count(); ++row)
        edited << ListBox1->item(row)->text();
    const QString path = f.folders().working + store::CategoryListFile;
    QString error;
    bool written = false;
    if (edited.isEmpty()) {
        // No category left: the notebook falls back to its single default category.
        written = store::removeIfExists(path, &error);
        if (written) {
            list.entries = QStringList{store::DefaultCategory};
            list.fromFile = false;
        }
    } else {
        // The edits go into a copy that replaces the form's list only once it is written; a failed
        // write leaves the form's list unchanged.
        store::ListFile candidate = list;
        candidate.entries = edited;
        written = store::writeListFile(path, candidate, &error);
        if (written) {
            list = candidate;
            list.fromFile = true;
        }
    }
    int category = 0;
    if (written) {
        const int row = selectedRow();
        // The selected row becomes the current category, and no selection gives the first. When
        // every row was deleted, selectedRow() is -1 and the default category gets number 0.
        category = row >= 0 && row < list.entries.size() ? row : 0;
    } else {
        // Said once; the window then shows the categories as they are on disk, so that no
        // category it offers lacks its files.
        f.reportError(error);
        store::ListFile onDisk;
        // The null error argument means no second message is asked for. If this load fails too,
        // the form keeps the list it had.
        if (store::loadCategoryList(f.folders().working, &onDisk, nullptr))
            list = onDisk;
        const int current = f.position().currentCategory;
        category = current >= 0 && current < list.entries.size() ? current : 0;
    }
    {
        // clear() and addItems() change the combo box's current index; its signals are blocked so
        // that no handler sees the half-filled list.
        const QSignalBlocker blocker(f.ui().Categories);
        f.ui().Categories->clear();
        f.ui().Categories->addItems(list.entries);
    }
    f.flags().listsReady = false;
    f.navigation().rebuildTree();
    f.flags().listsReady = true;
    // Set after the tree is rebuilt, so that nothing the rebuild does to it remains, and before
    // the tabs and the note are loaded.
    f.position().currentCategory = category;
    f.navigation().LoadTabs();
    f.lifecycle().ShowCurrentNote();
}
