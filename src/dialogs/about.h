#pragma once

#include <QWidget>

// The About box: a borderless, rounded, pale yellow window with the program's name, its icon
// and version line. It is not modal and closes on any click on it or when it loses the focus.
class TAboutBox : public QWidget
{
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);
    void showOver(QWidget *window);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
};
