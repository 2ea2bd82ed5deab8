#pragma once
// The external LED window: a small borderless window with its own LED strip, dragged by
// any point, optionally translucent and above all other windows.
#include <QWidget>

#include "ui/widgets/Controls.h"
#include "platform/MessageTimer.h"
#include "ui/widgets/TransparentWindow.h"

namespace blinkora {

class TSl : public QWidget {
    Q_OBJECT
public:
    explicit TSl(QWidget* parent = nullptr);
    ~TSl() override;
    TPaintBox* PaintBox1;
    MessageTimer* Timer1;
    TTransparentWindow TransparentWindow1;

protected:
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    QPoint dragOffset_;
    bool dragging_ = false;
};

extern TSl* Sl;

}  // namespace blinkora
