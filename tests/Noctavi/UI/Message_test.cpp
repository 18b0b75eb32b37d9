/*
 * Each UI::Message function is checked to hand one request to the message box seam, which a
 * MessageBoxRecorder captures instead of showing. UI::CreateMessageBox then turns a captured
 * request into the QMessageBox the user would see, so its title, text format and modality can be
 * checked. A ScopedCatalogue overrides a string's text by its ID, and a recorder built with a
 * button answers each request with it. Handlers wrapped by UI::Guarded turn any escaping exception
 * into one "unsupported operation" box parented to the given window.
 */
#include <Noctavi/UI/Kit/Guard.h>
#include <Noctavi/UI/Kit/MessageBoxSeam.h>
#include <Noctavi/UI/Message.h>
#include <Noctavi/UI/Strings.h>

#include <support/ui/MessageBoxRecorder.h>
#include <support/ui/ScopedCatalogue.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include <memory>
#include <stdexcept>

namespace {

using support::MessageBoxRecorder;

TEST(Message, EachBoxShowsItsStringWithItsIconTitledWithTheProgramsName)
{
    // Pairs each message function with the English text and icon it must request; every one of
    // them asks with Ok alone.
    const struct {
        void (*show)();
        const char* text;
        QMessageBox::Icon icon;
    } boxes[] = {
        {UI::Message::ApplicationInitFailed, "Failed to initialize an application.", QMessageBox::Warning},
        {UI::Message::CommunicationError, "Communication error occurred.", QMessageBox::Warning},
        {UI::Message::FileAccessFailed, "Failed to access a file stored in Stavelock.", QMessageBox::Warning},
        {UI::Message::SavingFailed, "Saving failed.", QMessageBox::Warning},
        {UI::Message::LoadSettingsFailed, "Failed to load the settings.", QMessageBox::Warning},
        {UI::Message::SaveSettingsFailed, "Failed to save the settings.", QMessageBox::Warning},
        {UI::Message::NoUsersRegistered, "Users have not been registered on this machine.", QMessageBox::Information},
        {UI::Message::NoDeleteAuthority, "There is not authority to delete.", QMessageBox::Warning},
    };
    for (const auto& box : boxes) {
        // The recorder is made inside the loop, so each box is checked against its own requests
        // and not those of the boxes before it.
        const MessageBoxRecorder recorder;
        box.show();
        // ASSERT rather than EXPECT, so a function that requested nothing ends the test before the
        // [0] below reads past the end.
        ASSERT_EQ(recorder.Requests().size(), 1u) << box.text;
        const UI::MessageBoxRequest& request = recorder.Requests()[0];
        EXPECT_EQ(request.text, box.text);
        EXPECT_EQ(request.icon, box.icon) << box.text;
        EXPECT_EQ(request.buttons, QMessageBox::Ok) << box.text;

        // Plain text keeps any markup in a translated string from being rendered, and window
        // modality blocks only the parent's window.
        const std::unique_ptr<QMessageBox> shown = UI::CreateMessageBox(request);
        EXPECT_EQ(shown->windowTitle(), "Noctavi");
        EXPECT_EQ(shown->text(), box.text);
        EXPECT_EQ(shown->textFormat(), Qt::PlainText);
        EXPECT_EQ(shown->windowModality(), Qt::WindowModal) << "the tray and other windows stay usable";
    }
}

TEST(Message, ACatalogueEntryReplacesTheText)
{
    // For this test the catalogue gives ID 116 a German text, and SaveSettingsFailed must show
    // that instead of its English one.
    const support::ScopedCatalogue catalogue({{116, u"Speichern der Einstellungen fehlgeschlagen."}});
    const MessageBoxRecorder recorder;
    UI::Message::SaveSettingsFailed();
    ASSERT_EQ(recorder.Requests().size(), 1u);
    EXPECT_EQ(recorder.Requests()[0].text, "Speichern der Einstellungen fehlgeschlagen.");
}

TEST(Affirmation, AsksWithYesAndNo)
{
    QWidget owner;
    owner.show();
    // Made the active window so that Affirmation, which takes no parent, has one to find.
    QApplication::setActiveWindow(&owner);
    // The recorder answers Yes, so Affirmation must return true.
    const MessageBoxRecorder recorder(QMessageBox::Yes);
    EXPECT_TRUE(UI::Message::Affirmation(213));
    ASSERT_EQ(recorder.Requests().size(), 1u);
    const UI::MessageBoxRequest& request = recorder.Requests()[0];
    EXPECT_EQ(request.text, "Do you want to delete the document?");
    EXPECT_EQ(request.icon, QMessageBox::Question);
    EXPECT_EQ(request.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(request.parent, &owner) << "modal to the active window";
}

TEST(Affirmation, EscapeAnswersNo)
{
    // Built from the request without a recorder, so the real box handles the key.
    const std::unique_ptr<QMessageBox> box =
        UI::CreateMessageBox({UI::LoadString(213), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No});
    box->show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box.get(), &escape);
    // Escape must count as a click on No and close the box.
    EXPECT_EQ(box->clickedButton(), box->button(QMessageBox::No));
    EXPECT_FALSE(box->isVisible());
}

TEST(Guard, AThrowingHandlerShowsTheUnsupportedOperationAndTheWindowRunsOn)
{
    const MessageBoxRecorder recorder;
    QWidget window;
    QPushButton button(&window);
    window.show();
    int completed = 0;
    int clicks = 0;
    // The first handler throws a std exception on its first click only; the second takes clicked's
    // bool argument and always throws an int, which is not a std::exception.
    QObject::connect(&button, &QPushButton::clicked, &window, UI::Guarded(&window, [&] {
                         if (++clicks == 1)
                             throw std::runtime_error("first click fails");
                         ++completed;
                     }));
    QObject::connect(&button, &QPushButton::clicked, &window, UI::Guarded(&window, [](bool) { throw 42; }));

    // One click runs both handlers, so two boxes are requested and the window stays shown.
    button.click();
    ASSERT_EQ(recorder.Requests().size(), 2u);
    for (const UI::MessageBoxRequest& request : recorder.Requests()) {
        EXPECT_EQ(request.text, "An unsupported operation was attempted.");
        EXPECT_EQ(request.parent, &window);
    }
    EXPECT_TRUE(window.isVisible());

    // Now the first handler completes while the second throws again, adding one request.
    button.click();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(recorder.Requests().size(), 3u);
    // Work that does not throw makes RunGuarded return true, even with no parent window.
    EXPECT_TRUE(UI::RunGuarded(nullptr, [] {}));
}

} // namespace
