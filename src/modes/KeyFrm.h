#pragma once
#include <QDialog>

namespace blinkora {

class TfrmKey : public QDialog {
    Q_OBJECT
public:
    explicit TfrmKey(QWidget* parent = nullptr);
};

extern TfrmKey* frmKey;

}  // namespace blinkora
