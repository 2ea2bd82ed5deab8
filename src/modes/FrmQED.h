#pragma once
#include <QDialog>

namespace blinkora {

class TQED : public QDialog {
    Q_OBJECT
public:
    explicit TQED(QWidget* parent = nullptr);
};

extern TQED* QED;

}  // namespace blinkora
