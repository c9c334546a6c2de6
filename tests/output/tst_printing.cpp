// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Printing through the real main window: Print current Tab, Print Tabs and its dialog, the page
// set-up and the preview. The prints go to PDF files, which pdftotext reads back.

#include "core/notelifecycle.h"
#include "output/printing/printcommands.h"
#include "output/printing/selecttabsdialog.h"
#include "special/locking/notecipher.h"
#include "support/formfixture.h"
#include "support/testregistry.h"
#include "widgets/noteeditor.h"
#include "window/mainwindow.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Lets one data-driven test body run over both commands: it is a column in the _data functions,
// and print() picks the matching prompts and call from it.
enum class Command { PrintTab, PrintTabs };

} // namespace

// The macro specializes a Qt template, so it has to stand at global scope; that is why the unnamed
// namespace is closed before it and opened again after it. Without it, addColumn and QFETCH could
// not carry a Command.
Q_DECLARE_METATYPE(Command)

namespace {

// One category "Work" with five tabs: a plain note, a missing one, one with an empty name, a
// linked note and a locked one.
void writeNotebook(const FormFixture &fx)
{
    // Work is the first category, so its files carry index 0: its tab names are in tab0.tbs and
    // its notes in files named 0-<row>.txt.
    fx.writeFile(u"categori"_s, "Work\r\nHome\r\n");
    // The row of a name here is the row the tests choose in the dialog. The blank third line is
    // the tab with the empty name, row 2. No 0-1.txt is written, which makes "second" the missing
    // note.
    fx.writeFile(u"tab0.tbs"_s, "first\r\nsecond\r\n\r\nlinked\r\nlocked\r\n");
    fx.writeFile(u"0-0.txt"_s, "alpha\r\nbeta\r\n");
    fx.writeFile(u"0-2.txt"_s, "gamma");
    // The tests expect this line itself in the print, so "far away" in the target would show up as
    // an extra line if the link were followed.
    fx.writeFile(u"0-3.txt"_s, "#FILELINK=target.txt");
    fx.writeFile(u"target.txt"_s, "far away");
    // Row 4. The text is locked before it is written, so the words "secret words" reach a print
    // only if something unlocks the note.
    fx.writeFile(u"0-4.txt"_s,
                 cipher::lock("secret words", cipher::makeKey(cipher::codesOf(u"key"_s), cipher::CipherConstants{})));
}

// The print commands over the window's parts, as the window will hold them.
// The window's print commands, told of a font a test gave the editor by hand.
PrintCommands *printCommands(FormFixture &, MainWindow &form)
{
    // The editor's font is read at this moment, so a test that changes it has to do so before
    // calling this helper.
    form.printing().setFont(form.ui().memo1->font());
    return &form.printing();
}

// Answers the Print Tabs dialog: the header (none keeps the default one), the rows chosen, OK.
void answerPrintTabs(ScriptedPrompts &prompts, const std::optional<QString> &header, const QList<int> &rows)
{
    // The answer is queued now and runs only when the command opens its dialog, after this
    // function has returned. Header and rows are therefore captured by value; references to the
    // caller's temporaries would dangle.
    prompts.answerDialog([header, rows](QDialog &d) {
        // The cast is unchecked, so this answer must be queued for the Print Tabs dialog and no
        // other, in the order in which the command asks its questions.
        auto &dialog = static_cast<TSelectTabsForPrint &>(d);
        // An empty string still counts as a given header: QString() clears the edit field, while
        // an empty optional leaves the text the dialog came with.
        if (header)
            dialog.Edit1->setText(*header);
        // Each row is added to the selection by itself, so the list may be in any order; {2, 0}
        // selects row 2 first and then row 0. Each number must be an existing row, as item()
        // returns null for others.
        for (const int row : rows)
            dialog.ListBox1->item(row)->setSelected(true);
        // OK goes through the real button, so the dialog's own check of the selection runs too.
        // The result is read afterwards because a refused OK does not leave it at Accepted.
        dialog.Button1->click();
        return dialog.result();
    });
}

// Runs a command with its questions answered: the header prompt or the Print Tabs dialog, then the
// print dialog, which sends the print to `pdf`.
void print(FormFixture &fx, PrintCommands &commands, Command command, const QString &pdf,
           const QString &header = u"Head"_s, const QList<int> &rows = {0})
{
    // All answers are queued before the command is called, since the command asks its questions
    // while it runs. Their order is the order of the questions: header or tabs first, then the
    // printer. For PrintTab the rows play no part.
    if (command == Command::PrintTab) {
        fx.prompts.answerText(header);
        fx.prompts.answerPrintToPdf(pdf);
        commands.printCurrentTab();
    } else {
        answerPrintTabs(fx.prompts, header, rows);
        fx.prompts.answerPrintToPdf(pdf);
        commands.printChosenTabs();
    }
}

// The Print Tabs dialog as it opens, then clicked as the user clicks: Ctrl+click adds a row,
// Shift+click takes a range, the two buttons take all rows or none.
void checkFilledAndSelecting(TSelectTabsForPrint &dialog, const QStringList &tabNames)
{
    // A failing QCOMPARE or QVERIFY returns from this function only, not from the test that called
    // it, so the caller has to look at QTest::currentTestFailed() afterwards.
    QCOMPARE(dialog.windowTitle(), u"Print Tabs"_s);
    QVERIFY(dialog.windowFlags().testFlag(Qt::Tool));
    QCOMPARE(dialog.Label1->text(), u"Header of the text"_s);
    QCOMPARE(dialog.Label2->text(), u"Select Tabs for Print (Shift+Click , Ctrl+Click)"_s);
    QCOMPARE(dialog.Button3->text(), u"Select All"_s);
    QCOMPARE(dialog.Button4->text(), u"Deselect All"_s);
    QCOMPARE(dialog.Button1->text(), u"OK"_s);
    QCOMPARE(dialog.Button2->text(), u"Cancel"_s);
    // Only the start is compared: the category name, two blanks and an opening bracket. What
    // follows the bracket is left open.
    QVERIFY2(dialog.Edit1->text().startsWith(u"Work  ["_s), qPrintable(dialog.Edit1->text()));
    QCOMPARE(dialog.ListBox1->count(), tabNames.size());
    for (int i = 0; i < tabNames.size(); ++i)
        QCOMPARE(dialog.ListBox1->item(i)->text(), tabNames[i]);
    // No row is chosen when the dialog opens; the selections below start from this state.
    QVERIFY(dialog.chosenTabs().isEmpty());

    // The list must be on screen and laid out before the clicks, because they are aimed at the
    // rectangles of its rows.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QWidget *viewport = dialog.ListBox1->viewport();
    // visualItemRect() gives viewport coordinates, so the click is sent to the viewport and not to
    // the list widget around it.
    const auto click = [&](int row, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(viewport, Qt::LeftButton, modifiers,
                          dialog.ListBox1->visualItemRect(dialog.ListBox1->item(row)).center());
    };
    // The plain click leaves row 3 alone selected and the Ctrl+click adds row 0. The result is {0,
    // 3}, which shows that chosenTabs() answers in row order and not in click order.
    click(3, Qt::NoModifier);
    click(0, Qt::ControlModifier);
    QCOMPARE(dialog.chosenTabs(), (QList<int>{0, 3}));
    // The plain click drops the earlier selection and makes row 1 the start of the range; the
    // Shift+click on row 3 then takes 1, 2 and 3.
    click(1, Qt::NoModifier);
    click(3, Qt::ShiftModifier);
    QCOMPARE(dialog.chosenTabs(), (QList<int>{1, 2, 3}));
    dialog.Button3->click();
    QCOMPARE(dialog.chosenTabs(), (QList<int>{0, 1, 2, 3, 4}));
    dialog.Button4->click();
    QVERIFY(dialog.chosenTabs().isEmpty());
    // Leaves one row chosen for the caller. When it then clicks Cancel, the missing print is due
    // to Cancel and not to an empty selection.
    click(2, Qt::NoModifier);
}

// Gives the program's standard output, or a null string if it cannot be started, takes longer than
// 60 seconds, crashes or exits with a code other than 0. Callers see such a failure as empty text,
// so their comparisons with expected lines fail.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of a PDF file, a form feed after each page.
QString pdfText(const QString &pdf)
{
    // The last argument "-" makes pdftotext write to standard output, where run() collects it,
    // instead of to a file beside the PDF.
    return run(u"pdftotext"_s, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
}

// The printed lines of a text from pdfText, each without the blanks around it; blank lines left out.
QStringList linesOf(const QString &text)
{
    QStringList lines;
    // A form feed has no line break after it, so it sits at the front of the next page's first
    // line and has to be taken off there.
    for (const QString &line : text.split(u'\n')) {
        // Compatibility forms undo the ligatures the fonts print ("fi" as one glyph).
        const QString trimmed = QString(line).remove(u'\f').normalized(QString::NormalizationForm_KC).trimmed();
        if (!trimmed.isEmpty())
            lines << trimmed;
    }
    return lines;
}

// All pages run together in one list, for tests that do not care where a page ends.
QStringList printedLines(const QString &pdf)
{
    return linesOf(pdfText(pdf));
}

// One list of lines for each page, page 1 at index 0.
QList<QStringList> printedPages(const QString &pdf)
{
    QStringList pages = pdfText(pdf).split(u'\f');
    // Each page ends with a form feed, so "a\fb\f" splits into "a", "b" and an empty part that is
    // no page. If pdftotext failed, the text is empty, its single empty part goes here and no
    // pages are returned.
    pages.removeLast(); // after the last form feed
    QList<QStringList> result;
    for (const QString &page : pages)
        result << linesOf(page);
    return result;
}

// One field of what pdfinfo says about the file ("Title", "Pages", "Page size").
QString pdfInfo(const QString &pdf, const QString &field)
{
    // MultilineOption lets ^ and $ match at each line of the output. The colon right after the
    // name keeps one field from matching a longer one: "Pages" finds "Pages:  3" and gives "3",
    // while "Page" would find nothing there.
    const QRegularExpression re(u"^"_s + QRegularExpression::escape(field) + u":\\s*(.*)$"_s,
                                QRegularExpression::MultilineOption);
    return re.match(run(u"pdfinfo"_s, {pdf})).captured(1).trimmed();
}

// The texts of the recorded prompts of one kind, such as "error" or "preview", for comparing with
// what the user should have been shown.
QStringList messages(const FormFixture &fx, const QString &kind)
{
    QStringList texts;
    for (const ScriptedPrompts::Asked &asked : fx.prompts.askedOfKind(kind))
        texts << asked.text;
    return texts;
}

bool havePopplerTools()
{
    return !QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty() &&
           !QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty();
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name without the ending, and that test then runs once for each row.
class PrintingTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void printTabPrintsHeaderAndUnsavedText();
    void printTabStopsOnCancel_data();
    void printTabStopsOnCancel();
    void printTabsPrintsStoredNotesInTabOrder_data();
    void printTabsPrintsStoredNotesInTabOrder();
    void printTabsPrintsLockedNoteAsStored();
    void unreadableNoteStopsPrintTabs();
    void printTabsDialogIsFilledAndSelects();
    void okWithNothingChosenKeepsTheDialogOpen();
    void longLinesAreWrappedWithNothingLost_data();
    void longLinesAreWrappedWithNothingLost();
    void pagesAreFullBeforeTheNextBegins_data();
    void pagesAreFullBeforeTheNextBegins();
    void pageRangeOfThePrintDialogIsKept();
    void failingPrinterIsReported_data();
    void failingPrinterIsReported();
    void pageSetupAppliesToLaterPrints();
    void previewShowsTheSamePrint_data();
    void previewShowsTheSamePrint();
    void theWindowsMenuCommandsPrint();

private:
    // A fresh folder for the prints of each test.
    std::unique_ptr<QTemporaryDir> m_out;
    // Only builds the path; the file appears when something prints to it. It needs the folder that
    // init() makes.
    QString pdf(const QString &name) const { return m_out->filePath(name); }
};

// Runs before each test and again before each data row, so no row finds the prints of another.
void PrintingTest::init()
{
    // A skip in init() also skips the test that would follow it, so a machine without the tools
    // reports skips instead of failures.
    if (!havePopplerTools())
        QSKIP("pdftotext and pdfinfo (poppler-utils) are needed to read the prints back");
    // Assigning the new folder destroys the old QTemporaryDir, which deletes the earlier test's
    // files.
    m_out = std::make_unique<QTemporaryDir>();
    QVERIFY(m_out->isValid());
}

// Print current Tab takes the text from the editor, unlike Print Tabs, which takes the stored
// notes. The test therefore makes the two differ before it prints.
void PrintingTest::printTabPrintsHeaderAndUnsavedText()
{
    FormFixture fx;
    writeNotebook(fx);
    MainWindow &form = fx.start();
    // The stored note ends with a line break, so the typed word makes a third line: alpha, beta,
    // gamma.
    typeAtEnd(form, u"gamma"_s);
    QVERIFY(form.note().modified());
    const QString shown = form.ui().memo1->noteText();
    // A font the Print Tabs output does not use, so the PDF shows which one was taken.
    form.ui().memo1->setFont(QFont(u"DejaVu Serif"_s, 11));
    PrintCommands *commands = printCommands(fx, form);

    print(fx, *commands, Command::PrintTab, pdf(u"tab.pdf"_s), u"My header"_s);

    const QList<ScriptedPrompts::Asked> inputs = fx.prompts.askedOfKind(u"input"_s);
    QCOMPARE(inputs.size(), 1);
    QCOMPARE(inputs[0].caption, u"Print the current Tab"_s);
    QCOMPARE(inputs[0].text, u"Tab Label"_s);
    // The header offered by default is the tab's name, two blanks and something in brackets. Only
    // the two ends are compared.
    QVERIFY2(inputs[0].value.startsWith(u"first  ["_s) && inputs[0].value.endsWith(u']'), qPrintable(inputs[0].value));
    QCOMPARE(printedLines(pdf(u"tab.pdf"_s)), (QStringList{u"My header"_s, u"alpha"_s, u"beta"_s, u"gamma"_s}));
    // The header serves twice: as the first printed line and as the title of the print job, which
    // ends up in the PDF.
    QCOMPARE(pdfInfo(pdf(u"tab.pdf"_s), u"Title"_s), u"My header"_s);
    QVERIFY2(run(u"pdffonts"_s, {pdf(u"tab.pdf"_s)}).contains(u"DejaVuSerif"_s), "not in the editor's font");

    // The note is as it was: its text in the editor, still modified, its file not written.
    QCOMPARE(form.ui().memo1->noteText(), shown);
    QVERIFY(form.note().modified());
    // The file must still lack "gamma": printing the unsaved text must not save it.
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("alpha\r\nbeta\r\n"));
    QVERIFY(fx.prompts.failures().isEmpty());
    QVERIFY(fx.prompts.scriptUsedUp());
}

void PrintingTest::printTabStopsOnCancel_data()
{
    QTest::addColumn<bool>("headerGiven");
    QTest::newRow("header prompt cancelled") << false;
    QTest::newRow("print dialog cancelled") << true;
}

// The two rows cancel at the two questions in turn. Cancelling the header must keep the print
// dialog from opening at all, so it is asked 0 times in one row and once in the other.
void PrintingTest::printTabStopsOnCancel()
{
    QFETCH(bool, headerGiven);
    FormFixture fx;
    writeNotebook(fx);
    MainWindow &form = fx.start();
    PrintCommands *commands = printCommands(fx, form);
    if (headerGiven) {
        // The user picks a file to print to, then cancels the dialog.
        fx.prompts.answerText(u"Head"_s);
        const QString target = pdf(u"cancelled.pdf"_s);
        // Returning false stands for Cancel. The printer is pointed at a file first, so a command
        // that went on regardless would leave that file behind.
        fx.prompts.answerPrinter([target](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(target);
            return false;
        });
    } else {
        fx.prompts.cancelText();
    }
    commands->printCurrentTab();
    QCOMPARE(fx.prompts.askedOfKind(u"print"_s).size(), headerGiven ? 1 : 0);
    QVERIFY(fx.prompts.askedOfKind(u"error"_s).isEmpty());
    QVERIFY(fx.prompts.failures().isEmpty());
    QVERIFY(fx.prompts.scriptUsedUp());
    // The folder was new and empty in init(), so any file in it now would come from a print that
    // should not have happened.
    QVERIFY(QDir(m_out->path()).isEmpty());
}

void PrintingTest::printTabsPrintsStoredNotesInTabOrder_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QList<int>>("clicked");
    QTest::addColumn<QStringList>("lines");

