/*
 * Builds the LED strip window and publishes the newest one through Sl.
 */
#include "FrmSL.h"

namespace blinkora {

TSl* Sl = nullptr;

TSl::TSl(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), PaintBox1(new TPaintBox(this))
{
    Sl = this;
    setObjectName("Sl");
    PaintBox1->setObjectName("PaintBox1");
    PaintBox1->setGeometry(0, 0, 175, 25);
    resize(175, 25);
}

TSl::~TSl()
{
    // A newer window may have taken Sl over; its pointer stays.
    if (Sl == this) Sl = nullptr;
}

}  // namespace blinkora
