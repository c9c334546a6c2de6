// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/qtprompts.h"

#include "settings/languagetexts.h"
#include "widgets/screenfit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSystemTrayIcon>

using namespace Qt::StringLiterals;

namespace {
// Shows the program's questions, notices and choosers as modal Qt dialogs over m_parent and turns
// what the user did into a plain value. The message boxes are built by the methods that ask or
// tell, then all pass through runMessageBox, which labels, fits and runs them. The choosers and
// inputBox return nullopt on cancel, so that callers can tell a cancel from an answer. An empty
// caption on a message box becomes the application's name, and the last methods hand targets and
// programs to the desktop.
QString titleOr(const QString &caption)
{
    return caption.isEmpty() ? QApplication::applicationName() : caption;
}
} // namespace

int QtPrompts::runMessageBox(QMessageBox &box) const
{
    // Until setTexts has been called the buttons keep the labels Qt gives them.
    if (m_texts) {
        const std::pair<QMessageBox::StandardButton, lang::Message> names[] = {
            {QMessageBox::Ok, lang::Message::OK},
            {QMessageBox::Cancel, lang::Message::Cancel},
            {QMessageBox::Yes, lang::Message::Yes},
            {QMessageBox::No, lang::Message::No},
        };
        for (const auto &[standard, key] : names) {
            // button() gives null for a standard button the box does not have, so one table serves
            // boxes with different buttons. Buttons added with their own text, as in askChoice,
            // are not touched.
            if (QAbstractButton *button = box.button(standard))
                button->setText(m_texts->text(key));
        }
    }
    // Fitted only after the labels are set, as longer ones can make the box wider.
    screenfit::fitWithinScreen(box);
    // The value names the button only for standard buttons; for added ones askChoice looks at
    // clickedButton() instead.
    return box.exec();
}

std::optional<QString> QtPrompts::inputBox(const QString &caption, const QString &prompt, const QString &value,
                                           bool masked)
{
    QInputDialog dialog(m_parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setTextValue(value);
    if (m_texts) {
        dialog.setOkButtonText(m_texts->text(lang::Message::OK));
        dialog.setCancelButtonText(m_texts->text(lang::Message::Cancel));
    }
    screenfit::fitWithinScreen(dialog);
    // An empty text that was accepted comes back as an empty string, so only a cancel gives
    // nullopt.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

void QtPrompts::information(const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::Information, titleOr(caption), text, QMessageBox::Ok, m_parent);
    runMessageBox(box);
}

void QtPrompts::showError(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok, m_parent);
    runMessageBox(box);
}

bool QtPrompts::askYesCancel(const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::Question, titleOr(caption), text, QMessageBox::Yes | QMessageBox::Cancel, m_parent);
    // Enter pressed without reading must not agree to the question, so the default is the button
    // that changes nothing.
    box.setDefaultButton(QMessageBox::Cancel);
    return runMessageBox(box) == QMessageBox::Yes;
}

bool QtPrompts::askYesNo(const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::Question, titleOr(caption), text, QMessageBox::Yes | QMessageBox::No, m_parent);
    // There is no Cancel button here: Qt takes the single No button for Escape and for closing the
    // box, so both return false.
    box.setDefaultButton(QMessageBox::No);
    return runMessageBox(box) == QMessageBox::Yes;
}

// Returns the index of the pressed choice, or -1 for Cancel. With three choices and `preferred` 1,
// Enter presses the second button and returns 1, while a click on the third returns 2.
int QtPrompts::askChoice(const QString &text, const QStringList &choices, const QString &caption, int preferred)
{
    QMessageBox box(QMessageBox::Question, titleOr(caption), text, QMessageBox::Cancel, m_parent);
    // Kept in the order of `choices`, as the platform's style may arrange the buttons on screen
    // differently.
    QList<QAbstractButton *> buttons;
    for (const QString &choice : choices)
        buttons << box.addButton(choice, QMessageBox::AcceptRole);
    // A `preferred` outside the list, such as the default -1, makes Cancel the button that Enter
    // presses.
    if (preferred >= 0 && preferred < buttons.size())
        box.setDefaultButton(qobject_cast<QPushButton *>(buttons.at(preferred)));
    else
        box.setDefaultButton(QMessageBox::Cancel);
    runMessageBox(box);
    // The Cancel button is not in the list, so indexOf gives -1 for it and for Escape.
    return int(buttons.indexOf(box.clickedButton()));
}

std::optional<QString> QtPrompts::openFileName(const QString &caption, const QString &folder, const QString &fileName,
                                               const QString &filter)
{
    // Folder "/n" with name "a.txt" starts at "/n/a.txt", with the name preselected. An absolute
    // `fileName` is taken as it is, and `folder` is then ignored.
    const QString start = fileName.isEmpty() ? folder : QDir(folder).filePath(fileName);
    const QString chosen = QFileDialog::getOpenFileName(m_parent, caption, start, filter);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

std::optional<QString> QtPrompts::saveFileName(const QString &caption, const QString &folder, const QString &fileName,
                                               const QString &filter)
{
    const QString start = fileName.isEmpty() ? folder : QDir(folder).filePath(fileName);
    // The program asks before it writes over a file; the dialog need not ask too.
    const QString chosen =
        QFileDialog::getSaveFileName(m_parent, caption, start, filter, nullptr, QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

std::optional<QString> QtPrompts::chooseFolder(const QString &caption, const QString &folder)
{
    const QString chosen = QFileDialog::getExistingDirectory(m_parent, caption, folder);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

std::optional<QColor> QtPrompts::chooseColor(const QColor &initial)
{
    const QColor chosen = QColorDialog::getColor(initial, m_parent);
    // Qt reports a cancelled colour dialog as an invalid colour.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

std::optional<QFont> QtPrompts::chooseFont(const QFont &initial)
{
    // On cancel getFont returns the initial font, so only this flag tells a cancel from choosing
    // the same font again.
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, m_parent);
    if (!ok)
        return std::nullopt;
    return chosen;
}

bool QtPrompts::printDialog(QPrinter &printer)
{
    // The dialog works on the caller's printer, which carries the chosen settings once this
    // returns true; the printing itself is left to the caller.
    QPrintDialog dialog(&printer, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

bool QtPrompts::pageSetupDialog(QPrinter &printer)
{
    QPageSetupDialog dialog(&printer, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

void QtPrompts::printPreview(QPrinter &printer, const std::function<void(QPrinter *)> &paint)
{
    QPrintPreviewDialog dialog(&printer, m_parent);
    // The preview emits this whenever it needs its pages anew, so `paint` can run several times
    // and must draw the whole document each time. Capturing it by reference works because exec()
    // returns before `paint` goes out of scope.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&paint](QPrinter *p) { paint(p); });
    dialog.exec();
}

int QtPrompts::execDialog(QDialog &dialog)
{
    // A dialog that fits keeps the size it has; one that a language's long texts made too large
    // is fitted.
    if (!screenfit::fitsScreen(dialog))
        screenfit::fitWithinScreen(dialog);
    return dialog.exec();
}

bool QtPrompts::openWithDesktop(const QUrl &target)
{
    // True means the desktop took the request, not that the target was opened successfully.
    return QDesktopServices::openUrl(target);
}

bool QtPrompts::startProgram(const QString &program, const QStringList &arguments)
{
    // The started program runs on its own and outlives this one; its exit status is not reported
    // here.
    return QProcess::startDetached(program, arguments);
}

bool QtPrompts::systemTrayAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}
