#include "FrmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QSaveFile>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <cstdio>

#include "modes/FrmAddItm.h"
#include "modes/ConditionRules.h"
#include "modes/CpuRam.h"
#include "modes/SchemeFile.h"
#include "modes/FrmQED.h"
#include "modes/KeyFrm.h"
#include "output/Format.h"
#include "output/FrmSL.h"
#include "output/LedPainter.h"
#include "app/Downloader.h"
#include "app/FrmMail.h"
#include "app/ServerSettings.h"
#include "app/SettingsFile.h"
#include "platform/ProfileFile.h"
#include "platform/SaveFile.h"
#include "platform/ShellRegistration.h"
#include "platform/AppPaths.h"
#include "platform/Autostart.h"
#include "platform/Convert.h"
#include "platform/ErrorBox.h"
#include "platform/KeyState.h"
#include "platform/SecondaryWindows.h"


namespace blinkora {

TMainForm* MainForm = nullptr;

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

template <class W>
W* place(W* w, const char* name, int x, int y, int width, int height)
{
    if (name) w->setObjectName(name);
    w->setGeometry(x, y, width, height);
    return w;
}

QLabel* label(QWidget* parent, const char* text, int x, int y, int width = 100, int height = 16)
{
    return place(new QLabel(u(text), parent), nullptr, x, y, width, height);
}

QToolButton* speedButton(QWidget* parent, const char* name, const char* caption, int x, int y, int w, int h,
                         const char* hint = nullptr)
{
    auto* b = place(new QToolButton(parent), name, x, y, w, h);
    b->setText(u(caption));
    if (hint) b->setToolTip(u(hint));
    return b;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, int x, int y, int w, int h)
{
    return place(new QPushButton(u(caption), parent), name, x, y, w, h);
}

QLineEdit* edit(QWidget* parent, const char* name, const char* text, int x, int y, int w, int h = 20)
{
    return place(new QLineEdit(u(text), parent), name, x, y, w, h);
}

QPlainTextEdit* memo(QWidget* parent, const char* name, const QStringList& lines, bool wrap, int x, int y, int w,
                     int h)
{
    auto* m = place(new QPlainTextEdit(parent), name, x, y, w, h);
    m->setPlainText(MemoText(lines));
    m->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    return m;
}

void setTextColor(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}

// The desktop's own window colour, set explicitly so that it is not inherited from the
// main window's blue background.
void useStandardBackground(QWidget* w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    w->setPalette(pal);
}

QPixmap svgPixmap(const QString& resource, QSize size)
{
    return QIcon(resource).pixmap(size);
}

QStringList toQStrings(const std::vector<std::string>& lines)
{
    QStringList out;
    for (const auto& line : lines) out << QString::fromStdString(line);
    return out;
}

}  // namespace

TMainForm::TMainForm(const QStringList& arguments, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      arguments_(arguments)
{
    MainForm = this;
    setObjectName("MainForm");
    SetMainWindow(this);
    setWindowTitle(u(kApplicationTitle));
    setFixedSize(654, 425);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 74, 136));
    setPalette(pal);
    buildControls();
    FormCreate();
}

TMainForm::~TMainForm()
{
    if (MainForm == this) MainForm = nullptr;
}

void TMainForm::buildControls()
{
    Image3 = place(new QLabel(this), "Image3", 136, 6, 481, 45);
    Image3->setPixmap(svgPixmap(":/icons/logo.svg", {481, 45}));

    SpeedButton9 = place(new QToolButton(this), "SpeedButton9", 624, 16, 23, 22);
    SpeedButton9->setAutoRaise(true);
    SpeedButton9->setIcon(QIcon(":/icons/totray.svg"));
    SpeedButton9->setToolTip(u("Skrýt do oznamovací oblasti"));
    connect(SpeedButton9, &QToolButton::clicked, this, guard([this] { HideToTray(); }));

    ListView1 = place(new QListWidget(this), "ListView1", 12, 8, 113, 361);
    ListView1->setToolTip(u("Výběr akcí"));
    ListView1->setViewMode(QListView::IconMode);
    ListView1->setFlow(QListView::TopToBottom);
    ListView1->setWrapping(false);
    ListView1->setMovement(QListView::Static);
    ListView1->setIconSize({48, 48});
    ListView1->setGridSize({92, 70});
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        const char* items[][2] = {{"Vlastní", "custom"},   {"Klávesnice", "keyboard"}, {"Podle hudby", "music"},
                              {"Podle CPU", "cpuram"}, {"Nastavení", "settings"},  {"Nápověda", "help"},
                              {"O programu", "about"}};
    for (int i = 0; i < 7; ++i) {
        auto* item = new QListWidgetItem(QIcon(QString(":/icons/%1.svg").arg(items[i][1])), u(items[i][0]));
        item->setData(Qt::UserRole, i);  // the image index, which names the page
        ListView1->addItem(item);
    }
    connect(ListView1, &QListWidget::currentItemChanged, this, guard([this](auto*, auto*) { ListView1Change(); }));
    connect(ListView1, &QListWidget::itemClicked, this, guard([this](auto*) { ListView1Click(); }));
    connect(ListView1, &QListWidget::itemDoubleClicked, this, guard([this](auto*) { ListView1Click(); }));

    PageControl1 = place(new TPageControl(this), "PageControl1", 136, 56, 505, 305);
    useStandardBackground(PageControl1);
    buildCustomPage(PageControl1->addPage(u("Vlastní sestava (LLE)"), "TabSheet1"));
    buildKeyboardPage(PageControl1->addPage(u("Podle klávesnice a myši"), "TabSheet2"));
    buildMusicPage(PageControl1->addPage(u("Podle hudby a zvuků"), "TabSheet3"));
    buildCpuPage(PageControl1->addPage(u("Podle CPU a RAM"), "TabSheet4"));
    buildSettingsPage(PageControl1->addPage(u("Nastavení aplikace"), "TabSheet5"));
    buildHelpPage(PageControl1->addPage(u("Nápověda"), "TabSheet6"));
    buildAboutPage(PageControl1->addPage(u("O programu"), "TabSheet7"));

    StrPanel = place(new TPanel(this), "StrPanel", 13, 384, 129, 25);
    useStandardBackground(StrPanel);
    StrPanel->setCaption("00000000");
    StrPanel->setToolTip(u("Probíhající formát"));
    StrPanel->setCursor(Qt::PointingHandCursor);
    connect(StrPanel, &TPanel::doubleClicked, this, guard([this] { StrPanelDblClick(); }));

    PaintBox1 = place(new TPaintBox(this), "PaintBox1", 160, 380, 415, 32);
    PaintBox1->setToolTip(u("Rozsvícené LEDky"));
    PaintBox1->OnPaint = [this](QPainter& p) { paintMainStrip(p); };
    connect(PaintBox1, &TPaintBox::doubleClicked, this, guard([this] { PaintBox1DblClick(); }));

    SpeedButton3 = place(new QToolButton(this), "SpeedButton3", 595, 378, 41, 33);
    SpeedButton3->setIcon(QIcon(":/icons/stopall.svg"));
    SpeedButton3->setIconSize({28, 28});
    SpeedButton3->setAutoRaise(true);
    SpeedButton3->setToolTip(u("Zastavit vše"));
    connect(SpeedButton3, &QToolButton::clicked, this, guard([this] { SpeedButton3Click(); }));

    Plugs = new QMenu(this);
    Plugs->setObjectName("Plugs");
    connect(Plugs, &QMenu::triggered, this, guard([this](QAction* a) { PluginMenuItemClick(a); }));

    buildTray();

    Timer1 = new MessageTimer(this, 250, false);
    Timer1->setObjectName("Timer1");
    Timer1->OnTimer = [this] { Timer1Timer(); };
    TabTMR = new MessageTimer(this, 1000, true);
    TabTMR->setObjectName("TabTMR");
    TabTMR->OnTimer = [this] { TabTMRTimer(); };

    // The mode timers, all off at start.
    Tmr = new MessageTimer(this, 1000, false);
    Tmr->setObjectName("Tmr");
    Tmr->OnTimer = [this] { TmrTimer(); };
    KeyTmr = new MessageTimer(this, 20, false);
    KeyTmr->setObjectName("KeyTmr");
    KeyTmr->OnTimer = [this] { KeyTmrTimer(); };
    StopKeyboardGain = new MessageTimer(this, 50, false);
    StopKeyboardGain->setObjectName("StopKeyboardGain");
    StopKeyboardGain->OnTimer = [this] { StopKeyboardGainTimer(); };
    Music = new MessageTimer(this, 25, false);
    Music->setObjectName("Music");
    Music->OnTimer = [this] { MusicTimer(); };
    CPURAMTmr = new MessageTimer(this, 500, false);
    CPURAMTmr->setObjectName("CPURAMTmr");
    CPURAMTmr->OnTimer = [this] { CPURAMTmrTimer(); };

    AudioIn1 = new TAudioIn(this);
    AudioIn1->setObjectName("AudioIn1");
    AudioIn1->OnBufferFilled = [this](const char* data, int size) { return AudioIn1BufferFilled(data, size); };
    AudioOut1 = new TAudioOut(this);
    AudioOut1->setObjectName("AudioOut1");
    AudioOut1->OnFillBuffer = [this](char* data, int size) { return AudioOut1FillBuffer(data, size); };
    SetModeButtons(ModeButtons::AtStart);
}

