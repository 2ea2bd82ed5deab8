#pragma once
// The key test window: shows the virtual-key code of the key pressed in it, to help in
// writing KEY lines.
#include <QDialog>
#include <QLabel>

class QKeyEvent;

namespace blinkora {

class TfrmKey : public QDialog {
    Q_OBJECT
public:
    explicit TfrmKey(QWidget* parent = nullptr);
    ~TfrmKey() override;
    QLabel* Label1;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// The virtual-key code of a key event: from its X key when the platform gives one, else
// from Qt's key code.
int VirtualKeyOf(const QKeyEvent* e);

extern TfrmKey* frmKey;

}  // namespace blinkora
