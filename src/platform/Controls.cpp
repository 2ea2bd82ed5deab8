/*
 * Draws a captioned panel and a handler-painted surface, and keeps a tab bar and a stack of pages
 * in step. The stack holds a blank widget ahead of the pages, so page i is stack index i + 1. Tab
 * clicks, changes of the current tab and calls from the program all end in the stack, whose
 * current index alone tells which page is shown.
 */
#include "Controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace blinkora {

TPanel::TPanel(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAutoFillBackground(true);
}

void TPanel::setCaption(const QString& text)
{
    // An unchanged caption costs no repaint.
    if (text == caption_) return;
    caption_ = text;
    update();
}

void TPanel::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    // The contents rectangle leaves out the frame drawn just before, so the caption is centred
    // inside it.
    p.drawText(contentsRect(), Qt::AlignCenter | Qt::TextSingleLine, caption_);
}

void TPanel::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) emit doubleClicked();
}

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent)
{
    // The paint handler covers the whole surface.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::paintEvent(QPaintEvent*)
{
    if (!OnPaint) return;
    QPainter p(this);
    OnPaint(p);
}

void TPaintBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) emit doubleClicked();
}

TPageControl::TPageControl(QWidget* parent)
    : QWidget(parent), tabs_(new QTabBar(this)), stack_(new QStackedWidget(this)), blank_(new QWidget)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tabs_->setObjectName("PageTabs");
    tabs_->setUsesScrollButtons(true);
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);
    stack_->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    stack_->setAutoFillBackground(true);
    layout->addWidget(tabs_);
    layout->addWidget(stack_, 1);
    // Must go in before any page: the index arithmetic relies on it being at 0.
    stack_->addWidget(blank_);
    // tabBarClicked also comes for the tab that is current, which must bring its page
    // back while no page is shown.
    connect(tabs_, &QTabBar::tabBarClicked, this, [this](int i) {
        // A click beside the tabs comes with -1.
        if (i >= 0) setActivePageIndex(i);
    });
    connect(tabs_, &QTabBar::currentChanged, this, [this](int i) {
        if (i >= 0 && stack_->currentIndex() != i + 1) {
            stack_->setCurrentIndex(i + 1);
            emit pageChanged(i);
        }
    });
}

QWidget* TPageControl::addPage(const QString& caption, const QString& objectName)
{
    auto* page = new QWidget;
    page->setObjectName(objectName);
    // The page enters the stack before its tab: the first addTab makes that tab current and
    // signals at once, and the handler then needs stack index 1 to exist.
    stack_->addWidget(page);
    tabs_->addTab(caption);
    if (stack_->count() == 2) stack_->setCurrentIndex(1);
    return page;
}

int TPageControl::pageCount() const { return stack_->count() - 1; }

QWidget* TPageControl::page(int index) const
{
    return index >= 0 && index < pageCount() ? stack_->widget(index + 1) : nullptr;
}

int TPageControl::activePageIndex() const { return stack_->currentIndex() - 1; }

void TPageControl::setActivePageIndex(int index)
{
    if (index < 0 || index >= pageCount()) {
        // The tab bar keeps its current tab, and pageChanged is not emitted.
        stack_->setCurrentWidget(blank_);
        return;
    }
    // Read before the switch; afterwards the two would be equal.
    const bool changed = activePageIndex() != index;
    {
        // Unblocked, the currentChanged handler would emit pageChanged itself and the last line
        // would emit it a second time.
        QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(index);
    }
    stack_->setCurrentIndex(index + 1);
    if (changed) emit pageChanged(index);
}

}  // namespace blinkora
