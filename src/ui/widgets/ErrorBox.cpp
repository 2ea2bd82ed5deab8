#include "ErrorBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace blinkora {
namespace {
bool boxOpen = false;
bool boxPending = false;

bool queueBox(const QString& msg)
{
    if (boxOpen || boxPending) return false;
    boxPending = true;
    QTimer::singleShot(0, qApp, [msg] {
        boxPending = false;
        ShowErrorBox(msg);
    });
    return true;
}
}  // namespace

void ShowErrorBox(const QString& msg)
{
    if (boxOpen) return;
    boxOpen = true;
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle), msg, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName("ErrorBox");
    box.exec();
    boxOpen = false;
}

void InstallErrorBox() { SetErrorReporter(queueBox); }

}  // namespace blinkora
