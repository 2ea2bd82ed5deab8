#pragma once
// The main window: the navigation list, the seven pages, the LED strip and the status
// panel; owner of the LED output path, the plug-ins and the program's lifecycle.
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QTextBrowser>
#include <QToolButton>
#include <QSet>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "modes/Sequence.h"
#include "output/ColorText.h"
#include "output/PluginHost.h"
#include "platform/Controls.h"
#include "platform/AudioIO.h"
#include "platform/MessageTimer.h"
#include "platform/SystemLoad.h"
#include "platform/QProgressBar.h"

namespace blinkora {

class TMainForm : public QWidget {
    Q_OBJECT
public:
    // Builds the controls and runs the start sequence; arguments is the command line
    // (the program, then an optional scheme file).
    explicit TMainForm(const QStringList& arguments, QWidget* parent = nullptr);
    ~TMainForm() override;

    // LED output.
    std::string CurrentFormat;
    bool ShowExtern = false;
    void SendFormat(std::string_view format);
    void PaintLEDs(std::string_view format);
    void SetLEDCount();
    // The LED count N held by LEDNumber.
    int LedCount();

    // Output plug-ins.
    PluginHost Host;
    std::string PluginName;  // the saved path of the plug-in to make current at start
    void LoadPlugins();
    void ChoosePlugin();

    // Run modes; every start and stop operation goes through StopAll. Which mode runs
    // shows only in the mode timers that run and in the buttons' enabled states.
    enum class ModeButtons { AtStart, Idle, Custom, Keyboard, Music, CpuRam };
    void StopAll();
    void SetModeButtons(ModeButtons state);
    void StartCustomPlay();
    void PrehratDoluClick();
    void PrehratNahoruClick();
    void StartKeyboardClick();
    void StartByMusicClick();
    void StartCPUClick();
    void Stop1Click();
    void Stop2Click();
    void Stop3Click();
    void Stop4Click();
    void SpeedButton3Click();

    // The custom sequence.
    std::int32_t SequenceIndex = 0;
    TPlayDirection PlayDirection = TPlayDirection::Down;
    void StepDown();
    void StepUp();
    void TmrTimer();

    // The condition lines and the keyboard and mouse mode.
    void EvaluateKeyLine(std::string_view line, std::int32_t keyCode);
    void PollKeys();
    void KeyTmrTimer();
    void StopKeyboardGainTimer();
    void ZhasnoutTimeKeyUp(int key);
    void Button4Click();

    // The music mode.
    std::int32_t SoundLevel = 0;
    std::int16_t SoundGain = 0;
    TAudioIn* AudioIn1;
    TAudioOut* AudioOut1;
    bool AudioIn1BufferFilled(const char* buffer, int size);
    bool AudioOut1FillBuffer(char* buffer, int size);
    void EvaluateSoundLine(std::string_view line, double level);
    void MusicTimer();
    void MusicEditKeyUp(QLineEdit* edit, int key);

    // The CPU and RAM mode.
    std::int32_t CpuLoad = 0;
    std::int32_t RamLoad = 0;
    void EvaluateCpuRamLine(std::string_view line);
    void CPURAMTmrTimer();
    void SpeedButton10Click();
    void SpeedButton11Click();

    // The external window and the colour list.
    void CheckBox1Click();
    void CheckBox2Click();
    void TrackBar1Change();
    void SpeedButton2Click();
    void SpeedButton4Click();
    void BarvyDblClick();
    void BarvyDragDrop(int target);
    void Button2Click();
    void setBackColor(TColor value);
    TColor backColorValue() const { return backColorValue_; }
    // The one colour dialog of the colour list and the background; made when first used,
    // it remembers the colour it last returned.
    QColorDialog* ColorDialog();
    // The item index of ComboBox1: typed text that is no item is -1.
    int ComboBox1Index() const;
    // Settings.ini beside the executable.
    QString SettingsPath() const;

    // Scheme files.
    void VlozitDoSestavyClick();
    void NahratJakoSestavuClick();
    void SmazatRadkyClick();
    void UlozitSestavuClick();
    QString SchemesFolder() const;

    // The sequence editor.
    void SpeedButton6Click();
    void SpeedButton5Click();
    void SpeedButton7Click();
    void SestavaDblClick();
    void SestavaDragDrop(int target);
    void SpeedButton8Click();

    // Lifecycle.
    void FormCreate();
    void FormClose();
    void HideToTray();
    // A close asked for by the system (a signal, the end of the desktop session) rather
    // than by the user.
    void CloseFromSystem();
    bool closedBySystem() const { return closedBySystem_; }

    // Handlers, in the order the user meets them.
    void ListView1Change();
    void ListView1Click();
    void TabTMRTimer();
    void Timer1Timer();
    void TrayIconClick();
    void Zobrazit1Click();
    void MenuItem1Click();
    void StrPanelDblClick();
    void PaintBox1DblClick();
    void SpeedButton1Click();
    void PluginMenuItemClick(QAction* item);
    void Button1Click();
    void Button3Click();
    void SetToStartClick();
    void DeleteFromStartClick();
    void WebLinkClick();

    // Controls outside the pages.
    QLabel* Image3;
    QToolButton* SpeedButton9;
    QListWidget* ListView1;
    TPageControl* PageControl1;
    TPanel* StrPanel;
    TPaintBox* PaintBox1 = nullptr;
    QToolButton* SpeedButton3;

