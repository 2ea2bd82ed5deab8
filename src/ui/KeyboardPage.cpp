#include "KeyboardPage.h"

#include "engine/modes/ModeTable.h"
#include "engine/settings/TextLines.h"
#include "platform/Errors.h"
#include "platform/KeyState.h"
#include "ui/FormParts.h"
#include "ui/KeyFrm.h"
#include "ui/ModePages.h"

namespace blinkora {

namespace {
const bool registered = RegisterModePage(Mode::Keyboard, [](QWidget* sheet, CommandLayer& commands) -> ModePage* { return new KeyboardPage(sheet, commands); });
}  // namespace

KeyboardPage::KeyboardPage(QWidget* page, CommandLayer& commands)
    : ModePage(page, Mode::Keyboard), commands_(commands), engine_(commands.View())
{
    const KeyboardMode& mode = engine_.Keyboard;
    label(page, tr("Zhasnout každých:"), 8, 10, 104);
    ZhasnoutTime = edit(page, "ZhasnoutTime", "50", 112, 8, 48, 18);
    ZhasnoutTime->setFrame(false);
    connect(ZhasnoutTime, &QLineEdit::textChanged, this, [this](const QString& t) { commands_.SetGainText(t); });
    OnEnterReleased(ZhasnoutTime, whileOpen(commands_, [this] { ZhasnoutTimeKeyUp(); }));
    label(page, tr("ms"), 164, 10, 30);
    KeyAc = place(new QLabel("0", page), "KeyAc", 395, 6, 100, 16);
    KeyAc->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextColor(KeyAc, Qt::red);
    connect(&commands_, &CommandLayer::keySeen, KeyAc, [this](int code) { KeyAc->setText(QString::number(code)); });
    KeySource = place(new QLabel(page), "KeySource", 200, 10, 190, 16);
    KeySource->setText(KeyState::WantsKernelDevices() ? tr("Klávesy: jádro (%1)").arg(mode.Devices)
                                                      : tr("Klávesy: XInput2 (X11)"));
    connect(&commands_, &CommandLayer::keySourceOpened, KeySource, [this](const QString& name) {
        if (!name.isEmpty()) KeySource->setText(tr("Klávesy: ") + name);
    });
    label(page, tr("Podmínky:"), 8, 34);
    KeyPodminky = linesMemo(page, "KeyPodminky", true, {8, 50, 300, 220}, commands_, mode);
    Button4 = button(page, "Button4", tr("Zjistit číslo klávesy"), 320, 50, 174, 26);
    connect(Button4, &QPushButton::clicked, this, guard([this] { Button4Click(); }));
    OffAfterFlash = place(new QCheckBox(tr("Zhasnout až od bliknutí"), page), "OffAfterFlash", 320, 84, 174, 20);
    OffAfterFlash->setToolTip(tr("Interval „Zhasnout každých“ počítat od posledního bliknutí, takže každé bliknutí trvá celý interval"));
    connect(OffAfterFlash, &QCheckBox::toggled, this, guard([this](bool on) { commands_.SetOffAfterFlash(on); }));
    connect(&commands_, &CommandLayer::optionsChanged, this, [this] { showValues(); });
    FollowControl(commands_, OffAfterFlash, "offafterflash", [this] { showValues(); });
    StartKeyboard = speedButton(page, "StartKeyboard", tr("Start"), 320, 244, 84, 26, tr("Spustit"));
    Stop2 = speedButton(page, "Stop2", tr("Stop"), 410, 244, 84, 26, tr("Zastavit"));
    connect(StartKeyboard, &QToolButton::clicked, this, guard([this] { StartKeyboardClick(); }));
    connect(Stop2, &QToolButton::clicked, this, guard([this] { Stop2Click(); }));
}

void KeyboardPage::showValues()
{
    if (ZhasnoutTime->text() != engine_.Keyboard.GainText) ZhasnoutTime->setText(engine_.Keyboard.GainText);
    const QSignalBlocker quiet(OffAfterFlash);
    OffAfterFlash->setChecked(engine_.Keyboard.OffAfterFlash);
}

void KeyboardPage::ZhasnoutTimeKeyUp() { commands_.ApplyGain(); }

void KeyboardPage::Button4Click() { frmKey->exec(); }

void KeyboardPage::StartKeyboardClick() { commands_.Start(StartName(mode())); }

void KeyboardPage::Stop2Click() { commands_.Stop(); }

void KeyboardPage::SetModeButtons(Mode running, bool)
{
    StartKeyboard->setEnabled(running == Mode::None);
    Stop2->setEnabled(running == Mode::Keyboard);
}

}  // namespace blinkora
