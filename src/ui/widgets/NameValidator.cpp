#include "NameValidator.h"

#include "core/models/PetState.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// A paste is cut to twice the bound's length in units before it is fitted: a huge one costs nothing, and the
// characters that end at the bound come in whole, so they are cut between.
constexpr qsizetype kPasteUnits = 2 * PetState::kMaxNameUnits;

// What an edit keeps of the text it makes: the text and the cursor after it.
struct Edit
{
    QString text;
    qsizetype cursor = 0;
};

bool withinBound(const QString& name)
{
    return PetState::boundedName(name).size() == name.size();
}

// Where the edit from `before` to `after` starts, and where what it put in ends in `after`. The text after the
// cursor is what the edit left alone when `before` ends with it, so an edit inside a run of one letter is placed
// where it was made.
std::pair<qsizetype, qsizetype> editedSpan(const QString& before, const QString& after, qsizetype cursor)
{
    const QStringView rest = QStringView(after).mid(cursor);
    qsizetype tail = rest.size();
    if (!QStringView(before).endsWith(rest)) {
        tail = 0;
        while (tail < before.size() && tail < after.size() &&
               before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail))
            ++tail;
    }
    const qsizetype shared = std::min(before.size(), after.size()) - tail;
    qsizetype head = 0;
    while (head < shared && before.at(head) == after.at(head))
        ++head;
    return {head, after.size() - tail};
}

// `after`, where an edit put in what stands from `head` to `end`, kept within the name's bound: the longest start
// of what the edit put in that fits, cut between characters, and all of the name before and after it. None when
// the name does not fit even without it.
std::optional<Edit> fittedEdit(const QString& after, qsizetype head, qsizetype end)
{
    const QString rest = after.mid(end);
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, after);
    characters.setPosition(head);
    if (!characters.isAtBoundary())
        head = characters.toPreviousBoundary();
    for (qsizetype cut = end; cut > head;) {
        const QString kept = after.left(cut) + rest;
        if (withinBound(kept))
            return Edit{kept, cut};
        characters.setPosition(cut);
        cut = characters.toPreviousBoundary();
    }
    const QString kept = after.left(head) + rest;
    return withinBound(kept) ? std::optional<Edit>(Edit{kept, head}) : std::nullopt;
}

// The edit from `before` to `after`, the cursor at `cursor` after it, kept within the name's bound.
Edit boundedEdit(const QString& before, const QString& after, qsizetype cursor)
{
    const auto [head, end] = editedSpan(before, after, std::clamp<qsizetype>(cursor, 0, after.size()));
    return fittedEdit(after, head, end).value_or(Edit{before, std::min(head, before.size())});
}

// Qt's line edit starts a new undo step once its cursor has moved: after this, the next edit is a step of its
// own, as Qt's own paste is.
void startUndoStep(QLineEdit& field)
{
    const int at = field.cursorPosition();
    const int aside = at > 0 ? at - 1 : at + 1;
    if (aside > field.text().size())
        return;
    field.setCursorPosition(aside);
    field.setCursorPosition(at);
}

} // namespace

NameValidator::NameValidator(QLineEdit* field) : QValidator(field), m_field(field), m_shown(field->text())
{
    // Each change is validated before the field announces it, so this is the text the next edit starts from.
    connect(field, &QLineEdit::textChanged, this, [this](const QString& text) { m_shown = text; });
}

void NameValidator::install(QLineEdit* field)
{
    // What comes in otherwise (a drop, an input method) is cut likewise before it is validated.
    field->setMaxLength(int(kPasteUnits));
    auto* validator = new NameValidator(field);
    field->setValidator(validator);
    field->installEventFilter(validator);
}

QValidator::State NameValidator::validate(QString& input, int& pos) const
{
    // Whatever an edit puts in comes in on one line.
    const QString line = PetState::oneLineName(input);
    const qsizetype cursor = line == input ? pos : PetState::oneLineName(input.left(pos)).size();
    const Edit kept = boundedEdit(m_shown, line, cursor);
    if (kept.text == input)
        return Acceptable;
    // Nothing of the edit fits: the field undoes it, and keeps its cursor and selection as they were.
    if (kept.text == m_shown)
        return Invalid;
    input = kept.text;
    pos = int(kept.cursor);
    return Acceptable;
}

bool NameValidator::eventFilter(QObject* watched, QEvent* event)
{
    // Every way the field pastes by itself, done here instead: a text the validator had to cut would go in as a
    // new text, which Ctrl+Z cannot undo.
    if (watched != m_field)
        return QValidator::eventFilter(watched, event);
    QClipboard& clipboard = *QGuiApplication::clipboard();
    switch (event->type()) {
    case QEvent::KeyPress:
        if (const auto* key = static_cast<QKeyEvent*>(event); key->matches(QKeySequence::Paste)) {
            // As in the field itself, Ctrl+Shift+Insert pastes the selection.
            const bool selection =
                key->key() == Qt::Key_Insert && key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
            paste(clipboard.text(selection ? QClipboard::Selection : QClipboard::Clipboard));
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        // The press put the cursor where the middle button went down.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton && clipboard.supportsSelection()) {
            m_field->deselect();
            paste(clipboard.text(QClipboard::Selection));
            return true;
        }
        break;
    case QEvent::ContextMenu:
        showMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    default:
        break;
    }
    return false;
}

void NameValidator::paste(const QString& text)
{
    const QString pasted = PetState::oneLineName(text).left(kPasteUnits);
    const bool replacing = m_field->hasSelectedText();
    const qsizetype start = replacing ? m_field->selectionStart() : m_field->cursorPosition();
    const qsizetype end = replacing ? m_field->selectionEnd() : start;
    const QString name = m_field->text();
    const QString after = name.left(start) + pasted + name.mid(end);
    const std::optional<Edit> kept = fittedEdit(after, start, start + pasted.size());
    // Nothing of it fits, or there is nothing: the field stays as it was.
    if (!kept || kept->cursor <= start)
        return;
    // Over a selection the field starts a new step by itself.
    if (!replacing)
        startUndoStep(*m_field);
    m_field->insert(after.mid(start, kept->cursor - start));
    startUndoStep(*m_field);
}

void NameValidator::showMenu(const QPoint& at)
{
    QMenu* menu = m_field->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A field not being typed in shows its name from the start, its cursor there; its menu's Paste adds at the
    // end of the name, where a click at the end would put the cursor.
    const bool idle = !m_field->hasFocus();
    for (QAction* action : menu->actions()) {
        if (action->text().section(u'\t', 0, 0) != QLineEdit::tr("&Paste"))
            continue;
        action->disconnect(m_field);
        connect(action, &QAction::triggered, this, [this, idle] {
            if (idle)
                m_field->end(false);
            paste(QGuiApplication::clipboard()->text());
        });
    }
    menu->popup(at);
}
