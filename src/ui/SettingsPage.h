#pragma once
// The settings page: the LED count, the off state, the plug-in, the colours of the
// strips, the start-up and the external window.
#include <QCheckBox>
#include <QLabel>
#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <functional>
#include <optional>

#include "engine/Engine.h"
#include "ui/widgets/Controls.h"

namespace blinkora {

class WebServer;
class MqttService;

class SettingsPage : public QObject {
    Q_OBJECT
public:
    // window and pageControl place the plug-in menu.
    SettingsPage(QWidget* page, CommandLayer& commands, QWidget* window, QWidget* pageControl);

    QLineEdit* LEDNumber;
    QLineEdit* OffFormat = nullptr;
    QPushButton* SpeedButton1;
    QPushButton* Button1;
    QCheckBox* SendOff;
    QFrame* Panel1;
    QPushButton* Button2;
    TDragListBox* Barvy;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton4;
    // What the plug-ins that take colours get: the brightness and the gamma.
    QSpinBox* Brightness = nullptr;
    QDoubleSpinBox* Gamma = nullptr;
    // The palette: a swatch for each letter A … Z ("PaletteA" …), each opening the colour
    // dialog, and all back to their defaults.
    std::array<QToolButton*, kPaletteSize> PaletteSwatches{};
    QToolButton* PaletteDefaults = nullptr;
    void PaletteSwatchClick(int index);
    void PaletteDefaultsClick();
    QCheckBox* MinimizeOnStart;
    QPushButton* SetToStart;
    QPushButton* DeleteFromStart;
    QComboBox* ComboBox1;
    QPushButton* Button3;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QSlider* TrackBar1;
    QMenu* Plugs;

    // The LED count applied to the widths and maximum lengths.
    void SetLEDCount();
    // The plug-in menu, one entry per loaded plug-in.
    void ShowPlugins();
    // The chosen output named where the plug-in is chosen (the page has no room for a line
    // of its own): "Plugin:" (PluginLabel) and the two buttons tell it as their tip — the
    // plug-in, for the network plug-in its protocol and receiver, the further outputs —
    // and "Plugin:" turns red when a plug-in Settings.ini names is missing or the
    // receiver's name cannot be resolved.
    QLabel* PluginLabel;
    void ShowOutput();
    QString OutputText;    // what the tips say
    bool OutputProblem = false;

private:
    QString lookupName_;     // the receiver's name last looked up
    QString lookupProblem_;  // what its lookup found wrong (empty: found, or not yet answered)

public:
    void SpeedButton1Click();
    void PluginMenuItemClick(QAction* item);
    void Button1Click();

    // The colour list and the background.
    void SpeedButton2Click();
    void SpeedButton4Click();
    void BarvyDblClick();
    void BarvyDragDrop(int target);
    void Button2Click();
    void setBackColor(TColor value);
    TColor backColorValue() const;
    QColor backColor() const;
    // The one colour dialog of the colour list and the background; made when first used,
    // it remembers the colour it last returned.
    QColorDialog* ColorDialog();

    // Start-up, the update and the external window.
    void SetToStartClick();
    void DeleteFromStartClick();
    void Button3Click();
    // The item index of ComboBox1: typed text that is no item is -1.
    int ComboBox1Index() const;
    void CheckBox1Click();
    void CheckBox2Click();
    void TrackBar1Change();
    // The web page: on or off, its port, open to the local network or not, and the
    // address to open it at with its token, which "Nový klíč" replaces.
    QCheckBox* WebEnabled;
    QSpinBox* WebPort;
    QCheckBox* WebLan;
    QLineEdit* WebAddress;
    // Beside the address: its QR code (with the key) as the button's picture; a click shows
    // it large, to be scanned by the phone's camera.
    QToolButton* WebQr;
    void WebQrClick();
    QPushButton* WebNewToken;
    // The server the controls show (none: the settings alone are changed).
    void SetWebServer(WebServer* server);
    void WebNewTokenClick();
    void showWeb();

    // Home Assistant: the broker's dialog (TfrmMqtt), its tip how the connection is.
    QPushButton* MqttButton;
    void MqttButtonClick();
    void SetMqttService(MqttService* service);

    // Told when "Zobrazovat stav v externím okně" changes.
    std::function<void(bool)> OnShowExtern;

    // The colour list shows the engine's colours, and the brightness and gamma.
    void showColours();

private:
    void showColouring();
    void showPalette();
    std::optional<TColor> chooseColor();
    void takeColours();
    CommandLayer& commands_;
    const Engine& engine_;
    QWidget* window_;
    QWidget* pageControl_;
    QColorDialog* colorDialog_ = nullptr;
    WebServer* web_ = nullptr;
    MqttService* mqtt_ = nullptr;
    void takeWeb();
    bool showing_ = false;
    bool taking_ = false;  // the list is being handed over from here
};

}  // namespace blinkora
