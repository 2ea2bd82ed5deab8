#include "SettingsPage.h"

#include "mqtt/MqttService.h"
#include "ui/FrmMqtt.h"

#include <QScreen>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QIcon>
#include <QVBoxLayout>
#include <QDialog>
#include <QHostAddress>
#include <QHostInfo>
#include <QLabel>
#include <QPainter>
#include <algorithm>

#include "engine/modes/ModeTable.h"
#include "platform/AppPaths.h"
#include "platform/Autostart.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "ui/widgets/SecondaryWindows.h"
#include "ui/Downloader.h"
#include "ui/FormParts.h"
#include "ui/FrmAddItm.h"
#include "platform/QrCode.h"
#include "ui/FrmSL.h"
#include "ui/LedPainter.h"
#include "web/WebServer.h"

namespace blinkora {

namespace {
// The code dark on white, scale pixels a module, with the quiet zone of four modules the
// standard asks for.
QImage qrImage(const QrCode& code, int scale)
{
    constexpr int kQuiet = 4;
    // A code of 21 modules at scale 6 gives (21 + 8) * 6 = 174 pixels a side.
    const int side = (code.size + 2 * kQuiet) * scale;
    QImage image(side, side, QImage::Format_Grayscale8);
    // A new QImage holds undefined pixels and the loops below write only the dark modules, so the
    // white has to be laid first.
    image.fill(255);
    for (int y = 0; y < code.size; ++y)
        for (int x = 0; x < code.size; ++x)
            if (code.at(x, y))
                for (int dy = 0; dy < scale; ++dy) {
                    // Rows are fetched through scanLine because QImage pads each to a multiple of
                    // four bytes. In this format a pixel is one byte, so the index into line is
                    // the pixel column: module 0 at scale 6 begins at column 24.
                    uchar* line = image.scanLine((y + kQuiet) * scale + dy);
                    for (int dx = 0; dx < scale; ++dx) line[(x + kQuiet) * scale + dx] = 0;
                }
    return image;
}
}  // namespace

SettingsPage::SettingsPage(QWidget* page, CommandLayer& commands, QWidget* window, QWidget* pageControl)
    : QObject(page), commands_(commands), engine_(commands.View()), window_(window), pageControl_(pageControl)
{
    const LedOutput& output = engine_.Output;
    label(page, tr("Počet LEDek:"), 8, 10, 90);
    LEDNumber = edit(page, "LEDNumber", "8", 100, 8, 50);
    connect(LEDNumber, &QLineEdit::textChanged, this, whileOpen(commands_, [this, &output](const QString& t) {
        commands_.SetLedNumber(t);
        // An off state of all LEDs dark follows the count.
        if (OffFormat && OffFormat->text() != output.OffFormat) OffFormat->setText(output.OffFormat);
    }));
    OnEnterReleased(LEDNumber, whileOpen(commands_, [this] {
        SetLEDCount();
        std::int32_t n = 0;
        if (!TryStrToInt(LEDNumber->text().toStdString(), n))
            throw AppError(
                tr("„%1“ není celé číslo, počet LEDek zůstává %2.").arg(LEDNumber->text()).arg(engine_.Output.LedCount()).toStdString());
    }));
    label(page, tr("Off formát:"), 8, 36, 90);
    OffFormat = edit(page, "OffFormat", "00000000", 100, 34, 150);
    connect(OffFormat, &QLineEdit::textChanged, this, [this](const QString& t) { commands_.SetOffFormat(t); });
    PluginLabel = label(page, tr("Plugin:"), 8, 62, 90);
    PluginLabel->setObjectName("PluginLabel");
    connect(&commands_, &CommandLayer::pluginChanged, this, [this] { ShowOutput(); });
    connect(&commands_, &CommandLayer::pluginSettingsChanged, this, [this] { ShowOutput(); });
    // Set from outside: the page shows the values now in force.
    FollowControl(commands_, LEDNumber, "ledcount", [this] {
        if (LEDNumber->text() != engine_.Output.LedNumber()) LEDNumber->setText(engine_.Output.LedNumber());
    });
    FollowControl(commands_, OffFormat, "offformat", [this] {
        if (OffFormat->text() != engine_.Output.OffFormat) OffFormat->setText(engine_.Output.OffFormat);
    });
    SpeedButton1 = button(page, "SpeedButton1", tr("Vybrat plugin"), 100, 58, 92, 24);
    SpeedButton1->setToolTip(tr("Kliknutím sem ,vyberte výchozí plugin"));
    connect(SpeedButton1, &QPushButton::clicked, this, guard([this] { SpeedButton1Click(); }));
    Button1 = button(page, "Button1", tr("Nastavit"), 196, 58, 72, 24);
    Button1->setToolTip(tr("Tímto tlačítkem nastavíte vlastnosti výchozího pluginu"));
    connect(Button1, &QPushButton::clicked, this, guard([this] { Button1Click(); }));
    Plugs = new QMenu(window);
    Plugs->setObjectName("Plugs");
    connect(Plugs, &QMenu::triggered, this, guard([this](QAction* a) { PluginMenuItemClick(a); }));
    SendOff = place(new QCheckBox(tr("Při vypnutí poslat OffFormat"), page), "SendOff", 8, 88, 250, 20);
    SendOff->setChecked(true);
    connect(SendOff, &QCheckBox::toggled, this, whileOpen(commands_, [this](bool on) { commands_.SetSendOff(on); }));
    // Set from outside too: the box follows.
    FollowControl(commands_, SendOff, "sendoff", [this] {
        const QSignalBlocker quiet(SendOff);
        SendOff->setChecked(engine_.Output.SendOff);
    });

    label(page, tr("Barva pozadí:"), 8, 116, 90);
    Panel1 = place(new QFrame(page), "Panel1", 100, 114, 17, 17);
    Panel1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel1->setAutoFillBackground(true);
    connect(&commands_, &CommandLayer::backgroundChanged, Panel1, [this] {
        QPalette swatch = Panel1->palette();
        swatch.setColor(QPalette::Window, backColor());
        Panel1->setPalette(swatch);
    });
    setBackColor(0);
    Button2 = button(page, "Button2", tr("Nastavit"), 124, 110, 72, 24);
    connect(Button2, &QPushButton::clicked, this, guard([this] { Button2Click(); }));

    label(page, tr("Barvy LED diod:"), 8, 142, 120);
    // The list's place as it always was, shorter by the palette below it.
    Barvy = place(new TDragListBox(page), "Barvy", 8, 158, 150, 54);
    Barvy->OnDrawItem = [this](QPainter& p, const QRect& r, int, const QString& text) {
        // An entry that names no colour is drawn on white.
        const auto value = TryTextToColor(text.toStdString());
        p.fillRect(r, value ? ToQColor(*value, window_->palette()) : QColor(Qt::white));
        p.setPen(Qt::black);
        p.drawText(r.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    };
    Barvy->OnDragDrop = [this](int target) { Guarded([&] { BarvyDragDrop(target); }); };
    connect(Barvy, &TDragListBox::doubleClicked, this, guard([this] { BarvyDblClick(); }));
    showColours();
    OnRowsChanged(Barvy, this, whileOpen(commands_, [this] { takeColours(); }));
    SpeedButton2 = speedButton(page, "SpeedButton2", "+", 164, 158, 26, 26);
    SpeedButton4 = speedButton(page, "SpeedButton4", "-", 164, 188, 26, 26);
    connect(SpeedButton2, &QToolButton::clicked, this, guard([this] { SpeedButton2Click(); }));
    connect(SpeedButton4, &QToolButton::clicked, this, guard([this] { SpeedButton4Click(); }));
    label(page, tr("Jas LED (%):"), 196, 158, 72);
    Brightness = place(new QSpinBox(page), "Brightness", 196, 172, 66, 20);
    Brightness->setRange(0, 100);
    Brightness->setToolTip(tr("Jas barev, které dostane plugin barevného pásku"));
    label(page, tr("Gama:"), 196, 196, 72);
    Gamma = place(new QDoubleSpinBox(page), "Gamma", 196, 210, 66, 20);
    Gamma->setRange(1.0, 3.0);
    Gamma->setSingleStep(0.1);
    Gamma->setDecimals(1);
    Gamma->setToolTip(tr("Korekce gama pro plugin barevného pásku; 1,0 pro řadič, který ji dělá sám"));
    label(page, tr("Přechod:"), 270, 196, 72);
    ControlField(page, commands_, "transition", {270, 210, 66, 20});
    showColouring();
    for (const char* control : {"brightness", "gamma"}) FollowControl(commands_, this, control, [this] { showColouring(); });
    connect(Brightness, &QSpinBox::valueChanged, this, whileOpen(commands_, [this](int v) { commands_.SetBrightness(v); }));
    connect(Gamma, &QDoubleSpinBox::valueChanged, this, whileOpen(commands_, [this](double v) { commands_.SetGamma(v); }));

    // The palette under the colour list: two rows of 13 swatches, and its defaults beside.
    for (int i = 0; i < kPaletteSize; ++i) {
        const QChar letter('A' + i);
        auto* swatch = place(new QToolButton(page), ("Palette" + QString(letter)).toLatin1().constData(), 8 + 12 * (i % 13),
                             215 + 12 * (i / 13), 11, 11);
        swatch->setAutoRaise(false);
        swatch->setToolTip(tr("Písmeno %1 ve stavu LED; kliknutím změníte jeho barvu").arg(letter));
        connect(swatch, &QToolButton::clicked, this, guard([this, i] { PaletteSwatchClick(i); }));
        PaletteSwatches[std::size_t(i)] = swatch;
    }
    PaletteDefaults = place(new QToolButton(page), "PaletteDefaults", 166, 215, 23, 23);
    PaletteDefaults->setText(QString::fromUtf8("\u21BA"));  // an arrow going back round
    PaletteDefaults->setAccessibleName(tr("Výchozí paleta"));
    PaletteDefaults->setToolTip(tr("Výchozí paleta: vrátit všem písmenům palety jejich výchozí barvy"));
    connect(PaletteDefaults, &QToolButton::clicked, this, guard([this] { PaletteDefaultsClick(); }));
    showPalette();
    connect(&commands_, &CommandLayer::paletteChanged, this, [this] { showPalette(); });
    // A colour list set from outside; the page's own changes are already shown.
    connect(&commands_, &CommandLayer::coloursChanged, this, [this] {
        if (!taking_) showColours();
    });

    auto* start = place(new QGroupBox(tr("Start aplikace:"), page), "GroupBox1", 272, 2, 224, 118);
    MinimizeOnStart = place(new QCheckBox(tr("Minimalizovat"), start), "MinimizeOnStart", 10, 18, 200, 18);
    SetToStart = button(start, "SetToStart", tr("Nastavit na start PC"), 10, 38, 204, 24);
    connect(SetToStart, &QPushButton::clicked, this, guard([this] { SetToStartClick(); }));
    DeleteFromStart = button(start, "DeleteFromStart", tr("Odstranit ze startu PC"), 10, 64, 204, 24);
    connect(DeleteFromStart, &QPushButton::clicked, this, guard([this] { DeleteFromStartClick(); }));
    label(start, tr("Spustit:"), 10, 94, 50);
    ComboBox1 = place(new QComboBox(start), "ComboBox1", 60, 91, 154, 22);
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    // "nic", then the modes by their items.
    QStringList items(int(ModeTable().size()) + 1);
    items[0] = tr("nic");
    for (const ModeRow& row : ModeTable()) items[row.playItem] = QCoreApplication::translate("ModeTable", row.playItemText);
    ComboBox1->addItems(items);
    ComboBox1->setCurrentIndex(0);

    Button3 = button(page, "Button3", tr("Aktualizovat"), 272, 122, 110, 24);
    MqttButton = button(page, "MqttButton", tr("Home Assistant…"), 386, 122, 110, 24);
    MqttButton->setToolTip(tr("Připojení k brokeru MQTT, přes který Blinkoru ovládá Home Assistant"));
    connect(MqttButton, &QPushButton::clicked, this, guard([this] { MqttButtonClick(); }));
    connect(Button3, &QPushButton::clicked, this, guard([this] { Button3Click(); }));

    auto* ext = place(new QGroupBox(tr("Externí okno:"), page), "GroupBox2", 272, 150, 224, 88);
    CheckBox1 = place(new QCheckBox(tr("Zobrazovat stav v externím okně"), ext), "CheckBox1", 10, 16, 210, 18);
    CheckBox2 = place(new QCheckBox(tr("Nechat externí okno nad ostatními"), ext), "CheckBox2", 10, 34, 210, 18);
    CheckBox2->setChecked(true);
    label(ext, tr("Průhlednost (Win2000,WinXP):"), 10, 52, 200);
    TrackBar1 = place(new QSlider(Qt::Horizontal, ext), "TrackBar1", 10, 66, 204, 18);
    TrackBar1->setRange(0, 100);
    TrackBar1->setValue(100);
    // A changed state runs the handler, whether the user or the settings changed it.
    connect(CheckBox1, &QCheckBox::toggled, this, guard([this] { CheckBox1Click(); }));
    connect(CheckBox2, &QCheckBox::toggled, this, guard([this] { CheckBox2Click(); }));
    connect(TrackBar1, &QSlider::valueChanged, this, guard([this] { TrackBar1Change(); }));

    // The web page, on one row under the rest.
    WebEnabled = place(new QCheckBox(tr("Webový ovladač"), page), "WebEnabled", 8, 246, 118, 20);
    WebEnabled->setToolTip(tr("Stránka a API pro telefon nebo jiný počítač"));
    label(page, tr("Port:"), 128, 248, 30);
    WebPort = place(new QSpinBox(page), "WebPort", 158, 245, 60, 22);
    WebPort->setRange(1, 65535);
    WebLan = place(new QCheckBox(tr("Z místní sítě"), page), "WebLan", 224, 246, 98, 20);
    WebLan->setToolTip(tr("Naslouchat na všech sítích počítače; každý pak potřebuje klíč z adresy"));
    WebAddress = place(new QLineEdit(page), "WebAddress", 324, 245, 80, 22);
    WebQr = place(new QToolButton(page), "WebQr", 406, 245, 22, 22);
    WebQr->setToolTip(tr("QR kód adresy s klíčem: naskenujte ho telefonem"));
    connect(WebQr, &QToolButton::clicked, this, guard([this] { WebQrClick(); }));
    WebAddress->setReadOnly(true);
    WebNewToken = button(page, "WebNewToken", tr("Nový klíč"), 432, 244, 64, 24);
    WebNewToken->setToolTip(tr("Vytvořit nový klíč: kdo měl starý, už se nepřipojí"));
    showWeb();
    connect(WebEnabled, &QCheckBox::toggled, this, guard([this] { takeWeb(); }));
    connect(WebLan, &QCheckBox::toggled, this, guard([this] { takeWeb(); }));
    connect(WebPort, &QSpinBox::editingFinished, this, guard([this] { takeWeb(); }));
    connect(WebNewToken, &QPushButton::clicked, this, guard([this] { WebNewTokenClick(); }));
}

// ---- Home Assistant ------------------------------------------------------------------

void SettingsPage::SetMqttService(MqttService* service)
{
    // service must not be null, because its status is read at once. The lambda is also called
    // directly since the signal tells only of later changes.
    mqtt_ = service;
    auto tip = [this] {
        MqttButton->setToolTip(tr("Připojení k brokeru MQTT, přes který Blinkoru ovládá Home Assistant") + "\n" + mqtt_->Status());
    };
    connect(mqtt_, &MqttService::statusChanged, this, tip);
    tip();
}

void SettingsPage::MqttButtonClick()
{
    TfrmMqtt dialog(commands_, mqtt_, window_);
    dialog.exec();
}

// ---- The web page -------------------------------------------------------------------

void SettingsPage::SetWebServer(WebServer* server)
{
    // Null is allowed: the controls then show and change the settings alone, with no address and
    // no QR code.
    web_ = server;
    if (web_) connect(web_, &WebServer::statusChanged, this, [this] { showWeb(); });
    showWeb();
}

void SettingsPage::showWeb()
{
    const WebSettings& w = engine_.Web;
    // Setting a control emits its signal. Without the flag, a changed WebEnabled would run takeWeb
    // while the port and WebLan still showed their old values, and those would be written over the
    // new settings.
    showing_ = true;
    WebEnabled->setChecked(w.Enabled);
    WebPort->setValue(w.Port);
    WebLan->setChecked(w.Lan);
    showing_ = false;
    // The address holds the token: shown only where the server runs to be opened.
    const bool on = web_ && web_->Listening();
    WebAddress->setText(on ? web_->PageAddress() : QString());
    // setText leaves the cursor at the end, and an address longer than this narrow field would
    // show its tail instead of its beginning.
    WebAddress->setCursorPosition(0);
    // The QR code follows the address (a new key, another port, the LAN on or off).
    WebQr->setEnabled(on);
    // One pixel a module is enough for a picture on the button. Even a code of 21 modules is 29
    // pixels wide with its margin and is reduced to the 20-pixel icon; WebQrClick draws the larger
    // one for scanning.
    WebQr->setIcon(on ? QIcon(QPixmap::fromImage(qrImage(EncodeQr(WebAddress->text().toUtf8()), 1))) : QIcon());
    WebQr->setIconSize(QSize(20, 20));
    // Three cases in order: the server runs, it is attached and reports a problem, or it simply
    // does not run.
    WebAddress->setToolTip(on ? tr("Tuto adresu otevřete v prohlížeči telefonu nebo počítače")
                              : web_ && !web_->Problem().isEmpty() ? web_->Problem() : tr("Webový ovladač neběží"));
    // Follows the setting and not the running server, so the key can be renewed even while the
    // server is not listening.
    WebNewToken->setEnabled(w.Enabled);
}

void SettingsPage::WebQrClick()
{
    const QString address = WebAddress->text();
    if (address.isEmpty()) return;
    QDialog dialog(window_);
    dialog.setObjectName("WebQrDialog");
    dialog.setWindowTitle(tr("Webový ovladač v telefonu"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* image = new QLabel(&dialog);
    image->setObjectName("WebQrImage");
    image->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(&dialog);
    text->setObjectName("WebQrText");
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setWordWrap(true);
    // While the server takes this machine alone, no phone can open the address: the dialog
    // says so and lets the local network in, as --pair asks to.
    auto* letIn = new QPushButton(tr("Zapnout přístup z místní sítě"), &dialog);
    letIn->setObjectName("WebQrLetIn");
    auto* close = new QPushButton(tr("Zavřít"), &dialog);
    connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto fill = [this, image, text, letIn] {
        const bool lan = engine_.Web.Lan;
        const QString now = WebAddress->text();
        image->setVisible(lan);
        letIn->setVisible(!lan);
        if (lan) {
            image->setPixmap(QPixmap::fromImage(qrImage(EncodeQr(now.toUtf8()), 6)));
            text->setText(tr("Naskenujte kód fotoaparátem telefonu, nebo otevřete adresu:") + "<br><tt>" + now.toHtmlEscaped() + "</tt>");
        } else {
            text->setText(tr("Webový ovladač teď naslouchá jen tomuto počítači: telefon adresu <tt>%1</tt> neotevře. "
                             "Zapněte přístup z místní sítě; každý pak potřebuje klíč, který kód nese.")
                              .arg(now.toHtmlEscaped()));
        }
    };
    connect(letIn, &QPushButton::clicked, &dialog, guard([this, fill] {
        WebLan->setChecked(true);
        takeWeb();
        fill();
    }));
    fill();
    layout->addWidget(image);
    layout->addWidget(text);
    layout->addWidget(letIn, 0, Qt::AlignLeft);
    layout->addWidget(close, 0, Qt::AlignRight);
    dialog.exec();
}

void SettingsPage::takeWeb()
{
    // The change came from showWeb filling the controls, not from the user.
    if (showing_) return;
    // The three values go together, whichever control changed. showWeb then reads back what the
    // engine holds, so the page shows the settings in force and not merely what was asked for.
    commands_.SetWeb(WebEnabled->isChecked(), WebPort->value(), WebLan->isChecked());
    showWeb();
}

void SettingsPage::WebNewTokenClick()
{
    commands_.RenewWebToken();
    // The address and its QR code contain the key, so both are drawn again.
    showWeb();
}

// ---- The LED count and the plug-ins -------------------------------------------------

void SettingsPage::SetLEDCount()
{
    // Nothing here needs a number the edit may lack: the count in force stands.
    const long long n = engine_.Output.LedCount();
    // As wide as the LEDs need on their 20-pixel pitch, but no wider than the screen: a
    // longer strip is drawn whole in smaller LEDs.
    const QScreen* screen = Sl ? Sl->screen() : nullptr;
    // 415 is 20 * 20 + 15, so a narrow screen still leaves room for 20 LEDs at full pitch. With no
    // strip window there is no screen to ask, and only Qt's own widget limit applies.
    const long long most = screen ? std::max(415, screen->availableGeometry().width()) : QWIDGETSIZE_MAX;
    // 8 LEDs give 175 pixels; 100 would need 2015 and are cut to 1920 on a screen that wide. The
    // sum is made in 64 bits, so a large count cannot overflow before it is cut.
    const int width = int(std::min<long long>({20 * n + 15, most, QWIDGETSIZE_MAX}));
    // Sl and AddItm may still be null. Whatever does not exist yet is passed over and gets its
    // width or limit only from a later call.
    if (Sl) {
        Sl->PaintBox1->resize(width, Sl->PaintBox1->height());
        Sl->resize(width, Sl->height());
    }
    // A maximum of 0 means no limit. Only typing is limited: a longer off state from
    // the settings file is kept whole.
    const int maxLength = int(std::min<long long>(n, 32767));
    SetMaxLength(OffFormat, maxLength);
    if (AddItm) SetMaxLength(AddItm->Edit2, maxLength);
}

void SettingsPage::ShowPlugins()
{
    ShowOutput();
    // Clearing also deletes the old entries, which the menu owns.
    Plugs->clear();
    const PluginHost& host = engine_.Output.Host;
    for (std::size_t i = 0; i < host.PluginList.size(); ++i) {
        // The name as the plug-in gives it ('&' is no accelerator mark here); a plug-in
        // that gives no name is listed by its file name, so that it can still be chosen.
        const TTestPlugIn& plugin = *host.PluginList[i];
        QString caption = QString::fromLocal8Bit(plugin.Name.c_str());
        if (caption.trimmed().isEmpty()) caption = QFileInfo(QString::fromLocal8Bit(plugin.FileName.c_str())).fileName();
        QAction* item = Plugs->addAction(caption.replace('&', "&&"));
        // The tag is good only as long as PluginList keeps its order, so the menu has to be built
        // again whenever the list changes.
        item->setData(int(i));  // the tag: the entry's index in PluginList
    }
}

void SettingsPage::SpeedButton1Click()
{
    // The screen position is added up from the offsets of the window, the page control and the
    // button, plus a fixed shift. With the window at 100, 100, the page control at 0, 0 and the
    // button at 100, 58, the menu opens at 215, 218. popup returns at once; the choice arrives
    // later in PluginMenuItemClick.
    const QPoint at(window_->x() + pageControl_->x() + SpeedButton1->x() + 15,
                    window_->y() + pageControl_->y() + SpeedButton1->y() + 60);
    Plugs->popup(at);
}

void SettingsPage::PluginMenuItemClick(QAction* item) { commands_.ChoosePlugin(item->data().toInt()); }

void SettingsPage::Button1Click()
{
    commands_.OpenPluginSettings();
    // A dialog that ran now may have changed the receiver (one that waits for the plug-in
    // comes later: its plug-in's file is read again when the page is shown again).
    ShowOutput();
}

void SettingsPage::ShowOutput()
{
    const PluginHost& host = engine_.Output.Host;
    const TTestPlugIn* current = host.Current();
    QStringList lines;
    QString problem;
    QString receiver;
    if (current) {
        QString line = tr("Vybraný výstup: %1").arg(QString::fromStdString(current->Name));
        if (current->HasSettingsText()) {
            QHash<QString, QString> settings;
            // Run reports a failure in its outcome, so settings that cannot be read only leave the
            // protocol and receiver out of the line.
            const CommandOutcome read = CommandLayer::Run([&] {
                // The key ends at the first '=' and the value keeps any others: "Host=a=b" gives
                // "Host" and "a=b". A key that comes twice keeps its last value.
                for (const QString& l : commands_.PluginSettings({}).split('\n', Qt::SkipEmptyParts)) settings.insert(l.section('=', 0, 0), l.section('=', 1));
            });
            if (read.done && settings.contains("Protocol") && settings.contains("Host")) {
                receiver = settings["Host"].trimmed();
                line += QStringLiteral(" – %1 → %2").arg(settings["Protocol"], receiver);
            }
        }
        lines << line;
    } else {
        lines << tr("Není vybrán žádný plugin");
    }
    if (!host.Extras().empty()) lines << tr("Dalších výstupů: %1").arg(host.Extras().size());
    for (const QString& missing : engine_.Output.Missing) problem += tr("Plugin %1 (ze Settings.ini) nebyl nalezen.").arg(missing) + '\n';
    auto show = [this, lines](const QString& problem) {
        // With no problem the text would end in a line break, which trimmed takes off.
        OutputText = (lines.join('\n') + '\n' + problem).trimmed();
        OutputProblem = !problem.isEmpty();
        PluginLabel->setToolTip(OutputText);
        // The label's own palette may still hold the red of an earlier call, so the ordinary
        // colour is taken from its parent.
        setTextColor(PluginLabel, OutputProblem ? QColor(Qt::red) : PluginLabel->parentWidget()->palette().color(QPalette::WindowText));
        SpeedButton1->setToolTip(tr("Kliknutím sem ,vyberte výchozí plugin") + '\n' + OutputText);
        Button1->setToolTip(tr("Tímto tlačítkem nastavíte vlastnosti výchozího pluginu") + '\n' + OutputText);
    };
    show(problem);
    // The receiver's name through the desktop's own resolver, once a name; said when it
    // finds nothing.
    if (receiver.isEmpty() || !QHostAddress(receiver).isNull()) return;
    // The lookup's answer calls ShowOutput again. It ends here because the name is already known;
    // without this test each failed lookup would start the next one without end.
    if (receiver == lookupName_) {
        if (!lookupProblem_.isEmpty()) show(problem + lookupProblem_);
        return;  // found, or its answer shows it when it comes
    }
    // Noted before the lookup starts, so calls made while it is pending do not start another. The
    // old problem is cleared with it, as it belonged to another name.
    lookupName_ = receiver;
    lookupProblem_.clear();
    // Passing this as the context drops the answer if the page is destroyed before it comes.
    QHostInfo::lookupHost(receiver, this, [this, receiver](const QHostInfo& info) {
        // An answer for a name that has since been replaced is ignored, and a name that was found
        // needs no redrawing.
        if (receiver != lookupName_ || info.error() == QHostInfo::NoError) return;
        lookupProblem_ = tr("Jméno přijímače %1 nelze najít: %2").arg(receiver, info.errorString());
        ShowOutput();
    });
}

// ---- The colour list and the background ---------------------------------------------

void SettingsPage::showColours()
{
    // Without the flag, clear would run takeColours, which would hand the engine an empty list,
    // and addItems would then find no colours left to show.
    showing_ = true;
    Barvy->clear();
    Barvy->addItems(engine_.Output.Colors);
    showing_ = false;
    showColouring();
}

void SettingsPage::showColouring()
{
    if (!Brightness) return;  // not made yet
    // A spin box emits valueChanged only when its value really changes, so a value that came from
    // the box itself ends the round here.
    Brightness->setValue(engine_.Output.Colouring.Brightness());
    Gamma->setValue(engine_.Output.Colouring.Gamma());
}

void SettingsPage::takeColours()
{
    if (showing_) return;
    QStringList colours;
    // The whole list is read out again whatever changed in it, so adding, removing, recolouring
    // and moving an entry need no commands of their own.
    for (int i = 0; i < Barvy->count(); ++i) colours << Barvy->item(i)->text();
    taking_ = true;
    commands_.SetColours(colours);
    taking_ = false;
}

QColorDialog* SettingsPage::ColorDialog()
{
    // window_ is the dialog's parent and deletes it. The later uses share this one dialog, and
    // with it the colour it holds.
    if (!colorDialog_) {
        colorDialog_ = new QColorDialog(Qt::black, window_);
        colorDialog_->setObjectName("ColorDialog");
        KeepCentred(colorDialog_, window_);
    }
    return colorDialog_;
}

std::optional<TColor> SettingsPage::chooseColor()
{
    // The dialog remembers the colour it last returned: one browsed and cancelled is not.
    const QColor before = ColorDialog()->currentColor();
    if (ColorDialog()->exec() != QDialog::Accepted) {
        ColorDialog()->setCurrentColor(before);
        return std::nullopt;
    }
    const QColor c = ColorDialog()->currentColor();
    return RGBColor(c.red(), c.green(), c.blue());
}

void SettingsPage::SpeedButton2Click()
{
    // Only the list is changed here and in the three handlers below; OnRowsChanged then has
    // takeColours pass the result to the engine.
    if (auto colour = chooseColor()) Barvy->addItem(QString::fromStdString(ColorToText(*colour)));
}

void SettingsPage::SpeedButton4Click()
{
    const auto selected = Barvy->selectedItems();
    // takeItem only detaches the entry and leaves its ownership to the caller, hence the delete.
    // With nothing selected, nothing is removed.
    if (!selected.isEmpty()) delete Barvy->takeItem(Barvy->row(selected.first()));
}

void SettingsPage::BarvyDblClick()
{
    const auto selected = Barvy->selectedItems();
    if (selected.isEmpty()) return;
    if (auto colour = chooseColor()) selected.first()->setText(QString::fromStdString(ColorToText(*colour)));
}

// With five entries, a drop below them arrives as a negative target and becomes row 4.
void SettingsPage::BarvyDragDrop(int target)
{
    const auto selected = Barvy->selectedItems();
    if (selected.isEmpty()) return;
    // A drop below the last entry moves the entry to the end.
    MoveListRow(Barvy, Barvy->row(selected.first()), target < 0 ? Barvy->count() - 1 : target);
}

void SettingsPage::Button2Click()
{
    // chooseColor restores the colour the dialog had on entry, so after a cancelled choice the
    // dialog is left at the background's colour.
    ColorDialog()->setCurrentColor(backColor());
    if (auto colour = chooseColor()) setBackColor(*colour);
}

void SettingsPage::showPalette()
{
    const Palette& palette = engine_.Output.palette();
    for (int i = 0; i < kPaletteSize; ++i) {
        const QString name = QString::fromStdString(RgbText(palette[std::size_t(i)]));
        PaletteSwatches[std::size_t(i)]->setStyleSheet(QString("QToolButton { background: %1; border: 1px solid black; }").arg(name));
        PaletteSwatches[std::size_t(i)]->setAccessibleName(QString(QChar('A' + i)) + " " + name);
    }
}

void SettingsPage::PaletteSwatchClick(int index)
{
    const Rgb now = engine_.Output.palette()[std::size_t(index)];
    // The colour is packed with red highest: 0xFF8000 gives 255, 128 and 0. Red is not masked, so
    // nothing may be set above its eight bits.
    ColorDialog()->setCurrentColor(QColor(int(now >> 16), int((now >> 8) & 0xFF), int(now & 0xFF)));
    // The returned TColor serves only as a yes or no. The palette command takes text, so the
    // accepted colour is read from the dialog again and named in the form "#ff8000".
    if (!chooseColor()) return;
    const QColor c = ColorDialog()->currentColor();
    commands_.SetPaletteColour(QString(QChar('A' + index)), c.name());
}

void SettingsPage::PaletteDefaultsClick() { commands_.ResetPalette(); }

// Nothing is painted here: Panel1 follows when backgroundChanged comes back from the command
// layer.
void SettingsPage::setBackColor(TColor value) { commands_.SetBackground(value); }

TColor SettingsPage::backColorValue() const { return engine_.Output.Background(); }

// backColorValue gives the value as it is stored; this one gives the colour to paint, worked out
// with the window's palette.
QColor SettingsPage::backColor() const { return ToQColor(engine_.Output.Background(), window_->palette()); }

// ---- Start-up, the update and the external window -----------------------------------

void SettingsPage::SetToStartClick() { AutostartAdd(ProgramFile()); }

void SettingsPage::DeleteFromStartClick() { AutostartRemove(); }

void SettingsPage::Button3Click()
{
    QFileDialog dialog(window_, tr("Stáhnout aktualizaci pro aplikaci Blinkora"), QString(), tr("RAR soubory (*.rar)"));
    dialog.setObjectName("SaveDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an ending gets this one: "update" becomes "update.rar".
    dialog.setDefaultSuffix("rar");
    dialog.selectFile("Blinkora.rar");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    // The target path has to be set before exec, which returns only when the downloader is closed.
    frmDownloader->Edit2->setText(dialog.selectedFiles().first());
    frmDownloader->exec();
}

int SettingsPage::ComboBox1Index() const
{
    // The text is looked up instead of asking for currentIndex, which keeps the last chosen item
    // while other text is being typed. The whole text must match, case included, so the mere
    // beginning of an item gives -1.
    return ComboBox1->findText(ComboBox1->currentText(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
}

void SettingsPage::CheckBox1Click()
{
    // The callback may be unset, and the tick then has no further effect.
    if (OnShowExtern) OnShowExtern(CheckBox1->isChecked());
}

void SettingsPage::CheckBox2Click() { Sl->TransparentWindow1.setStayOnTop(CheckBox2->isChecked()); }

void SettingsPage::TrackBar1Change()
{
    const int position = TrackBar1->value();
    // 100 means opaque, so transparency is switched off altogether there; at 99 it is on, with a
    // blend value of 99.
    Sl->TransparentWindow1.setTransparent(position != 100);
    Sl->TransparentWindow1.setBlendValue(position);
}

}  // namespace blinkora