    // Rows 2 and 0 are selected, yet row 0 is printed first. A name line is the name between two
    // runs of four equals signs, so the tab without a name gives eight of them in a row.
    QTest::newRow("tab order, not click order; saved text of the shown note")
        << u"Head"_s << QList<int>{2, 0}
        << QStringList{u"-----Head-----"_s, u"====first===="_s, u"alpha"_s, u"beta"_s, u"========"_s, u"gamma"_s};
    QTest::newRow("empty header: no hyphen line")
        << QString() << QList<int>{2} << QStringList{u"========"_s, u"gamma"_s};
    // A missing file is no error: the name line of "second" is printed with nothing under it, and
    // the print goes on with the next tab.
    QTest::newRow("missing note: only its name line")
        << u"H"_s << QList<int>{1, 2} << QStringList{u"-----H-----"_s, u"====second===="_s, u"========"_s, u"gamma"_s};
    QTest::newRow("linked note: its link line")
        << QString() << QList<int>{3} << QStringList{u"====linked===="_s, u"#FILELINK=target.txt"_s};
}

void PrintingTest::printTabsPrintsStoredNotesInTabOrder()
{
    QFETCH(QString, header);
    QFETCH(QList<int>, clicked);
    QFETCH(QStringList, lines);
    FormFixture fx;
    writeNotebook(fx);
    MainWindow &form = fx.start();
    // Changes the shown note without saving it. The first data row prints that note and expects
    // only alpha and beta, so " edited" would be an extra line.
    typeAtEnd(form, u" edited"_s);
    PrintCommands *commands = printCommands(fx, form);

    print(fx, *commands, Command::PrintTabs, pdf(u"tabs.pdf"_s), header, clicked);

    QCOMPARE(printedLines(pdf(u"tabs.pdf"_s)), lines);
    QCOMPARE(fx.prompts.askedOfKind(u"print"_s).size(), 1);
    // Still modified, so the command has not quietly saved the note in order to print it.
    QVERIFY(form.note().modified());
    QVERIFY(fx.prompts.askedOfKind(u"error"_s).isEmpty());
    QVERIFY(fx.prompts.failures().isEmpty());
}

