/*
 * Turns string ids into modal message boxes. Each named notice loads its text and shows it with a
 * single OK button, as a warning except the information box for no registered users. Affirmation
 * asks yes or no instead. Every box goes through the ShowMessageBox seam, so the call that
 * actually displays it can be swapped out.
 */
#include <Noctavi/UI/Message.h>

#include <Noctavi/UI/Kit/MessageBoxSeam.h>
#include <Noctavi/UI/Strings.h>

#include <QApplication>

namespace UI {

namespace Message {

namespace {

QMessageBox::StandardButton Ask(unsigned int stringId, QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                QWidget* parent)
{
    // With no parent given, the box is parented to whichever window is active at that moment,
    // which is null when none is.
    return ShowMessageBox()({LoadString(stringId), icon, buttons, parent ? parent : QApplication::activeWindow()});
}

void Warn(unsigned int stringId)
{
    Show(stringId, QMessageBox::Warning);
}

} // namespace

void ApplicationInitFailed() { Warn(175); }
void CommunicationError() { Warn(180); }
void FileAccessFailed() { Warn(178); }
void SavingFailed() { Warn(177); }
void LoadSettingsFailed() { Warn(113); }
void SaveSettingsFailed() { Warn(116); }
void NoUsersRegistered() { Show(161, QMessageBox::Information); }
void NoDeleteAuthority() { Warn(214); }

bool Affirmation(unsigned int stringId)
{
    // Any result other than Yes counts as false.
    return Ask(stringId, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, nullptr) == QMessageBox::Yes;
}

void Show(unsigned int stringId, QMessageBox::Icon icon, QWidget* parent)
{
    Ask(stringId, icon, QMessageBox::Ok, parent);
}

} // namespace Message

} // namespace UI
