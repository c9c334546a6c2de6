// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstddef>

namespace ini {
// Keeps the program's wording as one flat list of texts in which each key has a fixed place. The
// X-macro lists are expanded into enums, and an enumerator's position added to its section's
// offset is the index LanguageTexts reads; catalogue() runs in the same order, so a key in a
// language file and a key in the code meet at the same place. languageFilePath turns a setting
// into a path, loadLanguage lays that file over a LanguageTexts object, and code then asks text()
// again. Some sections keep what an earlier file gave, so resetToEnglish matters between two
// languages.
class IniFile;
}

// Every text the program shows, with its built-in English, under the section and key a language
// file gives it by. Each section is an enum, so a key is checked by the compiler: a text is
// asked for as `texts.text(lang::Dialog::AddNewTab)`, never by a string.
//
// The lists are X-macros: X(key, "English"). The key is the name in the language file.
namespace lang {

// Section "MainMenu": the menu titles and the captions of the commands.
#define QUILLMARK_MAINMENU_TEXTS(X)                                                                                    \
    X(File, "&File")                                                                                                   \
    X(Open, "&Open...")                                                                                                \
    X(OpenAsLink, "Open as &Link...")                                                                                  \
    X(Save, "&Save")                                                                                                   \
    X(SaveAs, "Save &As...")                                                                                           \
    X(PrintCurTab, "&Print current Tab...")                                                                            \
    X(PrintTabs, "P&rint Tabs...")                                                                                     \
    X(PrinterSetup, "Printer Set&up...")                                                                               \
    X(ChangeWorkingFolder, "Change &Working folder...")                                                                \
    X(Exit, "&Exit")                                                                                                   \
    X(EditMenu, "&Edit")                                                                                               \
    X(Undo, "&Undo")                                                                                                   \
    X(Cut, "Cu&t")                                                                                                     \
    X(Copy, "&Copy")                                                                                                   \
    X(Paste, "&Paste")                                                                                                 \
    X(SelectAll, "Select &All")                                                                                        \
    X(SearchMenu, "&Search")                                                                                           \
    X(SearchAllCat, "&Search All Categories...")                                                                       \
    X(SearchThisCat, "Search this &Category...")                                                                       \
    X(SearchThisNote, "Search this &note...")                                                                          \
    X(SearchNext, "Search &Next")                                                                                      \
    X(TabsMenu, "&Tabs")                                                                                               \
    X(MoveLeft, "&<- Move Left ")                                                                                      \
    X(MoveRight, "Move Right -&>")                                                                                     \
    X(NewTab, "&New Tab...")                                                                                           \
    X(RenameTab, "&Rename Tab...")                                                                                     \
    X(DeleteTab, "&Delete Tab...")                                                                                     \
    X(DuplicateNote, "D&uplicate Note...")                                                                             \
    X(MoveToCategory, "&Move To Category...")                                                                          \
    X(NextTab, "Next Tab")                                                                                             \
    X(PrevTab, "Prev Tab")                                                                                             \
    X(TabsSize, "Tabs &Size...")                                                                                       \
    X(CreateSubTab, "&Create SubTab")                                                                                  \
    X(CategoriesMenu, "&Categories")                                                                                   \
    X(EditCat, "&Edit...")                                                                                             \
    X(NextCategory, "Next Category")                                                                                   \
    X(PrevCategory, "Prev Category")                                                                                   \
    X(TableMenu, "Ta&ble")                                                                                             \
    X(AddATableNote, "&Add a Table note")                                                                              \
    X(ShowNoteAsTable, "&Show The  Note as a Table")                                                                   \
    X(HelpOnTables, "&Help on Tables")                                                                                 \
    X(AddBlankColumn, "Add Blank &Column")                                                                             \
    X(AddBlankRow, "Add Blank &Row")                                                                                   \
    X(InsertBlankColumn, "Insert Blank Column")                                                                        \
    X(InsertBlankRow, "Insert Blank Row")                                                                              \
    X(CutColumn, "Cut Column")                                                                                         \
    X(CopyColumn, "Copy Column")                                                                                       \
    X(PasteColumn, "Paste Column")                                                                                     \
    X(CutRow, "Cut Row")                                                                                               \
    X(CopyRow, "Copy Row")                                                                                             \
    X(PasteRow, "Paste Row")                                                                                           \
    X(GoodiesMenu, "&Goodies")                                                                                         \
    X(DateStamp, "&Date Stamp")                                                                                        \
    X(DateStampCompact, "Date Stamp compac&t")                                                                         \
    X(TimeStamp, "&Time Stamp")                                                                                        \
    X(TimeAndDate, "Time a&nd Date Stamp")                                                                             \
    X(AddMonthlyCalendar1, "Add a Monthly Calendar index &1st...")                                                     \
    X(AddMonthlyCalendar2, "Add a Monthly Calendar index &2nd...")                                                     \
    X(MakeHTMLPage, "Make the notes &HTML page")                                                                       \
    X(TestHTMLPage, "test HTML pages")                                                                                 \
    X(LoadSubnotesOnClipbook, "Load Subnotes on Clip&Book")                                                            \
    X(ViewMenu, "&View")                                                                                               \
    X(Fonts, "F&onts...")                                                                                              \
    X(FontSize, "&Font size")                                                                                          \
    X(IncreaseF, "&Increase")                                                                                          \
    X(DecreaseF, "&Decrease")                                                                                          \
    X(FixedSizeFonts, "Fi&xed Size Fonts")                                                                             \
    X(MSSansSerif, "&MS Sans Serif Fonts")                                                                             \
    X(StayOnTop, "&Stay on Top")                                                                                       \
    X(LockTabsPosition, "Lock Tabs Position")                                                                          \
    X(LockText, "Lock Text")                                                                                           \
    X(Options, "&Options...")                                                                                          \
    X(Refresh, "&Refresh")                                                                                             \
    X(HelpMenu, "&Help")                                                                                               \
    X(Help, "&Help")                                                                                                   \
    X(About, "&About...")                                                                                              \
    /* Commands of this program that older language files do not name. */                                              \
    X(PrintPreview, "Print Pre&view...")                                                                               \
    X(PrintTabsPreview, "Pre&view Tabs...")                                                                            \
    X(LanguageMenu, "&Language")                                                                                       \
    X(BuildInEnglish, "&Build in English")                                                                             \
    X(LoadFromFile, "Load from &File...")                                                                              \
    X(HTMLView, "HTML view")                                                                                           \
    X(PrevWorkNote, "Previous Working Note")                                                                           \
    X(NextWorkNote, "Next Working Note")                                                                               \
    X(SendMail, "Send Mail")                                                                                           \
    X(OpenHTMLpage, "OpenHTMLpage")                                                                                    \
    X(CallPhone, "Call Phone")                                                                                         \
    X(PasteAsSubTabAtEnd, "Paste as SubTab at the end")                                                                \
    X(PasteAsSubTabAtTop, "Paste as SubTab at the top")                                                                \
    X(SelectSubTab, "Select the SubTab text")                                                                          \
    X(CutSubTab, "Cut SubTab text")                                                                                    \
    X(CopySubTab, "Copy SubTab text")                                                                                  \
    X(PasteBeforeSubTab, "Paste Text before Subtab")                                                                   \
    X(DeleteImageNote, "&Delete Image Note...")                                                                        \
    X(ImageBackgroundColor, "Image &Background Color...")                                                              \
    /* The view commands: the editor's menu and the tray menu. */                                                      \
    X(ShowMenuBar, "&menu")                                                                                            \
    X(MinView, "Mi&nView")                                                                                             \
    X(Restore, "&Restore")                                                                                             \
    X(ExitFromTray, "E&xit")                                                                                           \
    /* Locking notes. */                                                                                               \
    X(LockNote, "&Lock Note...")                                                                                       \
    X(UnlockNote, "Unl&ock Note...")                                                                                   \
    /* Earlier versions of the notes and the trash. */                                                                 \
    X(NoteHistory, "Note &History...")                                                                                 \
    X(RestoreFromTrash, "Restore from &Trash...")                                                                      \
    /* The keyboard's commands: Redo, and the focus from pane to pane. */                                              \
    X(Redo, "&Redo")                                                                                                   \
    X(NextPane, "Next &Pane")                                                                                          \
    X(PreviousPane, "Previo&us Pane")

// Section "HintButtons": the tool tips of the tool buttons. A hint with a bar shows the part
// before it as the tool tip and the part after it in the status bar.
#define QUILLMARK_HINTBUTTONS_TEXTS(X)                                                                                 \
    X(SaveTheCurrentNote, "Save the current Note")                                                                     \
    X(MoveLeft, "Move the Tab Left")                                                                                   \
    X(MoveRight, "Move the Tab Right")                                                                                 \
    X(NewTab, "New Tab...")                                                                                            \
    X(RenameTab, "Rename the Current Tab...")                                                                          \
    X(DeleteTab, "Delete the current Tab...")                                                                          \
    X(Undo, "Undo|Undo the last action")                                                                               \
    X(Cut, "Cut|Delete selected item")                                                                                 \
    X(Copy, "Copy|Copy selected item to clipboard")                                                                    \
    X(Paste, "Paste|Paste contents of clipboard")                                                                      \
    X(Search, "Search...")                                                                                             \
    X(SearchNext, "Search Next")                                                                                       \
    X(CreateSubtab, "Create Subtab")                                                                                   \
    X(EditCategories, "Edit Categories...")                                                                            \
    X(Categories, "Categories")                                                                                        \
    X(Options, "Options...")                                                                                           \
    X(Help, "Help")                                                                                                    \
    X(Exit, "Exit")                                                                                                    \
    X(OpenHTMLpage, "OpenHTMLpage")                                                                                    \
    X(SendMail, "Send Mail")                                                                                           \
    X(DateStamp, "Date Stamp")                                                                                         \
    X(DateStampCompact, "Date Stamp compact")                                                                          \
    X(TimeStamp, "Time Stamp")                                                                                         \
    X(ShowTable, "Show the Note as a Table!")                                                                          \
    X(CallPhone, "Call Phone Number")                                                                                  \
    X(PrevWorkNote, "Previous Working Note")                                                                           \
    X(NextWorkNote, "Next Working Note")                                                                               \
    X(PasteSpecialUp, "Paste text at the top of the note as new SubTab")                                               \
    X(PasteSpecialDn, "Paste text at the end of the note as new SubTab")                                               \
    X(PasteOnClipBook, "Load Subnotes on ClipBook")                                                                    \
    X(PasteToTemp, "Copy selected text from main window")                                                              \
    X(PasteFromTemp, "Copy selected text to Main window")                                                              \
    /* Hints of this program that older language files do not name. */                                                 \
    X(HTMLView, "HTML view")

// Section "Dialogs": captions, prompts and messages of the dialogs.
#define QUILLMARK_DIALOGS_TEXTS(X)                                                                                     \
    X(PrintTab, "Print the current Tab")                                                                               \
    X(TabLabel, "Tab Label")                                                                                           \
    X(PrTabs, "Print Tabs")                                                                                            \
    X(HeaderText, "Header of the text")                                                                                \
    X(SelTabsForPr, "Select Tabs for Print (Shift+Click , Ctrl+Click)")                                                \
    X(SelectAll, "Select All")                                                                                         \
    X(DeselectAll, "Deselect All")                                                                                     \
    X(AddNewTab, "Add New Tab")                                                                                        \
    X(NameOfTab, "Enter the Name of the new Tab")                                                                      \
    X(RenTab, "Rename The Current Tab")                                                                                \
    X(NewName, "Enter the new name")                                                                                   \
    X(DelTab, "Delete tab")                                                                                            \
    X(DelMes, "DELETES NOTES IN TAB")                                                                                  \
    X(SizeOfTabs, "Size of the Tabs")                                                                                  \
    X(SizeMes, "Enter size in pixels (0 means auto sizing)")                                                           \
    X(MoveToCategory, "Move to Category")                                                                              \
    X(Calendar, "Calendar")                                                                                            \
    X(CalMes, "Enter the month/year")                                                                                  \
    X(SelCatFirstMes, "Select a Category first")                                                                       \
    X(NewCat, "New")                                                                                                   \
    X(NewNameCatMes, "Enter the Name of the new Item")                                                                 \
    X(DelCatMes, "Delete the Category")                                                                                \
    X(DelCatMes2, "and the Corresponding Notes into it?")                                                              \
    X(RenameCatMes, "Rename the Category")                                                                             \
    X(PrErrorMes, "Please select at least one item")

// Section "DialogButt": the buttons of the Edit dialog.
#define QUILLMARK_DIALOGBUTT_TEXTS(X)                                                                                  \
    X(AddCat, "Add")                                                                                                   \
    X(DeleteCat, "Delete")                                                                                             \
    X(RenameCat, "Rename")                                                                                             \
    X(CloseButton, "Close")

// Section "OptionsWin": the pages, groups and controls of the Options dialog.
#define QUILLMARK_OPTIONSWIN_TEXTS(X)                                                                                  \
    X(View, "&View")                                                                                                   \
    X(ShowToolbar, "&Toolbar")                                                                                         \
    X(ShowMenu, "&Menu")                                                                                               \
    X(ShowVerticalToolBar, "&Vertical ToolBar")                                                                        \
    X(ShowStatusBar, "&Status Bar")                                                                                    \
    X(ShowTipsBar, "Tips Bar")                                                                                         \
    X(TreeViewWin, "TreeView Window")                                                                                  \
    X(TempWindow, "Temporary Text Window")                                                                             \
    X(ShowSubtabsOnNotes, "Subtabs on &notes")                                                                         \
    X(ShowSubtabsOnTables, "Subtabs on ta&bles")                                                                       \
    X(MultiRowTabs, "Multi-&Row tabs")                                                                                 \
    X(PositionVerticalToolbar, "&Position of the Vertical Toolbar")                                                    \
    X(LeftBar, "&Left")                                                                                                \
    X(RightBar, "&Right")                                                                                              \
    X(TopBar, "Top")                                                                                                   \
    X(BottomBar, "Bottom")                                                                                             \
    X(Cursor, "C&ursor")                                                                                               \
    X(ToolbarHandPoint, "&Toolbar HandPoint")                                                                          \
    X(UpTabsHandPoint, "&Up Tabs HandPoint")                                                                           \
    X(BottomTabsHandPoint, "&SubTabs Tabs HandPoint")                                                                  \
    X(CoolbarTexture, "Coolbar Te&xture")                                                                              \
    X(TipsAboveToolbar, "Tips above toolbar")                                                                          \
    X(MinOnTray, "Minimize on Tray")                                                                                   \
    X(TextAppearance, "Text &Appearance")                                                                              \
    X(WordsOSubTabs, "Words Of Subtabs")                                                                               \
    X(Colored, "Colored")                                                                                              \
    X(Bold, "Bold")                                                                                                    \
    X(UnderlineURLs, "Underline URL's")                                                                                \
    X(UnderlineMails, "Underline mail addresses")                                                                      \
    X(Wraplines, "&Wrap lines")                                                                                        \
    X(Colors, "Colors")                                                                                                \
    X(Same, "Same")                                                                                                    \
    X(Color, "&Color...")                                                                                              \
    X(RandomColor, "&Random color")                                                                                    \
    X(SubTabsBackColor, "&SubTabs Background Color...")                                                                \
    X(ImageBackColor, "Image &Background Color...")                                                                    \
    X(ColorOfSubtabs, "Color of &words of Subtabs...")                                                                 \
    X(Tables, "Tables")                                                                                                \
    X(ShowVerticalLines, "Show &Vertical Lines")                                                                       \
    X(ShowHorizontalLines, "Show &Horizontal Lines")                                                                   \
    X(Sizes, "Sizes")                                                                                                  \
    X(SubTabsSize, "Fixed size (in characters)")                                                                       \
    X(EqualToAllLine, "Equal to all the line")                                                                         \
    X(Other, "&Other")                                                                                                 \
    X(RandomTips, "Rando&m Tips")                                                                                      \
    X(RememberCursorPos, "Remember Cursor Position")                                                                   \
    X(EnableDoubleClick, "&Enable [ALT] + left mouse click for mail or url")                                           \
    X(ShowCursorPosition, "Show cursor position")                                                                      \
    X(ShowWorkingDirInCaption, "Show the working directory in the caption bar")                                        \
    /* Texts of the dialog that older language files do not name. */                                                   \
    X(OptionsCaption, "Options")                                                                                       \
    X(SubTabsSizeGroup, "Subtabs Si&ze")                                                                               \
    X(EqualToFirstWord, "Equal to the first word in every subtab")                                                     \
    X(OK, "OK")                                                                                                        \
    X(Cancel, "Cancel")                                                                                                \
    /* The question asked when the menu bar is hidden. */                                                              \
    X(MenuHideQuestion, "You can bring up the menu by right\nclicking on the text note\nShow That message again?")

// Section "Messages": the other messages and texts of the program, which older language files do
// not name.
#define QUILLMARK_MESSAGES_TEXTS(X)                                                                                    \
    X(LanguageUnreadable, "The language file %1 cannot be read: %2")                                                   \
    X(LanguageTooLarge, "The language file %1 is too large to be a language file.")                                    \
    X(LanguageFileFilter, "Language files (L*.ini);;All files (*)")                                                    \
    X(LanguageCaption, "Load a language file")                                                                         \
    X(LanguageNotInFolder, "Language files are read from the Language folder: copy %1 into %2 first.")                 \
    X(WorkingFolderGone, "The working folder %1 cannot be entered any more.")                                          \
    /* Texts of the window, its parts and its dialogs. */                                                              \
    X(OK, "OK")                                                                                                        \
    X(Cancel, "Cancel")                                                                                                \
    X(HelpFileMissing, "The help file %1 is missing.")                                                                 \
    X(CloseUnsaved, "The note could not be saved. Close anyway and lose the changes?")                                 \
    X(ResizeTreeTip, "Drag to resize the tree")                                                                        \
    X(ResizeSubTabsTip, "Drag to resize the SubTab list")                                                              \
    X(TemporaryWindowTip,                                                                                              \
      "This is a temporary window. Use the next buttons in order to copy or paste text from or to the main window")    \
    X(ResizeTemporaryTip, "Drag Up-Down to change the size of the Temporay Text Window")                               \
    X(StatusBarHint, "Cursor position, Number of total Lines and Characters, Text status, Insert key Status, Kind of " \
                     "the note, Filename of the note")                                                                 \
    /* What a screen reader says of the controls and the status bar's panels. */                                       \
    X(AccNoteEditor, "Note text")                                                                                      \
    X(AccNoteEditorInfo, "The text of the note of the current tab")                                                    \
    X(AccTabRow, "Notes of the category")                                                                              \
    X(AccTabRowInfo, "Each tab is a note: choose one to show it")                                                      \
    X(AccScrollLeft, "Scroll the tabs left")                                                                           \
    X(AccScrollRight, "Scroll the tabs right")                                                                         \
    X(AccSubTabs, "SubTabs")                                                                                           \
    X(AccSubTabsInfo, "The SubTabs of the note: choose one to go to its place in the text")                            \
    X(AccTree, "Categories and tabs")                                                                                  \
    X(AccTreeInfo, "Every category of the notebook with its tabs")                                                     \
    X(AccCategories, "Category")                                                                                       \
    X(AccCategoriesInfo, "The category shown: choose another to show its notes")                                       \
    X(AccGrid, "Table of the note")                                                                                    \
    X(AccSelectAllCells, "Select all cells")                                                                           \
    X(AccMoreTools, "More tool buttons")                                                                               \
    X(AccMoreMenus, "More menus")                                                                                      \
    X(AccCursorPanel, "Cursor position")                                                                               \
    X(AccSizePanel, "Size of the note")                                                                                \
    X(AccModifiedPanel, "Changes")                                                                                     \
    X(AccInsertPanel, "Typing mode")                                                                                   \
    X(AccKindPanel, "Kind of note")                                                                                    \
    X(AccFilePanel, "File")                                                                                            \
    X(SizePanel, "Lines: %1   Chars: %2")                                                                              \
    X(TableSizePanel, "Lines: %1   Cols: %2")                                                                          \
    X(InsertPanel, "Ins")                                                                                              \
    X(OverwritePanel, "Ovr")                                                                                           \
    X(SimpleNotePanel, "SIMPLE NOTE")                                                                                  \
    X(TableNotePanel, "TABLE NOTE")                                                                                    \
    X(LinkedNotePanel, "LINKED NOTE")                                                                                  \
    X(ModifiedPanel, "Modified")                                                                                       \
    X(ReadOnlyPanel, "Read-only")                                                                                      \
    X(ReadOnlyFilePanel, "%1  (read-only: %2)")                                                                        \
    X(LinkNotThereYet, "%1  (not there yet: saving makes it)")                                                         \
    X(LockedStaysClosed, "locked, and the key word does not open it")                                                  \
    X(LinkNamesNoFile, "the link names no file")                                                                       \
    X(IsAFolder, "%1 is a folder, not a text file.")                                                                   \
    X(FileMissing, "%1 does not exist.")                                                                               \
    X(TooLargeForNote, "%1 is too large to open as a note: %2 MB, at most %3 MB.")                                     \
    X(WrongPassword, "Sorry. Wrong Password: you can not see this note. you can note change this note")                \
    X(FirstTabCaption, "Enter the name of the first Tab ")                                                             \
    X(FirstTabPrompt, "(You must have at least one Tab in every category)")                                            \
    X(AboutVersion, "Version %1")                                                                                      \
    X(AboutLine, "Notes in plain text files, by category and tab.")                                                    \
    X(AboutLicence,                                                                                                    \
      "Free software under the GNU General Public License, version 3 or later:\nyou may share and change it under "    \
      "its terms.\nRead the licence at https://www.gnu.org/licenses/gpl-3.0.html\nor in the LICENSE file that comes "  \
      "with Quillmark.")                                                                                               \
    X(ClipBookCaption, "ClipBook")                                                                                     \
    X(ClipboardOnly, "No window to paste into is followed here: the parts go to the clipboard only.")                  \
    X(ClipBookPrevious, "Previous part")                                                                               \
    X(ClipBookNext, "Next part")                                                                                       \
    X(ClipBookClose, "Close the ClipBook")                                                                             \
    X(FindCaption, "Find")                                                                                             \
    X(FindWhat, "Fi&nd what:")                                                                                         \
    X(MatchCase, "Match &case")                                                                                        \
    X(MatchWholeWord, "Match &whole word only")                                                                        \
    X(FindNext, "&Find Next")                                                                                          \
    X(EndOfSearch, "End of search for \"%1\"")                                                                         \
    X(EndOfSearchNote, "End of search for \"%1\"\nin this Note")                                                       \
    X(EndOfSearchCategory, "End of search for \"%1\" \nin this category")                                              \
    X(NothingPrinted, "%1\nNothing was printed.")                                                                      \
    X(PrintFileFailed, "Printing failed: the file %1 could not be written.")                                           \
    X(NoPrinter, "Printing failed: no printer is available.")                                                          \
    X(PrinterFailed, "Printing failed: the printer \"%1\" reported an error.")                                         \
    X(OpenCaption, "Open")                                                                                             \
    X(OpenAsLinkCaption, "Open as Link")                                                                               \
    X(SaveAsCaption, "Save As")                                                                                        \
    X(OpenFilter, "*.txt (*.txt *.TXT);;*.bmp;*.jpg;*.wmf (*.bmp *.jpg *.wmf *.BMP *.JPG *.WMF);;all supported "       \
                  "(*.txt *.bmp *.jpg *.wmf *.ini *.TXT *.BMP *.JPG *.WMF *.INI);;*.* (*)")                            \
    X(SaveFilter, "*.txt (*.txt);;*.* (*)")                                                                            \
    X(OverwriteFile, "File exist! Overwrite?")                                                                         \
    X(KeyCaption, "Key")                                                                                               \
    X(KeyPrompt, "Enter a key word")                                                                                   \
    X(EncryptedFile, "File seems to be Encrypted! Decrypt it?")                                                        \
    X(PasswordCaption, "Locking Word")                                                                                 \
    X(PasswordPrompt, "Enter a Password")                                                                              \
    X(CorruptedFile, "The file seems to be corrupted!")                                                                \
    X(SelectPhoneNumber, "Select the phone number to call first.")                                                     \
    X(NoPhoneNumber, "\"%1\" is no phone number: select one line of digits, with + - ( ) . / # * or blanks.")          \
    X(AddressTooLong, "This address is too long to open: it has %1 characters, at most %2 can be handed on.")          \
    X(NotAMonth, "\"%1\" is not a month: give the month (1 to 12) and the year (1 to 9999), as in 3/2001.")            \
    X(PictureTooLarge, "The picture %1 is too large to show.")                                                         \
    X(PictureUnreadable, "The picture %1 cannot be shown: %2")                                                         \
    X(NoBitmap, "it is no bitmap Quillmark can read")                                                                  \
    X(JpegNone, "The file holds no JPEG picture.")                                                                     \
    X(JpegDamaged, "The JPEG picture is damaged: %1")                                                                  \
    X(JpegUnreadable, "The JPEG picture cannot be read: %1")                                                           \
    X(JpegEmpty, "The JPEG picture is empty.")                                                                         \
    X(JpegColours, "The JPEG picture's colours (%1 channels) cannot be shown.")                                        \
    X(JpegNoPixels, "The JPEG picture has no pixels (%1 × %2).")                                                       \
    X(JpegTooLarge, "The JPEG picture is too large to show (%1 × %2 pixels).")                                         \
    X(JpegNoMemory, "The JPEG picture is too large to show (%1 × %2 pixels): no memory for it.")                       \
    X(JpegShortRows, "The memory given for the JPEG picture has rows of %1 bytes, too short for %2 pixels.")           \
    X(MetafileEmpty, "The metafile is empty.")                                                                         \
    X(MetafileHeaderCut, "The metafile is cut short: its header is incomplete.")                                       \
    X(MetafileNoUnits, "The metafile is damaged: its header gives no units per inch.")                                 \
    X(NoMetafile, "This is no metafile, or it is damaged: its header holds type %1, %2 words, version 0x%3.")          \
    X(MetafileTooLarge, "The metafile's picture is too large to show (%1 × %2 pixels).")                               \
    X(MetafileTooManyRecords,                                                                                          \
      "The metafile holds more records than can be played (over %1); the picture shows the first ones.")               \
    X(MetafileRecordCut, "The metafile is cut short: the record at byte %1 is incomplete.")                            \
    X(MetafileRecordTooShort,                                                                                          \
      "The metafile is damaged: the record at byte %1 claims %2 words, fewer than a record holds.")                    \
    X(MetafileRecordPastEnd,                                                                                           \
      "The metafile is cut short: the record at byte %1 claims %2 words, past the end of the file.")                   \
    X(MetafileTooMuchDrawing, "The metafile takes too much drawing to show in full; the picture shows its beginning.") \
    X(MetafilePointsPastRecord, "The metafile is damaged: the record at byte %1 claims more points than it holds.")    \
    X(Yes, "&Yes")                                                                                                     \
    X(No, "&No")                                                                                                       \
    /* The working folders. */                                                                                         \
    X(ChooseWorkingFolder, "Choose the working folder")                                                                \
    X(FolderNotOpened, "The folder %1 cannot be opened as the working folder.")                                        \
    X(RecentFolderGone, "The folder %1 cannot be opened any more. It is taken off the list of recent folders.")        \
    X(FolderNotMade, "The folder %1 cannot be made: %2")                                                               \
    X(SampleNotCopied, "The sample notebook could not be copied into %1: %2")                                          \
    /* The tips bar: its two built-in tips, its hints and its jump prompt. */                                          \
    X(BuiltInTipHelp, "If you have any trouble then take a look to the help file (toubleshooting). ")                  \
    X(BuiltInTipHide, "If you like to hide this tip window select from the view menu ->options ->\"tips bar\" , or "   \
                      "just double click on the lamp!")                                                                \
    X(NextTipHint, "Click for the next Tip")                                                                           \
    X(JumpToTipHint, "Right click to jump to any tip number")                                                          \
    X(CloseTipsHint, "Double click to close this Tip Window")                                                          \
    X(JumpToTipCaption, "Jump to tip")                                                                                 \
    X(JumpToTipPrompt, "Enter the number of the tip")                                                                  \
    /* The view commands and the tray icon. */                                                                         \
    X(NoSystemTray, "This desktop has no notification area: minimising leaves the window on the task bar.")            \
    /* The notebook lock: one window per notebook. */                                                                  \
    X(NotebookInUse, "The notebook %1 is in use by process %2, which does not answer.\n\nOpen it with Lock Text on?")  \
    X(NotebookOpenElsewhere,                                                                                           \
      "The notebook %1 is open in another window (process %2). This window stays on its notebook.")                    \
    X(NotebookUnguarded, "No private folder for the lock of the notebook %1 could be made. It is opened without one: " \
                         "another window could open it too.")                                                          \
    /* The limits of the notes shown. */                                                                               \
    X(LineTooLongForNote, "%1 has a line of %2 characters; the editor shows lines of at most %3 characters. The note " \
                          "is not shown and stays as it is.")                                                          \
    X(TableTooLarge, "This table would have %1 rows and %2 columns; a table shows at most %3 cells. The note stays "   \
                     "shown as text.")                                                                                 \
    /* Changes made outside: the shown note's file changed on disk. */                                                 \
    X(ChangedOutsideCaption, "Changed outside")                                                                        \
    X(ChangedOutsideWhileEdited, "Another program changed %1 while you edited this note. Which text do you keep?")     \
    X(ChangedOutsideBeforeSave, "Another program changed %1 since it was read. Saving now would write over its "       \
                                "changes. Which text do you keep?")                                                    \
    X(KeepMyText, "Keep my text (write over the file)")                                                                \
    X(LoadFileText, "Load the file's text")                                                                            \
    X(MyTextToNewTab, "Save my text under a new tab")                                                                  \
    X(ShownFolderGone, "The folder %1 of the shown note is no longer there. The note stays in the editor; saving it "  \
                       "fails until the folder is back.")                                                              \
    /* The recovery copies of edited notes, offered at start. */                                                       \
    X(RecoveryCaption, "Recover a note")                                                                               \
    X(RecoveryOffer, "The note \"%1\" in category \"%2\" has a recovery copy from %3 whose text differs from the "     \
                     "note: the program ended before the changes were saved.")                                         \
    X(RecoveryShowDifference, "Show the difference")                                                                   \
    X(RecoveryRestore, "Restore")                                                                                      \
    X(RecoveryDiscard, "Discard")                                                                                      \
    X(RecoveryDifferenceCaption, "The note and its recovery copy")                                                     \
    X(RecoveryDifferenceLegend, "Lines marked - are only in the note, lines marked + only in the recovery copy.")      \
    X(RecoveryNotWritten, "The recovery copy of the note could not be written: %1")                                    \
    X(MatchRegularExpression, "Regular e&xpression")                                                                   \
    X(BadRegularExpression, "The regular expression is not valid: %1")                                                 \
    /* Locking notes: the Lock Note and Unlock Note commands, the offer of the strong form. */                         \
    X(LockNoteCaption, "Lock Note")                                                                                    \
    X(KeyPromptAgain, "Enter the key word again")                                                                      \
    X(KeyWordsDiffer, "The two key words differ. Enter the key word again.")                                           \
    X(KeyWordEmpty, "A note cannot be locked with an empty key word.")                                                 \
    X(NoteAlreadyLocked, "This note is already locked in the strong form.")                                            \
    X(NoteNotLocked, "This note is not locked.")                                                                       \
    X(LinkedNoteNotLocked, "A linked note cannot be locked: its text is kept in the file %1.")                         \
    X(NoteCannotBeWritten, "This note cannot be written: %1")                                                          \
    X(UnlockNoteQuestion, "Unlock this note? Its text is then stored as plain text, readable by anyone who can read "  \
                          "the notebook's files.")                                                                     \
    X(ConvertLockQuestion, "This note is locked in the old form, which protects against casual reading only. Lock it " \
                           "in the strong form now?\n\nYour answer holds for this notebook: with Yes its other notes " \
                           "in the old form are converted when they are opened, with No you are not asked again.")     \
    X(KeyNoMemory, "There is not enough memory to work out the key of this locked note.")                              \
    X(LockAnswerNotStored, "Your answer could not be remembered: %1")                                                  \
    /* Earlier versions of the notes and the trash (NoteVersions, TrashCommands). */                                   \
    X(HistoryNotWritten, "Earlier versions of the notes cannot be kept in %1: %2\n\nThe notes are saved as before.")   \
    X(NoteHistoryCaption, "Note History")                                                                              \
    X(NoteHistoryNone, "No earlier versions of this note are kept yet.")                                               \
    X(NoteHistorySaved, "Saved")                                                                                       \
    X(NoteHistorySize, "Size")                                                                                         \
    X(NoteHistoryChosen, "The version chosen")                                                                         \
    X(NoteHistoryToday, "Today's text")                                                                                \
    X(NoteHistoryLegend, "Changed lines are marked. Restore puts the version chosen into the note as an edit; it is "  \
                         "saved when you leave the note.")                                                             \
    X(NoteHistoryStoreSize, "The versions and the trash of this notebook take %1 on disk.")                            \
    X(NoteHistoryRestore, "Restore this version")                                                                      \
    X(NoteHistoryUnreadable, "This version cannot be read.")                                                           \
    X(NoteHistoryLocked, "This version is locked with another key word.")                                              \
    X(NoteHistoryTooManyMarks, "The two texts differ in many lines; the first %1 are marked.")                         \
    X(TrashCaption, "Restore from Trash")                                                                              \
    X(TrashTabEntry, "Tab \"%1\" of category \"%2\", deleted %3")                                                      \
    X(TrashCategoryEntry, "Category \"%1\" with %2 tabs, deleted %3")                                                  \
    X(TrashEmpty, "The trash is empty.")                                                                               \
    X(TrashRestore, "Restore")                                                                                         \
    X(TrashUnreadable, "This entry of the trash cannot be read; it stays in the trash.")                               \
    /* Large notes, loaded away from the window. */                                                                    \
    X(NoteStillLoading, "still loading (%1 %): it can be edited once it is complete")                                  \
    X(NoteHistoryDamaged, "The store of earlier versions in %1 is damaged: the versions of this note cannot be read.") \
    X(NoteHistoryPartlyDamaged, "The store of earlier versions in %1 is damaged: some versions of this note are "      \
                                "missing or cannot be read.")                                                          \
    /* Outside files that are not text. */                                                                             \
    X(NotTextControlByte, "%1 is not a text file: byte %2 is the control code 0x%3.")                                  \
    X(NotTextBrokenUtf8, "%1 is not a text file: byte %2 breaks its UTF-8 text.")                                      \
    /* Phone dialing. */                                                                                               \
    X(PhoneNumberTooLong, "This selection is too long for a phone number: it has %1 characters, a number at most %2.") \
    X(RecoveryNoteChangedSince, "The note's file was changed after these edits began, so both texts may be worth "     \
                                "keeping: look at the difference before you restore or discard.")                      \
    /* Renumbering interrupted by a crash (RenumberSteps). */                                                          \
    X(RenumberTabDeleted, "deleting the tab \"%1\"")                                                                   \
    X(RenumberTabsSwapped, "moving the tab \"%1\"")                                                                    \
    X(RenumberTabMoved, "moving the tab \"%1\" to another category")                                                   \
    X(RenumberCategoryDeleted, "deleting the category \"%1\"")                                                         \
    X(RenumberFinished,                                                                                                \
      "Renumbering the notes after %1 was interrupted. It has now been completed: every tab shows its own note.")      \
    X(RenumberNotFinished, "Renumbering the notes after %1 was interrupted, and it cannot be completed now: "          \
                           "%2\n\nSome tabs may show another tab's note until it is.")                                 \
    X(LeftoverTabName, "Recovered note")                                                                               \
    X(LeftoverInTrash, "A note left behind by an interrupted move (%1) was put into the trash as the tab \"%2\". "     \
                       "Restore from Trash brings it back.")                                                           \
    X(LeftoverKept, "A note left behind by an interrupted move is kept as %1, as it could not be put into the trash: " \
                    "%2\n\nTabs cannot be moved or deleted while it is there.")                                        \
    X(LeftoverNoTrash, "the trash cannot be written")                                                                  \
    /* A sync asked for from the command line and run by the window. */                                               \
    X(SyncRunning, "Syncing the notebook with its remote...")                                                          \
    X(SyncFinished, "Synced with the remote: %1 in, %2 out, %3 conflicts kept.")                                       \
    X(SyncFailed, "The sync failed: %1")                                                                               \
    X(SyncNoteNotSaved, "the note \"%1\" shown in the window cannot be saved, so nothing was synced: %2")             \
    X(SyncNoteNotSavedNoReason, "it stays modified in the window")                                                     \
    X(SyncAlreadyRunning, "the window is syncing this notebook already")                                               \
    X(SyncDialogOpen, "the window is waiting for an answer in a dialog: answer it, then sync again")

// The enumerators count from 0 in list order: File is 0, Undo is 11, and PreviousPane, the last of
// 106, is 105. text() adds that number to the section's offset, so it is a place in the list and
// not a lasting identity: a key put in after Open moves each later one up by one, and only code
// that goes by the name survives such an edit. A key that stands twice in this list stops the
// build, since an enum cannot hold the same name twice. Hint may still have its own Undo, because
// enum class keeps the names apart.
enum class Menu {
// Turns one list entry into one enumerator: X(File, "&File") becomes File followed by a comma, and
// the English is dropped. The comma has to come from here because the lists put nothing between
// their entries; the one left over after the last entry is legal in an enum. The key is neither
// stringised nor pasted, so the preprocessor expands it first, and a header that defines a macro
// with the name of a key would change or break the enum. The macro is undefined again after the
// last of the six enums, while the lists stay defined for other expansions.
#define QUILLMARK_ENUM_ITEM(key, english) key,
    // The list takes the name of a macro and applies it to each entry, so the same list can give
    // the keys here and the English under another macro without the two drifting apart. To the
    // preprocessor a list is one long line: each line but the last must end in a backslash, and
    // one without it cuts the list short. Notes inside a list have to be block comments, because
    // lines are joined before comments are removed and a // would swallow the entries after it.
    // Commas inside a quoted text do no harm, since a string literal is a single token.
    QUILLMARK_MAINMENU_TEXTS(QUILLMARK_ENUM_ITEM)
};
// None comes after the 33 hints, which have the values 0 to 32, so it is 33 and has no text in the
// list. It relies on the comma that the last entry leaves behind. It has to stay last: placed in
// front it would become 0 and push each hint one place away from its text. As it is not 0, a
// value-initialised Hint{} is SaveTheCurrentNote and not None, so a variable meant to hold no hint
// must be set to None explicitly. Code that counts the hints must leave None out.
enum class Hint { QUILLMARK_HINTBUTTONS_TEXTS(QUILLMARK_ENUM_ITEM) None };
// Holds 25 keys, PrintTab at 0 to PrErrorMes at 24. Some names also occur in Menu with other
// wording: Menu::SelectAll is "Select &All" with a mnemonic, Dialog::SelectAll is "Select All"
// without one, and the enum's type decides which is fetched. DelCatMes and DelCatMes2 are two
// halves of one question, "Delete the Category" and "and the Corresponding Notes into it?", so a
// change to one has to be read together with the other. None of these texts has a numbered
// placeholder, so values such as a tab's name cannot be filled in with QString::arg.
enum class Dialog { QUILLMARK_DIALOGS_TEXTS(QUILLMARK_ENUM_ITEM) };
// Four keys, AddCat at 0 to CloseButton at 3. The enum is called Button but its section in a
// language file is "DialogButt", so the C++ type name must not be used to look the section up;
// sectionName() gives the name for that. None of the four English texts carries an ampersand, so
// the built-in captions set no keyboard mnemonic. A language file that gives a caption such as
// "&Add" brings one in, as Qt reads an ampersand in a button's text as the mark of the mnemonic
// letter.
enum class Button { QUILLMARK_DIALOGBUTT_TEXTS(QUILLMARK_ENUM_ITEM) };
// Holds 55 keys, View at 0 to MenuHideQuestion at 54. A text that reads the same as one in another
// section is still a separate place in the list: ImageBackColor and Menu::ImageBackgroundColor are
// both "Image &Background Color..." in English, yet changing or translating one leaves the other
// as it was. OK and Cancel likewise exist here and in Message. MenuHideQuestion holds two real
// line breaks, so it is shown over three lines, and a widget that takes one line only is no place
// for it.
enum class Option { QUILLMARK_OPTIONSWIN_TEXTS(QUILLMARK_ENUM_ITEM) };
// The only section whose texts have numbered placeholders, as in TooLargeForNote, which needs a
// name for %1 and two sizes for %2 and %3. The numbers are an agreement with the code that fills
// them in: a text given a further number needs a further value there. Because they are numbered, a
// translation may put %2 before %1 and still get the right values. A percent sign with no digit
// after it stays as it is, so NoteStillLoading filled with 40 reads "still loading (40 %)". Where
// a text has 0x%3, the value must be hexadecimal digits without a prefix of their own.
enum class Message { QUILLMARK_MESSAGES_TEXTS(QUILLMARK_ENUM_ITEM) };
#undef QUILLMARK_ENUM_ITEM

// The sections of a language file, in the order of the enums above.
enum class Section { MainMenu, HintButtons, Dialogs, DialogButt, OptionsWin, Messages };
// Has to equal the number of enumerators in Section, which run from MainMenu at 0 to Messages at
// 5, so a loop over the sections goes from 0 to SectionCount - 1. The compiler does not tie the
// two together: a seventh section would compile with the 6 left in place, and a loop up to this
// number would then miss the new one. A new section also needs its list, its enum, its name, its
// offset and its overload of text(). A count put into the enum itself would be a Section value
// that has no texts.
inline constexpr int SectionCount = 6;

// One text of the catalogue: where a language file names it, and its built-in English.
struct Entry
{
    // Needed beside the key because a key is unique only within its section. "Undo" stands in both
    // MainMenu and HintButtons, with "&Undo" in one and "Undo|Undo the last action" in the other,
    // so a search by key alone could find the wrong entry. The entries of one section lie next to
    // each other in the catalogue, which is what allows a single offset for each section. An entry
    // placed outside its section's run would shift the texts between the two places away from
    // their enumerators.
    Section section;
    // The spelling is the enumerator's own, so renaming a key in a list also renames it for
    // language files, and a file with the old name no longer reaches the text. Odd spellings such
    // as "BuildInEnglish" or "WordsOSubTabs" therefore have to stay. The field is a bare pointer
    // that owns nothing: what it points at must outlive the entry, as a string literal does, and
    // copying an Entry copies only the address. Comparing two such pointers with == compares
    // addresses, so the characters have to be compared through a string type.
    const char *key;
    // Some of these texts are not plain ASCII: JpegNoPixels and MetafileTooLarge, among others,
    // contain the sign ×. In UTF-8 that sign takes two bytes, so the pointer has to be read with a
    // UTF-8 conversion; read as Latin-1 it would come out as two wrong characters. The text is
    // kept raw, with its ampersands, bars, line breaks, trailing blanks and numbered placeholders,
    // since these belong to the wording. Long texts are written as several literals side by side,
    // which the compiler joins without adding a blank, so the blank has to stand inside one of
    // them.
    const char *english;
};

// Every text, section by section, in the order of the lists above.
const QList<Entry> &catalogue();
// Gives the name under which a language file holds the section, such as "DialogButt" for
// Section::DialogButt. The enumerators of Section are spelled like these names, while the enums of
// the keys are not: Dialog belongs to "Dialogs", Button to "DialogButt" and Option to
// "OptionsWin". The name is part of the format of the language files, so it must stay the same
// when a C++ type is renamed, and it is not a text to translate. Together with Entry::key it
// addresses one text, for example section "Dialogs" with key "AddNewTab".
QString sectionName(Section section);

// The texts as they stand now: the built-in English, or what a language file gave.
class LanguageTexts
{
public:
    // Has to leave a complete list behind, one text for each catalogue entry, because the inline
    // text() overloads index m_texts without looking at its size. On an empty list even
    // text(Menu::File), which reads place 0, would be out of range; QList checks that by an
    // assertion in debug builds only. A new object can therefore be asked for its texts before a
    // language file has been read. Objects are independent and can be copied: the copy shares its
    // strings with the source until one of them is changed, so loading a language into one leaves
    // the other alone.
    LanguageTexts();
    // The English texts, made once for the widgets that start in English before they are told
    // the language.
    static const LanguageTexts &builtIn();

