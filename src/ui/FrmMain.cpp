#include "FrmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QInputDialog>
#include <QMessageBox>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <cstdio>

#include "engine/output/LedState.h"
#include "engine/modes/ModeTable.h"
#include "platform/AppPaths.h"
#include "platform/Convert.h"
#include "ui/widgets/ErrorBox.h"
#include "ui/widgets/SecondaryWindows.h"
#include "ui/widgets/ShellRegistration.h"
#include "ui/Downloader.h"
#include "ui/FormParts.h"
#include "ui/FrmAddItm.h"
#include "ui/FrmMail.h"
#include "ui/FrmQED.h"
#include "ui/FrmSL.h"
#include "ui/KeyFrm.h"
#include "ui/LedPainter.h"
#include "ui/ModePages.h"

namespace blinkora {

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(CommandLayer& commands, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      commands(commands), engine(commands.View())
{
    MainForm = this;
    setObjectName("MainForm");
    SetMainWindow(this);
    InstallErrorBox();
    setWindowTitle(u(kApplicationTitle));
    // The Parts' size at the start and the least; it may grow, the strip with it, so that
    // a long strip shows larger LEDs.
    setMinimumSize(654, 425);
    resize(654, 425);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 74, 136));
    setPalette(pal);
    buildFrame();
}

TMainForm::~TMainForm()
{
    if (MainForm == this) MainForm = nullptr;
}

