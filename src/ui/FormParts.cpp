#include "FormParts.h"

#include <QEvent>
#include <QKeyEvent>

#include <memory>

#include "platform/Errors.h"

namespace blinkora {
namespace {
class EnterFilter : public QObject {
public:
    EnterFilter(QLineEdit* edit, std::function<void()> onEnter) : QObject(edit), onEnter_(std::move(onEnter)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusOut) down_ = false;
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if (e->type() == QEvent::KeyPress) {
            down_ = true;
        } else if (!key->isAutoRepeat()) {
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
    QAbstractItemModel* rows = list->model();
    QObject::connect(rows, &QAbstractItemModel::rowsInserted, context, changed);
    QObject::connect(rows, &QAbstractItemModel::rowsRemoved, context, changed);
    QObject::connect(rows, &QAbstractItemModel::rowsMoved, context, changed);
    QObject::connect(rows, &QAbstractItemModel::dataChanged, context, changed);
    QObject::connect(rows, &QAbstractItemModel::modelReset, context, changed);
}

QPlainTextEdit* linesMemo(QWidget* page, const char* name, bool wrap, QRect where, CommandLayer& commands, const ConditionMode& mode)
{
    QPlainTextEdit* m = memo(page, name, wrap, where.x(), where.y(), where.width(), where.height());
    m->setPlainText(MemoText(mode.Lines()));
    auto showing = std::make_shared<bool>(false);
    QObject::connect(m, &QPlainTextEdit::textChanged, m, guard([m, &commands, &mode, showing] {
                         if (!*showing) commands.SetLines(mode.mode(), SplitLines(m->toPlainText()));
                     }));
    // Lines the memo gave come back: it shows them already (and keeps its cursor).
    QObject::connect(&commands, &CommandLayer::linesChanged, m, [m, &mode, showing](Mode changed) {
        if (changed != mode.mode() || SplitLines(m->toPlainText()) == mode.Lines()) return;
        *showing = true;
        m->setPlainText(MemoText(mode.Lines()));
        *showing = false;
    });
    return m;
}

void OnEnterReleased(QLineEdit* edit, std::function<void()> onEnter)
{
    edit->installEventFilter(new EnterFilter(edit, std::move(onEnter)));
}

}  // namespace blinkora