void PrintingTest::printTabsPrintsLockedNoteAsStored()
{
    FormFixture fx;
    writeNotebook(fx);
    MainWindow &form = fx.start();
    PrintCommands *commands = printCommands(fx, form);

    print(fx, *commands, Command::PrintTabs, pdf(u"locked.pdf"_s), QString(), {4});

    const QStringList lines = printedLines(pdf(u"locked.pdf"_s));
    QVERIFY2(lines.size() >= 2, qPrintable(lines.join(u'|')));
    QCOMPARE(lines[0], u"====locked===="_s);
    // The locked file's own first line is printed, which shows that its stored form was used.
    QCOMPARE(lines[1], u"#locked"_s);
    QVERIFY(!lines.join(u'\n').contains(u"secret"_s));
    // Printing never asks for the key word.
    QVERIFY(fx.prompts.askedOfKind(u"maskedInput"_s).isEmpty());
    QVERIFY(fx.prompts.failures().isEmpty());
}

void PrintingTest::unreadableNoteStopsPrintTabs()
{
    FormFixture fx;
    writeNotebook(fx);
    // A folder with the note's name exists but cannot be read as a file. This sets it apart from
    // the missing note, which prints as a bare name line.
    QVERIFY(QDir(fx.startFolder()).mkdir(u"0-1.txt"_s));
    MainWindow &form = fx.start();
    PrintCommands *commands = printCommands(fx, form);

    // No printer answer is queued, since the command has to stop before the print dialog. Row 1 is
    // the unreadable note, between two that can be read.
    answerPrintTabs(fx.prompts, u"Head"_s, {0, 1, 2});
    commands->printChosenTabs();

    // Nothing is printed rather than a print with a note left out.
    const QStringList errors = messages(fx, u"error"_s);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(u"0-1.txt"_s), qPrintable(errors[0]));
    QVERIFY(fx.prompts.askedOfKind(u"print"_s).isEmpty());
    QVERIFY(fx.prompts.failures().isEmpty());
}

