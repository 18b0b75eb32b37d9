/*
 * Lays out the wizard's last page: a prompt spanning the 252 units between the 7-unit margins of
 * the 266-wide page, and a check box beneath it.
 */
#ifndef NOCTAVI_RES_DIALOGS_ENTRYWIZARD_COMMITPAGE_H
#define NOCTAVI_RES_DIALOGS_ENTRYWIZARD_COMMITPAGE_H

#include <Noctavi/UI/Kit/DialogTemplate.h>

// Dialog 110, the add-users wizard's last page.
namespace UI::EntryWizard::CommitPageResource {

enum ControlId : int {
    kPrompt = 1038,
    kNotificationItems = 1039,
};

inline constexpr ControlTemplate kControls[] = {
    {kPrompt, ControlKind::Static, {7, 7, 252, 8}, 105},
    {kNotificationItems, ControlKind::CheckBox, {7, 24, 200, 10}, 194},
};

inline constexpr DialogTemplate kTemplate(104, {266, 180}, kControls);

} // namespace UI::EntryWizard::CommitPageResource

#endif
