#include "Controls.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QValidator>
#include <QVBoxLayout>

namespace blinkora {

FrameUpdate::FrameUpdate(QWidget* widget) : widget_(widget)
{
    timer_.setSingleShot(true);
    timer_.callOnTimeout([this] {
        last_.start();
        widget_->update();
    });
}

void FrameUpdate::request()
{
    if (timer_.isActive()) return;  // the frame's end draws this change too
    // A little early is the same frame: a request on each frame's tick draws at once.
    if (!last_.isValid() || last_.elapsed() >= kFrameMs - 2) {
        last_.start();
        widget_->update();
    } else {
        timer_.start(int(kFrameMs - last_.elapsed()));
    }
}

TPanel::TPanel(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAutoFillBackground(true);
}

void TPanel::setCaption(const QString& text)
{
    if (text == caption_) return;
    caption_ = text;
    repaint_.request();
}

void TPanel::paintEvent(QPaintEvent* e)
{
    // A new caption repaints the contents alone (updateCaption): the frame stays as drawn.
    if (!contentsRect().contains(e->rect())) QFrame::paintEvent(e);
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    auto found = std::find_if(laid_.begin(), laid_.end(), [this](const Laid& l) { return l.text == caption_; });
    if (found == laid_.end() || caption_.isEmpty()) {
        found = laid_.begin() + qsizetype(nextLaid_);
        nextLaid_ = (nextLaid_ + 1) % laid_.size();
        found->text = caption_;
        found->layout = QStaticText(caption_);
        found->layout.setTextFormat(Qt::PlainText);
        found->layout.prepare(QTransform(), p.font());
    }
    // Centred in the contents, as a single line.
    const QRect r = contentsRect();
    const QSizeF size = found->layout.size();
    p.setClipRect(r);
    p.drawStaticText(QPointF(r.x() + (r.width() - size.width()) / 2, r.y() + (r.height() - size.height()) / 2),
                     found->layout);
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

namespace {
class RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(TDragListBox* list, int rowHeight) : QStyledItemDelegate(list), list_(list), rowHeight_(rowHeight) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!list_->OnDrawItem) return QStyledItemDelegate::paint(p, option, index);
        p->save();
        list_->OnDrawItem(*p, option.rect, index.row(), index.data().toString());
        p->restore();
        // No highlight for the selection: only the focus frame marks the current row.
        if ((option.state & QStyle::State_HasFocus) && list_->hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.backgroundColor = Qt::white;
            list_->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, p, list_);
        }
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), rowHeight_};
    }

private:
    TDragListBox* list_;
    int rowHeight_;
};
}  // namespace

TDragListBox::TDragListBox(QWidget* parent, int rowHeight) : QListWidget(parent)
{
    setItemDelegate(new RowDelegate(this, rowHeight));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
}

void TDragListBox::mousePressEvent(QMouseEvent* e)
{
    QListWidget::mousePressEvent(e);
    pressed_ = e->button() == Qt::LeftButton && itemAt(e->position().toPoint());
    pressPos_ = e->position().toPoint();
}

void TDragListBox::mouseMoveEvent(QMouseEvent* e)
{
    if (!pressed_ || !(e->buttons() & Qt::LeftButton) ||
        (e->position().toPoint() - pressPos_).manhattanLength() < QApplication::startDragDistance())
        return;
    pressed_ = false;
    auto* mime = new QMimeData;
    mime->setData(kRowMime, objectName().toUtf8());
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
}

void TDragListBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    QListWidget::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton) emit doubleClicked();
}

bool TDragListBox::fromThisList(const QDropEvent* e) const
{
    return e->mimeData() && e->mimeData()->data(kRowMime) == objectName().toUtf8() &&
           (!e->source() || e->source() == this);
}