void PrintingTest::printTabsDialogIsFilledAndSelects()
{
    FormFixture fx;
    writeNotebook(fx);
    MainWindow &form = fx.start();
    PrintCommands *commands = printCommands(fx, form);

    // Capturing by reference works here because the dialog runs inside printChosenTabs(), while
    // this function's variables are still alive.
    fx.prompts.answerDialog([&](QDialog &d) {
        auto &dialog = static_cast<TSelectTabsForPrint &>(d);
        checkFilledAndSelecting(dialog, form.session().tabList.entries);
        dialog.Button2->click();
        return dialog.result();
    });
    commands->printChosenTabs();
    // Picks up a failure inside checkFilledAndSelecting(), which could only leave that helper and
    // the answer around it.
    if (QTest::currentTestFailed())
        return;

    // Cancel prints nothing and asks nothing more.
    QCOMPARE(fx.prompts.askedOfKind(u"dialog"_s).size(), 1);
    QVERIFY(fx.prompts.askedOfKind(u"print"_s).isEmpty());
    QVERIFY(fx.prompts.failures().isEmpty());
}

void PrintingTest::okWithNothingChosenKeepsTheDialogOpen()
{
    FormFixture fx;
    writeNotebook(fx);
    MainWindow &form = fx.start();
    PrintCommands *commands = printCommands(fx, form);
    bool stayedOpen = false;
    bool askedBeforeChoosing = false;

    fx.prompts.answerDialog([&](QDialog &d) {
        auto &dialog = static_cast<TSelectTabsForPrint &>(d);
        // Shown by hand so that isVisible() below tells whether OK closed the dialog.
        dialog.show();
        dialog.Button1->click();
        // Noted in variables and checked after the command is done, because a failing QVERIFY has
        // no return value to give from this function, which must return the dialog's result.
        stayedOpen = dialog.isVisible() && dialog.result() != QDialog::Accepted;
        askedBeforeChoosing = fx.prompts.askedOfKind(u"print"_s).isEmpty();
        // The same dialog goes on after the refusal, so the second OK is accepted and leads to the
        // print.
        dialog.ListBox1->item(2)->setSelected(true);
        dialog.Button1->click();
        return dialog.result();
    });
    fx.prompts.answerPrintToPdf(pdf(u"after.pdf"_s));
    commands->printChosenTabs();

    QVERIFY(stayedOpen);
    QVERIFY(askedBeforeChoosing);
    QCOMPARE(messages(fx, u"information"_s), QStringList{u"Please select at least one item"_s});
    // The first line is left out because the header was not set here: it is the dialog's default
    // one, whose full text the test does not know.
    QCOMPARE(printedLines(pdf(u"after.pdf"_s)).mid(1), (QStringList{u"========"_s, u"gamma"_s}));
    QVERIFY(fx.prompts.failures().isEmpty());
}

