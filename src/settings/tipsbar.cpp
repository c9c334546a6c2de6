// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/tipsbar.h"

#include "core/prompts.h"
#include "settings/languagetexts.h"
#include "settings/optionsdialog.h"
#include "settings/settingsmodel.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

using namespace Qt::StringLiterals;

namespace {

// Runs the tips bar: it draws the lamp and the next button, keeps the list of tips and shows one
// in the label. The number of the tip on screen lives in the setting `PreviousTip`; `ShowNextTip`
// and `JumpToTip` let `tips::nextTip` choose a number, store it in the settings model and then
// have `showCurrentTip` fill the label from it. Mouse events on the three labels reach these
// methods through `eventFilter`. `m_loaded`, set by `LoadTips`, tells `applyView` and
// `retranslate` whether there are tips to show.
constexpr int PictureSize = 18;

// Sized in device pixels but drawn in logical ones: at a ratio of 2 it holds 36 by 36 pixels,
// while painters still work in 18 by 18. The fill is needed because a new pixmap's contents are
// undefined.
QPixmap blankPicture()
{
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap pixmap(QSize(PictureSize, PictureSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A lit bulb on a screw base.
QPixmap lampPicture()
{
    QPixmap pixmap = blankPicture();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(QPointF(8, 6), 7);
    glow.setColorAt(0, QColor(255, 255, 210));
    glow.setColorAt(0.6, QColor(255, 222, 60));
    glow.setColorAt(1, QColor(235, 170, 0));
    p.setPen(QPen(QColor(150, 105, 0), 0.8));
    p.setBrush(glow);
    QPainterPath bulb;
    bulb.addEllipse(QPointF(9, 7), 5.5, 5.5);
    bulb.addRect(QRectF(6.5, 10, 5, 3));
    // The neck overlaps the bulb from 10 to 12.5; merged into one outline, the overlap is neither
    // left unfilled by the odd-even rule nor crossed by inner lines.
    p.drawPath(bulb.simplified());
    p.setPen(QPen(QColor(120, 85, 0), 0.8));
    p.drawLine(QPointF(8, 9), QPointF(8, 12));
    p.drawLine(QPointF(10, 9), QPointF(10, 12));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 120, 120));
    p.drawRoundedRect(QRectF(6.5, 13, 5, 1.6), 0.6, 0.6);
    p.setBrush(QColor(90, 90, 90));
    p.drawRoundedRect(QRectF(6.5, 14.8, 5, 1.4), 0.6, 0.6);
    p.drawEllipse(QPointF(9, 16.6), 1.2, 0.8);
    return pixmap;
}

// A small raised button with an arrow to the right; pressed it is sunken and the arrow moves
// down and right by a pixel, as a pressed button does.
QPixmap nextButtonPicture(bool pressed)
{
    QPixmap pixmap = blankPicture();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Starting at 1.5 puts a one-unit pen over whole pixels, from 1 to 2, so the edges stay sharp
    // at a ratio of 1.
    const QRectF face(1.5, 1.5, PictureSize - 3, PictureSize - 3);
    p.setPen(Qt::NoPen);
    p.setBrush(pressed ? QColor(200, 206, 216) : QColor(236, 239, 244));
    p.drawRoundedRect(face, 3, 3);
    const QColor light(255, 255, 255), dark(110, 118, 130);
    p.setBrush(Qt::NoBrush);
    // Light above and left with dark below and right looks raised; pressed swaps the two.
    p.setPen(QPen(pressed ? dark : light, 1));
    p.drawLine(face.topLeft() + QPointF(2, 0), face.topRight() - QPointF(2, 0));
    p.drawLine(face.topLeft() + QPointF(0, 2), face.bottomLeft() - QPointF(0, 2));
    p.setPen(QPen(pressed ? light : dark, 1));
    p.drawLine(face.bottomLeft() + QPointF(2, 0), face.bottomRight() - QPointF(2, 0));
    p.drawLine(face.topRight() + QPointF(0, 2), face.bottomRight() - QPointF(0, 2));
    const qreal shift = pressed ? 1 : 0;
    QPainterPath arrow;
    arrow.moveTo(7 + shift, 5 + shift);
    arrow.lineTo(13 + shift, 9 + shift);
    arrow.lineTo(7 + shift, 13 + shift);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x4a, 0x87));
    p.drawPath(arrow);
    return pixmap;
}

QLabel *pictureLabel(QWidget *parent, const QString &name, const QPixmap &picture)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(picture);
    label->setFixedSize(PictureSize, PictureSize);
    return label;
}

} // namespace

TipsBar::TipsBar(const Widgets &widgets, SettingsModel &settings, const lang::LanguageTexts &texts, Prompts &prompts,
                 std::function<QCheckBox &()> tipsBarBox, QString tipsFile, QObject *parent)
    : QObject(parent)
    , m_ui(widgets)
    , m_settings(settings)
    , m_texts(&texts)
    , m_prompts(prompts)
    , m_tipsBarBox(std::move(tipsBarBox))
    , m_tipsFile(std::move(tipsFile))
{
    // Both states are drawn once here and swapped by `eventFilter`; they must exist before the
    // button's label takes the released one.
    Image2NextButton = nextButtonPicture(true);
    Image3NextButton = nextButtonPicture(false);
    QFrame *panel = m_ui.PanelTips;
    Image1 = pictureLabel(panel, u"Image1"_s, lampPicture());
    Image1NextButton = pictureLabel(panel, u"Image1NextButton"_s, Image3NextButton);
    Image1NextButton->setCursor(Qt::PointingHandCursor);
    if (auto *layout = qobject_cast<QBoxLayout *>(panel->layout())) {
        layout->insertWidget(0, Image1, 0, Qt::AlignVCenter);
        layout->addWidget(Image1NextButton, 0, Qt::AlignVCenter);
        layout->setStretchFactor(m_ui.LabelTips, 1);
    }
    // A tip is the file's text as it stands: never markup, whatever a line holds.
    m_ui.LabelTips->setTextFormat(Qt::PlainText);
    m_ui.LabelTips->setWordWrap(true);
    // A `QLabel` has no signal for clicks, so the bar watches the events of all three.
    for (QWidget *w : {static_cast<QWidget *>(Image1), static_cast<QWidget *>(Image1NextButton),
                       static_cast<QWidget *>(m_ui.LabelTips)})
        w->installEventFilter(this);
    retranslate(texts);
}