    // The type of the key picks the overload and with it the section, so a Menu key cannot be
    // looked up among the dialogs by mistake. The cast is needed because an enum class does not
    // turn into a number by itself. Menu is the first section and its offset is 0, so Menu::Undo
    // is read at 0 + 11 = 11. The caller gets its own QString, a cheap shared copy: a widget that
    // stored it keeps the old wording after another language is loaded and has to ask again.
    // Ampersands are still in the text, as menu captions need them.
    QString text(Menu key) const { return m_texts[offset(Section::MainMenu) + int(key)]; }
    // Hint is the one key type with a value that has no text, so it cannot simply go by the
    // formula of its neighbours. The hints begin at 106, and SearchNext, number 11, belongs at 106
    // + 11 = 117. None is 33, and 106 + 33 = 139 is the place of Dialog::PrintTab, so the plain
    // sum would answer None with "Print the current Tab", a valid index and a wrong text that no
    // range check on the list could catch. Anyone who moves this overload into the inline form of
    // the others has to deal with None first.
    QString text(Hint key) const;
    // The dialog texts follow 106 menu texts and 33 hints, so they begin at 139, and
    // Dialog::AddNewTab, number 7, is read at 139 + 7 = 146. The 33 leaves out Hint::None;
    // counting it would begin the section at 140 and give each dialog the text after its own.
    // Unlike the menu texts, these fall back to the built-in English when a newly applied file
    // lacks them, so a caption here can be English while a menu caption still shows the language
    // loaded before.
    QString text(Dialog key) const { return m_texts[offset(Section::Dialogs) + int(key)]; }
    // The four button texts sit at 164 to 167: CloseButton is number 3 and is read at 164 + 3 =
    // 167. The next place, 168, already belongs to Option::View. With so short a section a wrong
    // offset is easily overlooked, since the sum still falls inside the list and gives a real text
    // of a neighbouring section instead of an error. As with the dialogs, applying a file that
    // lacks one of these keys brings back the English caption, even if an earlier file had given
    // another.
    QString text(Button key) const { return m_texts[offset(Section::DialogButt) + int(key)]; }
    // The options begin at 168, so Option::OptionsCaption, number 49, is read at 168 + 49 = 217.
    // The caller cannot tell where the text came from: it may be the English, a key in section
    // "OptionsWin" taken by apply(), or an older key in "MainMenu" taken by
    // applyOptionsMenuKeys(). All of these end up in the same place in the list, so the dialog
    // asks in one way for old and new language files. A key the file lacks keeps its present text,
    // which may come from a file loaded earlier.
    QString text(Option key) const { return m_texts[offset(Section::OptionsWin) + int(key)]; }
    // The messages begin at 223, so Message::WorkingFolderGone, number 5, is read at 228. The
    // placeholders come back unfilled, and the caller puts in the values with QString::arg. Where
    // a text takes several, they should go in by one call, as in arg(path, reason). In a chain the
    // second arg() also sees what the first one put in: for LanguageUnreadable, a path holding
    // "%2" would have that part replaced by the reason as well. One call with all the strings
    // replaces the markers in a single pass.
    QString text(Message key) const { return m_texts[offset(Section::Messages) + int(key)]; }
    // Being static, it cannot read any object's m_texts, so its answer does not depend on which
    // language an object has been given. That is the difference from text(): after a file has put
    // another caption in place of "&File", text(Menu::File) gives that caption, while this is the
    // way to ask for the English one without building a second object. Only Menu and Option have
    // such an overload, so asking for the English of a Hint or a Dialog key this way does not
    // compile. For those, builtIn() gives an object to ask.
    static QString english(Menu key);
    // An overload of its own, because the same name can stand for different wordings:
    // Menu::Options is "&Options..." in the menu, whereas the dialog's own title is
    // Option::OptionsCaption, "Options". The argument's type keeps the two sections apart, just as
    // it does for text(). It needs no object, so code that has only a key at hand can use it, and
    // a change of language in some LanguageTexts has no effect on it. The result still carries its
    // ampersand where the list has one, as in "&View".
    static QString english(Option key);