void PrintingTest::longLinesAreWrappedWithNothingLost_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<bool>("words");

    QTest::newRow("Print current Tab, words") << Command::PrintTab << true;
    QTest::newRow("Print current Tab, one long word") << Command::PrintTab << false;
    QTest::newRow("Print Tabs, words") << Command::PrintTabs << true;
    QTest::newRow("Print Tabs, one long word") << Command::PrintTabs << false;
}

// Finds the long line between two marker lines and puts its printed pieces together again; the
// result must equal the line that was written.
void PrintingTest::longLinesAreWrappedWithNothingLost()
{
    QFETCH(Command, command);
    QFETCH(bool, words);
    // 500 characters: "w001 w002 ..." broken between words, or one word broken where it must be.
    QString line;
    // The number is padded to three digits, so each "w001 " has 5 characters and each "x001" has
    // 4. The loop ends at exactly 500 with 100 words or 125 parts; trimming then takes the last
    // blank and leaves 499 in the first case.
    for (int i = 1; line.size() < 500; ++i)
        line += (words ? u"w%1 "_s : u"x%1"_s).arg(i, 3, 10, QLatin1Char('0'));
    line.truncate(500);
    line = line.trimmed();
    FormFixture fx;
    writeNotebook(fx);
    fx.writeFile(u"0-0.txt"_s, (u"before\r\n"_s + line + u"\r\nafter"_s).toLatin1());
    MainWindow &form = fx.start();
    PrintCommands *commands = printCommands(fx, form);

    print(fx, *commands, command, pdf(u"long.pdf"_s), u"Head"_s, {0});

    QStringList lines = printedLines(pdf(u"long.pdf"_s));
    // indexOf() gives -1 when the marker is missing, so first is then 0 and the check below fails.
    // It also demands last > first + 1, which means at least two pieces, so the line was really
    // wrapped.
    const qsizetype first = lines.indexOf(u"before"_s) + 1;
    const qsizetype last = lines.indexOf(u"after"_s);
    QVERIFY2(first > 0 && last > first + 1, qPrintable(lines.join(u'|')));
    const QStringList pieces = lines.mid(first, last - first);
    for (const QString &piece : pieces)
        QVERIFY2(piece.size() < line.size(), qPrintable(piece));
    // A break between words uses up the blank there, so it is put back when joining. Inside the
    // one long word nothing may be added.
    QCOMPARE(pieces.join(words ? u" "_s : QString()), line);
}

