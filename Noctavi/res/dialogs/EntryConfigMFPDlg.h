/*
 * Lays out the detail sheet's machine page as a control table that kTemplate places on a 266 by
 * 124 page; its fields repeat the wizard's first page, with the same string numbers and columns.
 */
#ifndef NOCTAVI_RES_DIALOGS_ENTRYCONFIGMFPDLG_H
#define NOCTAVI_RES_DIALOGS_ENTRYCONFIGMFPDLG_H

#include <Noctavi/UI/Kit/DialogTemplate.h>

// Dialog 197, the detail settings sheet's page "MFP": the entry's machine.
namespace UI::EntryConfigMFPDlgResource {

enum ControlId : int {
    kManual = 1056,
    kChangeMachine = 1084,
    kNameLabel = 1086,
    kName = 1087,
    kHostLabel = 1088,
    kHost = 1060,
    kHttpLabel = 1089,
    kHttp = 1061,
    kHttpsLabel = 1090,
    kHttps = 1062,
    kSsl = 1057,
};

// Each edit sits 2 above its label, so that the host edit at 48 and 12 tall centres the 8-tall
// label at 50; the name's text is 16 tall and cut with an ellipsis.
inline constexpr ControlTemplate kControls[] = {
    {kManual, ControlKind::CheckBox, {7, 7, 150, 10}, 164},
    {kChangeMachine, ControlKind::PushButton, {176, 5, 83, 14}, 163},
    {kNameLabel, ControlKind::Static, {7, 28, 96, 8}, 121},
    {kName, ControlKind::Static, {106, 28, 153, 16}, kNoString, ControlFlag::EndEllipsis},
    {kHostLabel, ControlKind::Static, {7, 50, 96, 8}, 130},
    {kHost, ControlKind::Edit, {106, 48, 153, 12}},
    {kHttpLabel, ControlKind::Static, {7, 68, 96, 8}, 131},
    {kHttp, ControlKind::Edit, {106, 66, 40, 12}, kNoString, ControlFlag::Digits},
    {kHttpsLabel, ControlKind::Static, {7, 86, 96, 8}, 132},
    {kHttps, ControlKind::Edit, {106, 84, 40, 12}, kNoString, ControlFlag::Digits},
    {kSsl, ControlKind::CheckBox, {106, 102, 100, 10}, 193},
};

inline constexpr DialogTemplate kTemplate(200, {266, 124}, kControls);

} // namespace UI::EntryConfigMFPDlgResource

#endif