void TMainForm::buildCustomPage(QWidget* page)
{
    SestavyFB = place(new QListWidget(page), "SestavyFB", 8, 8, 150, 156);
    SestavyFB->setToolTip(u("Vyberte schéma a pak kliněte na šipku \"Vložit do sestavy\""));
    VlozitDoSestavy = button(page, "VlozitDoSestavy", "Vložit do sestavy", 8, 168, 150, 24);
    VlozitDoSestavy->setToolTip(u("Přidat soubor do sestavy"));
    NahratJakoSestavu = button(page, "NahratJakoSestavu", "Nahrát jako sestavu", 8, 194, 150, 24);
    NahratJakoSestavu->setToolTip(u("Přidat soubor do sestavy"));
    SmazatRadky = button(page, "SmazatRadky", "Smazat řádky sestavy", 8, 220, 150, 24);
    SmazatRadky->setToolTip(u("Smazat řádky"));
    UlozitSestavu = button(page, "UlozitSestavu", "Uložit sestavu", 8, 246, 150, 24);
    UlozitSestavu->setToolTip(u("Uložit sestavu do souboru"));
    connect(VlozitDoSestavy, &QPushButton::clicked, this, guard([this] { VlozitDoSestavyClick(); }));
    connect(NahratJakoSestavu, &QPushButton::clicked, this, guard([this] { NahratJakoSestavuClick(); }));
    connect(SmazatRadky, &QPushButton::clicked, this, guard([this] { SmazatRadkyClick(); }));
    connect(UlozitSestavu, &QPushButton::clicked, this, guard([this] { UlozitSestavuClick(); }));

    Sestava = place(new TDragListBox(page), "Sestava", 168, 8, 196, 262);
    Sestava->addItems({"I=250", "00000000", "11111111"});
    Sestava->OnDrawItem = [this](QPainter& p, const QRect& r, int, const QString& text) { SestavaDrawItem(p, r, text); };
    Sestava->OnDragDrop = [this](int target) { Guarded([&] { SestavaDragDrop(target); }); };
    connect(Sestava, &TDragListBox::doubleClicked, this, guard([this] { SestavaDblClick(); }));

    SpeedButton6 = speedButton(page, "SpeedButton6", "+ Přidat", 374, 8, 120, 26);
    SpeedButton5 = speedButton(page, "SpeedButton5", "- Smazat", 374, 38, 120, 26);
    SpeedButton7 = speedButton(page, "SpeedButton7", "Upravit", 374, 68, 120, 26);
    SpeedButton8 = speedButton(page, "SpeedButton8", "Quick editor", 374, 98, 120, 26);
    connect(SpeedButton6, &QToolButton::clicked, this, guard([this] { SpeedButton6Click(); }));
    connect(SpeedButton5, &QToolButton::clicked, this, guard([this] { SpeedButton5Click(); }));
    connect(SpeedButton7, &QToolButton::clicked, this, guard([this] { SpeedButton7Click(); }));
    connect(SpeedButton8, &QToolButton::clicked, this, guard([this] { SpeedButton8Click(); }));
    PrehratDolu = speedButton(page, "PrehratDolu", "Přehrát dolů", 374, 184, 120, 26, "Start směr DOLŮ");
    PrehratNahoru = speedButton(page, "PrehratNahoru", "Přehrát nahoru", 374, 214, 120, 26, "Start směr NAHORU");
    Stop1 = speedButton(page, "Stop1", "Stopnout", 374, 244, 120, 26);
    connect(PrehratDolu, &QToolButton::clicked, this, guard([this] { PrehratDoluClick(); }));
    connect(PrehratNahoru, &QToolButton::clicked, this, guard([this] { PrehratNahoruClick(); }));
    connect(Stop1, &QToolButton::clicked, this, guard([this] { Stop1Click(); }));
}

void TMainForm::buildKeyboardPage(QWidget* page)
{
    label(page, "Zhasnout každých:", 8, 10, 104);
    ZhasnoutTime = edit(page, "ZhasnoutTime", "50", 112, 8, 48, 18);
    ZhasnoutTime->setFrame(false);
    label(page, "ms", 164, 10, 30);
    KeyAc = place(new QLabel("0", page), "KeyAc", 395, 6, 100, 16);
    KeyAc->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextColor(KeyAc, Qt::red);
    label(page, "Podmínky:", 8, 34);
    KeyPodminky = memo(page, "KeyPodminky", toQStrings(DefaultKeyLines()), true, 8, 50, 300, 220);
    keyLines_ = MemoLines(KeyPodminky->toPlainText().toStdString());
    connect(KeyPodminky, &QPlainTextEdit::textChanged, this,
            [this] { keyLines_ = MemoLines(KeyPodminky->toPlainText().toStdString()); });
    ZhasnoutTime->installEventFilter(this);
    Button4 = button(page, "Button4", "Zjistit číslo klávesy", 320, 50, 174, 26);
    connect(Button4, &QPushButton::clicked, this, guard([this] { Button4Click(); }));
    StartKeyboard = speedButton(page, "StartKeyboard", "Start", 320, 244, 84, 26, "Spustit");
    Stop2 = speedButton(page, "Stop2", "Stop", 410, 244, 84, 26, "Zastavit");
    connect(StartKeyboard, &QToolButton::clicked, this, guard([this] { StartKeyboardClick(); }));
    connect(Stop2, &QToolButton::clicked, this, guard([this] { Stop2Click(); }));
}

void TMainForm::buildMusicPage(QWidget* page)
{
    label(page, "Podmínky:", 8, 6);
    Podminky = memo(page, "Podminky", {"11111111 SND > 10;"}, false, 8, 22, 250, 160);
    soundLines_ = MemoLines(Podminky->toPlainText().toStdString());
    connect(Podminky, &QPlainTextEdit::textChanged, this,
            [this] { soundLines_ = MemoLines(Podminky->toPlainText().toStdString()); });
    FBVUMeter1 = place(new TQProgressBar(page), "FBVUMeter1", 8, 196, 169, 16);
    FBVUMeter1->setMaxValue(10000);
    Label22 = place(new QLabel("0", page), "Label22", 8, 214, 40, 14);
    setTextColor(Label22, QColor(0, 128, 0));
    Label23 = place(new QLabel(u("Max. hodnota"), page), "Label23", 77, 214, 100, 14);
    Label23->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextColor(Label23, Qt::red);
    StartByMusic = speedButton(page, "StartByMusic", "Start", 8, 244, 84, 26, "Spustit hudbu");
    Stop3 = speedButton(page, "Stop3", "Stop", 98, 244, 84, 26, "Zastavit hudbu");
    connect(StartByMusic, &QToolButton::clicked, this, guard([this] { StartByMusicClick(); }));
    connect(Stop3, &QToolButton::clicked, this, guard([this] { Stop3Click(); }));

    struct Row {
        QLineEdit** edit;
        const char* name;
        const char* label;
        const char* text;
        const char* unit;
    };
    const Row rows[] = {{&Edit8, "Edit8", "Music timer:", "25", "ms"},
                        {&Edit7, "Edit7", "Max hodnota:", "10000", ""},
                        {&Edit1, "Edit1", "Velikost zásobníku:", "2000", "B"},
                        {&Edit2, "Edit2", "Obnovovací kmitočet:", "44100", "Hz"},
                        {&Edit3, "Edit3", "Počet zásobníků:", "2", ""},
                        {&Edit4, "Edit4", "Bitová délka:", "16", "bits"},
                        {&Edit5, "Edit5", "Wave zařízení:", "-1", ""},
                        {&Edit6, "Edit6", "Přírustek:", "0", ""}};
    int y = 22;
    for (const auto& row : rows) {
        label(page, row.label, 270, y + 2, 122);
        *row.edit = edit(page, row.name, row.text, 394, y, 64);
        (*row.edit)->installEventFilter(this);
        if (*row.unit) label(page, row.unit, 462, y + 2, 34);
        y += 28;
    }
}

