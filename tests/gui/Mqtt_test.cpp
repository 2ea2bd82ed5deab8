// Home Assistant's broker from the window: the settings page's dialog connects the program
// to a real mosquitto on 127.0.0.1, the status follows, the password is kept and never
// shown, a refusal says why, and the window's own changes reach the light's state topic.
#include <unistd.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTest>

#include "MainFormFixture.h"
#include "mqtt/MqttService.h"
#include "platform/AppPaths.h"
#include "ui/CustomPage.h"
#include "ui/FrmMqtt.h"
#include "ui/SettingsPage.h"
#include "web/WebClients.h"

namespace {

class MqttWindowTest : public MainFormTest {
protected:
    QProcess broker;
    quint16 port = 0;

    void SetUp() override
    {
        MainFormTest::SetUp();
        if (QStandardPaths::findExecutable("mosquitto").isEmpty() || QStandardPaths::findExecutable("mosquitto_sub").isEmpty())
            GTEST_SKIP() << "mosquitto is not installed (scripts/install-deps --with-tests)";
        start({"a.xdll"});
        port = freePort();
        QFile conf(dir.path() + "/mosquitto.conf");
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        // As root the broker would become the user mosquitto, who cannot read the test's folder.
        conf.write("listener " + QByteArray::number(port) + " 127.0.0.1\nallow_anonymous true\npersistence false\n" +
                   (::geteuid() == 0 ? "user root\n" : ""));
        conf.close();
        broker.start("mosquitto", {"-c", conf.fileName()});
        ASSERT_TRUE(broker.waitForStarted());
        ASSERT_TRUE(spinUntil([&] {
            QTcpSocket probe;
            probe.connectToHost("127.0.0.1", port);
            return probe.waitForConnected(100);
        }));
    }
    void TearDown() override
    {
        if (broker.state() != QProcess::NotRunning) {
            broker.terminate();
            broker.waitForFinished();
        }
        MainFormTest::TearDown();
    }
    // The payload the broker keeps for topic ("" when none comes within a second).
    QString retained(const QString& topic)
    {
        QProcess sub;
        sub.start("mosquitto_sub", {"-p", QString::number(port), "-t", topic, "-C", "1", "-W", "1"});
        sub.waitForFinished(3000);
        return QString::fromUtf8(sub.readAllStandardOutput()).trimmed();
    }
};

TEST_F(MqttWindowTest, TheDialogConnectsAndTheWindowsChangesReachTheLight)
{
    MqttService& mqtt = form.program().mqtt();
    SettingsPage* s = form->settingsPage;
    TfrmMqtt dialog(form.program().commands(), &mqtt, form.get());
    EXPECT_EQ(dialog.MqttStatus->text(), "Vypnuto");
    EXPECT_TRUE(dialog.MqttForgetPassword->isHidden());
    dialog.MqttEnabled->setChecked(true);
    dialog.MqttHost->setText("127.0.0.1");
    dialog.MqttPort->setValue(port);
    dialog.MqttUser->setText("ha");
    dialog.MqttPassword->setText("tajne");  // the test's broker takes anyone
    QTest::mouseClick(dialog.MqttApply, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return mqtt.Connected(); }));
    EXPECT_TRUE(spinUntil([&] { return dialog.MqttStatus->text().startsWith(QString("Připojeno k brokeru 127.0.0.1:%1").arg(port)); }));
    EXPECT_TRUE(s->MqttButton->toolTip().contains("Připojeno"));
    // The password kept, never shown; the file with it its owner's alone.
    EXPECT_TRUE(dialog.MqttPassword->text().isEmpty());
    EXPECT_FALSE(dialog.MqttForgetPassword->isHidden());
    EXPECT_EQ(form.engine().Mqtt.Password, "tajne");
    EXPECT_EQ(QFileInfo(SettingsFile()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);

    // The window's own changes: the brightness field, a mode started with its button.
    s->Brightness->setValue(42);
    EXPECT_TRUE(spinUntil([&] { return retained(mqtt.BaseTopic() + "/light/state").contains("\"brightness\":42"); }, 8000));
    QTest::mouseClick(form->customPage->PrehratDolu, Qt::LeftButton);
    EXPECT_TRUE(spinUntil([&] { return retained(mqtt.BaseTopic() + "/mode") == "down"; }, 8000));

    // Refused with the reason: nothing changes.
    dialog.MqttHost->setText("a b");
    EXPECT_TRUE(boxTextOf([&] { QTest::mouseClick(dialog.MqttApply, Qt::LeftButton); }).contains("„a b“"));
    EXPECT_EQ(form.engine().Mqtt.Host, "127.0.0.1");
    // An empty field keeps the password; the box beside it forgets it.
    dialog.MqttHost->setText("127.0.0.1");
    QTest::mouseClick(dialog.MqttApply, Qt::LeftButton);
    EXPECT_EQ(form.engine().Mqtt.Password, "tajne");
    dialog.MqttForgetPassword->setChecked(true);
    QTest::mouseClick(dialog.MqttApply, Qt::LeftButton);
    EXPECT_TRUE(form.engine().Mqtt.Password.isEmpty());
    // Off: Home Assistant sees it go.
    dialog.MqttEnabled->setChecked(false);
    QTest::mouseClick(dialog.MqttApply, Qt::LeftButton);
    EXPECT_EQ(dialog.MqttStatus->text(), "Vypnuto");
    EXPECT_EQ(retained(mqtt.BaseTopic() + "/status"), "offline");
}

}  // namespace
