#pragma once

#include <QDialog>

class Prompts;
class QListWidget;
class QPushButton;

// The Move to Category dialog: a list of the categories, OK and Cancel. OK needs a chosen row.
class TFormCategories : public QDialog
{
    Q_OBJECT
public:
    explicit TFormCategories(Prompts &prompts, QWidget *parent = nullptr);

    void setCategories(const QStringList &entries);
    int chosenRow() const;

    QListWidget *ListBox1 = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

private:
    void OKClick();

    Prompts &m_prompts;
};
