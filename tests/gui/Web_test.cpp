// The web server beside the window: its settings on the settings page, and the window's
// own changes seen live by a viewer of the stream.
#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "MainFormFixture.h"
#include "ui/CustomPage.h"
#include "ui/widgets/ErrorBox.h"
#include "ui/KeyboardPage.h"
#include "ui/SettingsPage.h"
#include "web/WebClients.h"
#include "web/WebServer.h"

class WebWindowTest : public MainFormTest {
protected:
    WebServer* web = nullptr;  // the program's own
    quint16 port = 0;

    void startWithWeb()
    {
        start();
        web = &form.program().web();
        port = listenOnAFreePort([&](quint16 p) {
            form.engine().SetWeb(true, p, false);
            web->Apply();
        });
        ASSERT_TRUE(web->Listening());
    }
    // A port free a moment ago may be taken by a test beside this one before the server
    // listens on it: another is tried, the refusal kept out of a box nobody would close.
    quint16 listenOnAFreePort(const std::function<void(quint16)>& use)
    {
        quint16 p = 0;
        SetErrorReporter([](const QString&) { return true; });
        for (int attempt = 0; attempt < 5 && (attempt == 0 || !web->Listening()); ++attempt) use(p = freePort());
        InstallErrorBox();  // the window's own again
        return p;
    }
    QUrl live(const QString& query = {})
    {
        QUrl url(QStringLiteral("ws://127.0.0.1:%1/api/live").arg(port));
        url.setQuery(query);
        return url;
    }
};

TEST_F(WebWindowTest, TheSettingsPageTurnsTheServerAndShowsItsAddressWithTheToken)
{
    startWithWeb();
    SettingsPage* s = form->settingsPage;
    EXPECT_TRUE(s->WebEnabled->isChecked());
    EXPECT_EQ(s->WebPort->value(), port);
    EXPECT_FALSE(s->WebLan->isChecked());
    const QString token = form.engine().WebToken();
    EXPECT_EQ(s->WebAddress->text(), QStringLiteral("http://127.0.0.1:%1/#%2").arg(port).arg(token));

    // Open to the network: every call needs the token from now on.
    s->WebLan->setChecked(true);
    EXPECT_TRUE(form.engine().Web.Lan);
    EXPECT_TRUE(web->Listening());
    EXPECT_TRUE(s->WebAddress->text().endsWith("/#" + token));
    Viewer withToken(live("token=" + token));
    ASSERT_TRUE(withToken.open());
    // A new token: the old one's viewer is shut out, the address shows the new one.
    QTest::mouseClick(s->WebNewToken, Qt::LeftButton);
    const QString renewed = form.engine().WebToken();
    EXPECT_NE(renewed, token);
    EXPECT_TRUE(s->WebAddress->text().endsWith("/#" + renewed));
    EXPECT_TRUE(spinUntil([&] { return !withToken.open(); }));
    EXPECT_FALSE(Viewer(live("token=" + token)).open());
    EXPECT_TRUE(Viewer(live("token=" + renewed)).open());

    // Another port, then off: the address goes with the server.
    const quint16 other = listenOnAFreePort([&](quint16 p) {
        s->WebPort->setValue(p);
        emit s->WebPort->editingFinished();
    });
    EXPECT_EQ(form.engine().Web.Port, other);
    EXPECT_TRUE(s->WebAddress->text().startsWith(QStringLiteral("http://")));
    EXPECT_TRUE(s->WebAddress->text().contains(QStringLiteral(":%1/#").arg(other)));
    s->WebEnabled->setChecked(false);
    EXPECT_FALSE(web->Listening());
    EXPECT_TRUE(s->WebAddress->text().isEmpty());
}

TEST_F(WebWindowTest, AViewerSeesTheWindowsChangesLive)
{
    startWithWeb();
    Viewer v(live());
    ASSERT_TRUE(v.open());
    v.waitFor("state");
    // The light show's rows, edited in the window.
    form->customPage->Sestava->item(0)->setSelected(true);
    form->customPage->SpeedButton5Click();  // "- Smazat"
    const QJsonObject rows = v.waitFor("rows");
    EXPECT_EQ(rows["rows"].toArray().size(), 2);
    // A condition typed in the keyboard page's memo.
    form->keyboardPage->KeyPodminky->setPlainText("11110000 KEY = 65;");
    EXPECT_EQ(v.waitFor("lines")["lines"].toArray().first().toString(), "11110000 KEY = 65;");
    // A mode started and stopped with the window's buttons, and the state it sends.
    QTest::mouseClick(form->customPage->PrehratDolu, Qt::LeftButton);
    EXPECT_EQ(v.waitFor("mode")["mode"].toString(), "down");
    EXPECT_FALSE(v.waitFor("format", [](const QJsonObject& m) { return m["format"] == "11111111"; }).isEmpty());
    QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(v.waitFor("mode", [](const QJsonObject& m) { return m["mode"] == ""; })["mode"].toString(), "");
}

// The QR code beside the address holds the address with the key: read back by zbar's
// zbarimg from the picture the dialog shows, and a new key makes a new code.
TEST_F(WebWindowTest, TheQrCodeBesideTheAddressIsTheAddressWithTheKey)
{
    const QString zbarimg = QStandardPaths::findExecutable("zbarimg");
    if (zbarimg.isEmpty()) GTEST_SKIP() << "zbarimg is not installed (scripts/install-deps --with-tests)";
    startWithWeb();
    SettingsPage* s = form->settingsPage;
    ASSERT_TRUE(s->WebQr->isEnabled());
    auto decoded = [&] {
        QString path;
        whenModal([&](QWidget* w) {
            EXPECT_EQ(w->objectName(), "WebQrDialog");
            // While the server takes this machine alone there is no code a phone could use:
            // the dialog says so and lets the local network in.
            if (auto* letIn = w->findChild<QPushButton*>("WebQrLetIn"); letIn && !form.engine().Web.Lan) {
                EXPECT_TRUE(w->findChild<QLabel*>("WebQrImage")->isHidden());
                EXPECT_TRUE(w->findChild<QLabel*>("WebQrText")->text().contains(QString::fromUtf8("neotevře")));
                QTest::mouseClick(letIn, Qt::LeftButton);
                EXPECT_TRUE(form.engine().Web.Lan);
                EXPECT_TRUE(letIn->isHidden());
            }
            path = dir.path() + "/qr.png";
            EXPECT_TRUE(w->findChild<QLabel*>("WebQrImage")->pixmap().save(path));
            static_cast<QDialog*>(w)->accept();
        });
        QTest::mouseClick(s->WebQr, Qt::LeftButton);
        QProcess zbar;
        zbar.start(zbarimg, {"--quiet", "--raw", path});
        zbar.waitForFinished(20000);
        return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
    };
    const QString first = decoded();  // lets the local network in first
    EXPECT_EQ(first, s->WebAddress->text());
    EXPECT_TRUE(first.contains("/#" + form.engine().WebToken()));
    QTest::mouseClick(s->WebNewToken, Qt::LeftButton);
    EXPECT_EQ(decoded(), s->WebAddress->text());
    EXPECT_TRUE(decoded().endsWith("/#" + form.engine().WebToken()));
}
