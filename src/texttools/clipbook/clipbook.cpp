// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "texttools/clipbook/clipbook.h"

#include "settings/languagetexts.h"
#include "widgets/contrast.h"
#include "widgets/stayontop.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

QToolButton *arrowButton(Qt::ArrowType arrow, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    // A hidden arrow keeps its place, so that the window does not jump while stepping.
    QSizePolicy policy = button->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    button->setSizePolicy(policy);
    return button;
}

} // namespace

TFormClipBook::TFormClipBook(ForegroundWindows &windows, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
    , m_windows(windows)
{
    // FormCreate
    setObjectName(u"TFormClipBook"_s);
    setFixedWidth(80);
    // The window never takes the focus from the program pasted into, yet its labels' tool tips
    // are the parts' texts: they show while it is not the active window.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setAutoFillBackground(true);
    // The flat buttons lie on the window's background, raised or not.
    contrast::setBackground(*this, {QPalette::Window, QPalette::Button}, QColor(255, 255, 240));

    m_numberOfItem = new QLabel(this);
    m_numberOfItem->setObjectName(u"numberOfItem"_s);
    m_numberOfItem->setAlignment(Qt::AlignCenter);
    m_up2 = arrowButton(Qt::UpArrow, u"up2"_s, this);
    m_speedButton1 = new QToolButton(this);
    m_speedButton1->setObjectName(u"SpeedButton1"_s);
    m_speedButton1->setText(u"X"_s);
    m_speedButton1->setAutoRaise(true);
    m_speedButton1->setFocusPolicy(Qt::NoFocus);
    m_label1 = new QLabel(this);
    m_label1->setObjectName(u"Label1"_s);
    m_label1->setAlignment(Qt::AlignCenter);
    m_label1->setWordWrap(true);
    m_down2 = arrowButton(Qt::DownArrow, u"down2"_s, this);
    m_tabLabel = new QLabel(this);
    m_tabLabel->setObjectName(u"TabLabel"_s);
    m_tabLabel->setAlignment(Qt::AlignCenter);
    m_tabLabel->setAutoFillBackground(true);
    QFont bold = m_tabLabel->font();
    bold.setBold(true);
    m_tabLabel->setFont(bold);
    QPalette caption = m_tabLabel->palette();
    caption.setColor(QPalette::Window, caption.color(QPalette::Active, QPalette::Highlight));
    // White on the caption colour, or black where white could not be read on it.
    caption.setColor(QPalette::WindowText, Qt::white);
    contrast::makeTextReadable(caption, QPalette::Window);
    m_tabLabel->setPalette(caption);
    m_clipboardOnly = new QLabel(this);
    m_clipboardOnly->setObjectName(u"ClipboardOnlyNote"_s);
    m_clipboardOnly->setWordWrap(true);
    QFont small = m_clipboardOnly->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    m_clipboardOnly->setFont(small);
    m_clipboardOnly->hide();

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_up2, 0, 0);
    layout->addWidget(m_numberOfItem, 0, 1);
    layout->addWidget(m_speedButton1, 0, 2);
    layout->addWidget(m_label1, 1, 0, 1, 3);
    layout->addWidget(m_down2, 2, 0);
    layout->addWidget(m_tabLabel, 3, 0, 1, 3);
    layout->addWidget(m_clipboardOnly, 4, 0, 1, 3);
    layout->setColumnStretch(1, 1);

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(u"Timer1"_s);
    m_timer1->setInterval(100);

    connect(m_up2, &QToolButton::clicked, this, &TFormClipBook::showPreviousPart);
    connect(m_down2, &QToolButton::clicked, this, &TFormClipBook::showNextPart);
    connect(m_speedButton1, &QToolButton::clicked, this, &TFormClipBook::closeClipBook);
    connect(m_timer1, &QTimer::timeout, this, &TFormClipBook::followActiveWindow);
    for (QLabel *label : {m_label1, m_numberOfItem, m_tabLabel})
        label->installEventFilter(this);

    m_parts.names.append(clipbook::TopName);
    m_parts.texts.append(QString());
    retranslate(lang::LanguageTexts::builtIn());
}

void TFormClipBook::retranslate(const lang::LanguageTexts &texts)
{
    setWindowTitle(texts.text(lang::Message::ClipBookCaption));
    m_clipboardOnly->setText(texts.text(lang::Message::ClipboardOnly));
    // The buttons show arrows and a cross: a screen reader says what they do.
    m_up2->setAccessibleName(texts.text(lang::Message::ClipBookPrevious));
    m_down2->setAccessibleName(texts.text(lang::Message::ClipBookNext));
    m_speedButton1->setAccessibleName(texts.text(lang::Message::ClipBookClose));
}

void TFormClipBook::setParts(const clipbook::Parts &parts, const QString &tabName, const QString &categoryEntry)
{
    // Names and texts go together: a pair that does not match shows an empty "[TOP]" instead.
    if (parts.names.isEmpty() || parts.names.size() != parts.texts.size())
        m_parts = clipbook::Parts{{clipbook::TopName}, {QString()}};
    else
        m_parts = parts;
    m_current = 0;
    m_tabLabel->setText(tabName);
    m_tabLabel->setToolTip(categoryEntry + u" - "_s + tabName);
}

void TFormClipBook::setClipboardOnlyNote(bool shown)
{
    m_clipboardOnly->setVisible(shown);
    fitToText();
}

