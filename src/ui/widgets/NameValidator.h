#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;
class QPoint;

// Keeps a name field to the name's rules (PetState::boundedName, PetState::oneLineName) without cutting the name
// around an edit: what an edit puts in is cut between characters where the whole would pass the bound, and an
// edit that can put nothing in is refused, so a key typed into a full name changes nothing and the cursor stays.
// A paste (its keys, a middle-click, the field's menu) goes in already cut and on one line, as one step that
// Ctrl+Z undoes; the menu's Paste in a field that is not being typed in adds at the end of the name. Main thread
// only.
class NameValidator final : public QValidator
{
    Q_OBJECT
public:
    // Bounds every edit of `field` from now on; the validator is the field's child.
    static void install(QLineEdit* field);

    State validate(QString& input, int& pos) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit NameValidator(QLineEdit* field);

    // Puts what of `text` fits in place of the field's selection, or at its cursor.
    void paste(const QString& text);
    void showMenu(const QPoint& at);

    QLineEdit* m_field;
    // The field's text before the edit being validated.
    QString m_shown;
};