    // Page 0: custom sequence.
    QListWidget* SestavyFB;
    QPushButton* VlozitDoSestavy;
    QPushButton* NahratJakoSestavu;
    QPushButton* SmazatRadky;
    QPushButton* UlozitSestavu;
    TDragListBox* Sestava;
    QToolButton* SpeedButton6;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton7;
    QToolButton* SpeedButton8;
    QToolButton* PrehratDolu;
    QToolButton* PrehratNahoru;
    QToolButton* Stop1;

    // Page 1: keyboard and mouse.
    QLineEdit* ZhasnoutTime;
    QLabel* KeyAc;
    QPlainTextEdit* KeyPodminky;
    QPushButton* Button4;
    QToolButton* StartKeyboard;
    QToolButton* Stop2;

    // Page 2: music.
    TQProgressBar* FBVUMeter1;
    QLabel* Label22;
    QLabel* Label23;
    QPlainTextEdit* Podminky;
    QLineEdit* Edit8;
    QLineEdit* Edit7;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLineEdit* Edit5;
    QLineEdit* Edit6;
    QToolButton* StartByMusic;
    QToolButton* Stop3;

    // Page 3: CPU and RAM.
    QLabel* Label7;
    QLabel* Label9;
    TQProgressBar* CPUProg;
    TQProgressBar* RAMProg;
    QPlainTextEdit* Podminky2;
    QToolButton* SpeedButton10;
    QToolButton* SpeedButton11;
    QToolButton* StartCPU;
    QToolButton* Stop4;

    // Page 4: settings.
    QLineEdit* LEDNumber;
    QLineEdit* OffFormat;
    QPushButton* SpeedButton1;
    QPushButton* Button1;
    QCheckBox* SendOff;
    QFrame* Panel1;
    QPushButton* Button2;
    TDragListBox* Barvy;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton4;
    QCheckBox* MinimizeOnStart;
    QPushButton* SetToStart;
    QPushButton* DeleteFromStart;
    QComboBox* ComboBox1;
    QPushButton* Button3;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QSlider* TrackBar1;

    // Page 5: help; page 6: about.
    QTextBrowser* hELP;
    QPlainTextEdit* Memo2;
    QLabel* Label25;
    QLabel* Label28;
    QLabel* Label30;
    QLabel* Image2;

    // Non-visual parts.
    QMenu* Plugs;
    QSystemTrayIcon* TrayIcon;
    QMenu* TrayMenu;
    QAction* Zobrazit1;
    QAction* MenuItem1;
    QAction* UkoncitItem;
    MessageTimer* Timer1;
    MessageTimer* TabTMR;
    MessageTimer* Tmr;
    MessageTimer* KeyTmr;
    MessageTimer* StopKeyboardGain;
    MessageTimer* Music;
    MessageTimer* CPURAMTmr;

    // The background colour of the LED strips (the swatch Panel1).
    QColor backColor() const;

signals:
    // The shutdown sequence has run and the window has closed.
    void closed();

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildControls();
    void buildCustomPage(QWidget* page);
    void buildKeyboardPage(QWidget* page);
    void buildMusicPage(QWidget* page);
    void buildCpuPage(QWidget* page);
    void buildSettingsPage(QWidget* page);
    void buildHelpPage(QWidget* page);
    void buildAboutPage(QWidget* page);
    void buildTray();
    void paintMainStrip(QPainter& p);
    void manualEntry();
    void step(TPlayDirection direction);
    void startPlay(TPlayDirection direction);
    void SestavaDrawItem(QPainter& p, const QRect& rect, const QString& text);
    // The wave input of the music mode.
    void StartWaveInput();
    void StopWaveInputGracefully();

public:
    // Start sequence steps.
    void RegisterSchemeTypes();
    void SetTrayPicture();
    void CreateExternWindow();
    void LoadSettings();
    void InitCurrentFormat();
    void OpenSchemeFolder();
    void OpenAudioOutput();
    void SetVersionTitle();
    void LoadHelp();
    void OpenCommandLineOrAutoStart();

    // Shutdown sequence steps.
    void SaveSettings();
    void ReleaseDevices();

private:

    QStringList arguments_;
    TColor backColorValue_ = 0;
    QColorDialog* colorDialog_ = nullptr;
    std::optional<TColor> chooseColor();
    QColor backColor_ = Qt::black;
    void paintExternStrip(QPainter& p);
    QString selectedScheme() const;
    std::vector<std::optional<QColor>> ledColors();
    int lastLedCount_ = 8;
    bool sequenceErrorShown_ = false;
    // The memo lines as the evaluators read them, kept up to date with each edit.
    std::vector<std::string> keyLines_;
    std::vector<std::string> soundLines_;
    std::vector<std::string> cpuLines_;
    // A mode reports each recurring error once while it runs; a changed one is new.
    QSet<QString> reportedModeErrors_;
    // The edit in which Enter last went down: only its own key-up applies the edit.
    QObject* enterDownIn_ = nullptr;
    std::unique_ptr<CpuUsage> cpuUsage_;
    void reportModeError(const QString& message, std::string_view line);
    std::string_view evaluatingLine_;  // the line an evaluation pass is at
    bool keyDisplayReported_ = false;
    bool shutdownDone_ = false;
    bool closedBySystem_ = false;
};

extern TMainForm* MainForm;

}  // namespace blinkora
