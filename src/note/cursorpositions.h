#pragma once

class TForm1;

// Where the user was: the cursor in every note, the last tab of every category and the last
// category, kept in the working folder's position file while `RememberCurs` is on. Each
// operation reads or writes one value; owns nothing, uses the editor and the numbers of TForm1.
class CursorPositions
{
public:
    explicit CursorPositions(TForm1 &form)
        : m_form(form)
    {}

    void SaveCursor();
    void RestoreCursor();
    void SaveLastTab();
    void LoadLastTab();
    void SaveLastCategory();
    void LoadLastCategory();

private:
    TForm1 &m_form;
};