void TMainForm::buildFrame()
{
    Image3 = place(new QLabel(this), "Image3", 136, 6, 481, 45);
    Image3->setPixmap(svgPixmap(":/icons/logo.svg", {481, 45}));

    SpeedButton9 = place(new QToolButton(this), "SpeedButton9", 624, 16, 23, 22);
    SpeedButton9->setAutoRaise(true);
    SpeedButton9->setIcon(QIcon(":/icons/totray.svg"));
    SpeedButton9->setToolTip(tr("Skrýt do oznamovací oblasti"));
    connect(SpeedButton9, &QToolButton::clicked, this, guard([this] { HideToTray(); }));

    ListView1 = place(new QListWidget(this), "ListView1", 12, 8, 113, 361);
    ListView1->setToolTip(tr("Výběr akcí"));
    ListView1->setViewMode(QListView::IconMode);
    ListView1->setFlow(QListView::TopToBottom);
    ListView1->setWrapping(false);
    ListView1->setMovement(QListView::Static);
    ListView1->setIconSize({48, 48});
    ListView1->setGridSize({92, 70});
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The modes' entries from the mode table, then the program's own pages.
    auto addItem = [this](const QString& drawing, const QString& text) {
        auto* item = new QListWidgetItem(QIcon(":/icons/" + drawing), text);
        item->setData(Qt::UserRole, ListView1->count());  // the image index, which names the page
        ListView1->addItem(item);
    };
    for (const ModeRow& row : ModeTable())
        addItem(QString::fromLatin1(row.drawing), QCoreApplication::translate("ModeTable", row.navText));
    addItem("settings.svg", tr("Nastavení"));
    addItem("help.svg", tr("Nápověda"));
    addItem("about.svg", tr("O programu"));
    connect(ListView1, &QListWidget::currentItemChanged, this, guard([this](auto*, auto*) { ListView1Change(); }));
    connect(ListView1, &QListWidget::itemClicked, this, guard([this](auto*) { ListView1Click(); }));
    connect(ListView1, &QListWidget::itemDoubleClicked, this, guard([this](auto*) { ListView1Click(); }));

    PageControl1 = place(new TPageControl(this), "PageControl1", 136, 56, 505, 305);
    useStandardBackground(PageControl1);
    // The sheets are TabSheet1, TabSheet2, … in the order of the list.
    auto sheet = [this](const QString& title) {
        return PageControl1->addPage(title, QString("TabSheet%1").arg(PageControl1->pageCount() + 1));
    };
    for (const ModeRow& row : ModeTable())
        modePages_.push_back(MakeModePage(row.mode, sheet(QCoreApplication::translate("ModeTable", row.pageTitle)), commands));
    customPage = pageOf<CustomPage>();
    keyboardPage = pageOf<KeyboardPage>();
    musicPage = pageOf<MusicPage>();
    cpuRamPage = pageOf<CpuRamPage>();
    settingsPage = new SettingsPage(sheet(tr("Nastavení aplikace")), commands, this, PageControl1);
    helpPage = new HelpPage(sheet(tr("Nápověda")));
    aboutPage = new AboutPage(sheet(tr("O programu")));
    settingsPage->OnShowExtern = [this](bool on) { showExtern(on); };

    StrPanel = place(new TPanel(this), "StrPanel", 13, 384, 129, 25);
    useStandardBackground(StrPanel);
    StrPanel->setCaption("00000000");
    StrPanel->setToolTip(tr("Probíhající formát"));
    StrPanel->setCursor(Qt::PointingHandCursor);
    connect(StrPanel, &TPanel::doubleClicked, this, guard([this] { StrPanelDblClick(); }));

    PaintBox1 = place(new TPaintBox(this), "PaintBox1", 160, 380, 415, 32);
    PaintBox1->setToolTip(tr("Rozsvícené LEDky"));
    PaintBox1->OnPaint = [this](QPainter& p) { paintMainStrip(p); };
    connect(PaintBox1, &TPaintBox::doubleClicked, this, guard([this] { PaintBox1DblClick(); }));

    SpeedButton3 = place(new QToolButton(this), "SpeedButton3", 595, 378, 41, 33);
    SpeedButton3->setIcon(QIcon(":/icons/stopall.svg"));
    SpeedButton3->setIconSize({28, 28});
    SpeedButton3->setAutoRaise(true);
    SpeedButton3->setToolTip(tr("Zastavit vše"));
    connect(SpeedButton3, &QToolButton::clicked, this, guard([this] { SpeedButton3Click(); }));

    buildTray();

    Timer1 = new MessageTimer(this, 250, false);
    Timer1->setObjectName("Timer1");
    Timer1->OnTimer = [this] { Timer1Timer(); };
    TabTMR = new MessageTimer(this, 1000, true);
    TabTMR->setObjectName("TabTMR");
    TabTMR->OnTimer = [this] { TabTMRTimer(); };

    // Every state sent is the status panel's caption; the strip of the main or the external
    // window and the panel are drawn once a frame, the last state of a frame always, in
    // one pass.
    connect(&commands, &CommandLayer::stateSent, this,
            [this] { StrPanel->holdCaption(StateText(engine.Output.CurrentFormat)); });
    connect(&commands, &CommandLayer::stateShown, this, [this] {
        PaintLEDs();
        StrPanel->updateCaption();
    });
    commands.WantFrames([] { return true; });
    // Both strips show a new background or palette at once: the main strip also while the
    // external window draws the LEDs and no state repaints it.
    auto repaintStrips = [this] {
        PaintBox1->update();
        if (Sl) Sl->PaintBox1->update();
    };
    connect(&commands, &CommandLayer::backgroundChanged, this, repaintStrips);
    connect(&commands, &CommandLayer::paletteChanged, this, repaintStrips);
    connect(&commands, &CommandLayer::coloursChanged, this, repaintStrips);
    connect(&commands, &CommandLayer::modeSet, this, [this](Mode m) {
        atStart_ = false;
        setModeButtons(m);
    });
    // Shown once the handler has returned, so that a start from a script gets its answer
    // at once; one box at a time, however many starts come meanwhile.
    // System colours go to the plug-ins as the strip shows them: in this window's palette.
    commands.SetSystemColours([this](TColor c) { return Rgb(ToQColor(c, palette()).rgb() & 0xFFFFFF); });
    commands.SetNoAudioDevice([this] {
        if (noAudioBoxDue_) return;
        noAudioBoxDue_ = true;
        QTimer::singleShot(0, this, [this] {
            QMessageBox box(QMessageBox::NoIcon, "open audio device", "No audio device opened", QMessageBox::Ok, this);
            box.setObjectName("NoAudioBox");
            box.exec();
            noAudioBoxDue_ = false;
        });
    });
    // A raise asked for from outside (a second start, a script).
    connect(&commands, &CommandLayer::raiseAsked, this, [this] { Zobrazit1Click(); });
    setModeButtons(Mode::None);
}

void TMainForm::buildTray()
{
    TrayMenu = new QMenu(this);
    TrayMenu->setObjectName("TrayMenu");
    Zobrazit1 = TrayMenu->addAction(tr("Zobrazit okno"), this, guard([this] { Zobrazit1Click(); }));
    Zobrazit1->setObjectName("Zobrazit1");
    TrayMenu->addSeparator();
    MenuItem1 = TrayMenu->addAction(tr("Stop"), this, guard([this] { MenuItem1Click(); }));
    MenuItem1->setObjectName("MenuItem1");
    TrayMenu->addSeparator();
    UkoncitItem = TrayMenu->addAction(tr("Ukončit Blinkora"), this, guard([this] { close(); }));
    UkoncitItem->setObjectName("UkoncitItem");
    TrayIcon = new QSystemTrayIcon(this);
    TrayIcon->setObjectName("TrayIcon");
    TrayIcon->setToolTip(u(kApplicationTitle));
    TrayIcon->setContextMenu(TrayMenu);
    connect(TrayIcon, &QSystemTrayIcon::activated, this, guard([this](QSystemTrayIcon::ActivationReason r) {
                if (r == QSystemTrayIcon::Trigger) TrayIconClick();
            }));
}