void TMainForm::buildCpuPage(QWidget* page)
{
    label(page, "CPU:", 8, 10, 34);
    Label7 = place(new QLabel("0%", page), "Label7", 42, 10, 36, 16);
    setTextColor(Label7, Qt::red);
    CPUProg = place(new TQProgressBar(page), "CPUProg", 80, 10, 220, 16);
    label(page, "RAM:", 8, 34, 34);
    Label9 = place(new QLabel("0%", page), "Label9", 42, 34, 36, 16);
    setTextColor(Label9, Qt::red);
    RAMProg = place(new TQProgressBar(page), "RAMProg", 80, 34, 220, 16);
    label(page, "Podmínky:", 8, 58);
    Podminky2 = memo(page, "Podminky2", toQStrings(DefaultCpuLines()), true, 8, 74, 300, 196);
    cpuLines_ = MemoLines(Podminky2->toPlainText().toStdString());
    connect(Podminky2, &QPlainTextEdit::textChanged, this,
            [this] { cpuLines_ = MemoLines(Podminky2->toPlainText().toStdString()); });
    SpeedButton10 = speedButton(page, "SpeedButton10", "CPU > RAM", 320, 74, 110, 26);
    SpeedButton11 = speedButton(page, "SpeedButton11", "RAM > CPU", 320, 104, 110, 26);
    connect(SpeedButton10, &QToolButton::clicked, this, guard([this] { SpeedButton10Click(); }));
    connect(SpeedButton11, &QToolButton::clicked, this, guard([this] { SpeedButton11Click(); }));
    StartCPU = speedButton(page, "StartCPU", "Start", 320, 244, 84, 26, "Spustit");
    Stop4 = speedButton(page, "Stop4", "Stop", 410, 244, 84, 26, "Zastavit");
    connect(StartCPU, &QToolButton::clicked, this, guard([this] { StartCPUClick(); }));
    connect(Stop4, &QToolButton::clicked, this, guard([this] { Stop4Click(); }));
}

