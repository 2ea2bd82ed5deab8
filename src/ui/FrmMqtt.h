#pragma once
// Home Assistant's broker, as the settings page opens it: on or off, where the broker is,
// the login (the password is never shown: an empty field keeps the one saved), TLS, the
// topics' prefix and the discovery, and how the connection is now. "Použít" puts them in
// force through the command layer, which checks them; the dialog stays open to show how
// the connection went.
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace blinkora {

class CommandLayer;
class MqttService;

class TfrmMqtt : public QDialog {
    Q_OBJECT
public:
    // service: whose connection the dialog shows (none: the settings alone).
    TfrmMqtt(CommandLayer& commands, MqttService* service, QWidget* parent = nullptr);
    QCheckBox* MqttEnabled;
    QLineEdit* MqttHost;
    QSpinBox* MqttPort;
    QLineEdit* MqttUser;
    QLineEdit* MqttPassword;
    QCheckBox* MqttForgetPassword;  // only while a password is saved
    QCheckBox* MqttTls;
    QLineEdit* MqttCaFile;
    QToolButton* MqttCaBrowse;
    QLineEdit* MqttPrefix;
    QCheckBox* MqttDiscovery;
    QLabel* MqttStatus;
    QPushButton* MqttApply;
    QPushButton* MqttClose;
    // Puts the fields in force; a refusal is shown with its reason and changes nothing.
    void MqttApplyClick();

private:
    void show();
    void showStatus();
    CommandLayer& commands_;
    MqttService* service_;
};

}  // namespace blinkora