void TMainForm::CreateDialogs()
{
    new TAddItm(this, engine.Output, customPage->Sestava);
    settingsPage->SetLEDCount();
    new TQED(this, commands);
    new TfrmDownloader(this);
    new TfrmKey(this);
    new TfrmMailSend(this);
    // The dialogs' controls too have a name a screen reader says.
    NameForScreenReaders(this);
}

void TMainForm::setModeButtons(Mode running)
{
    for (ModePage* page : modePages()) page->SetModeButtons(running, atStart_);
}

std::vector<ModePage*> TMainForm::modePages() const { return modePages_; }

// ---- LED output ---------------------------------------------------------------------

void TMainForm::PaintLEDs()
{
    // The strips draw CurrentFormat; the drawing itself happens at the next paint of the
    // strip, at most once per display frame, so several states in one frame cost one
    // drawing.
    if (ShowExtern && Sl)
        Sl->PaintBox1->scheduleUpdate();
    else
        PaintBox1->scheduleUpdate();
}

const std::vector<std::uint8_t>& TMainForm::ledColours()
{
    engine.Output.ScreenColours(screenRgb_);
    return screenRgb_;
}

void TMainForm::paintMainStrip(QPainter& p)
{
    // With the external window on, the main strip shows only its framed background.
    const std::string& current = engine.Output.CurrentFormat;
    const StripGeometry g{PaintBox1->width(), PaintBox1->height(), kMainStrip.ledTop};
    DrawLedStrip(p, g, ShowExtern ? std::string_view() : std::string_view(current),
                 ShowExtern ? 0 : engine.Output.LedCount(), ledColours(), settingsPage->backColor());
}

void TMainForm::paintExternStrip(QPainter& p)
{
    const std::string& current = engine.Output.CurrentFormat;
    DrawLedStrip(p, ExternalStrip(Sl->PaintBox1->width()), ShowExtern ? std::string_view(current) : "",
                 ShowExtern ? engine.Output.LedCount() : 0, ledColours(), settingsPage->backColor());
}

void TMainForm::showExtern(bool on)
{
    ShowExtern = on;
    Sl->setVisible(ShowExtern);
    PaintBox1->update();
}

void TMainForm::manualEntry()
{
    const QString before = StateText(engine.Output.CurrentFormat);
    QInputDialog box(this);
    box.setObjectName("InputBox");
    box.setWindowTitle(tr("Zadejte formát"));
    box.setLabelText(tr("Formát:"));
    box.setTextValue(before);
    // Cancel gives back the text the box opened with, which is sent again.
    const QString text = box.exec() == QDialog::Accepted ? box.textValue() : before;
    commands.SendFormat(text.toStdString());
}

void TMainForm::StrPanelDblClick() { manualEntry(); }
void TMainForm::PaintBox1DblClick() { manualEntry(); }

void TMainForm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The pages keep their place; the strip takes what the window grew by, and the buttons
    // at its right edge go with it.
    const int dx = std::max(0, width() - 654), dy = std::max(0, height() - 425);
    if (PaintBox1) PaintBox1->setGeometry(160, 380, kMainStrip.width + dx, kMainStrip.height + dy);
    if (SpeedButton3) SpeedButton3->move(595 + dx, 378);
    if (SpeedButton9) SpeedButton9->move(624 + dx, 16);
}

void TMainForm::SpeedButton3Click()
{
    commands.Stop();
    commands.StopSound();
}

// ---- Lifecycle ----------------------------------------------------------------------

void TMainForm::FormCreate(const std::function<void(const Engine::StartSteps&)>& startUp)
{
    // The engine's start sequence, with the window's own steps at their places.
    Engine::StartSteps steps;
    steps.first = [this] {
        SetTrayPicture();
        CreateExternWindow();
    };
    steps.settingsRead = [this] { LoadSettings(); };
    steps.pluginsLoaded = [this] {
        settingsPage->ShowPlugins();
        customPage->OpenSchemeFolder();
    };
    steps.audioOpened = [this] {
        SetVersionTitle();
        helpPage->LoadHelp();
    };
    // The output the page names is the one chosen now, not the first one loaded.
    steps.pluginChosen = [this] { settingsPage->ShowOutput(); };
    // The saved mode starts as if its start button were clicked.
    steps.startSaved = [this](const ModeRow& row) {
        for (ModePage* page : modePages())
            if (page->mode() == row.mode) page->StartButton()->click();
    };
    // Whatever the user does in the window may change what Settings.ini holds: the engine
    // looks a moment after each click, key and drop, and saves only a changed text.
    steps.beforeAutosave = [this] { CollectWindowSettings(); };
    qApp->installEventFilter(new UserInputWatch(commands, this));
    try {
        startUp(steps);
    } catch (...) {
        // The window still opens, with what was done so far.
        ShowErrorBox(CurrentExceptionText());
    }
    // Every control has a name a screen reader says: its label's, or its tip's.
    NameForScreenReaders(this);
}

