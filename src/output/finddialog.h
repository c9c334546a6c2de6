#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QLabel;
class QPushButton;

namespace lang {
class LanguageTexts;
}

// The find dialog: the text, match case and whole word. It is not modal; its Find button closes
// it and asks for the search step. The search always runs downwards.
class FindDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FindDialog(const lang::LanguageTexts &texts, QWidget *parent = nullptr);
    // The caption, the labels and the buttons in the language in use.
    void retranslate(const lang::LanguageTexts &texts);

    QString findText() const;
    bool matchCase() const;
    bool wholeWord() const;

    QLineEdit *TextEdit = nullptr;
    QCheckBox *MatchCase = nullptr;
    QCheckBox *WholeWord = nullptr;
    QPushButton *FindButton = nullptr;
    QPushButton *CancelButton = nullptr;

signals:
    void find();

private:
    QLabel *m_label = nullptr;
};
