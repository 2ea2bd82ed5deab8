#include "FrmPresets.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QVBoxLayout>

#include "engine/controls/Commands.h"
#include "platform/Errors.h"
#include "ui/FormParts.h"
#include "ui/widgets/ErrorBox.h"

namespace blinkora {

TfrmPresets::TfrmPresets(CommandLayer& commands, QWidget* parent) : QDialog(parent), commands_(commands)
{
    setObjectName("frmPresets");
    setWindowTitle(tr("Předvolby"));
    PresetList = named(new QListWidget(this), "PresetList");
    PresetList->setAccessibleName(tr("Předvolby"));
    PresetRecall = named(new QPushButton(tr("Vyvolat"), this), "PresetRecall");
    PresetSave = named(new QPushButton(tr("Uložit současný vzhled jako…"), this), "PresetSave");
    PresetRename = named(new QPushButton(tr("Přejmenovat…"), this), "PresetRename");
    PresetDelete = named(new QPushButton(tr("Smazat"), this), "PresetDelete");
    PresetClose = named(new QPushButton(tr("Zavřít"), this), "PresetClose");
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {PresetRecall, PresetSave, PresetRename, PresetDelete}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(PresetClose);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(PresetList, 1);
    layout->addLayout(buttons);
    resize(420, 300);
    connect(PresetRecall, &QPushButton::clicked, this, guard([this] { PresetRecallClick(); }));
    connect(PresetList, &QListWidget::itemDoubleClicked, this, guard([this] { PresetRecallClick(); }));
    connect(PresetSave, &QPushButton::clicked, this, guard([this] { PresetSaveClick(); }));
    connect(PresetRename, &QPushButton::clicked, this, guard([this] { PresetRenameClick(); }));
    connect(PresetDelete, &QPushButton::clicked, this, guard([this] { PresetDeleteClick(); }));
    connect(PresetClose, &QPushButton::clicked, this, &QDialog::accept);
    // Changed anywhere (the page, the bus, Home Assistant): the list follows.
    connect(&commands_, &CommandLayer::presetsChanged, this, [this] { showPresets(); });
    showPresets();
}

void TfrmPresets::showPresets()
{
    const QString before = chosen();
    PresetList->clear();
    PresetList->addItems(commands_.PresetNames());
    const auto found = PresetList->findItems(before, Qt::MatchExactly);
    PresetList->setCurrentRow(found.isEmpty() ? 0 : PresetList->row(found.first()));
    for (QPushButton* b : {PresetRecall, PresetRename, PresetDelete}) b->setEnabled(PresetList->count() > 0);
}

void TfrmPresets::choose(const QString& name)
{
    if (const auto found = PresetList->findItems(name, Qt::MatchExactly); !found.isEmpty()) PresetList->setCurrentItem(found.first());
}

QString TfrmPresets::chosen() const { return PresetList->currentItem() ? PresetList->currentItem()->text() : QString(); }

// Each refusal is told with the layer's reason; nothing changes.
void TfrmPresets::PresetRecallClick()
{
    if (const CommandOutcome done = CommandLayer::Run([&] { commands_.RecallPreset(chosen()); }); !done.done) ShowErrorBox(done.message);
}

void TfrmPresets::PresetSaveClick()
{
    bool ok = false;
    const QString name = QInputDialog::getText(this, tr("Uložit vzhled"), tr("Jméno předvolby (písmena, číslice, - a _):"), QLineEdit::Normal,
                                               chosen(), &ok).trimmed();
    if (!ok) return;
    if (commands_.PresetNames().contains(name) &&
        QMessageBox::question(this, tr("Uložit vzhled"), tr("Předvolba %1 už je. Nahradit ji?").arg(name)) != QMessageBox::Yes)
        return;
    if (const CommandOutcome done = CommandLayer::Run([&] { commands_.SavePreset(name); }); !done.done) return ShowErrorBox(done.message);
    choose(name);
}

void TfrmPresets::PresetRenameClick()
{
    bool ok = false;
    const QString from = chosen();
    const QString to = QInputDialog::getText(this, tr("Přejmenovat předvolbu"), tr("Nové jméno:"), QLineEdit::Normal, from, &ok).trimmed();
    if (!ok) return;
    if (const CommandOutcome done = CommandLayer::Run([&] { commands_.RenamePreset(from, to); }); !done.done) return ShowErrorBox(done.message);
    choose(to);
}

void TfrmPresets::PresetDeleteClick()
{
    const QString name = chosen();
    if (QMessageBox::question(this, tr("Smazat předvolbu"), tr("Smazat předvolbu %1?").arg(name)) != QMessageBox::Yes) return;
    if (const CommandOutcome done = CommandLayer::Run([&] { commands_.DeletePreset(name); }); !done.done) ShowErrorBox(done.message);
}

}  // namespace blinkora
