#pragma once

#include <QObject>

class TForm1;

// The six panels of the status bar. Owns nothing; reads the editor and the shown-note flags of
// TForm1 and writes the panels and the Copy and Cut commands.
class StatusPanels : public QObject
{
    Q_OBJECT
public:
    explicit StatusPanels(TForm1 &form);

    void UpdateCursorPanels();
    void UpdateKindPanels();
    void memo1KeyUp();
    void setModifiedPanel(bool modified);

private:
    TForm1 &m_form;
};
