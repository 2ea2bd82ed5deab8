#pragma once
// The presets, as the custom page opens them: the list of named looks, one recalled with a
// double click or "Vyvolat", the current look saved under a name, one renamed or deleted.
// Every change goes through the command layer, which checks it and says why it refuses.
#include <QDialog>
#include <QListWidget>
#include <QPushButton>

namespace blinkora {

class CommandLayer;

class TfrmPresets : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPresets(CommandLayer& commands, QWidget* parent = nullptr);
    QListWidget* PresetList;
    QPushButton* PresetRecall;
    QPushButton* PresetSave;
    QPushButton* PresetRename;
    QPushButton* PresetDelete;
    QPushButton* PresetClose;
    void PresetRecallClick();
    void PresetSaveClick();
    void PresetRenameClick();
    void PresetDeleteClick();

private:
    void showPresets();
    QString chosen() const;
    void choose(const QString& name);
    CommandLayer& commands_;
};

}  // namespace blinkora
