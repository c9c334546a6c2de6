#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

// The find dialog: the text, match case and whole word. It is not modal; its Find button closes
// it and asks for the search step. The search always runs downwards.
class FindDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FindDialog(QWidget *parent = nullptr);

    QString findText() const;
    bool matchCase() const;
    bool wholeWord() const;

    QLineEdit *TextEdit = nullptr;
    QCheckBox *MatchCase = nullptr;
    QCheckBox *WholeWord = nullptr;
    QPushButton *FindButton = nullptr;

signals:
    void find();
};
