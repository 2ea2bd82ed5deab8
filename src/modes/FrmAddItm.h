#pragma once
// The add-item dialog of the sequence editor.
#include <QDialog>
#include <QLineEdit>

namespace blinkora {

class TAddItm : public QDialog {
    Q_OBJECT
public:
    explicit TAddItm(QWidget* parent = nullptr);
    ~TAddItm() override;
    QLineEdit* Edit2;  // the format edit; its maximum length follows the LED count
};

extern TAddItm* AddItm;

}  // namespace blinkora
