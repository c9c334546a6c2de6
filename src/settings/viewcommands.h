// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>

#include <functional>

struct Actions;
class Navigation;
class Prompts;
class SettingsBinding;
class SettingsModel;
class TFormOptions;
class QWidget;

// The View commands that change how the window looks: the editor font and its size, stay on
// top, refresh, the menu bar and the reduced layout from the editor's menu, and the texture
// behind the tool strips. Fonts, the window's layer and the texture are settings: a command
// changes the model and the window follows it. The menu command and MinView set the Options
// dialog's check boxes, so that the dialog's own handlers (its question on hiding the menu
// included) run as for a click. Uses the window, the editor and the two tool strips, the
// settings and their binding (the grid takes the editor's font), the navigation (a note is saved
// before and shown again after a font change), the prompts (the font dialog) and the Options
// dialog; owns only the texture picture.
class ViewCommands : public QObject
{
    Q_OBJECT
public:
    struct Widgets
    {
        QWidget *window = nullptr;
        QWidget *editor = nullptr;
        QWidget *toolStrip = nullptr;     // CoolBar1
        QWidget *verticalStrip = nullptr; // CoolBarVertical
    };

    // The faces of "Fixed Size Fonts" and "MS Sans Serif Fonts", stored under these names and
    // mapped onto the desktop's monospace and sans-serif families.
    static const QString FixedFace;
    static const QString ProportionalFace;

    // `texturePath` is the texture picture of the program folders ("toolbar.bmp"); when it is
    // missing or unreadable the built-in picture is used.
    ViewCommands(Widgets widgets, Actions &actions, SettingsModel &settings, SettingsBinding &binding,
                 Navigation &navigation, Prompts &prompts, std::function<TFormOptions &()> options,
                 QString texturePath);

    void ChooseEditorFont();
    void IncreaseFontSize();
    void DecreaseFontSize();
    void SetFontFace(const QString &face);
    void ToggleStayOnTop();
    // Saves the shown note and shows it again from its file.
    void refresh();
    void toggleMenuBar();
    void ToggleMinView();

    // The picture drawn behind the tool strips while `CoolTexture` is on; null while it is off.
    const QPixmap &texture() const { return m_texture; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Saves the shown note, lets `edit` change the font settings, and shows the note again laid
    // out with the new font. A note that could not be saved stays as it is, edits and all.
    template<typename Edit> void changeFont(Edit &&edit);
    void followSettings();
    void applyTexture(bool on);

    Widgets m_ui;
    Actions &m_actions;
    SettingsModel &m_settings;
    SettingsBinding &m_binding;
    Navigation &m_navigation;
    Prompts &m_prompts;
    std::function<TFormOptions &()> m_options; // built when first asked
    QString m_texturePath;
    QPixmap m_texture;
};

// The texture of the tool strips when the program folders hold no picture of their own: a soft
// grain over `base`, so that the tool buttons stay readable on it.
QPixmap builtInTexture(const QColor &base);
