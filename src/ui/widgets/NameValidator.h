#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

// Keeps a name field within the name's bound (PetState::boundedName) without cutting the name around an edit:
// what an edit puts in is cut between characters where the whole would pass the bound, and an edit that can
// put nothing in is refused, so a key typed into a full name changes nothing and the cursor stays. Main thread
// only.
class NameValidator final : public QValidator
{
    Q_OBJECT
public:
    // Bounds every edit of `field` from now on; the validator is the field's child.
    static void install(QLineEdit* field);

    State validate(QString& input, int& pos) const override;

private:
    explicit NameValidator(QLineEdit* field);

    // The field's text before the edit being validated.
    QString m_shown;
};
