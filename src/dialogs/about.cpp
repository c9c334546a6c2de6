// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "dialogs/about.h"

#include "settings/languagetexts.h"
#include "widgets/contrast.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

using namespace Qt::StringLiterals;

// The labels are built without translated text and retranslate() fills them at the end. Qt::Popup
// also makes Qt close the box on a click outside it.
TAboutBox::TAboutBox(const lang::LanguageTexts &texts, QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(u"AboutBox"_s);
    // Leaves the corners outside the rounded path of paintEvent() see-through; without it the box
    // would show as a full rectangle.
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    contrast::setBackground(*this, {QPalette::Window}, QColor(255, 255, 225));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 22, 28, 22);
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(48, 48));
    icon->setAlignment(Qt::AlignCenter);
    auto *name = new QLabel(u"<b style='font-size:18pt'>Quillmark</b>"_s, this);
    name->setAlignment(Qt::AlignCenter);
    m_version = new QLabel(this);
    m_version->setObjectName(u"VersionLine"_s);
    m_version->setAlignment(Qt::AlignCenter);
    m_line = new QLabel(this);
    m_line->setObjectName(u"DescriptionLine"_s);
    m_line->setAlignment(Qt::AlignCenter);
    m_licence = new QLabel(this);
    m_licence->setObjectName(u"LicenceLine"_s);
    m_licence->setAlignment(Qt::AlignCenter);
    // Plain text keeps Qt from taking characters such as < in the licence line for markup.
    m_licence->setTextFormat(Qt::PlainText);
    for (QLabel *label : {icon, name, m_version, m_line, m_licence})
        layout->addWidget(label);
    // A click on a label goes through to the box, so that mousePressEvent() hides it wherever it
    // is hit.
    for (QLabel *label : findChildren<QLabel *>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Has to come after the three labels exist, since retranslate() uses them unchecked.
    retranslate(texts);
}

void TAboutBox::retranslate(const lang::LanguageTexts &texts)
{
    // arg() puts the version in place of the lowest-numbered marker, so "Version %1" with 2.0
    // would read "Version 2.0"; each translation needs such a marker.
    m_version->setText(texts.text(lang::Message::AboutVersion).arg(QStringLiteral(QUILLMARK_VERSION)));
    m_line->setText(texts.text(lang::Message::AboutLine));
    m_licence->setText(texts.text(lang::Message::AboutLicence));
    // The box has no title bar: a screen reader says what the box says.
    setAccessibleName(u"Quillmark "_s + m_version->text());
    setAccessibleDescription(m_line->text());
}

void TAboutBox::showOver(QWidget *window)
{
    // The size must be settled before rect() is read for centring. For a window frame at (100,
    // 100) of 800x600 and a box of 300x200, the centres are (499, 399) and (149, 99), so the box
    // moves to (350, 300). `window` must not be null.
    adjustSize();
    const QRect area = window->frameGeometry();
    move(area.center() - rect().center());
    show();
    raise();
    activateWindow();
    // The box needs the focus first, as focusOutEvent() can close it only once it has had it.
    setFocus();
}

void TAboutBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset keeps the one-pixel outline whole: at a width of 300 the path runs from
    // 0.5 to 299.5 and the pen covers 0 to 300.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    painter.fillPath(path, palette().color(QPalette::Window));
    painter.setPen(QColor(190, 170, 90));
    painter.drawPath(path);
}

void TAboutBox::mousePressEvent(QMouseEvent *)
{
    hide();
}

void TAboutBox::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    hide();
}

void TAboutBox::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // ActivationChange comes on gaining activation too; the second test keeps the box open when
    // showOver() activates it.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        hide();
}
