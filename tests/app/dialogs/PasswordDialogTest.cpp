/*
 * Drives the password prompt and the protect-file dialog through scripted answers. Each test
 * queues a callback with PromptHook::PushDialogAnswer and then calls Ask. The callback receives
 * the dialog once it is shown, inspects or types into its named child widgets, and closes it. The
 * fixture turns scripted mode on before each test and afterwards fails the test if a queued answer
 * was never used or a dialog arrived with none queued. Input reaches the widgets as key events and
 * mouse clicks, the way a user would give it.
 */
#include "app/dialogs/Tf_Password.h"
#include "app/dialogs/Tf_Protect.h"
#include "platform/system/PromptHook.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Both dialog suites share this fixture through the aliases below. The hook's state is global, so
// it is reset at both ends of every test.
class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reset comes first so that answers left over from an earlier test cannot be taken here.
        // With scripted mode on, a dialog that has no answer is counted instead of waiting for a
        // user.
        PromptHook::Reset();
        PromptHook::SetScripted(true);
    }
    void TearDown() override
    {
        EXPECT_EQ(PromptHook::PendingDialogAnswers(), 0) << "an expected dialog did not come";
        EXPECT_EQ(PromptHook::UnansweredDialogs(), 0) << "a dialog came that the test did not answer";
        // The reset runs after the checks, so the next test starts empty even when these
        // expectations failed.
        PromptHook::Reset();
    }
};

// Looks up a widget by object name anywhere below the dialog. A missing name records a failure
// that carries the name, and the null pointer is still returned to the caller.
template <typename T> T *Child(QDialog &dialog, const char *name)
{
    T *child = dialog.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

void Type(QDialog &dialog, const char *edit, const QString &text)
{
    // Focus goes to the edit first, so the key events sent to it behave like typing. The
    // characters are inserted at the edit's cursor rather than replacing its text, and an empty
    // string sends no events.
    QLineEdit *e = Child<QLineEdit>(dialog, edit);
    e->setFocus();
    // Key events that carry their text, as a keyboard or an input method delivers them; QTest's own
    // typing knows only ASCII.
    for (const QChar ch : text) {
        // Qt::Key_unknown with a text argument lets the line edit insert any character by its text
        // alone, including the umlauts in the cases below.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(e, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(e, &release);
    }
}

void Click(QDialog &dialog, const char *button)
{
    // A full mouse press and release on the button, so its clicked signal fires as it would for a
    // user.
    QTest::mouseClick(Child<QPushButton>(dialog, button), Qt::LeftButton);
}

} // namespace

using PasswordDialogTest = DialogTest;

