#include "FormParts.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QTextBlock>
#include <QKeyEvent>

#include <memory>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QSignalBlocker>
#include <QSpinBox>

#include "platform/Errors.h"
#include "ui/FrmAddItm.h"
#include "ui/widgets/ErrorBox.h"

namespace blinkora {
namespace {
// Calls back when Enter is released, but only if it was also pressed in this edit. If Enter was
// pressed in another window that then closed, its release may land here and is ignored. The filter
// answers false throughout, so the edit still handles its keys as usual.
class EnterFilter : public QObject {
public:
    EnterFilter(QLineEdit* edit, std::function<void()> onEnter) : QObject(edit), onEnter_(std::move(onEnter)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Once the focus is gone the release may go elsewhere, so a press from before no longer
        // counts.
        if (e->type() == QEvent::FocusOut) down_ = false;
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if (e->type() == QEvent::KeyPress) {
            down_ = true;
        } else if (!key->isAutoRepeat()) {
            // The flag is cleared before the callback runs, so the state is already right if the
            // callback opens a window or moves the focus.
            const bool downHere = down_;
            down_ = false;
            if (downHere) Guarded(onEnter_);
        }
        return false;
    }

private:
    std::function<void()> onEnter_;
    bool down_ = false;
};
}  // namespace

void OnRowsChanged(QListWidget* list, QObject* context, const std::function<void()>& changed)
{
    // Covers insertion, removal, moving, changed text and a full reset. One action by the user may
    // raise more than one of these, so the callback must bear being called repeatedly.
    QAbstractItemModel* rows = list->model();
    QObject::connect(rows, &QAbstractItemModel::rowsInserted, context, changed);
    QObject::connect(rows, &QAbstractItemModel::rowsRemoved, context, changed);
    QObject::connect(rows, &QAbstractItemModel::rowsMoved, context, changed);
    QObject::connect(rows, &QAbstractItemModel::dataChanged, context, changed);
    QObject::connect(rows, &QAbstractItemModel::modelReset, context, changed);
}

// The handlers keep references to commands and mode, so both must outlive the memo.
QPlainTextEdit* linesMemo(QWidget* page, const char* name, bool wrap, QRect where, CommandLayer& commands, const ConditionMode& mode)
{
    QPlainTextEdit* m = memo(page, name, wrap, where.x(), where.y(), where.width(), where.height());
    m->setPlainText(MemoText(mode.Lines()));
    // Both handlers need this flag after the function has returned, so it is shared on the heap
    // and freed with the last of them.
    auto showing = std::make_shared<bool>(false);
    QObject::connect(m, &QPlainTextEdit::textChanged, m, [m, &commands, &mode, showing] {
        if (*showing) return;
        // Refused while it is typed: said on the memo, not in a box at every key.
        const CommandOutcome out = CommandLayer::Run([&] { commands.SetLines(mode.mode(), SplitLines(m->toPlainText())); });
        // A bad argument leaves the typed text alone and marks the memo with a red border and the
        // reason as tooltip; the next accepted text clears both.
        if (!out.done && out.kind == CommandError::Kind::BadArgument) {
            m->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 2px solid #d02020; }"));
            m->setToolTip(out.message);
            return;
        }
        m->setStyleSheet({});
        m->setToolTip({});
        if (!out.done) ReportError(out.message);
    });
    // Lines the memo gave come back: it shows them already (and keeps its cursor).
    QObject::connect(&commands, &CommandLayer::linesChanged, m, [m, &mode, showing](Mode changed) {
        // The text is refilled only if its lines differ, because setPlainText would move the
        // cursor to the start and drop the undo history.
        if (changed != mode.mode() || SplitLines(m->toPlainText()) == mode.Lines()) return;
        *showing = true;
        m->setPlainText(MemoText(mode.Lines()));
        m->setStyleSheet({});
        m->setToolTip({});
        *showing = false;
    });
    auto* insert = new QAction(QCoreApplication::translate("FormParts", "Vložit efekt…"), m);
    insert->setObjectName("InsertEffect");
    QObject::connect(insert, &QAction::triggered, m, guard([m, &mode] {
        if (!AddItm) return;
        const QString line = m->textCursor().block().text();
        // The first word of the line is the effect now in place: "ab 10 20" gives "ab".
        const QString effect = AddItm->EffectForLine(mode.mode(), line.section(' ', 0, 0));
        if (!effect.isEmpty()) PutEffectIntoLine(m, effect);
    }));
    m->addAction(insert);
    m->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(m, &QWidget::customContextMenuRequested, m, [m, insert](const QPoint& at) {
        QMenu* menu = m->createStandardContextMenu(at);
        menu->addSeparator();
        menu->addAction(insert);
        // popup() returns at once, so the menu can't be deleted here and has to delete itself when
        // it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m->viewport()->mapToGlobal(at));
    });
    return m;
}

void PutEffectIntoLine(QPlainTextEdit* memo, const QString& effect)
{
    QTextCursor c = memo->textCursor();
    c.movePosition(QTextCursor::StartOfBlock);
    const QString line = c.block().text();
    // Only the first word is replaced. For "old 50 60" the space is at 3, so " 50 60" is kept and
    // "new" gives "new 50 60"; a line without a space becomes "new ", ready for more typing.
    const qsizetype state = line.indexOf(' ');
    // The selection ends before the line break, so inserting over it leaves the neighbouring lines
    // alone.
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QString put = effect;
    if (state >= 0)
        put += line.mid(state);
    else
        put += ' ';
    c.insertText(put);
    memo->setTextCursor(c);
}

void OnEnterReleased(QLineEdit* edit, std::function<void()> onEnter)
{
    // The filter is made a child of the edit and is deleted with it, so the caller keeps nothing.
    edit->installEventFilter(new EnterFilter(edit, std::move(onEnter)));
}

QWidget* ControlField(QWidget* parent, CommandLayer& commands, const char* control, QRect where)
{
    const CommandRow* row = CommandRowOf(QLatin1String(control));
    if (!row || !row->control.read || row->args.size() != 1) return nullptr;
    const ControlInfo& c = row->control;
    const QString arg = QLatin1String(row->args.front().name);
    auto now = [row, &commands] { return row->control.read(commands.View()); };
    // A refused value is told, and the field goes back to the value in force.
    auto send = [row, &commands, arg](const QString& value, const std::function<void()>& showAgain) {
        const CommandOutcome done = commands.Call(*row, {{arg, value}});
        if (!done.done) {
            // Once the program ends, the window going away has nobody to tell.
            if (!commands.Ending()) ShowErrorBox(done.message);
            showAgain();
        }
    };
    QWidget* field = nullptr;
    std::function<void()> show;
    if (c.kind == ControlKind::Switch) {
        auto* box = new QCheckBox(parent);
        show = [box, now] {
            const QSignalBlocker quiet(box);
            box->setChecked(now().toBool());
        };
        QObject::connect(box, &QCheckBox::toggled, box, [send, show](bool on) { send(on ? "1" : "0", show); });
        field = box;
    } else if (c.kind == ControlKind::Number && c.step < 1) {
        auto* spin = new QDoubleSpinBox(parent);
        spin->setRange(c.min, c.max);
        spin->setSingleStep(c.step);
        show = [spin, now] {
            const QSignalBlocker quiet(spin);
            spin->setValue(now().toDouble());
        };
        QObject::connect(spin, &QDoubleSpinBox::valueChanged, spin, [send, show](double v) { send(QString::number(v), show); });
        field = spin;
    } else if (c.kind == ControlKind::Number || c.kind == ControlKind::Choice) {
        auto* spin = new QSpinBox(parent);
        spin->setRange(int(c.min), c.kind == ControlKind::Choice ? 999 : int(c.max));
        show = [spin, now] {
            const QSignalBlocker quiet(spin);
            spin->setValue(now().toInt());
        };
        QObject::connect(spin, &QSpinBox::valueChanged, spin, [send, show](int v) { send(QString::number(v), show); });
        field = spin;
    } else {
        auto* line = new QLineEdit(parent);
        show = [line, now] {
            if (line->text() != now().toString()) line->setText(now().toString());
        };
        QObject::connect(line, &QLineEdit::editingFinished, line, [line, send, show] { send(line->text(), show); });
        field = line;
    }
    place(field, control, where.x(), where.y(), where.width(), where.height());
    if (c.label) field->setAccessibleName(QCoreApplication::translate("Controls", c.label));
    if (c.hint) field->setToolTip(QCoreApplication::translate("Controls", c.hint));
    show();
    FollowControl(commands, field, control, show);
    return field;
}

}  // namespace blinkora