void TDragListBox::dragEnterEvent(QDragEnterEvent* e)
{
    if (fromThisList(e))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TDragListBox::dragMoveEvent(QDragMoveEvent* e)
{
    if (fromThisList(e))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TDragListBox::dropEvent(QDropEvent* e)
{
    if (!fromThisList(e)) return e->ignore();
    e->setDropAction(Qt::MoveAction);
    e->accept();
    const QModelIndex target = indexAt(e->position().toPoint());
    if (OnDragDrop) OnDragDrop(target.isValid() ? target.row() : -1);
}

namespace {
class MaxLengthValidator : public QValidator {
public:
    MaxLengthValidator(QLineEdit* edit, int max) : QValidator(edit), edit_(edit), max_(max) {}
    int max() const { return max_; }
    State validate(QString& input, int&) const override
    {
        if (max_ <= 0 || input.size() <= max_ || input.size() < edit_->text().size()) return Acceptable;
        return Invalid;
    }

private:
    QLineEdit* edit_;
    int max_;
};
}  // namespace

void SetMaxLength(QLineEdit* edit, int max)
{
    if (MaxLength(edit) == std::max(max, 0)) return;
    delete edit->validator();
    edit->setValidator(new MaxLengthValidator(edit, std::max(max, 0)));
}

int MaxLength(const QLineEdit* edit)
{
    auto* v = dynamic_cast<const MaxLengthValidator*>(edit->validator());
    return v ? v->max() : 0;
}

void MoveListRow(QListWidget* list, int s, int t)
{
    if (s < 0 || s >= list->count() || t < 0 || t >= list->count() || s == t) return;
    QListWidgetItem* item = list->takeItem(s);
    list->insertItem(t, item);
    list->setCurrentRow(t);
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
    stack_->addWidget(blank_);
    // tabBarClicked also comes for the tab that is current, which must bring its page
    // back while no page is shown.
    connect(tabs_, &QTabBar::tabBarClicked, this, [this](int i) {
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
        stack_->setCurrentWidget(blank_);
        return;
    }
    const bool changed = activePageIndex() != index;
    {
        QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(index);
    }
    stack_->setCurrentIndex(index + 1);
    if (changed) emit pageChanged(index);
}

}  // namespace blinkora

namespace blinkora {

namespace {
// The label a control stands beside (on its row, to its left) or under, as the page is
// laid out; its text without the accelerator mark and the colon.
QString labelBeside(QWidget* w)
{
    int bestDistance = 1 << 30;
    const QRect r = w->geometry();
    QString bestText;
    for (QObject* o : w->parentWidget() ? w->parentWidget()->children() : QObjectList()) {
        // A label, or a choice whose text stands for the field beside it ("Nastavit interval:").
        auto* label = qobject_cast<QLabel*>(o);
        auto* choice = qobject_cast<QAbstractButton*>(o);
        const QString text = label ? label->text() : choice && choice != w ? choice->text() : QString();
        if (text.trimmed().isEmpty() || static_cast<QWidget*>(o)->isHidden()) continue;
        const QRect l = static_cast<QWidget*>(o)->geometry();
        int distance = 1 << 30;
        if (l.right() <= r.left() + 4 && l.bottom() >= r.top() && l.top() <= r.bottom())
            distance = r.left() - l.right();
        else if (l.bottom() <= r.top() + 4 && l.right() >= r.left() && l.left() <= r.right())
            distance = 2 * (r.top() - l.bottom()) + 40;  // a label on its own row above comes second
        if (distance < bestDistance && distance < 200) {
            bestText = text;
            bestDistance = distance;
        }
    }
    QString text = bestText.remove('&').trimmed();
    if (text.endsWith(':')) text.chop(1);
    return text.trimmed();
}
}  // namespace

void NameForScreenReaders(QWidget* root)
{
    const QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // The labels that name a control (their buddy).
    QHash<QWidget*, QString> labelled;
    for (QWidget* w : widgets)
        if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy()) labelled.insert(label->buddy(), label->text().remove('&').trimmed());
    for (QWidget* w : widgets) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                             qobject_cast<QComboBox*>(w) || (qobject_cast<QAbstractSlider*>(w) && !qobject_cast<QScrollBar*>(w)) ||
                             qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w);
        // A spin box's or a list's own field is named with it.
        if (!control || !w->accessibleName().isEmpty() || qobject_cast<QAbstractSpinBox*>(w->parentWidget()) ||
            qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        if (a && !a->text(QAccessible::Name).trimmed().isEmpty()) continue;
        QString name = labelled.value(w);
        if (name.isEmpty()) name = w->toolTip().section('\n', 0, 0).trimmed();
        if (name.isEmpty()) name = labelBeside(w);
        if (name.isEmpty()) name = w->whatsThis().trimmed();
        if (!name.isEmpty()) w->setAccessibleName(name);
    }
}

}  // namespace blinkora
