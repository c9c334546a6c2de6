#pragma once

class TForm1;

// Applies the held settings to the main window at start and collects them again at exit. Owns
// nothing; the settings live in TForm1, the file is read and written here.
class SettingsBinding
{
public:
    explicit SettingsBinding(TForm1 &form)
        : m_form(form)
    {}

    void LoadSettings();
    void SaveSettings();
    void ResolveWorkingFolder();

private:
    void applyEditorFont();
    void applyEditorColors();

    TForm1 &m_form;
};