TEST_F(PasswordDialogTest, ShowsItsCaptionsAndAMaskedEmptyFieldWithTheFocus)
{
    // Shows that the callback ran at all; expectations inside a callback that never fired would
    // pass silently.
    bool checked = false;
    PromptHook::PushDialogAnswer([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Password Dialog"));
        EXPECT_EQ(Child<QLabel>(d, "Label1")->text(), QStringLiteral("Enter password:"));
        QLineEdit *e = Child<QLineEdit>(d, "e_Password");
        EXPECT_EQ(e->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(e->text().isEmpty());
        EXPECT_EQ(d.focusWidget(), e);
        EXPECT_EQ(Child<QPushButton>(d, "OKBtn")->text(), QStringLiteral("OK"));
        EXPECT_TRUE(Child<QPushButton>(d, "OKBtn")->isDefault());
        EXPECT_EQ(Child<QPushButton>(d, "CancelBtn")->text(), QStringLiteral("Cancel"));
        checked = true;
        d.reject();
    });
    // The dialog is rejected inside the callback, so Ask returns nothing here, and the test does
    // not check that value.
    Tf_Password::Ask(nullptr);
    EXPECT_TRUE(checked);

    // Named after a file, the title is shown whole: the dialog is wider than its title.
    const QString name = QStringLiteral("a card file with a rather long name.qor");
    PromptHook::PushDialogAnswer([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Password Dialog - ") + name);
        // The title is measured with the dialog's own font metrics, so the comparison follows
        // whatever font the dialog uses.
        EXPECT_GT(d.width(), d.fontMetrics().horizontalAdvance(d.windowTitle()));
        d.reject();
    });
    // Only the file name, without its folders, is expected in the title.
    Tf_Password::Ask(nullptr, QStringLiteral("/somewhere/") + name);
}

TEST_F(PasswordDialogTest, ReturnsWhatWasTypedOnOk)
{
    const QString cases[] = {
        QStringLiteral("secret"),
        QString(), // an empty password is an answer too
        QStringLiteral("p\u00e4ss w\u00f6rd & *|\"<>"), QString(200, QLatin1Char('x')), // no length limit
    };
    for (const QString &typed : cases) {
        // The lambda captures typed by reference; that is valid because Ask has returned before
        // the loop moves to the next case.
        PromptHook::PushDialogAnswer([&](QDialog &d) {
            Type(d, "e_Password", typed);
            Click(d, "OKBtn");
        });
        const std::optional<QString> answer = Tf_Password::Ask(nullptr);
        // ASSERT ends the test before an empty optional would be dereferenced below.
        ASSERT_TRUE(answer.has_value()) << typed.toStdString();
        EXPECT_EQ(*answer, typed);
    }
}

TEST_F(PasswordDialogTest, EnterIsOkAndCancelOrEscapeReturnNothing)
{
    PromptHook::PushDialogAnswer([](QDialog &d) {
        Type(d, "e_Password", QStringLiteral("abc"));
        // Return in the edit has to act as OK, which relies on OKBtn being the default button.
        QTest::keyClick(Child<QLineEdit>(d, "e_Password"), Qt::Key_Return);
    });
    EXPECT_EQ(Tf_Password::Ask(nullptr), std::optional<QString>(QStringLiteral("abc")));

    PromptHook::PushDialogAnswer([](QDialog &d) {
        Type(d, "e_Password", QStringLiteral("typed but cancelled"));
        Click(d, "CancelBtn");
    });
    EXPECT_EQ(Tf_Password::Ask(nullptr), std::nullopt);

    PromptHook::PushDialogAnswer([](QDialog &d) {
        Type(d, "e_Password", QStringLiteral("abc"));
        QTest::keyClick(Child<QLineEdit>(d, "e_Password"), Qt::Key_Escape);
    });
    EXPECT_EQ(Tf_Password::Ask(nullptr), std::nullopt);
}

TEST_F(PasswordDialogTest, UnattendedWithoutAnAnswerCancelsInsteadOfBlocking)
{
    // No answer is queued, so the hook counts one unanswered dialog and Ask returns nothing. The
    // Reset that follows keeps TearDown from reporting that expected dialog as a failure.
    EXPECT_EQ(Tf_Password::Ask(nullptr), std::nullopt);
    EXPECT_EQ(PromptHook::UnansweredDialogs(), 1);
    PromptHook::Reset();
}

using ProtectDialogTest = DialogTest;

TEST_F(ProtectDialogTest, ShowsItsCaptionsAndOffersUnprotectOnlyOnAProtectedFile)
{
    // The same checks run for an unprotected file and a protected one; only the Unprotect button's
    // enabled state is expected to differ.
    for (const bool protectedNow : {false, true}) {
        PromptHook::PushDialogAnswer([&](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Protect file"));
            EXPECT_EQ(Child<QLabel>(d, "Label1")->text(), QStringLiteral("Enter password:"));
            EXPECT_EQ(Child<QLabel>(d, "Label2")->text(), QStringLiteral("Confirm password:"));
            for (const char *edit : {"e_Password", "Confirm"}) {
                EXPECT_EQ(Child<QLineEdit>(d, edit)->echoMode(), QLineEdit::Password);
                EXPECT_EQ(Child<QLineEdit>(d, edit)->maxLength(), 80);
            }
            EXPECT_EQ(Child<QPushButton>(d, "b_Unprotect")->text(), QStringLiteral("Unprotect"));
            EXPECT_EQ(Child<QPushButton>(d, "b_Unprotect")->isEnabled(), protectedNow);
            EXPECT_TRUE(Child<QPushButton>(d, "OKBtn")->isDefault());
            Click(d, "CancelBtn");
        });
        EXPECT_EQ(Tf_Protect::Ask(nullptr, protectedNow), std::nullopt);
    }
}

TEST_F(ProtectDialogTest, OkWithMatchingEntriesSetsThePasswordAndEncryptionFollowsIt)
{
    struct Case
    {
        QString Typed;
        // In the cases below, the flag next to the password is false only for the empty password;
        // a lone space still sets it.
        tProtection Expected;
    };
    const Case cases[] = {
        {QStringLiteral("s3cret"), {QStringLiteral("s3cret"), true}},
        {QString(), {QString(), false}}, // both empty: OK removes the protection
        {QStringLiteral(" "), {QStringLiteral(" "), true}},
    };
    for (const Case &c : cases) {
        PromptHook::PushDialogAnswer([&](QDialog &d) {
            Type(d, "e_Password", c.Typed);
            Type(d, "Confirm", c.Typed);
            Click(d, "OKBtn");
        });
        // Ask is called as if the file is already protected, so OK with both fields empty removes
        // the protection.
        EXPECT_EQ(Tf_Protect::Ask(nullptr, true), std::optional<tProtection>(c.Expected))
            << c.Typed.toStdString();
    }
}

TEST_F(ProtectDialogTest, MismatchShowsTheErrorAndKeepsTheDialogOpenUntilCancel)
{
    QString shownMessage;
    bool stayedOpen = false;
    PromptHook::PushDialogAnswer([&](QDialog &d) {
        Type(d, "e_Password", QStringLiteral("secret"));
        Type(d, "Confirm", QStringLiteral("Secret"));
        // This answer is queued from inside the first callback, after the protect dialog has
        // already taken its own answer. It is therefore the next one in line, and the message box
        // that OK opens takes it.
        PromptHook::PushDialogAnswer([&](QDialog &box) {
            shownMessage = static_cast<QMessageBox &>(box).text();
            box.accept();
        });
        Click(d, "OKBtn");
        // Read after the message box has been accepted. A visible dialog here means the mismatch
        // did not close it.
        stayedOpen = d.isVisible();
        // Only Cancel ends the dialog now, which is why Ask returns nothing below.
        Click(d, "CancelBtn");
    });
    EXPECT_EQ(Tf_Protect::Ask(nullptr, false), std::nullopt);
    EXPECT_EQ(
        shownMessage,
        QStringLiteral("The passwords you typed do not match. Please type and confirm password again."));
    EXPECT_TRUE(stayedOpen);
}

TEST_F(ProtectDialogTest, MismatchThenMatchingEntriesIsAccepted)
{
    PromptHook::PushDialogAnswer([&](QDialog &d) {
        Type(d, "e_Password", QStringLiteral("one"));
        Type(d, "Confirm", QStringLiteral("two"));
        // Dismisses the mismatch message so that the dialog takes input again.
        PromptHook::PushDialogAnswer([](QDialog &box) { box.accept(); });
        Click(d, "OKBtn");
        // The field must be cleared first because Type inserts. Typing "one" after "two" would
        // give "twoone" and a second mismatch.
        Child<QLineEdit>(d, "Confirm")->clear();
        Type(d, "Confirm", QStringLiteral("one"));
        Click(d, "OKBtn");
    });
    EXPECT_EQ(Tf_Protect::Ask(nullptr, false), std::optional<tProtection>({QStringLiteral("one"), true}));
}

TEST_F(ProtectDialogTest, UnprotectClearsThePasswordWhateverWasTyped)
{
    // Starts at -1 so that the test shows whether the dialog really set a result.
    int result = -1;
    PromptHook::PushDialogAnswer([&](QDialog &d) {
        Type(d, "e_Password", QStringLiteral("typed"));
        Click(d, "b_Unprotect");
        // Unprotect closes the dialog with its own result code, which is neither accept nor
        // reject, and empties both edits whatever was typed.
        result = d.result();
        EXPECT_TRUE(Child<QLineEdit>(d, "e_Password")->text().isEmpty());
        EXPECT_TRUE(Child<QLineEdit>(d, "Confirm")->text().isEmpty());
    });
    EXPECT_EQ(Tf_Protect::Ask(nullptr, true), std::optional<tProtection>(tProtection{}));
    EXPECT_EQ(result, Tf_Protect::Unprotected);
}