void TMainForm::buildSettingsPage(QWidget* page)
{
    label(page, "Počet LEDek:", 8, 10, 90);
    LEDNumber = edit(page, "LEDNumber", "8", 100, 8, 50);
    LEDNumber->installEventFilter(this);
    connect(LEDNumber, &QLineEdit::textChanged, this, [this] { LedCount(); });
    label(page, "Off formát:", 8, 36, 90);
    OffFormat = edit(page, "OffFormat", "00000000", 100, 34, 150);
    label(page, "Plugin:", 8, 62, 90);
    SpeedButton1 = button(page, "SpeedButton1", "Vybrat plugin", 100, 58, 92, 24);
    SpeedButton1->setToolTip(u("Kliknutím sem ,vyberte výchozí plugin"));
    connect(SpeedButton1, &QPushButton::clicked, this, guard([this] { SpeedButton1Click(); }));
    Button1 = button(page, "Button1", "Nastavit", 196, 58, 72, 24);
    Button1->setToolTip(u("Tímto tlačítkem nastavíte vlastnosti výchozího pluginu"));
    connect(Button1, &QPushButton::clicked, this, guard([this] { Button1Click(); }));
    SendOff = place(new QCheckBox(u("Při vypnutí poslat OffFormat"), page), "SendOff", 8, 88, 250, 20);
    SendOff->setChecked(true);

    label(page, "Barva pozadí:", 8, 116, 90);
    Panel1 = place(new QFrame(page), "Panel1", 100, 114, 17, 17);
    Panel1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel1->setAutoFillBackground(true);
    setBackColor(0);
    Button2 = button(page, "Button2", "Nastavit", 124, 110, 72, 24);
    connect(Button2, &QPushButton::clicked, this, guard([this] { Button2Click(); }));

    label(page, "Barvy LED diod:", 8, 142, 120);
    Barvy = place(new TDragListBox(page), "Barvy", 8, 158, 150, 112);
    Barvy->addItems({"clLime", "$000080FF", "clWhite", "clBlue", "clLime", "$000080FF", "clRed", "clBlue"});
    Barvy->OnDrawItem = [this](QPainter& p, const QRect& r, int, const QString& text) {
        // An entry that names no colour is drawn on white.
        const auto value = TryTextToColor(text.toStdString());
        p.fillRect(r, value ? ToQColor(*value, palette()) : QColor(Qt::white));
        p.setPen(Qt::black);
        p.drawText(r.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    };
    Barvy->OnDragDrop = [this](int target) { Guarded([&] { BarvyDragDrop(target); }); };
    connect(Barvy, &TDragListBox::doubleClicked, this, guard([this] { BarvyDblClick(); }));
    SpeedButton2 = speedButton(page, "SpeedButton2", "+", 164, 158, 26, 26);
    SpeedButton4 = speedButton(page, "SpeedButton4", "-", 164, 188, 26, 26);
    connect(SpeedButton2, &QToolButton::clicked, this, guard([this] { SpeedButton2Click(); }));
    connect(SpeedButton4, &QToolButton::clicked, this, guard([this] { SpeedButton4Click(); }));


    auto* start = place(new QGroupBox(u("Start aplikace:"), page), "GroupBox1", 272, 2, 224, 126);
    MinimizeOnStart = place(new QCheckBox(u("Minimalizovat"), start), "MinimizeOnStart", 10, 20, 200, 18);
    SetToStart = button(start, "SetToStart", "Nastavit na start PC", 10, 40, 204, 24);
    connect(SetToStart, &QPushButton::clicked, this, guard([this] { SetToStartClick(); }));
    DeleteFromStart = button(start, "DeleteFromStart", "Odstranit ze startu PC", 10, 66, 204, 24);
    connect(DeleteFromStart, &QPushButton::clicked, this, guard([this] { DeleteFromStartClick(); }));
    label(start, "Spustit:", 10, 98, 50);
    ComboBox1 = place(new QComboBox(start), "ComboBox1", 60, 95, 154, 22);
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems({u("nic"), u("vlastní"), u("klávesnice"), u("hudba"), u("cpu")});
    ComboBox1->setCurrentIndex(0);

    Button3 = button(page, "Button3", "Aktualizovat", 272, 132, 224, 24);
    connect(Button3, &QPushButton::clicked, this, guard([this] { Button3Click(); }));

    auto* ext = place(new QGroupBox(u("Externí okno:"), page), "GroupBox2", 272, 160, 224, 110);
    CheckBox1 = place(new QCheckBox(u("Zobrazovat stav v externím okně"), ext), "CheckBox1", 10, 18, 210, 18);
    CheckBox2 = place(new QCheckBox(u("Nechat externí okno nad ostatními"), ext), "CheckBox2", 10, 38, 210, 18);
    CheckBox2->setChecked(true);
    label(ext, "Průhlednost (Win2000,WinXP):", 10, 60, 200);
    TrackBar1 = place(new QSlider(Qt::Horizontal, ext), "TrackBar1", 10, 78, 204, 22);
    TrackBar1->setRange(0, 100);
    TrackBar1->setValue(100);
    // A changed state runs the handler, whether the user or the settings changed it.
    connect(CheckBox1, &QCheckBox::toggled, this, guard([this] { CheckBox1Click(); }));
    connect(CheckBox2, &QCheckBox::toggled, this, guard([this] { CheckBox2Click(); }));
    connect(TrackBar1, &QSlider::valueChanged, this, guard([this] { TrackBar1Change(); }));
}

void TMainForm::buildHelpPage(QWidget* page)
{
    hELP = new QTextBrowser(page);
    hELP->setObjectName("hELP");
    hELP->setReadOnly(true);
    hELP->setOpenLinks(false);
    hELP->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(hELP);
}

void TMainForm::buildAboutPage(QWidget* page)
{
    Memo2 = place(new QPlainTextEdit(page), "Memo2", 8, 8, 487, 148);
    Memo2->setReadOnly(true);
    Memo2->setPlainText(
        u("Blinkora 2006 - světelné efekty na LED diodách\n\n"
          "Program je šířen zdarma. Smíte ho používat, kopírovat a předávat dál, pokud zůstane "
          "celý a beze změn. Program ovládá vaše zařízení jen prostřednictvím pluginů, které si sami "
          "vyberete; za škody vzniklé zapojením LED diod k počítači autoři neodpovídají. "
          "Zapojení k paralelnímu portu nebo jinému rozhraní provádíte na vlastní nebezpečí: "
          "každou diodu připojte přes předřadný odpor.\n\n"
          "Pluginy jsou samostatné knihovny a mají vlastní podmínky svých autorů."));
    Label25 = place(new QLabel(u("Autoři: vývojářský tým Blinkora"), page), "Label25", 8, 164, 487, 16);
    setTextColor(Label25, Qt::red);
    Label25->setCursor(Qt::PointingHandCursor);
    Label28 = place(new QLabel(u("Tipy, chyby, návrhy a ostatní posílejte sem ! =D  >>> NOVINKA >>> Nemusíte mít mail"),
                               page),
                    "Label28", 8, 184, 487, 32);
    Label28->setWordWrap(true);
    setTextColor(Label28, Qt::red);
    Label28->setCursor(Qt::PointingHandCursor);
    Label30 = place(new QLabel(page), "Label30", 8, 222, 380, 16);
    Label30->setText(u("Domovská stránka: ") + LoadServerSettings().webUrl);
    QFont linkFont = Label30->font();
    linkFont.setUnderline(true);
    Label30->setFont(linkFont);
    setTextColor(Label30, Qt::blue);
    Label30->setCursor(Qt::PointingHandCursor);
    Image2 = place(new QLabel(page), "Image2", 407, 236, 88, 31);
    Image2->setPixmap(svgPixmap(":/icons/banner.svg", {88, 31}));
    Image2->setCursor(Qt::PointingHandCursor);
    Label30->installEventFilter(this);
    Image2->installEventFilter(this);
    Label25->installEventFilter(this);
    Label28->installEventFilter(this);
}

void TMainForm::buildTray()
{
    TrayMenu = new QMenu(this);
    TrayMenu->setObjectName("TrayMenu");
    Zobrazit1 = TrayMenu->addAction(u("Zobrazit okno"), this, guard([this] { Zobrazit1Click(); }));
    Zobrazit1->setObjectName("Zobrazit1");
    TrayMenu->addSeparator();
    MenuItem1 = TrayMenu->addAction(u("Stop"), this, guard([this] { MenuItem1Click(); }));
    MenuItem1->setObjectName("MenuItem1");
    TrayMenu->addSeparator();
    UkoncitItem = TrayMenu->addAction(u("Ukončit Blinkora"), this, guard([this] { close(); }));
    UkoncitItem->setObjectName("UkoncitItem");
    TrayIcon = new QSystemTrayIcon(this);
    TrayIcon->setObjectName("TrayIcon");
    TrayIcon->setToolTip(u(kApplicationTitle));
    TrayIcon->setContextMenu(TrayMenu);
    connect(TrayIcon, &QSystemTrayIcon::activated, this, guard([this](QSystemTrayIcon::ActivationReason r) {
                if (r == QSystemTrayIcon::Trigger) TrayIconClick();
            }));
}

// ---- LED output -------------------------------------------------------------------

int TMainForm::LedCount()
{
    // A count that is no integer (the user is typing, or the settings file held text)
    // keeps the last count the edit held, so drawing and the modes go on without an
    // error on every tick; a negative count draws nothing. Every change of the text
    // passes through here, so the last count is the edit's, not the last one drawn.
    std::int32_t n = 0;
    if (TryStrToInt(LEDNumber->text().toStdString(), n)) lastLedCount_ = std::max(n, 0);
    return lastLedCount_;
}

void TMainForm::SendFormat(std::string_view format)
{
    // Every character typed is one LED, whatever its encoding.
    if (IsAsciiText(format))
        MergeFormat(format, CurrentFormat, CurrentFormat);
    else
        MergeFormat(FormatBytes(format), CurrentFormat, CurrentFormat);
    PaintLEDs(CurrentFormat);
    Host.SetLED(CurrentFormat.c_str());
    StrPanel->setCaption(FormatText(CurrentFormat));
}

void TMainForm::PaintLEDs(std::string_view)
{
    // The strips draw CurrentFormat, which every caller has just stored or passes in;
    // the drawing itself happens at the next paint of the strip, at most once per display
    // frame, so several formats in one frame cost one drawing.
    if (ShowExtern && Sl)
        Sl->PaintBox1->scheduleUpdate();
    else
        PaintBox1->scheduleUpdate();
}

std::vector<std::optional<QColor>> TMainForm::ledColors()
{
    std::vector<std::string> entries;
    entries.reserve(std::size_t(Barvy->count()));
    for (int i = 0; i < Barvy->count(); ++i) entries.push_back(Barvy->item(i)->text().toStdString());
    return LedColors(entries, palette());
}

void TMainForm::paintMainStrip(QPainter& p)
{
    // With the external window on, the main strip shows only its framed background.
    DrawLedStrip(p, kMainStrip, ShowExtern ? std::string_view() : std::string_view(CurrentFormat),
                 ShowExtern ? 0 : LedCount(), ledColors(), backColor());
}

void TMainForm::paintExternStrip(QPainter& p)
{
    DrawLedStrip(p, ExternalStrip(Sl->PaintBox1->width()), ShowExtern ? std::string_view(CurrentFormat) : "",
                 ShowExtern ? LedCount() : 0, ledColors(), backColor());
}

QColor TMainForm::backColor() const { return backColor_; }

void TMainForm::setBackColor(TColor value)
{
    backColorValue_ = value;
    backColor_ = ToQColor(value, palette());
    QPalette swatch = Panel1->palette();
    swatch.setColor(QPalette::Window, backColor_);
    Panel1->setPalette(swatch);
    // Both strips show the background at once: the main strip also while the external
    // window draws the LEDs and no state repaints it.
    if (PaintBox1) PaintBox1->update();
    if (Sl) Sl->PaintBox1->update();
}

void TMainForm::SetLEDCount()
{
    // Nothing here needs a number the edit may lack: the count in force stands.
    const long long n = LedCount();
    const int width = int(std::min<long long>(20 * n + 15, QWIDGETSIZE_MAX));
    if (Sl) {
        Sl->PaintBox1->resize(width, Sl->PaintBox1->height());
        Sl->resize(width, Sl->height());
    }
    // A maximum of 0 means no limit. Only typing is limited: a longer off format from
    // the settings file is kept whole.
    const int maxLength = int(std::min<long long>(n, 32767));
    SetMaxLength(OffFormat, maxLength);
    if (AddItm) SetMaxLength(AddItm->Edit2, maxLength);
}

void TMainForm::manualEntry()
{
    const QString before = FormatText(CurrentFormat);
    QInputDialog box(this);
    box.setObjectName("InputBox");
    box.setWindowTitle(u("Zadejte formát"));
    box.setLabelText(u("Formát:"));
    box.setTextValue(before);
    // Cancel gives back the text the box opened with, which is sent again.
    const QString text = box.exec() == QDialog::Accepted ? box.textValue() : before;
    SendFormat(text.toStdString());
}

void TMainForm::StrPanelDblClick() { manualEntry(); }
void TMainForm::PaintBox1DblClick() { manualEntry(); }

// ---- Output plug-ins ----------------------------------------------------------------

void TMainForm::LoadPlugins()
{
    // The program folder with its separator, then "/Plugins/": the doubled separator is
    // part of every stored plug-in path, and harmless in a path.
    Host.LoadPlugins((ProgramDir() + "/Plugins/").toStdString());
    Plugs->clear();
    for (std::size_t i = 0; i < Host.PluginList.size(); ++i) {
        // The name as the plug-in gives it ('&' is no accelerator mark here); a plug-in
        // that gives no name is listed by its file name, so that it can still be chosen.
        const TTestPlugIn& plugin = *Host.PluginList[i];
        QString caption = QString::fromLocal8Bit(plugin.Name.c_str());
        if (caption.trimmed().isEmpty()) caption = QFileInfo(QString::fromLocal8Bit(plugin.FileName.c_str())).fileName();
        QAction* item = Plugs->addAction(caption.replace('&', "&&"));
        item->setData(int(i));  // the tag: the entry's index in PluginList
    }
}

void TMainForm::ChoosePlugin() { Host.ChooseByFileName(PluginName); }

void TMainForm::SpeedButton1Click()
{
    const QPoint at(x() + PageControl1->x() + SpeedButton1->x() + 15, y() + PageControl1->y() + SpeedButton1->y() + 60);
    Plugs->popup(at);
}

void TMainForm::PluginMenuItemClick(QAction* item) { Host.PluginIndex = item->data().toInt(); }

void TMainForm::Button1Click() { Host.SetLEDSettings(); }

// ---- Run modes ----------------------------------------------------------------------

void TMainForm::StopAll()
{
    Tmr->setEnabled(false);
    StopKeyboardGain->setEnabled(false);
    KeyTmr->setEnabled(false);
    CPURAMTmr->setEnabled(false);
    Music->setEnabled(false);
    SetModeButtons(ModeButtons::Idle);
    KeyState::instance().SetListening(false);
    reportedModeErrors_.clear();
}

void TMainForm::SetModeButtons(ModeButtons state)
{
    const bool idle = state == ModeButtons::AtStart || state == ModeButtons::Idle;
    for (QToolButton* start : {PrehratDolu, PrehratNahoru, StartKeyboard, StartByMusic, StartCPU})
        start->setEnabled(idle);
    Stop1->setEnabled(state == ModeButtons::Custom);
    Stop2->setEnabled(state == ModeButtons::Keyboard);
    // The music stop is enabled at program start, unlike the others, until the first StopAll.
    Stop3->setEnabled(state == ModeButtons::Music || state == ModeButtons::AtStart);
    Stop4->setEnabled(state == ModeButtons::CpuRam);
}

void TMainForm::StartCustomPlay()
{
    StopAll();
    Tmr->setEnabled(true);
    SetModeButtons(ModeButtons::Custom);
}

void TMainForm::startPlay(TPlayDirection direction)
{
    if (Sestava->count() == 0) {
        QMessageBox box(QMessageBox::Critical, u("Chyba"), u("Sestava je prázdná"), QMessageBox::Ok | QMessageBox::Cancel,
                        this);
        box.setObjectName("EmptySequenceBox");
        box.exec();
        return;
    }
    SequenceIndex = 0;
    PlayDirection = direction;
    sequenceErrorShown_ = false;
    StartCustomPlay();
    step(direction);
}

void TMainForm::PrehratDoluClick() { startPlay(TPlayDirection::Down); }
void TMainForm::PrehratNahoruClick() { startPlay(TPlayDirection::Up); }

void TMainForm::StartKeyboardClick()
{
    StopAll();
    StopKeyboardGain->setInterval(StrToInterval(ZhasnoutTime->text().toStdString()));
    StopKeyboardGain->setEnabled(true);
    KeyTmr->setEnabled(true);
    SetModeButtons(ModeButtons::Keyboard);
    // Only what goes down from now on counts.
    KeyState& keys = KeyState::instance();
    if (keys.Open()) {
        keys.SetListening(true);
    } else if (!keyDisplayReported_) {
        // Without an X display the mode runs on its off timer alone; said once.
        keyDisplayReported_ = ReportError(keys.errorText());
    }
    keys.Clear();
}

void TMainForm::StartByMusicClick()
{
    StopAll();
    OpenAudioOutput();
    Music->setEnabled(true);
    Tmr->setEnabled(false);
    SetModeButtons(ModeButtons::Music);
    StartWaveInput();
}

void TMainForm::StartCPUClick()
{
    StopAll();
    Tmr->setEnabled(false);
    SetModeButtons(ModeButtons::CpuRam);
    CPURAMTmr->setEnabled(true);
    // The first tick needs an earlier sample: the counters as the mode first starts,
    // so it shows the usage of its first half second. Later runs go on from the last
    // sample of the run before.
    if (!cpuUsage_) {
        cpuUsage_ = std::make_unique<CpuUsage>();
        cpuUsage_->Sample();
    }
}

void TMainForm::Stop1Click() { StopAll(); }
void TMainForm::Stop2Click() { StopAll(); }
void TMainForm::Stop4Click() { StopAll(); }

void TMainForm::Stop3Click()
{
    StopAll();
    StopWaveInputGracefully();
}

void TMainForm::SpeedButton3Click()
{
    StopAll();
    StopWaveInputGracefully();
}

void TMainForm::StartWaveInput() { AudioIn1->Start(); }
void TMainForm::StopWaveInputGracefully() { AudioIn1->StopGracefully(); }

// ---- The custom sequence ------------------------------------------------------------

void TMainForm::step(TPlayDirection direction)
{
    const StepOutcome out = SequenceStep([this](int i) { return Sestava->item(i)->text().toStdString(); },
                                         Sestava->count(), SequenceIndex, direction);
    if (out.period) Tmr->setInterval(*out.period);
    if (out.format) SendFormat(*out.format);
    // A row that cannot be read is reported once per playback; playing goes on past it.
    if (out.error && !sequenceErrorShown_) sequenceErrorShown_ = ReportError(QString::fromStdString(*out.error));
}

void TMainForm::StepDown() { step(TPlayDirection::Down); }
void TMainForm::StepUp() { step(TPlayDirection::Up); }

void TMainForm::TmrTimer()
{
    if (PlayDirection == TPlayDirection::Down)
        StepDown();
    else
        StepUp();
}

// ---- Condition lines and the keyboard and mouse mode --------------------------------

void TMainForm::EvaluateKeyLine(std::string_view line, std::int32_t keyCode)
{
    if (auto format = blinkora::EvaluateKeyLine(line, keyCode)) SendFormat(*format);
}

void TMainForm::reportModeError(const QString& message, std::string_view line)
{
    const QString key = message + '\n' + QString::fromUtf8(line.data(), qsizetype(line.size()));
    // An error counts as reported once it is shown; one dropped for another box comes
    // back at its next occurrence.
    if (!reportedModeErrors_.contains(key) && ReportError(message)) reportedModeErrors_.insert(key);
}

void TMainForm::PollKeys()
{
    KeyState& keys = KeyState::instance();
    // A press that reached the socket just before this tick counts in this poll.
    keys.Update();
    for (int code = 1; code <= 255; ++code) {
        if (!keys.WentDown(code)) continue;
        KeyAc->setText(QString::number(code));
        for (const std::string& line : keyLines_) {
            evaluatingLine_ = line;
            EvaluateKeyLine(line, code);
        }
    }
}

void TMainForm::KeyTmrTimer()
{
    try {
        PollKeys();
    } catch (const AppError& e) {
        // The error ends this poll: the codes above it wait for the next one.
        reportModeError(QString::fromUtf8(e.what()), evaluatingLine_);
    }
}

void TMainForm::StopKeyboardGainTimer() { SendFormat(OffFormat->text().toStdString()); }

void TMainForm::ZhasnoutTimeKeyUp(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        StopKeyboardGain->setInterval(StrToInterval(ZhasnoutTime->text().toStdString()));
}

void TMainForm::Button4Click() { frmKey->exec(); }

// ---- The music mode -----------------------------------------------------------------

bool TMainForm::AudioIn1BufferFilled(const char* buffer, int size)
{
    std::int32_t level = 0;
    // The positive peak of the buffer read as signed 16-bit samples, whatever the bits.
    for (int i = 0; i + 1 < size; i += 2) {
        const auto sample = std::int16_t(std::uint16_t(std::uint8_t(buffer[i])) | std::uint16_t(std::uint8_t(buffer[i + 1]) << 8));
        if (sample > level) level = sample;
    }
    SoundLevel = level + SoundGain;
    FBVUMeter1->setPosition(SoundLevel);
    return true;
}

bool TMainForm::AudioOut1FillBuffer(char* buffer, int size)
{
    std::memset(buffer, 0, std::size_t(size));
    return true;
}

void TMainForm::EvaluateSoundLine(std::string_view line, double level)
{
    if (auto format = blinkora::EvaluateSoundLine(line, level, FBVUMeter1->maxValue())) SendFormat(*format);
}

void TMainForm::MusicTimer()
{
    try {
        for (const std::string& line : soundLines_) {
            evaluatingLine_ = line;
            EvaluateSoundLine(line, double(SoundLevel));
        }
    } catch (const AppError& e) {
        reportModeError(QString::fromUtf8(e.what()), evaluatingLine_);
    }
}

void TMainForm::MusicEditKeyUp(QLineEdit* edit, int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    const std::string text = edit->text().toStdString();
    if (edit == Edit8)
        Music->setInterval(StrToInterval(text));
    else if (edit == Edit7)
        FBVUMeter1->setMaxValue(StrToInt(text));
    else if (edit == Edit1)
        AudioIn1->setBufferSize(StrToInt(text));
    else if (edit == Edit2)
        AudioIn1->setFrameRate(StrToInt(text));
    else if (edit == Edit3)
        AudioIn1->setNumBuffers(StrToInt(text));
    else if (edit == Edit4)
        AudioIn1->setQuantization(StrToInt(text));
    else if (edit == Edit5)
        AudioIn1->setWaveDevice(StrToInt(text));
    else if (edit == Edit6)
        SoundGain = std::int16_t(std::uint16_t(std::uint32_t(StrToInt(text))));
}

// ---- The CPU and RAM mode -----------------------------------------------------------

void TMainForm::EvaluateCpuRamLine(std::string_view line)
{
    if (auto format = blinkora::EvaluateCpuRamLine(line, CpuLoad, RamLoad)) SendFormat(*format);
}

void TMainForm::CPURAMTmrTimer()
{
    // A measurement that fails keeps its last value and is reported once while the mode
    // runs; the tick goes on with what it has.
    try {
        RamLoad = MemoryLoad();
    } catch (const AppError& e) {
        reportModeError(QString::fromUtf8(e.what()), {});
    }
    if (!cpuUsage_) cpuUsage_ = std::make_unique<CpuUsage>();
    if (cpuUsage_->Sample())
        CpuLoad = UsagePercent(cpuUsage_->Usage(0));
    else
        reportModeError(QString::fromStdString(cpuUsage_->errorText()), {});
    CPUProg->setPosition(CpuLoad);
    RAMProg->setPosition(RamLoad);
    Label9->setText(QString::number(RamLoad) + "%");
    Label7->setText(QString::number(CpuLoad) + "%");
    try {
        for (const std::string& line : cpuLines_) {
            evaluatingLine_ = line;
            EvaluateCpuRamLine(line);
        }
    } catch (const AppError& e) {
        reportModeError(QString::fromUtf8(e.what()), evaluatingLine_);
    }
}

void TMainForm::SpeedButton10Click()
{
    Podminky2->setPlainText(ReplaceInText(Podminky2->toPlainText(), "CPU", "RAM", true, true));
}

void TMainForm::SpeedButton11Click()
{
    Podminky2->setPlainText(ReplaceInText(Podminky2->toPlainText(), "RAM", "CPU", true, true));
}

// ---- The external window and the colour list --------------------------------------

void TMainForm::CheckBox1Click()
{
    ShowExtern = CheckBox1->isChecked();
    Sl->setVisible(ShowExtern);
    PaintBox1->update();
}

void TMainForm::CheckBox2Click() { Sl->TransparentWindow1.setStayOnTop(CheckBox2->isChecked()); }

void TMainForm::TrackBar1Change()
{
    const int position = TrackBar1->value();
    Sl->TransparentWindow1.setTransparent(position != 100);
    Sl->TransparentWindow1.setBlendValue(position);
}

QColorDialog* TMainForm::ColorDialog()
{
    if (!colorDialog_) {
        colorDialog_ = new QColorDialog(Qt::black, this);
        colorDialog_->setObjectName("ColorDialog");
        KeepCentred(colorDialog_, this);
    }
    return colorDialog_;
}

std::optional<TColor> TMainForm::chooseColor()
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

void TMainForm::SpeedButton2Click()
{
    if (auto colour = chooseColor()) Barvy->addItem(QString::fromStdString(ColorToText(*colour)));
}

void TMainForm::SpeedButton4Click()
{
    const auto selected = Barvy->selectedItems();
    if (!selected.isEmpty()) delete Barvy->takeItem(Barvy->row(selected.first()));
}

void TMainForm::BarvyDblClick()
{
    const auto selected = Barvy->selectedItems();
    if (selected.isEmpty()) return;
    if (auto colour = chooseColor()) selected.first()->setText(QString::fromStdString(ColorToText(*colour)));
}

void TMainForm::BarvyDragDrop(int target)
{
    const auto selected = Barvy->selectedItems();
    if (selected.isEmpty()) return;
    // A drop below the last entry moves the entry to the end.
    MoveListRow(Barvy, Barvy->row(selected.first()), target < 0 ? Barvy->count() - 1 : target);
}

void TMainForm::Button2Click()
{
    ColorDialog()->setCurrentColor(backColor_);
    if (auto colour = chooseColor()) setBackColor(*colour);
}

// ---- Scheme files ---------------------------------------------------------------------

QString TMainForm::selectedScheme() const
{
    const auto selected = SestavyFB->selectedItems();
    // With nothing selected the file error names the folder, as a file list does.
    return SchemesFolder() + (selected.isEmpty() ? QString() : selected.first()->text());
}

void TMainForm::VlozitDoSestavyClick() { Sestava->addItems(ReadSchemeFile(selectedScheme())); }

void TMainForm::NahratJakoSestavuClick()
{
    StopAll();
    const QStringList rows = ReadSchemeFile(selectedScheme());
    Sestava->clear();
    Sestava->addItems(rows);
}

void TMainForm::SmazatRadkyClick()
{
    StopAll();
    Sestava->clear();
}

void TMainForm::UlozitSestavuClick()
{
    QInputDialog box(this);
    box.setObjectName("SchemeNameBox");
    box.setWindowTitle(u("Název schémata"));
    box.setLabelText(u("Název:"));
    box.setTextValue(u("Nové schéma"));
    if (box.exec() == QDialog::Accepted) {
        const QString name = box.textValue();
        CheckSchemeName(name);
        QStringList rows;
        for (int i = 0; i < Sestava->count(); ++i) rows << Sestava->item(i)->text();
        WriteSchemeFile(SchemesFolder() + name + ".cl", rows);
    }
    OpenSchemeFolder();
}

// ---- The sequence editor ------------------------------------------------------------

void TMainForm::SestavaDrawItem(QPainter& p, const QRect& rect, const QString& text)
{
    p.fillRect(rect, Qt::white);
    QFont font = Sestava->font();
    const bool interval = IsIntervalRow(text.toStdString());
    font.setItalic(interval);
    p.setFont(font);
    p.setPen(interval ? Qt::red : Qt::blue);
    p.drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

void TMainForm::SpeedButton6Click()
{
    // A row opened with "Upravit" and left without "Přidat" is forgotten here, so that
    // "+ Přidat" always adds a row.
    AddItm->EditIndex = -1;
    AddItm->exec();
}

void TMainForm::SpeedButton5Click()
{
    const auto selected = Sestava->selectedItems();
    if (!selected.isEmpty()) delete Sestava->takeItem(Sestava->row(selected.first()));
}

void TMainForm::SpeedButton7Click()
{
    const auto selected = Sestava->selectedItems();
    if (selected.isEmpty()) {
        QMessageBox box(QMessageBox::NoIcon, u(kApplicationTitle), u("Není vybrán žádný řádek !"), QMessageBox::Ok, this);
        box.setObjectName("NoRowBox");
        box.exec();
        return;
    }
    AddItm->EditRow(Sestava->row(selected.first()), selected.first()->text());
    AddItm->exec();
}

void TMainForm::SestavaDblClick() { SpeedButton7Click(); }

void TMainForm::SestavaDragDrop(int target)
{
    const auto selected = Sestava->selectedItems();
    if (selected.isEmpty()) return;
    // A drop below the last row moves the row to the end of the list.
    MoveListRow(Sestava, Sestava->row(selected.first()), target < 0 ? Sestava->count() - 1 : target);
}

void TMainForm::SpeedButton8Click()
{
    QStringList rows;
    for (int i = 0; i < Sestava->count(); ++i) rows << Sestava->item(i)->text();
    QED->Memo1->setPlainText(MemoText(rows));
    QED->exec();
}

// ---- Lifecycle ----------------------------------------------------------------------

void TMainForm::FormCreate()
{
    try {
        RegisterSchemeTypes();
        SetTrayPicture();
        CreateExternWindow();
        LoadSettings();
        InitCurrentFormat();
        LoadPlugins();
        OpenSchemeFolder();
        OpenAudioOutput();
        SetVersionTitle();
        LoadHelp();
        ChoosePlugin();
        OpenCommandLineOrAutoStart();
    } catch (...) {
        // The window still opens, with what was done so far.
        ShowErrorBox(CurrentExceptionText());
    }
}

void TMainForm::RegisterSchemeTypes() { RegisterSchemeKinds(ProgramFile(), ProgramDir() + "Icons/"); }

void TMainForm::SetTrayPicture() { TrayIcon->setIcon(QApplication::windowIcon()); }

void TMainForm::CreateExternWindow()
{
    if (!Sl) new TSl(this);
    Sl->PaintBox1->OnPaint = [this](QPainter& p) { paintExternStrip(p); };
    Sl->Timer1->OnTimer = [this] { PaintLEDs(CurrentFormat); };
}

int TMainForm::ComboBox1Index() const
{
    return ComboBox1->findText(ComboBox1->currentText(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
}

QString TMainForm::SettingsPath() const { return ProgramDir() + "Settings.ini"; }

void TMainForm::LoadSettings()
{
    QStringList lines;
    QFile file(SettingsPath());
    // No file: every key keeps its default and every list its content.
    if (file.open(QIODevice::ReadOnly)) lines = FileLines(file.readAll());
    const ProfileFile ini(lines);

    LEDNumber->setText(ini.ReadString("Settings", "Led_Count", "8"));
    OffFormat->setText(ini.ReadString("Settings", "Off_Format", "00000000"));
    CheckBox1->setChecked(ini.ReadBool("Settings", "Extern", false));
    CheckBox2->setChecked(ini.ReadBool("Settings", "ExternTop", true));
    TrackBar1->setValue(ini.ReadInteger("Settings", "ExternBlendValue", 100));  // the slider clamps to 0 … 100
    SendOff->setChecked(ini.ReadBool("Settings", "SendOff", true));
    ComboBox1->setCurrentIndex(ini.ReadInteger("Settings", "Play", 0));
    PluginName = ini.ReadString("Settings", "PlugIn", "").toStdString();

    Sl->TransparentWindow1.setStayOnTop(CheckBox2->isChecked());
    TrackBar1Change();

    MinimizeOnStart->setChecked(ini.ReadBool("Settings", "Minimize", false));
    Sl->hide();

    PageControl1->Tag = ini.ReadInteger("Main", "Page", 0);
    // A colour text that names no colour keeps black, the default.
    setBackColor(TryTextToColor(ini.ReadString("Main", "BackColor", "clBlack").toStdString()).value_or(0));

    // A negative interval is no interval: the default stands.
    const int gain = ini.ReadInteger("Key", "Gain", 50);
    StopKeyboardGain->setInterval(unsigned(gain >= 0 ? gain : 50));
    ZhasnoutTime->setText(ini.ReadString("Key", "Gain", "50"));

    Sl->move(ini.ReadInteger("ExternWnd", "Left", 10), ini.ReadInteger("ExternWnd", "Top", 10));

    // Each value goes into its edit and is applied as Enter there would apply it; a text
    // that is no number stays in its edit and the value in force stays as it was.
    auto music = [&](QLineEdit* edit, const char* key, const char* fallback) {
        edit->setText(ini.ReadString("Music", key, fallback));
        try {
            MusicEditKeyUp(edit, Qt::Key_Return);
        } catch (const AppError&) {
        }
    };
    music(Edit1, "Buf_Size", "2000");
    music(Edit2, "Frame_Rate", "44100");
    music(Edit3, "Buf_Cnt", "2");
    music(Edit4, "Bits", "16");
    music(Edit5, "Wave_Device", "-1");
    music(Edit7, "Max", "10000");
    music(Edit8, "Timer", "25");
    // The stored gain is in force from the start, as every other music value is.
    music(Edit6, "Gain", "0");

    if (MinimizeOnStart->isChecked()) Timer1->setEnabled(true);
    CheckBox1Click();
    CheckBox2Click();

    const auto blocks = LoadListBlocks(lines);
    if (blocks[0]) {
        Sestava->clear();
        Sestava->addItems(*blocks[0]);
    }
    if (blocks[1]) Podminky->setPlainText(MemoText(*blocks[1]));
    if (blocks[2]) Podminky2->setPlainText(MemoText(*blocks[2]));
    if (blocks[3]) KeyPodminky->setPlainText(MemoText(*blocks[3]));
    if (blocks[4]) {
        Barvy->clear();
        Barvy->addItems(*blocks[4]);
    }
}

void TMainForm::InitCurrentFormat() { CurrentFormat = InitialFormat(LedCount()); }

QString TMainForm::SchemesFolder() const { return ProgramDir() + "Schemes/"; }

void TMainForm::OpenSchemeFolder()
{
    // A missing folder is made, so that saving and the list work from the first start.
    QDir().mkpath(SchemesFolder());
    const QDir schemes(SchemesFolder());
    SestavyFB->clear();
    SestavyFB->addItems(schemes.entryList({"*.cl"}, QDir::Files | QDir::Hidden | QDir::System,
                                          QDir::Name | QDir::IgnoreCase));
}

void TMainForm::OpenAudioOutput()
{
    if (AudioOut1->Active()) return;
    AudioOut1->setPaused(true);
    if (AudioOut1->Start()) {
        AudioOut1->setPaused(false);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, "open audio device", "No audio device opened", QMessageBox::Ok, this);
    box.setObjectName("NoAudioBox");
    box.exec();
}

void TMainForm::SetVersionTitle() { setWindowTitle(u(kApplicationTitle) + " - " + QString::number(2)); }

void TMainForm::LoadHelp()
{
    const QString path = ProgramDir() + "Help.hlp.32";
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()).toStdString());
    const QString text = QString::fromUtf8(file.readAll());
    if (Qt::mightBeRichText(text))
        hELP->setHtml(text);
    else
        hELP->setPlainText(text);
}

void TMainForm::OpenCommandLineOrAutoStart()
{
    const QString arg = arguments_.size() > 1 ? arguments_[1] : QString();
    if (!arg.isEmpty()) {
        // A scheme file named on the command line starts no mode. The kind comes from the
        // texts the lower-cased name contains; the file is read by the name as given.
        const SchemeTargets to = SchemeTargetsOf(arg);
        if (to.music) Podminky->setPlainText(MemoText(ReadSchemeFile(arg)));
        if (to.keyboard) KeyPodminky->setPlainText(MemoText(ReadSchemeFile(arg)));
        if (to.cpuRam) Podminky2->setPlainText(MemoText(ReadSchemeFile(arg)));
        if (to.sequence) {
            const QStringList rows = ReadSchemeFile(arg);
            Sestava->clear();
            Sestava->addItems(rows);
        }
        return;
    }
    QAbstractButton* start[] = {nullptr, PrehratDolu, StartKeyboard, StartByMusic, StartCPU};
    const int index = ComboBox1Index();
    if (index > 0 && index < 5) start[index]->click();
}

void TMainForm::closeEvent(QCloseEvent* e)
{
    FormClose();
    e->accept();
    emit closed();
}

void TMainForm::FormClose()
{
    if (shutdownDone_) return;
    shutdownDone_ = true;
    // Each step runs on even if an earlier one failed: nothing keeps the program from
    // ending, and the plug-ins are always released. The event loop may be over, so an
    // error is told here and now: in a box to the user who closed the window, on
    // standard error when the system ended the program (nobody may be there to click).
    QStringList errors;
    auto step = [&errors](auto&& f) {
        try {
            f();
        } catch (...) {
            errors << CurrentExceptionText();
        }
    };
    step([] {
        if (Sl) Sl->close();
    });
    step([this] { StopAll(); });
    QThread::msleep(100);
    step([this] {
        if (SendOff->isChecked()) SendFormat(OffFormat->text().toStdString());
    });
    step([this] { SaveSettings(); });
    try {
        ReleaseDevices();
    } catch (...) {
    }
    for (const QString& error : errors) {
        if (closedBySystem_)
            std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        else
            ShowErrorBox(error);
    }
}

void TMainForm::SaveSettings()
{
    ProfileFile ini;
    ini.WriteString("Settings", "Led_Count", LEDNumber->text());
    ini.WriteString("Settings", "Off_Format", OffFormat->text());
    ini.WriteBool("Settings", "Extern", CheckBox1->isChecked());
    ini.WriteBool("Settings", "ExternTop", CheckBox2->isChecked());
    ini.WriteBool("Settings", "SendOff", SendOff->isChecked());
    ini.WriteInteger("Settings", "Play", ComboBox1Index());
    ini.WriteInteger("Settings", "ExternBlendValue", TrackBar1->value());
    // With no plug-in loaded the path is empty.
    const QString plugin = Host.Current() ? QString::fromStdString(Host.Current()->FileName) : QString();
    ini.WriteString("Settings", "PlugIn", plugin);
    // The path is shown to a user who closed the program; a close by the system (a
    // signal, the end of the session) must not wait for a click.
    if (!closedBySystem_ && Host.Current()) {
        QMessageBox box(QMessageBox::NoIcon, u(kApplicationTitle), plugin, QMessageBox::Ok, this);
        box.setObjectName("PluginPathBox");
        box.exec();
    }
    ini.WriteBool("Settings", "Minimize", MinimizeOnStart->isChecked());
    ini.WriteInteger("ExternWnd", "Top", Sl->y());
    ini.WriteInteger("ExternWnd", "Left", Sl->x());
    ini.WriteInteger("Main", "Page", PageControl1->activePageIndex());
    ini.WriteString("Main", "BackColor", QString::fromStdString(ColorToText(backColorValue_)));
    ini.WriteString("Key", "Gain", ZhasnoutTime->text());
    ini.WriteInteger("Music", "Buf_Size", AudioIn1->BufferSize());
    ini.WriteInteger("Music", "Frame_Rate", AudioIn1->FrameRate());
    ini.WriteInteger("Music", "Buf_Cnt", AudioIn1->NumBuffers());
    ini.WriteInteger("Music", "Bits", AudioIn1->Quantization());
    ini.WriteInteger("Music", "Wave_Device", AudioIn1->WaveDevice());
    ini.WriteString("Music", "Gain", Edit6->text());
    ini.WriteInteger("Music", "Max", FBVUMeter1->maxValue());
    ini.WriteInteger("Music", "Timer", int(Music->Interval()));

    QStringList rows, colours;
    for (int i = 0; i < Sestava->count(); ++i) rows << Sestava->item(i)->text();
    for (int i = 0; i < Barvy->count(); ++i) colours << Barvy->item(i)->text();
    auto memoLines = [](QPlainTextEdit* m) { return SplitLines(m->toPlainText()); };
    const QStringList lines = WithListBlocks(
        ini.lines(), {rows, memoLines(Podminky), memoLines(Podminky2), memoLines(KeyPodminky), colours});

    // The new file replaces the old one only once it is complete, so a failed save
    // (a full disk, a folder without write access) keeps every earlier setting.
    QSaveFile file(SettingsPath());
    const QByteArray bytes = FileText(lines);
    if (!file.open(kSaveFileMode) || WriteSettingsBytes(file, bytes) != bytes.size() || !file.commit())
        throw AppError(QString::fromUtf8("Nastavení nelze uložit do %1: %2")
                           .arg(SettingsPath(), file.errorString())
                           .toStdString());
}

void TMainForm::ReleaseDevices()
{
    Host.UnloadPlugins();
    if (AudioIn1->Active()) AudioIn1->StopAtOnce();
    if (AudioOut1->Active()) AudioOut1->StopAtOnce();
}

void TMainForm::CloseFromSystem()
{
    closedBySystem_ = true;
    close();
}

void TMainForm::HideToTray()
{
    // Without a notification area there would be no way back to a hidden window, so the
    // window is minimised instead.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        showMinimized();
        return;
    }
    hide();
    TrayIcon->show();
}

void TMainForm::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && isMinimized() && QSystemTrayIcon::isSystemTrayAvailable())
        QTimer::singleShot(0, this, [this] {
            if (isMinimized()) HideToTray();
        });
}

