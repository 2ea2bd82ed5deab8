#include "FrmSL.h"

#include <QMouseEvent>
#include <QWindow>

namespace blinkora {

TSl* Sl = nullptr;

TSl::TSl(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), PaintBox1(new TPaintBox(this)),
      Timer1(new MessageTimer(this, 1000, true))
{
    Sl = this;
    setObjectName("Sl");
    setWindowTitle("Blinkora LED");
    PaintBox1->setObjectName("PaintBox1");
    PaintBox1->setGeometry(0, 0, 415, 25);
    PaintBox1->setToolTip(tr("Rozsvícené LEDky"));
    // Presses on the strip move the window.
    PaintBox1->setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(415, 25);
    Timer1->setObjectName("Timer1");
}

TSl::~TSl()
{
    if (Sl == this) Sl = nullptr;
}

void TSl::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The window is known to the translucency settings from its first showing on.
    if (!TransparentWindow1.window()) TransparentWindow1.setWindow(this);
}

void TSl::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    // The window manager moves the window where it can; without one it is moved here.
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    dragging_ = true;
    dragOffset_ = e->globalPosition().toPoint() - pos();
}

void TSl::mouseMoveEvent(QMouseEvent* e)
{
    if (dragging_ && (e->buttons() & Qt::LeftButton))
        move(e->globalPosition().toPoint() - dragOffset_);
    else
        dragging_ = false;
}

}  // namespace blinkora
