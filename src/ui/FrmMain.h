#pragma once
// The main window: the frame of the pages (the modes' in the mode table's order, then
// settings, help and about), with the navigation list, the LED strip, the status panel,
// the tray icon and the window's steps of the program's start and end. It holds the
// command layer its owner hands it, never the engine: it reads the engine through the
// layer's view and hears its changes through the layer's signals.
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <string_view>

#include "engine/Engine.h"
#include "platform/MessageTimer.h"
#include "ui/widgets/Controls.h"
#include "ui/AboutPage.h"
#include "ui/CpuRamPage.h"
#include "ui/CustomPage.h"
#include "ui/HelpPage.h"
#include "ui/KeyboardPage.h"
#include "ui/MusicPage.h"
#include "ui/SettingsPage.h"

namespace blinkora {

// Tells the engine of every click, key and drop in the program's windows.
class UserInputWatch : public QObject {
public:
    UserInputWatch(CommandLayer& commands, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CommandLayer& commands_;
};

class TMainForm : public QWidget {
    Q_OBJECT
public:
    // Builds the controls on the command layer of the owner's engine; FormCreate runs the
    // start sequence.
    explicit TMainForm(CommandLayer& commands, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The way to the engine, and the engine to read.
    CommandLayer& commands;
    const Engine& engine;
    // The program's end, run by the owner (its settings saved after beforeSave).
    std::function<Engine::Ending(const std::function<void()>& beforeSave)> OnEnd;

    // The pages, in the order of the navigation list.
    CustomPage* customPage;
    KeyboardPage* keyboardPage;
    MusicPage* musicPage;
    CpuRamPage* cpuRamPage;
    SettingsPage* settingsPage;
    HelpPage* helpPage;
    AboutPage* aboutPage;

    // The windows made once after the main window, in the order of the start: the
    // add-item dialog (which applies the LED count the first time), the quick editor,
    // the update window, the key test window and the mail window.
    void CreateDialogs();

    // LED output, as the engine sends it.
    bool ShowExtern = false;
    // Once the program ends, nothing more is sent, and a late call does nothing.
    void SendFormat(std::string_view format)
    {
        if (!engine.ShuttingDown) commands.SendFormat(format);
    }
    void PaintLEDs();
    void StopAll() { commands.Stop(); }

    // Lifecycle. FormCreate runs the start sequence through startUp with the window's
    // steps at their places; an error is shown and the window opens with what was done.
    void FormCreate(const std::function<void(const Engine::StartSteps&)>& startUp);
    void FormClose();
    void HideToTray();
    // A close asked for by the system (a signal, the end of the desktop session) rather
    // than by the user.
    void CloseFromSystem();
    bool closedBySystem() const { return closedBySystem_; }
    // After the close: how the end went (the program's exit code says whether the
    // settings were saved).
    const Engine::Ending& ending() const { return ending_; }
    QString SettingsPath() const;

    // Handlers of the frame, in the order the user meets them.
    void ListView1Change();
    void ListView1Click();
    void TabTMRTimer();
    void Timer1Timer();
    void TrayIconClick();
    void Zobrazit1Click();
    void MenuItem1Click();
    void StrPanelDblClick();
    void PaintBox1DblClick();
    void SpeedButton3Click();

    QLabel* Image3;
    QToolButton* SpeedButton9 = nullptr;
    QListWidget* ListView1;
    TPageControl* PageControl1;
    TPanel* StrPanel;
    TPaintBox* PaintBox1 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QSystemTrayIcon* TrayIcon;
    QMenu* TrayMenu;
    QAction* Zobrazit1;
    QAction* MenuItem1;
    QAction* UkoncitItem;
    MessageTimer* Timer1;
    MessageTimer* TabTMR;

    // Start sequence steps. The scheme kinds are registered with the desktop once the
    // window has drawn its first frame (nothing of the window waits for it).
    void RegisterSchemeTypes();
    void SetTrayPicture();
    void CreateExternWindow();
    // The settings the engine read go into the window's controls.
    void LoadSettings();
    void SetVersionTitle();
    // Before the settings are saved: what Settings.ini keeps of the window goes to the
    // engine, and the user who closed is shown the saved plug-in path.
    void HandOverWindowSettings();
    void resizeEvent(QResizeEvent* e) override;
    // What Settings.ini keeps of the window goes to the engine (also for a save a moment
    // after the user changed something).
    void CollectWindowSettings();

signals:
    // The shutdown sequence has run and the window has closed.
    void closed();

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void buildFrame();
    void buildTray();
    void paintMainStrip(QPainter& p);
    void paintExternStrip(QPainter& p);
    // The colours of the current state's LEDs as the strips show them.
    const std::vector<std::uint8_t>& ledColours();
    std::vector<std::uint8_t> screenRgb_;
    void manualEntry();
    void setModeButtons(Mode running);
    // The pages of the modes.
    std::vector<ModePage*> modePages() const;
    template <class Page>
    Page* pageOf() const
    {
        for (ModePage* page : modePages_)
            if (auto* p = dynamic_cast<Page*>(page)) return p;
        return nullptr;
    }
    std::vector<ModePage*> modePages_;
    void showExtern(bool on);

    bool atStart_ = true;
    bool shutdownDone_ = false;
    bool closedBySystem_ = false;
    Engine::Ending ending_;
    bool noAudioBoxDue_ = false;
};

extern TMainForm* MainForm;

}  // namespace blinkora
