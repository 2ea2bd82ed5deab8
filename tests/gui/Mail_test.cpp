/*
 * Sends mail from the feedback window to a local SMTP server run as a child process, then checks
 * both the box the user sees and the message the server stored. A test starts the server, or
 * points Servers.ini at another port, before it fills in the fields and calls send(). What arrived
 * is read back by Python's email package, so the program's own encoding is not checked against
 * itself.
 */
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "MainFormFixture.h"
#include "ui/FrmMail.h"
#include "platform/SmtpMail.h"

namespace {

// The feedback mail against a real SMTP server on 127.0.0.1 port 25 that keeps each
// message in a mailbox folder; a separate mail parser reads them back.
class MailTest : public MainFormTest {
protected:
    // Started only by the tests that call startServer(), so TearDown looks at its state first.
    QProcess server;
    // Empty until startServer() sets it; messages() reads the folder new below it.
    QString mailbox;

    void SetUp() override
    {
        MainFormTest::SetUp();
        QFile servers(dir.path() + "/Servers.ini");
        ASSERT_TRUE(servers.open(QIODevice::WriteOnly));
        servers.write("[Servers]\r\nSmtpHost=127.0.0.1\r\nMailFrom=program@blinkora.test\r\n"
                      "MailTo=autori@blinkora.test\r\n");
        // Closing flushes the buffered text to disk before the program starts on this folder. No
        // SmtpPort is given, and the plain test's server listens on 25.
        servers.close();
        start({"a.xdll"});
        new TfrmMailSend(form.get());
    }
    void TearDown() override
    {
        if (server.state() != QProcess::NotRunning) {
            server.kill();
            // Waits for the process to be gone, so that its port is free for the next test and no
            // running QProcess is destroyed.
            server.waitForFinished();
        }
        frmMailSend = nullptr;
        MainFormTest::TearDown();
    }
    // A server on port; with tls, it takes mail only after STARTTLS, with a certificate
    // for 127.0.0.1 made here.
    void startServer(int port = 25, bool tls = false)
    {
        mailbox = dir.path() + "/mailbox";  // must not exist yet
        // The handler class stands after -c and takes the mailbox path as its argument. The path
        // is appended last, when the server starts, so the TLS options go in before it.
        QStringList args{"-m", "aiosmtpd", "-n", "-l", "127.0.0.1:" + QString::number(port), "-c",
                         "aiosmtpd.handlers.Mailbox"};
        if (tls) {
            QProcess openssl;
            openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                                      "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                                      dir.path() + "/key.pem", "-out", cert()});
            ASSERT_TRUE(openssl.waitForFinished(30000));
            ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
            args << "--tlscert" << cert() << "--tlskey" << dir.path() + "/key.pem";
        }
        server.start("/usr/bin/python3", args << mailbox);
        ASSERT_TRUE(server.waitForStarted());
        // A started process is not yet a listening one. This tries to connect, up to 100 ms a try,
        // for 10 seconds at most, so the first mail does not come too early.
        ASSERT_TRUE(QTest::qWaitFor(
            [port] {
                QTcpSocket probe;
                probe.connectToHost("127.0.0.1", quint16(port));
                return probe.waitForConnected(100);
            },
            10000));
    }
    QString cert() const { return dir.path() + "/cert.pem"; }
    // Replaces the whole file, so the addresses are written again along with the port. Tests call
    // this with the window already started and expect the next send() to use the new port.
    void useServerPort(int port)
    {
        QFile servers(dir.path() + "/Servers.ini");
        ASSERT_TRUE(servers.open(QIODevice::WriteOnly));
        servers.write("[Servers]\r\nSmtpHost=127.0.0.1\r\nSmtpPort=" + QByteArray::number(port) +
                      "\r\nMailFrom=program@blinkora.test\r\nMailTo=autori@blinkora.test\r\n");
    }
    // Clicks the send button and returns the text of the box that follows, be it success or
    // failure.
    QString send()
    {
        return boxTextOf([] { QTest::mouseClick(frmMailSend->Button1, Qt::LeftButton); });
    }
    // Each stored message as its parser reads it: recipients, subject, sender name,
    // X-Priority and body, one line each.
    QStringList messages()
    {
        // QDir::Time puts the newest first, so Reversed gives the order of sending: got[0] is the
        // first mail.
        QStringList files = QDir(mailbox + "/new").entryList(QDir::Files, QDir::Time | QDir::Reversed);
        QStringList out;
        for (const QString& f : files) {
            QProcess parse;
            // The count before the address shows a doubled To header, and repr keeps a trailing
            // space in the subject visible. The sorted list holds any X- header beyond the four
            // expected ones, so [] means that no text from a field became a header of its own.
            parse.start("/usr/bin/python3",
                        {"-c",
                         "import email, email.policy, sys\n"
                         "m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)\n"
                         "print(len(m.get_all('To')), m['To'], sep='|')\n"
                         "print(repr(str(m['Subject'])))\n"
                         "print(m['From'].addresses[0].display_name, m['From'].addresses[0].addr_spec, sep='|')\n"
                         "print(m['X-Priority'])\n"
                         "print(sorted(k for k in m.keys() if k.startswith('X-') and k != 'X-Priority' and "
                         "k != 'X-Peer' and k != 'X-MailFrom' and k != 'X-RcptTo'))\n"
                         "print(m.get_content().replace('\\r\\n', '\\n').strip())\n",
                         mailbox + "/new/" + f});
            parse.waitForFinished();
            out << QString::fromUtf8(parse.readAllStandardOutput()).trimmed();
        }
        return out;
    }
};

}  // namespace

