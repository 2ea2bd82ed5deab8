#include "FrmMqtt.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "engine/controls/Commands.h"
#include "engine/Engine.h"
#include "mqtt/MqttService.h"
#include "platform/Errors.h"
#include "ui/FormParts.h"

namespace blinkora {

TfrmMqtt::TfrmMqtt(CommandLayer& commands, MqttService* service, QWidget* parent)
    : QDialog(parent), commands_(commands), service_(service)
{
    setObjectName("frmMqtt");
    setWindowTitle(tr("Home Assistant (MQTT)"));
    auto* form = new QFormLayout;
    MqttEnabled = named(new QCheckBox(tr("Připojit se k brokeru MQTT"), this), "MqttEnabled");
    form->addRow(MqttEnabled);
    MqttHost = named(new QLineEdit(this), "MqttHost");
    MqttHost->setPlaceholderText(tr("např. homeassistant.local"));
    form->addRow(tr("Broker:"), MqttHost);
    MqttPort = named(new QSpinBox(this), "MqttPort");
    MqttPort->setRange(1, 65535);
    form->addRow(tr("Port:"), MqttPort);
    MqttUser = named(new QLineEdit(this), "MqttUser");
    form->addRow(tr("Uživatel:"), MqttUser);
    MqttPassword = named(new QLineEdit(this), "MqttPassword");
    MqttPassword->setEchoMode(QLineEdit::Password);
    form->addRow(tr("Heslo:"), MqttPassword);
    MqttForgetPassword = named(new QCheckBox(tr("Smazat uložené heslo"), this), "MqttForgetPassword");
    form->addRow(QString(), MqttForgetPassword);
    MqttTls = named(new QCheckBox(tr("Šifrovat (TLS)"), this), "MqttTls");
    form->addRow(MqttTls);
    auto* ca = new QHBoxLayout;
    MqttCaFile = named(new QLineEdit(this), "MqttCaFile");
    MqttCaFile->setPlaceholderText(tr("prázdné: certifikáty systému"));
    MqttCaBrowse = named(new QToolButton(this), "MqttCaBrowse");
    MqttCaBrowse->setText("…");
    MqttCaBrowse->setAccessibleName(tr("Vybrat soubor certifikační autority"));
    connect(MqttCaBrowse, &QToolButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, tr("Certifikační autorita brokera"), MqttCaFile->text(),
                                                          tr("Certifikáty (*.crt *.pem);;Všechny soubory (*)"));
        if (!file.isEmpty()) MqttCaFile->setText(file);
    });
    ca->addWidget(MqttCaFile);
    ca->addWidget(MqttCaBrowse);
    form->addRow(tr("Certifikační autorita:"), ca);
    MqttPrefix = named(new QLineEdit(this), "MqttPrefix");
    form->addRow(tr("Předpona témat:"), MqttPrefix);
    MqttDiscovery = named(new QCheckBox(tr("Ohlásit se Home Assistantu (discovery)"), this), "MqttDiscovery");
    form->addRow(MqttDiscovery);
    MqttStatus = named(new QLabel(this), "MqttStatus");
    MqttStatus->setWordWrap(true);
    MqttStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    MqttApply = named(new QPushButton(tr("Použít"), this), "MqttApply");
    MqttClose = named(new QPushButton(tr("Zavřít"), this), "MqttClose");
    connect(MqttApply, &QPushButton::clicked, this, guard([this] { MqttApplyClick(); }));
    connect(MqttClose, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MqttApply);
    buttons->addWidget(MqttClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(MqttStatus);
    layout->addLayout(buttons);
    MqttApply->setDefault(true);
    show();
    if (service_) connect(service_, &MqttService::statusChanged, this, [this] { showStatus(); });
    showStatus();
}

void TfrmMqtt::show()
{
    const MqttSettings& m = commands_.View().Mqtt;
    MqttEnabled->setChecked(m.Enabled);
    MqttHost->setText(m.Host);
    MqttPort->setValue(m.Port);
    MqttUser->setText(m.User);
    MqttPassword->clear();
    MqttPassword->setPlaceholderText(m.Password.isEmpty() ? QString() : tr("uloženo; prázdné pole ho ponechá"));
    MqttForgetPassword->setChecked(false);
    MqttForgetPassword->setVisible(!m.Password.isEmpty());
    MqttTls->setChecked(m.Tls);
    MqttCaFile->setText(m.CaFile);
    MqttPrefix->setText(m.Prefix);
    MqttDiscovery->setChecked(m.Discovery);
}

void TfrmMqtt::showStatus() { MqttStatus->setText(service_ ? service_->Status() : QString()); }

void TfrmMqtt::MqttApplyClick()
{
    MqttSettings m = commands_.View().Mqtt;
    m.Enabled = MqttEnabled->isChecked();
    m.Host = MqttHost->text().trimmed();
    m.Port = MqttPort->value();
    m.User = MqttUser->text();
    if (!MqttPassword->text().isEmpty())
        m.Password = MqttPassword->text();
    else if (MqttForgetPassword->isChecked())
        m.Password.clear();
    m.Tls = MqttTls->isChecked();
    m.CaFile = MqttCaFile->text().trimmed();
    m.Prefix = MqttPrefix->text().trimmed();
    m.Discovery = MqttDiscovery->isChecked();
    commands_.SetMqtt(m);  // a refusal throws: the box tells why, the fields stay as typed
    show();
    showStatus();
}

}  // namespace blinkora