void PrintingTest::pagesAreFullBeforeTheNextBegins_data()
{
    QTest::addColumn<Command>("command");
    QTest::newRow("Print current Tab") << Command::PrintTab;
    QTest::newRow("Print Tabs") << Command::PrintTabs;
}

void PrintingTest::pagesAreFullBeforeTheNextBegins()
{
    QFETCH(Command, command);
    QStringList note;
    // The numbers make each line unique, so a lost, doubled or swapped line at a page break shows
    // in the comparison.
    for (int i = 1; i <= 200; ++i)
        note << u"line %1"_s.arg(i, 3, 10, QLatin1Char('0'));
    FormFixture fx;
    writeNotebook(fx);
    fx.writeFile(u"0-0.txt"_s, note.join(u"\r\n"_s).toLatin1());
    MainWindow &form = fx.start();
    PrintCommands *commands = printCommands(fx, form);

    print(fx, *commands, command, pdf(u"pages.pdf"_s), u"Head"_s, {0});

    const QList<QStringList> pages = printedPages(pdf(u"pages.pdf"_s));
    QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
    QCOMPARE(pdfInfo(pdf(u"pages.pdf"_s), u"Pages"_s), QString::number(pages.size()));
    QStringList all;
    for (const QStringList &page : pages)
        all << page;
    // Compares the last 200 lines only, because the header, and for Print Tabs the name line, come
    // before the note.
    QCOMPARE(all.mid(all.size() - 200), note);
    // Lines of one height: every page but the last holds as many as the first.
    for (qsizetype i = 1; i + 1 < pages.size(); ++i)
        QCOMPARE(pages[i].size(), pages[0].size());
    QVERIFY(pages.last().size() <= pages[0].size());
}

