/*
 * Collects a user name and a password and hands them out through a signal. Both text fields feed
 * one check that enables the Connect button; the button and Return lead to submit(), which empties
 * the password field, emits, and then releases its own copy. The destructor empties the field the
 * same way, so a password typed but not submitted is dropped too. Neither submitting nor
 * cancelling hides the form here; that is left to the receivers of the signals.
 */
#include "viewer/SignInForm.h"

#include "platform/SecretText.h"
#include "ui/common/TextStyle.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SignInForm::SignInForm(const QString& macName, const QString& user, QWidget* parent)
    : RoundedPanel(12, std::nullopt, parent)
{
    setObjectName(QStringLiteral("signInForm"));
    setFixedWidth(300);

    auto* title = new QLabel(tr("Sign in to %1").arg(macName));
    title->setObjectName(QStringLiteral("signInTitle"));
    title->setFont(textStyleFont(TextStyle::headline));
    title->setWordWrap(true);
    // QLabel otherwise detects rich text by itself, and a name that looks like markup would be
    // rendered instead of shown.
    title->setTextFormat(Qt::PlainText);

    m_rejected = new QLabel;
    m_rejected->setTextFormat(Qt::PlainText); // a server's reason is shown as it is
    m_rejected->setObjectName(QStringLiteral("signInRejected"));
    m_rejected->setFont(textStyleFont(TextStyle::callout));
    m_rejected->setWordWrap(true);
    setTextColor(m_rejected, namedColor(NamedColor::orange));
    m_rejected->hide();

    m_user = new QLineEdit(user);
    m_user->setObjectName(QStringLiteral("signInUser"));
    m_user->setPlaceholderText(tr("User name"));
    m_user->setAccessibleName(tr("User name"));

    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("signInPassword"));
    m_password->setPlaceholderText(tr("Password"));
    m_password->setAccessibleName(tr("Password"));
    m_password->setEchoMode(QLineEdit::Password);

    m_remember = new QCheckBox(tr("Remember password"));
    m_remember->setObjectName(QStringLiteral("signInRemember"));
    m_remember->setChecked(true);

    auto* cancel = new QPushButton(tr("Cancel"));
    cancel->setObjectName(QStringLiteral("signInCancel"));
    cancel->setAutoDefault(false);
    m_connect = new QPushButton(tr("Connect"));
    m_connect->setObjectName(QStringLiteral("signInConnect"));
    m_connect->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_connect);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(10);
    layout->addWidget(title);
    layout->addWidget(m_rejected);
    layout->addWidget(m_user);
    layout->addWidget(m_password);
    layout->addWidget(m_remember);
    layout->addLayout(buttons);

    connect(m_user, &QLineEdit::textChanged, this, &SignInForm::updateConnectButton);
    connect(m_password, &QLineEdit::textChanged, this, &SignInForm::updateConnectButton);
    // Return in the user name field acts as the default button; in the password field it always submits.
    connect(m_user, &QLineEdit::returnPressed, this, [this] {
        if (m_connect->isEnabled())
            submit();
    });
    connect(m_password, &QLineEdit::returnPressed, this, &SignInForm::submit);
    connect(m_connect, &QPushButton::clicked, this, &SignInForm::submit);
    connect(cancel, &QPushButton::clicked, this, &SignInForm::cancelled);
    // Escape cancels, as in any dialogue.
    auto* escape = new QAction(this);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    // The default context covers the whole window; with this one Escape cancels only while the
    // focus is in the form or one of its children.
    escape->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(escape);
    connect(escape, &QAction::triggered, this, &SignInForm::cancelled);
    // The user name was set before the signals were connected, so the button's first state has to
    // be worked out here: disabled, as the password is still empty.
    updateConnectButton();
}

// The text is replaced even when `failed` is false, but the label is then hidden. Only a missing
// reason gets the default sentence; an empty one is shown as it is.
void SignInForm::setFailed(bool failed, const std::optional<QString>& reason)
{
    m_rejected->setText(reason.value_or(tr("The user name or password was not accepted.")));
    m_rejected->setVisible(failed);
}

// With the user name filled in, the focus goes to the password field, whether or not that is
// empty.
void SignInForm::focusFirstEmptyField()
{
    (m_user->text().isEmpty() ? m_user : m_password)->setFocus(Qt::OtherFocusReason);
}

// Nothing is trimmed, so a single space counts as filled in. Emptying the password from code also
// emits textChanged, so submitting disables the button through this method.
void SignInForm::updateConnectButton()
{
    m_connect->setEnabled(!m_user->text().isEmpty() && !m_password->text().isEmpty());
}

// The child widgets are deleted by the QWidget destructor, after this body, so the password field
// can still be read and emptied here.
SignInForm::~SignInForm()
{
    QString typed = dropTypedPassword();
    releaseSecret(typed);
}

QString SignInForm::dropTypedPassword()
{
    QString typed = m_password->text();
    // setText, unlike clear(), also drops the field's undo history, which holds the characters one by
    // one; the field's own buffer is left to `typed` alone, which the caller releases.
    m_password->setText(QString());
    return typed;
}

void SignInForm::submit()
{
    // Taken out before the signal goes out, so the field is already empty while receivers run, and
    // another attempt needs the password typed again.
    QString password = dropTypedPassword();
    emit submitted(m_user->text(), password, m_remember->isChecked()); // receivers keep copies of their own
    releaseSecret(password);
}
