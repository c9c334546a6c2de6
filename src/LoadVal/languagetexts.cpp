/*
 * Keeps a fixed table of English texts and, in each object, a map from key to text that starts as
 * a copy of that table. Later calls replace single entries of the map, and a reset brings the
 * English ones back. The table's section names do not enter the map, so a key has to be unique
 * across all sections.
 */
#include "LoadVal/languagetexts.h"

#include <QList>

namespace lang {

const QList<LanguageTexts::Entry> &LanguageTexts::builtIn()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<Entry> entries{
        {"Dialogs", "PrintTab", "Print the current Tab"},
        {"Dialogs", "TabLabel", "Tab Label"},
        {"Dialogs", "PrTabs", "Print Tabs"},
        {"Dialogs", "HeaderText", "Header of the text"},
        {"Dialogs", "SelTabsForPr", "Select Tabs for Print (Shift+Click , Ctrl+Click)"},
        {"Dialogs", "SelectAll", "Select All"},
        {"Dialogs", "DeselectAll", "Deselect All"},
        {"Dialogs", "AddNewTab", "Add New Tab"},
        {"Dialogs", "NameOfTab", "Enter the Name of the new Tab"},
        {"Dialogs", "RenTab", "Rename The Current Tab"},
        {"Dialogs", "NewName", "Enter the new name"},
        {"Dialogs", "DelTab", "Delete tab"},
        {"Dialogs", "DelMes", "DELETES NOTES IN TAB"},
        {"Dialogs", "SizeOfTabs", "Size of the Tabs"},
        {"Dialogs", "SizeMes", "Enter size in pixels (0 means auto sizing)"},
        {"Dialogs", "MoveToCategory", "Move to Category"},
        {"Dialogs", "Calendar", "Calendar"},
        {"Dialogs", "CalMes", "Enter the month/year"},
        {"Dialogs", "SelCatFirstMes", "Select a Category first"},
        {"Dialogs", "NewCat", "New"},
        {"Dialogs", "NewNameCatMes", "Enter the Name of the new Item"},
        {"Dialogs", "DelCatMes", "Delete the Category"},
        {"Dialogs", "DelCatMes2", "and the Corresponding Notes into it?"},
        {"Dialogs", "RenameCatMes", "Rename the Category"},
        {"Dialogs", "PrErrorMes", "Please select at least one item"},
        {"DialogButt", "AddCat", "Add"},
        {"DialogButt", "DeleteCat", "Delete"},
        {"DialogButt", "RenameCat", "Rename"},
        {"DialogButt", "CloseButton", "Close"},
    };
    return entries;
}

LanguageTexts::LanguageTexts()
{
    resetToEnglish();
}

void LanguageTexts::resetToEnglish()
{
    // Cleared first, so that keys added by setText() which the table lacks go too.
    m_texts.clear();
    // fromLatin1 makes one character of each byte, so the table's texts must stay within Latin-1.
    for (const Entry &e : builtIn())
        m_texts.insert(QString::fromLatin1(e.key), QString::fromLatin1(e.english));
}

QString LanguageTexts::text(const QString &key) const
{
    // An unknown key gives a null string, with no error.
    return m_texts.value(key);
}

void LanguageTexts::setText(const QString &key, const QString &value)
{
    // Replaces the text held for the key, or adds the key when it is new.
    m_texts.insert(key, value);
}

} // namespace lang