// Prints everything first to learn what page 2 holds, then prints page 2 alone and compares.
void PrintingTest::pageRangeOfThePrintDialogIsKept()
{
    QStringList note;
    for (int i = 1; i <= 200; ++i)
        note << u"line %1"_s.arg(i, 3, 10, QLatin1Char('0'));
    FormFixture fx;
    writeNotebook(fx);
    fx.writeFile(u"0-0.txt"_s, note.join(u"\r\n"_s).toLatin1());
    MainWindow &form = fx.start();
    PrintCommands *commands = printCommands(fx, form);

    answerPrintTabs(fx.prompts, u"Head"_s, {0});
    fx.prompts.answerPrintToPdf(pdf(u"all.pdf"_s));
    commands->printChosenTabs();
    const QList<QStringList> all = printedPages(pdf(u"all.pdf"_s));
    // Makes sure that there is a page 2 before all[1] is read below.
    QVERIFY(all.size() >= 2);

    answerPrintTabs(fx.prompts, u"Head"_s, {0});
    const QString second = pdf(u"second.pdf"_s);
    fx.prompts.answerPrinter([second](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(second);
        QPageRanges ranges;
        // Page ranges count from 1, while the list of pages counts from 0, so page 2 is all[1].
        // Comparing whole lists also proves that the second file has one page only.
        ranges.addPage(2);
        printer.setPageRanges(ranges);
        return true;
    });
    commands->printChosenTabs();
    QCOMPARE(printedPages(second), QList<QStringList>{all[1]});
}

void PrintingTest::failingPrinterIsReported_data()
{
    QTest::addColumn<Command>("command");
    QTest::newRow("Print current Tab") << Command::PrintTab;
    QTest::newRow("Print Tabs") << Command::PrintTabs;
}

void PrintingTest::failingPrinterIsReported()
{
    QFETCH(Command, command);
    FormFixture fx;
    writeNotebook(fx);
    MainWindow &form = fx.start();
    PrintCommands *commands = printCommands(fx, form);
    // The folder is not created, so the printer cannot open its output file and painting cannot
    // begin.
    const QString nowhere = m_out->filePath(u"no such folder/print.pdf"_s);

    // Announces the warning Qt writes when painting cannot start. Qt Test also fails the test if
    // this message never comes, so it has to be set up before print().
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    print(fx, *commands, command, nowhere);

    const QStringList errors = messages(fx, u"error"_s);
    QCOMPARE(errors.size(), 1);
    // The message shows the path with the platform's own separators, so the expected path is
    // converted in the same way.
    QVERIFY2(errors[0].contains(QDir::toNativeSeparators(nowhere)), qPrintable(errors[0]));
    QVERIFY(!QFileInfo::exists(nowhere));
    QVERIFY(fx.prompts.failures().isEmpty());

    // The same printer prints again once it is pointed at a folder that is there.
    fx.prompts.clear();
    print(fx, *commands, command, pdf(u"again.pdf"_s));
    // The first error is no longer counted since clear() dropped it; one found here would come
    // from the second print.
    QVERIFY(messages(fx, u"error"_s).isEmpty());
    QVERIFY(!printedLines(pdf(u"again.pdf"_s)).isEmpty());
}

