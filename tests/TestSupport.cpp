#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

void whenModal(std::function<void(QWidget*)> act)
{
    QTimer::singleShot(10, [act = std::move(act)]() mutable {
        if (QWidget* w = QApplication::activeModalWidget())
            act(w);
        else
            whenModal(std::move(act));
    });
}

QString boxTextOf(const std::function<void()>& action)
{
    QString text;
    whenModal([&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) text = box->text();
        w->close();
    });
    action();
    (void)QTest::qWaitFor([&] { return !text.isEmpty(); }, 3000);
    return text;
}

QStringList boxTextsDuring(const std::function<void()>& action, int settle)
{
    QStringList texts;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) texts << box->text();
            w->close();
        }
    });
    closer.start(10);
    action();
    QTest::qWait(settle);
    return texts;
}
