#pragma once
// The external LED window: a small borderless window holding its own LED strip.
#include <QWidget>

#include "platform/Controls.h"

namespace blinkora {

class TSl : public QWidget {
    Q_OBJECT
public:
    explicit TSl(QWidget* parent = nullptr);
    ~TSl() override;
    TPaintBox* PaintBox1;
};

extern TSl* Sl;

}  // namespace blinkora
