#include "NameValidator.h"

#include "core/models/PetState.h"

#include <QLineEdit>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <utility>

namespace {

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

// The edit from `before` to `after`, the cursor at `cursor` after it, kept within the name's bound: the longest
// start of what it put in that fits, cut between characters, and all of the name before and after it.
Edit boundedEdit(const QString& before, const QString& after, qsizetype cursor)
{
    auto [head, end] = editedSpan(before, after, std::clamp<qsizetype>(cursor, 0, after.size()));
    const QString rest = after.mid(end);
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, after);
    characters.setPosition(head);
    if (!characters.isAtBoundary())
        head = characters.toPreviousBoundary();
    for (qsizetype cut = end; cut > head;) {
        const QString kept = after.left(cut) + rest;
        if (withinBound(kept))
            return {kept, cut};
        characters.setPosition(cut);
        cut = characters.toPreviousBoundary();
    }
    const QString kept = after.left(head) + rest;
    return withinBound(kept) ? Edit{kept, head} : Edit{before, std::min(head, before.size())};
}

} // namespace

NameValidator::NameValidator(QLineEdit* field) : QValidator(field), m_shown(field->text())
{
    // Each change is validated before the field announces it, so this is the text the next edit starts from.
    connect(field, &QLineEdit::textChanged, this, [this](const QString& text) { m_shown = text; });
}

void NameValidator::install(QLineEdit* field)
{
    // A paste comes in cut to twice the bound's length in units before it is validated: a huge one costs
    // nothing, and the characters that end at the bound come in whole, so they are cut between.
    field->setMaxLength(int(2 * PetState::kMaxNameUnits));
    field->setValidator(new NameValidator(field));
}

QValidator::State NameValidator::validate(QString& input, int& pos) const
{
    const Edit kept = boundedEdit(m_shown, input, pos);
    if (kept.text == input)
        return Acceptable;
    // Nothing of the edit fits: the field undoes it, and keeps its cursor and selection as they were.
    if (kept.text == m_shown)
        return Invalid;
    input = kept.text;
    pos = int(kept.cursor);
    return Acceptable;
}