void TFormClipBook::fitToText(bool growOnly)
{
    // The wrapped labels need the height they take at the window's own width: adjustSize
    // measures them at the wider width it would give a window of its own choosing.
    layout()->activate();
    int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width()) : sizeHint().height();
    height = qMax(height, minimumSizeHint().height());
    resize(width(), growOnly ? qMax(height, this->height()) : height);
}

void TFormClipBook::FormShow()
{
    m_current = 0;
    UpdateArrows();
    ShowPart();
    m_timer1->start();
}

void TFormClipBook::ShowPart()
{
    m_label1->setText(m_parts.names[m_current]);
    m_label1->setToolTip(m_parts.texts[m_current]);
    // Stepping never shrinks the window under the pointer on its arrows.
    fitToText(true);
    QGuiApplication::clipboard()->setText(m_parts.texts[m_current]);
    if (m_target != 0 && m_target != winId())
        m_windows.activate(m_target);
}

void TFormClipBook::UpdateArrows()
{
    m_down2->setVisible(m_current < lastIndex());
    m_up2->setVisible(m_current > 0);
    m_numberOfItem->setText(QString::number(m_current) + u'-' + QString::number(lastIndex()));
}

void TFormClipBook::showPreviousPart()
{
    if (m_current <= 0)
        return;
    --m_current;
    UpdateArrows();
    ShowPart();
}

void TFormClipBook::showNextPart()
{
    if (m_current >= lastIndex())
        return;
    ++m_current;
    UpdateArrows();
    ShowPart();
}

void TFormClipBook::closeClipBook()
{
    m_timer1->stop();
    m_moving = false;
    hide();
    emit closeRequested();
}

void TFormClipBook::followActiveWindow()
{
    if (!m_windows.available())
        return;
    const quintptr active = m_windows.activeWindow();
    if (active != 0 && !isOwnWindow(active) && !m_windows.isMinimized(active))
        m_target = active;
}

bool TFormClipBook::isOwnWindow(quintptr window) const
{
    // Right after a load the hidden main window can still be reported as the active one.
    const QWindowList windows = QGuiApplication::allWindows();
    for (const QWindow *own : windows) {
        if (own->handle() && own->winId() == window)
            return true;
    }
    return false;
}

bool TFormClipBook::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label1 || watched == m_numberOfItem || watched == m_tabLabel) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            FormMouseDown(static_cast<QMouseEvent *>(event));
            return true;
        case QEvent::MouseMove:
            FormMouseMove(static_cast<QMouseEvent *>(event));
            return true;
        case QEvent::MouseButtonRelease:
            FormMouseUp();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFormClipBook::closeEvent(QCloseEvent *event)
{
    if (isVisible()) {
        m_timer1->stop();
        m_moving = false;
        emit closeRequested();
    }
    event->accept();
}

void TFormClipBook::mousePressEvent(QMouseEvent *event)
{
    FormMouseDown(event);
}

void TFormClipBook::mouseMoveEvent(QMouseEvent *event)
{
    FormMouseMove(event);
}

void TFormClipBook::mouseReleaseEvent(QMouseEvent *)
{
    FormMouseUp();
}

void TFormClipBook::FormMouseDown(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressedAt = event->position().toPoint();
    m_moving = true;
}

void TFormClipBook::FormMouseMove(QMouseEvent *event)
{
    if (!m_moving)
        return;
    // The pressed control moves with the window, so its offset from the press is the step.
    move(pos() + event->position().toPoint() - m_pressedAt);
}

void TFormClipBook::FormMouseUp()
{
    m_moving = false;
}

ClipBook::ClipBook(ForegroundWindows &windows, QWidget *mainWindow, QObject *parent)
    : QObject(parent)
    , m_windows(windows)
    , m_mainWindow(mainWindow)
{}

TFormClipBook *ClipBook::window()
{
    if (!m_form) {
        m_form = new TFormClipBook(m_windows);
        if (m_texts)
            m_form->retranslate(*m_texts);
        connect(m_form, &TFormClipBook::closeRequested, this, &ClipBook::close);
    }
    return m_form;
}

void ClipBook::retranslate(const lang::LanguageTexts &texts)
{
    m_texts = &texts;
    if (m_form)
        m_form->retranslate(texts);
}

ClipBook::~ClipBook()
{
    delete m_form;
}

void ClipBook::load(const QString &noteText, int n, const QString &tabName, const QString &categoryEntry)
{
    // The parts are copies: the note may change or go while the ClipBook is open.
    m_parts = clipbook::splitNote(noteText, n);
    TFormClipBook *form = window();
    form->setParts(m_parts, tabName, categoryEntry);
    // The window says once in a run that nothing is followed, not at every part.
    const bool sayClipboardOnly = !m_windows.available() && !m_clipboardOnlySaid;
    m_clipboardOnlySaid = m_clipboardOnlySaid || sayClipboardOnly;
    form->setClipboardOnlyNote(sayClipboardOnly);
    form->show();
    form->raise();
    form->FormShow();
    if (m_mainWindow)
        m_mainWindow->hide();
}

void ClipBook::close()
{
    if (m_mainWindow) {
        // Back where it was and no longer above the other windows, whatever it was before.
        if (m_mainWindow->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            const QRect place = m_mainWindow->geometry();
            stayontop::setStaysOnTop(*m_mainWindow, false);
            m_mainWindow->setGeometry(place);
        }
        m_mainWindow->show();
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
    }
    emit closed();
}
