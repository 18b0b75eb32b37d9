/*
 * Compile-time layout of the add-users wizard page where the user picks one of the machine's
 * listed users and types its password. The enum gives each control an ID, and the template array
 * places those controls in a 266 by 180 dialog. The name and account appear as Static controls
 * with no string of their own, so only the password can be typed into.
 */
#ifndef NOCTAVI_RES_DIALOGS_ENTRYWIZARD_USERSELECTPAGE_H
#define NOCTAVI_RES_DIALOGS_ENTRYWIZARD_USERSELECTPAGE_H

#include <Noctavi/UI/Kit/DialogTemplate.h>

// Dialog 108, the add-users wizard's page for a machine that lists its users:
// one of them, and the password.
namespace UI::EntryWizard::UserSelectPageResource {

enum ControlId : int {
    kPrompt = 1027,
    kUsers = 1022,
    kRefresh = 1028,
    kNameLabel = 1029,
    kName = 1030,
    kAccountLabel = 1044,
    kAccount = 1031,
    kPasswordLabel = 1045,
    kPassword = 1026,
};

// The Refresh button's right edge, 203 + 56 = 259, lines up with the list's, 7 + 252 = 259.
inline constexpr ControlTemplate kControls[] = {
    {kPrompt, ControlKind::Static, {7, 7, 252, 8}, 114},
    {kUsers, ControlKind::ListView, {7, 18, 252, 96}},
    {kRefresh, ControlKind::PushButton, {203, 118, 56, 14}, 186},
    {kNameLabel, ControlKind::Static, {7, 136, 96, 8}, 122},
    {kName, ControlKind::Static, {106, 136, 153, 8}},
    {kAccountLabel, ControlKind::Static, {7, 150, 96, 8}, 108},
    {kAccount, ControlKind::Static, {106, 150, 153, 8}},
    {kPasswordLabel, ControlKind::Static, {7, 166, 96, 8}, 109},
    {kPassword, ControlKind::Edit, {106, 164, 100, 12}, kNoString, ControlFlag::Password},
};

// The values start at x 106, just past the labels' right edge of 7 + 96 = 103.
inline constexpr DialogTemplate kTemplate(104, {266, 180}, kControls);

} // namespace UI::EntryWizard::UserSelectPageResource

#endif
