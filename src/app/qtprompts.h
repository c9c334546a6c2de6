// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/x11windows.h"
#include "core/prompts.h"

// Carries out the core's Prompts interface with Qt dialogs, so that callers ask through the
// interface and get plain values back. The parent window and the language texts are set from
// outside and may be missing: dialogs then have no parent, and message boxes keep Qt's button
// labels. A dialog reads both when it is opened, so a change takes effect from the next one.
class QMessageBox;
class QWidget;

// The prompts as the user sees them: Qt's standard dialogs over the main window.
class QtPrompts final : public Prompts
{
public:
    explicit QtPrompts(QWidget *parent = nullptr)
        : m_parent(parent)
    {}
    void setParent(QWidget *parent) { m_parent = parent; }
    // Keeps the address and no copy, so `texts` must live as long as this object uses it; a later
    // call replaces it.
    void setTexts(const lang::LanguageTexts &texts) override { m_texts = &texts; }

    std::optional<QString> inputBox(const QString &caption, const QString &prompt, const QString &value,
                                    bool masked) override;
    void information(const QString &text, const QString &caption) override;
    bool askYesCancel(const QString &text, const QString &caption) override;
    bool askYesNo(const QString &text, const QString &caption) override;
    // The result is an index into `choices`, or -1 on cancel, so check it before using it as an
    // index.
    int askChoice(const QString &text, const QStringList &choices, const QString &caption, int preferred = -1) override;
    std::optional<QString> openFileName(const QString &caption, const QString &folder, const QString &fileName,
                                        const QString &filter) override;
    std::optional<QString> saveFileName(const QString &caption, const QString &folder, const QString &fileName,
                                        const QString &filter) override;
    std::optional<QString> chooseFolder(const QString &caption, const QString &folder) override;
    std::optional<QColor> chooseColor(const QColor &initial) override;
    std::optional<QFont> chooseFont(const QFont &initial) override;
    bool printDialog(QPrinter &printer) override;
    bool pageSetupDialog(QPrinter &printer) override;
    void printPreview(QPrinter &printer, const std::function<void(QPrinter *)> &paint) override;
    int execDialog(QDialog &dialog) override;
    bool openWithDesktop(const QUrl &target) override;
    bool startProgram(const QString &program, const QStringList &arguments) override;
    // The reference is to a member and is valid only while this object lives.
    ForegroundWindows &foregroundWindows() override { return m_windows; }
    bool systemTrayAvailable() const override;

protected:
    void showError(const QString &text) override;

private:
    // A message box with the buttons' texts in the language in use; the button pressed.
    int runMessageBox(QMessageBox &box) const;

    // Not owned; when null, the dialogs are top-level windows without a parent.
    QWidget *m_parent = nullptr;
    const lang::LanguageTexts *m_texts = nullptr;
    X11ForegroundWindows m_windows;
};
