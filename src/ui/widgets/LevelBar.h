#pragma once
// A level bar: an integer maximum (a negative one is stored as 0) and a position that is
// drawn clamped to 0 … maximum.
#include <QWidget>

#include "ui/widgets/Controls.h"

namespace blinkora {

class TQProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit TQProgressBar(QWidget* parent = nullptr);
    int maxValue() const { return max_; }
    void setMaxValue(int max);
    int position() const { return position_; }
    void setPosition(int position);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int max_ = 100;
    int position_ = 0;
    // A level that changes with every fragment of sound is drawn once a frame.
    FrameUpdate frame_{this};
};

}  // namespace blinkora