UserInputWatch::UserInputWatch(CommandLayer& commands, QObject* parent) : QObject(parent), commands_(commands) {}

bool UserInputWatch::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Drop:
        commands_.SettingsChanged();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TMainForm::RegisterSchemeTypes()
{
    // An installed program's package registers the kinds for every user.
    if (ProgramLayout() == Layout::Installed) return;
    RegisterSchemeKinds(ProgramFile(), IconsFolder());
}

void TMainForm::SetTrayPicture() { TrayIcon->setIcon(QApplication::windowIcon()); }

void TMainForm::CreateExternWindow()
{
    if (!Sl) new TSl(this);
    Sl->PaintBox1->OnPaint = [this](QPainter& p) { paintExternStrip(p); };
    Sl->Timer1->OnTimer = [this] { PaintLEDs(); };
}

QString TMainForm::SettingsPath() const { return SettingsFile(); }

void TMainForm::LoadSettings()
{
    // The window takes the values in the order of the start: the external window's
    // settings (its handlers run as their controls change), the page to restore, the
    // edits of the pages and the lists.
    const WindowSettings& w = engine.Window;
    SettingsPage* s = settingsPage;
    s->LEDNumber->setText(engine.Output.LedNumber());
    s->OffFormat->setText(engine.Output.OffFormat);
    s->CheckBox1->setChecked(w.Extern);
    s->CheckBox2->setChecked(w.ExternTop);
    s->TrackBar1->setValue(w.ExternBlendValue);
    s->SendOff->setChecked(engine.Output.SendOff);
    s->ComboBox1->setCurrentIndex(w.Play);
    Sl->TransparentWindow1.setStayOnTop(s->CheckBox2->isChecked());
    s->TrackBar1Change();
    s->MinimizeOnStart->setChecked(w.Minimize);
    Sl->hide();
    PageControl1->Tag = w.Page;
    keyboardPage->showValues();
    customPage->showOptions();
    Sl->move(w.ExternLeft, w.ExternTopPos);
    musicPage->showValues();
    if (s->MinimizeOnStart->isChecked()) Timer1->setEnabled(true);
    s->CheckBox1Click();
    s->CheckBox2Click();
    s->showColours();
    s->showWeb();
}

void TMainForm::SetVersionTitle() { setWindowTitle(u(kApplicationTitle) + " - " + QString::number(2)); }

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
    try {
        if (Sl) Sl->close();
    } catch (...) {
        errors << CurrentExceptionText();
    }
    ending_ = OnEnd([this] { HandOverWindowSettings(); });
    errors += ending_.errors;
    for (const QString& error : errors) {
        if (closedBySystem_)
            std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        else
            ShowErrorBox(error);
    }
}

void TMainForm::HandOverWindowSettings()
{
    CollectWindowSettings();
    // The path is shown to a user who closed the program; a close by the system (a
    // signal, the end of the session) must not wait for a click.
    if (const TTestPlugIn* current = engine.Output.Host.Current(); current && !closedBySystem_) {
        QMessageBox box(QMessageBox::NoIcon, u(kApplicationTitle), QString::fromStdString(current->FileName),
                        QMessageBox::Ok, this);
        box.setObjectName("PluginPathBox");
        box.exec();
    }
}

void TMainForm::CollectWindowSettings()
{
    WindowSettings w = engine.Window;
    const SettingsPage* s = settingsPage;
    w.Extern = s->CheckBox1->isChecked();
    w.ExternTop = s->CheckBox2->isChecked();
    w.Play = s->ComboBox1Index();
    w.ExternBlendValue = s->TrackBar1->value();
    w.Minimize = s->MinimizeOnStart->isChecked();
    w.ExternTopPos = Sl->y();
    w.ExternLeft = Sl->x();
    w.Page = PageControl1->activePageIndex();
    commands.SetWindowSettings(w);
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

void TMainForm::MenuItem1Click() { commands.Stop(); }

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

}  // namespace blinkora