void TMainForm::TrayIconClick()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    TrayIcon->hide();
}

void TMainForm::Zobrazit1Click()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    TrayIcon->hide();
}

void TMainForm::MenuItem1Click() { StopAll(); }

void TMainForm::Timer1Timer()
{
    Timer1->setEnabled(false);
    HideToTray();
}

void TMainForm::TabTMRTimer()
{
    TabTMR->setEnabled(false);
    PageControl1->setActivePageIndex(PageControl1->Tag);
    if (Sl) Sl->setVisible(ShowExtern);
}

void TMainForm::ListView1Change()
{
    if (auto* item = ListView1->currentItem()) PageControl1->setActivePageIndex(item->data(Qt::UserRole).toInt());
}

void TMainForm::ListView1Click()
{
    const auto selected = ListView1->selectedItems();
    if (!selected.isEmpty()) PageControl1->setActivePageIndex(selected.first()->data(Qt::UserRole).toInt());
}

void TMainForm::Button3Click()
{
    QFileDialog dialog(this, u("Stáhnout aktualizaci pro aplikaci Blinkora"), QString(), u("RAR soubory (*.rar)"));
    dialog.setObjectName("SaveDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("rar");
    dialog.selectFile("Blinkora.rar");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    frmDownloader->Edit2->setText(dialog.selectedFiles().first());
    frmDownloader->exec();
}

void TMainForm::SetToStartClick() { AutostartAdd(ProgramFile()); }

void TMainForm::DeleteFromStartClick() { AutostartRemove(); }

void TMainForm::WebLinkClick()
{
    // A failure of the desktop to open the address is not reported.
    QDesktopServices::openUrl(QUrl(LoadServerSettings().webUrl));
}

bool TMainForm::eventFilter(QObject* watched, QEvent* e)
{
    // A numeric edit applies its value when Enter is released in it; a key-up whose key
    // went down elsewhere (Enter that closed a box) does not count.
    const bool enterKey = (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) &&
                          (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return ||
                           static_cast<QKeyEvent*>(e)->key() == Qt::Key_Enter);
    if (enterKey && e->type() == QEvent::KeyPress) {
        enterDownIn_ = watched;
    } else if (enterKey && e->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(e)->isAutoRepeat()) {
        const bool downHere = enterDownIn_ == watched;
        enterDownIn_ = nullptr;
        if (!downHere) return QWidget::eventFilter(watched, e);
    }
    if (e->type() == QEvent::KeyRelease &&
        (watched == Edit1 || watched == Edit2 || watched == Edit3 || watched == Edit4 || watched == Edit5 ||
         watched == Edit6 || watched == Edit7 || watched == Edit8)) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        Guarded([&] { MusicEditKeyUp(static_cast<QLineEdit*>(watched), key); });
    } else if (watched == ZhasnoutTime && e->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        Guarded([&] { ZhasnoutTimeKeyUp(key); });
    } else if (watched == LEDNumber && e->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) Guarded([this] {
                SetLEDCount();
                std::int32_t n = 0;
                if (!TryStrToInt(LEDNumber->text().toStdString(), n))
                    throw AppError(u("„%1“ není celé číslo, počet LEDek zůstává %2.")
                                       .arg(LEDNumber->text())
                                       .arg(LedCount())
                                       .toStdString());
            });
    } else if ((watched == Label30 || watched == Image2) && e->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        Guarded([this] { WebLinkClick(); });
    } else if ((watched == Label25 || watched == Label28) && e->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        Guarded([] {
            if (frmMailSend) frmMailSend->exec();
        });
    }
    return QWidget::eventFilter(watched, e);
}

}  // namespace blinkora