    // A language file over the texts as they are: menu captions, tool hints and the Options
    // dialog keep their present text where the file has none, so a second file that lacks a key
    // leaves the first one's text; the other sections fall back to the built-in English.
    void apply(const ini::IniFile &file);
    // The older keys for the Options dialog that section "MainMenu" may hold.
    void applyOptionsMenuKeys(const ini::IniFile &file);
    // Matters between two languages, because apply() keeps the present menu captions, tool hints
    // and Options texts where the new file has none. Say a first file translates Redo and a second
    // one lacks it: applied one after the other, the menu still shows the first file's word, while
    // with a reset in between it shows "&Redo". The order also decides what a failure leaves
    // behind. loadLanguage leaves the texts as they were, so after a reset and a failed load they
    // are English and no longer the earlier language. To keep that one, load into another object
    // and assign it on success.
    void resetToEnglish();

    // Every text, index for index with catalogue().
    const QList<QString> &all() const { return m_texts; }

private:
    // The place of a section's first text, which is the number of texts in the sections before it:
    // 0 for MainMenu, then 106, 139, 164, 168 and 223 for Messages. Each follows from the lists,
    // for example 106 menu texts + 33 hints = 139 and 139 + 25 dialog texts = 164. One more menu
    // key raises the five later offsets by one, so these numbers must follow the lists and the
    // catalogue. It is static, as the layout is the same for each object, and private, so the
    // index arithmetic stays inside the class.
    static int offset(Section section);
    // One flat list for the six sections, in catalogue order. Its length and order must stay those
    // of catalogue() for the whole life of the object: a text may be replaced in its place, but
    // leaving out a missing one or appending an extra one would move the texts after it to wrong
    // keys. A key without a translation therefore still needs an entry. all() hands out this very
    // list by reference, so a caller sees later changes and must not keep the reference longer
    // than the object lives; a copy of the list keeps the texts of that moment.
    QList<QString> m_texts;
};

// The language file named by the setting: "built_in" and "none" name none. The file is looked
// for in the "Language" folder of each of the folders in turn (the start folder, then the
// installed data folder); only the name counts, never a folder in it. Empty when there is none.
QString languageFilePath(const QString &setting, const QStringList &folders);
// Tells apart the two reasons for an empty path from languageFilePath. With the setting "none" the
// path is empty and this is true: the built-in English is wanted and there is nothing to report.
// With a file name that is in none of the folders the path is empty as well, but this is false: a
// language was asked for and could not be found. Code that looks only at the path would either
// complain about a deliberate choice of English or pass over a missing file in silence.
bool namesNoLanguage(const QString &setting);

// Reads a language file into the texts. A file that cannot be read or is too large to be one
// leaves the texts as they were and gives a message.
bool loadLanguage(LanguageTexts &texts, const QString &path, bool withOptionsMenuKeys, QString *error);

} // namespace lang