void TipsBar::watchOptions(const TFormOptions &options)
{
    connect(&options, &TFormOptions::menuShown, this, &TipsBar::ShowNextTip);
}

void TipsBar::LoadTips()
{
    std::optional<QStringList> read = tips::readTipsFile(m_tipsFile);
    // An empty tips file still counts as read: its list is empty and the label stays blank, with
    // no built-in tips in its place.
    m_builtIn = !read.has_value();
    m_tips = read ? *read : tips::builtInTips(*m_texts);
    m_loaded = true;
    ShowNextTip();
}

void TipsBar::ShowNextTip()
{
    const settings::Settings &s = m_settings.values();
    // An empty list gives no number and leaves `PreviousTip` as it is.
    if (const std::optional<int> next = tips::nextTip(s.PreviousTip, m_tips.size(), s.RandomTips, m_draw))
        m_settings.change([&](settings::Settings &values) { values.PreviousTip = *next; });
    // Called directly, as the model announces nothing when the number stays the same, for instance
    // with a single tip.
    showCurrentTip();
}

// In a list of five, typing 3 shows tip 3, and typing 12 goes past the end and shows tip 1.
// Cancelling changes nothing.
void TipsBar::JumpToTip()
{
    const std::optional<QString> typed = m_prompts.inputBox(m_texts->text(lang::Message::JumpToTipCaption),
                                                            m_texts->text(lang::Message::JumpToTipPrompt),
                                                            QString::number(m_settings.values().PreviousTip));
    if (!typed)
        return;
    // The tip asked for is shown as asked, never drawn at random.
    if (const std::optional<int> next = tips::nextTip(tips::previousForJump(*typed), m_tips.size(), false, m_draw))
        m_settings.change([&](settings::Settings &values) { values.PreviousTip = *next; });
    showCurrentTip();
}

void TipsBar::showCurrentTip()
{
    m_ui.LabelTips->setText(tips::shownTip(m_settings.values().PreviousTip, m_tips));
}

void TipsBar::applyView()
{
    const settings::Settings &s = m_settings.values();
    QFrame *panel = m_ui.PanelTips;
    panel->setVisible(s.TipsBar);
    QPalette palette = panel->palette();
    const QPalette system = QApplication::palette();
    palette.setColor(QPalette::Window, system.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::WindowText, system.color(QPalette::ToolTipText));
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
    // After `setVisible`, because the order is only changed when neither strip is hidden.
    restack();
    // The tip shown is the one the settings name, also when they were put back.
    if (m_loaded)
        showCurrentTip();
}

void TipsBar::restack()
{
    // The two strips change places only while both are shown; a hidden one keeps its place until
    // both are shown again.
    QFrame *tips = m_ui.PanelTips;
    QWidget *tools = m_ui.CoolBar1;
    auto *layout = tips->parentWidget() ? qobject_cast<QBoxLayout *>(tips->parentWidget()->layout()) : nullptr;
    // `isHidden` asks whether the strip itself was hidden, so this also works before the window is
    // on screen.
    if (!layout || tips->isHidden() || tools->isHidden())
        return;
    const int tipsAt = layout->indexOf(tips);
    const int toolsAt = layout->indexOf(tools);
    if (tipsAt < 0 || toolsAt < 0)
        return;
    const bool up = m_settings.values().PanelTipsGoUp;
    if ((tipsAt < toolsAt) == up)
        return;
    layout->removeWidget(tips);
    // The index is looked up again after the removal: with the tips at 0 and the tools at 1, the
    // tools move to 0 and the tips go in at 1, after them.
    layout->insertWidget(layout->indexOf(tools) + (up ? 0 : 1), tips);
}

void TipsBar::retranslate(const lang::LanguageTexts &texts)
{
    // Only the address is kept, so `texts` must live until the next call or as long as the bar.
    m_texts = &texts;
    Image1NextButton->setToolTip(texts.text(lang::Message::NextTipHint));
    m_ui.LabelTips->setToolTip(texts.text(lang::Message::JumpToTipHint));
    Image1->setToolTip(texts.text(lang::Message::CloseTipsHint));
    // Tips from a file have no other language; the built-in pair is fetched anew and the same
    // number shown.
    if (m_loaded && m_builtIn) {
        m_tips = tips::builtInTips(texts);
        showCurrentTip();
    }
}

bool TipsBar::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return QObject::eventFilter(watched, event);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // A second press in quick succession comes as a double click; on the button it is a press.
    const bool pressed = type != QEvent::MouseButtonRelease;
    if (watched == Image1NextButton) {
        Image1NextButton->setPixmap(pressed ? Image2NextButton : Image3NextButton);
        // The tip moves on at the release, with whichever button; two quick clicks make two
        // releases and so two tips.
        if (!pressed)
            ShowNextTip();
        return true;
    }
    if (watched == Image1 && type == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
        // Through the dialog's box, which hides the bar and keeps the setting and the box alike.
        m_tipsBarBox().setChecked(false);
        return true;
    }
    if (pressed && mouse->button() == Qt::RightButton && (watched == Image1 || watched == m_ui.LabelTips)) {
        JumpToTip();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