void PrintingTest::pageSetupAppliesToLaterPrints()
{
    FormFixture fx;
    writeNotebook(fx);
    MainWindow &form = fx.start();
    PrintCommands *commands = printCommands(fx, form);

    // setPageOrientation() returns whether the change was accepted, and that result serves as the
    // answer to the page set-up dialog.
    fx.prompts.answerPrinter([](QPrinter &printer) { return printer.setPageOrientation(QPageLayout::Landscape); });
    commands->setUpPrinter();
    QCOMPARE(fx.prompts.askedOfKind(u"pageSetup"_s).size(), 1);

    // Nothing here sets the orientation again, so a landscape page means that the set-up was kept
    // between the two commands.
    print(fx, *commands, Command::PrintTab, pdf(u"landscape.pdf"_s));
    // A size such as "842 x 595 pts" splits into "842", "x", "595" and so on, which puts the width
    // at index 0 and the height at index 2. Landscape means the first is larger.
    const QStringList size = pdfInfo(pdf(u"landscape.pdf"_s), u"Page size"_s).split(u' ');
    QVERIFY2(size.size() >= 3 && size[0].toDouble() > size[2].toDouble(), qPrintable(size.join(u' ')));
    QVERIFY(fx.prompts.failures().isEmpty());
}

void PrintingTest::previewShowsTheSamePrint_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("Print current Tab") << Command::PrintTab << QStringList{u"Head"_s, u"alpha"_s, u"beta"_s};
    QTest::newRow("Print Tabs") << Command::PrintTabs << QStringList{u"-----Head-----"_s, u"========"_s, u"gamma"_s};
}

void PrintingTest::previewShowsTheSamePrint()
{
    QFETCH(Command, command);
    QFETCH(QStringList, lines);
    FormFixture fx;
    writeNotebook(fx);
    MainWindow &form = fx.start();
    PrintCommands *commands = printCommands(fx, form);

    // The preview's pages, painted on a printer that writes them to a file.
    if (command == Command::PrintTab)
        fx.prompts.answerText(u"Head"_s);
    else
        answerPrintTabs(fx.prompts, u"Head"_s, {2});
    // This answer is used up by the preview, not by a print dialog; the test checks below that no
    // print dialog was asked for.
    fx.prompts.answerPrintToPdf(pdf(u"preview.pdf"_s));
    if (command == Command::PrintTab)
        commands->previewCurrentTab();
    else
        commands->previewChosenTabs();

    const QStringList asked = messages(fx, u"preview"_s);
    // The title is the plain header for both commands, although Print Tabs prints it between
    // hyphens.
    QCOMPARE(asked, QStringList{u"Head"_s}); // the job title
    QVERIFY(fx.prompts.askedOfKind(u"print"_s).isEmpty());
    QCOMPARE(printedLines(pdf(u"preview.pdf"_s)), lines);
    QVERIFY(fx.prompts.failures().isEmpty());
}

// Goes through the window's actions instead of calling PrintCommands, so it fails if an action is
// not connected to its command.
void PrintingTest::theWindowsMenuCommandsPrint()
{
    FormFixture fx;
    writeNotebook(fx);
    MainWindow &form = fx.start();
    fx.prompts.answerText(u"Head"_s);
    fx.prompts.answerPrintToPdf(pdf(u"tab.pdf"_s));
    form.actions().printCurrentTab->trigger();
    // value(0) gives an empty string for an empty list, so a print that never happened fails the
    // comparison instead of reading past the end. The first line also tells which command ran:
    // Print Tabs puts hyphens around the header.
    QCOMPARE(printedLines(pdf(u"tab.pdf"_s)).value(0), u"Head"_s);
    answerPrintTabs(fx.prompts, u"H"_s, {0});
    fx.prompts.answerPrintToPdf(pdf(u"tabs.pdf"_s));
    form.actions().printTabs->trigger();
    QCOMPARE(printedLines(pdf(u"tabs.pdf"_s)).value(0), u"-----H-----"_s);
    QVERIFY(fx.prompts.failures().isEmpty());
}

QUILLMARK_TEST(PrintingTest)
#include "tst_printing.moc"
