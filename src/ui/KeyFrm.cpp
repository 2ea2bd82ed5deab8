#include "KeyFrm.h"

#include <QKeyEvent>

#include "ui/widgets/SecondaryWindows.h"
#include "platform/VirtualKeys.h"

namespace blinkora {

TfrmKey* frmKey = nullptr;

namespace {
QLabel* colouredLabel(QWidget* parent, const QString& text, const QColor& colour, int y, int height)
{
    auto* label = new QLabel(text, parent);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(0, y, 115, height);
    return label;
}
}  // namespace

TfrmKey::TfrmKey(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    frmKey = this;
    setObjectName("frmKey");
    setWindowTitle(tr("Test klávesy"));
    setFixedSize(115, 84);
    KeepCentred(this);
    Label1 = colouredLabel(this, "0", Qt::red, 6, 36);
    Label1->setObjectName("Label1");
    QFont big = Label1->font();
    big.setPixelSize(24);
    big.setBold(true);
    Label1->setFont(big);
    colouredLabel(this, tr("1-Levý tlač."), Qt::blue, 46, 16);
    colouredLabel(this, tr("2-Pravý tlač."), Qt::blue, 62, 16);
}

TfrmKey::~TfrmKey()
{
    if (frmKey == this) frmKey = nullptr;
}

void TfrmKey::keyPressEvent(QKeyEvent* e)
{
    // Every key is shown, Esc and Enter included, rather than closing the window.
    if (const int code = VirtualKeyOf(e)) Label1->setText(QString::number(code));
}

int VirtualKeyOf(const QKeyEvent* e)
{
    if (e->nativeVirtualKey() != 0) return VirtualKeysFromX(e->nativeVirtualKey(), e->nativeScanCode()).primary;
    const int key = e->key();
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return key - Qt::Key_F1 + 112;
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

}  // namespace blinkora