TEST_F(MailTest, TheMessageReachesTheServerAsWritten)
{
    startServer();
    frmMailSend->show();
    frmMailSend->NameA->setText("Jan Novák");
    // With no subject typed only the prefix is left, which the parser prints as 'Blinkora - ' with
    // its last space.
    frmMailSend->SubjectA->setText("");
    frmMailSend->Memo1->setPlainText("Dobrý den,\nnápad: víc barev.");
    EXPECT_EQ(send(), "E-m@il byl úspěšně odeslán !");
    EXPECT_TRUE(frmMailSend->isVisible());  // sent: the window stays open with the fields
    EXPECT_EQ(frmMailSend->NameA->text(), "Jan Novák");
    EXPECT_EQ(frmMailSend->Memo1->toPlainText(), "Dobrý den,\nnápad: víc barev.");
    frmMailSend->NameA->setText("Eva\r\nX-Injected: 1");  // a name that tries to add a header
    frmMailSend->SubjectA->setText("Chyba v režimu hudby – ěščřžýáíé");
    EXPECT_EQ(send(), "E-m@il byl úspěšně odeslán !");
    const QStringList got = messages();
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].toStdString(), "1|autori@blinkora.test\n'Blinkora - '\nJan Novák|program@blinkora.test\n1\n[]\n"
                      "Dobrý den,\nnápad: víc barev.");
    // The line break in the name has become a space, so X-Injected stays part of the sender's name
    // and the list of extra headers is empty. Memo1 was not changed for this mail, so only the
    // part before the body is compared.
    EXPECT_TRUE(got[1].startsWith("1|autori@blinkora.test\n'Blinkora - Chyba v režimu hudby – ěščřžýáíé'\n"
                                  "Eva X-Injected: 1|program@blinkora.test\n1\n[]\n"))
        << got[1].toStdString();
}

TEST_F(MailTest, AServerOnAnotherPortThatWantsTlsGetsTheMailOverStartTls)
{
    startServer(2525, true);  // refuses mail before STARTTLS
    useServerPort(2525);
    frmMailSend->SubjectA->setText("TLS");
    // A certificate that nobody vouches for: nothing is sent, not even in plain text.
    EXPECT_EQ(send(), "E-m@il NEBYL odeslán !!! Vyskytla se chyba !!!");
    // A self-signed certificate is its own issuer, so naming it as the CA file is enough for the
    // second attempt to pass.
    SetMailCaFileForTesting(cert());
    EXPECT_EQ(send(), "E-m@il byl úspěšně odeslán !");
    // Put back before the ASSERT below, which could leave the test early and let the setting reach
    // later tests.
    SetMailCaFileForTesting({});
    const QStringList got = messages();
    // Two sends but one message: the attempt that failed left nothing on the server.
    ASSERT_EQ(got.size(), 1);
    EXPECT_TRUE(got[0].startsWith("1|autori@blinkora.test\n'Blinkora - TLS'\n")) << got[0].toStdString();
}

TEST_F(MailTest, ARefusedConnectionIsReportedAndTheWindowKeepsTheMessage)
{
    // No server listens on the port (the other tests' servers listen on theirs).
    quint16 port = 0;
    {
        QTcpServer free;
        // Without a port number the system picks a free one. The socket closes at the end of this
        // block, so the port is known but nobody answers on it.
        ASSERT_TRUE(free.listen(QHostAddress::LocalHost));
        port = free.serverPort();
    }
    useServerPort(port);
    frmMailSend->show();
    frmMailSend->NameA->setText("Jan");
    frmMailSend->SubjectA->setText("Dotaz");
    frmMailSend->Memo1->setPlainText("Text");
    EXPECT_EQ(send(), "E-m@il NEBYL odeslán !!! Vyskytla se chyba !!!");
    EXPECT_TRUE(frmMailSend->isVisible());  // the window stays open, the fields as they were
    EXPECT_EQ(frmMailSend->NameA->text(), "Jan");
    EXPECT_EQ(frmMailSend->SubjectA->text(), "Dotaz");
    EXPECT_EQ(frmMailSend->Memo1->toPlainText(), "Text");
}

TEST_F(MailTest, TheAboutPageLabelsOpenTheWindow)
{
    for (QLabel* label : {form->aboutPage->Label25, form->aboutPage->Label28}) {
        // New for each label, so the second check cannot pass on the title that the first label
        // produced.
        QString title;
        whenModal([&](QWidget* w) {
            title = w->windowTitle();
            w->close();
        });
        // The page has to be in front before the click, as the labels are on it.
        form->PageControl1->setActivePageIndex(6);
        QTest::mouseClick(label, Qt::LeftButton);
        EXPECT_EQ(title, "Odeslání mailu");
    }
}
