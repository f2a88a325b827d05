/*
 * Checks the message-box helpers through PromptHook, which in scripted mode records each prompt's
 * kind, caption and text and answers it from a queue of pushed buttons or texts instead of showing
 * it. The fixture resets the hook before and after each test, so recorded prompts and queued
 * answers from one test cannot reach the next. Most tests run scripted. One turns scripting off
 * and drives real QMessageBox instances with a timer that waits for the active modal box. The last
 * checks the icon setters on plain labels.
 */
#include "platform/system/QORdialogs.h"

#include "platform/system/PromptHook.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

namespace {

class QORdialogsTest : public ::testing::Test
{
protected:
    void SetUp() override { PromptHook::Reset(); }
    void TearDown() override { PromptHook::Reset(); }
};

TEST_F(QORdialogsTest, OffscreenPromptsAreScriptedAndNeverBlock)
{
    // Scripting is expected on without any call to SetScripted, so the calls below cannot wait for
    // a click.
    EXPECT_TRUE(PromptHook::IsScripted());
    // Nothing queued: every box is treated as closed, so two-button boxes answer Cancel.
    EXPECT_FALSE(ConfirmWarning(QStringLiteral("Delete?")));
    EXPECT_FALSE(AskConfirmation(QStringLiteral("Sure?")));
    // A one-button box still answers Ok with an empty queue, unlike the two-button boxes above,
    // which fall back to Cancel.
    EXPECT_EQ(ShowError(QStringLiteral("Broken")), QMessageBox::Ok);
    // All three calls are recorded even though none of them was answered.
    ASSERT_EQ(PromptHook::Shown().size(), 3);
}

TEST_F(QORdialogsTest, EachBoxHasTheCaptionAndAnswersOfItsType)
{
    using Box = std::function<int(const QString &)>;
    // Each row pushes one answer, shows one box and checks the return value and the recorded kind,
    // caption and text; bool results are cast to int so every helper fits one std::function
    // signature, true as 1 and false as 0.
    const struct
    {
        Box show;
        PromptHook::Kind kind;
        QString caption;
        int answer;
        int expected;
    } cases[] = {
        {ShowInformation, PromptHook::Kind::Information, QStringLiteral("Information"), QMessageBox::Ok,
         QMessageBox::Ok},
        {ShowWarning, PromptHook::Kind::Warning, QStringLiteral("Warning"), QMessageBox::Ok, QMessageBox::Ok},
        {ShowError, PromptHook::Kind::Error, QStringLiteral("Error"), QMessageBox::Ok, QMessageBox::Ok},
        {[](const QString &m) { return int(ConfirmWarning(m)); }, PromptHook::Kind::Warning,
         QStringLiteral("Warning"), QMessageBox::Ok, 1},
        {[](const QString &m) { return int(ConfirmWarning(m)); }, PromptHook::Kind::Warning,
         QStringLiteral("Warning"), QMessageBox::Cancel, 0},
        {[](const QString &m) { return int(ConfirmInformation(m)); }, PromptHook::Kind::Information,
         QStringLiteral("Information"), QMessageBox::Ok, 1},
        {[](const QString &m) { return int(ConfirmInformation(m)); }, PromptHook::Kind::Information,
         QStringLiteral("Information"), QMessageBox::Cancel, 0},
        {[](const QString &m) { return int(AskConfirmation(m)); }, PromptHook::Kind::Confirmation,
         QStringLiteral("Confirm"), QMessageBox::Ok, 1},
        {[](const QString &m) { return int(AskConfirmation(m)); }, PromptHook::Kind::Confirmation,
         QStringLiteral("Confirm"), QMessageBox::Cancel, 0},
        {[](const QString &m) {
             // The lambda ignores any result of ShowPlainMessage and returns 0; this box's caption
             // is the application's display name rather than a fixed word.
             ShowPlainMessage(m);
             return 0;
         },
         PromptHook::Kind::Plain, QGuiApplication::applicationDisplayName(), QMessageBox::Ok, 0},
    };
    int row = 0;
    for (const auto &c : cases) {
        // Exactly one answer per row: a helper that took none or two would upset the next row or
        // the queue check after the loop.
        PromptHook::PushButton(c.answer);
        const QString msg = QStringLiteral("message %1").arg(row);
        EXPECT_EQ(c.show(msg), c.expected) << "row " << row;
        // One new record per row, so constLast is always this row's box.
        ASSERT_EQ(PromptHook::Shown().size(), row + 1);
        const PromptHook::Prompt &shown = PromptHook::Shown().constLast();
        EXPECT_EQ(shown.kind, c.kind) << "row " << row;
        EXPECT_EQ(shown.caption, c.caption) << "row " << row;
        EXPECT_EQ(shown.text, msg) << "row " << row;
        ++row;
    }
    // Every pushed answer was used and none is left over.
    EXPECT_EQ(PromptHook::PendingAnswers(), 0);
}

TEST_F(QORdialogsTest, CarriageReturnsBreakLines)
{
    // Mixed line endings: a lone \r becomes \n, \r\n collapses to a single \n rather than two, and
    // a bare \n is kept.
    ShowWarning(QStringLiteral("\"a.qor\": \rRead-only File.\r\nThe cards will be copied.\nEnd"));
    ASSERT_EQ(PromptHook::Shown().size(), 1);
    EXPECT_EQ(PromptHook::Shown()[0].text,
              QStringLiteral("\"a.qor\": \nRead-only File.\nThe cards will be copied.\nEnd"));
}

TEST_F(QORdialogsTest, AnswersAreTakenInOrderAndTheHookServesOtherPrompts)
{
    // One queue serves every kind of prompt in push order: the button answers the confirmation,
    // the text the password prompt and the cancel the file chooser, and a fourth prompt finds the
    // queue empty.
    PromptHook::PushButton(QMessageBox::Cancel);
    PromptHook::PushText(QStringLiteral("secret"));
    PromptHook::PushCancel();
    EXPECT_FALSE(AskConfirmation(QStringLiteral("first")));

    const auto password = PromptHook::Intercept(
        {PromptHook::Kind::Password, QStringLiteral("Password"), QStringLiteral("Enter the password")});
    ASSERT_TRUE(password.has_value());
    EXPECT_TRUE(password->accepted);
    EXPECT_EQ(password->text, QStringLiteral("secret"));

    const auto chooser =
        PromptHook::Intercept({PromptHook::Kind::OpenFile, QStringLiteral("Open"), QString()});
    ASSERT_TRUE(chooser.has_value());
    EXPECT_FALSE(chooser->accepted);
    // A pushed cancel is a real answer (not accepted, not unanswered), unlike an empty queue.
    EXPECT_FALSE(chooser->unanswered);

    const auto extra = PromptHook::Intercept({PromptHook::Kind::Input, QStringLiteral("Rename"), QString()});
    ASSERT_TRUE(extra.has_value());
    // With the queue empty, Intercept still returns a value, marked unanswered, rather than
    // returning nothing.
    EXPECT_TRUE(extra->unanswered);
    // Direct Intercept calls are recorded like the helper's box: 1 + 3 = 4.
    EXPECT_EQ(PromptHook::Shown().size(), 4);
}

// The real box, with the hook switched off: what the user would see, closed the way a user would.
void AnswerNextBox(const std::function<void(QMessageBox *)> &answer)
{
    // Polls every 10 ms because the helper's modal box runs its own event loop; the timer fires
    // from inside that loop and keeps waiting until a QMessageBox is the active modal widget. It
    // stops and schedules its own deletion before calling answer, so it handles exactly one box,
    // and each later box needs a new call.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(box);
        }
    });
    timer->start(10);
}

TEST_F(QORdialogsTest, RealBoxesShowPlainTextAndEscapeCancels)
{
    // With scripting off nothing is recorded, which the final check on Shown relies on.
    PromptHook::SetScripted(false);
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    int buttonCount = 0;
    AnswerNextBox([&](QMessageBox *box) {
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        format = box->textFormat();
        buttonCount = int(box->buttons().size());
        // Escape on a two-button box must act as Cancel, so ConfirmWarning returns false.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &escape);
    });
    EXPECT_FALSE(ConfirmWarning(QStringLiteral("<b>Delete</b>\rall?")));
    EXPECT_EQ(caption, QStringLiteral("Warning"));
    // The markup stays literal because the format is PlainText; only the \r is turned into \n.
    EXPECT_EQ(text, QStringLiteral("<b>Delete</b>\nall?"));
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(buttonCount, 2);

    AnswerNextBox([](QMessageBox *box) { box->button(QMessageBox::Ok)->click(); });
    EXPECT_TRUE(AskConfirmation(QStringLiteral("Go?")));

    AnswerNextBox([&](QMessageBox *box) {
        icon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(ShowError(QStringLiteral("Failed")), QMessageBox::Ok);
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_TRUE(PromptHook::Shown().isEmpty());
}

TEST_F(QORdialogsTest, IconSettersPutTheStockIconIntoTheLabel)
{
    QLabel info, warning, unknown;
    SetInformationIcon(&info);
    SetWarningIcon(&warning);
    // A pixmap is set first, so the later check proves SetSystemIcon cleared it for the unmapped
    // id 1 rather than leaving it untouched.
    unknown.setPixmap(QPixmap(4, 4));
    SetSystemIcon(&unknown, 1);
    EXPECT_FALSE(info.pixmap().isNull());
    EXPECT_FALSE(warning.pixmap().isNull());
    // Different images show that each setter chose its own icon.
    EXPECT_NE(info.pixmap().toImage(), warning.pixmap().toImage());
    EXPECT_TRUE(unknown.pixmap().isNull());
    // A null label must be tolerated; the test only requires that this call returns.
    SetSystemIcon(nullptr, IDI_ASTERISK);
}

} // namespace
